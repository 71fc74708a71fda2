#include "core/db/DebtBalances.h"

#include "core/db/Database.h"
#include "core/db/SoldLinesFill.h"

namespace DebtBalances {

namespace {

// Whether a row's time lies within the kept range, from the first moment of the first day
// through the last moment of the last day as the receivables bind them (milliseconds).
QString inRange(const char* row) {
    return QStringLiteral(
               "%1.SHI_JIAN >= TIMESTAMP '%2 00:00:00' AND %1.SHI_JIAN <= TIMESTAMP '%3 23:59:59.9990'")
        .arg(QLatin1String(row), First_Day().toString(Qt::ISODate), Last_Day().toString(Qt::ISODate));
}

// The type of a text column of QIAN_ZHANG_BIAO with its character set and collation, so that
// the kept texts compare, group and sort exactly as the debt rows' texts do.
QString textType(const Database& db, const char* column) {
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, TRIM(CS.RDB$CHARACTER_SET_NAME), "
                       "TRIM(CO.RDB$COLLATION_NAME) FROM RDB$RELATION_FIELDS RF "
                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                       "JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                       "AND CO.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) "
                       "WHERE RF.RDB$RELATION_NAME = 'QIAN_ZHANG_BIAO' AND RF.RDB$FIELD_NAME = ?"),
        {QString::fromLatin1(column)});
    if (rows.size() != 1)
        return QStringLiteral("VARCHAR(255)");
    const QVariantList& r = rows.first();
    const int type = r.at(0).toInt();
    if ((type != 14 && type != 37) || r.at(1).toInt() <= 0)
        return QStringLiteral("VARCHAR(255)");
    return QStringLiteral("%1(%2) CHARACTER SET %3 COLLATE %4")
        .arg(type == 14 ? u"CHAR" : u"VARCHAR")
        .arg(r.at(1).toInt())
        .arg(r.at(2).toString(), r.at(3).toString());
}

}  // namespace

QDate First_Day() {
    return QDate(1999, 1, 1);
}

QDate Last_Day() {
    return QDate(9999, 12, 31);
}

bool Ready(const Database& db) {
    return SoldLinesFill::Filled(db, Table);
}

QString Table_Sql(const Database& db) {
    return QStringLiteral(
               "CREATE TABLE QIAN_ZHANG_HUI_ZONG_BIAO (KE_HU_XING_MING %1, LIAN_XI_DIAN_HUA %2, "
               "ZONG_JIN_E D_MONEY NOT NULL)")
        .arg(textType(db, "KE_HU_XING_MING"), textType(db, "LIAN_XI_DIAN_HUA"));
}

QString Lock_Table_Sql() {
    return QStringLiteral("CREATE TABLE QIAN_ZHANG_HUI_ZONG_SUO (ID INTEGER NOT NULL PRIMARY KEY)");
}

// The customer's row changes relatively; an amount of 0 changes nothing and makes no row.
// Names and phones are matched with the engine's comparison, the one its grouping uses: texts
// that differ only in trailing spaces are one customer, shown as the engine's grouping shows
// them, spelt as the latest row written (RESPELL). No unique key can span both texts (the
// index key limit), so a customer's first row is made only after updating the lock row: two
// tills making the same customer's row at once conflict there, and the later one's posting is
// retried and then finds the row. Variables are written ": NAME", since the driver would take
// ":NAME" for a placeholder of its own.
QString Trigger_Sql() {
    return QStringLiteral(
               "CREATE TRIGGER QIAN_ZHANG_HUI_ZONG FOR QIAN_ZHANG_BIAO AFTER INSERT OR UPDATE OR DELETE AS\n"
               "  DECLARE OLD_AMOUNT NUMERIC(18,4) = 0;\n"
               "  DECLARE NEW_AMOUNT NUMERIC(18,4) = 0;\n"
               "  DECLARE PROCEDURE ADD_TO (\n"
               "      NAME TYPE OF COLUMN QIAN_ZHANG_HUI_ZONG_BIAO.KE_HU_XING_MING,\n"
               "      PHONE TYPE OF COLUMN QIAN_ZHANG_HUI_ZONG_BIAO.LIAN_XI_DIAN_HUA,\n"
               "      AMOUNT NUMERIC(18,4), RESPELL BOOLEAN) AS\n"
               "    DECLARE LOCKED BOOLEAN = FALSE;\n"
               "  BEGIN\n"
               "    IF (AMOUNT = 0) THEN EXIT;\n"
               "    WHILE (TRUE) DO\n"
               "    BEGIN\n"
               "      UPDATE QIAN_ZHANG_HUI_ZONG_BIAO SET ZONG_JIN_E = ZONG_JIN_E + : AMOUNT,\n"
               "          KE_HU_XING_MING = IIF(: RESPELL, : NAME, KE_HU_XING_MING),\n"
               "          LIAN_XI_DIAN_HUA = IIF(: RESPELL, : PHONE, LIAN_XI_DIAN_HUA)\n"
               "        WHERE KE_HU_XING_MING IS NOT DISTINCT FROM : NAME\n"
               "          AND LIAN_XI_DIAN_HUA IS NOT DISTINCT FROM : PHONE;\n"
               "      IF (ROW_COUNT > 0) THEN EXIT;\n"
               "      IF (LOCKED) THEN\n"
               "      BEGIN\n"
               "        INSERT INTO QIAN_ZHANG_HUI_ZONG_BIAO (KE_HU_XING_MING, LIAN_XI_DIAN_HUA, "
               "ZONG_JIN_E)\n"
               "          VALUES (: NAME, : PHONE, : AMOUNT);\n"
               "        EXIT;\n"
               "      END\n"
               "      UPDATE QIAN_ZHANG_HUI_ZONG_SUO SET ID = ID;\n"
               "      LOCKED = TRUE;\n"
               "    END\n"
               "  END\n"
               "BEGIN\n"
               "  IF (NOT INSERTING AND ") +
           inRange("OLD") +
           QStringLiteral(
               ") THEN OLD_AMOUNT = COALESCE(OLD.ZONG_JIN_E, 0);\n"
               "  IF (NOT DELETING AND ") +
           inRange("NEW") +
           QStringLiteral(
               ") THEN NEW_AMOUNT = COALESCE(NEW.ZONG_JIN_E, 0);\n"
               "  IF (UPDATING AND OLD.KE_HU_XING_MING IS NOT DISTINCT FROM NEW.KE_HU_XING_MING AND\n"
               "      OLD.LIAN_XI_DIAN_HUA IS NOT DISTINCT FROM NEW.LIAN_XI_DIAN_HUA) THEN\n"
               "    EXECUTE PROCEDURE ADD_TO (NEW.KE_HU_XING_MING, NEW.LIAN_XI_DIAN_HUA,\n"
               "      NEW_AMOUNT - OLD_AMOUNT, FALSE);\n"
               "  ELSE\n"
               "  BEGIN\n"
               "    EXECUTE PROCEDURE ADD_TO (OLD.KE_HU_XING_MING, OLD.LIAN_XI_DIAN_HUA, -OLD_AMOUNT, "
               "FALSE);\n"
               "    EXECUTE PROCEDURE ADD_TO (NEW.KE_HU_XING_MING, NEW.LIAN_XI_DIAN_HUA, NEW_AMOUNT, "
               "INSERTING);\n"
               "  END\n"
               "END");
}

QString Fill_Sql() {
    return QStringLiteral(
               "INSERT INTO QIAN_ZHANG_HUI_ZONG_BIAO (KE_HU_XING_MING, LIAN_XI_DIAN_HUA, ZONG_JIN_E) "
               "SELECT R.KE_HU_XING_MING, R.LIAN_XI_DIAN_HUA, SUM(COALESCE(R.ZONG_JIN_E, 0)) "
               "FROM QIAN_ZHANG_BIAO R WHERE ") +
           inRange("R") +
           QStringLiteral(
               " GROUP BY R.KE_HU_XING_MING, R.LIAN_XI_DIAN_HUA HAVING SUM(COALESCE(R.ZONG_JIN_E, 0)) <> 0");
}

}  // namespace DebtBalances
