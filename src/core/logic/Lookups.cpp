/*
 * Answers small questions about items and members with one query each. The three item functions
 * differ only in the column they hand to itemColumn, and the two existence tests only in the SQL
 * they hand to exists.
 */
#include "core/logic/Lookups.h"

#include <QSqlQuery>

namespace {

// Items are found by their integer id, so the primary key serves the look-up; a text that
// is not a whole number matches no item.
Money itemColumn(const Database& db, const QString& column, const QVariant& itemId) {
    if (!db.isOpen())
        return Money();
    bool ok = false;
    // " 42 " is read as 42, while a null id becomes an empty text, fails the conversion and ends
    // as 0 without a query.
    const qint64 id = itemId.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return Money();
    // A placeholder can stand for a value but not for a column name, so the name is joined into
    // the SQL and must stay a constant of this code; the id is bound.
    const QVariantList rows = db.column(
        QStringLiteral("SELECT ") + column + QStringLiteral(" FROM SHANG_PIN_BIAO WHERE ID=?"), {id});
    return rows.size() == 1 && !rows.first().isNull() ? toMoney(rows.first()) : Money();
}

bool exists(const Database& db, const QString& sql, const QString& value) {
    if (value.trimmed().isEmpty())
        return false;
    QSqlQuery q = db.exec(sql, {value.trimmed()});
    const bool found = q.next();
    // Clearing releases the result set and its statement, so the answer has to be taken from
    // next() first.
    q.clear();
    return found;
}

}  // namespace

namespace Lookups {

Money Item_Retail_Price(const Database& db, const QVariant& itemId) {
    return itemColumn(db, QStringLiteral("LING_SHOU_JIA"), itemId);
}
Money Item_Commission(const Database& db, const QVariant& itemId) {
    return itemColumn(db, QStringLiteral("TI_CHENG"), itemId);
}
Money Item_Points(const Database& db, const QVariant& itemId) {
    return itemColumn(db, QStringLiteral("JI_FEN"), itemId);
}

bool Barcode_Exists(const Database& db, const QString& barcode) {
    return exists(db, QStringLiteral("SELECT FIRST 1 1 FROM SHANG_PIN_BIAO WHERE UPPER(TIAO_MA)=UPPER(?)"),
                  barcode);
}

bool Member_Card_Exists(const Database& db, const QString& cardNumber) {
    return exists(db, QStringLiteral("SELECT FIRST 1 1 FROM HUI_YUAN_BIAO WHERE UPPER(KA_HAO)=UPPER(?)"),
                  cardNumber);
}

}  // namespace Lookups
