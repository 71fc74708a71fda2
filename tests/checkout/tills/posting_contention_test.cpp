// Two tills changing the same row at once through the Firebird server on loopback: a till that
// meets a row another till is changing waits for it before it has stored anything, and after
// the other's commit runs again from there, so the wait costs it no second posting. A till
// whose rows another till's posting is changing waits for its turn before its own posting
// begins, and then posts at the first attempt.
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/tills/TillSales.h"
#include "checkout/tills/TillShop.h"
#include "core/db/IscApi.h"
#include "core/db/PostingTurn.h"
#include "core/db/Transaction.h"
#include "support/ServerDb.h"
#include "support/TillThread.h"

#include <QtTest>

#include <atomic>
#include <semaphore>

using namespace TillShop;

namespace {

enum class Held { Item, Member, GiftCard };

// A sale of several items to a member, paid in part with a gift card.
std::pair<CheckoutSale, CheckoutPayment> saleOfEveryKind() {
    for (quint32 seed = 1;; ++seed) {
        QRandomGenerator rnd(seed);
        const CheckoutSale sale = TillSales::randomSale(rnd);
        const CheckoutPayment pay = TillSales::randomPayment(rnd, sale, QStringLiteral("T2"));
        if (sale.lines.size() >= 3 && sale.member && pay.giftCardId && sale.order.quantity > Money())
            return {sale, pay};
    }
}

Money figure(Database& db, const QString& sql, qint64 id) {
    return toMoney(db.scalar(sql, {id}));
}

// Whether the till runs a statement that starts with `text`. The server's monitoring tables
// may miss a statement in one read and show it in the next: once seen, it stays seen.
std::function<bool()> seenRunning(Database& check, TillThread& till, const QString& text) {
    return [&check, &till, text, seen = false]() mutable {
        seen = seen || (till.attachmentId() > 0 &&
                        check.scalar(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE "
                                                    "MON$ATTACHMENT_ID = ? AND MON$STATE = 1 AND "
                                                    "MON$SQL_TEXT STARTING WITH ?"),
                                     {till.attachmentId(), text})
                                .toInt() > 0);
        return seen;
    };
}

QSet<qint64> itemsOf(const CheckoutSale& sale) {
    QSet<qint64> items;
    for (const SaleLine& l : sale.lines)
        items.insert(l.ID1.toLongLong());
    return items;
}

// A sale that shares with `other` the row of that kind alone (no other item, member or gift
// card), paid at another till.
std::pair<CheckoutSale, CheckoutPayment> saleSharing(Held held, const CheckoutSale& other,
                                                     const CheckoutPayment& otherPay) {
    for (quint32 seed = 1;; ++seed) {
        QRandomGenerator rnd(seed);
        const CheckoutSale sale = TillSales::randomSale(rnd);
        const CheckoutPayment pay = TillSales::randomPayment(rnd, sale, QStringLiteral("T1"));
        const bool sameItem = itemsOf(sale).intersects(itemsOf(other));
        const bool sameMember = sale.member && sale.memberId() == other.memberId();
        const bool sameCard = pay.giftCardId && pay.giftCardId == otherPay.giftCardId;
        if (sameItem == (held == Held::Item) && sameMember == (held == Held::Member) &&
            sameCard == (held == Held::GiftCard))
            return {sale, pay};
    }
}

}  // namespace

class PostingContentionTest : public QObject {
    Q_OBJECT
private slots:
    void waitsForTheRowBeforeStoring_data();
    void waitsForTheRowBeforeStoring();
    void waitsForItsTurnThenPostsAtOnce_data();
    void waitsForItsTurnThenPostsAtOnce();
    void oneTillAtATimeHoldsATurn_data();
    void oneTillAtATimeHoldsATurn();
};

void PostingContentionTest::waitsForTheRowBeforeStoring_data() {
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("change");  // the other till's change of the row, one less or more
    QTest::addColumn<QString>("figure");  // the figure the change and the sale both move
    QTest::newRow("an item another till sells")
        << int(Held::Item)
        << QStringLiteral("UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG = KU_CUN_SHU_LIANG - 1 WHERE ID = ?")
        << QStringLiteral("SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = ?");
    QTest::newRow("the member another till sells to")
        << int(Held::Member) << QStringLiteral("UPDATE HUI_YUAN_BIAO SET JI_FEN = JI_FEN + 1 WHERE ID = ?")
        << QStringLiteral("SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID = ?");
    QTest::newRow("the gift card another till takes")
        << int(Held::GiftCard) << QStringLiteral("UPDATE LI_PIN_KA_BIAO SET JIN_E = JIN_E - 1 WHERE ID = ?")
        << QStringLiteral("SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID = ?");
}

void PostingContentionTest::waitsForTheRowBeforeStoring() {
    QFETCH(int, held);
    QFETCH(QString, change);
    QFETCH(QString, figure);
    ServerDb shop;
    auto check = shop.connectTill(QStringLiteral("check"));
    stockTheShop(*check);
    const auto [sale, pay] = saleOfEveryKind();

    // The row the other till changes, and what the sale itself does to the figure.
    qint64 id = 0;
    Money bySale;
    Money byOther = Money::fromUnits(-1);
    switch (Held(held)) {
        case Held::Item:
            id = sale.lines.last().ID1.toLongLong();  // the till locks it after the others
            for (const SaleLine& l : sale.lines) {
                if (l.ID1.toLongLong() == id)
                    bySale -= Money::fromDouble(l.SHU_LIANG);
            }
            break;
        case Held::Member:
            id = sale.memberId();
            bySale = sale.order.points;
            byOther = Money::fromUnits(1);
            break;
        case Held::GiftCard:
            id = *pay.giftCardId;
            bySale = -pay.amounts[Tender::GiftCard];
            break;
    }
    const Money before = ::figure(*check, figure, id);
    const qint64 payments = check->Current_Generator_Id(QStringLiteral("ZHI_FU_BIAO"));
    const qint64 lines = check->Current_Generator_Id(QStringLiteral("XIAO_SHOU_BIAO"));

    std::atomic<int> conflicts = 0;
    TillThread till([&] { return shop.connectTill(QStringLiteral("till")); });
    // The other till's sale ends first, however the test ends: the till may be waiting for it.
    auto other = shop.connectTill(QStringLiteral("other"));
    Transaction otherSale(*other);
    other->exec(change, {id});
    till.post([&](Database& db) {
        db.setConflictHook([&](const DbError&) { ++conflicts; });
        PostingMark posting;
        CheckoutPosting::Post_Sale(db, sale, std::nullopt, pay, &posting);
    });
    // The till waits for the row: its change of the row's table is under way, held by the
    // other's.
    const QString table = change.section(u' ', 1, 1);
    auto waiting = seenRunning(*check, till, QStringLiteral("UPDATE ") + table);
    QTRY_VERIFY_WITH_TIMEOUT(waiting(), 60000);
    // Nothing of the sale is stored yet, not even in the till's own transaction: its payment
    // and lines draw their ids when they are written.
    QCOMPARE(check->Current_Generator_Id(QStringLiteral("ZHI_FU_BIAO")), payments);
    QCOMPARE(check->Current_Generator_Id(QStringLiteral("XIAO_SHOU_BIAO")), lines);
    QVERIFY(!till.idle());

    otherSale.commit();
    QVERIFY(till.wait());
    QCOMPARE(till.takeFailures(), QStringList());
    // One conflict, after the wait; the sale then stored once, its rows written once.
    QCOMPARE(conflicts.load(), 1);
    QCOMPARE(check->scalar(QStringLiteral("SELECT COUNT(*) FROM ZHI_FU_BIAO")).toInt(), 1);
    QCOMPARE(check->scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO")).toInt(),
             int(sale.lines.size()));
    QCOMPARE(check->Current_Generator_Id(QStringLiteral("ZHI_FU_BIAO")), payments + 1);
    QCOMPARE(check->Current_Generator_Id(QStringLiteral("XIAO_SHOU_BIAO")), lines + sale.lines.size());
    // Neither till's change is lost.
    QCOMPARE(::figure(*check, figure, id), before + byOther + bySale);
}

void PostingContentionTest::waitsForItsTurnThenPostsAtOnce_data() {
    QTest::addColumn<int>("held");
    QTest::newRow("an item both sell") << int(Held::Item);
    QTest::newRow("a member both sell to") << int(Held::Member);
    QTest::newRow("a gift card both take") << int(Held::GiftCard);
}

void PostingContentionTest::waitsForItsTurnThenPostsAtOnce() {
    QFETCH(int, held);
    ServerDb shop;
    auto check = shop.connectTill(QStringLiteral("check"));
    stockTheShop(*check);
    const auto [sale, pay] = saleOfEveryKind();
    const auto [first, firstPay] = saleSharing(Held(held), sale, pay);
    qint64 id = 0;
    QString figure;
    Money byBoth;
    switch (Held(held)) {
        case Held::Item:
            id = *(itemsOf(first) & itemsOf(sale)).cbegin();
            figure = QStringLiteral("SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = ?");
            for (const CheckoutSale* s : {&sale, &first}) {
                for (const SaleLine& l : s->lines) {
                    if (l.ID1.toLongLong() == id)
                        byBoth -= Money::fromDouble(l.SHU_LIANG);
                }
            }
            break;
        case Held::Member:
            id = sale.memberId();
            figure = QStringLiteral("SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID = ?");
            byBoth = sale.order.points + first.order.points;
            break;
        case Held::GiftCard:
            id = *pay.giftCardId;
            figure = QStringLiteral("SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID = ?");
            byBoth = -pay.amounts[Tender::GiftCard] - firstPay.amounts[Tender::GiftCard];
            break;
    }
    const Money before = ::figure(*check, figure, id);

    // The first till's posting stops right before its commit, holding its rows.
    std::binary_semaphore commit(0);
    std::atomic<bool> committing = false;
    std::atomic<int> conflicts = 0;
    TillThread firstTill([&] { return shop.connectTill(QStringLiteral("first")); });
    TillThread till([&] { return shop.connectTill(QStringLiteral("till")); });
    // However the test ends, the first till commits (before the tills end: the second may be
    // waiting for it).
    std::atomic<bool> released = false;
    const auto letCommit = [&] {
        if (committing && !released.exchange(true))
            commit.release();
    };
    const auto release = qScopeGuard(letCommit);
    firstTill.post([&](Database& db) {
        db.setCommitHook([&](Database::CommitStep step) {
            if (step == Database::CommitStep::Before && !committing.exchange(true))
                commit.acquire();
        });
        PostingMark posting;
        CheckoutPosting::Post_Sale(db, first, std::nullopt, firstPay, &posting);
    });
    QTRY_VERIFY_WITH_TIMEOUT(committing.load(), 60000);
    const qint64 receipts = check->Current_Generator_Id(QStringLiteral("LIU_SHUI_HAO"));
    const qint64 payments = check->Current_Generator_Id(QStringLiteral("ZHI_FU_BIAO"));

    std::atomic<bool> asked = false;
    till.post([&](Database& db) {
        db.setConflictHook([&](const DbError&) { ++conflicts; });
        db.setTurnHook([&](Database::TurnStep step) { asked = asked || step == Database::TurnStep::Asking; });
        PostingMark posting;
        CheckoutPosting::Post_Sale(db, sale, std::nullopt, pay, &posting);
    });
    QTRY_VERIFY_WITH_TIMEOUT(asked.load(), 60000);
    // The turn at the row is the first till's: a third till asking for it meanwhile is refused
    // when its wait of a second is over.
    const PostingTurn::Row row = Held(held) == Held::Item     ? PostingTurn::Row::Item
                                 : Held(held) == Held::Member ? PostingTurn::Row::Member
                                                              : PostingTurn::Row::GiftCard;
    isc_db_handle attachment = Attachment_Of(*check);
    QVERIFY(!IscReservingTransaction::Begin(&attachment, {PostingTurn::Table(PostingTurn::Turn_Of(row, id))},
                                            1, IscReservingTransaction::Reserve::Write));
    // The till waits for its turn and has begun nothing: not even its receipt number is drawn.
    QCOMPARE(check->Current_Generator_Id(QStringLiteral("LIU_SHUI_HAO")), receipts);
    QCOMPARE(check->Current_Generator_Id(QStringLiteral("ZHI_FU_BIAO")), payments);
    QVERIFY(!till.idle());

    letCommit();
    QVERIFY(firstTill.wait());
    QVERIFY(till.wait());
    QCOMPARE(firstTill.takeFailures(), QStringList());
    QCOMPARE(till.takeFailures(), QStringList());
    // Its posting began after the first till's commit: no conflict, nothing run twice.
    QCOMPARE(conflicts.load(), 0);
    QCOMPARE(check->scalar(QStringLiteral("SELECT COUNT(*) FROM ZHI_FU_BIAO")).toInt(), 2);
    QCOMPARE(check->Current_Generator_Id(QStringLiteral("ZHI_FU_BIAO")), payments + 1);
    QCOMPARE(check->scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO")).toInt(),
             int(sale.lines.size() + first.lines.size()));
    // Neither sale's change of the shared row is lost.
    QCOMPARE(::figure(*check, figure, id), before + byBoth);
}

void PostingContentionTest::oneTillAtATimeHoldsATurn_data() {
    QTest::addColumn<bool>("firstWrites");
    QTest::addColumn<bool>("secondWrites");
    QTest::addColumn<bool>("bothHold");
    // A turn reserves its table for protected write: one transaction at a time holds that.
    QTest::newRow("a turn beside a turn") << true << true << false;
    // Protected read (as the sold lines' fill reserves) is shared, so it could not be a turn.
    QTest::newRow("a read beside a read") << false << false << true;
    QTest::newRow("a read beside a turn") << true << false << false;
}

void PostingContentionTest::oneTillAtATimeHoldsATurn() {
    QFETCH(bool, firstWrites);
    QFETCH(bool, secondWrites);
    QFETCH(bool, bothHold);
    ServerDb shop;
    auto first = shop.connectTill(QStringLiteral("first"));
    auto second = shop.connectTill(QStringLiteral("second"));
    const QStringList tables{PostingTurn::Table(0)};
    const auto mode = [](bool writes) {
        return writes ? IscReservingTransaction::Reserve::Write : IscReservingTransaction::Reserve::Read;
    };
    isc_db_handle one = Attachment_Of(*first);
    isc_db_handle two = Attachment_Of(*second);
    const auto held = IscReservingTransaction::Begin(&one, tables, 1, mode(firstWrites));
    QVERIFY(held);
    // The second waits a second for the first to end.
    QCOMPARE(IscReservingTransaction::Begin(&two, tables, 1, mode(secondWrites)) != nullptr, bothHold);
}

QTEST_GUILESS_MAIN(PostingContentionTest)
#include "posting_contention_test.moc"
