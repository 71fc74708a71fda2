/*
 * Exercises the points exchange through its two steps, Check, which reads the member and judges
 * the input, and Post, which writes, and through Exchange, which goes from input to result in one
 * call. The input table runs under both rule sets, the page's and the dialog's, which differ in
 * wording and in whether zero points are accepted. The last two tests put a second connection
 * between Check and Post, where the points checked may already be spent. Every test starts from a
 * fresh database in which member 1 has 100 points.
 */
#include "core/db/Transaction.h"
#include "members/balances/logic/PointsExchange.h"
#include "support/LockWait.h"
#include "support/TestDb.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

// The points posting with the page's and the dialog's rules.
class PointsExchangeTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exchange_data();
    void exchange();
    void withoutTheExchangeTable();
    void spentMeanwhileByAnotherConnection();
    void waitsForAnotherTillsOpenExchange();

private:
    // Reads the stored points anew, so a test sees what the database holds and not what an
    // exchange reported.
    Money points(qint64 id = 1) {
        return toMoney(m_t->db().scalar(u"SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID = ?"_s, {id}));
    }
    int exchanges() { return m_t->db().scalar(u"SELECT COUNT(*) FROM JI_FEN_DUI_HUAN_BIAO"_s).toInt(); }
    // Goods, shop and operator are given with blanks around them so that exchange() can tell which
    // are trimmed when stored: shop and operator are, the goods text is not.
    PointsExchange::Input input(const QString& card, const QString& pts) {
        PointsExchange::Input in;
        in.card = card;
        in.points = pts;
        in.goods = u" 毛巾 "_s;
        in.date = QDate(2026, 5, 4);
        in.shop = u" 测试超市 "_s;
        in.operatorCode = u" admin "_s;
        return in;
    }
    std::unique_ptr<TestDb> m_t;
};

// Qt Test calls this before every data row as well as every plain test, so an exchange in one row
// can't lower the points of the next.
void PointsExchangeTest::init() {
    m_t = std::make_unique<TestDb>();
    m_t->db().exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, JI_FEN) VALUES (1, 'VIP001', '张三', 100)"_s);
    // Members 2 and 3 have cards that differ in letter case alone, which makes the card ambiguous.
    m_t->db().exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, JI_FEN) VALUES (2, 'TWIN', '甲', 50)"_s);
    m_t->db().exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, JI_FEN) VALUES (3, 'twin', '乙', 50)"_s);
}

void PointsExchangeTest::cleanup() {
    m_t.reset();
}

// Builds the same rows for both rule sets. The field says which box the refusal belongs to and is
// None after an exchange; the last column is what remains of the 100 points.
void PointsExchangeTest::exchange_data() {
    QTest::addColumn<bool>("page");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("message");  // empty: exchanged
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("left");  // the member's points afterwards
    using F = PointsExchange::Field;
    const QString gone = PointsExchange::Card_Unknown;
    const QString pageFew = u"可用积分小于兑换积分，请重新输入兑换积分。"_s;
    const QString dialogFew = u"当前会员可用积分小于要兑换的积分，请重新输入。"_s;
    for (bool page : {true, false}) {
        const char* who = page ? "page: " : "dialog: ";
        // Puts the rule set in front of the row name, so that a failure tells which of the two it
        // concerns and the names stay distinct.
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(QByteArray(QByteArray(who) + name).constData());
        };
        row("blank card") << page << u"  "_s << u"10"_s
                          << (page ? u"会员卡号不能为空，请输入。"_s : u"请输入要兑换的会员卡号。"_s)
                          << int(F::Card) << u"100"_s;
        row("unknown card") << page << u"VIP999"_s << u"10"_s << gone << int(F::Card) << u"100"_s;
        // "Twin" matches both TWIN and twin, and points must not be taken from either by chance.
        row("card held twice") << page << u"Twin"_s << u"10"_s << gone << int(F::Card) << u"100"_s;
        row("card longer than its column")
            << page << QString(300, u'8') << u"10"_s << gone << int(F::Card) << u"100"_s;
        row("blank points") << page << u"VIP001"_s << u" "_s << u"请输入要兑换的积分。"_s << int(F::Points)
                            << u"100"_s;
        // The page refuses zero, but the dialog accepts it: the points stay at 100 and exchange()
        // still expects one row, recording 0 points.
        row("zero points") << page << u"VIP001"_s << u"0.00"_s << (page ? u"请输入兑换数额。"_s : QString())
                           << int(page ? F::Points : F::None) << u"100"_s;
        row("points that do not read are refused")
            << page << u"VIP001"_s << u"-"_s << u"请输入正确的兑换积分。"_s << int(F::Points) << u"100"_s;
        row("comma out of place") << page << u"VIP001"_s << u"1,00.5"_s << u"请输入正确的兑换积分。"_s
                                  << int(F::Points) << u"100"_s;
        // A trailing unit is dropped, so 12.5 points are taken and 87.5 remain, whereas a
        // misplaced comma in the row above is refused.
        row("points copied with a unit")
            << page << u"VIP001"_s << u"12.5元"_s << QString() << int(F::None) << u"87.5"_s;
        row("negative points") << page << u"VIP001"_s << u"-5"_s
                               << (page ? u"请输入兑换数额。"_s : u"请输入要兑换的积分。"_s) << int(F::Points)
                               << u"100"_s;
        // The limit is inclusive: 100.01 is refused and exactly 100, in the next row, leaves 0.
        row("one hundredth too many") << page << u"VIP001"_s << u"100.01"_s << (page ? pageFew : dialogFew)
                                      << int(F::Points) << u"100"_s;
        row("all points") << page << u"VIP001"_s << u"100"_s << QString() << int(F::None) << u"0"_s;
        row("fractional points kept exact")
            << page << u" vip001 "_s << u"12.5"_s << QString() << int(F::None) << u"87.5"_s;
        // Points are kept to the cent, as the box shows them: more decimals are rounded.
        row("four decimals") << page << u"VIP001"_s << u"0.0001"_s
                             << (page ? u"请输入兑换数额。"_s : QString()) << int(page ? F::Points : F::None)
                             << u"100"_s;
        // 0.005 rounds up to 0.01, leaving 99.99, while 0.0001 above becomes 0 and is handled like
        // zero points.
        row("three decimals") << page << u"VIP001"_s << u"0.005"_s << QString() << int(F::None) << u"99.99"_s;
        // 12.3456 becomes 12.35, and 100 - 12.35 = 87.65.
        row("pasted with four decimals")
            << page << u"VIP001"_s << u"12.3456"_s << QString() << int(F::None) << u"87.65"_s;
    }
}

// Runs one row through Exchange and checks the answer, the member's points and the exchange table.
void PointsExchangeTest::exchange() {
    QFETCH(bool, page);
    QFETCH(QString, card);
    QFETCH(QString, points);
    QFETCH(QString, message);
    QFETCH(int, field);
    QFETCH(QString, left);
    const PointsExchange::Rules& rules = page ? PointsExchange::Page_Rules() : PointsExchange::Dialog_Rules();
    const PointsExchange::Checked c = PointsExchange::Exchange(m_t->db(), rules, input(card, points));
    QCOMPARE(c.refusal, message);
    QCOMPARE(int(c.field), field);
    // The fetched text named points hides the method, so this-> is needed to read the database.
    // The check comes before the early return because a refusal must leave the points alone too.
    QCOMPARE(this->points(), *Money::parse(left));
    // A refused exchange must not leave a row behind.
    if (!message.isEmpty()) {
        QCOMPARE(exchanges(), 0);
        return;
    }
    // One row: the trimmed card as typed, the parsed points, the goods as typed, shop and
    // operator trimmed, the chosen date and the server's time.
    const QList<QVariantList> rows = m_t->db().rows(
        u"SELECT KA_HAO, DUI_HUAN_JI_FEN, DUI_HUAN_NEI_RONG, GONG_SI_MING_CHENG, CAO_ZUO_REN, "
        u"DUI_HUAN_RI_QI, "
        "SHI_JIAN FROM JI_FEN_DUI_HUAN_BIAO"_s);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), card.trimmed());
    // The points recorded are the points taken off.
    QCOMPARE(toMoney(rows[0][1]), Money::fromUnits(100) - *Money::parse(left));
    QCOMPARE(rows[0][2].toString(), u" 毛巾 "_s);
    QCOMPARE(rows[0][3].toString(), u"测试超市"_s);
    QCOMPARE(rows[0][4].toString(), u"admin"_s);
    QCOMPARE(rows[0][5].toDate(), QDate(2026, 5, 4));
    // The server's clock moves on between the posting and this check, so the times may differ by
    // less than a minute.
    QVERIFY(qAbs(rows[0][6].toDateTime().secsTo(m_t->db().Server_Now())) < 60);
}

// A database without the exchange table can still exchange: the 30 points come off, 100 - 30 = 70,
// and no record is required.
void PointsExchangeTest::withoutTheExchangeTable() {
    m_t->db().exec(u"DROP TABLE JI_FEN_DUI_HUAN_BIAO"_s);
    const PointsExchange::Checked c =
        PointsExchange::Exchange(m_t->db(), PointsExchange::Page_Rules(), input(u"VIP001"_s, u"30"_s));
    QVERIFY(c.refusal.isEmpty());
    QCOMPARE(points(), Money::fromUnits(70));
}

// Another till spends the points after this one checked them: the exchange is refused and
// nothing is written; the points never go below zero.
void PointsExchangeTest::spentMeanwhileByAnotherConnection() {
    Database other(u"other-till"_s);
    QVERIFY(other.openLike(m_t->db()));
    const PointsExchange::Input in = input(u"VIP001"_s, u"80"_s);
    // This result goes stale on purpose: it was reached with 100 points and is handed to Post
    // after the other connection has taken 30.
    const PointsExchange::Checked checked =
        PointsExchange::Check(m_t->db(), PointsExchange::Dialog_Rules(), in);
    QVERIFY(checked.refusal.isEmpty());
    const PointsExchange::Checked spent =
        PointsExchange::Exchange(other, PointsExchange::Page_Rules(), input(u"VIP001"_s, u"30"_s));
    QVERIFY(spent.refusal.isEmpty());
    // Post has to judge by the points now stored: 80 is more than the 70 left. The one row counted
    // below is the other till's.
    QCOMPARE(PointsExchange::Post(m_t->db(), checked, in), PointsExchange::Posted::TooFew);
    QCOMPARE(points(), Money::fromUnits(70));
    QCOMPARE(exchanges(), 1);
    // The refusal the window shows for it.
    QCOMPARE(PointsExchange::Exchange(m_t->db(), PointsExchange::Dialog_Rules(), in).refusal,
             u"当前会员可用积分小于要兑换的积分，请重新输入。"_s);
    m_t->db().exec(u"DELETE FROM HUI_YUAN_BIAO WHERE ID = 1"_s);
    // The same old check again, now that the member is deleted: Post tells this apart from having
    // too few points.
    QCOMPARE(PointsExchange::Post(m_t->db(), checked, in), PointsExchange::Posted::MemberGone);
}

// The second till checked the points before the first one's exchange; that exchange is not
// committed when the second posts: the second waits for it and then finds too few points.
void PointsExchangeTest::waitsForAnotherTillsOpenExchange() {
    Database& first = m_t->db();
    // The two semaphores fix the order: the second till checks and releases "checked", then waits
    // on "post" until the first till has posted without committing.
    QSemaphore checked;
    QSemaphore post;
    int result = -1;
    QString failure;
    // The lambda uses this function's locals by reference, so the thread must have ended before
    // they go out of scope.
    QThread* till = QThread::create([&] {
        Database db(u"second-till"_s);
        if (!db.openLike(first)) {
            // Released here too, so the main thread doesn't wait out its time limit; result stays
            // -1 and the comparison at the end fails.
            checked.release();
            return;
        }
        const PointsExchange::Input in = input(u"VIP001"_s, u"80"_s);
        try {
            const PointsExchange::Checked c = PointsExchange::Check(db, PointsExchange::Page_Rules(), in);
            checked.release();
            post.acquire();
            if (c.refusal.isEmpty())
                result = int(PointsExchange::Post(db, c, in));
        } catch (const DbError& e) {
            failure = e.message();
        }
    });
    till->start();
    QVERIFY(checked.tryAcquire(1, 120000));
    // Opened after the second till's check, which therefore saw 100 points. While this transaction
    // is open, the first till's posting stays uncommitted.
    auto held = std::make_unique<Transaction>(first);
    const PointsExchange::Input spend = input(u"VIP001"_s, u"30"_s);
    const PointsExchange::Checked firstCheck =
        PointsExchange::Check(first, PointsExchange::Page_Rules(), spend);
    QCOMPARE(PointsExchange::Post(first, firstCheck, spend), PointsExchange::Posted::Exchanged);
    // A third connection does the watching, because the first has its transaction open and the
    // second is busy waiting.
    Database observer(u"observer"_s);
    QVERIFY(observer.openLike(first));
    post.release();
    // The first till commits once the second one's posting is seen waiting for its rows.
    const bool waited = Wait_Until_Waiting(observer, [till] { return till->isFinished(); });
    held->commit();
    held.reset();
    // The thread's variables are read only after it has ended, and a QThread must not be deleted
    // while it runs.
    QVERIFY(till->wait(120000));
    delete till;
    QVERIFY2(waited, "the second till did not wait for the first");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Having waited, the second till must see the committed 70 points and refuse its 80, leaving
    // the first till's row as the only one.
    QCOMPARE(result, int(PointsExchange::Posted::TooFew));
    QCOMPARE(points(), Money::fromUnits(70));
    QCOMPARE(exchanges(), 1);
}

QTEST_GUILESS_MAIN(PointsExchangeTest)
#include "points_exchange_test.moc"
