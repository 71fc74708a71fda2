#include "core/db/ReceiptSummary.h"

#include "core/db/Database.h"

#include <functional>

namespace ReceiptSummary {

namespace {

const QString Noted = QStringLiteral("XIAO_SHOU_DAN_DAI_GENG_XIN_BIAO");
const QString Context = QStringLiteral("XIAO_SHOU_DAN_HUI_ZONG");

// A row's key: the receipts list's grouping and the till.
const char* const Keys[] = {"LIU_SHUI_HAO",   "HUI_YUAN_KA_HAO", "GONG_SI_MING_CHENG", "SHOU_YIN_YUAN",
                            "XIAO_SHOU_YUAN", "RI_QI",           "SHI_JIAN",           "SHOU_YIN_TAI"};
// The lines' columns summed at their own precision (the three taxes into one, TAX_VALUE).
const char* const Sums[] = {"SHU_LIANG", "SHI_SHOU_JIN_E", "CHENG_BEN_JIN_E", "LI_RUN_JIN_E", "YUN_FEI"};
const char* const Taxes[] = {"TAX_VALUE1", "TAX_VALUE2", "TAX_VALUE3"};

QString keyList() {
    QStringList k;
    for (const char* c : Keys)
        k << QString::fromLatin1(c);
    return k.join(u", ");
}

QString insertRows() {
    QStringList columns{keyList()}, values{keyList()};
    for (const char* c : Sums) {
        columns << QString::fromLatin1(c);
        values << QStringLiteral("SUM(%1)").arg(QString::fromLatin1(c));
    }
    QStringList tax;
    for (const char* c : Taxes)
        tax << QStringLiteral("COALESCE(SUM(%1), 0)").arg(QString::fromLatin1(c));
    columns << QStringLiteral("TAX_VALUE, HANG_SHU, YUN_FEI_PING_JUN, MIN_ID, MAX_ID, KUA_TAI");
    values << tax.join(u" + ") + QStringLiteral(", COUNT(*), AVG(YUN_FEI), MIN(ID), MAX(ID), 0");
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM XIAO_SHOU_BIAO")
        .arg(Table, columns.join(u", "), values.join(u", "));
}

// Marks the rows of the receipt (`of` gives the condition on a table's alias) where two rows
// differ in the till alone: the receipts list shows them as one row, which these rows cannot
// tell exactly (its shipping is the average over both).
QString markTillPairs(const std::function<QString(const QString&)>& of) {
    QStringList same;
    for (const char* c : Keys) {
        const QString k = QString::fromLatin1(c);
        if (k != u"SHOU_YIN_TAI" && k != u"LIU_SHUI_HAO")
            same << QStringLiteral("B.%1 IS NOT DISTINCT FROM A.%1").arg(k);
    }
    return QStringLiteral(
               "UPDATE %1 SET KUA_TAI = 1 WHERE %2 AND EXISTS (SELECT 1 FROM %1 A JOIN %1 B ON %3 AND "
               "B.SHOU_YIN_TAI IS DISTINCT FROM A.SHOU_YIN_TAI WHERE %4 AND %5)")
        .arg(Table, of(QString()), same.join(u" AND "), of(QStringLiteral("A.")), of(QStringLiteral("B.")));
}

// Recomputes the rows of the receipt that `of` selects.
QString recompute(const std::function<QString(const QString&)>& of) {
    return QStringLiteral(
               "    DELETE FROM %1 WHERE %2;\n"
               "    %3 WHERE %2 GROUP BY %4;\n"
               "    IF (ROW_COUNT > 1) THEN\n"
               "      %5;\n")
        .arg(Table, of(QString()), insertRows(), keyList(), markTillPairs(of));
}

QString tableSql() {
    QStringList columns;
    for (const char* c : Keys) {
        const QString k = QString::fromLatin1(c);
        const QString type = k == u"LIU_SHUI_HAO" ? QStringLiteral("INTEGER")
                             : k == u"RI_QI"      ? QStringLiteral("DATE")
                             : k == u"SHI_JIAN"   ? QStringLiteral("TIMESTAMP")
                                                  : QStringLiteral("VARCHAR(255)");
        columns << k + u' ' + type;
    }
    for (const char* c : Sums)
        columns << QString::fromLatin1(c) + QStringLiteral(" D_MONEY");
    columns << QStringLiteral(
        "TAX_VALUE D_MONEY, HANG_SHU INTEGER, YUN_FEI_PING_JUN D_MONEY, MIN_ID INTEGER, MAX_ID INTEGER, "
        "KUA_TAI SMALLINT");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(Table, columns.join(u", "));
}

// The receipt number NULL stands for one receipt too; equality with a variable, unlike IS NOT
// DISTINCT FROM, reads the index for its key alone. PSQL variables are written with a blank
// after the colon (": N"), which the engine reads the same, so that the connection does not
// take them for placeholders of bound values.
QString procedureSql() {
    return QStringLiteral(
               "CREATE PROCEDURE XIAO_SHOU_DAN_HUI_ZONG_JI_SUAN (N INTEGER) AS\n"
               "BEGIN\n"
               "  IF (N IS NULL) THEN\n"
               "  BEGIN\n"
               "%1"
               "  END\n"
               "  ELSE\n"
               "  BEGIN\n"
               "%2"
               "  END\n"
               "END")
        .arg(recompute([](const QString& alias) -> QString {
                 return alias + QStringLiteral("LIU_SHUI_HAO IS NULL");
             }),
             recompute([](const QString& alias) -> QString {
                 return alias + QStringLiteral("LIU_SHUI_HAO = : N");
             }));
}

QString triggerSql() {
    QStringList changed;
    for (const char* c : Keys)
        changed << QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(QString::fromLatin1(c));
    for (const char* c : Sums)
        changed << QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(QString::fromLatin1(c));
    for (const char* c : Taxes)
        changed << QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(QString::fromLatin1(c));
    changed << QStringLiteral("OLD.ID IS DISTINCT FROM NEW.ID");
    return QStringLiteral(
               "CREATE TRIGGER XIAO_SHOU_DAN_HUI_ZONG FOR XIAO_SHOU_BIAO ACTIVE AFTER INSERT OR UPDATE OR "
               "DELETE POSITION 10 AS\n"
               "DECLARE VARIABLE MODE VARCHAR(10);\n"
               "BEGIN\n"
               "  IF (UPDATING AND NOT (%1)) THEN\n"
               "    EXIT;\n"
               "  MODE = RDB$GET_CONTEXT('USER_TRANSACTION', '%2');\n"
               "  IF (MODE = 'OFF') THEN\n"
               "    EXIT;\n"
               "  IF (DELETING OR (UPDATING AND OLD.LIU_SHUI_HAO IS DISTINCT FROM NEW.LIU_SHUI_HAO)) THEN\n"
               "    IF (MODE = 'NOTE') THEN\n"
               "      INSERT INTO %3 (LIU_SHUI_HAO) VALUES (OLD.LIU_SHUI_HAO);\n"
               "    ELSE\n"
               "      EXECUTE PROCEDURE XIAO_SHOU_DAN_HUI_ZONG_JI_SUAN (OLD.LIU_SHUI_HAO);\n"
               "  IF (NOT DELETING) THEN\n"
               "    IF (MODE = 'NOTE') THEN\n"
               "      INSERT INTO %3 (LIU_SHUI_HAO) VALUES (NEW.LIU_SHUI_HAO);\n"
               "    ELSE\n"
               "      EXECUTE PROCEDURE XIAO_SHOU_DAN_HUI_ZONG_JI_SUAN (NEW.LIU_SHUI_HAO);\n"
               "END")
        .arg(changed.join(u" OR "), Context, Noted);
}

// The engine runs RDB$SET_CONTEXT when it fetches the row: a SELECT executed without fetching
// its row switched nothing (and every line's trigger then worked its receipt out again).
QString modeColumn(const char* mode) {
    return QStringLiteral("RDB$SET_CONTEXT('USER_TRANSACTION', '%1', '%2')")
        .arg(Context, QString::fromLatin1(mode));
}

void setMode(const Database& db, const char* mode) {
    db.scalar(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(modeColumn(mode)));
}

}  // namespace

const Object* Objects(int* count) {
    static const Object objects[] = {
        {"XIAO_SHOU_DAN_HUI_ZONG_BIAO", "TABLE", tableSql()},
        {"XIAO_SHOU_DAN_DAI_GENG_XIN_BIAO", "TABLE",
         QStringLiteral("CREATE GLOBAL TEMPORARY TABLE %1 (LIU_SHUI_HAO INTEGER) ON COMMIT DELETE ROWS")
             .arg(Noted)},
        {"IX_XSD_LIU_SHUI_HAO", "INDEX",
         QStringLiteral("CREATE INDEX IX_XSD_LIU_SHUI_HAO ON %1 (LIU_SHUI_HAO)").arg(Table)},
        {"IX_XSD_RI_QI", "INDEX", QStringLiteral("CREATE INDEX IX_XSD_RI_QI ON %1 (RI_QI)").arg(Table)},
        {"XIAO_SHOU_DAN_HUI_ZONG_JI_SUAN", "PROCEDURE", procedureSql()},
        {"XIAO_SHOU_DAN_HUI_ZONG", "TRIGGER", triggerSql()},
    };
    *count = int(std::size(objects));
    return objects;
}

namespace {

// Each receipt of the lines `where` gives worked out again. Receipt by receipt: grouping all
// lines by the wide key at once would sort gigabytes.
QString recomputing(const QString& where) {
    return QStringLiteral(
               "EXECUTE BLOCK AS\n"
               "DECLARE VARIABLE N INTEGER;\n"
               "BEGIN\n"
               "  FOR SELECT LIU_SHUI_HAO FROM XIAO_SHOU_BIAO%1 GROUP BY LIU_SHUI_HAO INTO : N DO\n"
               "    EXECUTE PROCEDURE XIAO_SHOU_DAN_HUI_ZONG_JI_SUAN (: N);\n"
               "END")
        .arg(where);
}

}  // namespace

QStringList Fill_Statements() {
    return {QStringLiteral("DELETE FROM ") + Table, recomputing(QString())};
}

SoldLinesFill::Steps Fill_Steps(const Database& db, int linesPerStep) {
    const QString lines = QStringLiteral("XIAO_SHOU_BIAO");
    const auto [first, last] =
        SoldLinesFill::Key_Span(db, lines, QStringLiteral("LIU_SHUI_HAO")).value_or(std::pair{0, 0});
    // The lines' ids run without gaps, near enough: receipts of about linesPerStep lines.
    const auto [firstId, lastId] =
        SoldLinesFill::Key_Span(db, lines, QStringLiteral("ID")).value_or(std::pair{0, 0});
    const qint64 perStep =
        qMax<qint64>(1, (last - first + 1) * linesPerStep / qMax<qint64>(1, lastId - firstId + 1));
    QVector<QStringList> steps;
    for (const QString& range : SoldLinesFill::Ranges(QStringLiteral("LIU_SHUI_HAO"), first, last, perStep))
        steps << QStringList{recomputing(QStringLiteral(" WHERE ") + range)};
    // The lines without a receipt number are one receipt too.
    steps.last() << QStringLiteral("EXECUTE PROCEDURE XIAO_SHOU_DAN_HUI_ZONG_JI_SUAN (NULL)");
    return SoldLinesFill::Steps::Of(steps);
}

void Fill(const Database& db) {
    for (const QString& sql : Fill_Statements())
        db.exec(sql);
}

void Suspend(const Database& db) {
    setMode(db, "OFF");
}

void Resume(const Database& db) {
    db.scalar(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', '%1', NULL) FROM RDB$DATABASE")
                  .arg(Context));
}

void Note_Only(const Database& db) {
    setMode(db, "NOTE");
}

QString Suspend_Column() {
    return modeColumn("OFF");
}

void Work_Out(const Database& db, qint64 receipt) {
    try {
        db.exec(QStringLiteral("EXECUTE PROCEDURE XIAO_SHOU_DAN_HUI_ZONG_JI_SUAN (?)"), {receipt});
    } catch (const DbError& e) {
        // The statement names the procedure alone: -204 is an unknown procedure, a statement
        // that did not prepare, which leaves the transaction as it was.
        if (e.sqlError().nativeErrorCode() != u"-204")
            throw;
    }
}

void Refresh_Noted(const Database& db) {
    // The trigger resumed and the noted receipts worked out in one statement.
    db.exec(QStringLiteral("EXECUTE BLOCK AS\n"
                           "DECLARE VARIABLE N INTEGER;\n"
                           "DECLARE VARIABLE R INTEGER;\n"
                           "BEGIN\n"
                           "  R = RDB$SET_CONTEXT('USER_TRANSACTION', '%2', NULL);\n"
                           "  FOR SELECT DISTINCT LIU_SHUI_HAO FROM %1 INTO : N DO\n"
                           "    EXECUTE PROCEDURE XIAO_SHOU_DAN_HUI_ZONG_JI_SUAN (: N);\n"
                           "  DELETE FROM %1;\n"
                           "END")
                .arg(Noted, Context));
}

bool Exists(const Database& db) {
    return db.Table_Exists(Table);
}

}  // namespace ReceiptSummary
