// Two tills on one shop database through the Firebird server on loopback, driven from a seed:
// sales (to members, paid in part from their stored value or a gift card, some with a line
// returned from an older receipt, some with the answer to their commit lost on the way), sales
// held to a file and recalled later, receipts and lines deleted through the daily detail, a
// supplier and a tax renamed, item, member and gift card pages opened at one step and saved at
// a later one, member recharges, cards reported lost on another station, purchase documents,
// fills (as a first start after an update makes them) and folds of the kept summaries, a
// till's item list read again. Steps of the two tills run one after the other or at the same
// time; the kinds of step and how often each comes are one table (Step_Kinds). After every
// round: each kept summary equals its statement, no row names a renamed supplier or tax, no
// supplier or tax appeared that nobody typed, every payment is one sale, no sale is lost and
// each is its till's, the stock, the members' points, stored value and purchase totals and the
// gift cards' amounts are what the steps made them, and every column a page or another
// station set holds that value until it is set again (no page undoes another's change), and
// each sale a till was told is stored is stored once, as its own (by its posting's token).
// A second run of the seeds is on a server of the test's own, killed now and then: with the
// tills idle, or with a till at its sale's commit, whose outcome it then does not learn. Now
// and then between rounds a generator goes back, or a data initialisation of an old date range
// runs, while one till stands at its sale's commit holding the numbers it drew, and the other
// sells.
#include "administration/maintenance/logic/DataInitialiser.h"
#include "checkout/posting/CheckoutPosting.h"
#include "core/db/ItemSaleLines.h"
#include "core/db/PostingTurn.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/SalesDaySummary.h"
#include "core/db/SoldLinesFill.h"
#include "core/db/Transaction.h"
#include "core/lists/RegisterNames.h"
#include "core/lists/RegisterRules.h"
#include "members/cards/Tform_gift_cards.h"
#include "members/store/MemberStore.h"
#include "merchandise/items/ItemStore.h"
#include "merchandise/purchase/PurchasePosting.h"
#include "merchandise/suppliers/SupplierStore.h"
#include "merchandise/taxes/TaxStore.h"
#include "sales/engine/HeldOrder.h"
#include "statistics/KeptSummaryChecks.h"
#include "statistics/daily/logic/SaleDeletion.h"
#include "statistics/tills/TwoTillsLedger.h"
#include "support/CutProxy.h"
#include "support/PrivateServer.h"
#include "support/RunSettings.h"
#include "support/ServerDb.h"
#include "support/TestParts.h"
#include "support/TillThread.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;
using namespace TwoTills;

namespace {

// The kinds of step a till takes, each as often as its weight (of their sum).
enum class Kind {
    Sale,
    Hold,  // hold a sale to a file, or recall the one held and pay it
    DeleteReceipt,
    DeleteLine,
    Rename,
    ReadItems,
    ItemPage,    // open an item's page, or save the one open
    MemberPage,  // open a member's page, or save the one open
    Recharge,
    GiftCardPage,  // open a gift card's page, or save the one open
    LostCard,      // another station disables or enables a member's or a gift card
    Purchase,      // open a purchase document, or save the one open
    Fill,
    Fold,
};
struct StepKind {
    Kind kind;
    int weight;
};
constexpr StepKind Step_Kinds[] = {
    {Kind::Sale, 15},    {Kind::Hold, 4},          {Kind::DeleteReceipt, 5}, {Kind::DeleteLine, 4},
    {Kind::Rename, 5},   {Kind::ReadItems, 2},     {Kind::ItemPage, 17},     {Kind::MemberPage, 15},
    {Kind::Recharge, 3}, {Kind::GiftCardPage, 14}, {Kind::LostCard, 3},      {Kind::Purchase, 3},
    {Kind::Fill, 6},     {Kind::Fold, 4},
};

// Item pages open items 1..Page_Items only; a page opens the row the other till's page has open
// two times in three, so that the two tills' pages meet.
constexpr int Page_Items = 3;

const QString Fill_Step = u"fill the kept summaries from the lines"_s;

// The shop (TwoTillsLedger.h); items 1-6 of supplier 1, 7-12 of supplier 2; every item taxed
// by tax 1, items 7-12 by tax 2 as well.
void openShop(Database& db) {
    TillShop::stockTheShop(db, Items, Members);
    db.exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG, ZHUANG_TAI) VALUES (1, '甲', 1)"_s);
    db.exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG, ZHUANG_TAI) VALUES (2, '乙', 1)"_s);
    db.exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (1, '增值税', 13, 1)"_s);
    db.exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (2, '消费税', 5, 1)"_s);
    db.scalar(
        u"SELECT GEN_ID(S_GONG_YING_SHANG_BIAO_ID, 2), GEN_ID(S_SHUI_LV_BIAO_ID, 2) FROM RDB$DATABASE"_s);
    db.exec(
        u"UPDATE SHANG_PIN_BIAO SET GONG_YING_SHANG = IIF(ID <= 6, '甲', '乙'), SHUI_LV1 = '增值税', "
        "SHUI_LV2 = IIF(ID <= 6, NULL, '消费税')"_s);
}

// A sale as a till rings it up: its lines, its payment, and the items of its lines.
struct RungSale {
    CheckoutSale sale;
    CheckoutPayment pay;
    QVector<int> items;
};

// A till: its connection on a thread of its own, and what it holds from earlier steps.
struct Till {
    int index;  // 0 for A, 1 for B
    QString name;
    std::unique_ptr<TillThread> thread;
    const Till* other = nullptr;
    struct ItemView {
        QString supplier, tax1, tax2;
    };
    std::map<int, ItemView> catalog{};  // the item list as the till read it last
    std::optional<ItemRecord> itemPage{};
    std::optional<MemberRecord> memberPage{};
    std::optional<std::pair<qint64, RegisterPage>> cardPage{};  // the card and its page as loaded
    std::optional<std::pair<QString, qint64>> document{};       // the supplier shown and its row
    std::optional<RungSale> held{};                             // the sale held to `heldFile`
    QString heldFile{};
};

void readCatalog(Database& db, Till& till) {
    till.catalog.clear();
    for (const QVariantList& r :
         db.rows(u"SELECT ID, GONG_YING_SHANG, SHUI_LV1, SHUI_LV2 FROM SHANG_PIN_BIAO WHERE ID <= ?"_s,
                 {Items}, 4))
        till.catalog[r.at(0).toInt()] = {r.at(1).toString(), r.at(2).toString(), r.at(3).toString()};
}

SaleLine lineOf(const Till& till, int item, int quantity) {
    const Till::ItemView& v = till.catalog.at(item);
    SaleLine l;
    l.ID1 = QString::number(item);
    l.TIAO_MA = u"69%1"_s.arg(item, 5, 10, QLatin1Char('0'));
    l.PIN_MING = u"商品%1"_s.arg(item);
    l.GONG_YING_SHANG = v.supplier;
    l.Tax_Name1 = v.tax1;
    l.Tax_Name2 = v.tax2;
    l.SHU_LIANG = quantity;
    l.YUAN_JIA = l.SHOU_JIA = 10 + item;
    l.SHI_SHOU_JIN_E = quantity * (10.0 + item);
    l.ZONG_JIN_E = Money::fromDouble(l.SHI_SHOU_JIN_E);
    return l;
}

// The till's sale from `seed`: 1 to 3 lines, a line returned from `returnFrom` when given; to
// a member half the time (points as much as each line's amount), paid in part from the
// member's stored value now and then and from a gift card half the time, the rest in cash.
RungSale ringUp(const Till& till, quint32 seed, int daysBack, qint64 returnFrom, int returnItem) {
    QRandomGenerator r(seed);
    RungSale s;
    CheckoutSale& sale = s.sale;
    const int count = r.bounded(1, 4);
    for (int i = 0; i < count; ++i) {
        const int item = r.bounded(1, Items + 1);
        sale.lines << lineOf(till, item, r.bounded(1, 4));
        s.items << item;
    }
    if (returnFrom) {
        SaleLine back = lineOf(till, returnItem, -1);
        back.originReceipt = returnFrom;
        sale.lines << back;
        s.items << -returnItem;
    }
    const int member = r.bounded(2) ? r.bounded(1, Members + 1) : 0;
    const QDateTime when = QDateTime::currentDateTime().addDays(-daysBack);
    for (SaleLine& l : sale.lines) {
        l.SHI_JIAN = when;
        if (member) {
            l.JI_FEN = l.ZONG_JIN_E;
            l.CAN_YU_JI_FEN = true;
        }
        sale.order.total += l.ZONG_JIN_E;
        sale.order.quantity += Money::fromDouble(l.SHU_LIANG);
        sale.order.points += l.JI_FEN;
    }
    sale.header.cashier = u"admin"_s;
    sale.header.till = till.name;
    sale.header.saleDate = when;
    CheckoutPayment& pay = s.pay;
    if (member) {
        SaleMember m;
        m.cardNumber = memberCard(member);
        m.row = {{u"ID"_s, member}, {u"KA_HAO"_s, m.cardNumber}};
        sale.member = m;
        sale.header.cardNumber = m.cardNumber;
        pay.memberCardId = m.cardNumber;
    }
    pay.amounts.due = sale.order.total;
    Money rest = sale.order.total;
    if (member && rest > Money() && r.bounded(3) == 0) {
        pay.amounts[Tender::StoredValue] = qMin(rest, Money::fromUnits(r.bounded(1, 10)));
        rest -= pay.amounts[Tender::StoredValue];
    }
    if (rest > Money() && r.bounded(2) == 0) {
        pay.giftCardId = r.bounded(1, Gift_Cards + 1);
        pay.amounts[Tender::GiftCard] = qMin(rest, Money::fromUnits(r.bounded(1, 10)));
        rest -= pay.amounts[Tender::GiftCard];
    }
    pay.amounts[Tender::Cash] = rest;
    pay.tillId = till.name;
    pay.userCode = u"admin"_s;
    pay.paymentTime = when;
    return s;
}

}  // namespace

class TwoTillsSequencesTest : public QObject {
    Q_OBJECT
private slots:
    void randomRounds_data();
    void randomRounds();
    void serverDiesBetweenRounds_data();
    void serverDiesBetweenRounds();

private:
    // The step the seed chose for `till` (among `only` when given), to run on its thread; a
    // text naming it.
    std::pair<QString, TillThread::Step> chooseStep(Till& till, bool canCut, QVector<Kind> only = {});
    std::pair<QString, TillThread::Step> saleStep(Till& till, bool canCut, quint32 seed);
    std::pair<QString, TillThread::Step> holdStep(Till& till, quint32 seed);
    std::pair<QString, TillThread::Step> itemPageStep(Till& till, quint32 seed);
    std::pair<QString, TillThread::Step> memberPageStep(Till& till, quint32 seed);
    std::pair<QString, TillThread::Step> cardPageStep(Till& till, quint32 seed);
    std::pair<QString, TillThread::Step> purchaseStep(Till& till, quint32 seed);
    // Posts a rung-up sale on the till (its commit's answer lost when `cut`) and notes what a
    // stored one did.
    void post(Database& db, const Till& till, const RungSale& s, bool cut);
    // Notes what a sale the till was told is stored did.
    void noteStored(const Till& till, const RungSale& s, const PostingMark& posting);
    // The private server killed and started again while the tills stand idle, or killed while
    // a till stands at its sale's commit; the till's sale then has an unknown outcome.
    void serverEvent(Till& a, Till& b, Database& checker, QStringList& steps, int round);
    // A till stands at its sale's commit holding the numbers it drew; a generator goes back
    // (set by hand) or a data initialisation of an old range runs; the other till sells a sale
    // that shares no row with it.
    void numbersEvent(Till& a, Till& b, Database& checker, QStringList& steps, int round);
    // The rounds of a seed on the shop database `file`, served by the server on `port`: the
    // shared one, or the private `server`, which then now and then dies.
    void runRounds(int seed, const QString& file, quint16 port, PrivateServer* server);
    QStringList problems(Database& db);
    // A receipt a till stored (0 when none), drawn by the seed.
    qint64 anyReceipt();

    // Runs till A's fill and till B's step so that they meet: with `bFirst` B's step holds its
    // commit until the fill has begun or waits for it; otherwise B's step begins once the fill
    // holds the lines, and the fill goes on once B's step waits for it or has ended.
    bool meetAFill(Till& a, const TillThread::Step& fill, Till& b, const TillThread::Step& step, bool bFirst,
                   Database& watcher);

    QRandomGenerator m_random;
    QRandomGenerator m_numbers;  // the numbers events' own (the steps' draws stay as they were)
    Ledger* m_ledger = nullptr;
    CutProxy* m_proxy = nullptr;
    PrivateServer* m_server = nullptr;
    int m_serverEvents = 0;
    SoldLinesFill::Hooks m_fillHooks;      // for the fill step
    std::function<void()> m_afterEmptied;  // the fill step emptied the summaries
};

bool TwoTillsSequencesTest::meetAFill(Till& a, const TillThread::Step& fill, Till& b,
                                      const TillThread::Step& step, bool bFirst, Database& watcher) {
    // The watcher finds B's step by B's connection: after the server was started again, B opens
    // it again first.
    if (m_server && !b.thread->run([](Database& db) { db.scalar(u"SELECT 1 FROM RDB$DATABASE"_s); }))
        return false;
    Signal atCommit, holds, go;
    const auto waitsOrEnded = [&] {
        return b.thread->idle() ||
               watcher.scalar(
                          u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = ? AND MON$STATE = 1"_s,
                          {b.thread->attachmentId()})
                       .toInt() > 0;
    };
    bool met = true;
    if (bFirst) {
        // (On A's thread, once the summaries are empty: B's step runs up to its commit.)
        m_afterEmptied = [&] {
            b.thread->post([&](Database& db) {
                db.setCommitHook([&](Database::CommitStep s) {
                    if (s == Database::CommitStep::Before && !atCommit.raised()) {
                        atCommit.raise();
                        go.wait();
                    }
                });
                step(db);
                db.setCommitHook({});
            });
            QDeadlineTimer deadline(60000);
            while (!atCommit.wait(20) && !b.thread->idle() && !deadline.hasExpired()) {
            }
            met = !deadline.hasExpired();
        };
        m_fillHooks = {[&] { go.raise(); }, [&] { go.raise(); }};
        a.thread->post(fill);
    } else {
        m_fillHooks = {{}, [&] {
                           b.thread->post(step);
                           holds.raise();
                           go.wait();
                       }};
        a.thread->post(fill);
        met = QTest::qWaitFor([&] { return holds.raised() || a.thread->idle(); }, 60000) &&
              QTest::qWaitFor(waitsOrEnded, 60000);
        go.raise();
    }
    const bool ended = a.thread->wait() && b.thread->wait();
    m_fillHooks = {};
    m_afterEmptied = {};
    if (!holds.raised() && !bFirst)
        b.thread->run(step);  // the fill did not get the lines: B's step on its own
    return met && ended;
}

void TwoTillsSequencesTest::randomRounds_data() {
    QTest::addColumn<int>("seed");
    const int first = Run_Setting("POS_TWO_TILLS_FIRST_SEED", 1);
    const int count = Run_Setting("POS_TWO_TILLS_SEEDS", 3);
    for (int seed = first; seed < first + count; ++seed)
        QTest::addRow("seed %d", seed) << seed;
}

void TwoTillsSequencesTest::randomRounds() {
    QFETCH(int, seed);
    SKIP_UNLESS_IN_THIS_PART();
    ServerDb shop;
    runRounds(seed, shop.file(), ConnectionSettings::Default_Port, nullptr);
}

void TwoTillsSequencesTest::serverDiesBetweenRounds_data() {
    QTest::addColumn<int>("seed");
    const int first = Run_Setting("POS_TWO_TILLS_FIRST_SEED", 1);
    const int count = Run_Setting("POS_TWO_TILLS_SERVER_SEEDS", 2);
    for (int seed = first; seed < first + count; ++seed)
        QTest::addRow("seed %d", seed) << seed;
}

// As randomRounds, on a server of the test's own that is killed now and then: while the tills
// stand idle, or while a till stands at its sale's commit (or, for till A, once its commit is
// done and the answer lost on the way); it is started again and the tills go on.
void TwoTillsSequencesTest::serverDiesBetweenRounds() {
    QFETCH(int, seed);
    SKIP_UNLESS_IN_THIS_PART();
    if (const QString why = PrivateServer::Unavailable(); !why.isEmpty())
        QSKIP(qPrintable(u"no server of the test's own can run here: "_s + why));
    PrivateServer server;
    const QString file = server.copyTemplate(u"shop.db"_s);
    QString error;
    if (!server.start(&error))
        QSKIP(qPrintable(u"no server of the test's own can run here: "_s + error));
    runRounds(seed, file, server.port(), &server);
}

void TwoTillsSequencesTest::serverEvent(Till& a, Till& b, Database& checker, QStringList& steps, int round) {
    ++m_serverEvents;
    const int kind = m_random.bounded(3);
    QString error;
    if (kind == 0) {
        steps << u"%1: the server is killed and started again"_s.arg(round);
        m_server->kill();
        QVERIFY2(m_server->start(&error), qPrintable(error));
        return;
    }
    // Only till A's answers pass the proxy, which can lose one.
    const bool afterCommit = kind == 2;
    Till& till = afterCommit || m_random.bounded(2) ? a : b;
    Till& other = &till == &a ? b : a;
    const RungSale s = ringUp(till, m_random.generate(), 0, 0, 0);
    steps << u"%1: the server is killed as till %2's sale %3, and started again"_s.arg(round).arg(
        till.name, afterCommit ? u"has committed, the answer lost"_s : u"stands at its commit"_s);
    Signal atCommit, goOn;
    PostingMark posting;
    bool unknown = false, refused = false;
    const auto release = qScopeGuard([&] {
        goOn.raise();
        till.thread->wait();
        m_proxy->setRefusing(false);
    });
    till.thread->post([&](Database& db) {
        if (afterCommit) {
            db.setCommitHook([this, lost = false](Database::CommitStep step) mutable {
                if (step == Database::CommitStep::Before && !std::exchange(lost, true)) {
                    m_proxy->setRefusing(true);
                    m_proxy->loseNextAnswer();
                }
            });
        } else {
            db.setCommitHook(Hold_At_Commit(atCommit, goOn));
        }
        try {
            CheckoutPosting::Post_Sale(db, s.sale, std::nullopt, s.pay, &posting);
        } catch (const PostingUnknown&) {
            unknown = true;
        } catch (const PostingRefused&) {
            refused = true;  // a guard held it back: nothing stored
        }
        db.setCommitHook({});
    });
    if (!afterCommit) {
        QDeadlineTimer deadline(60000);
        while (!atCommit.wait(20) && !till.thread->idle() && !deadline.hasExpired()) {
        }
        QVERIFY2(!deadline.hasExpired(), "the sale neither reached its commit nor ended");
    }
    if (atCommit.raised())
        m_server->kill();
    goOn.raise();
    QVERIFY(till.thread->wait());
    m_server->kill();
    QVERIFY2(m_server->start(&error), qPrintable(error));
    m_proxy->setRefusing(false);
    const QStringList failures = till.thread->takeFailures();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    if (refused)
        return;
    QVERIFY2(unknown, "the till was told the outcome of a sale whose server died at its commit");
    QVERIFY(posting.mayBeStored);
    // Of unknown outcome: stored once as the till's (the commit was done), or not at all.
    const QList<QVariantList> rows =
        checker.rows(u"SELECT LIU_SHUI_HAO, SHOU_YIN_TAI FROM ZHI_FU_BIAO WHERE JIE_ZHANG_BIAO_SHI = ?"_s,
                     {posting.token}, 2);
    QCOMPARE(rows.size(), afterCommit ? 1 : 0);
    if (afterCommit) {
        QCOMPARE(rows.at(0).at(0).toLongLong(), posting.receiptNumber);
        QCOMPARE(rows.at(0).at(1).toString().trimmed(), till.name);
    }
    // The other till pays first (a number drawn before the kill may be handed out again), then
    // the till pays its sale again.
    auto [otherStep, runOther] = saleStep(other, false, m_random.generate());
    steps << u"%1: %2 %3, then %4 pays its sale again"_s.arg(round).arg(other.name, otherStep, till.name);
    QVERIFY(other.thread->run(runOther));
    std::optional<CheckoutPosting::SaleStored> stored;
    QVERIFY(till.thread->run([&](Database& db) {
        try {
            stored = CheckoutPosting::Post_Sale(db, s.sale, std::nullopt, s.pay, &posting);
        } catch (const PostingRefused&) {
            // Not stored, and the other till's sale took what it needed meanwhile.
            return;
        }
        noteStored(till, s, posting);
    }));
    QVERIFY2(stored || !afterCommit, "a sale stored before was refused when paid again");
    if (stored)
        QCOMPARE(*stored,
                 afterCommit ? CheckoutPosting::SaleStored::Before : CheckoutPosting::SaleStored::Now);
}

namespace {

// The turn tables of a sale's rows (PostingTurn): two sales with none in common never wait for
// each other's turn.
std::set<int> turnsOf(const RungSale& s) {
    std::set<int> turns;
    for (const SaleLine& l : s.sale.lines)
        turns.insert(PostingTurn::Turn_Of(PostingTurn::Row::Item, l.ID1.toLongLong()));
    if (const qint64 member = s.sale.memberId())
        turns.insert(PostingTurn::Turn_Of(PostingTurn::Row::Member, member));
    if (s.pay.giftCardId)
        turns.insert(PostingTurn::Turn_Of(PostingTurn::Row::GiftCard, *s.pay.giftCardId));
    return turns;
}

}  // namespace

void TwoTillsSequencesTest::numbersEvent(Till& a, Till& b, Database& checker, QStringList& steps, int round) {
    Till& till = m_numbers.bounded(2) ? a : b;
    Till& other = &till == &a ? b : a;
    const RungSale held = ringUp(till, m_numbers.generate(), 0, 0, 0);
    RungSale sold;
    for (bool apart = false; !apart;) {
        sold = ringUp(other, m_numbers.generate(), 0, 0, 0);
        const std::set<int> mine = turnsOf(held), theirs = turnsOf(sold);
        apart = std::none_of(theirs.begin(), theirs.end(), [&](int t) { return mine.count(t) > 0; });
    }
    const int kind = m_numbers.bounded(4);
    const int back = m_numbers.bounded(1, 4);
    const char* const generators[] = {"LIU_SHUI_HAO", "XIAO_SHOU_BIAO", "ZHI_FU_BIAO"};
    const QString what = kind < 3
                             ? u"S_%1_ID set back by %2"_s.arg(QLatin1StringView(generators[kind])).arg(back)
                             : u"a data initialisation of 2001"_s;
    steps << u"%1: till %2's sale stands at its commit, %3, till %4 sells"_s.arg(round).arg(till.name, what,
                                                                                            other.name);
    Signal atCommit, goOn;
    const auto release = qScopeGuard([&] {
        goOn.raise();
        till.thread->wait();
        other.thread->wait();
    });
    till.thread->post([&](Database& db) {
        db.setCommitHook(Hold_At_Commit(atCommit, goOn));
        post(db, till, held, false);
    });
    QDeadlineTimer deadline(60000);
    while (!atCommit.wait(20) && !till.thread->idle() && !deadline.hasExpired()) {
    }
    QVERIFY2(!deadline.hasExpired(), "the sale neither reached its commit nor ended");
    if (kind < 3) {
        const QString generator = QLatin1StringView(generators[kind]);
        checker.exec(u"SET GENERATOR S_%1_ID TO %2"_s.arg(generator).arg(
            std::max<qint64>(0, checker.Current_Generator_Id(generator) - back * (kind == 1 ? 3 : 1))));
    } else {
        DataInitialiser initialiser(checker);
        initialiser.setRange(QDate(2001, 1, 1), QDate(2001, 12, 31));
        initialiser.Clear({DataInitialiser::Sales}, {});
    }
    // The other till's sale draws the numbers the held one holds: it ends, or waits in an insert
    // for the held sale's commit. (The watcher finds it by its connection: after the server was
    // started again, the till opens it again first.)
    if (m_server)
        QVERIFY(other.thread->run([](Database& db) { db.scalar(u"SELECT 1 FROM RDB$DATABASE"_s); }));
    other.thread->post([&](Database& db) { post(db, other, sold, false); });
    QVERIFY(QTest::qWaitFor(
        [&] {
            return other.thread->idle() ||
                   checker.scalar(
                              u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = ? AND "
                              "MON$STATE = 1 AND MON$SQL_TEXT STARTING WITH 'INSERT'"_s,
                              {other.thread->attachmentId()})
                           .toInt() > 0;
        },
        60000));
    goOn.raise();
    QVERIFY(till.thread->wait());
    QVERIFY(other.thread->wait());
    const QStringList failures = till.thread->takeFailures() + other.thread->takeFailures();
    QVERIFY2(failures.isEmpty(), qPrintable(steps.last() + u": "_s + failures.join(u'\n')));
}

void TwoTillsSequencesTest::post(Database& db, const Till& till, const RungSale& s, bool cut) {
    PostingMark posting;
    if (cut)
        db.setCommitHook([this, hooked = false](Database::CommitStep step) mutable {
            if (step == Database::CommitStep::Before && !hooked) {
                hooked = true;
                m_proxy->loseNextAnswer();
            }
        });
    bool refused = false;
    try {
        CheckoutPosting::Post_Sale(db, s.sale, std::nullopt, s.pay, &posting);
    } catch (const PostingRefused&) {
        // Returned already by the other till meanwhile: nothing stored.
        refused = true;
    }
    db.setCommitHook({});
    if (!refused && CheckoutPosting::Sale_Stored(db, posting))
        noteStored(till, s, posting);
}

void TwoTillsSequencesTest::noteStored(const Till& till, const RungSale& s, const PostingMark& posting) {
    const qint64 number = posting.receiptNumber;
    std::lock_guard lock(m_ledger->mutex);
    if (m_ledger->lines[number] > 0)
        throw DbError(u"receipt %1 was handed out again, to till %2"_s.arg(number).arg(till.name));
    m_ledger->receipts[number] = {s.items, till.name, s.pay.amounts.due, posting.token};
    m_ledger->lines[number] = int(s.items.size());
    m_ledger->deleted.erase(number);
    if (const qint64 member = s.sale.memberId())
        m_ledger->stored[int(member)] -= s.pay.amounts[Tender::StoredValue];
    if (s.pay.giftCardId)
        m_ledger->cards[int(*s.pay.giftCardId)] -= s.pay.amounts[Tender::GiftCard];
}

std::pair<QString, TillThread::Step> TwoTillsSequencesTest::chooseStep(Till& till, bool canCut,
                                                                       QVector<Kind> only) {
    int total = 0;
    for (const StepKind& k : Step_Kinds)
        total += only.isEmpty() || only.contains(k.kind) ? k.weight : 0;
    int roll = m_random.bounded(total);
    Kind kind = Kind::Sale;
    for (const StepKind& k : Step_Kinds) {
        if (!only.isEmpty() && !only.contains(k.kind))
            continue;
        if (roll < k.weight) {
            kind = k.kind;
            break;
        }
        roll -= k.weight;
    }
    // Values the step needs are drawn here, on the test's thread, so that the seed decides them.
    QRandomGenerator& rnd = m_random;
    const quint32 seed = rnd.generate();
    switch (kind) {
        case Kind::Sale:
            return saleStep(till, canCut, seed);
        case Kind::Hold:
            return holdStep(till, seed);
        case Kind::DeleteReceipt: {
            const qint64 receipt = anyReceipt();
            return {u"delete receipt %1"_s.arg(receipt), [this, receipt](Database& db) {
                        if (receipt == 0)
                            return;
                        const SaleDeletion::Result r = SaleDeletion::Delete_Receipt(db, receipt);
                        // Gone: the other till deleted it, or the last of its lines, first.
                        if (!r.deleted && r.message != SaleDeletion::Receipt_Gone_Text)
                            throw DbError(u"receipt %1 not deleted: %2"_s.arg(receipt).arg(r.message));
                        std::lock_guard lock(m_ledger->mutex);
                        m_ledger->deleted.insert(receipt);
                        m_ledger->lines[receipt] = 0;
                    }};
        }
        case Kind::DeleteLine: {
            const qint64 receipt = anyReceipt();
            return {u"delete a line of %1"_s.arg(receipt), [this, receipt, seed](Database& db) {
                        const QVariantList ids = db.column(
                            u"SELECT ID FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? ORDER BY ID"_s, {receipt});
                        if (ids.isEmpty())
                            return;
                        const SaleDeletion::Result r = SaleDeletion::Delete_Line(
                            db, ids.at(int(seed % quint32(ids.size()))).toLongLong());
                        std::lock_guard lock(m_ledger->mutex);
                        if (r.deleted) {
                            --m_ledger->lines[receipt];
                            if (r.receiptGone)
                                m_ledger->deleted.insert(receipt);
                        }
                    }};
        }
        case Kind::Rename: {
            const bool tax = rnd.bounded(2) == 0;
            const qint64 id = rnd.bounded(1, 3);
            QString name;
            {
                std::lock_guard lock(m_ledger->mutex);
                name = (tax ? u"税%1-%2"_s : u"供应商%1-%2"_s).arg(id).arg(++m_ledger->renames);
                (tax ? m_ledger->taxNames : m_ledger->supplierNames) << name;
            }
            return {u"rename %1 %2 to %3"_s.arg(tax ? u"tax"_s : u"supplier"_s).arg(id).arg(name),
                    [tax, id, name](Database& db) {
                        const QDateTime now = QDateTime::currentDateTime();
                        const bool saved =
                            tax ? TaxStore::Save_Tax(db, TaxRecord{id, name, QString(), QString()}, now)
                                          .outcome == TaxStore::Outcome::Saved
                                : SupplierStore::Save_Supplier(db, RegisterRow{id, name, {}}, now, QString())
                                          .outcome == RegisterStore::Outcome::Saved;
                        if (!saved)
                            throw DbError(u"rename refused"_s);
                    }};
        }
        case Kind::ReadItems:
            return {u"read the item list again"_s, [&till](Database& db) { readCatalog(db, till); }};
        case Kind::ItemPage:
            return itemPageStep(till, seed);
        case Kind::MemberPage:
            return memberPageStep(till, seed);
        case Kind::Recharge: {
            const int member = rnd.bounded(1, Members + 1);
            const Money paid = Money::fromUnits(rnd.bounded(1, 50));
            const Money bonus = Money::fromUnits(rnd.bounded(0, 5));
            return {u"recharge member %1 with %2 and %3 more"_s.arg(member).arg(paid.toString(2),
                                                                                bonus.toString(2)),
                    [this, &till, member, paid, bonus](Database& db) {
                        RechargeRequest r;
                        r.memberId = member;
                        r.card = memberCard(member);
                        r.amountPaid = paid;
                        r.bonus = bonus;
                        CheckoutPayment p;
                        p.type = BusinessType::Recharge;
                        p.amounts.due = paid;
                        p.amounts[Tender::Cash] = paid;
                        p.memberCardId = r.card;
                        p.tillId = till.name;
                        p.userCode = u"admin"_s;
                        p.paymentTime = QDateTime::currentDateTime();
                        if (!CheckoutPosting::Post_Recharge(db, r, p).posted)
                            throw DbError(u"recharge not posted"_s);
                        std::lock_guard lock(m_ledger->mutex);
                        m_ledger->stored[member] += paid + bonus;
                    }};
        }
        case Kind::GiftCardPage:
            return cardPageStep(till, seed);
        case Kind::LostCard: {
            const bool card = rnd.bounded(2) == 0;
            const int id = rnd.bounded(1, (card ? Gift_Cards : Members) + 1);
            const int state = rnd.bounded(2);
            const QString table = card ? u"LI_PIN_KA_BIAO"_s : u"HUI_YUAN_BIAO"_s;
            return {u"another station sets the state of %1 %2 to %3"_s.arg(table).arg(id).arg(state),
                    [this, &till, table, id, state](Database& db) {
                        runPosting(db, [&] {
                            db.exec(u"UPDATE %1 SET ZHUANG_TAI = ? WHERE ID = ?"_s.arg(table), {state, id});
                        });
                        m_ledger->set(till.index, {table, id, u"ZHUANG_TAI"_s, QString::number(state)});
                    }};
        }
        case Kind::Purchase:
            return purchaseStep(till, seed);
        case Kind::Fill:
            // As the first start after an update fills them, beside the other till's work.
            // The copies and the receipt summary are emptied first, as a first start finds them.
            return {Fill_Step, [this](Database& db) {
                        runPosting(db, [&] {
                            for (const QString& table : {ItemSaleHistory::Table, ItemSaleLines::Table,
                                                         ItemSaleLines::Totals_Table, ReceiptSummary::Table})
                                db.exec(u"DELETE FROM "_s + table);
                        });
                        if (m_afterEmptied)
                            m_afterEmptied();
                        SoldLinesFill::Run(db,
                                           ItemSaleLines::Fill_Statements() +
                                               ItemSaleHistory::Fill_Statements() +
                                               ReceiptSummary::Fill_Statements(),
                                           60000, m_fillHooks);
                    }};
        case Kind::Fold:
            return {u"fold the kept summaries"_s, [](Database& db) {
                        try {
                            while (SalesDaySummary::Fold_Past_Days(db, 5)) {
                            }
                            ItemSaleLines::Fold_Totals(db);
                        } catch (const DbError&) {
                            // The other till folded the same rows first: the next fold takes the rest.
                        }
                    }};
    }
    Q_UNREACHABLE();
}

std::pair<QString, TillThread::Step> TwoTillsSequencesTest::saleStep(Till& till, bool canCut, quint32 seed) {
    QRandomGenerator& rnd = m_random;
    const bool cut = canCut && rnd.bounded(10) == 0;
    const int daysBack = rnd.bounded(3);
    qint64 returnFrom = 0;
    int returnItem = 0;
    {
        std::lock_guard lock(m_ledger->mutex);
        const auto& receipts = m_ledger->receipts;
        if (!receipts.empty() && rnd.bounded(4) == 0) {
            auto it = receipts.begin();
            std::advance(it, rnd.bounded(int(receipts.size())));
            if (!m_ledger->deleted.count(it->first) && !m_ledger->deleting.count(it->first) &&
                !it->second.items.isEmpty() && it->second.items.first() > 0) {
                returnFrom = it->first;
                returnItem = it->second.items.first();
                m_ledger->returnedFrom.insert(returnFrom);
            }
        }
    }
    const QString name = cut ? u"sale, its commit's answer lost"_s
                             : (returnFrom ? u"sale returning from %1"_s.arg(returnFrom) : u"sale"_s);
    return {name, [this, &till, seed, cut, daysBack, returnFrom, returnItem](Database& db) {
                post(db, till, ringUp(till, seed, daysBack, returnFrom, returnItem), cut);
            }};
}

// A sale held to the till's file; later recalled from it (its lines and its member as the file
// gives them back) and paid.
std::pair<QString, TillThread::Step> TwoTillsSequencesTest::holdStep(Till& till, quint32 seed) {
    if (!till.held) {
        return {u"hold a sale"_s, [&till, seed](Database&) {
                    RungSale s = ringUp(till, seed, 0, 0, 0);
                    HeldSale boxes;
                    boxes.memberCard = s.sale.member ? s.sale.member->cardNumber : QString();
                    const QString refused = Write_Held_Order(till.heldFile, s.sale.lines, boxes);
                    if (!refused.isEmpty())
                        throw DbError(u"the sale was not held: "_s + refused);
                    till.held = std::move(s);
                }};
    }
    return {u"recall the held sale and pay it"_s, [this, &till](Database& db) {
                RungSale s = *till.held;
                till.held.reset();
                const HeldOrder order = Read_Held_Order(till.heldFile);
                QFile::remove(till.heldFile);
                if (!order.ok() || order.lines.size() != s.sale.lines.size())
                    throw DbError(u"the held sale came back with %1 lines: %2"_s.arg(order.lines.size())
                                      .arg(order.message));
                Money total;
                for (const SaleLine& l : order.lines)
                    total += l.ZONG_JIN_E;
                if (total != s.sale.order.total)
                    throw DbError(u"the held sale came back at %1, not %2"_s.arg(
                        total.toString(2), s.sale.order.total.toString(2)));
                s.sale.lines = order.lines;
                const QString card = Held_Sale(order).memberCard.value_or(QString());
                if (card != s.sale.header.cardNumber)
                    throw DbError(u"the held sale came back with the member %1"_s.arg(card));
                post(db, till, s, false);
            }};
}

// An item's page opened, later saved with some columns changed: the price, the name, a flag,
// the stock.
std::pair<QString, TillThread::Step> TwoTillsSequencesTest::itemPageStep(Till& till, quint32 seed) {
    if (!till.itemPage) {
        const int item = till.other->itemPage && m_random.bounded(3) ? int(till.other->itemPage->id)
                                                                     : m_random.bounded(1, Page_Items + 1);
        return {u"open the page of item %1"_s.arg(item), [&till, item](Database& db) {
                    std::optional<ItemRecord> page = ItemRecords::Load_Item(db, item);
                    RegisterNames suppliers(u"GONG_YING_SHANG_BIAO"_s), taxes(u"SHUI_LV_BIAO"_s);
                    suppliers.note(db, page->GONG_YING_SHANG);
                    page->supplierRow = suppliers.rowOf(page->GONG_YING_SHANG);
                    const QString* names[] = {&page->SHUI_LV1, &page->SHUI_LV2, &page->SHUI_LV3};
                    for (size_t i = 0; i < 3; ++i) {
                        taxes.note(db, *names[i]);
                        page->taxRows[i] = taxes.rowOf(*names[i]);
                    }
                    page->loadedStock = page->KU_CUN_SHU_LIANG;
                    till.itemPage = page;
                }};
    }
    return {
        u"save the item page of %1 opened before"_s.arg(till.itemPage->id),
        [this, &till, seed](Database& db) {
            QRandomGenerator r(seed);
            const ItemRecord loaded = *till.itemPage;
            till.itemPage.reset();
            ItemRecord page = loaded;
            const qint64 id = loaded.id;
            Money stock;
            bool* flags[] = {&page.CAN_YU_DA_ZHE, &page.CAN_YU_JI_FEN, &page.CAN_YU_TI_CHENG,
                             &page.ZHUANG_TAI};
            const int changes = r.bounded(1, 3);
            for (int c = 0; c < changes; ++c) {
                switch (r.bounded(4)) {
                    case 0:
                        page.LING_SHOU_JIA = Money::fromUnits(10 + id + r.bounded(1, 20));
                        break;
                    case 1:
                        page.PIN_MING = u"商品%1-%2"_s.arg(id).arg(r.bounded(1000));
                        break;
                    case 2: {
                        bool* flag = flags[r.bounded(4)];
                        *flag = !*flag;
                        break;
                    }
                    default:
                        stock = Money::fromUnits(r.bounded(-5, 6));
                        page.KU_CUN_SHU_LIANG = loaded.loadedStock.value_or(Money()) + stock;
                        break;
                }
            }
            // What the user changed (a flag switched twice is as it was).
            QVector<Set> sets;
            const auto note = [&](bool changed, const char* column, const QString& value) {
                if (changed)
                    sets << Set{u"SHANG_PIN_BIAO"_s, id, QString::fromLatin1(column), value};
            };
            note(page.LING_SHOU_JIA != loaded.LING_SHOU_JIA, "LING_SHOU_JIA",
                 page.LING_SHOU_JIA.value_or(Money()).toPlainString());
            note(page.PIN_MING != loaded.PIN_MING, "PIN_MING", page.PIN_MING);
            const bool was[] = {loaded.CAN_YU_DA_ZHE, loaded.CAN_YU_JI_FEN, loaded.CAN_YU_TI_CHENG,
                                loaded.ZHUANG_TAI};
            const char* flagColumns[] = {"CAN_YU_DA_ZHE", "CAN_YU_JI_FEN", "CAN_YU_TI_CHENG", "ZHUANG_TAI"};
            for (size_t f = 0; f < 4; ++f)
                note(*flags[f] != was[f], flagColumns[f], QString::number(int(*flags[f])));
            const ItemStore::Result saved =
                ItemStore::Save_Item(db, page, true, true, QDateTime::currentDateTime(), &loaded);
            if (saved.outcome != ItemStore::Outcome::Saved)
                throw DbError(u"item page not saved: "_s + ItemStore::Message(saved));
            for (const Set& s : sets)
                m_ledger->set(till.index, s);
            std::lock_guard lock(m_ledger->mutex);
            m_ledger->stock[int(id)] += stock;
            ++m_ledger->pagesSaved;
        }};
}

// A member's page opened, later saved with some of the state, the rate, the phone and the
// points changed; points a change meanwhile would take below zero refuse it.
std::pair<QString, TillThread::Step> TwoTillsSequencesTest::memberPageStep(Till& till, quint32 seed) {
    if (!till.memberPage) {
        const int member = till.other->memberPage && m_random.bounded(3) ? int(till.other->memberPage->id)
                                                                         : m_random.bounded(1, Members + 1);
        return {u"open the page of member %1"_s.arg(member),
                [&till, member](Database& db) { till.memberPage = MemberStore::Load_Member(db, member); }};
    }
    return {u"save the member page of %1 opened before"_s.arg(till.memberPage->id),
            [this, &till, seed](Database& db) {
                QRandomGenerator r(seed);
                const MemberRecord loaded = *till.memberPage;
                till.memberPage.reset();
                MemberRecord page = loaded;
                const int changes = r.bounded(1, 3);
                for (int c = 0; c < changes; ++c) {
                    switch (r.bounded(5)) {  // the points two times in five
                        case 0:
                            page.ZHUANG_TAI = !page.ZHUANG_TAI;
                            break;
                        case 1:
                            page.ZHE_KOU_LV = Money::fromUnits(r.bounded(80, 100));
                            break;
                        case 2:
                            page.DIAN_HUA = u"139%1"_s.arg(r.bounded(100000000), 8, 10, QLatin1Char('0'));
                            break;
                        default:
                            page.JI_FEN = loaded.JI_FEN + Money::fromUnits(r.bounded(-30, 31));
                            break;
                    }
                }
                // What the user changed (the state switched twice is as it was).
                QVector<Set> sets;
                const auto note = [&](bool changed, const char* column, const QString& value) {
                    if (changed)
                        sets << Set{u"HUI_YUAN_BIAO"_s, loaded.id, QString::fromLatin1(column), value};
                };
                note(page.ZHUANG_TAI != loaded.ZHUANG_TAI, "ZHUANG_TAI",
                     QString::number(int(page.ZHUANG_TAI)));
                note(page.ZHE_KOU_LV != loaded.ZHE_KOU_LV, "ZHE_KOU_LV",
                     page.ZHE_KOU_LV.value_or(Money()).toPlainString());
                note(page.DIAN_HUA != loaded.DIAN_HUA, "DIAN_HUA", page.DIAN_HUA);
                MemberStore::SaveContext how;
                how.editMode = true;
                how.loaded = &loaded;
                how.photoChanged = false;
                how.now = QDateTime::currentDateTime();
                const MemberStore::SaveResult saved = MemberStore::Save_Member(db, page, how);
                if (saved.pointsNow)
                    return;  // points taken below zero meanwhile: nothing saved
                if (!saved.refused.isEmpty())
                    throw DbError(u"member page not saved: "_s + saved.refused);
                for (const Set& s : sets)
                    m_ledger->set(till.index, s);
                std::lock_guard lock(m_ledger->mutex);
                m_ledger->points[int(loaded.id)] += page.JI_FEN - loaded.JI_FEN;
                ++m_ledger->pagesSaved;
            }};
}

// A gift card's page opened, later saved with its amount typed anew (a top-up or a cut) and
// now and then its number changed; an amount a sale took below zero meanwhile may refuse it.
std::pair<QString, TillThread::Step> TwoTillsSequencesTest::cardPageStep(Till& till, quint32 seed) {
    const RegisterSpec spec = Tform_gift_cards::Spec();
    if (!till.cardPage) {
        const int card = till.other->cardPage && m_random.bounded(3) ? int(till.other->cardPage->first)
                                                                     : m_random.bounded(1, Gift_Cards + 1);
        return {u"open the page of gift card %1"_s.arg(card), [&till, card](Database& db) {
                    // The inputs as the page fills them from the list's row.
                    const QVariantList row =
                        db.rows(
                              u"SELECT KA_HAO, JIN_E, BEI_ZHU, ZHUANG_TAI FROM LI_PIN_KA_BIAO WHERE ID = ?"_s,
                              {card}, 4)
                            .value(0);
                    RegisterPage page;
                    page.texts = {{u"Edit_KA_HAO"_s, row.value(0).toString().trimmed()},
                                  {u"Edit_JIN_E"_s, toMoney(row.value(1)).toString(2)},
                                  {u"Edit_BEI_ZHU"_s, row.value(2).toString().trimmed()}};
                    page.enabled = row.value(3).toInt() != 0;
                    till.cardPage = std::pair{qint64(card), page};
                }};
    }
    return {u"save the gift card page of %1 opened before"_s.arg(till.cardPage->first),
            [this, &till, seed, spec](Database& db) {
                QRandomGenerator r(seed);
                const auto [id, loaded] = *till.cardPage;
                till.cardPage.reset();
                RegisterPage page = loaded;
                const Money shown = Money::parseOrZero(loaded.texts.value(u"Edit_JIN_E"_s));
                const Money typed = shown + Money::fromUnits(r.bounded(-20, 41));
                page.texts[u"Edit_JIN_E"_s] = typed.toString(2);
                if (r.bounded(3) == 0)
                    page.texts[u"Edit_KA_HAO"_s] = u"G%1-%2"_s.arg(id).arg(r.bounded(100000));
                const RegisterRow row = RegisterRules::Edited_Row(spec, id, page, &loaded);
                const RegisterStore::Result saved = RegisterStore::Save_Row(
                    db, spec.table, spec.keyColumn, row, QDateTime::currentDateTime());
                if (saved.outcome == RegisterStore::Outcome::BelowZero)
                    return;
                if (saved.outcome != RegisterStore::Outcome::Saved)
                    throw DbError(u"gift card page not saved: %1"_s.arg(int(saved.outcome)));
                if (!row.keyKept)
                    m_ledger->set(till.index, {spec.table, id, u"KA_HAO"_s, row.key});
                std::lock_guard lock(m_ledger->mutex);
                m_ledger->cards[int(id)] += typed - shown;
                ++m_ledger->pagesSaved;
            }};
}

std::pair<QString, TillThread::Step> TwoTillsSequencesTest::purchaseStep(Till& till, quint32 seed) {
    const int pick = int(seed % 2);
    const int item = int(seed / 2 % Items) + 1;
    if (!till.document)
        return {u"open a purchase document"_s, [&till, pick](Database& db) {
                    RegisterNames suppliers(u"GONG_YING_SHANG_BIAO"_s);
                    const QStringList names = suppliers.read(db);
                    const QString name = names.value(pick % int(names.size()));
                    till.document = std::pair{name, suppliers.rowOf(name)};
                }};
    return {u"save the purchase document opened before"_s, [&till, item](Database& db) {
                PurchaseLine line;
                line.ID1 = QString::number(item);
                line.TIAO_MA = u"69%1"_s.arg(item, 5, 10, QLatin1Char('0'));
                line.PIN_MING = u"商品%1"_s.arg(item);
                line.JIN_JIA = Money::fromUnits(5);
                line.SHU_LIANG = Money::fromUnits(2);
                line.JIN_E = Money::fromUnits(10);
                PurchasePosting::Header h;
                h.supplier = till.document->first;
                h.supplierRow = till.document->second;
                h.type = u"进货单"_s;
                h.date = QDate::currentDate();
                h.handler = u"admin"_s;
                till.document.reset();
                PurchasePosting::Post_Document(db, {line}, h);
            }};
}

qint64 TwoTillsSequencesTest::anyReceipt() {
    std::lock_guard lock(m_ledger->mutex);
    if (m_ledger->receipts.empty())
        return 0;
    auto it = m_ledger->receipts.begin();
    std::advance(it, m_random.bounded(int(m_ledger->receipts.size())));
    if (m_ledger->returnedFrom.count(it->first))
        return 0;
    m_ledger->deleting.insert(it->first);
    return it->first;
}

QStringList TwoTillsSequencesTest::problems(Database& db) {
    QStringList out = KeptSummaryChecks::Differences(db) + Differences(db, *m_ledger);
    Ledger& ledger = *m_ledger;
    std::lock_guard lock(ledger.mutex);
    // No row names a supplier or tax by a name it no longer has.
    QStringList suppliers;
    for (const QVariant& v : db.column(u"SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO"_s))
        suppliers << v.toString();
    if (suppliers.size() != 2)
        out << u"the suppliers are not the two of the shop: "_s + suppliers.join(u", "_s);
    QStringList taxes;
    for (const QVariant& v : db.column(u"SELECT MING_CHENG FROM SHUI_LV_BIAO"_s))
        taxes << v.toString();
    if (taxes.size() != 2)
        out << u"the taxes are not the two of the shop: "_s + taxes.join(u", "_s);
    for (const QString& old : ledger.supplierNames) {
        if (suppliers.contains(old))
            continue;
        for (const char* table : {"SHANG_PIN_BIAO", "JIN_HUO_BIAO", "XIAO_SHOU_BIAO"}) {
            const int n = db.scalar(u"SELECT COUNT(*) FROM "_s + QLatin1StringView(table) +
                                        u" WHERE UPPER(GONG_YING_SHANG) = UPPER(?)"_s,
                                    {old})
                              .toInt();
            if (n > 0)
                out << u"%1 rows of %2 name the supplier's old name %3"_s.arg(n).arg(QLatin1StringView(table),
                                                                                     old);
        }
    }
    for (const QString& old : ledger.taxNames) {
        if (taxes.contains(old))
            continue;
        const int n = db.scalar(
                            u"SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE UPPER(SHUI_LV1) = UPPER(?) OR "
                            "UPPER(SHUI_LV2) = UPPER(?) OR UPPER(SHUI_LV3) = UPPER(?)"_s,
                            {old, old, old})
                          .toInt();
        if (n > 0)
            out << u"%1 items name the tax's old name %2"_s.arg(n).arg(old);
    }
    // Every payment is one sale, and every sale the tills stored is there.
    std::map<qint64, std::pair<int, int>> stored;  // receipt -> payments, lines
    for (
        const QVariantList& r : db.rows(
            u"SELECT LIU_SHUI_HAO, COUNT(*) FROM ZHI_FU_BIAO WHERE YE_WU_LEI_XING = 0 GROUP BY LIU_SHUI_HAO"_s,
            {}, 2))
        stored[r.at(0).toLongLong()].first = r.at(1).toInt();
    for (const QVariantList& r :
         db.rows(u"SELECT LIU_SHUI_HAO, COUNT(*) FROM XIAO_SHOU_BIAO GROUP BY LIU_SHUI_HAO"_s, {}, 2))
        stored[r.at(0).toLongLong()].second = r.at(1).toInt();
    for (const auto& [receipt, found] : stored) {
        const auto known = ledger.lines.find(receipt);
        const int lines = known == ledger.lines.end() ? -1 : known->second;
        if (lines < 0)
            out << u"receipt %1 is stored (%2 payments, %3 lines) though no till stored it"_s.arg(receipt)
                       .arg(found.first)
                       .arg(found.second);
        else if (found.first != (lines > 0 ? 1 : 0) || found.second != lines)
            out << u"receipt %1 has %2 payments and %3 lines, not %4 lines"_s.arg(receipt)
                       .arg(found.first)
                       .arg(found.second)
                       .arg(lines);
    }
    for (const auto& [receipt, lines] : ledger.lines) {
        if (lines > 0 && !stored.count(receipt))
            out << u"receipt %1 is lost"_s.arg(receipt);
    }
    return out;
}

void TwoTillsSequencesTest::runRounds(int seed, const QString& file, quint16 port, PrivateServer* server) {
    m_random.seed(quint32(seed));
    m_numbers.seed(quint32(seed) * 7919u + 1u);
    const int rounds = Run_Setting("POS_TWO_TILLS_ROUNDS", 40);
    m_server = server;
    m_serverEvents = 0;
    const auto connect = [&file](const QString& name, quint16 to) {
        auto db = std::make_unique<Database>(name);
        ConnectionSettings s;
        s.ip = u"127.0.0.1"_s;
        s.port = to;
        s.file = file;
        QString error;
        if (!Open_Test_Connection(*db, s, &error))
            qFatal("%s cannot connect: %s", qPrintable(name), qPrintable(error));
        return db;
    };
    auto checker = connect(u"checker"_s, port);
    openShop(*checker);
    Ledger ledger;
    m_ledger = &ledger;
    CutProxy proxy(port);
    m_proxy = &proxy;
    QTemporaryDir heldOrders;
    QVERIFY(heldOrders.isValid());
    // Till A reaches the server through the proxy, which can lose an answer on the way.
    Till a{0, u"A"_s, std::make_unique<TillThread>([&] { return connect(u"till A"_s, proxy.port()); })};
    Till b{1, u"B"_s, std::make_unique<TillThread>([&] { return connect(u"till B"_s, port); })};
    a.other = &b;
    b.other = &a;
    for (Till* t : {&a, &b}) {
        t->heldFile = heldOrders.filePath(t->name + HeldOrders::Extension);
        QVERIFY(t->thread->run([t](Database& db) { readCatalog(db, *t); }));
    }

    QStringList steps;
    const auto tellSteps = qScopeGuard([&] {
        if (QTest::currentTestFailed())
            qInfo().noquote() << u"seed %1\nsteps:\n%2"_s.arg(seed).arg(steps.join(u'\n'));
    });
    for (int round = 1; round <= rounds; ++round) {
        if (m_server && m_random.bounded(5) == 0) {
            serverEvent(a, b, *checker, steps, round);
            if (QTest::currentTestFailed())
                return;
        }
        if (m_numbers.bounded(4) == 0) {
            numbersEvent(a, b, *checker, steps, round);
            if (QTest::currentTestFailed())
                return;
            if (const QStringList found = problems(*checker); !found.isEmpty())
                QFAIL(qPrintable(u"seed %1, round %2 (%3): %4"_s.arg(seed).arg(round).arg(
                    steps.last(), found.join(u'\n'))));
        }
        auto [stepA, runA] = chooseStep(a, true);
        // A fill meets B's step, half the time a deletion: B writes first, or B acts while the
        // fill holds the lines.
        const bool meet = stepA == Fill_Step;
        auto [stepB, runB] =
            meet
                ? chooseStep(b, false,
                             m_random.bounded(2) ? QVector{Kind::DeleteReceipt, Kind::DeleteLine}
                                                 : QVector{Kind::Sale, Kind::DeleteReceipt, Kind::DeleteLine})
                : chooseStep(b, false);
        const bool together = m_random.bounded(10) < 4;
        const bool bFirst = m_random.bounded(2) == 0;
        steps << u"%1: A %2 %3 B %4"_s.arg(round).arg(stepA,
                                                      meet
                                                          ? (bFirst ? u"after"_s : u"holding the lines for"_s)
                                                      : together ? u"with"_s
                                                                 : u"then"_s,
                                                      stepB);
        if (meet) {
            QVERIFY(meetAFill(a, runA, b, runB, bFirst, *checker));
        } else {
            a.thread->post(runA);
            if (!together)
                QVERIFY(a.thread->wait());
            b.thread->post(runB);
            QVERIFY(a.thread->wait());
            QVERIFY(b.thread->wait());
        }
        ledger.endRound(together && !meet);
        QStringList found = a.thread->takeFailures() + b.thread->takeFailures();
        if (found.isEmpty())
            found = problems(*checker);
        if (!found.isEmpty()) {
            QFAIL(qPrintable(
                u"seed %1, round %2 (%3): %4"_s.arg(seed).arg(round).arg(steps.last(), found.join(u'\n'))));
        }
    }
    qInfo().noquote() << u"seed %1: %2 receipts, %3 renames, %4 pages saved, %5 cuts, %6 server deaths"_s
                             .arg(seed)
                             .arg(ledger.receipts.size())
                             .arg(ledger.renames)
                             .arg(ledger.pagesSaved)
                             .arg(proxy.cuts())
                             .arg(m_serverEvents);
}

QTEST_GUILESS_MAIN(TwoTillsSequencesTest)
#include "two_tills_sequences_test.moc"
