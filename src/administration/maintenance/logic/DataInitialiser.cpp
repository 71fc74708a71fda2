#include "administration/maintenance/logic/DataInitialiser.h"

#include "core/base/UserPrompts.h"
#include "core/db/PostingMark.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/SalesDaySummary.h"
#include "core/db/TakenKeys.h"
#include "core/db/Transaction.h"
#include "core/logic/DateRangePresets.h"

#include <QDateTime>

#include <vector>

namespace {

using Kind = DataInitialiser::Kind;

const DataInitialiser::Step Steps[DataInitialiser::Kind_Count] = {
    {"CheckBox_SHANG_PIN_BIAO", u"商品信息数据", "SHANG_PIN_BIAO", 0},
    {"CheckBox_HUI_YUAN_BIAO", u"会员信息数据", "HUI_YUAN_BIAO", 1},
    {"CheckBox_YUAN_GONG_BIAO", u"员工信息数据", "YUAN_GONG_BIAO", 2},
    {"CheckBox_XIAO_SHOU_BIAO", u"销售记录数据", "XIAO_SHOU_BIAO", 3},
    {"CheckBox_JIN_HUO_BIAO", u"进货记录数据", "JIN_HUO_BIAO", 4},
    {"CheckBox_GONG_YING_SHANG_BIAO", u"供应商资料数据", "GONG_YING_SHANG_BIAO", 5},
    {"CheckBox_SONG_HUO_BIAO", u"送货信息数据", "SONG_HUO_BIAO", 8},
    {"CheckBox_ZHI_FU_BIAO", u"销售收入数据", "ZHI_FU_BIAO", 7},
    {"CheckBox_YOU_HUI_MA_BIAO", u"优惠码数据", "YOU_HUI_MA_BIAO", 9},
    {"CheckBox_LI_PIN_KA_BIAO", u"礼品卡记录数据", "LI_PIN_KA_BIAO", 10},
    {"CheckBox_SHU_XING_BIAO", u"单位属性数据", "SHU_XING_BIAO", 6},
    {"CheckBox_YI_DONG_BIAO", u"库存异动数据", "YI_DONG_BIAO", 14},
    {"CheckBox_SHUI_LV_BIAO", u"税率信息数据", "SHUI_LV_BIAO", 19},
    {"CheckBox_QIAN_ZHANG_BIAO", u"欠账记录数据", "QIAN_ZHANG_BIAO", 11},
    {"CheckBox_RI_ZHI_BIAO", u"系统日志记录", "RI_ZHI_BIAO", 21},
    {"CheckBox_Jiao_Ban_Biao", u"交班记录数据", "JIAO_BAN_BIAO", 22},
    {"CheckBox_Shou_Zhi_Biao", u"收支记录数据", "SHOU_ZHI_BIAO", 23},
    {"CheckBox_Ji_Shi_Biao", u"店铺记事记录", "JI_SHI_BIAO", 24},
    {"CheckBox_Ji_Fen_Dui_Huan_Biao", u"积分兑换表", "JI_FEN_DUI_HUAN_BIAO", 25},
    {"CheckBox_Pan_Dian_Biao", u"盘点记录数据", "PAN_DIAN_BIAO", 26},
};

// Where a generator's numbers are used besides its own table's ID. A column marked `suffix`
// stands for every column of the table with that name or ending in "_" + that name, so
// columns that later versions add for the same numbers (such as the receipt a returned line
// came from) are covered as soon as they exist; `numericText` columns hold the numbers as
// text among other texts.
struct Reference {
    const char* table;
    const char* column;
    bool suffix = false;
    bool numericText = false;
};

struct GeneratorUse {
    const char* generator;
    std::vector<Reference> references;
};

const std::vector<GeneratorUse>& generatorUses() {
    static const std::vector<GeneratorUse> uses = {
        {"S_SHANG_PIN_BIAO_ID",
         {{"SHANG_PIN_BIAO", "ID"},
          {"XIAO_SHOU_BIAO", "ID1"},
          {"JIN_HUO_BIAO", "ID1"},
          {"PAN_DIAN_BIAO", "ID1"},
          {"YI_DONG_BIAO", "ID1"}}},
        // The sold lines, and the sold line a returned line returns.
        {"S_XIAO_SHOU_BIAO_ID", {{"XIAO_SHOU_BIAO", "ID"}, {"XIAO_SHOU_BIAO", "XIAO_SHOU_ID", true}}},
        {"S_LIU_SHUI_HAO_ID",
         {{"XIAO_SHOU_BIAO", "LIU_SHUI_HAO", true},
          {"ZHI_FU_BIAO", "LIU_SHUI_HAO"},
          {"SONG_HUO_BIAO", "LIU_SHUI_HAO"},
          {"QIAN_ZHANG_BIAO", "YE_WU_HAO_MA", false, true}}},
        {"S_PI_CI_ID", {{"JIN_HUO_BIAO", "PI_CI_RI_QI"}}},
        {"S_PAN_DIAN_DAN_HAO_ID", {{"PAN_DIAN_BIAO", "DAN_HAO"}}},
    };
    return uses;
}

QString latin(const char* s) {
    return QString::fromLatin1(s);
}

const QString Clear_Question = QStringLiteral("确认要清空数据(必须连续3次确认才能执行) ？");

}  // namespace

DataInitialiser::DataInitialiser(Database& db)
    : m_db(db), m_min(DateRangePresets::Min_Date()), m_max(DateRangePresets::Max_Date()) {}

void DataInitialiser::setRange(const QDate& min, const QDate& max) {
    m_min = min;
    m_max = max;
}

const DataInitialiser::Step& DataInitialiser::step(Kind kind) {
    return Steps[kind];
}

QStringList DataInitialiser::Generators(Kind kind) {
    switch (kind) {
        case Sales:
            return {QStringLiteral("S_XIAO_SHOU_BIAO_ID"), QStringLiteral("S_LIU_SHUI_HAO_ID")};
        case Purchases:
            return {QStringLiteral("S_JIN_HUO_BIAO_ID"), QStringLiteral("S_PI_CI_ID")};
        case Properties:
            return {};
        case Stock_Taking:
            return {QStringLiteral("S_PAN_DIAN_BIAO_ID"), QStringLiteral("S_PAN_DIAN_DAN_HAO_ID")};
        default:
            return {QStringLiteral("S_") + latin(Steps[kind].table) + QStringLiteral("_ID")};
    }
}

DataInitialiser::Outcome DataInitialiser::Initialise(UserPrompts& prompts, const QList<Kind>& kinds) {
    if (kinds.isEmpty()) {
        prompts.message(QStringLiteral("未选中任何数据。"));
        return Outcome::Nothing_Chosen;
    }
    for (int i = 1; i <= 3; ++i) {
        if (!prompts.question(Clear_Question, QStringLiteral("第%1次 确认").arg(i)))
            return Outcome::Declined;
    }
    // The zeroings are asked before anything is changed, so the clearing runs in one go.
    Zeroing zeroing;
    if (kinds.contains(Sales) && m_db.Table_Exists(latin(Steps[Sales].table))) {
        zeroing.soldQuantity = prompts.question(QStringLiteral("同步清零商品数据中的已售数量 ？"));
        zeroing.memberVisits = prompts.question(QStringLiteral("同步清零会员数据中的消费次数 ？"));
        zeroing.memberQuantity = prompts.question(QStringLiteral("同步清零会员数据中的消费数量 ？"));
        zeroing.memberAmount = prompts.question(QStringLiteral("同步清零会员数据中的消费金额 ？"));
    }
    bool committed = false;
    try {
        Clear(kinds, zeroing, &committed);
    } catch (const DbError& e) {
        if (!committed) {
            prompts.message(QStringLiteral("数据初始化失败，数据没有改变：") + e.message());
            return Outcome::Failed;
        }
        prompts.message(QStringLiteral("数据已清除，但编号生成器没有全部复位：") + e.message());
    }
    return Outcome::Done;
}

void DataInitialiser::Clear(const QList<Kind>& kinds, const Zeroing& zeroing, bool* committed) {
    if (committed)
        *committed = false;
    runPosting(m_db, [&] {
        for (int k = 0; k < Kind_Count; ++k) {
            if (kinds.contains(Kind(k)))
                clearKind(Kind(k), zeroing);
        }
    });
    if (committed)
        *committed = true;
    // Generators stand outside transactions: they are set once the deletions are committed.
    for (int k = 0; k < Kind_Count; ++k) {
        if (!kinds.contains(Kind(k)) || !m_db.Table_Exists(latin(Steps[k].table)))
            continue;
        for (const QString& generator : Generators(Kind(k)))
            Reset_Generator(generator);
    }
}

void DataInitialiser::clearKind(Kind kind, const Zeroing& zeroing) {
    const QString table = latin(Steps[kind].table);
    if (!m_db.Table_Exists(table))
        return;
    const QDateTime min(m_min, QTime(0, 0));
    const QDateTime max(m_max, QTime(0, 0));
    const auto deleteInRange = [&](const QString& t) {
        m_db.exec(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE SHI_JIAN>=? AND SHI_JIAN<=?"),
                  {min, max});
    };
    switch (kind) {
        case Employees: {
            // The administrator's row (the lowest id) always stays.
            const QVariant lowest = m_db.scalar(QStringLiteral("select MIN(ID) from YUAN_GONG_BIAO"));
            const qint64 adminId = lowest.isNull() ? 1 : lowest.toLongLong();
            m_db.exec(
                QStringLiteral("DELETE FROM YUAN_GONG_BIAO WHERE SHI_JIAN>=? AND SHI_JIAN<=? AND ID<>?"),
                {min, max, adminId});
            break;
        }
        case Sales: {
            // The summary of the lines is rebuilt for the days whose lines go, instead of the
            // trigger writing a negated row for every line deleted.
            const bool summary = m_db.Table_Exists(SalesDaySummary::Table);
            QVariantList days;
            if (summary) {
                SalesDaySummary::Suspend_Trigger(m_db);
                days = m_db.column(QStringLiteral("SELECT DISTINCT RI_QI FROM ") + table +
                                       QStringLiteral(" WHERE SHI_JIAN>=? AND SHI_JIAN<=?"),
                                   {min, max});
            }
            // A receipt summary row's key holds its lines' time: the rows of the lines deleted go
            // the same way, which is quicker than its trigger recomputing each receipt.
            const bool receipts = ReceiptSummary::Exists(m_db);
            if (receipts) {
                ReceiptSummary::Suspend(m_db);
                deleteInRange(ReceiptSummary::Table);
            }
            deleteInRange(table);
            if (receipts)
                ReceiptSummary::Resume(m_db);
            if (summary)
                SalesDaySummary::Refill_Days(m_db, days);
            if (m_db.Table_Exists(QStringLiteral("ZHI_FU_BIAO")))
                deleteInRange(QStringLiteral("ZHI_FU_BIAO"));
            if (zeroing.soldQuantity)
                m_db.exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET XIAO_SHOU_SHU_LIANG=0"));
            if (zeroing.memberVisits)
                m_db.exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET XIAO_FEI_CI_SHU=0"));
            if (zeroing.memberQuantity)
                m_db.exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET XIAO_FEI_SHU_LIANG=0"));
            if (zeroing.memberAmount)
                m_db.exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET XIAO_FEI_JIN_E=0"));
            break;
        }
        case Properties:
            m_db.exec(QStringLiteral("DELETE FROM SHU_XING_BIAO"));
            break;
        case Stock_Taking:
            m_db.exec(QStringLiteral("DELETE FROM PAN_DIAN_BIAO WHERE RI_QI>=? AND SHI_JIAN<=?"),
                      {min.date(), max});
            break;
        default:
            deleteInRange(table);
    }
}

qint64 DataInitialiser::Largest_In_Use(const QString& generator) const {
    std::vector<Reference> references;
    for (const GeneratorUse& use : generatorUses()) {
        if (generator.compare(latin(use.generator), Qt::CaseInsensitive) == 0)
            references = use.references;
    }
    // Any other generator S_<table>_ID numbers its own table's rows.
    QString ownTable;
    if (references.empty() && generator.startsWith(u"S_") && generator.endsWith(u"_ID"))
        ownTable = generator.mid(2, generator.size() - 5).toUpper();
    if (!ownTable.isEmpty())
        references.push_back({nullptr, "ID"});

    qint64 largest = 0;
    for (const Reference& r : references) {
        const QString table = r.table ? latin(r.table) : ownTable;
        if (!m_db.Table_Exists(table))
            continue;
        const QString name = latin(r.column);
        QStringList columns;
        if (r.suffix) {
            const QVariantList all = m_db.column(
                QStringLiteral(
                    "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=?"),
                {table});
            for (const QVariant& c : all) {
                const QString column = c.toString();
                if (column == name || column.endsWith(u'_' + name))
                    columns << column;
            }
        } else if (m_db.Field_Exists(name, table)) {
            columns << name;
        }
        for (const QString& column : columns) {
            const QString sql = r.numericText
                                    ? QStringLiteral(
                                          "SELECT MAX(CAST(TRIM(%1) AS BIGINT)) FROM %2 WHERE TRIM(%1) "
                                          "SIMILAR TO '[0-9]{1,18}'")
                                    : QStringLiteral("SELECT MAX(%1) FROM %2");
            const QVariant v = m_db.scalar(sql.arg(column, table));
            if (!v.isNull())
                largest = std::max(largest, v.toLongLong());
        }
    }
    return largest;
}

namespace {

// Whether another program is connected to the database (another process, on this computer or
// another one): a till of it may hold the numbers a generator drew last, its sale not committed
// yet. This program's own other connections sell nothing while the data is initialised.
bool otherProgramConnected(const Database& db) {
    // The address the server gives is the computer's, with the connection's port after a slash.
    const auto host = [](const char* a) {
        return QStringLiteral(
                   "IIF(POSITION('/' IN %1.MON$REMOTE_ADDRESS) > 0, LEFT(%1.MON$REMOTE_ADDRESS, "
                   "POSITION('/' IN %1.MON$REMOTE_ADDRESS) - 1), %1.MON$REMOTE_ADDRESS)")
            .arg(QLatin1StringView(a));
    };
    return db.scalar(
                 QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS A JOIN MON$ATTACHMENTS ME ON "
                                "ME.MON$ATTACHMENT_ID = CURRENT_CONNECTION WHERE A.MON$SYSTEM_FLAG = 0 AND "
                                "(A.MON$REMOTE_PID IS DISTINCT FROM ME.MON$REMOTE_PID OR %1 IS DISTINCT "
                                "FROM %2 OR A.MON$SERVER_PID IS DISTINCT FROM ME.MON$SERVER_PID)")
                     .arg(host("A"), host("ME")))
               .toLongLong() > 0;
}

}  // namespace

void DataInitialiser::Reset_Generator(const QString& generator) {
    if (!m_db.Generator_Exists(generator))
        return;
    const qint64 value = Largest_In_Use(generator);
    // A lower generator would hand another program's numbers in flight out again.
    if (otherProgramConnected(m_db)) {
        Raise_Generator(m_db, generator, value);
        return;
    }
    m_db.exec(QStringLiteral("SET GENERATOR ") + generator.toUpper() + QStringLiteral(" TO ") +
              QString::number(value));
    // The numbers of the sales deleted are free again for the sales to come; a number whose
    // sale is stored stays taken, even one above the largest read a moment ago (a sale of this
    // program's committed meanwhile: the generator set below it must not hand it out again).
    if (generator.compare(u"S_LIU_SHUI_HAO_ID", Qt::CaseInsensitive) == 0 &&
        m_db.Table_Exists(Sale_Numbers_Table))
        m_db.exec(QStringLiteral("DELETE FROM %1 N WHERE N.LIU_SHUI_HAO > ? AND NOT EXISTS (SELECT 1 FROM "
                                 "ZHI_FU_BIAO P WHERE P.LIU_SHUI_HAO = N.LIU_SHUI_HAO)")
                      .arg(Sale_Numbers_Table),
                  {value});
}
