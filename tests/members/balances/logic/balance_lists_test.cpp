/*
 * Checks the member records list, the payment records list, the member line and the recharge
 * page's input check against one in-memory picture of a shop held in a test database. initTestCase
 * fills the database once and the tests add no rows of their own, so a new fixture row can change
 * expected totals in several tables at once. The data functions name a card and a date range, and
 * the matching test runs the search and compares rows and totals as joined text. Amounts are
 * compared after formatting to two decimals.
 */
#include "core/lists/TableQuery.h"
#include "members/balances/logic/MemberCardRows.h"
#include "members/balances/logic/MemberPayments.h"
#include "members/balances/logic/MemberRecords.h"
#include "members/balances/logic/RechargeCheck.h"
#include "support/TestDb.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A default-built QDate is null and stands for a date box the user has emptied. The lists treat
// the two ends differently: a null start leaves the range open downwards, a null end finds
// nothing.
const QDate None;

// The parse result is dereferenced unchecked, so the text has to be a readable amount such as
// "15.5".
QVariant money(const char* text) {
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}
// The fixtures put rows on 1 March, 31 March and 1 April, so the edges of a March search are
// covered on both sides.
QDate march(int day) {
    return QDate(2026, 3, day);
}
// A stored card; NULL for none.
QVariant card(const char* text) {
    // The typed null QVariant is bound as SQL NULL, while "" is bound as an empty string; the
    // lists have to treat both as a sale without a member.
    return text ? QVariant(QString::fromLatin1(text)) : QVariant(QMetaType::fromType<QString>());
}

}  // namespace

// The records lists, their totals and the member line, and the recharge page's checks.
class BalanceListsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void memberRecords_data();
    void memberRecords();
    void memberLine();
    void paymentRecords_data();
    void paymentRecords();
    void rechargeCheck_data();
    void rechargeCheck();

private:
    // Adds one sales line. Its cost is fixed at 1 and its profit at 2, so those two totals also
    // tell how many lines were added up: three lines give 3.00 and 6.00, whatever their amounts.
    // The receipt number is 500 plus the id.
    void line(int id, const char* card, const QDate& day, const char* qty, const char* amount,
              const char* points) {
        // The parameter card hides the helper of the same name, hence the :: in front of the call.
        m_t->db().exec(
            u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, HUI_YUAN_KA_HAO, TIAO_MA, PIN_MING, SHU_LIANG, "
            "SHI_SHOU_JIN_E, JI_FEN, CHENG_BEN_JIN_E, LI_RUN_JIN_E, RI_QI) "
            "VALUES (?, ?, ?, '6901', '矿泉水', ?, ?, ?, 1, 2, ?)"_s,
            {id, 500 + id, ::card(card), money(qty), money(amount), money(points), day});
    }
    // Adds one points exchange at 10:00 on the given day; the second sets its time apart from
    // others of that day. The id comes from the table's generator, so callers don't choose it as
    // they do for sales lines and payments.
    void exchange(const char* card, const QDate& day, const char* points, int second) {
        m_t->db().exec(
            u"INSERT INTO JI_FEN_DUI_HUAN_BIAO (ID, KA_HAO, DUI_HUAN_RI_QI, DUI_HUAN_JI_FEN, SHI_JIAN) "
            "VALUES (GEN_ID(S_JI_FEN_DUI_HUAN_BIAO_ID, 1), ?, ?, ?, ?)"_s,
            {QString::fromLatin1(card), day, money(points), QDateTime(day, QTime(10, 0, second))});
    }
    // Adds one payment. Type 1 is a top-up, listed with its amount due, and type 0 is a sale,
    // listed with the part paid from stored value. Top-ups are given receipt 0, which
    // paymentRecords checks in the list.
    void payment(int id, int type, int receipt, const char* card, const QDate& day, const char* due,
                 const char* stored) {
        m_t->db().exec(
            u"INSERT INTO ZHI_FU_BIAO (ID, YE_WU_LEI_XING, LIU_SHUI_HAO, HUI_YUAN_KA_HAO, YING_SHOU_JIN_E, "
            "CHU_ZHI_KA_JIN_E, SHOU_YIN_YUAN, GONG_SI_MING_CHENG, RI_QI) VALUES (?, ?, ?, ?, ?, ?, 'admin', "
            "'测试超市', ?)"_s,
            {id, type, receipt, ::card(card), money(due), money(stored), day});
    }
    // Shared by all tests of the class, from initTestCase to cleanupTestCase.
    std::unique_ptr<TestDb> m_t;
};

// Qt Test runs this once before the first test. Member 1 is the one the totals are about; the
// balance of 300 and the 88.5 points stored here are what the lists must show, since they are not
// worked out from the lines and payments added below.
void BalanceListsTest::initTestCase() {
    m_t = std::make_unique<TestDb>();
    Database& db = m_t->db();
    db.exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, XING_BIE, SHENG_RI, LEI_XING, XIAO_FEI_CI_SHU, "
        "JI_FEN, JIN_E, CI_SHU, KAI_KA_RI_QI) VALUES (1, 'VIP001', '张三', '男', '03-15', '金卡', 12, 88.5, "
        "300, 3, '2025-01-02')"_s);
    // Two members whose cards differ in letter case alone. A search that ignores case finds both,
    // so neither can be chosen, and the card is handled like an unknown one.
    db.exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, JIN_E, JI_FEN) VALUES (2, 'TWIN', '甲', 5, 6)"_s);
    db.exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, JIN_E, JI_FEN) VALUES (3, 'twin', '乙', 5, 6)"_s);
    line(1, "VIP001", march(1), "2", "20", "20");
    line(2, "vip001", march(31), "1", "15.5", "15.5");
    line(3, "VIP001", QDate(2026, 4, 1), "5", "50", "50");
    line(4, "VIP001", march(10), "-1", "-10", "-10");
    line(5, "OTHER", march(5), "9", "90", "90");
    // Sales without a member, stored with an empty card, NULL (earlier versions) or blanks.
    line(6, "", march(3), "7", "70", "70");
    line(7, nullptr, march(4), "1", "5", "5");
    line(8, "  ", march(4), "2", "4", "4");
    // The March exchanges come to 10 + 5.5 + 1 = 16.50 in three rows; the one of 1 April stays
    // out.
    exchange("VIP001", march(2), "10", 1);
    exchange("VIP001", march(20), "5.5", 2);
    exchange("VIP001", QDate(2026, 4, 1), "3", 3);
    exchange("vip001", march(31), "1", 4);
    // For VIP001 in March the top-ups are 1 and 5, 100 + 50 = 150. The sales paid from stored
    // value are 2 and 4, 30 - 5 = 25; payment 3 has a stored part of 0 and is left out, while the
    // negative part of payment 4 is kept.
    payment(1, 1, 0, "VIP001", march(1), "100", "0");
    payment(2, 0, 501, "VIP001", march(5), "80", "30");
    payment(3, 0, 502, "VIP001", march(6), "40", "0");
    payment(4, 0, 503, "vip001", march(7), "-5", "-5");
    payment(5, 1, 0, "vip001", march(31), "50", "0");
    payment(6, 1, 0, "VIP001", QDate(2026, 4, 1), "20", "0");
    payment(7, 1, 0, "OTHER", march(9), "70", "0");
    // Stored value on sales without a member, as earlier versions could store it.
    payment(8, 0, 506, "", march(3), "70", "1");
    payment(9, 0, 507, nullptr, march(4), "5", "1");
    payment(10, 0, 508, "  ", march(4), "4", "1");
}

// Runs once after the last test, so the database outlives every data row.
void BalanceListsTest::cleanupTestCase() {
    m_t.reset();
}

// Rows for memberRecords. The exchange text ends with the member's present points, which don't
// depend on the dates: 88.50 stays even where no line is found, and turns to 0.00 where the card
// leads to no single member.
void BalanceListsTest::memberRecords_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("totals");     // quantity|amount|points|cost|profit
    QTest::addColumn<QString>("exchanges");  // count|points|available, as shown
    QTest::addColumn<bool>("member");
    QTest::addRow("March, card in other letter case, returns lower the totals")
        << u" vip001 "_s << march(1) << march(31) << 3 << u"2.00|25.50|25.50|3.00|6.00"_s
        << u"3.00|16.50|88.50"_s << true;
    QTest::addRow("last day in, next day out")
        << u"VIP001"_s << march(31) << march(31) << 1 << u"1.00|15.50|15.50|1.00|2.00"_s
        << u"1.00|1.00|88.50"_s << true;
    QTest::addRow("emptied end date finds nothing")
        << u"VIP001"_s << march(1) << None << 0 << u"0.00|0.00|0.00|0.00|0.00"_s << u"0.00|0.00|88.50"_s
        << true;
    QTest::addRow("emptied start date sets no lower limit")
        << u"VIP001"_s << None << march(31) << 3 << u"2.00|25.50|25.50|3.00|6.00"_s << u"3.00|16.50|88.50"_s
        << true;
    QTest::addRow("unknown card") << u"VIP999"_s << march(1) << march(31) << 0
                                  << u"0.00|0.00|0.00|0.00|0.00"_s << u"0.00|0.00|0.00"_s << false;
    QTest::addRow("card held twice") << u"twin"_s << march(1) << march(31) << 0
                                     << u"0.00|0.00|0.00|0.00|0.00"_s << u"0.00|0.00|0.00"_s << false;
    QTest::addRow("empty card lists the lines without a card, NULL, empty or blank")
        << u""_s << march(1) << march(31) << 3 << u"10.00|79.00|79.00|3.00|6.00"_s << u"0.00|0.00|0.00"_s
        << false;
    QTest::addRow("blank card as well") << u"   "_s << march(4) << march(4) << 2
                                        << u"3.00|9.00|9.00|2.00|4.00"_s << u"0.00|0.00|0.00"_s << false;
}

// Runs one search and checks the row count, both sets of totals and whether a member line is
// shown. The totals are joined with bars, so a failure prints all figures of a set together.
void BalanceListsTest::memberRecords() {
    QFETCH(QString, card);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, lines);
    QFETCH(QString, totals);
    QFETCH(QString, exchanges);
    QFETCH(bool, member);
    MemberRecords r(m_t->db(), true);
    r.search(card, first, last);
    QCOMPARE(r.ZQuery_Member_Records().rowCount(), lines);
    const MemberRecords::SalesTotals& s = r.salesTotals();
    QCOMPARE(QStringList({s.quantity.toString(2), s.amount.toString(2), s.points.toString(2),
                          s.cost.toString(2), s.profit.toString(2)})
                 .join(u'|'),
             totals);
    const MemberRecords::ExchangeTotals& e = r.exchangeTotals();
    QCOMPARE(QStringList({e.count.toString(2), e.points.toString(2), e.available.toString(2)}).join(u'|'),
             exchanges);
    QCOMPARE(!r.memberLine().isEmpty(), member);
    // The exchanges come newest first, with every column of the table in its order.
    const TableQuery& x = r.ZQuery_JI_FEN_DUI_HUAN();
    QCOMPARE(x.field(0).name, u"ID"_s);
    QCOMPARE(x.field(1).name, u"DUI_HUAN_RI_QI"_s);
    // Starts at 1 to compare neighbours, so lists of none or one row pass without a comparison.
    // The comparison is strict: two exchanges with the same time would fail it.
    for (int i = 1; i < x.rowCount(); ++i)
        QVERIFY(x.value(i - 1, 7).toDateTime() > x.value(i, 7).toDateTime());
}

// Checks the exact texts built from a member's row. The quantity and amount bought are not set in
// the fixture and must appear as 0.00, not as gaps. The card is shown as stored, VIP001, though it
// is asked for in small letters.
void BalanceListsTest::memberLine() {
    QCOMPARE(MemberCardRows::Summary_Line(MemberCardRows::Summary_Row(m_t->db(), u"vip001"_s)),
             u"卡号：VIP001  姓名：张三  性别：男  生日：03-15  等级：金卡  消费次数：12.00  消费数量：0.00  "
             "消费金额：0.00  当前积分：88.50  账户余额：300.00  可用次数：3.00  开卡日期：2025-01-02"_s);
    // Blanks around the card and its letter case are ignored, and one holder is found. The two
    // short lines below are built from that holder.
    const QList<MemberCardRows::Member> holders = MemberCardRows::Holders(m_t->db(), u" Vip001 "_s);
    QCOMPARE(holders.size(), 1);
    QCOMPARE(MemberCardRows::Recharge_Line(holders.first()),
             u"会员姓名：张三      余额：300.00      次数：3.00"_s);
    QCOMPARE(MemberCardRows::Points_Line(holders.first()), u"会员姓名：张三     可用积分：88.50"_s);
}

// Rows for paymentRecords. Each expected text holds the ids in list order, a semicolon, then
// count, sum and balance. The balance is the member's present one and is expected only beside a
// list that has rows: on 31 March the top-ups show 300.00 while the empty payments list shows
// 0.00.
void BalanceListsTest::paymentRecords_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("charges");   // ids; count|sum|balance
    QTest::addColumn<QString>("payments");  // ids; count|sum|balance
    QTest::addRow("March, other letter case; a 0 stored-value part is not listed, a negative one is")
        << u"vip001"_s << march(1) << march(31) << u"1,5;2.00|150.00|300.00"_s << u"2,4;2.00|25.00|300.00"_s;
    QTest::addRow("last day in, next day out")
        << u"VIP001"_s << march(31) << march(31) << u"5;1.00|50.00|300.00"_s << u";0.00|0.00|0.00"_s;
    QTest::addRow("no rows: no balance either")
        << u"VIP001"_s << march(11) << march(30) << u";0.00|0.00|0.00"_s << u";0.00|0.00|0.00"_s;
    QTest::addRow("emptied end date finds nothing")
        << u"VIP001"_s << march(1) << None << u";0.00|0.00|0.00"_s << u";0.00|0.00|0.00"_s;
    QTest::addRow("emptied start date")
        << u"VIP001"_s << None << march(31) << u"1,5;2.00|150.00|300.00"_s << u"2,4;2.00|25.00|300.00"_s;
    // Payment 7 is listed and summed, but no member has this card, so there is no balance to show.
    QTest::addRow("rows of a card no member holds")
        << u"OTHER"_s << march(1) << march(31) << u"7;1.00|70.00|0.00"_s << u";0.00|0.00|0.00"_s;
    // Payments 8, 9 and 10 carry a stored part of 1 each, giving 3.00. No top-up was stored
    // without a card, so the other list is empty.
    QTest::addRow("empty card: the sales without a member, NULL, empty or blank")
        << u""_s << march(1) << march(31) << u";0.00|0.00|0.00"_s << u"8,9,10;3.00|3.00|0.00"_s;
}

// One search fills both lists, and each is compared with its own totals.
void BalanceListsTest::paymentRecords() {
    QFETCH(QString, card);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, charges);
    QFETCH(QString, payments);
    MemberPayments p(m_t->db());
    p.search(card, first, last);
    // Turns a list and its totals into the form of the expected texts, for example
    // "2,4;2.00|25.00|300.00". Without rows the ids are empty and the text starts with the
    // semicolon.
    auto shown = [](const TableQuery& q, const MemberPayments::Totals& t) -> QString {
        QStringList ids;
        for (int r = 0; r < q.rowCount(); ++r)
            ids << q.value(r, 0).toString();
        return ids.join(u',') + u';' + t.count.toString(2) + u'|' + t.sum.toString(2) + u'|' +
               t.balance.toString(2);
    };
    QCOMPARE(shown(p.ZQuery_CHONG_ZHI_JI_LU(), p.chargeTotals()), charges);
    QCOMPARE(shown(p.ZQuery_ZHI_FU_JI_LU(), p.paymentTotals()), payments);
    const TableQuery& c = p.ZQuery_CHONG_ZHI_JI_LU();
    for (int r = 0; r < c.rowCount(); ++r)
        QCOMPARE(c.value(r, 1).toInt(), 0);  // a top-up has no receipt number
}

// Rows for rechargeCheck. A row has either a refusal message or an expected request, never both.
void BalanceListsTest::rechargeCheck_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("countCard");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("request");  // id|amount|bonus|uses
    QTest::addRow("blank card") << u" "_s << false << u"100"_s << RechargeCheck::Card_Blank << QString();
    QTest::addRow("unknown card") << u"VIP999"_s << false << u"100"_s << RechargeCheck::Card_Unknown
                                  << QString();
    QTest::addRow("card held twice") << u"twin"_s << false << u"100"_s << RechargeCheck::Card_Unknown
                                     << QString();
    // Text longer than the card column must come back as an unknown card, not as a database error.
    QTest::addRow("card longer than its column")
        << QString(300, u'8') << false << u"100"_s << RechargeCheck::Card_Unknown << QString();
    QTest::addRow("zero amount") << u"VIP001"_s << false << u"0.00"_s << RechargeCheck::Amount_Missing
                                 << QString();
    QTest::addRow("amount that does not read")
        << u"VIP001"_s << true << u"abc"_s << RechargeCheck::Amount_Missing << QString();
    QTest::addRow("negative amount") << u"VIP001"_s << false << u"-100"_s << RechargeCheck::Amount_Missing
                                     << QString();
    // The test enters a bonus of 20 and 10 uses for each row. A stored-value recharge takes the
    // bonus and leaves the uses at 0; the count card in the next row does the reverse.
    QTest::addRow("stored value with bonus")
        << u" vip001"_s << false << u"100"_s << QString() << u"1|100.00|20.00|0.00"_s;
    QTest::addRow("count card") << u"VIP001"_s << true << u"300"_s << QString() << u"1|300.00|0.00|10.00"_s;
}

// Checks that a request exists exactly when there is no refusal, then compares its figures.
void BalanceListsTest::rechargeCheck() {
    QFETCH(QString, card);
    QFETCH(bool, countCard);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(QString, request);
    RechargeCheck::Input in;
    in.card = card;
    in.kind = countCard ? RechargeRequest::Kind::CountCard : RechargeRequest::Kind::StoredValue;
    in.amount = amount;
    in.bonus = u"20"_s;
    in.uses = u"10"_s;
    const RechargeCheck::Checked c = RechargeCheck::Check(m_t->db(), in);
    QCOMPARE(c.refusal, message);
    QCOMPARE(c.request.has_value(), message.isEmpty());
    // A refused input has no request to read, so the checks below would dereference an empty
    // optional.
    if (!c.request)
        return;
    QCOMPARE(c.request->card, card);  // as typed: the payment window shows it so
    // The member id shows that the card was resolved: " vip001" keeps its blank and small letters
    // in the request and still leads to member 1.
    QCOMPARE(QString::number(c.request->memberId) + u'|' + c.request->amountPaid.toString(2) + u'|' +
                 c.request->bonus.toString(2) + u'|' + c.request->uses.toString(2),
             request);
}

// Starts a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(BalanceListsTest)
#include "balance_lists_test.moc"
