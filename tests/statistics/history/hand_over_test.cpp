/*
 * Tests HandOver without its dialog, on a new database for each case and with the station's clock
 * fixed at noon of the work date. The tests follow the order of a real hand-over: the expected
 * cash is summed from payment and receivable rows, the typed inputs go through Check, and the
 * record that Check yields feeds both Confirmation_Text and Post. Post is then judged by reading
 * its row back from the table. Check must come first, as it is the source of the record the other
 * two take.
 */
#include "statistics/history/logic/HandOver.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Work_Date(2024, 5, 10);
// An end time that cannot be read falls back to this clock, so 12:00:00 is the cut-off in that
// case.
const QDateTime Station_Now(Work_Date, QTime(12, 0));

}  // namespace

// The hand-over's sums over payment and receivable rows, the checks of what the dialog holds
// and the row it writes.
class HandOverTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void expectedHandIn_data();
    void expectedHandIn();
    void overShort_data();
    void overShort();
    void shiftStart();
    void check_data();
    void check();
    void confirmationText_data();
    void confirmationText();
    void postWritesOneRow();

private:
    void addPayment(const QString& cash, const QString& due, const QDateTime& at);
    void addDebt(const QString& amount, const QDateTime& at);

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<HandOver> m_handOver;
    // Shared by payments and receivables. It is raised before use, so the first row of a test gets
    // ID 101.
    int m_id = 100;
};

void HandOverTest::init() {
    m_t = std::make_unique<TestDb>();
    // The clock is passed in as a function, which makes the fallback for an unreadable end
    // repeatable.
    m_handOver = std::make_unique<HandOver>(m_t->db(), [] { return Station_Now; });
}

void HandOverTest::cleanup() {
    // HandOver was built on the database of m_t, so it goes before the database does.
    m_handOver.reset();
    m_t.reset();
}

// Cashier and till are derived from the ID: 101 gives c2 at till 1, 102 gives c0 at till 0.
// Expected_Hand_In takes neither as an argument, so the expected sums run over rows of mixed
// cashiers and tills.
void HandOverTest::addPayment(const QString& cash, const QString& due, const QDateTime& at) {
    // An empty string becomes NULL, which is a different case from a payment with 0 cash.
    const QVariant cashValue = cash.isEmpty() ? QVariant() : QVariant(cash.toDouble());
    m_t->db().exec(
        u"INSERT INTO ZHI_FU_BIAO (ID, YE_WU_LEI_XING, XIAN_JIN_JIN_E, YING_SHOU_JIN_E, SHOU_YIN_YUAN, "
        "SHOU_YIN_TAI, SHI_JIAN) VALUES (?, 0, ?, ?, ?, ?, ?)"_s,
        {++m_id, cashValue, due.toDouble(), u"c%1"_s.arg(m_id % 3), u"%1"_s.arg(m_id % 2), at});
}

void HandOverTest::addDebt(const QString& amount, const QDateTime& at) {
    m_t->db().exec(u"INSERT INTO QIAN_ZHANG_BIAO (ID, ZONG_JIN_E, SHI_JIAN) VALUES (?, ?, ?)"_s,
                   {++m_id, amount.toDouble(), at});
}

// Rows: "P cash due time" for a payment (cash "-" for NULL), "D amount time" for a receivable;
// times on the work date unless they carry a date.
void HandOverTest::expectedHandIn_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    // The lower of cash and due counts for each payment: of 100 given for 87.5 only 87.5 stays in
    // the till.
    QTest::newRow("cash above the due")
        << QStringList{u"P 100 87.5 09:00:00"_s} << u"08:00:00"_s << u"17:00:00"_s << u"87.5"_s;
    QTest::newRow("cash below the due")
        << QStringList{u"P 50 87.5 09:00:00"_s} << u"08:00:00"_s << u"17:00:00"_s << u"50"_s;
    // NULL cash and 0 cash both add nothing, whatever was due.
    QTest::newRow("without cash") << QStringList{u"P - 20 09:00:00"_s, u"P 0 15 10:00:00"_s} << u"08:00:00"_s
                                  << u"17:00:00"_s << u"0"_s;
    // Receivables are added with their sign: 0 + 20 from the payments, -30 + 12.25 from the
    // receivables, 2.25 in all.
    QTest::newRow("credit sale and repayment") << QStringList{u"P 0 30 11:00:00"_s, u"D -30 11:00:00"_s,
                                                              u"D 12.25 13:00:00"_s, u"P 20 20 13:00:00"_s}
                                               << u"08:00:00"_s << u"17:00:00"_s << u"2.25"_s;
    // Taking the lower amount also holds below zero: of -20 and -25 it is -25.
    QTest::newRow("a refund counts its more negative amount")
        << QStringList{u"P -20 -25 12:00:00"_s} << u"08:00:00"_s << u"17:00:00"_s << u"-25"_s;
    // Both ends belong to the shift, for payments and receivables alike: 10 + 5 - 1 - 2 = 12. The
    // payments one second outside, 7 and 3, are left out.
    QTest::newRow("rows exactly at the ends")
        << QStringList{u"P 10 10 08:00:00"_s, u"P 5 5 17:00:00"_s, u"P 7 7 17:00:01"_s,
                       u"P 3 3 07:59:59"_s,   u"D -1 08:00:00"_s,  u"D -2 17:00:00"_s}
        << u"08:00:00"_s << u"17:00:00"_s << u"12"_s;
    // No time lies in such a range, so the sum is 0 and the ends are not swapped.
    QTest::newRow("an end before the start")
        << QStringList{u"P 10 10 09:00:00"_s, u"D 5 09:00:00"_s} << u"17:00:00"_s << u"08:00:00"_s << u"0"_s;
    QTest::newRow("another day") << QStringList{u"P 10 10 2024-05-11T09:00:00"_s} << u"08:00:00"_s
                                 << u"17:00:00"_s << u"0"_s;
    // The end falls back to noon, so the payment of 11:59 counts and the one of 12:01 does not.
    QTest::newRow("an end that does not read is the clock")
        << QStringList{u"P 10 10 11:59:00"_s, u"P 4 4 12:01:00"_s} << u"8:00"_s << u"下班"_s << u"10"_s;
}

void HandOverTest::expectedHandIn() {
    QFETCH(QStringList, rows);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    for (const QString& row : rows) {
        const QStringList p = row.split(u' ');
        // The time is the last word of both kinds of row, though P rows have four words and D rows
        // three.
        const QString when = p.last();
        // Only a time with its own date holds a T; it is read as ISO, the others are put on the
        // work date.
        const QDateTime at = when.contains(u'T')
                                 ? QDateTime::fromString(when, Qt::ISODate)
                                 : QDateTime(Work_Date, QTime::fromString(when, u"HH:mm:ss"_s));
        if (p.first() == u"P")
            addPayment(p.at(1) == u"-" ? QString() : p.at(1), p.at(2), at);
        else
            addDebt(p.at(1), at);
    }
    QCOMPARE(m_handOver->Expected_Hand_In(Work_Date, start, end), Money::parseOrZero(expected));
}

// Over/short is handed in minus expected, so a shortage is negative: 349.5 - 350 = -0.5. A text
// that is empty or cannot be read counts as zero on either side, which gives -350 for the emptied
// box and 10 for the unreadable expected amount.
void HandOverTest::overShort_data() {
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("handedIn");
    QTest::addColumn<QString>("overShort");
    QTest::newRow("over") << u"350.00"_s << u"352"_s << u"2"_s;
    QTest::newRow("short") << u"350.00"_s << u"349.5"_s << u"-0.5"_s;
    QTest::newRow("emptied") << u"350.00"_s << u""_s << u"-350"_s;
    QTest::newRow("unreadable expected") << u"abc"_s << u"10"_s << u"10"_s;
}

void HandOverTest::overShort() {
    QFETCH(QString, expected);
    QFETCH(QString, handedIn);
    QFETCH(QString, overShort);
    QCOMPARE(HandOver::Over_Short(expected, handedIn), Money::parseOrZero(overShort));
}

void HandOverTest::shiftStart() {
    m_t->db().exec(
        u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, KAI_SHI_SHI_JIAN) VALUES (50, 'Zhang', '07:45:10')"_s);
    m_t->db().exec(u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA) VALUES (51, 'li')"_s);
    const QString login = u"09:30:00"_s;
    // Blanks around the code and its case do not matter: " zhang " finds the employee stored as
    // Zhang.
    QCOMPARE(m_handOver->Shift_Start(u" zhang "_s, login), u"07:45:10"_s);
    QCOMPARE(m_handOver->Shift_Start(u"li"_s, login), login);      // never logged in
    QCOMPARE(m_handOver->Shift_Start(u"nobody"_s, login), login);  // no such employee
    // A code of blanks only also falls back to the login time.
    QCOMPARE(m_handOver->Shift_Start(u"  "_s, login), login);
}

void HandOverTest::check_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("handedIn");
    QTest::addColumn<QString>("error");
    // Accepted although the end has no seconds and the amount has blanks around it.
    QTest::newRow("all read") << u"08:00:00"_s << u"17:30"_s << u" 352 "_s << QString();
    QTest::newRow("start") << u"8点"_s << u"17:30:00"_s << u"352"_s
                           << u"开始时间不正确，请输入如 08:30:00 的时间。"_s;
    // The form is right but no day has an hour 25.
    QTest::newRow("end") << u"08:00:00"_s << u"25:00:00"_s << u"352"_s
                         << u"结束时间不正确，请输入如 17:30:00 的时间。"_s;
    // Over_Short takes an empty amount for zero, while Check refuses it, so an emptied box yields
    // no record.
    QTest::newRow("empty amount") << u"08:00:00"_s << u"17:00:00"_s << u""_s
                                  << u"实交现金不正确，请输入如 350.00 的金额。"_s;
    QTest::newRow("a lone minus") << u"08:00:00"_s << u"17:00:00"_s << u"-"_s
                                  << u"实交现金不正确，请输入如 350.00 的金额。"_s;
}

void HandOverTest::check() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, handedIn);
    QFETCH(QString, error);
    // Filled by position: shop, cashier, till, work date, start, end, expected, handed in,
    // operator. The blanks around shop and cashier are there to be trimmed.
    HandOver::Inputs in{u" 一店 "_s, u" zhang "_s, u"2"_s,   Work_Date, start,
                        end,         u"350.00"_s,  handedIn, u"admin"_s};
    const HandOver::Checked checked = HandOver::Check(in);
    QCOMPARE(checked.error, error);
    // There is a record exactly when there is no error text.
    QCOMPARE(checked.record.has_value(), error.isEmpty());
    if (!checked.record)
        return;
    // Only the "all read" row gets this far, so its values can be written out here.
    QCOMPARE(checked.record->cashier, u"zhang"_s);
    QCOMPARE(checked.record->shop, u"一店"_s);
    QCOMPARE(checked.record->end, QTime(17, 30));
    QCOMPARE(checked.record->handedIn, Money::fromUnits(352));
    QCOMPARE(checked.record->overShort, Money::fromUnits(2));
}

void HandOverTest::confirmationText_data() {
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("handedIn");
    QTest::addColumn<QString>("text");
    QTest::newRow("as typed")
        << u"350.00"_s << u"352"_s
        << u"确认对 zhang 执行交班操作 ( 实收：350.00  实交：352.00  长短款：2.00 )？"_s;
    // Blanks are dropped and two decimals shown: 2.5 - 350 = -347.50.
    QTest::newRow("one decimal")
        << u"350"_s << u" 2.5 "_s
        << u"确认对 zhang 执行交班操作 ( 实收：350.00  实交：2.50  长短款：-347.50 )？"_s;
    QTest::newRow("rounded") << u"350.005"_s << u"350.015"_s
                             << u"确认对 zhang 执行交班操作 ( 实收：350.01  实交：350.02  长短款：0.02 )？"_s;
}

// The question names the cashier and the three amounts of the row to be written, as money.
void HandOverTest::confirmationText() {
    QFETCH(QString, expected);
    QFETCH(QString, handedIn);
    QFETCH(QString, text);
    const HandOver::Inputs in{u"一店"_s,     u" zhang "_s, u"2"_s,   Work_Date, u"08:00:00"_s,
                              u"17:30:00"_s, expected,     handedIn, u"admin"_s};
    const HandOver::Checked checked = HandOver::Check(in);
    // Ends the test with the reason before the record is dereferenced.
    QVERIFY2(checked.record, qPrintable(checked.error));
    QCOMPARE(HandOver::Confirmation_Text(*checked.record), text);
}

void HandOverTest::postWritesOneRow() {
    Database& db = m_t->db();
    // Taken before Post, because the new row must use the very next ID of this generator.
    const qint64 before = db.Current_Generator_Id(u"JIAO_BAN_BIAO"_s);
    HandOver::Inputs in{u"一店"_s,     u"zhang"_s,  u"2"_s,      Work_Date, u"08:00:00"_s,
                        u"17:30:15"_s, u"350.00"_s, u"349.99"_s, u"admin"_s};
    const QDateTime serverBefore = db.Server_Now();
    const qint64 id = m_handOver->Post(*HandOver::Check(in).record);
    QCOMPARE(id, before + 1);
    const auto rows = db.rows(
        u"SELECT ID, GONG_SI_MING_CHENG, SHOU_YIN_YUAN, SHOU_YIN_TAI, YING_JIAO_JIN_E, "
        "SHI_JIAO_JIN_E, CHANG_DUAN_KUAN_JIN_E, RI_QI, KAI_SHI_SHI_JIAN, JIE_SHU_SHI_JIAN, "
        "CAO_ZUO_YUAN, SHI_JIAN FROM JIAO_BAN_BIAO"_s);
    QCOMPARE(rows.size(), 1);
    const QVariantList r = rows.first();
    QCOMPARE(r.at(0).toLongLong(), id);
    QCOMPARE(r.at(1).toString(), u"一店"_s);
    QCOMPARE(r.at(2).toString(), u"zhang"_s);
    QCOMPARE(r.at(3).toString(), u"2"_s);
    QCOMPARE(toMoney(r.at(4)), Money::fromUnits(350));
    QCOMPARE(toMoney(r.at(5)), Money::parseOrZero(u"349.99"));
    // 349.99 - 350 must come back as exactly one cent short.
    QCOMPARE(toMoney(r.at(6)), Money::parseOrZero(u"-0.01"));
    QCOMPARE(r.at(7).toDate(), Work_Date);
    QCOMPARE(r.at(8).toTime(), QTime(8, 0));
    QCOMPARE(r.at(9).toTime(), QTime(17, 30, 15));
    QCOMPARE(r.at(10).toString(), u"admin"_s);
    // The server's time, not the station's injected clock.
    QVERIFY(qAbs(r.at(11).toDateTime().secsTo(serverBefore)) < 60);
    // The injected clock would store 2024-05-10, which is accepted only if the server itself is on
    // that day.
    QVERIFY(r.at(11).toDateTime().date() != Work_Date || serverBefore.date() == Work_Date);
}

QTEST_GUILESS_MAIN(HandOverTest)
#include "hand_over_test.moc"
