#include "core/db/DebtBalances.h"
#include "core/db/Transaction.h"
#include "members/debts/CreditSale.h"
#include "members/debts/DebtAccounts.h"
#include "support/LockWait.h"
#include "support/ServerDb.h"

#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QVariant Name = u"张三"_s;
const QVariant Phone = u"138"_s;

// While till A holds its transaction open, till B runs `step` on a connection of its own: B
// must wait for A; then A commits and B finishes. Returns B's failure (empty when none).
QString secondTillWaits(ServerDb& shop, std::unique_ptr<Transaction>& held,
                        const std::function<void(Database&)>& step) {
    QString failure;
    QThread* tillB = QThread::create([&] {
        auto b = shop.connectTill(u"till-b"_s);
        try {
            step(*b);
        } catch (const DbError& e) {
            failure = e.message();
        }
    });
    tillB->start();
    // A commits once B is seen waiting for A's rows.
    const bool waited =
        Wait_Until_Waiting(*shop.connectTill(u"observer"_s), [tillB] { return tillB->isFinished(); });
    held->commit();
    held.reset();
    const bool ended = tillB->wait(120000);
    delete tillB;
    if (!waited)
        return u"the second till did not wait for the first"_s;
    return ended ? failure : u"the second till did not end"_s;
}

}  // namespace

// Two tills repay the same customer at once: the second waits for the first, reads the
// balance again and never takes more than is owed.
class DebtRaceTest : public QObject {
    Q_OBJECT
private slots:
    void twoTillsRepayingAtOnce_data();
    void twoTillsRepayingAtOnce();
    void twoTillsSellingOnCreditAtOnce_data();
    void twoTillsSellingOnCreditAtOnce();
};

void DebtRaceTest::twoTillsRepayingAtOnce_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("secondResult");
    QTest::addColumn<QString>("balance");
    QTest::newRow("both repay the whole debt")
        << u"80"_s << u"80"_s << int(DebtAccounts::Repayment::NoDebt) << u"0"_s;
    QTest::newRow("together more than the debt")
        << u"50"_s << u"50"_s << int(DebtAccounts::Repayment::TooMuch) << u"-30"_s;
    QTest::newRow("together within the debt")
        << u"30"_s << u"30"_s << int(DebtAccounts::Repayment::Posted) << u"-20"_s;
}

void DebtRaceTest::twoTillsRepayingAtOnce() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, secondResult);
    QFETCH(QString, balance);
    ServerDb shop;
    auto a = shop.connectTill(u"till-a"_s);
    QVERIFY(!a->isEmbedded());
    for (const char* amount : {"-100", "-30", "50"})
        a->exec(
            u"INSERT INTO QIAN_ZHANG_BIAO (ID, KE_HU_XING_MING, LIAN_XI_DIAN_HUA, ZONG_JIN_E, SHI_JIAN) "
            "VALUES (GEN_ID(S_QIAN_ZHANG_BIAO_ID, 1), ?, ?, ?, CURRENT_TIMESTAMP)"_s,
            {Name, Phone, moneyValue(Money::parseOrZero(QString::fromLatin1(amount)))});
    DebtAccounts tillA(*a);

    // Till A posts its repayment and keeps its transaction open.
    auto held = std::make_unique<Transaction>(*a);
    QCOMPARE(tillA.Post_Repayment(Name, Phone, QVariant(), Money::parseOrZero(first), u"a"_s),
             DebtAccounts::Repayment::Posted);

    // Till B repays the same customer meanwhile.
    int result = -1;
    QCOMPARE(secondTillWaits(shop, held,
                             [&](Database& b) {
                                 result = int(DebtAccounts(b).Post_Repayment(
                                     Name, Phone, QVariant(), Money::parseOrZero(second), u"b"_s));
                             }),
             QString());
    QCOMPARE(result, secondResult);
    QCOMPARE(tillA.Balance(Name, Phone).toPlainString(), balance);
}

void DebtRaceTest::twoTillsSellingOnCreditAtOnce_data() {
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("balance");
    QTest::newRow("a customer with a balance row") << true << u"-131"_s;
    QTest::newRow("a customer's first debt on both tills") << false << u"-130"_s;
}

// Two tills sell on credit to one customer at once: both sales are posted (the second waits
// for the first, conflicts on the kept balance and is posted again) and the kept balance is
// the sum of both debts.
void DebtRaceTest::twoTillsSellingOnCreditAtOnce() {
    QFETCH(bool, known);
    QFETCH(QString, balance);
    ServerDb shop;
    auto a = shop.connectTill(u"till-a"_s);
    QVERIFY(!a->isEmbedded());
    a->exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, KU_CUN_SHU_LIANG) VALUES (1, '6901', '可乐', 100)"_s);
    if (known)
        Sell_On_Credit(*a, Name.toString(), Phone.toString(), Money::fromUnits(-1), 1);

    // Till A posts its sale and keeps its transaction open.
    auto held = std::make_unique<Transaction>(*a);
    Sell_On_Credit(*a, Name.toString(), Phone.toString(), Money::fromUnits(-100), 2);

    QCOMPARE(secondTillWaits(shop, held,
                             [](Database& b) {
                                 Sell_On_Credit(b, Name.toString(), Phone.toString(), Money::fromUnits(-30),
                                                3);
                             }),
             QString());
    QCOMPARE(a->scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), known ? 3 : 2);
    const QList<QVariantList> kept = a->rows(u"SELECT ZONG_JIN_E FROM "_s + DebtBalances::Table +
                                                 u" WHERE KE_HU_XING_MING = ? AND LIAN_XI_DIAN_HUA = ?"_s,
                                             {Name, Phone});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(toMoney(kept.at(0).at(0)).toPlainString(), balance);
    QCOMPARE(DebtAccounts(*a).Balance(Name, Phone).toPlainString(), balance);
}

QTEST_GUILESS_MAIN(DebtRaceTest)
#include "debt_race_test.moc"
