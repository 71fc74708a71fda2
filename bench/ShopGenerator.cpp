#include "bench/ShopGenerator.h"

#include "bench/BenchReport.h"
#include "bench/ShopAdditions.h"
#include "bench/ShopBatches.h"
#include "bench/ShopSummaries.h"
#include "core/base/IniFile.h"
#include "core/db/DatabaseCreator.h"
#include "core/db/ItemNumberPacks.h"
#include "core/db/ItemSaleLines.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/Transaction.h"
#include "core/maintenance/DatabaseCopy.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cmath>

using namespace ShopBatches;

namespace {

QTextStream out(stdout);

// ---- word lists of the catalogue ----

const char* const Brands[] = {
    "康师傅", "统一",   "伊利",   "蒙牛",     "光明",     "农夫山泉", "娃哈哈", "可口可乐", "百事", "雀巢",
    "旺旺",   "达利园", "好丽友", "三只松鼠", "良品铺子", "洽洽",     "金龙鱼", "福临门",   "海天", "李锦记",
    "老干妈", "双汇",   "雨润",   "五粮液",   "青岛",     "雪花",     "燕京",   "蓝月亮",   "立白", "汰渍",
    "舒肤佳", "佳洁士", "高露洁", "云南白药", "心相印",   "清风",     "维达",   "得力",     "晨光", "南孚"};

struct Product {
    const char* name;
    const char* category;
    const char* unit;
    double price;
};
const Product Products[] = {
    {"纯牛奶", "乳制品", "盒", 3.5},   {"酸奶", "乳制品", "杯", 5.0},        {"奶粉", "乳制品", "罐", 168.0},
    {"方便面", "方便食品", "袋", 4.5}, {"自热火锅", "方便食品", "盒", 29.9}, {"矿泉水", "饮料", "瓶", 2.0},
    {"绿茶", "饮料", "瓶", 3.0},       {"可乐", "饮料", "罐", 3.0},          {"橙汁", "饮料", "瓶", 4.5},
    {"咖啡", "饮料", "罐", 6.0},       {"饼干", "休闲食品", "包", 6.5},      {"薯片", "休闲食品", "袋", 7.5},
    {"瓜子", "休闲食品", "袋", 9.9},   {"坚果", "休闲食品", "袋", 29.9},     {"巧克力", "糖果", "块", 12.0},
    {"口香糖", "糖果", "瓶", 11.5},    {"面包", "烘焙", "个", 5.5},          {"蛋糕", "烘焙", "盒", 15.0},
    {"大米", "粮油", "袋", 49.0},      {"食用油", "粮油", "桶", 69.9},       {"面粉", "粮油", "袋", 25.0},
    {"酱油", "调味品", "瓶", 12.8},    {"香醋", "调味品", "瓶", 8.5},        {"蚝油", "调味品", "瓶", 9.9},
    {"辣椒酱", "调味品", "瓶", 10.5},  {"火腿肠", "肉制品", "根", 2.5},      {"香肠", "肉制品", "袋", 19.8},
    {"白酒", "酒类", "瓶", 128.0},     {"啤酒", "酒类", "罐", 5.5},          {"洗衣液", "日化", "瓶", 39.9},
    {"洗洁精", "日化", "瓶", 12.9},    {"沐浴露", "日化", "瓶", 35.0},       {"洗发水", "日化", "瓶", 45.0},
    {"牙膏", "日化", "支", 15.9},      {"牙刷", "日化", "支", 9.9},          {"抽纸", "纸品", "包", 3.5},
    {"卷纸", "纸品", "提", 29.9},      {"湿巾", "纸品", "包", 6.9},          {"中性笔", "文具", "支", 2.0},
    {"电池", "家电", "节", 4.5}};

const char* const Flavours[] = {"原味", "草莓味", "香草味", "巧克力味", "红烧", "香辣", "海盐",
                                "芝士", "低糖",   "无糖",   "经典",     "特浓", "清爽", "柠檬味",
                                "蜂蜜", "黑糖",   "抹茶",   "五香",     "麻辣", "鲜香"};

struct Package {
    const char* text;
    double factor;
};
const Package Packages[] = {{"100g", 0.8},   {"250ml", 1.0}, {"500ml", 1.6}, {"1L", 2.8},
                            {"5连包", 4.5},  {"12瓶装", 10}, {"24盒", 20},   {"大包装", 2.2},
                            {"小包装", 0.6}, {"礼盒装", 6},  {"2kg", 3},     {"5kg", 7},
                            {"3支装", 2.8},  {"6罐", 5.5},   {"迷你装", 0.5}};

const char* const Weighed[] = {"散装苹果", "香蕉", "西红柿", "土豆", "猪肉",
                               "牛肉",     "鸡蛋", "大白菜", "黄瓜", "散装糖果"};

const char16_t Surnames[] = u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹";
const char16_t Given[] =
    u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰红梅建国文斌晨浩宇欣怡子涵雨轩";

constexpr int Brand_Count = int(std::size(Brands));
constexpr int Product_Count = int(std::size(Products));
constexpr int Flavour_Count = int(std::size(Flavours));
constexpr int Package_Count = int(std::size(Packages));
constexpr qint64 Combinations = qint64(Brand_Count) * Product_Count * Flavour_Count * Package_Count;

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

double cents(double v) {
    return std::round(v * 100) / 100;
}

}  // namespace

QString ShopSize::signature() const {
    return QStringLiteral("items=%1 weighed=%2 members=%3 cards=%4 days=%5 lines=%6 tills=%7 seed=%8 v1")
        .arg(items)
        .arg(weighedItems)
        .arg(members)
        .arg(giftCards)
        .arg(days)
        .arg(soldLines)
        .arg(tills)
        .arg(seed);
}

void ShopSize::addOptions(QCommandLineParser& parser) {
    const ShopSize d;
    parser.addOptions({
        {QStringLiteral("shop"), QStringLiteral("Folder of the benchmark shop."), QStringLiteral("DIR"),
         ShopGenerator::defaultFolder()},
        {QStringLiteral("items"), QStringLiteral("Items of the shop."), QStringLiteral("N"),
         QString::number(d.items)},
        {QStringLiteral("members"), QStringLiteral("Members."), QStringLiteral("N"),
         QString::number(d.members)},
        {QStringLiteral("days"), QStringLiteral("Days of sales."), QStringLiteral("N"),
         QString::number(d.days)},
        {QStringLiteral("lines"), QStringLiteral("Sold lines."), QStringLiteral("N"),
         QString::number(d.soldLines)},
        {QStringLiteral("check-summaries"),
         QStringLiteral("Check the kept summaries of the shop against a fill from its sold lines (done "
                        "anyway when a shop of at most %1 lines is made).")
             .arg(ShopSize::Always_Checked_Lines)},
    });
}

QString ShopSize::folderFromOptions(const QCommandLineParser& parser) {
    return parser.value(QStringLiteral("shop"));
}

ShopSize ShopSize::fromOptions(const QCommandLineParser& parser) {
    const ShopSize d;
    ShopSize s;
    s.items = parser.value(QStringLiteral("items")).toInt();
    s.members = parser.value(QStringLiteral("members")).toInt();
    s.days = parser.value(QStringLiteral("days")).toInt();
    s.soldLines = parser.value(QStringLiteral("lines")).toInt();
    s.checkSummaries = parser.isSet(QStringLiteral("check-summaries"));
    s.weighedItems = qMin(s.weighedItems, s.items / 10);
    // The additions shrink with the shop.
    s.purchaseLines = int(qint64(d.purchaseLines) * s.days / d.days);
    s.debtRows = int(qint64(d.debtRows) * s.days / d.days);
    s.debtors = qMax(1, int(qint64(d.debtors) * s.members / d.members));
    s.giftCards = qMin(s.giftCards, s.members);
    return s;
}

// ---- the catalogue ----

namespace ShopData {

QString ean13(qint64 index) {
    // A bijection of 0..10^10-1 (the factor is prime to 10), so different items never share.
    const qint64 body = (index * 3141592653LL + 2718281828LL) % 10000000000LL;
    const QString digits = QStringLiteral("69") + QStringLiteral("%1").arg(body, 10, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits.at(i).unicode() - u'0') * (i % 2 ? 3 : 1);
    return digits + QChar(u'0' + (10 - sum % 10) % 10);
}

QString weighedCode(int index) {
    return QString::number(10001 + index);
}

ItemText item(int index, int count) {
    Q_UNUSED(count);
    // Spread the indexes over every combination of brand, product, flavour and package.
    qint64 c = (qint64(index) * 7919 + 12345) % Combinations;
    const Package& package = Packages[c % Package_Count];
    c /= Package_Count;
    const char* flavour = Flavours[c % Flavour_Count];
    c /= Flavour_Count;
    const Product& product = Products[c % Product_Count];
    c /= Product_Count;
    const char* brand = Brands[c % Brand_Count];
    ItemText t;
    t.brand = u8(brand);
    t.name = t.brand + u8(flavour) + u8(product.name) + u8(package.text);
    t.category = u8(product.category);
    t.unit = u8(product.unit);
    t.spec = u8(package.text);
    t.supplier = t.brand + QStringLiteral("商贸有限公司");
    t.retail = cents(product.price * package.factor * (0.9 + (index % 21) / 100.0));
    return t;
}

QString memberCard(int index) {
    return QStringLiteral("8%1").arg(index + 1, 7, 10, QLatin1Char('0'));
}

QString memberName(int index) {
    const int surnames = int(std::size(Surnames)) - 1;
    const int given = int(std::size(Given)) - 1;
    QString name = QChar(Surnames[index % surnames]);
    name += QChar(Given[(index / surnames) % given]);
    if (index % 2)
        name += QChar(Given[(index / 7) % given]);
    return name;
}

QString memberPhone(int index) {
    return QStringLiteral("138%1").arg((qint64(index) * 7919 + 1000) % 100000000, 8, 10, QLatin1Char('0'));
}

}  // namespace ShopData

// ---- making the shop ----

QString ShopGenerator::defaultFolder() {
    const QString env = qEnvironmentVariable("POS_BENCH_SHOP");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/shoppos/bench-shop") : env;
}

bool ShopGenerator::ensure(const QString& folder, const ShopSize& size, QString* file, QString* error) {
    QDir().mkpath(folder);
    const StationPaths paths(folder);
    paths.ensureFolder(QStringLiteral("privates"));
    IniFile marker(paths.path(QStringLiteral("shop.ini")));
    ConnectionSettings settings;
    settings.file = ConnectionSettings::defaultFile(paths);
    *file = settings.file;
    const bool make = marker.readString(QStringLiteral("Shop"), QStringLiteral("Size")) != size.signature() ||
                      !QFile::exists(settings.file);
    if (make) {
        marker.deleteKey(QStringLiteral("Shop"), QStringLiteral("Size"));
        marker.eraseSection(QStringLiteral("Additions"));
        QFile::remove(settings.file);
        out << "making the benchmark shop in " << folder << " (" << size.signature() << ")\n";
        out.flush();
        if (!DatabaseCreator::ensureDefaultDatabase(paths, settings, error))
            return false;
    }
    const bool adding = !make && ShopAdditions::Missing(marker, size);
    if (!make && !adding && !size.checkSummaries)
        return true;
    // Written without forced writes (each day's commit would otherwise write its pages to the
    // disk one by one), which are switched on again for the measurements. A check alone writes
    // nothing to the shop and leaves them on, also when it fails.
    const bool writing = make || adding;
    if (writing && !DatabaseCreator::setForcedWrites(settings.file, false, error))
        return false;
    const Spent spent;
    {
        Database db(QStringLiteral("shop-generator"));
        db.setLocalMode(Database::LocalMode::EmbeddedOnly);
        if (!db.open(settings, error))
            return false;
        try {
            if (make) {
                ShopGenerator(db, size).run();
                marker.writeString(QStringLiteral("Shop"), QStringLiteral("Size"), size.signature());
            }
            const bool linesChanged = ShopAdditions(db, size).ensure(marker, make);
            // The summaries checked once a shop up to the size always checked is made or its sold
            // lines added to, and whenever asked.
            if (size.checkSummaries ||
                ((make || linesChanged) && size.soldLines <= ShopSize::Always_Checked_Lines))
                checkSummaries(db);
        } catch (const DbError& e) {
            *error = e.message();
            return false;
        }
        db.close();
    }
    if (writing && !DatabaseCreator::setForcedWrites(settings.file, true, error))
        return false;
    out << "the benchmark shop is "
        << (make     ? "made"
            : adding ? "added to"
                     : "checked")
        << " (" << spent.text() << ")\n";
    out.flush();
    return true;
}

ShopGenerator::ShopGenerator(Database& db, const ShopSize& size) : m_db(db), m_size(size), m_rng(size.seed) {}

void ShopGenerator::progress(const char* what, qint64 done, qint64 all) {
    out << QStringLiteral("\r  %1 %2/%3").arg(QString::fromLatin1(what)).arg(done).arg(all);
    if (done >= all)
        out << '\n';
    out.flush();
}

void ShopGenerator::run() {
    settings();
    employees();
    items();
    members();
    giftCardsAndCodes();
    sales();
    totals();
    setGenerators();
    // The item change log lists every generated item; a full read of the items replaces it.
    // Reading the log once more removes the deleted rows' versions.
    m_db.exec(QStringLiteral("DELETE FROM SHANG_PIN_BIAN_DONG_BIAO"));
    m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAN_DONG_BIAO"));
}

void ShopGenerator::settings() {
    m_db.exec(QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG=?"),
              {QStringLiteral("万家福超市（人民路店）")});
    m_db.exec(
        QStringLiteral("INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (1, ?, 13, 1)"),
        {QStringLiteral("增值税")});
    m_db.exec(
        QStringLiteral("INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (2, ?, 9, 1)"),
        {QStringLiteral("农产品税")});
    m_db.exec(QStringLiteral("UPDATE TIAO_MA_CHENG_SHE_ZHI_BIAO SET QI_YONG=1"));
}

// Cashiers c01.. (one per till) and two salesmen, after the administrator.
void ShopGenerator::employees() {
    const int cashiers = m_size.tills;
    inBatches(m_db,
              QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING, MI_MA, ZHI_WU, ZHUANG_TAI) "
                             "VALUES (?, ?, ?, '1', ?, 1)"),
              cashiers + 2, [&](QSqlQuery& q, qint64 i) {
                  const bool cashier = i < cashiers;
                  q.addBindValue(100 + i);
                  q.addBindValue(cashier
                                     ? QStringLiteral("c%1").arg(i + 1, 2, 10, QLatin1Char('0'))
                                     : QStringLiteral("s%1").arg(i - cashiers + 1, 2, 10, QLatin1Char('0')));
                  q.addBindValue(ShopData::memberName(int(i) * 13 + 5));
                  q.addBindValue(cashier ? QStringLiteral("收银员") : QStringLiteral("导购"));
              });
}

void ShopGenerator::items() {
    const int n = m_size.items;
    const QDateTime created = m_db.Server_Now().addDays(-m_size.days - 30);
    inBatches(
        m_db,
        QStringLiteral(
            "INSERT INTO SHANG_PIN_BIAO (ID, SHI_JIAN, TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, LEI_BIE, PIN_PAI, "
            "GONG_YING_SHANG, LING_SHOU_JIA, JIN_JIA, HUI_YUAN_JIA, PI_FA_JIA, KU_CUN_SHU_LIANG, "
            "KU_CUN_XIA_XIAN, TI_CHENG, JI_FEN, SHUI_LV1, CAN_YU_DA_ZHE, CAN_YU_JI_FEN, "
            "CAN_YU_TI_CHENG, ZHUANG_TAI) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,10,0,0,?,?,1,1,?)"),
        n,
        [&](QSqlQuery& q, qint64 i) {
            const bool weighed = i < m_size.weighedItems;
            ShopData::ItemText t = ShopData::item(int(i), n);
            if (weighed) {
                t.name = u8(Weighed[i % std::size(Weighed)]) + QStringLiteral("（%1号）").arg(i + 1);
                t.unit = QStringLiteral("千克");
                t.spec = QString();
                t.category = QStringLiteral("生鲜");
                t.retail = cents(4 + (i % 60) * 0.5);
            }
            q.addBindValue(i + 1);
            q.addBindValue(created.addSecs(i));
            q.addBindValue(weighed ? ShopData::weighedCode(int(i)) : ShopData::ean13(i));
            q.addBindValue(t.name);
            q.addBindValue(t.unit);
            q.addBindValue(t.spec);
            q.addBindValue(t.category);
            q.addBindValue(t.brand);
            q.addBindValue(t.supplier);
            q.addBindValue(t.retail);
            q.addBindValue(cents(t.retail * 0.75));
            q.addBindValue(i % 3 == 0 ? cents(t.retail * 0.95) : 0.0);
            q.addBindValue(cents(t.retail * 0.85));
            q.addBindValue(double(m_rng.bounded(500)));
            q.addBindValue(i % 5 == 0 ? QStringLiteral("增值税") : QString());
            q.addBindValue(i % 17 == 0 ? 0 : 1);   // a few items take no part in discounts
            q.addBindValue(i % 97 == 96 ? 0 : 1);  // and a few are no longer sold
        },
        [&](qint64 done) { progress("items", done, n); });
    m_sold.fill(0, n);
}

void ShopGenerator::members() {
    const int n = m_size.members;
    const QDate today = m_db.Server_Now().date();
    inBatches(
        m_db,
        QStringLiteral(
            "INSERT INTO HUI_YUAN_BIAO (ID, SHI_JIAN, KA_HAO, XING_MING, XING_BIE, LEI_XING, SHENG_RI, "
            "ZHE_KOU_LV, JI_FEN_BI, JI_FEN, JIN_E, DIAN_HUA, KAI_KA_RI_QI, MIAN_SHUI, ZHUANG_TAI) "
            "VALUES (?,?,?,?,?,?,?,?,0,?,?,?,?,0,1)"),
        n,
        [&](QSqlQuery& q, qint64 i) {
            const QDate opened = today.addDays(-int(m_rng.bounded(m_size.days + 365)));
            const int level = int(i % 4);
            q.addBindValue(i + 1);
            q.addBindValue(opened.startOfDay());
            q.addBindValue(ShopData::memberCard(int(i)));
            q.addBindValue(ShopData::memberName(int(i)));
            q.addBindValue(i % 2 ? QStringLiteral("女") : QStringLiteral("男"));
            q.addBindValue(QStringList{QStringLiteral("普通会员"), QStringLiteral("银卡"),
                                       QStringLiteral("金卡"), QStringLiteral("钻石卡")}[level]);
            q.addBindValue(QStringLiteral("%1%2-%3")
                               .arg(i % 10 == 0 ? QStringLiteral("农历 ") : QString())
                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0')));
            q.addBindValue(100.0 - level * 4);
            q.addBindValue(double(m_rng.bounded(5000)));
            q.addBindValue(i % 5 == 0 ? double(m_rng.bounded(1000)) : 0.0);
            q.addBindValue(ShopData::memberPhone(int(i)));
            q.addBindValue(opened);
        },
        [&](qint64 done) { progress("members", done, n); });
    m_memberBuys.fill({0, 0}, n);
}

void ShopGenerator::giftCardsAndCodes() {
    inBatches(m_db,
              QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E, ZHUANG_TAI) VALUES (?,?,?,1)"),
              m_size.giftCards, [&](QSqlQuery& q, qint64 i) {
                  q.addBindValue(i + 1);
                  q.addBindValue(QStringLiteral("LPK%1").arg(i + 1, 6, 10, QLatin1Char('0')));
                  q.addBindValue(double(50 * (1 + i % 10)));
              });
    const struct {
        const char* code;
        double condition, amount, rate;
    } codes[] = {{"MAN100JIAN10", 100, 10, 0}, {"VIP95", 0, 0, 95}, {"XINREN5", 0, 5, 0}};
    int id = 1;
    for (const auto& c : codes)
        m_db.exec(QStringLiteral("INSERT INTO YOU_HUI_MA_BIAO (ID, MING_CHENG, TIAO_JIAN, JIN_E, ZHE_KOU_LV, "
                                 "ZHUANG_TAI) VALUES (?,?,?,?,?,1)"),
                  {id++, QString::fromLatin1(c.code), c.condition, c.amount, c.rate});
}

// Two years of sales, day by day up to yesterday: receipts spread over the opening hours of
// every till, 1 to 7 lines each, popular items far more often than the rest, a member on
// every third receipt, paid mostly in cash. One payment row per receipt.
//
// The sold lines keep their indexes while they are written: the receipt summary's trigger reads
// each receipt's lines through them (without them every line scans the lines written so far).
// The day summary's deltas of each day are folded once the day is written, as the first search
// of the next day folds them in a shop that runs every day. The payments keep their indexes
// too: rebuilt at the end, an index's pages were packed full, and each sale's entry in the
// member card index then split a page (1.5 to 3 page writes per sale instead of 1), which a shop
// whose indexes grew sale by sale does not have.
void ShopGenerator::sales() {
    const Spent spent;
    const QDate today = m_db.Server_Now().date();
    const QString shop = QStringLiteral("万家福超市（人民路店）");
    const int items = m_size.items;
    const int salesmen = qBound(1, m_size.salesmen, 99);
    const auto salesman = [salesmen](qint64 receipt) {
        return QStringLiteral("s%1").arg(1 + receipt % salesmen, 2, 10, QLatin1Char('0'));
    };
    const double perDay = double(m_size.soldLines) / m_size.days / 4.0;  // receipts a day
    QSqlQuery line = m_db.query();
    QSqlQuery payment = m_db.query();
    qint64 lineId = 0;
    for (int day = m_size.days; day >= 1; --day) {
        const QDate date = today.addDays(-day);
        const double weekend = date.dayOfWeek() >= 6 ? 1.25 : 0.92;
        const int receipts = int(perDay * weekend);
        Transaction tx(m_db);
        // As the checkout posts a sale: the receipt summary's trigger notes the receipts, and
        // each is summed once before the commit.
        ReceiptSummary::Note_Only(m_db);
        line.prepare(QStringLiteral(
            "INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, HUI_YUAN_KA_HAO, ID1, TIAO_MA, PIN_MING, LEI_BIE, "
            "DAN_WEI, "
            "GUI_GE, PIN_PAI, CAN_YU_DA_ZHE, CAN_YU_JI_FEN, CAN_YU_TI_CHENG, YUAN_JIA, SHU_LIANG, "
            "ZHE_KOU_LV, "
            "SHOU_JIA, "
            "CHENG_BEN_JIA, ZONG_JIN_E, ZHE_KOU_JIN_E, SHI_SHOU_JIN_E, CHENG_BEN_JIN_E, TI_CHENG_JIN_E, "
            "LI_RUN_JIN_E, JI_FEN, YUN_FEI, XIAO_SHOU_YUAN, SHOU_YIN_YUAN, SHOU_YIN_TAI, GONG_SI_MING_CHENG, "
            "YE_WU_LEI_XING, JIA_GE_LEI_XING, RI_QI, SHI_JIAN) VALUES "
            "(?,?,?,?,?,?,?,?,?,?,1,1,1,?,?,0,?,?,?,?,?,?,0,?,?,0,?,?,?,?,0,0,?,?)"));
        payment.prepare(QStringLiteral(
            "INSERT INTO ZHI_FU_BIAO (ID, YE_WU_LEI_XING, LIU_SHUI_HAO, HUI_YUAN_KA_HAO, XIAN_JIN_JIN_E, "
            "XIN_YONG_KA_JIN_E, CHU_ZHI_KA_JIN_E, CHU_ZHI_KA_HAO, YING_SHOU_JIN_E, SHI_SHOU_JIN_E, "
            "ZHAO_LING_JIN_E, "
            "SHOU_YIN_YUAN, SHOU_YIN_TAI, GONG_SI_MING_CHENG, RI_QI, SHI_JIAN) VALUES "
            "(?,0,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int r = 0; r < receipts; ++r) {
            const qint64 receipt = ++m_receipts;
            const int till = int(m_rng.bounded(m_size.tills));
            const QString tillId = QStringLiteral("%1").arg(till + 1, 2, 10, QLatin1Char('0'));
            const QString cashier = QStringLiteral("c%1").arg(till + 1, 2, 10, QLatin1Char('0'));
            const QDateTime at = date.startOfDay().addSecs(
                8 * 3600 + qint64(r) * 14 * 3600 / qMax(1, receipts) + m_rng.bounded(60));
            const int member = m_rng.bounded(3) == 0 ? int(m_rng.bounded(m_size.members)) : -1;
            const QString card = member >= 0 ? ShopData::memberCard(member) : QString();
            const int lines = 1 + int(m_rng.bounded(7));
            double due = 0;
            for (int l = 0; l < lines; ++l) {
                // Popular items first: a cubed fraction favours low ranks, spread over the ids.
                const double u = m_rng.generateDouble();
                const int rank = int(items * u * u * u);
                const int item = int((qint64(rank) * 104729) % items);
                const bool weighed = item < m_size.weighedItems;
                ShopData::ItemText t = ShopData::item(item, items);
                if (weighed)
                    t.retail = cents(4 + (item % 60) * 0.5);
                const double qty =
                    weighed ? cents(0.2 + m_rng.generateDouble() * 2) : 1 + (m_rng.bounded(10) == 0);
                const double net = cents(t.retail * qty);
                const double cost = cents(t.retail * 0.75);
                due += net;
                m_sold[item] += qty;
                line.addBindValue(++lineId);
                line.addBindValue(receipt);
                line.addBindValue(card);
                line.addBindValue(item + 1);
                line.addBindValue(weighed ? ShopData::weighedCode(item) : ShopData::ean13(item));
                line.addBindValue(t.name);
                line.addBindValue(t.category);
                line.addBindValue(t.unit);
                line.addBindValue(t.spec);
                // The item's brand, as the checkout copies it into the line.
                line.addBindValue(t.brand);
                // Every returnEvery-th line is a return (its amounts negative), as the addition
                // `Returns` turns the lines of a shop made before.
                const double sign = m_size.returnEvery > 0 && lineId % m_size.returnEvery == 0 ? -1 : 1;
                line.addBindValue(t.retail);
                line.addBindValue(sign * qty);
                line.addBindValue(t.retail);
                line.addBindValue(cost);
                line.addBindValue(sign * net);
                line.addBindValue(0.0);
                line.addBindValue(sign * net);
                line.addBindValue(sign * cents(cost * qty));
                line.addBindValue(sign * cents(net - cost * qty));
                line.addBindValue(member >= 0 ? sign * net : 0.0);
                // One line in eight has a salesman, shared out among them by receipt as the
                // addition `Salesmen` shares out the lines of a shop made before.
                line.addBindValue(m_rng.bounded(8) == 0 ? salesman(receipt) : QString());
                line.addBindValue(cashier);
                line.addBindValue(tillId);
                line.addBindValue(shop);
                line.addBindValue(date);
                line.addBindValue(at);
                if (!line.exec())
                    throw DbError(QStringLiteral("生成测试数据失败：") + line.lastError().text(),
                                  line.lastError());
            }
            due = cents(due);
            const int tender = int(m_rng.bounded(10));
            const bool storedValue = member >= 0 && tender == 0;
            const bool bankCard = !storedValue && tender < 3;
            const double received = storedValue || bankCard ? due : std::ceil(due / 10) * 10;
            payment.addBindValue(receipt);
            payment.addBindValue(receipt);
            payment.addBindValue(card);
            payment.addBindValue(storedValue || bankCard ? 0.0 : received);
            payment.addBindValue(bankCard ? due : 0.0);
            payment.addBindValue(storedValue ? due : 0.0);
            payment.addBindValue(storedValue ? card : QString());
            payment.addBindValue(due);
            payment.addBindValue(received);
            payment.addBindValue(cents(received - due));
            payment.addBindValue(cashier);
            payment.addBindValue(tillId);
            payment.addBindValue(shop);
            payment.addBindValue(date);
            payment.addBindValue(at);
            if (!payment.exec())
                throw DbError(QStringLiteral("生成测试数据失败：") + payment.lastError().text(),
                              payment.lastError());
            if (member >= 0) {
                m_memberBuys[member].first += 1;
                m_memberBuys[member].second += due;
            }
        }
        line.clear();
        payment.clear();
        ReceiptSummary::Refresh_Noted(m_db);
        tx.commit();
        ShopSummaries::Fold_All(m_db);
        progress("days of sales", m_size.days - day + 1, m_size.days);
    }
    // The item totals and the numbers' packs as a till's background fold leaves them (left to
    // the first start, packing every number made it take seconds); a read of the marked rows
    // then collects their old versions, which a till's daily fold leaves a day's worth of.
    ItemSaleLines::Fold_Totals(m_db);
    ItemNumberPacks::Pack_New(m_db);
    m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE HE_BING=1").arg(ItemSaleLines::Table));
    out << "  " << lineId << " sold lines on " << m_receipts << " receipts (" << spent.text() << ")\n";
    out.flush();
}

// The summaries the triggers kept while the shop was written, against the upgrade's fill. The
// fill replaces millions of rows: it runs on a copy of the shop, which is then deleted. Rolled
// back in the shop itself, it left a transaction the engine counts as never ended, with its
// rows in every summary until a sweep of the whole file.
void ShopGenerator::checkSummaries(Database& shop) {
    out << "  checking the kept summaries against a fill from the lines...\n";
    out.flush();
    const Spent spent;
    const QString copy = shop.file() + QStringLiteral(".check");
    const auto dropCopy = qScopeGuard([&] { QFile::remove(copy); });
    QString error;
    ConnectionSettings settings;
    settings.file = copy;
    if (!Copy_Database_File(shop, copy, &error) || !DatabaseCreator::setForcedWrites(copy, false, &error))
        throw DbError(error, QSqlError());
    QStringList differences;
    {
        Database check(QStringLiteral("shop-check"));
        check.setLocalMode(Database::LocalMode::EmbeddedOnly);
        if (!check.open(settings, &error))
            throw DbError(error, QSqlError());
        differences = ShopSummaries::Differences(check);
        check.close();
    }
    if (!differences.isEmpty())
        throw DbError(QStringLiteral("生成的汇总与重新汇总的不同：") + differences.join(u"; "), QSqlError());
    out << "  the same rows (" << spent.text() << ")\n";
    out.flush();
}

// The sold quantity of every item and the purchase totals of every member, a few rows of each
// page at a time as the tills' sales leave them (`updateInPasses`).
void ShopGenerator::totals() {
    updateInPasses(m_db, QStringLiteral("SHANG_PIN_BIAO"),
                   QStringLiteral("UPDATE SHANG_PIN_BIAO SET XIAO_SHOU_SHU_LIANG=? WHERE ID=?"),
                   m_sold.size(), [&](QSqlQuery& q, qint64 i) {
                       q.addBindValue(m_sold[i]);
                       q.addBindValue(i + 1);
                   });
    updateInPasses(m_db, QStringLiteral("HUI_YUAN_BIAO"),
                   QStringLiteral("UPDATE HUI_YUAN_BIAO SET XIAO_FEI_CI_SHU=?, XIAO_FEI_JIN_E=? WHERE ID=?"),
                   m_memberBuys.size(), [&](QSqlQuery& q, qint64 i) {
                       q.addBindValue(m_memberBuys[i].first);
                       q.addBindValue(cents(m_memberBuys[i].second));
                       q.addBindValue(i + 1);
                   });
}

void ShopGenerator::setGenerators() {
    const std::pair<const char*, qint64> generators[] = {
        {"S_SHANG_PIN_BIAO_ID", m_size.items},
        {"S_HUI_YUAN_BIAO_ID", m_size.members},
        {"S_LI_PIN_KA_BIAO_ID", m_size.giftCards},
        {"S_YOU_HUI_MA_BIAO_ID", 3},
        {"S_SHUI_LV_BIAO_ID", 2},
        {"S_YUAN_GONG_BIAO_ID", 100 + m_size.tills + 2},
        {"S_LIU_SHUI_HAO_ID", m_receipts},
        {"S_ZHI_FU_BIAO_ID", m_receipts},
        {"S_XIAO_SHOU_BIAO_ID",
         m_db.scalar(QStringLiteral("SELECT MAX(ID) FROM XIAO_SHOU_BIAO")).toLongLong()},
    };
    for (const auto& [name, value] : generators)
        m_db.exec(QStringLiteral("SET GENERATOR %1 TO %2").arg(QString::fromLatin1(name)).arg(value));
}
