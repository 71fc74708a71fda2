// Tills selling through the Firebird server on loopback while the numbers' generators go back
// under them: the receipt numbers set back by hand, every generator back where it stood a
// moment ago (a server that lost their page), or a data initialisation of an old date range run
// meanwhile. A till's sale in flight holds the numbers it drew; another till drawing them again
// neither stores a second sale under its receipt number nor fails on an id: every sale is
// stored once, under a number of its own, which its till is told, and no till meets an error.
#include "administration/maintenance/logic/DataInitialiser.h"
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/tills/ShopInvariants.h"
#include "checkout/tills/TillSales.h"
#include "core/db/PostingTurn.h"
#include "support/ServerDb.h"
#include "support/TillThread.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <set>

using namespace TillShop;

namespace {

enum class Back {
    ReceiptNumbers,  // the receipt numbers' generator set back by hand
    LostPage,        // every generator back where it stood a moment before
    Initialisation,  // 数据初始化 of the sales of an old date range (nothing to delete)
};

// What the generators stood at (their full names): to set them back to later. Read, and set,
// with one statement, as a page holds them all.
std::map<QString, qint64> generators(Database& db) {
    const QVariantList names = db.column(
        QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0"));
    QStringList reads;
    for (const QVariant& name : names)
        reads << QStringLiteral("GEN_ID(%1, 0)").arg(name.toString());
    const QVariantList values =
        db.rows(QStringLiteral("SELECT ") + reads.join(u',') + QStringLiteral(" FROM RDB$DATABASE"), {},
                int(names.size()))
            .value(0);
    std::map<QString, qint64> out;
    for (qsizetype i = 0; i < names.size(); ++i)
        out[names.at(i).toString()] = values.value(i).toLongLong();
    return out;
}

void setBack(Database& db, const std::map<QString, qint64>& values) {
    QStringList sets;
    for (const auto& [name, value] : values)
        sets << QStringLiteral("GEN_ID(%1, %2 - GEN_ID(%1, 0))").arg(name).arg(value);
    db.rows(QStringLiteral("SELECT ") + sets.join(u',') + QStringLiteral(" FROM RDB$DATABASE"), {},
            int(sets.size()));
}

// Sets the generators back as `back` says; `earlier` is where they stood a moment before.
void goBack(Database& db, Back back, const std::map<QString, qint64>& earlier, int receipts) {
    switch (back) {
        case Back::ReceiptNumbers:
            db.exec(QStringLiteral("SET GENERATOR S_LIU_SHUI_HAO_ID TO %1")
                        .arg(std::max<qint64>(
                            0, db.Current_Generator_Id(QStringLiteral("LIU_SHUI_HAO")) - receipts)));
            break;
        case Back::LostPage:
            setBack(db, earlier);
            break;
        case Back::Initialisation: {
            DataInitialiser initialiser(db);
            initialiser.setRange(QDate(2001, 1, 1), QDate(2001, 12, 31));
            initialiser.Clear({DataInitialiser::Sales}, {});
            break;
        }
    }
}

struct TillSale {
    CheckoutSale sale;
    CheckoutPayment pay;
};

// A random sale (TillSales) of items firstItem .. firstItem + 4 only, without a member, paid in
// cash: tills selling such sales share no row.
TillSale saleOf(QRandomGenerator& rnd, int firstItem, const QString& till) {
    TillSale t;
    t.sale = TillSales::randomSale(rnd, TillSales::Shop{5, 5, false});
    t.sale.member.reset();
    t.sale.header.cardNumber.clear();
    for (SaleLine& l : t.sale.lines)
        l.ID1 = QString::number(l.ID1.toInt() + firstItem - 1);
    t.sale.header.till = till;
    t.pay.amounts.due = t.sale.order.total;
    t.pay.amounts[Tender::Cash] = t.sale.order.total;
    t.pay.tillId = till;
    t.pay.userCode = QStringLiteral("admin");
    t.pay.paymentTime = QDateTime::currentDateTime();
    return t;
}

std::set<int> turnsOf(const CheckoutSale& sale) {
    std::set<int> turns;
    for (const SaleLine& l : sale.lines)
        turns.insert(PostingTurn::Turn_Of(PostingTurn::Row::Item, l.ID1.toLongLong()));
    return turns;
}

// The number and token of each payment row.
std::map<qint64, QString> storedTokens(Database& db) {
    std::map<qint64, QString> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT LIU_SHUI_HAO, JIE_ZHANG_BIAO_SHI FROM ZHI_FU_BIAO"), {}, 2))
        out[r.at(0).toLongLong()] = r.at(1).toString();
    return out;
}

// Whether the till runs an insert (or waits in one for another till's row).
std::function<bool()> seenInserting(Database& check, TillThread& till) {
    return [&check, &till, seen = false]() mutable {
        seen = seen || (till.attachmentId() > 0 &&
                        check.scalar(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE "
                                                    "MON$ATTACHMENT_ID = ? AND MON$STATE = 1 AND "
                                                    "MON$SQL_TEXT STARTING WITH 'INSERT'"),
                                     {till.attachmentId()})
                                .toInt() > 0);
        return seen;
    };
}

void addRows() {
    QTest::addColumn<Back>("back");
    QTest::newRow("receipt numbers set back") << Back::ReceiptNumbers;
    QTest::newRow("every generator back (their page lost)") << Back::LostPage;
    QTest::newRow("a data initialisation of an old range") << Back::Initialisation;
}

}  // namespace

class GeneratorsBackTest : public QObject {
    Q_OBJECT
private slots:
    void numbersHeldByATillAreNotStoredAgain_data() { addRows(); }
    void numbersHeldByATillAreNotStoredAgain();
    void fourTillsSellWhileTheGeneratorsGoBack_data() { addRows(); }
    void fourTillsSellWhileTheGeneratorsGoBack();
};

// Till A stands at its sale's commit, holding the numbers it drew; the generators go back; till
// B sells other items (no row, and no turn, of A's) and draws the same numbers. B's sale waits
// for A's where it meets A's uncommitted rows; once A has committed, B's is stored under
// numbers of its own.
void GeneratorsBackTest::numbersHeldByATillAreNotStoredAgain() {
    QFETCH(Back, back);
    ServerDb shop;
    auto check = shop.connectTill(QStringLiteral("check"));
    stockTheShop(*check);
    // A sale is stored first, so that the data initialisation finds a largest number stored.
    QRandomGenerator rnd(7);
    const TillSale first = saleOf(rnd, 11, QStringLiteral("C"));
    PostingMark firstPosting;
    CheckoutPosting::Post_Sale(*check, first.sale, std::nullopt, first.pay, &firstPosting);
    const TillSale a = saleOf(rnd, 1, QStringLiteral("A"));
    TillSale b;
    do
        b = saleOf(rnd, 6, QStringLiteral("B"));
    while ([&] {
        std::set<int> shared;
        std::ranges::set_intersection(turnsOf(a.sale), turnsOf(b.sale), std::inserter(shared, shared.end()));
        return !shared.empty();
    }());
    const std::map<QString, qint64> before = generators(*check);

    Signal atCommit, goOn;
    PostingMark postingA, postingB;
    TillThread tillA([&] { return shop.connectTill(QStringLiteral("A")); });
    TillThread tillB([&] { return shop.connectTill(QStringLiteral("B")); });
    const auto release = qScopeGuard([&] { goOn.raise(); });
    tillA.post([&](Database& db) {
        db.setCommitHook(Hold_At_Commit(atCommit, goOn));
        CheckoutPosting::Post_Sale(db, a.sale, std::nullopt, a.pay, &postingA);
        db.setCommitHook({});
    });
    QVERIFY(atCommit.wait());
    goBack(*check, back, before, 1);
    tillB.post([&](Database& db) { CheckoutPosting::Post_Sale(db, b.sale, std::nullopt, b.pay, &postingB); });
    auto inserting = seenInserting(*check, tillB);
    QTRY_VERIFY_WITH_TIMEOUT(tillB.idle() || inserting(), 60000);
    goOn.raise();
    QVERIFY(tillA.wait());
    QVERIFY(tillB.wait());
    QCOMPARE(tillA.takeFailures(), QStringList());
    QCOMPARE(tillB.takeFailures(), QStringList());

    // Each sale once, under the number its till was told, with its token.
    const std::map<qint64, QString> stored = storedTokens(*check);
    QCOMPARE(stored.size(), size_t(3));
    QVERIFY(postingA.receiptNumber != postingB.receiptNumber);
    for (const PostingMark* p : {&firstPosting, &postingA, &postingB}) {
        QVERIFY2(stored.count(p->receiptNumber), qPrintable(QString::number(p->receiptNumber)));
        QCOMPARE(stored.at(p->receiptNumber), p->token);
    }
    Check_Invariants(*check);
}

// Four tills sell items of their own, sale after sale, while the generators go back again and
// again.
void GeneratorsBackTest::fourTillsSellWhileTheGeneratorsGoBack() {
    QFETCH(Back, back);
    constexpr int Tills = 4;
    constexpr int Sales = 40;
    ServerDb shop;
    auto check = shop.connectTill(QStringLiteral("check"));
    stockTheShop(*check);
    std::vector<std::unique_ptr<TillThread>> tills;
    std::vector<std::vector<PostingMark>> postings(Tills);
    std::atomic<int> done = 0;
    for (int t = 0; t < Tills; ++t) {
        const QString name = QStringLiteral("T%1").arg(t + 1);
        tills.push_back(std::make_unique<TillThread>([&shop, name] { return shop.connectTill(name); }));
        tills.back()->post([&, t, name](Database& db) {
            QRandomGenerator rnd(quint32(100 + t));
            for (int i = 0; i < Sales; ++i) {
                const TillSale s = saleOf(rnd, 1 + 5 * t, name);
                PostingMark posting;
                CheckoutPosting::Post_Sale(db, s.sale, std::nullopt, s.pay, &posting);
                postings[size_t(t)].push_back(posting);
            }
            ++done;
        });
    }
    // The generators go back until every till has sold its sales (or one failed); a lost page
    // takes them back to where they stood when it was written last, some milliseconds before
    // (a server that loses it dies and starts again: not more often than a sale takes).
    QRandomGenerator rnd(3);
    int goneBack = 0;
    const auto allIdle = [&] { return std::ranges::all_of(tills, [](const auto& t) { return t->idle(); }); };
    while (!allIdle()) {
        const std::map<QString, qint64> written = generators(*check);
        QThread::msleep(back == Back::LostPage ? rnd.bounded(20, 100) : rnd.bounded(1, 20));
        goBack(*check, back, written, rnd.bounded(1, 4));
        ++goneBack;
    }
    QStringList failures;
    for (const auto& t : tills) {
        QVERIFY(t->wait());
        failures << t->takeFailures();
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QCOMPARE(done.load(), Tills);
    qInfo("the generators went back %d times", goneBack);

    const std::map<qint64, QString> stored = storedTokens(*check);
    QCOMPARE(stored.size(), size_t(Tills * Sales));
    for (const std::vector<PostingMark>& till : postings) {
        for (const PostingMark& p : till) {
            QVERIFY2(stored.count(p.receiptNumber), qPrintable(QString::number(p.receiptNumber)));
            QCOMPARE(stored.at(p.receiptNumber), p.token);
        }
    }
    Check_Invariants(*check);
}

QTEST_GUILESS_MAIN(GeneratorsBackTest)
#include "generators_back_test.moc"
