/*
 * Brings a benchmark shop up to the data its size asks for, one named addition at a time:
 * salesmen, returns, purchases, debts, hand-overs and rewritten rows. ensure() compares each
 * addition's signature with the one in the marker ini and runs the method only where they differ,
 * recording the signature afterwards. Changes to sold lines go through changeLines(), which keeps
 * the summaries in step. The additions draw from one shared random generator, so changing the
 * draws of one also changes the data of those made after it in the same run.
 */
#include "bench/ShopAdditions.h"

#include "bench/BenchReport.h"
#include "bench/ShopBatches.h"
#include "bench/ShopSummaries.h"
#include "core/base/IniFile.h"
#include "core/db/ReceiptSummary.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>

using namespace ShopBatches;

namespace {

// Has a buffer of its own, apart from BenchReport::out(), so it is flushed for its lines to appear
// in their place.
QTextStream out(stdout);

const QString Section = QStringLiteral("Additions");

double cents(double v) {
    return std::round(v * 100) / 100;
}

// Two digits are the least, not the most: 7 gives s07, while 120 would give s120.
QString code(char prefix, int number) {
    return QStringLiteral("%1%2").arg(QLatin1Char(prefix)).arg(number, 2, 10, QLatin1Char('0'));
}

// Base employees: the cashiers c01... (one per till), then the salesmen s01 and s02.
int firstSalesmanId(const ShopSize& size) {
    return 100 + size.tills;
}

}  // namespace

ShopAdditions::ShopAdditions(Database& db, const ShopSize& size)
    : m_db(db), m_size(size), m_rng(size.seed + 1) {}

// A signature holds the settings its addition depends on and a version. Changing either, say from
// salesmen=10 to salesmen=20, makes that addition run again on shops that have it; a change to how
// a method makes its data needs a new version to reach them.
QVector<ShopAdditions::Addition> ShopAdditions::additions(const ShopSize& size) {
    return {
        {"Salesmen", QStringLiteral("salesmen=%1 v1").arg(size.salesmen), &ShopAdditions::salesmen},
        {"Returns", QStringLiteral("every=%1 v1").arg(size.returnEvery), &ShopAdditions::returns},
        {"Purchases", QStringLiteral("lines=%1 v1").arg(size.purchaseLines), &ShopAdditions::purchases},
        {"Debts", QStringLiteral("debtors=%1 rows=%2 v1").arg(size.debtors).arg(size.debtRows),
         &ShopAdditions::debts},
        {"Handovers", QStringLiteral("handovers=%1 v1").arg(size.handovers), &ShopAdditions::handovers},
        {"WholeRows", QStringLiteral("passes=%1 v1").arg(Row_Passes), &ShopAdditions::wholeRows, false, true},
    };
}

// Only reads the marker. An addition made with other settings counts as missing too.
bool ShopAdditions::Missing(const IniFile& marker, const ShopSize& size) {
    for (const Addition& a : additions(size)) {
        if (marker.readString(Section, QString::fromLatin1(a.key)) != a.signature)
            return true;
    }
    return false;
}

// An addition can run again over its own earlier or half-finished result, so each method first
// clears or undoes what is there. The result tells whether an addition that changes sold lines was
// run.
bool ShopAdditions::ensure(IniFile& marker, bool madeNow) {
    m_madeNow = madeNow;
    bool linesChanged = false;
    for (const Addition& a : additions(m_size)) {
        const QString key = QString::fromLatin1(a.key);
        if (marker.readString(Section, key) == a.signature)
            continue;
        // A shop made just now has nothing to mend, so the addition is recorded as done without
        // being run.
        if (madeNow && a.mendsOlderShops) {
            marker.writeString(Section, key, a.signature);
            continue;
        }
        out << "adding to the benchmark shop: " << key << " (" << a.signature << ")\n";
        out.flush();
        // Removed before the work, so that an addition stopped halfway is made again at the next
        // start.
        marker.deleteKey(Section, key);
        const Spent spent;
        (this->*a.make)();
        marker.writeString(Section, key, a.signature);
        out << "  added (" << spent.text() << ")\n";
        out.flush();
        linesChanged = linesChanged || a.changesLines;
    }
    return linesChanged;
}

// A statement that changes many sold lines: as the program runs such statements, the receipt
// summary's trigger notes the receipts and each is summed once before the commit; the day
// summary's deltas are folded afterwards, as a shop's searches and tills fold them.
void ShopAdditions::changeLines(const std::function<void()>& change) {
    Transaction tx(m_db);
    ReceiptSummary::Note_Only(m_db);
    change();
    // Still inside the transaction, so the changed lines and their receipt sums are committed
    // together.
    ReceiptSummary::Refresh_Noted(m_db);
    tx.commit();
    ShopSummaries::Fold_All(m_db);
}

// Counted back from the server's date: the loops over days 0 to days - 1 therefore end with
// yesterday.
QDate ShopAdditions::firstDay() const {
    return m_db.Server_Now().date().addDays(-m_size.days);
}

// A generator the schema lacks is skipped. The name goes into the text because SET GENERATOR takes
// no parameters; the next number drawn by one is value + 1.
void ShopAdditions::setGenerator(const QString& name, qint64 value) {
    if (m_db.scalar(QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME=?"), {name})
            .isValid())
        m_db.exec(QStringLiteral("SET GENERATOR %1 TO %2").arg(name).arg(value));
}

// Each column is set to itself, so the rows are written again with their values unchanged. The
// passes run over ids up to MAX(ID), which reads as 0 for an empty table.
void ShopAdditions::wholeRows() {
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("SHANG_PIN_BIAO"), QStringLiteral("XIAO_SHOU_SHU_LIANG")},
        {QStringLiteral("HUI_YUAN_BIAO"), QStringLiteral("XIAO_FEI_CI_SHU")}};
    for (const auto& [table, column] : rows) {
        updateInPasses(m_db, table, QStringLiteral("UPDATE %1 SET %2=%2 WHERE ID=?").arg(table, column),
                       m_db.scalar(QStringLiteral("SELECT MAX(ID) FROM %1").arg(table)).toLongLong(),
                       [](QSqlQuery& q, qint64 i) { q.addBindValue(i + 1); });
    }
}

void ShopAdditions::salesmen() {
    const int first = firstSalesmanId(m_size);
    // At most 99, the highest number a two-digit code can hold.
    const int count = qBound(1, m_size.salesmen, 99);
    // s01 and s02 come with the shop; the others are added here.
    m_db.exec(QStringLiteral("DELETE FROM YUAN_GONG_BIAO WHERE ID>?"), {first + 1});
    // The index i starts at 0 and stands for salesman i + 3. With 10 salesmen 8 rows are added,
    // s03 to s10, and the generator ends on the id of s10.
    inBatches(m_db,
              QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING, MI_MA, ZHI_WU, ZHUANG_TAI) "
                             "VALUES (?, ?, ?, '1', ?, 1)"),
              qMax(0, count - 2), [&](QSqlQuery& q, qint64 i) {
                  const int n = int(i) + 3;
                  q.addBindValue(first + n - 1);
                  q.addBindValue(code('s', n));
                  q.addBindValue(ShopData::memberName(n * 17 + 3));
                  q.addBindValue(QStringLiteral("导购"));
              });
    setGenerator(QStringLiteral("S_YUAN_GONG_BIAO_ID"), first + qMax(2, count) - 1);
    // A shop made now has its lines shared out as they were written.
    if (m_madeNow)
        return;
    // The same code length keeps every line the size it had.
    changeLines([&] {
        // Lines with the same LIU_SHUI_HAO get the same salesman: with 10 salesmen, 25 gives 1 +
        // 5, so s06. Lines without a salesman stay without one.
        m_db.exec(
            QStringLiteral("UPDATE XIAO_SHOU_BIAO SET XIAO_SHOU_YUAN='s'||LPAD(1+MOD(LIU_SHUI_HAO,?),2,'0') "
                           "WHERE XIAO_SHOU_YUAN>''"),
            {count});
    });
    // Reading the lines once removes the old versions, as a shop's sweep would.
    m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE XIAO_SHOU_YUAN>''"));
}

void ShopAdditions::returns() {
    // A shop made now has its returns written as they were sold.
    if (m_madeNow)
        return;
    // Amounts change sign in place: every line keeps its size and its place in the table.
    const QString negate = QStringLiteral(
        "UPDATE XIAO_SHOU_BIAO SET SHU_LIANG=-SHU_LIANG, ZONG_JIN_E=-ZONG_JIN_E, "
        "SHI_SHOU_JIN_E=-SHI_SHOU_JIN_E, "
        "CHENG_BEN_JIN_E=-CHENG_BEN_JIN_E, LI_RUN_JIN_E=-LI_RUN_JIN_E, JI_FEN=-JI_FEN WHERE ");
    changeLines([&] {
        // Earlier returns are turned back into sales first, so another returnEvery starts from
        // sales only. In the other order this statement would undo the new returns. With
        // returnEvery at 0 no returns are left.
        m_db.exec(negate + QStringLiteral("SHU_LIANG<0"));
        if (m_size.returnEvery > 0)
            m_db.exec(negate + QStringLiteral("MOD(ID,?)=0"), {m_size.returnEvery});
    });
    // Read for its effect on old row versions, as in salesmen(); the count itself is not used.
    m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE SHU_LIANG<0"));
}

// Replaces all purchase lines, giving every day its share in a transaction of its own.
void ShopAdditions::purchases() {
    const QStringList indexes = plainIndexes(m_db, QStringLiteral("JIN_HUO_BIAO"));
    m_db.exec(QStringLiteral("DELETE FROM JIN_HUO_BIAO"));
    // The same list is switched on again after the last day, so it has to be read before this.
    setIndexes(m_db, indexes, false);
    const QDate first = firstDay();
    const int items = m_size.items;
    const double perDay = double(m_size.purchaseLines) / m_size.days;
    qint64 lineId = 0;
    qint64 document = 0;
    for (int day = 0; day < m_size.days; ++day) {
        const QDate date = first.addDays(day);
        const qint64 dayEnd = qint64(perDay * (day + 1));
        Transaction tx(m_db);
        QSqlQuery q = m_db.query();
        q.prepare(QStringLiteral(
            "INSERT INTO JIN_HUO_BIAO (ID, PI_CI_RI_QI, ID1, TIAO_MA, PIN_MING, LEI_BIE, PIN_PAI, DAN_WEI, "
            "GUI_GE, JIN_JIA, SHU_LIANG, JIN_E, GONG_YING_SHANG, LEI_XING, RI_QI, JING_SHOU_REN, SHI_JIAN) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int d = 0; lineId < dayEnd; ++d) {
            ++document;
            // One supplier per document: the brand of its first item.
            const auto pick = [&] {
                // The weighed items hold the first indexes and are never picked, so there must be
                // more items than weighed ones.
                return m_size.weighedItems + int(m_rng.bounded(items - m_size.weighedItems));
            };
            const QString brand = ShopData::item(pick(), items).brand;
            const bool isReturn = m_rng.bounded(20) == 0;
            // 10 to 40 lines; the day's last document is cut short when dayEnd is reached.
            const int lines = 10 + int(m_rng.bounded(31));
            // Documents start 15 minutes apart with less than 10 minutes added, so their times
            // rise with their numbers: the third falls between 9:30 and 9:40.
            const QDateTime at = date.startOfDay().addSecs(9 * 3600 + d * 900 + m_rng.bounded(600));
            for (int l = 0; l < lines && lineId < dayEnd; ++l) {
                int item = pick();
                // Tries at random for an item of the document's brand. After 400 misses the last
                // one drawn is kept whatever its brand, so a brand with few items cannot hold up
                // the run.
                for (int tries = 0; tries < 400 && ShopData::item(item, items).brand != brand; ++tries)
                    item = pick();
                const ShopData::ItemText t = ShopData::item(item, items);
                const double price = cents(t.retail * 0.75);
                // Returns take back 1 to 10 as a negative quantity, which makes the amount
                // negative too; purchases bring 6 to 120.
                const double qty = isReturn ? -double(1 + m_rng.bounded(10)) : double(6 + m_rng.bounded(115));
                q.addBindValue(++lineId);
                q.addBindValue(document);
                q.addBindValue(item + 1);
                q.addBindValue(ShopData::ean13(item));
                q.addBindValue(t.name);
                q.addBindValue(t.category);
                q.addBindValue(t.brand);
                q.addBindValue(t.unit);
                q.addBindValue(t.spec);
                q.addBindValue(price);
                q.addBindValue(qty);
                q.addBindValue(cents(price * qty));
                q.addBindValue(t.supplier);
                q.addBindValue(isReturn ? QStringLiteral("退货单") : QStringLiteral("进货单"));
                q.addBindValue(date);
                // Only s01 and s02 are used, which exist whatever number of salesmen was asked
                // for.
                q.addBindValue(code('s', 1 + int(document % 2)));
                q.addBindValue(at);
                if (!q.exec())
                    throw DbError(QStringLiteral("生成测试数据失败：") + q.lastError().text(), q.lastError());
            }
        }
        // The statement is released before the transaction it ran in ends.
        q.clear();
        tx.commit();
    }
    setIndexes(m_db, indexes, true);
    setGenerator(QStringLiteral("S_JIN_HUO_BIAO_ID"), lineId);
    setGenerator(QStringLiteral("S_PI_CI_ID"), document);
    out << "  " << lineId << " purchase lines in " << document << " documents\n";
}

// Replaces all debt rows. A running balance per customer, negative while money is owed, keeps
// repayments within what that customer owes.
void ShopAdditions::debts() {
    m_db.exec(QStringLiteral("DELETE FROM QIAN_ZHANG_BIAO"));
    const QDate first = firstDay();
    // At least one, since each row needs a customer to index balance with.
    const int debtors = qMax(1, m_size.debtors);
    // Customers as the member numbers name them; a name repeats with other phones.
    QVector<double> balance(debtors, 0);
    const double perDay = double(m_size.debtRows) / m_size.days;
    qint64 id = 0;
    for (int day = 0; day < m_size.days; ++day) {
        const QDate date = first.addDays(day);
        const qint64 dayEnd = qint64(perDay * (day + 1));
        Transaction tx(m_db);
        QSqlQuery q = m_db.query();
        q.prepare(QStringLiteral(
            "INSERT INTO QIAN_ZHANG_BIAO (ID, KE_HU_XING_MING, YE_WU_LEI_XING, YE_WU_HAO_MA, ZONG_JIN_E, "
            "LIAN_XI_DIAN_HUA, LIAN_XI_DI_ZHI, CAO_ZUO_YUAN, SHI_JIAN) VALUES (?,?,?,?,?,?,?,?,?)"));
        for (int r = 0; id < dayEnd; ++r) {
            // Regular customers owe most often.
            const double u = m_rng.generateDouble();
            // Squaring u favours low numbers: with 100 debtors, u = 0.5 gives customer 25, so half
            // of the rows fall on the first quarter.
            const int c = int(debtors * u * u);
            const int person = c * 11 + 7;
            // About four in ten rows repay part or all of what is owed.
            const bool repay = balance[c] < -1 && m_rng.bounded(10) < 4;
            // A repayment is 20 to 319 but no more than what is owed: with a balance of -150, a
            // draw of 80 repays 100 and leaves -50. A new debt is between 10 and 500, stored as
            // negative.
            const double amount = repay ? cents(std::min(-balance[c], 20.0 + m_rng.bounded(300)))
                                        : -cents(10 + m_rng.generateDouble() * 490);
            balance[c] += amount;
            q.addBindValue(++id);
            q.addBindValue(ShopData::memberName(person));
            q.addBindValue(repay ? QStringLiteral("3") : QStringLiteral("0"));
            q.addBindValue(repay ? QString() : QString::number(1 + m_rng.bounded(700000)));
            q.addBindValue(amount);
            q.addBindValue(ShopData::memberPhone(person));
            q.addBindValue(QStringLiteral("人民路%1号").arg(1 + person % 300));
            q.addBindValue(code('c', 1 + int(m_rng.bounded(m_size.tills))));
            // Rows are 90 seconds apart with less than 60 added, so times rise with the ids; 640
            // rows fit between 8:00 and midnight.
            q.addBindValue(date.startOfDay().addSecs(8 * 3600 + r * 90 + m_rng.bounded(60)));
            if (!q.exec())
                throw DbError(QStringLiteral("生成测试数据失败：") + q.lastError().text(), q.lastError());
        }
        q.clear();
        tx.commit();
    }
    setGenerator(QStringLiteral("S_QIAN_ZHANG_BIAO_ID"), id);
}

// Makes one row for each day and till found in ZHI_FU_BIAO, so the payments must be there first.
// With handovers at 0 the table is left empty.
void ShopAdditions::handovers() {
    m_db.exec(QStringLiteral("DELETE FROM JIAO_BAN_BIAO"));
    if (!m_size.handovers)
        return;
    // The cash of every till's day, as the hand-over works it out.
    const QList<QVariantList> days = m_db.rows(QStringLiteral(
        "SELECT RI_QI, SHOU_YIN_TAI, MIN(SHOU_YIN_YUAN), MIN(GONG_SI_MING_CHENG), "
        "SUM(CASE WHEN XIAN_JIN_JIN_E>YING_SHOU_JIN_E THEN YING_SHOU_JIN_E ELSE XIAN_JIN_JIN_E END) "
        "FROM ZHI_FU_BIAO GROUP BY RI_QI, SHOU_YIN_TAI"));
    inBatches(
        m_db,
        QStringLiteral("INSERT INTO JIAO_BAN_BIAO (ID, GONG_SI_MING_CHENG, SHOU_YIN_YUAN, SHOU_YIN_TAI, "
                       "YING_JIAO_JIN_E, SHI_JIAO_JIN_E, CHANG_DUAN_KUAN_JIN_E, RI_QI, KAI_SHI_SHI_JIAN, "
                       "JIE_SHU_SHI_JIAN, CAO_ZUO_YUAN, SHI_JIAN) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
        days.size(), [&](QSqlQuery& q, qint64 i) {
            const QVariantList& d = days.at(int(i));
            const double expected = cents(d.at(4).toDouble());
            // Most shifts hand in exactly; some are a little over or short.
            const double overShort = m_rng.bounded(5) == 0 ? cents(m_rng.bounded(2001) / 100.0 - 10) : 0;
            q.addBindValue(i + 1);
            q.addBindValue(d.at(3));
            q.addBindValue(d.at(2));
            q.addBindValue(d.at(1));
            q.addBindValue(expected);
            q.addBindValue(cents(expected + overShort));
            q.addBindValue(overShort);
            q.addBindValue(d.at(0));
            q.addBindValue(QTime(8, 0));
            q.addBindValue(QTime(22, 0));
            q.addBindValue(d.at(2));
            q.addBindValue(QDateTime(d.at(0).toDate(), QTime(22, 5)));
        });
    setGenerator(QStringLiteral("S_JIAO_BAN_BIAO_ID"), days.size());
}
