#include "core/db/Transaction.h"
#include "members/debts/DebtAccounts.h"
#include "support/ServerDb.h"

#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QVariant Name = u"张三"_s;
const QVariant Phone = u"138"_s;

}  // namespace

// Two tills repay the same customer at once: the second waits for the first, reads the
// balance again and never takes more than is owed.
class DebtRaceTest : public QObject {
    Q_OBJECT
private slots:
    void twoTillsRepayingAtOnce_data();
    void twoTillsRepayingAtOnce();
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
    QString failure;
    QThread* tillB = QThread::create([&] {
        auto b = shop.connectTill(u"till-b"_s);
        DebtAccounts accounts(*b);
        try {
            result =
                int(accounts.Post_Repayment(Name, Phone, QVariant(), Money::parseOrZero(second), u"b"_s));
        } catch (const DbError& e) {
            failure = e.message();
        }
    });
    tillB->start();
    QTest::qWait(500);
    QVERIFY2(tillB->isRunning(), "the second till did not wait for the first");
    held->commit();
    held.reset();
    QVERIFY(tillB->wait(20000));
    delete tillB;
    QCOMPARE(failure, QString());
    QCOMPARE(result, secondResult);
    QCOMPARE(tillA.Balance(Name, Phone).toPlainString(), balance);
}

QTEST_GUILESS_MAIN(DebtRaceTest)
#include "debt_race_test.moc"
