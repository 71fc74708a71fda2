/*
 * Builds PSQL text that climbs to a column's highest value by index probes, and runs it as a
 * single block. The text from Variables() belongs among a block's declarations and that from
 * Raise_To_Highest() in its body, once TOP holds a value; Highest_From() joins the two.
 */
#include "core/db/KeyProbes.h"

#include "core/db/IscApi.h"

namespace KeyProbes {

QString Variables() {
    return QStringLiteral("DECLARE STEP BIGINT; DECLARE FOUND BIGINT;\n");
}

// With the values 1 to 10 and TOP 1, the probes at 2, 4 and 8 raise TOP to 8 and STEP to 8, and 16
// finds none. Halving then tries 12 (none), 10 (found) and 11 (none), leaving 10.
QString Raise_To_Highest(const QString& table, const QString& column) {
    // FOUND is cleared first because a select without a row leaves its INTO variable unchanged,
    // and the old value would pass for a hit.
    const QString probe =
        QStringLiteral(
            "FOUND = NULL; SELECT FIRST 1 %2 FROM %1 WHERE %2 >= :TOP + :STEP ORDER BY %2 INTO :FOUND;\n")
            .arg(table, column);
    // The highest value lies below TOP + STEP once a probe there finds none; each halving then
    // keeps it below TOP + STEP, until STEP is 1.
    return QStringLiteral(
               "STEP = 1;\n"
               "WHILE (1 = 1) DO BEGIN\n"
               "  %1"
               "  IF (FOUND IS NULL) THEN LEAVE;\n"
               "  TOP = FOUND; STEP = STEP * 2;\n"
               "END\n"
               "WHILE (STEP > 1) DO BEGIN\n"
               "  STEP = STEP / 2;\n"
               "  %1"
               "  IF (FOUND IS NOT NULL) THEN TOP = FOUND;\n"
               "END\n")
        .arg(probe);
}

std::optional<qint64> Highest_From(const Database& db, const QString& table, const QString& column,
                                   qint64 from) {
    const QString block = QStringLiteral(
                              "EXECUTE BLOCK (F BIGINT = ?) RETURNS (TOP BIGINT) AS\n%3"
                              "BEGIN\n"
                              "SELECT FIRST 1 %2 FROM %1 WHERE %2 >= :F ORDER BY %2 INTO :TOP;\n"
                              "IF (TOP IS NOT NULL) THEN BEGIN\n%4END\n"
                              "SUSPEND;\n"
                              "END")
                              .arg(table, column, Variables(), Raise_To_Highest(table, column));
    // SUSPEND runs in either case, so an empty range comes back as a row with a null TOP.
    IscRows r(db, block, {from}, true);
    if (!r.next() || r.isNull(0))
        return std::nullopt;
    return r.integer(0);
}

}  // namespace KeyProbes
