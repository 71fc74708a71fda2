#include "core/db/SchemaUpgrade.h"

#include "core/base/StepHook.h"
#include "core/base/UserPrompts.h"
#include "core/db/BirthdayKey.h"
#include "core/db/CarriedRename.h"
#include "core/db/DebtBalances.h"
#include "core/db/IscApi.h"
#include "core/db/ItemNumberPacks.h"
#include "core/db/ItemSaleHistory.h"
#include "core/db/ItemSaleLines.h"
#include "core/db/ItemSaleMonths.h"
#include "core/db/PostingMark.h"
#include "core/db/PostingTurn.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/RunApart.h"
#include "core/db/SalesDaySummary.h"
#include "core/db/SoldLinesFill.h"
#include "core/db/StepProgress.h"
#include "core/db/Transaction.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <mutex>
#include <optional>

namespace {

const QString Till_Options = QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO");
const QString Employees = QStringLiteral("YUAN_GONG_BIAO");
const QString Members = QStringLiteral("HUI_YUAN_BIAO");
const QString Items = QStringLiteral("SHANG_PIN_BIAO");
const QString Movements = QStringLiteral("YI_DONG_BIAO");
const QString Handovers = QStringLiteral("JIAO_BAN_BIAO");
const QString Debts = QStringLiteral("QIAN_ZHANG_BIAO");
const QString Steps = QStringLiteral("XI_TONG_SHENG_JI_BIAO");
const QString Steps_Table =
    QStringLiteral("CREATE TABLE XI_TONG_SHENG_JI_BIAO (BU_ZHOU VARCHAR(100) NOT NULL PRIMARY KEY)");

const QString Sales_Grid_Table = QStringLiteral(
    "CREATE TABLE XIAO_SHOU_LAN_SHE_ZHI_BIAO(BEI_JING_YAN_SE INTEGER,ZI_TI_MING_CHENG "
    "VARCHAR(255),ZI_TI_DA_XIAO "
    "INTEGER  , ZI_TI_YANG_SHI VARCHAR(255),ZI_TI_YAN_SE INTEGER,BIAO_TI_MING_CHENG "
    "VARCHAR(255),BIAO_TI_DA_XIAO "
    "INTEGER  ,BIAO_TI_YANG_SHI VARCHAR(255),BIAO_TI_YAN_SE INTEGER,GAO_LIANG_YAN_SE INTEGER,HANG_HAO "
    "INTEGER);");
const QString Points_Table = QStringLiteral(
    "CREATE TABLE JI_FEN_DUI_HUAN_BIAO(ID Integer NOT NULL PRIMARY KEY,DUI_HUAN_RI_QI DATE,KA_HAO "
    "VARCHAR(255) "
    ",DUI_HUAN_JI_FEN D_MONEY, DUI_HUAN_NEI_RONG VARCHAR(255),GONG_SI_MING_CHENG  VARCHAR(255),CAO_ZUO_REN   "
    " "
    "VARCHAR(255),SHI_JIAN TIMESTAMP);");
const QString Debts_Table = QStringLiteral(
    "CREATE TABLE QIAN_ZHANG_BIAO(ID Integer NOT NULL PRIMARY KEY,KE_HU_XING_MING "
    "VARCHAR(255),YE_WU_LEI_XING "
    "VARCHAR(255),YE_WU_HAO_MA VARCHAR(255) ,ZONG_JIN_E D_MONEY, LIAN_XI_DIAN_HUA "
    "VARCHAR(255),LIAN_XI_DI_ZHI   "
    "VARCHAR(255), CAO_ZUO_YUAN    VARCHAR(255),SHI_JIAN TIMESTAMP);");
const QString Handovers_Table = QStringLiteral(
    "CREATE TABLE JIAO_BAN_BIAO(ID Integer NOT NULL PRIMARY KEY,GONG_SI_MING_CHENG  "
    "VARCHAR(255),SHOU_YIN_YUAN  "
    "VARCHAR(255),SHOU_YIN_TAI VARCHAR(255),YING_JIAO_JIN_E D_MONEY,SHI_JIAO_JIN_E "
    "D_MONEY,CHANG_DUAN_KUAN_JIN_E "
    "D_MONEY,RI_QI  DATE,KAI_SHI_SHI_JIAN  TIME,JIE_SHU_SHI_JIAN  TIME,CAO_ZUO_YUAN VARCHAR(255),SHI_JIAN "
    "TIMESTAMP);");
const QString Stock_Taking_Table = QStringLiteral(
    "CREATE TABLE PAN_DIAN_BIAO(ID INTEGER NOT NULL PRIMARY KEY,DAN_HAO INTEGER,ID1 INTEGER,TIAO_MA "
    "VARCHAR(250),PIN_MING VARCHAR(250),DAN_WEI VARCHAR(250),GUI_GE VARCHAR(250),LEI_BIE "
    "VARCHAR(250),HUO_HAO "
    "VARCHAR(250),PIN_PAI VARCHAR(250),YAN_SE VARCHAR(250),CHI_MA VARCHAR(250),CAI_ZHI VARCHAR(250),CHAN_DI "
    "VARCHAR(250),KU_CUN_SHU_LIANG D_MONEY DEFAULT 0 ,PAN_DIAN_SHU_LIANG D_MONEY DEFAULT 0,KU_CUN_CHA_E "
    "D_MONEY "
    "DEFAULT 0,LING_SHOU_JIA D_MONEY DEFAULT 0,JIN_E  D_MONEY DEFAULT 0,CAO_ZUO_YUAN VARCHAR(250),BEI_ZHU "
    "VARCHAR(250),RI_QI DATE,SHI_JIAN TIMESTAMP);");

// The item change log: one row per item inserted, deleted, or given another id, barcode or
// name, so that every till's in-memory item list can follow the changes (stock postings do not
// write it).
const QString Item_Change_Table = QStringLiteral(
    "CREATE TABLE SHANG_PIN_BIAN_DONG_BIAO(ID BIGINT NOT NULL PRIMARY KEY, SHANG_PIN_ID INTEGER)");
const QString Item_Change_Trigger = QStringLiteral(
    "CREATE TRIGGER SHANG_PIN_BIAN_DONG FOR SHANG_PIN_BIAO AFTER INSERT OR UPDATE OR DELETE AS\n"
    "BEGIN\n"
    "  IF (DELETING OR (UPDATING AND OLD.ID IS DISTINCT FROM NEW.ID)) THEN\n"
    "    INSERT INTO SHANG_PIN_BIAN_DONG_BIAO (ID, SHANG_PIN_ID)\n"
    "      VALUES (GEN_ID(S_SHANG_PIN_BIAN_DONG_BIAO_ID, 1), OLD.ID);\n"
    "  IF (INSERTING OR (UPDATING AND (OLD.ID IS DISTINCT FROM NEW.ID OR\n"
    "      OLD.TIAO_MA IS DISTINCT FROM NEW.TIAO_MA OR OLD.PIN_MING IS DISTINCT FROM NEW.PIN_MING))) THEN\n"
    "    INSERT INTO SHANG_PIN_BIAN_DONG_BIAO (ID, SHANG_PIN_ID)\n"
    "      VALUES (GEN_ID(S_SHANG_PIN_BIAN_DONG_BIAO_ID, 1), NEW.ID);\n"
    "END");

// A member deleted or given another card number records itself as the member of the sold
// lines, payment rows and points exchanges that carry its card and name no member (stored
// before members were recorded), from the moment it had the card on, before its number can be
// given to another member: those rows stay its own, whoever holds the number later. A changed
// card number records when the member got it (HUAN_KA_SHI_JIAN), whichever till changed it. A
// shop may have no points exchange table: that one is reached by a statement of its own.
const QString Member_Sales_Trigger = QStringLiteral(
    "CREATE OR ALTER TRIGGER HUI_YUAN_XIAO_SHOU_GUI_SHU FOR HUI_YUAN_BIAO ACTIVE BEFORE UPDATE OR DELETE "
    "POSITION 0 AS\n"
    "DECLARE VARIABLE CONG TIMESTAMP;\n"
    "BEGIN\n"
    "  IF (UPDATING) THEN\n"
    "  BEGIN\n"
    "    IF (UPPER(NEW.KA_HAO) IS NOT DISTINCT FROM UPPER(OLD.KA_HAO)) THEN\n"
    "      EXIT;\n"
    "    NEW.HUAN_KA_SHI_JIAN = CURRENT_TIMESTAMP;\n"
    "  END\n"
    "  IF (TRIM(COALESCE(OLD.KA_HAO, '')) = '') THEN\n"
    "    EXIT;\n"
    "  CONG = OLD.SHI_JIAN;\n"
    "  IF (CONG IS NULL OR OLD.HUAN_KA_SHI_JIAN > CONG) THEN\n"
    "    CONG = OLD.HUAN_KA_SHI_JIAN;\n"
    "  UPDATE XIAO_SHOU_BIAO SET HUI_YUAN_ID = OLD.ID\n"
    "    WHERE UPPER(HUI_YUAN_KA_HAO) = UPPER(OLD.KA_HAO) AND HUI_YUAN_ID IS NULL\n"
    "      AND (:CONG IS NULL OR SHI_JIAN IS NULL OR SHI_JIAN >= :CONG);\n"
    "  UPDATE ZHI_FU_BIAO SET HUI_YUAN_ID = OLD.ID\n"
    "    WHERE UPPER(HUI_YUAN_KA_HAO) = UPPER(OLD.KA_HAO) AND HUI_YUAN_ID IS NULL\n"
    "      AND (:CONG IS NULL OR SHI_JIAN IS NULL OR SHI_JIAN >= :CONG);\n"
    "  IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'JI_FEN_DUI_HUAN_BIAO'\n"
    "      AND RDB$FIELD_NAME = 'HUI_YUAN_ID')) THEN\n"
    "    EXECUTE STATEMENT ('UPDATE JI_FEN_DUI_HUAN_BIAO SET HUI_YUAN_ID = ? WHERE UPPER(KA_HAO) = UPPER(?) "
    "'\n"
    "      || 'AND HUI_YUAN_ID IS NULL AND (CAST(? AS TIMESTAMP) IS NULL OR SHI_JIAN IS NULL OR SHI_JIAN >= "
    "?)')\n"
    "      (OLD.ID, OLD.KA_HAO, CONG, CONG);\n"
    "END");
// What tells the trigger above from its earlier form, which recorded the sold lines alone.
const QString Member_Sales_Trigger_Mark = QStringLiteral("HUAN_KA_SHI_JIAN");

// The payment rows of the sales whose lines recorded their member take it from them: the lines
// of one receipt number that name one member and the payment rows under it with their card.
// (Two tills' sales under one number name two members and are left alone.)
const QString Payment_Members_Fill = QStringLiteral(
    "EXECUTE BLOCK AS\n"
    "DECLARE VARIABLE R INTEGER;\n"
    "DECLARE VARIABLE M INTEGER;\n"
    "DECLARE VARIABLE K VARCHAR(255);\n"
    "BEGIN\n"
    "  FOR SELECT LIU_SHUI_HAO, MIN(HUI_YUAN_ID), MIN(UPPER(HUI_YUAN_KA_HAO)) FROM XIAO_SHOU_BIAO\n"
    "      WHERE HUI_YUAN_ID IS NOT NULL AND LIU_SHUI_HAO IS NOT NULL GROUP BY LIU_SHUI_HAO\n"
    "      HAVING MIN(HUI_YUAN_ID) = MAX(HUI_YUAN_ID) AND MIN(UPPER(HUI_YUAN_KA_HAO)) = "
    "MAX(UPPER(HUI_YUAN_KA_HAO))\n"
    "      INTO : R, : M, : K DO\n"
    "    UPDATE ZHI_FU_BIAO SET HUI_YUAN_ID = : M\n"
    "      WHERE LIU_SHUI_HAO = : R AND YE_WU_LEI_XING = 0 AND HUI_YUAN_ID IS NULL\n"
    "        AND UPPER(HUI_YUAN_KA_HAO) = : K;\n"
    "END");

// Index name, table, and the indexed column or expression.
struct IndexDef {
    const char* name;
    const char* table;
    const char* key;
    bool computed;
};

const IndexDef Indexes[] = {
    {"IX_SPB_TIAO_MA", "SHANG_PIN_BIAO", "TIAO_MA", false},
    {"IX_SPB_TIAO_MA_U", "SHANG_PIN_BIAO", "UPPER(TIAO_MA)", true},
    {"IX_SPB_PIN_MING", "SHANG_PIN_BIAO", "PIN_MING", false},
    {"IX_SPB_PIN_MING_U", "SHANG_PIN_BIAO", "UPPER(PIN_MING)", true},
    {"IX_SPB_LEI_BIE", "SHANG_PIN_BIAO", "LEI_BIE", false},
    {"IX_SPB_GONG_YING_SHANG", "SHANG_PIN_BIAO", "GONG_YING_SHANG", false},
    {"IX_XSB_LIU_SHUI_HAO", "XIAO_SHOU_BIAO", "LIU_SHUI_HAO", false},
    {"IX_XSB_RI_QI", "XIAO_SHOU_BIAO", "RI_QI", false},
    {"IX_XSB_SHI_JIAN", "XIAO_SHOU_BIAO", "SHI_JIAN", false},
    {"IX_XSB_SHOU_YIN_YUAN", "XIAO_SHOU_BIAO", "SHOU_YIN_YUAN", false},
    {"IX_XSB_XIAO_SHOU_YUAN", "XIAO_SHOU_BIAO", "XIAO_SHOU_YUAN", false},
    {"IX_ZFB_LIU_SHUI_HAO", "ZHI_FU_BIAO", "LIU_SHUI_HAO", false},
    {"IX_ZFB_RI_QI", "ZHI_FU_BIAO", "RI_QI", false},
    {"IX_ZFB_SHI_JIAN", "ZHI_FU_BIAO", "SHI_JIAN", false},
    {"IX_SHB_LIU_SHUI_HAO", "SONG_HUO_BIAO", "LIU_SHUI_HAO", false},
    {"IX_HYB_KA_HAO", "HUI_YUAN_BIAO", "KA_HAO", false},
    {"IX_HYB_KA_HAO_U", "HUI_YUAN_BIAO", "UPPER(KA_HAO)", true},
    {"IX_HYB_XING_MING", "HUI_YUAN_BIAO", "XING_MING", false},
    {"IX_HYB_XING_MING_U", "HUI_YUAN_BIAO", "UPPER(XING_MING)", true},
    {"IX_HYB_DIAN_HUA", "HUI_YUAN_BIAO", "DIAN_HUA", false},
    {"IX_LPK_KA_HAO", "LI_PIN_KA_BIAO", "KA_HAO", false},
    {"IX_LPK_KA_HAO_U", "LI_PIN_KA_BIAO", "UPPER(KA_HAO)", true},
    {"IX_YHM_MING_CHENG_U", "YOU_HUI_MA_BIAO", "UPPER(MING_CHENG)", true},
    {"IX_YGB_DAI_MA_U", "YUAN_GONG_BIAO", "UPPER(DAI_MA)", true},
    {"IX_GYS_MING_CHENG_U", "GONG_YING_SHANG_BIAO", "UPPER(MING_CHENG)", true},
    {"IX_JHB_PI_CI_RI_QI", "JIN_HUO_BIAO", "PI_CI_RI_QI", false},
    {"IX_JHB_RI_QI", "JIN_HUO_BIAO", "RI_QI", false},
    {"IX_JHB_ID1", "JIN_HUO_BIAO", "ID1", false},
    {"IX_JHB_GONG_YING_SHANG", "JIN_HUO_BIAO", "GONG_YING_SHANG", false},
    {"IX_SLB_MING_CHENG_U", "SHUI_LV_BIAO", "UPPER(MING_CHENG)", true},
    {"IX_YDB_ID1", "YI_DONG_BIAO", "ID1", false},
    {"IX_YDB_RI_QI", "YI_DONG_BIAO", "RI_QI", false},
    {"IX_PDB_DAN_HAO", "PAN_DIAN_BIAO", "DAN_HAO", false},
    {"IX_PDB_RI_QI", "PAN_DIAN_BIAO", "RI_QI", false},
    {"IX_QZB_YE_WU_HAO_MA", "QIAN_ZHANG_BIAO", "YE_WU_HAO_MA", false},
    {"IX_QZB_KE_HU_U", "QIAN_ZHANG_BIAO", "UPPER(KE_HU_XING_MING)", true},
    {"IX_QZB_SHI_JIAN", "QIAN_ZHANG_BIAO", "SHI_JIAN", false},
    {"IX_JFD_KA_HAO", "JI_FEN_DUI_HUAN_BIAO", "KA_HAO", false},
    {"IX_JFD_RI_QI", "JI_FEN_DUI_HUAN_BIAO", "DUI_HUAN_RI_QI", false},
    {"IX_JBB_RI_QI", "JIAO_BAN_BIAO", "RI_QI", false},
    {"IX_JHB_SHI_JIAN", "JIN_HUO_BIAO", "SHI_JIAN", false},
    {"IX_SPB_GONG_YING_SHANG_U", "SHANG_PIN_BIAO", "UPPER(GONG_YING_SHANG)", true},
    {"IX_JHB_GONG_YING_SHANG_U", "JIN_HUO_BIAO", "UPPER(GONG_YING_SHANG)", true},
    {"IX_XSB_GONG_YING_SHANG_U", "XIAO_SHOU_BIAO", "UPPER(GONG_YING_SHANG)", true},
    {"IX_XSB_YUAN_LIU_SHUI_HAO", "XIAO_SHOU_BIAO", "YUAN_LIU_SHUI_HAO", false},
    {"IX_XSB_YUAN_XIAO_SHOU_ID", "XIAO_SHOU_BIAO", "YUAN_XIAO_SHOU_ID", false},
    {"IX_XSB_SHOU_YIN_TAI", "XIAO_SHOU_BIAO", "SHOU_YIN_TAI", false},
    {"IX_XSB_GONG_SI_MING_CHENG", "XIAO_SHOU_BIAO", "GONG_SI_MING_CHENG", false},
    {"IX_XSB_SHU_LIANG", "XIAO_SHOU_BIAO", "SHU_LIANG", false},
    {"IX_XSB_HUI_YUAN_KA_HAO_U", "XIAO_SHOU_BIAO", "UPPER(HUI_YUAN_KA_HAO)", true},
    {"IX_ZFB_HUI_YUAN_KA_HAO_U", "ZHI_FU_BIAO", "UPPER(HUI_YUAN_KA_HAO)", true},
    {"IX_JFD_KA_HAO_U", "JI_FEN_DUI_HUAN_BIAO", "UPPER(KA_HAO)", true},
    {"IX_HYB_SHENG_RI_K", "HUI_YUAN_BIAO", Member_Birthday_Key, true},
    {"IX_QZHZ_KE_HU_XING_MING", "QIAN_ZHANG_HUI_ZONG_BIAO", "KE_HU_XING_MING", false},
};

// Indexes that earlier versions made and no statement uses. Each sold line put about one random
// leaf page of the item id index into every sale's commit (a synchronous write with forced
// writes), and no search takes sold lines by the item id alone. The member card is looked up
// upper-cased only (by the UPPER indexes beside them), yet the plain card indexes of the sold
// lines and payments put two to three more leaf pages into every member's sale. The upper-cased
// barcode index of the sold lines put a random leaf page per line into every sale; the item
// history, its one reader, reads the copy of the lines in item order (ItemSaleHistory).
const char* const Unused_Indexes[] = {"IX_XSB_ID1", "IX_XSB_HUI_YUAN_KA_HAO", "IX_ZFB_HUI_YUAN_KA_HAO",
                                      "IX_XSB_TIAO_MA_U"};

// The table of a CREATE INDEX statement and whether the index is computed; an empty table for
// other statements.
std::pair<QString, bool> indexOf(const QString& sql) {
    static const QRegularExpression index(
        QStringLiteral(
            "^\\s*CREATE\\s+(?:UNIQUE\\s+)?(?:ASC(?:ENDING)?\\s+|DESC(?:ENDING)?\\s+)?INDEX\\s+\\S+\\s+"
            "ON\\s+([^\\s(]+)\\s*(COMPUTED\\b)?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = index.match(sql);
    return {m.hasMatch() ? m.captured(1).toUpper() : QString(), m.hasMatch() && m.hasCaptured(2)};
}

// The engine could not read or write the database file (a full disk, a failing disk).
bool isIoError(const DbError& e) {
    return e.message().contains(u"I/O error", Qt::CaseInsensitive);
}

// A trigger or a procedure: compiled by each connection that runs it.
bool isCompiled(const QString& sql) {
    static const QRegularExpression compiled(
        QStringLiteral("^\\s*CREATE\\s+(OR\\s+ALTER\\s+)?(TRIGGER|PROCEDURE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return compiled.match(sql).hasMatch();
}

void runTogether(Database& db, const QStringList& statements) {
    // The client library's own transaction, not Qt's: after a failed commit the driver drops
    // its transaction without ending it, and what that one wrote into the catalogue then stands
    // in the way of every later try until the connection closes.
    db.attempt([&] {
        isc_db_handle attachment = Attachment_Of(db);
        const std::unique_ptr<IscReservingTransaction> tx =
            IscReservingTransaction::Begin(&attachment, {}, UpgradeLock::Default_Wait_Ms / 1000);
        if (!tx)
            throw DbError(QStringLiteral("无法开始修改数据库结构的事务。"));
        for (const QString& sql : statements) {
            try {
                tx->exec(sql);
            } catch (DbError& e) {
                e.setStatement(sql);
                throw;
            }
        }
        tx->commit();
    });
}

}  // namespace

void Run_Schema_Statements(Database& db, const QStringList& statements) {
    if (db.transactionDepth() > 0) {
        for (const QString& sql : statements)
            db.exec(sql);
        return;
    }
    // A commit numbers the new plain indexes of a table before its computed ones. A plain index
    // after a computed one of its table therefore begins another commit: the indexes are
    // numbered in the order they were made, as with a commit each.
    QStringList together;
    QSet<QString> computed;
    for (const QString& sql : statements) {
        const auto [table, isComputed] = indexOf(sql);
        if (!table.isEmpty() && !isComputed && computed.contains(table)) {
            runTogether(db, together);
            together.clear();
            computed.clear();
        }
        if (isComputed)
            computed.insert(table);
        together << sql;
    }
    if (!together.isEmpty())
        runTogether(db, together);
}

void SchemaUpgrade::ddl(const QString& sql, const std::function<bool()>& done) {
    std::optional<DbError> first;
    for (int attempt = 1;; ++attempt) {
        try {
            Run_Schema_Statements(m_db, {sql});
            ++m_changes;
            return;
        } catch (const DbError& e) {
            if (done && done())
                return;
            if (!first)
                first = e;
            // What the disk refused is not tried again: after such a failure, another one can
            // bring the embedded engine down when the connection closes.
            if (attempt >= 4 || isIoError(e))
                throw *first;
            QThread::msleep(150 * attempt);
        }
    }
}

void SchemaUpgrade::ddlTogether(const QList<DdlStep>& steps) {
    // Triggers and procedures in a commit after the tables and indexes: a connection compiles a
    // trigger once, when it first runs it, and keeps it. Made in the same commit as the indexes
    // of a table it reads, a trigger that a till compiled at that moment read the table without
    // them (the narrow copy's numbers, read through their barcode's index, were read whole for
    // every line a till paid until the till compiled the trigger again).
    QList<DdlStep> tables, compiled;
    for (const DdlStep& step : steps)
        (isCompiled(step.sql) ? compiled : tables) << step;
    for (const QList<DdlStep>* together : {&tables, &compiled}) {
        if (together->isEmpty())
            continue;
        QStringList statements;
        for (const DdlStep& step : *together)
            statements << step.sql;
        try {
            Run_Schema_Statements(m_db, statements);
            m_changes += int(statements.size());
            continue;
        } catch (const DbError& e) {
            // Another till may have made some of them meanwhile, or held a table: one by one, as
            // ever. A refused write is not tried again (see ddl).
            if (isIoError(e))
                throw;
        }
        for (const DdlStep& step : *together) {
            if (!step.done())
                ddl(step.sql, step.done);
        }
    }
}

bool SchemaUpgrade::addColumn(const QString& column, const QString& table, const QString& type) {
    if (!m_db.Table_Exists(table) || m_db.Field_Exists(column, table))
        return false;
    const int before = m_changes;
    ddl(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, type),
        [&] { return m_db.Field_Exists(column, table); });
    return m_changes > before;
}

void SchemaUpgrade::addColumnAt(const QString& column, const QString& table, const QString& type,
                                int position) {
    if (addColumn(column, table, type))
        setColumnPosition(column, table, position);
}

void SchemaUpgrade::addColumnAfter(const QString& column, const QString& table, const QString& type,
                                   const QString& after) {
    if (addColumn(column, table, type))
        moveAfter(column, table, after);
}

void SchemaUpgrade::dropColumn(const QString& column, const QString& table) {
    if (!m_db.Table_Exists(table) || !m_db.Field_Exists(column, table))
        return;
    ddl(QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, column),
        [&] { return !m_db.Field_Exists(column, table); });
}

void SchemaUpgrade::setColumnPosition(const QString& column, const QString& table, int position) {
    if (!m_db.Field_Exists(column, table))
        return;
    // A position past the last column means the last one.
    const int target = qBound(1, position, m_db.Column_Count(table));
    if (m_db.Column_Position(column, table) == target)
        return;
    ddl(QStringLiteral("ALTER TABLE %1 ALTER %2 POSITION %3").arg(table, column).arg(target),
        [&] { return m_db.Column_Position(column, table) == target; });
}

void SchemaUpgrade::moveAfter(const QString& column, const QString& table, const QString& after) {
    const int ref = m_db.Column_Position(after, table);
    const int current = m_db.Column_Position(column, table);
    if (ref < 1 || current < 1 || current == ref + 1)
        return;
    // Taking the column out first shifts a reference behind it one place forward.
    setColumnPosition(column, table, current < ref ? ref : ref + 1);
}

void SchemaUpgrade::moveLast(const QString& column, const QString& table) {
    setColumnPosition(column, table, m_db.Column_Count(table));
}

void SchemaUpgrade::createGenerator(const QString& generator) {
    if (m_db.Generator_Exists(generator))
        return;
    ddl(QStringLiteral("CREATE GENERATOR ") + generator.toUpper(),
        [&] { return m_db.Generator_Exists(generator); });
}

void SchemaUpgrade::createTable(const QString& table, const QString& sql) {
    if (m_db.Table_Exists(table))
        return;
    ddl(sql, [&] { return m_db.Table_Exists(table); });
}

bool SchemaUpgrade::stepPending(const QString& step) {
    return SoldLinesFill::Pending(m_db, step);
}

void SchemaUpgrade::addFilledColumn(const QString& column, const QString& table, const QString& type,
                                    const std::function<void()>& place, const std::function<void()>& fill) {
    const QString step = table + u'.' + column;
    bool pending = stepPending(step);
    if (!m_db.Field_Exists(column, table)) {
        if (!m_db.Table_Exists(table))
            return;
        createTable(Steps, Steps_Table);
        try {
            // The column and the record of its pending fill are committed together.
            Transaction add(m_db);
            if (!pending)
                m_db.exec(QStringLiteral("INSERT INTO XI_TONG_SHENG_JI_BIAO (BU_ZHOU) VALUES (?)"), {step});
            m_db.exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, type));
            add.commit();
            ++m_changes;
            pending = true;
        } catch (const DbError&) {
            // Another till has just added it; its record of the fill stays with it.
            if (!m_db.Field_Exists(column, table))
                throw;
            pending = stepPending(step);
        }
        if (m_afterAdd)
            m_afterAdd(step);
    }
    if (!pending)
        return;
    place();
    if (fill) {
        fillOnce(step, fill);
        return;
    }
    // Rows that already hold a value (written since the column was added) keep it.
    fillOnce(step, [&] {
        m_db.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2 IS NULL").arg(table, column), {0});
    });
}

// The member a payment row or a points exchange was stored for (HUI_YUAN_BIAO.ID), as the sold
// lines record theirs; NULL on rows without a member or stored before this was recorded (the
// payments of sales whose lines recorded it take it from them). The moment a member got its
// card number by a card change (HUAN_KA_SHI_JIAN, placed before the note); then the trigger
// that records both.
void SchemaUpgrade::addMemberOfRows() {
    const QString id = QStringLiteral("HUI_YUAN_ID");
    addFilledColumn(
        id, QStringLiteral("ZHI_FU_BIAO"), QStringLiteral("INTEGER"), [] {},
        [&] { m_db.exec(Payment_Members_Fill); });
    addColumn(id, QStringLiteral("JI_FEN_DUI_HUAN_BIAO"), QStringLiteral("INTEGER"));
    const QString changed = QStringLiteral("HUAN_KA_SHI_JIAN");
    if (addColumn(changed, Members, QStringLiteral("TIMESTAMP")))
        setColumnPosition(changed, Members, m_db.Column_Position(QStringLiteral("BEI_ZHU"), Members));
    const auto current = [&] {
        return m_db.lookupRows(
                       QStringLiteral("SELECT FIRST 1 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME=? AND "
                                      "RDB$TRIGGER_SOURCE CONTAINING ?"),
                       {QStringLiteral("HUI_YUAN_XIAO_SHOU_GUI_SHU"), Member_Sales_Trigger_Mark}, 1)
                   .size() == 1;
    };
    if (m_db.Table_Exists(Members) && !current())
        ddl(Member_Sales_Trigger, current);
}

void SchemaUpgrade::run() {
    UpgradeLock lock(
        m_db, m_lockWaitMs,
        [this](const UpgradeProgress& other) {
            if (m_progress)
                m_progress(other);
        },
        m_silenceMs);
    m_shared = lock.held();
    // The waiting tills read no stage once this upgrade has ended, whichever way it ended.
    const auto ended = qScopeGuard([this] {
        if (!m_shared)
            return;
        try {
            UpgradeProgress::Record(m_db, {});
        } catch (const DbError& e) {
            qWarning("upgrade progress not cleared: %s", qPrintable(e.message()));
        }
    });
    report(UpgradeProgress::Structure);
    const QString Boolean = QStringLiteral("D_BOOLEAN");
    const QString MoneyType = QStringLiteral("D_MONEY");

    addColumn(QStringLiteral("MO_LING_LEI_XING"), Till_Options, QStringLiteral("INTEGER"));
    addColumnAt(QStringLiteral("FU_SHU_XIAO_SHOU"), Till_Options, Boolean, 6);
    addColumnAt(QStringLiteral("DI_YU_JIN_JIA"), Till_Options, Boolean, 6);
    addColumnAt(QStringLiteral("XIAN_JIN_DENG_YING_FU"), Till_Options, Boolean, 7);
    addColumnAt(QStringLiteral("ZHI_NENG_TI_SHI"), Till_Options, Boolean, 8);
    addColumnAt(QStringLiteral("XIU_GAI_RI_QI"), Till_Options, Boolean, 9);
    addColumnAt(QStringLiteral("HUI_YUAN_TOU_ZHI"), Till_Options, Boolean, 10);
    createTable(QStringLiteral("XIAO_SHOU_LAN_SHE_ZHI_BIAO"), Sales_Grid_Table);
    createGenerator(QStringLiteral("S_JI_FEN_DUI_HUAN_BIAO_ID"));
    createTable(QStringLiteral("JI_FEN_DUI_HUAN_BIAO"), Points_Table);
    createGenerator(QStringLiteral("S_QIAN_ZHANG_BIAO_ID"));
    createTable(Debts, Debts_Table);
    for (const char* old : {"HUI_YUAN_KA_HAO", "YI_FU_JIN_E", "QIAN_KUAN_JIN_E", "ZHUANG_TAI", "BEI_ZHU"})
        dropColumn(QString::fromLatin1(old), Debts);
    addColumnAt(QStringLiteral("Q_QIAN_ZHANG_XIAO_SHOU"), Employees, Boolean, 30);
    addColumnAt(QStringLiteral("Q_YING_SHOU_GUAN_LI"), Employees, Boolean, 31);
    addColumnAt(QStringLiteral("KAI_SHI_SHI_JIAN"), Employees, QStringLiteral("VARCHAR(20)"), 50);
    createGenerator(QStringLiteral("S_JIAO_BAN_BIAO_ID"));
    createTable(Handovers, Handovers_Table);
    addColumnAt(QStringLiteral("KAI_SHI_SHI_JIAN"), Handovers, QStringLiteral("TIME"), 9);
    addColumnAt(QStringLiteral("JIE_SHU_SHI_JIAN"), Handovers, QStringLiteral("TIME"), 10);
    addColumnAt(QStringLiteral("CAO_ZUO_YUAN"), Handovers, QStringLiteral("VARCHAR(255)"), 11);
    addColumnAt(QStringLiteral("Q_SHOU_YIN_JIAO_BAN"), Employees, Boolean, 35);
    addColumnAt(QStringLiteral("Q_JIAO_BAN_GUAN_LI"), Employees, Boolean, 36);
    addColumnAt(QStringLiteral("Q_XIU_GAI_ZONG_JI"), Employees, Boolean, 50);
    if (addColumn(QStringLiteral("KAI_KA_RI_QI"), Members, QStringLiteral("DATE")))
        setColumnPosition(QStringLiteral("KAI_KA_RI_QI"), Members,
                          m_db.Column_Position(QStringLiteral("BEI_ZHU"), Members));
    if (addColumn(QStringLiteral("JIE_SHU_RI_QI"), Members, QStringLiteral("DATE")))
        setColumnPosition(QStringLiteral("JIE_SHU_RI_QI"), Members,
                          m_db.Column_Position(QStringLiteral("BEI_ZHU"), Members));
    // Every start: the note and then the enabled flag are the members' last two columns.
    const int memberColumns = m_db.Column_Count(Members);
    if (m_db.Column_Position(QStringLiteral("BEI_ZHU"), Members) != memberColumns - 1 ||
        m_db.Column_Position(QStringLiteral("ZHUANG_TAI"), Members) != memberColumns) {
        moveLast(QStringLiteral("BEI_ZHU"), Members);
        moveLast(QStringLiteral("ZHUANG_TAI"), Members);
    }

    struct ItemColumn {
        const char* name;
        int position;
    };
    for (const ItemColumn& c :
         {ItemColumn{"LI_RUN_LV", 8}, ItemColumn{"KU_CUN_XIA_XIAN", 14}, ItemColumn{"TI_CHENG", 15}}) {
        const QString name = QString::fromLatin1(c.name);
        addFilledColumn(name, Items, MoneyType, [&] { setColumnPosition(name, Items, c.position); });
    }
    addColumnAfter(QStringLiteral("TI_CHENG_JIN_E"), QStringLiteral("XIAO_SHOU_BIAO"), MoneyType,
                   QStringLiteral("CHENG_BEN_JIN_E"));
    addFilledColumn(QStringLiteral("JI_FEN"), Items, MoneyType,
                    [&] { setColumnPosition(QStringLiteral("JI_FEN"), Items, 16); });
    addColumnAt(QStringLiteral("SHI_XIAO_RI_QI"), Items, QStringLiteral("DATE"), 17);
    dropColumn(QStringLiteral("YI_DONG_BIAN_HAO"), Movements);
    addColumnAfter(QStringLiteral("ID1"), Movements, QStringLiteral("INTEGER"), QStringLiteral("ID"));
    addColumnAfter(QStringLiteral("DAN_WEI"), Movements, QStringLiteral("VARCHAR(255)"),
                   QStringLiteral("PIN_MING"));
    addColumnAfter(QStringLiteral("GUI_GE"), Movements, QStringLiteral("VARCHAR(255)"),
                   QStringLiteral("DAN_WEI"));
    addColumnAfter(QStringLiteral("DAN_JIA"), Movements, MoneyType, QStringLiteral("SHU_LIANG"));
    if (addColumn(QStringLiteral("JIN_E"), Movements, MoneyType)) {
        moveAfter(QStringLiteral("JIN_E"), Movements, QStringLiteral("DAN_JIA"));
        moveLast(QStringLiteral("RI_QI"), Movements);
    }
    moveAfter(QStringLiteral("PI_FA_JIA"), Items, QStringLiteral("HUI_YUAN_JIA"));
    addColumnAfter(QStringLiteral("MI_MA"), Members, QStringLiteral("VARCHAR(100)"),
                   QStringLiteral("KA_HAO"));
    addFilledColumn(QStringLiteral("JI_FEN_BI"), Members, MoneyType,
                    [&] { moveAfter(QStringLiteral("JI_FEN_BI"), Members, QStringLiteral("ZHE_KOU_LV")); });
    if (addColumn(QStringLiteral("XIAO_SHOU_YUAN"), QStringLiteral("ZHI_FU_BIAO"),
                  QStringLiteral("VARCHAR(100)")))
        setColumnPosition(QStringLiteral("XIAO_SHOU_YUAN"), QStringLiteral("ZHI_FU_BIAO"),
                          m_db.Column_Position(QStringLiteral("SHI_JIAN"), QStringLiteral("ZHI_FU_BIAO")));
    addColumnAfter(QStringLiteral("GONG_SI_MING_CHENG"), QStringLiteral("SHU_XING_BIAO"),
                   QStringLiteral("Blob sub_type 1"), QStringLiteral("GUO_JIA"));
    addColumnAfter(QStringLiteral("SHOU_YIN_TAI"), QStringLiteral("SHU_XING_BIAO"),
                   QStringLiteral("Blob sub_type 1"), QStringLiteral("GUO_JIA"));
    createGenerator(QStringLiteral("S_PAN_DIAN_BIAO_ID"));
    createGenerator(QStringLiteral("S_PAN_DIAN_DAN_HAO_ID"));
    createTable(QStringLiteral("PAN_DIAN_BIAO"), Stock_Taking_Table);
    // Whether a stock-taking sheet has moved the stock (NULL: saved before this was recorded).
    addColumn(QStringLiteral("KU_CUN_GENG_XIN"), QStringLiteral("PAN_DIAN_BIAO"), Boolean);
    addColumnAt(QStringLiteral("Q_KU_CUN_YI_DONG"), Employees, Boolean, 31);
    addColumnAt(QStringLiteral("Q_KU_CUN_PAN_DIAN"), Employees, Boolean, 33);
    if (m_db.Column_Position(QStringLiteral("GONG_YING_SHANG"), Items) != 6)
        moveAfter(QStringLiteral("GONG_YING_SHANG"), Items, QStringLiteral("LEI_BIE"));

    createGenerator(QStringLiteral("S_SHANG_PIN_BIAN_DONG_BIAO_ID"));
    createTable(QStringLiteral("SHANG_PIN_BIAN_DONG_BIAO"), Item_Change_Table);
    createTrigger(QStringLiteral("SHANG_PIN_BIAN_DONG"), Item_Change_Trigger);
    // The receipt a returned line was read from and the line of that receipt it returns (NULL
    // on every other line).
    addColumn(QStringLiteral("YUAN_LIU_SHUI_HAO"), QStringLiteral("XIAO_SHOU_BIAO"),
              QStringLiteral("INTEGER"));
    addColumn(QStringLiteral("YUAN_XIAO_SHOU_ID"), QStringLiteral("XIAO_SHOU_BIAO"),
              QStringLiteral("INTEGER"));
    // Whether a purchase line's save moved the stock (NULL: saved before this was recorded).
    addColumn(QStringLiteral("KU_CUN_GENG_XIN"), QStringLiteral("JIN_HUO_BIAO"), Boolean);
    // The token a sale's posting stores with its payment row, which tells its rows from another
    // sale's under the same receipt number (PostingMark.h); NULL on rows stored before.
    addColumn(QStringLiteral("JIE_ZHANG_BIAO_SHI"), QStringLiteral("ZHI_FU_BIAO"),
              QStringLiteral("VARCHAR(40)"));
    // The member a sold line was sold to (HUI_YUAN_BIAO.ID); NULL on lines sold without a
    // member or stored before this was recorded.
    addColumn(QStringLiteral("HUI_YUAN_ID"), QStringLiteral("XIAO_SHOU_BIAO"), QStringLiteral("INTEGER"));
    addSaleNumbers();
    keepSoldLinesFill();
    addSalesDaySummary();
    addItemSaleLines();
    addItemNumberPacks();
    addItemSaleMonths();
    addItemSaleHistory();
    keepDebtBalances();
    addReceiptSummary();
    addPostingTurns();
    // The record of the renames carried into other tables in steps (CarriedRename.h).
    createGenerator(CarriedRename::Generator);
    createTable(CarriedRename::Table, CarriedRename::Table_Sql());
    addMemberOfRows();
    // What a sold line added to its member's purchases, quantity and amount, which a deletion
    // takes back; NULL on lines stored before this was recorded (a deletion counts those as it
    // always did).
    addColumn(QStringLiteral("HUI_YUAN_SHU_LIANG"), QStringLiteral("XIAO_SHOU_BIAO"), MoneyType);
    addColumn(QStringLiteral("HUI_YUAN_JIN_E"), QStringLiteral("XIAO_SHOU_BIAO"), MoneyType);

    report(UpgradeProgress::Indexes);
    Ensure_Indexes(m_db);
}

void SchemaUpgrade::report(UpgradeProgress::Stage stage, int percent) {
    const UpgradeProgress now{stage, percent};
    if (now == m_reported)
        return;
    m_reported = now;
    if (m_shared) {
        try {
            UpgradeProgress::Record(m_db, now);
        } catch (const DbError& e) {
            // The waiting tills see the beat alone; the upgrade's own statements tell what failed.
            qWarning("upgrade progress not recorded: %s", qPrintable(e.message()));
        }
    }
    if (m_progress)
        m_progress(now);
}

void SchemaUpgrade::stepDone(const QString& table, qsizetype done, qsizetype total) {
    report(m_reported.stage, total > 0 ? int(qMin<qint64>(100, done * 100 / total)) : -1);
    Step_Reached(QByteArray("fill:" + table.toLatin1()).constData());
}

bool SchemaUpgrade::createTableToFill(const QString& table, const QString& sql) {
    bool pending = stepPending(table);
    if (m_db.Table_Exists(table))
        return pending;
    createTable(Steps, Steps_Table);
    try {
        // The table and the record of its pending fill are committed together.
        Transaction add(m_db);
        if (!pending)
            m_db.exec(QStringLiteral("INSERT INTO XI_TONG_SHENG_JI_BIAO (BU_ZHOU) VALUES (?)"), {table});
        m_db.exec(sql);
        add.commit();
        ++m_changes;
        return true;
    } catch (const DbError&) {
        // Another till has just made it; its record of the fill stays with it.
        if (!m_db.Table_Exists(table))
            throw;
        return stepPending(table);
    }
}

void SchemaUpgrade::createTrigger(const QString& trigger, const QString& sql) {
    if (!exists(Kind::Trigger, trigger))
        ddl(sql, [&] { return exists(Kind::Trigger, trigger); });
}

bool SchemaUpgrade::exists(Kind kind, const QString& name) const {
    switch (kind) {
        case Kind::Table:
            return m_db.Table_Exists(name);
        case Kind::Index:
            return m_db.Index_Exists(name);
        case Kind::Trigger:
            return !m_db.lookupRows(
                            QStringLiteral("SELECT FIRST 1 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME=?"),
                            {name}, 1)
                        .isEmpty();
        case Kind::Procedure:
            return !m_db.lookupRows(
                            QStringLiteral("SELECT FIRST 1 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME=?"),
                            {name}, 1)
                        .isEmpty();
    }
    return false;
}

void SchemaUpgrade::addMissing(QList<DdlStep>& steps, Kind kind, const QString& name, const QString& sql) {
    if (!exists(kind, name))
        steps.append({sql, [this, kind, name] { return exists(kind, name); }});
}

void SchemaUpgrade::fillOnce(const QString& step, const std::function<void()>& fill) {
    runPosting(m_db, [&] {
        fill();
        m_db.exec(QStringLiteral("DELETE FROM XI_TONG_SHENG_JI_BIAO WHERE BU_ZHOU=?"), {step});
    });
    ++m_changes;
}

void SchemaUpgrade::addSalesDaySummary() {
    const QString table = SalesDaySummary::Table;
    if (!m_db.Table_Exists(QStringLiteral("XIAO_SHOU_BIAO")))
        return;
    report(UpgradeProgress::Day_Summary);
    const bool pending = createTableToFill(table, SalesDaySummary::Create_Table_Sql());
    QList<DdlStep> steps;
    addMissing(steps, Kind::Trigger, SalesDaySummary::Trigger, SalesDaySummary::Trigger_Sql());
    for (const SalesDaySummary::IndexDef& ix : SalesDaySummary::Indexes())
        addMissing(steps, Kind::Index, ix.name,
                   QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(ix.name, table, ix.columns));
    ddlTogether(steps);
    if (!pending)
        return;
    if (m_afterAdd)
        m_afterAdd(table);
    SalesDaySummary::Refill_In_Steps(
        m_db, m_fillStepDayLines,
        [&] { m_db.exec(QStringLiteral("DELETE FROM XI_TONG_SHENG_JI_BIAO WHERE BU_ZHOU=?"), {table}); },
        m_fillHooks.stepCommitted, [&](qint64 done, qint64 total) { stepDone(table, done, total); });
    ++m_changes;
}

// The narrow copy of the sold lines by item: the item numbers and their generator, the copy
// with the record of its pending fill, the trigger and the indexes, then the fill.
void SchemaUpgrade::addItemSaleLines() {
    if (!m_db.Table_Exists(QStringLiteral("XIAO_SHOU_BIAO")))
        return;
    report(UpgradeProgress::Item_Lines);
    createGenerator(ItemSaleLines::Item_Generator);
    bool pending = false;
    QList<DdlStep> steps;
    for (const ItemSaleLines::Object& t : ItemSaleLines::Tables()) {
        if (t.name == ItemSaleLines::Table) {
            ddlTogether(steps);
            steps.clear();
            pending = createTableToFill(t.name, t.sql);
        } else {
            addMissing(steps, Kind::Table, t.name, t.sql);
        }
    }
    addMissing(steps, Kind::Trigger, ItemSaleLines::Trigger, ItemSaleLines::Trigger_Sql());
    for (const ItemSaleLines::Object& ix : ItemSaleLines::Indexes())
        addMissing(steps, Kind::Index, ix.name, ix.sql);
    ddlTogether(steps);
    if (!pending)
        return;
    if (m_afterAdd)
        m_afterAdd(ItemSaleLines::Table);
    fillSoldLines(ItemSaleLines::Table, ItemSaleLines::Fill_Steps(m_db, m_fillStepCopyLines));
}

// The numbers' texts packed by runs: the table and its index, then the runs the generator has
// handed out since the last one.
void SchemaUpgrade::addItemNumberPacks() {
    if (!ItemSaleLines::Exists(m_db))
        return;
    QList<DdlStep> steps;
    for (const ItemSaleLines::Object& o : ItemNumberPacks::Objects())
        addMissing(steps, o.name == ItemNumberPacks::Table ? Kind::Table : Kind::Index, o.name, o.sql);
    ddlTogether(steps);
    try {
        ItemNumberPacks::Pack_New(m_db);
    } catch (const DbError& e) {
        // Packing only saves reads: the numbers not packed are read from their table, and the
        // background fold packs them later.
        qWarning("Item numbers not packed: %s", qPrintable(e.message()));
    }
}

// The copy's folded rows packed by month: the table, its index and the trigger on the copy. The
// months folded before are packed by the background fold after the login (DaySummaryFolder):
// packing a shop's two years takes minutes, and a month not packed yet is read from its rows.
void SchemaUpgrade::addItemSaleMonths() {
    if (!ItemSaleLines::Exists(m_db))
        return;
    QList<DdlStep> steps;
    for (const ItemSaleLines::Object& o : ItemSaleMonths::Objects()) {
        const Kind kind = o.name == ItemSaleMonths::Table     ? Kind::Table
                          : o.name == ItemSaleMonths::Trigger ? Kind::Trigger
                                                              : Kind::Index;
        addMissing(steps, kind, o.name, o.sql);
    }
    ddlTogether(steps);
}

// The copy of the sold lines in item order for the item history: the table with the record of
// its pending fill, the triggers and the indexes, then the fill (after the narrow copy's, whose
// item numbers and marks it reads).
void SchemaUpgrade::addItemSaleHistory() {
    if (!ItemSaleLines::Exists(m_db))
        return;
    report(UpgradeProgress::Item_History);
    const bool pending = createTableToFill(ItemSaleHistory::Table, ItemSaleHistory::Table_Sql());
    QList<DdlStep> steps, afterFill;
    addMissing(steps, Kind::Trigger, ItemSaleHistory::Trigger, ItemSaleHistory::Trigger_Sql());
    addMissing(steps, Kind::Trigger, ItemSaleHistory::Fold_Trigger, ItemSaleHistory::Fold_Trigger_Sql());
    // The copy's index in item order is made once the copy is filled (sorting its keys once):
    // each step adds rows of items all over the catalogue, and adding them to it rewrote most
    // of its pages at every step. No one reads the copy before its fill has ended.
    for (const ItemSaleLines::Object& ix : ItemSaleHistory::Indexes())
        addMissing(pending && ix.name == ItemSaleHistory::Item_Order_Index ? afterFill : steps, Kind::Index,
                   ix.name, ix.sql);
    ddlTogether(steps);
    if (!pending)
        return;
    if (m_afterAdd)
        m_afterAdd(ItemSaleHistory::Table);
    runFill(ItemSaleHistory::Table, ItemSaleHistory::Fill_Steps(m_db, m_fillStepHistoryLines));
    ddlTogether(afterFill);
    m_db.exec(QStringLiteral("DELETE FROM XI_TONG_SHENG_JI_BIAO WHERE BU_ZHOU=?"), {ItemSaleHistory::Table});
    ++m_changes;
}

// The lock row, threshold and trigger that keep the writers of the sold lines and a first fill
// of a kept summary apart (SoldLinesFill); a threshold no transaction needs any more is let go.
void SchemaUpgrade::keepSoldLinesFill() {
    if (!m_db.Table_Exists(QStringLiteral("XIAO_SHOU_BIAO")))
        return;
    createTable(SoldLinesFill::Lock_Table, SoldLinesFill::Lock_Table_Sql());
    if (!m_db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM ") + SoldLinesFill::Lock_Table).isValid())
        m_db.exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (1)").arg(SoldLinesFill::Lock_Table));
    createGenerator(SoldLinesFill::Threshold);
    // Made, or made anew where an earlier version's made every writer of lines wait for a fill.
    if (!SoldLinesFill::Trigger_Current(m_db))
        ddl(SoldLinesFill::Trigger_Sql(), [&] { return SoldLinesFill::Trigger_Current(m_db); });
    SoldLinesFill::Release(m_db, stepPending(ItemSaleLines::Table) || stepPending(ReceiptSummary::Table) ||
                                     stepPending(ItemSaleHistory::Table));
}

// The fill of a kept summary of the sold lines in steps that no writer of the lines interleaves
// with, the end of its step's record with the last.
void SchemaUpgrade::fillSoldLines(const QString& step, SoldLinesFill::Steps steps) {
    // The step is one of this program's table names, not text from a user.
    steps.addToLast({QStringLiteral("DELETE FROM XI_TONG_SHENG_JI_BIAO WHERE BU_ZHOU='%1'").arg(step)});
    runFill(step, steps);
    ++m_changes;
}

void SchemaUpgrade::runFill(const QString& step, const SoldLinesFill::Steps& steps) {
    SoldLinesFill::Hooks hooks = m_fillHooks;
    qsizetype done = 0;
    hooks.stepCommitted = [&, committed = m_fillHooks.stepCommitted] {
        if (committed)
            committed();
        stepDone(step, ++done, steps.count);
    };
    SoldLinesFill::Run(m_db, steps, m_lockWaitMs, hooks);
}

// The kept balances of the receivables: the table with the record of its pending fill, the
// lock row, the trigger, then the fill.
void SchemaUpgrade::keepDebtBalances() {
    const QString& table = DebtBalances::Table;
    if (!m_db.Table_Exists(Debts))
        return;
    report(UpgradeProgress::Debt_Balances);
    const bool pending = createTableToFill(table, DebtBalances::Table_Sql(m_db));
    createTable(DebtBalances::Lock_Table, DebtBalances::Lock_Table_Sql());
    if (!m_db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM QIAN_ZHANG_HUI_ZONG_SUO")).isValid())
        m_db.exec(QStringLiteral("INSERT INTO QIAN_ZHANG_HUI_ZONG_SUO (ID) VALUES (1)"));
    createTrigger(DebtBalances::Trigger, DebtBalances::Trigger_Sql());
    if (!pending)
        return;
    if (m_afterAdd)
        m_afterAdd(table);
    // From here on the trigger follows every write. Taking the lock row makes a till that
    // writes a new customer's first row meanwhile conflict with the fill, and one that changes
    // a row the fill replaces conflicts on that row: either side is retried, so no write is
    // lost or counted twice.
    fillOnce(table, [&] {
        m_db.exec(QStringLiteral("UPDATE QIAN_ZHANG_HUI_ZONG_SUO SET ID = ID"));
        m_db.exec(QStringLiteral("DELETE FROM QIAN_ZHANG_HUI_ZONG_BIAO"));
        m_db.exec(DebtBalances::Fill_Sql());
    });
}

void SchemaUpgrade::addReceiptSummary() {
    const QString table = ReceiptSummary::Table;
    if (!m_db.Table_Exists(QStringLiteral("XIAO_SHOU_BIAO")))
        return;
    report(UpgradeProgress::Receipt_Summary);
    int count = 0;
    const ReceiptSummary::Object* objects = ReceiptSummary::Objects(&count);
    const bool pending = createTableToFill(table, objects[0].sql);
    QList<DdlStep> steps;
    for (int i = 1; i < count; ++i) {
        const QByteArray kind = objects[i].kind;
        addMissing(steps,
                   kind == "TABLE"     ? Kind::Table
                   : kind == "TRIGGER" ? Kind::Trigger
                   : kind == "INDEX"   ? Kind::Index
                                       : Kind::Procedure,
                   QString::fromLatin1(objects[i].name), objects[i].sql);
    }
    ddlTogether(steps);
    if (!pending)
        return;
    if (m_afterAdd)
        m_afterAdd(table);
    fillSoldLines(table, ReceiptSummary::Fill_Steps(m_db, m_fillStepReceiptLines));
}

// The receipt numbers of the sales stored from now on, each once, and the trigger that adds
// them (PostingMark.h): an empty table, so that a shop holding numbers twice already upgrades as
// any other, and no payment row is read or written.
void SchemaUpgrade::addSaleNumbers() {
    if (!m_db.Table_Exists(QStringLiteral("ZHI_FU_BIAO")))
        return;
    QList<DdlStep> steps;
    addMissing(steps, Kind::Table, Sale_Numbers_Table,
               QStringLiteral("CREATE TABLE %1 (LIU_SHUI_HAO INTEGER NOT NULL PRIMARY KEY)")
                   .arg(Sale_Numbers_Table));
    addMissing(steps, Kind::Trigger, Sale_Numbers_Trigger,
               QStringLiteral("CREATE TRIGGER %1 FOR ZHI_FU_BIAO AFTER INSERT AS\n"
                              "BEGIN\n"
                              "  IF (NEW.YE_WU_LEI_XING = 0 AND NEW.JIE_ZHANG_BIAO_SHI IS NOT NULL) THEN\n"
                              "    INSERT INTO %2 (LIU_SHUI_HAO) VALUES (NEW.LIU_SHUI_HAO);\n"
                              "END")
                   .arg(Sale_Numbers_Trigger, Sale_Numbers_Table));
    ddlTogether(steps);
}

// The empty tables of the postings' turns (PostingTurn.h), in turn order: with the last one
// there, all are. The missing ones are made in one commit.
void SchemaUpgrade::addPostingTurns() {
    if (m_db.Table_Exists(PostingTurn::Table(PostingTurn::Turn_Tables - 1)))
        return;
    QSet<QString> tables;
    for (const QVariant& name :
         m_db.column(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS")))
        tables.insert(name.toString());
    QList<DdlStep> missing;
    for (int turn = 0; turn < PostingTurn::Turn_Tables; ++turn) {
        const QString table = PostingTurn::Table(turn);
        if (!tables.contains(table))
            missing.append(
                {PostingTurn::Table_Sql(turn), [this, table] { return m_db.Table_Exists(table); }});
    }
    ddlTogether(missing);
}

void Ensure_Indexes(Database& db) {
    for (const char* unused : Unused_Indexes) {
        const QString name = QString::fromLatin1(unused);
        if (!db.Index_Exists(name))
            continue;
        try {
            db.exec(QStringLiteral("DROP INDEX %1").arg(name));
        } catch (const DbError&) {
            // The table is in use by another till: the next start drops it.
            qWarning("Index %s not dropped", unused);
        }
    }
    QList<const IndexDef*> missing;
    QStringList statements;
    for (const IndexDef& ix : Indexes) {
        const QString name = QString::fromLatin1(ix.name);
        const QString table = QString::fromLatin1(ix.table);
        const QString key = QString::fromUtf8(ix.key);
        if (db.Index_Exists(name) || !db.Table_Exists(table))
            continue;
        if (!ix.computed && !db.Field_Exists(key, table))
            continue;
        missing << &ix;
        statements << (ix.computed
                           ? QStringLiteral("CREATE INDEX %1 ON %2 COMPUTED BY (%3)").arg(name, table, key)
                           : QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(name, table, key));
    }
    if (statements.isEmpty())
        return;
    try {
        Run_Schema_Statements(db, statements);
        return;
    } catch (const DbError& e) {
        // Lookups work without the indexes, only slower; the next start tries again. One by
        // one below, an index that cannot be made now holds back no other, unless the disk
        // refused them.
        if (isIoError(e)) {
            qWarning("Indexes not created: %s", qPrintable(e.message()));
            return;
        }
    }
    for (qsizetype i = 0; i < missing.size(); ++i) {
        try {
            Run_Schema_Statements(db, {statements[i]});
        } catch (const DbError&) {
            // Another till created it at the same moment, or the table is busy.
            if (!db.Index_Exists(QString::fromLatin1(missing[i]->name)))
                qWarning("Index %s not created", missing[i]->name);
        }
    }
}

void Upgrade_Schema(const Database& db, UserPrompts& prompts, const std::function<bool()>& stopAsked) {
    std::mutex mutex;
    UpgradeProgress now;
    QElapsedTimer clock;
    clock.start();
    std::function<bool(const QString&, int)> shown;
    const auto show = [&](int) {
        UpgradeProgress p;
        {
            std::lock_guard<std::mutex> guard(mutex);
            p = now;
        }
        if (!shown && (p.otherTill || p.percent >= 0 || clock.elapsed() >= UpgradeShown::Show_After_Ms))
            shown = prompts.progressWithText(UpgradeShown::Caption, false);
        if (shown)
            shown(p.text(), p.percent);
        return !(stopAsked && stopAsked());
    };
    Run_Apart(
        db, show,
        [&](Database& own, StepProgress& progress) {
            SchemaUpgrade upgrade(own);
            upgrade.setProgress([&](const UpgradeProgress& p) {
                {
                    std::lock_guard<std::mutex> guard(mutex);
                    now = p;
                }
                if (progress.stopRequested())
                    throw DbError(UpgradeShown::Stopped_Text);
            });
            upgrade.run();
        },
        true);
}
