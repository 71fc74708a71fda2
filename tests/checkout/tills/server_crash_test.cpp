// The Firebird server killed (SIGKILL) while a till stands at its sale's commit, or right after
// the commit with the answer lost, and started again; the other tills pay meanwhile. A server
// that dies before anything commits after a number was drawn hands that number out again when
// it is back. Every till's sale is stored exactly once, as its own, under a number no other
// stored sale has.
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/tills/ShopInvariants.h"
#include "checkout/tills/TillSales.h"
#include "support/CutProxy.h"
#include "support/PrivateServer.h"
#include "support/TillThread.h"

#include <QtTest>

#include <set>

using namespace TillShop;

namespace {

enum class Kill { AtTheCommit, AfterTheCommit };

// What the till that pays next after the server is back pays.
enum class Next {
    SameBasket,    // the same items, member and tenders
    OtherBasket,   // other lines and amounts
    HeldAtCommit,  // a basket sharing no row with the first till's, and it stands at its commit
                   // while the first till pays again
};

// A random sale of the shop (TillSales) at a till.
struct TillSale {
    CheckoutSale sale;
    CheckoutPayment pay;
};

TillSale basket(quint32 seed, const QString& till) {
    QRandomGenerator rnd(seed);
    TillSale t;
    t.sale = TillSales::randomSale(rnd);
    t.sale.header.till = till;
    t.pay = TillSales::randomPayment(rnd, t.sale, till);
    return t;
}

// The first random sale from `seed` on that shares no item, member or gift card with `other`:
// neither till waits for the other's rows.
TillSale apartFrom(const TillSale& other, quint32 seed, const QString& till) {
    std::set<QString> items;
    for (const SaleLine& l : other.sale.lines)
        items.insert(l.ID1);
    for (;; ++seed) {
        TillSale t = basket(seed, till);
        bool apart = !t.sale.member && !t.pay.giftCardId;
        for (const SaleLine& l : t.sale.lines)
            apart = apart && !items.count(l.ID1);
        if (apart)
            return t;
    }
}

int count(Database& db, const char* sql, const QVariantList& values = {}) {
    return db.scalar(QString::fromLatin1(sql), values).toInt();
}

// A hook that holds a till at the commit of its next posting until `goOn`, telling `atCommit`.
std::function<void(Database::CommitStep)> holdAtCommit(Signal& atCommit, Signal& goOn) {
    return [&atCommit, &goOn, held = false](Database::CommitStep step) mutable {
        if (step != Database::CommitStep::Before || std::exchange(held, true))
            return;
        atCommit.raise();
        goOn.wait();
    };
}

}  // namespace

class ServerCrashTest : public QObject {
    Q_OBJECT
private slots:
    void serverKilledAtACommit_data();
    void serverKilledAtACommit();
};

void ServerCrashTest::serverKilledAtACommit_data() {
    QTest::addColumn<Kill>("kill");
    QTest::addColumn<Next>("next");
    // Nothing of the sale is stored, and the number it drew is handed out again.
    QTest::newRow("killed at the commit, the next till pays the same basket")
        << Kill::AtTheCommit << Next::SameBasket;
    QTest::newRow("killed at the commit, the next till pays another basket")
        << Kill::AtTheCommit << Next::OtherBasket;
    QTest::newRow("killed at the commit, the next till at its commit as the first pays again")
        << Kill::AtTheCommit << Next::HeldAtCommit;
    // The sale is stored; its till never hears so.
    QTest::newRow("killed after the commit, the next till pays the same basket")
        << Kill::AfterTheCommit << Next::SameBasket;
}

void ServerCrashTest::serverKilledAtACommit() {
    QFETCH(Kill, kill);
    QFETCH(Next, next);
    PrivateServer server;
    const QString file = server.copyTemplate(QStringLiteral("shop.db"));
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    {
        auto shop = server.connect(QStringLiteral("stock"), file);
        stockTheShop(*shop);
    }
    CutProxy proxy(server.port());
    const TillSale a = basket(3, QStringLiteral("A"));
    const TillSale b = next == Next::SameBasket    ? basket(3, QStringLiteral("B"))
                       : next == Next::OtherBasket ? basket(5, QStringLiteral("B"))
                                                   : apartFrom(a, 100, QStringLiteral("B"));
    const TillSale c = basket(8, QStringLiteral("C"));

    // Till A pays; the server is killed while A stands at its commit, or once the commit is
    // done and its answer lost. (What the tills' steps use outlives the tills.)
    Signal atCommit;
    Signal goOn;
    Signal bAtCommit;
    Signal bGoOn;
    bool unknown = false;
    QString refused;
    CheckoutPosting::SaleStored stored = CheckoutPosting::SaleStored::Now;
    PostingMark postingA;
    PostingMark postingB;
    TillThread tillA([&] { return server.connect(QStringLiteral("a"), file, proxy.port()); });
    const auto releaseA = qScopeGuard([&] { goOn.raise(); });
    tillA.post([&](Database& db) {
        if (kill == Kill::AtTheCommit) {
            db.setCommitHook(holdAtCommit(atCommit, goOn));
        } else {
            db.setCommitHook([&, lost = false](Database::CommitStep step) mutable {
                if (step == Database::CommitStep::Before && !std::exchange(lost, true)) {
                    proxy.setRefusing(true);
                    proxy.loseNextAnswer();
                }
            });
        }
        try {
            CheckoutPosting::Post_Sale(db, a.sale, std::nullopt, a.pay, &postingA);
        } catch (const PostingUnknown&) {
            unknown = true;
        }
        db.setCommitHook({});
    });
    if (kill == Kill::AtTheCommit) {
        QVERIFY(atCommit.wait());
        server.kill();
        goOn.raise();
    }
    QVERIFY(tillA.wait());
    QCOMPARE(tillA.takeFailures(), QStringList());
    QVERIFY(unknown);
    QVERIFY(postingA.mayBeStored);
    const qint64 drawnByA = postingA.receiptNumber;
    server.kill();
    QVERIFY2(server.start(&error), qPrintable(error));
    proxy.setRefusing(false);
    auto check = server.connect(QStringLiteral("check"), file);
    QCOMPARE(count(*check, "SELECT COUNT(*) FROM ZHI_FU_BIAO"), kill == Kill::AfterTheCommit ? 1 : 0);

    // Till B pays. Killed before anything committed after A drew its number, the server hands
    // that number out again.
    TillThread tillB([&] { return server.connect(QStringLiteral("b"), file); });
    tillB.post([&](Database& db) {
        if (next == Next::HeldAtCommit)
            db.setCommitHook(holdAtCommit(bAtCommit, bGoOn));
        CheckoutPosting::Post_Sale(db, b.sale, std::nullopt, b.pay, &postingB);
        db.setCommitHook({});
    });
    const auto releaseB = qScopeGuard([&] { bGoOn.raise(); });
    QVERIFY(next == Next::HeldAtCommit ? bAtCommit.wait() : tillB.wait());
    if (kill == Kill::AtTheCommit)
        QCOMPARE(postingB.receiptNumber, drawnByA);

    // A pays again: a sale stored before is found, one that is not is stored now, under a number
    // of its own.
    tillA.post([&](Database& db) {
        try {
            stored = CheckoutPosting::Post_Sale(db, a.sale, std::nullopt, a.pay, &postingA);
        } catch (const PostingRefused& e) {
            refused = e.message();
        }
    });
    QVERIFY(tillA.wait());
    QCOMPARE(tillA.takeFailures(), QStringList());
    QCOMPARE(refused, QString());
    QCOMPARE(stored, kill == Kill::AfterTheCommit ? CheckoutPosting::SaleStored::Before
                                                  : CheckoutPosting::SaleStored::Now);
    if (kill == Kill::AfterTheCommit)
        QCOMPARE(postingA.receiptNumber, drawnByA);
    bGoOn.raise();
    QVERIFY(tillB.wait());
    QCOMPARE(tillB.takeFailures(), QStringList());

    auto tillC = server.connect(QStringLiteral("c"), file);
    PostingMark postingC;
    CheckoutPosting::Post_Sale(*tillC, c.sale, std::nullopt, c.pay, &postingC);

    // Each till's sale stored once, as its own, and no number twice.
    QCOMPARE(count(*check, "SELECT COUNT(*) FROM ZHI_FU_BIAO"), 3);
    const std::pair<const TillSale*, const PostingMark*> tills[] = {
        {&a, &postingA}, {&b, &postingB}, {&c, &postingC}};
    for (const auto& [t, posting] : tills) {
        const QString till = t->pay.tillId;
        // The number the till prints is the one its sale is stored under, with its token.
        QCOMPARE(check->rows(QStringLiteral("SELECT LIU_SHUI_HAO, JIE_ZHANG_BIAO_SHI FROM ZHI_FU_BIAO WHERE "
                                            "SHOU_YIN_TAI = ?"),
                             {till}),
                 (QList<QVariantList>{{posting->receiptNumber, posting->token}}));
        QCOMPARE(count(*check,
                       "SELECT COUNT(*) FROM XIAO_SHOU_BIAO x JOIN ZHI_FU_BIAO z ON z.LIU_SHUI_HAO = "
                       "x.LIU_SHUI_HAO WHERE z.SHOU_YIN_TAI = ? AND x.SHOU_YIN_TAI = ?",
                       {till, till}),
                 int(t->sale.lines.size()));
    }
    Check_Invariants(*check);
}

QTEST_GUILESS_MAIN(ServerCrashTest)
#include "server_crash_test.moc"
