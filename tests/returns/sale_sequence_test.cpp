#include "ShopLedger.h"
#include "TillDriver.h"
#include "checkout/posting/ReceiptReturns.h"
#include "core/base/CsvExchange.h"
#include "members/store/MemberCards.h"
#include "pos_devices/windows/ReceiptWindows.h"
#include "sales/engine/LineRecompute.h"
#include "sales/engine/ReceiptOwner.h"
#include "support/RunSettings.h"
#include "support/TestParts.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// CI's seeds and their steps: a fixed set, so that a run is repeatable.
constexpr int Ci_Seeds = 48;
constexpr int Ci_Steps = 60;
// The seeds of the member's work (memberSequences) and their steps.
constexpr int Ci_Member_Seeds = 24;
constexpr int Ci_Member_Steps = 60;

const Money Limit = Money::fromUnits(50);  // the cashier's discount limit in this shop
const Money Member_Balance = Money::fromUnits(300);
// Another member, whose card the cashier types over a refund's: it never buys here, so its
// figures never move.
const QString Other_Card = u"M002"_s;
const Money Half_Cent = Money::fromRaw(Money::Scale / 200);

// Faults found whose mends are not in this branch yet. A seed whose first problem is one of
// them ends as an expected failure that names it, so the run stays green while the mend is
// on its way; set its switch to false once the mend is merged, and every seed that meets the
// fault fails again if it is still there.
constexpr bool Gift_Repriced_Open = false;   // re-pricing the sale charges its gift
constexpr bool Recall_Changes_Open = false;  // a recall changes the held sale (prices, lines, salesman)
constexpr bool Receipt_Split_Open = false;   // the daily detail counts a receipt once per salesman
constexpr bool Order_Dearer_Open = false;    // an order discount re-prices a line from its list price
constexpr bool Gift_Edited_Open = false;     // a price, amount or discount typed in the line editor
                                             // charges a gift that keeps its note

// Seeds that once found a fault, kept with the steps they needed.
struct Regression {
    const char* name;
    int seed;
    int steps;
    bool memberWork = false;  // a seed of the member's work (memberSequences)
};
const Regression Regressions[] = {
    {"a price typed under the limit in the line editor", 1065, 2},
    {"a discount typed over the limit in the line editor", 1113, 5},
    {"a rate over the limit typed on an empty sale prices the next item", 1103, 4},
    {"a gift charged once the member's prices are taken", 2041, 17},
    {"a gift charged once the price type changes", 2003, 23},
    {"a gift charged once the card box is emptied", 2036, 45},
    {"a recall asks for the member's prices again", 2030, 39},
    {"a recalled sale loses its salesman", 2029, 11},
    {"a recalled sale stamps the member's card on lines held without it", 2017, 37},
    {"the daily detail lists one receipt twice", 2028, 27},
    {"the printed receipt leaves out a gift's discount", 2022, 7},
    {"the printed receipt of a refund leaves out its discount", 2019, 17},
    {"an order rate makes a member-priced line dearer", 2015, 35},
    {"a weighed line returned in two parts pays back less than it was paid", 1090, 17},
    {"the lines of a refund add up to more than its due", 1064, 95},
    {"an order rate on a line whose quantity the line editor rounded", 1146, 42},
    {"a receipt line returned whole beside an item at its list price pays back less", 36, 25},
    {"a discount typed in the line editor charges a gift", 14, 12},
    {"a payment refused keeps its number and 清空 tells of a lost connection", 21896456, 52},
    {"a sale held without a member comes back with the member found on the empty sale", 21896302, 174},
    {"a member's sale whose last lines joined from a sale held without one comes back without it", 21896485,
     78},
    {"a line's own price held with six decimals, compared as the file keeps it", 21896309, 85},
    {"a recall while a sale is open, after a recall that joined two sales", 21896427, 124},
    {"a price held as 80.85975 compared as the file gives it back", 31500130, 72},
    {"抹零 on an exchange charges the item taken more", 21896320, 38},
    {"抹零 on a sale with an item returned by hand charges the items sold more", 21896419, 104},
    {"抹零 on a sale with a price above the list price charges the other item more", 21896451, 65},
    {"a gift whose quantity was edited is sold again at 0.00 without its note", 22555110, 81},
    {"the rounding of the total paid takes a line at the limit below it", 22555117, 129},
    {"a price typed on a line of quantity 0 sold under the limit by 加", 41700274, 9},
    {"a price typed on a line of quantity 0 sold under the limit by a quantity typed", 41700099, 29},
    {"抹零 leaves cents no line can take within the limit alone", 61000141, 183},
    {"a line priced by the order discount, then by a hair, held and recalled", 61000417, 141},
    {"a label read from its receipt stepped down and up pays back less than it was paid", 61000737, 182},
    {"the order rate at the limit on a weighed line whose labels come to a cent under its list price",
     41700029, 17},
    {"a member found again stamps no card on a line whose price the checks refuse now", 31500139, 142},
    {"a receipt line paid 1/10000s paid back to the cent by the line editor left unchanged", 31600116, 168},
    {"a lower order amount brings a line back up towards a price typed above its member price", 31600082,
     143},
    {"a refund's order amount brings a line back to its list price below a discount typed for it", 22555107,
     91},
    {"an order amount refused below cost puts a line back at the list price its amount was answered at",
     31600172, 39},
    {"a lower order rate brings a line back up towards a rate typed for it", 21896331, 155},
    {"恢复原始金额 discounts an item sold by a returned line's own price below its list price", 51100181, 7},
    {"a receipt line stepped to 2 and back pays back taxes worked out again on its net", 63000251, 181},
    {"a receipt line sold and returned again pays back its rate's price", 63000275, 99},
    {"an order amount a member price carries most of puts the other lines past the limit", 64000066, 25},
    {"what rounding leaves goes to a receipt's line returned whole beside one turned into a sale", 65000080,
     64},
    {"what rounding leaves goes to a receipt's line returned whole beside one sold again", 65000393, 119},
    {"a price typed on a weighed line whose amount to the cent is at the limit", 65000506, 87},
    {"a line under an order discount scanned again once a recall set the member price type", 66000489, 140},
    {"what rounding leaves goes past the limit on a line sold at it beside a receipt's line sold again",
     69000277, 61},
    {"a retail line scanned again once a recall set the member price type kept its retail price", 69010320,
     68},
    {"an amount typed, then the order rate, then one more: the price stayed below the rate's", 70003156, 9},
    {"what rounding leaves with every line at the limit and the returns paying back more than their gross",
     70004743, 173},
    {"a line a rounding rest left past the limit read back from its receipt and sold again", 70005599, 74},
    {"the card box emptied by Backspace while empty under 会员价 re-prices nothing", 90000002, 200},
    {"the card box emptied by Backspace while empty under 会员价, later in the sale", 90000016, 200},
    {"the member's card box emptied by Backspace while empty under 会员价", 91000017, 200, true},
    {"what rounding the due leaves goes to a line with room, not a weighed line at the limit", 96000191, 200,
     true},
};

// Seeds of the member's work, the member changed between sales, that catch a fault of an
// earlier release when it is put back by hand; CI runs them with its member seeds.
const Regression Member_Regressions[] = {
    {"a number given out again to a new member, then the deleted member's receipt refunded", 7000104, 12,
     true},
    {"a disabled member's stored value paying for goods taken beside its receipt's", 7000135, 60, true},
};

// The price a price type gives a line's item in this shop (TillDriver's items): the member
// price for the member's type of an item that has one, else the list price. The line's own
// price type when none is given.
Money Price_Type_Price(const SaleLine& l, std::optional<int> type = std::nullopt) {
    static const std::map<QString, Money> member = {{TillDriver::barcode(u'A'), Money::fromUnits(80)},
                                                    {TillDriver::barcode(u'C'), Money::fromRaw(18000)},
                                                    {TillDriver::barcode(u'N'), Money::fromUnits(45)}};
    const auto it = member.find(l.TIAO_MA);
    return type.value_or(l.JIA_GE_LEI_XING) == 1 && it != member.end() ? it->second
                                                                       : Money::fromDouble(l.YUAN_JIA);
}

// A line of the sale priced by its item's price type: not read from a receipt, no gift.
bool Type_Priced(const SaleLine& l) {
    return l.itemId() > 0 && l.originReceipt == 0 && l.BEI_ZHU != Gift_Note;
}

// A line the order discount prices: taking part in discounts, sold or returned by hand (not
// against a receipt), no gift. A returned line is dearer when it pays back more.
bool Order_Priced(const SaleLine& l) {
    return l.CAN_YU_DA_ZHE && l.BEI_ZHU != Gift_Note && l.SHU_LIANG != 0 && l.originReceipt == 0;
}

}  // namespace

// Random cashier work at the till, from a seed: scans, weighed labels, quantity keys, the line
// editor, gifts, return marks, deletions, the member and its prices, price types, salesmen,
// order rate and amount, promo codes, points, typed totals, the rounding menu, hold and
// recall, receipts read for return, payment with several tenders, the reprint. The questions
// the till asks are answered Yes or No as the seed says. After every step:
// - the boxes are what the lines add up to; a gift is priced 0; no line the order discount
//   prices costs less than the cashier's limit allows, to the last 1/10000 (but for what
//   rounding the total to the cent leaves when no line has room for it within the limit); an
//   order discount makes no line dearer than its price type's price or its own price before;
// - a held sale comes back as it was held: lines, boxes, member, salesman and price type;
// - stock and the member's stored figures move only with a payment, once, as the screen
//   showed it: stock by the lines' quantities (returns raise it), the member's stored value
//   by the stored-value tender, points, quantity, amount and visits by the sale's;
// - a payment stores what the screen showed: the due, the tenders and the change, lines
//   adding up to the due exactly; the printed receipt and the reprint add up on their face;
//   no receipt line is refunded for more than it sold, and a line returned whole pays back
//   exactly what it was paid; the daily detail lists every receipt once;
// - re-pricing by price type keeps a price the cashier gave a line unless the new price is
//   lower, takes a member price only where it is lower, and a line it or the line editor
//   priced earns the points any other command gives it;
// - the member's stored figures are what its stored sales and returns earned and paid, each
//   receipt line's returns take back what it earned (their share for a part), and a member's
//   sale refunded whole leaves the member as before it; goods of a receipt without a member
//   returned while a member is at the till take back nothing and move none of its figures;
// - the member's work changes the member between a sale and its return (disabled and enabled
//   again, given another card, deleted and another member taking its place): a member still
//   there, disabled or not, takes back what its receipts' lines earned, a deleted one's lines
//   take back nothing from anybody, and the other member never moves.
class SaleSequenceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void randomSequences_data();
    void randomSequences();
    void regressions_data();
    void regressions();
    void memberSequences_data();
    void memberSequences();

private:
    // `changeMembers`: the member's work changes the member between sales.
    void run(int seed, int steps, bool memberWork = false, bool changeMembers = false);
    // One step chosen by the generator; false when it could not be taken.
    bool takeStep();
    void checkAfterStep();
    // Fails with the seed, the steps so far and the problem; an expected failure naming the
    // fault when `openFault` is given (a fault whose switch above is on).
    void fail(const QString& problem, const char* openFault = nullptr);
    // The answers the till's questions got in the last step, for its description.
    QString answered() const;

    void hold();
    void recall(bool hasLines);
    void pay();
    void reprint();
    QString paymentProblem(const TillDriver::Paid& paid, const QString& salesman) const;
    // The sold lines of the receipt store a purchase of `quantity` for `amount`.
    QString storedPurchaseProblem(qint64 receipt, Money quantity, Money amount) const;
    QString receiptProblem(const TillDriver::Paid& paid, bool withMember) const;
    QString refundProblem() const;
    // The sale returns more against one of its receipts than the receipt has left.
    bool returnsExceedReceipts() const;
    static QString lineProblem(const SaleLine& l);
    QString limitProblem() const;
    // With `receiptLines` false, the lines read from a receipt are not counted among those that
    // may take the rest.
    Money roomlessRest(bool receiptLines = true) const;
    QString dearerProblem(const QVector<SaleLine>& before) const;
    // The points a line's amount earns now: by the till's ratio, or the member's factor while
    // the member is at the sale, none while it is disabled (this shop's items earn no points of
    // their own).
    Money rulePoints(const SaleLine& l) const;
    // After a step: the lines re-pricing by price type priced (to `repricedTo`, -1: none) kept
    // a price the cashier gave them unless the new price is lower, a member price only where
    // lower, and they and the line the line editor changed earn the points the rule gives.
    QString pricingProblem(const QVector<SaleLine>& before, int current, int repricedTo) const;
    // What each of the member's stored payments moved: the amount due, the stored value paid,
    // and the points and quantity its sales window showed (its lines' sums to the cent).
    struct Moved {
        Money amount, storedValue, points, quantity;
    };
    std::map<qint64, Moved> memberPayments() const;
    // What the lines returned against receipts without a member add up to: their quantity and
    // what they pay back (net and taxes). Nobody bought those goods as a member: they move no
    // member's figures.
    struct Memberless {
        Money quantity, amount;
    };
    Memberless memberlessReturns(const QVector<SaleLine>& lines) const;
    // The latest receipt sold without a member that has goods left to return; 0 when none.
    qint64 lastReceiptWithoutMember() const;
    // The member's change between sales: disabled or enabled again, another card, or deleted
    // with another member taking its place (whose figures the ledger counts from then on).
    QString changeMember();
    // The member's points, stored value, quantity, amount and visits are what the member's
    // stored sales and returns earned and paid.
    QString memberLedgerProblem() const;
    // Each receipt line's returns took back what it earned (their share of it for a part), and
    // a member's sale refunded whole left the member's points, quantity and amount as before.
    QString earnedProblem() const;

    struct Held {
        QVector<SaleLine> lines;
        QString total, discount, rate, card, salesman;
        int priceType = 0;
        bool rateFromCurrentLine = false;
        int memberChanges = 0;  // the member's changes before it was held
    };
    Held shownSale() const;

    std::unique_ptr<ReturnsFixture> m_f;
    std::unique_ptr<TillDriver> m_till;
    QRandomGenerator m_random;
    int m_seed = 0;
    QStringList m_steps;
    QString m_lastOp;
    QList<bool> m_answers;  // the answers offered to the step's questions
    std::map<QString, Held> m_held;
    ShopLedger m_ledger;
    // Receipt lines (by XIAO_SHOU_BIAO.ID) whose returned lines had their price changed at
    // the till: they may pay back less than the line was paid.
    std::set<qint64> m_repricedReturns;
    // Receipt lines (by XIAO_SHOU_BIAO.ID) a returned line of which took what rounding the total
    // left when no other line had room for it within the limit.
    std::set<qint64> m_restOnReturns;
    // The highest price the cashier gave a line in the line editor, by barcode and receipt line:
    // the line's own price, which an order discount brings the line back up to when it is
    // lowered (a price given above the price type's, 103.60 for A at 80.00 to members).
    std::map<std::pair<QString, qint64>, Money> m_givenPrices;
    bool m_partReturned = false;       // the last step returned only part of a receipt's line
    bool m_refundCardChanged = false;  // the last step changed the card box of a refund
    qint64 m_partReceipt = 0;          // member's work: a receipt a line was returned from in part
    // The prices, by barcode, at which what rounding the total to the cent left put a line past
    // the limit when no line could take it within: such a line, and one read back from its
    // receipt at that price, may sit at that price (held, recalled, joined, sold again).
    std::set<std::pair<QString, Money>> m_restPrices;
    bool m_failed = false;
    bool m_trace = false;
    bool m_memberWork = false;           // the member's work: its mix of steps and of payments
    ShopLedger::Member m_memberStart;    // the member's figures when it joined (the first step)
    ShopLedger m_other;                  // the other member's figures, which never move
    QString m_card;                      // the member's card now
    qint64 m_memberSince = 0;            // the last receipt stored before the member joined
    std::set<qint64> m_stoppedReceipts;  // the member's receipts paid while it was disabled
    int m_memberChanges = 0;             // the member's changes so far
    bool m_changeMembers = false;        // the member changes between sales
    QRandomGenerator m_changes;          // when it changes, and how
};

void SaleSequenceTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    registerReceiptWindows(m_f->context);
    m_till = std::make_unique<TillDriver>(*m_f);
    Database& db = m_f->t.db();
    db.exec(u"UPDATE YUAN_GONG_BIAO SET ZHE_KOU_LV = ? WHERE DAI_MA = 'admin'"_s, {Limit.toDouble()});
    // Two salesmen besides the administrator.
    for (int id : {2, 3})
        db.exec(u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING, ZHUANG_TAI) VALUES (?, ?, ?, 1)"_s,
                {id, u"S%1"_s.arg(id - 1), u"销售员%1"_s.arg(id - 1)});
    m_till->openShop();
    // The member has stored value to pay with and earns points at twice the amount.
    db.exec(u"UPDATE HUI_YUAN_BIAO SET JIN_E = ?, JI_FEN_BI = 2 WHERE ID = 1"_s, {Member_Balance.toDouble()});
    m_ledger = ShopLedger();
    m_ledger.start(db, 1);
    m_memberStart = m_ledger.member;
    db.exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, ZHE_KOU_LV, JI_FEN_BI, JI_FEN, JIN_E, "
        u"XIAO_FEI_JIN_E, MIAN_SHUI, ZHUANG_TAI) VALUES (2, ?, '会员二', 0, 2, 1000, 500, 800, 0, 1)"_s,
        {Other_Card});
    m_other = ShopLedger();
    m_other.start(db, 2);
    m_card = u"M001"_s;
    m_memberSince = 0;
    m_stoppedReceipts.clear();
    m_memberChanges = 0;
    m_steps.clear();
    m_held.clear();
    m_repricedReturns.clear();
    m_restOnReturns.clear();
    m_givenPrices.clear();
    m_partReturned = false;
    m_refundCardChanged = false;
    m_partReceipt = 0;
    m_lastOp.clear();  // each seed's first step as when it runs alone
    m_restPrices.clear();
    m_failed = false;
}

void SaleSequenceTest::cleanup() {
    m_till.reset();
    delete m_f->window;
    m_f.reset();
}

namespace {

// POS_SEQUENCE_SEEDS seeds from POS_SEQUENCE_FIRST_SEED on, of POS_SEQUENCE_STEPS steps, in
// place of CI's; false when it is not set.
bool Add_Seeds_Asked_For() {
    if (!qEnvironmentVariableIsSet("POS_SEQUENCE_SEEDS"))
        return false;
    const int first = Run_Setting("POS_SEQUENCE_FIRST_SEED", 1);
    const int count = Run_Setting("POS_SEQUENCE_SEEDS", 1);
    const int steps = Run_Setting("POS_SEQUENCE_STEPS", 200);
    for (int seed = first; seed < first + count; ++seed)
        QTest::addRow("seed %d", seed) << seed << steps;
    return true;
}

}  // namespace

void SaleSequenceTest::randomSequences_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("steps");
    if (Add_Seeds_Asked_For())
        return;
    for (int seed = 1; seed <= Ci_Seeds; ++seed) {
        if (Row_In_This_Part(seed - 1))
            QTest::addRow("seed %d", seed) << seed << Ci_Steps;
    }
}

void SaleSequenceTest::randomSequences() {
    if (!QTest::currentDataTag())
        QSKIP("no seeds in this part");
    QFETCH(int, seed);
    QFETCH(int, steps);
    run(seed, steps);
}

void SaleSequenceTest::regressions_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("memberWork");
    for (int i = 0; i < int(std::size(Regressions)); ++i) {
        if (Row_In_This_Part(i))
            QTest::newRow(Regressions[i].name)
                << Regressions[i].seed << Regressions[i].steps << Regressions[i].memberWork;
    }
}

void SaleSequenceTest::regressions() {
    if (!QTest::currentDataTag())
        QSKIP("no seeds in this part");
    QFETCH(int, seed);
    QFETCH(int, steps);
    QFETCH(bool, memberWork);
    run(seed, steps, memberWork);
}

void SaleSequenceTest::memberSequences_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("steps");
    if (Add_Seeds_Asked_For())
        return;
    for (int seed = 1; seed <= Ci_Member_Seeds; ++seed) {
        if (Row_In_This_Part(seed - 1))
            QTest::addRow("seed %d", seed) << seed << Ci_Member_Steps;
    }
    for (int i = 0; i < int(std::size(Member_Regressions)); ++i) {
        if (Row_In_This_Part(Ci_Member_Seeds + i))
            QTest::newRow(Member_Regressions[i].name)
                << Member_Regressions[i].seed << Member_Regressions[i].steps;
    }
}

// The member's work at the till: prices and quantities typed in the line editor, the member
// found with or without member prices, 会员价 picked, holds and recalls, receipts returned whole
// and in parts, refunds paid back in several tenders, the member's stored value among them;
// between sales the member is disabled, enabled, given another card or deleted.
void SaleSequenceTest::memberSequences() {
    if (!QTest::currentDataTag())
        QSKIP("no seeds in this part");
    QFETCH(int, seed);
    QFETCH(int, steps);
    run(seed, steps, true, true);
}

void SaleSequenceTest::run(int seed, int steps, bool memberWork, bool changeMembers) {
    m_seed = seed;
    m_memberWork = memberWork;
    m_changeMembers = changeMembers;
    m_random.seed(quint32(seed));
    m_changes.seed(quint32(seed) ^ 0x5a5a5a5au);
    // POS_SEQUENCE_TRACE prints every step before it is taken (a run that crashes says where).
    m_trace = qEnvironmentVariableIsSet("POS_SEQUENCE_TRACE");
    while (m_steps.size() < steps && !m_failed) {
        if (!takeStep())
            continue;
        checkAfterStep();
        if (QTest::currentTestFailed() || m_failed)
            return;
    }
}

void SaleSequenceTest::fail(const QString& problem, const char* openFault) {
    if (m_failed)
        return;
    m_failed = true;
    const QString text = u"seed %1, step %2 (%3): %4\nsteps: %5"_s.arg(m_seed)
                             .arg(m_steps.size())
                             .arg(m_lastOp, problem, m_steps.join(u"; "_s));
    // The whole sequence, which a failure message would cut short.
    qInfo().noquote() << text;
    if (openFault)
        QEXPECT_FAIL("", openFault, Abort);
    QVERIFY2(
        false,
        qPrintable(u"seed %1, step %2 (%3): %4"_s.arg(m_seed).arg(m_steps.size()).arg(m_lastOp, problem)));
}

QString SaleSequenceTest::answered() const {
    QStringList asked;
    const QStringList& questions = m_f->prompts.questions;
    for (int i = 0; i < questions.size(); ++i)
        asked << questions[i].trimmed() + (m_answers.value(i) ? u" 是"_s : u" 否"_s);
    return asked.isEmpty() ? QString() : u" {"_s + asked.join(u", "_s) + u'}';
}

SaleSequenceTest::Held SaleSequenceTest::shownSale() const {
    Tform_sales* w = m_till->w;
    const SaleEngine& e = w->engine();
    Held h{e.lines().lines(),
           w->Edit_Total->text(),
           w->Edit_Discount->text(),
           w->Edit_Discount_Rate->text(),
           w->Edit_Card_Id->text().trimmed(),
           w->ComboBox_Salesman->currentText().trimmed(),
           w->ComboBox_Price_Type->currentIndex(),
           false,
           m_memberChanges};
    // A held file keeps lines, not the boxes: the recalled rate is its last line's (the current
    // one once recalled).
    h.rateFromCurrentLine =
        !h.lines.isEmpty() && Box_Value(Money::fromDouble(h.lines.last().ZHE_KOU_LV)).toString(2) == h.rate;
    return h;
}

bool SaleSequenceTest::takeStep() {
    TillDriver& t = *m_till;
    Tform_sales* w = t.w;
    const SaleEngine& e = w->engine();
    const bool hasLines = !e.lines().isEmpty();
    const auto pick = [this](const QStringList& from) { return from.at(int(m_random.bounded(from.size()))); };
    const auto money = [this](double from, double to) {
        return Money::fromDouble(from + (to - from) * m_random.generateDouble()).toString(2);
    };
    ScriptedPrompts& prompts = m_f->prompts;
    prompts.questions.clear();
    prompts.inputAnswers.clear();
    prompts.messages.clear();
    // Every question of the step is answered as the seed says.
    m_answers.clear();
    for (int i = 0; i < 8; ++i)
        m_answers << (m_random.bounded(2) == 0);
    prompts.questionAnswers = m_answers;

    // Weighted operations; those that need lines are skipped on an empty sale.
    static const QList<std::pair<const char*, int>> cashierOps = {
        {"scan", 20},    {"label", 4},  {"plus", 5},     {"minus", 2},  {"edit", 5},   {"gift", 3},
        {"ungift", 1},   {"return", 2}, {"sell", 1},     {"delete", 3}, {"select", 4}, {"member", 3},
        {"nomember", 1}, {"price", 2},  {"salesman", 2}, {"rate", 4},   {"amount", 4}, {"promo", 2},
        {"points", 1},   {"total", 3},  {"menu", 3},     {"tab", 3},    {"hold", 3},   {"recall", 3},
        {"receipt", 6},  {"pay", 6},    {"reprint", 1},  {"new", 1}};
    // The member's work: the line editor, the member and its prices, holds, returns and payments.
    static const QList<std::pair<const char*, int>> memberOps = {
        {"scan", 16},    {"label", 2},  {"plus", 3},     {"minus", 1},  {"edit", 10},
        {"gift", 1},     {"return", 1}, {"delete", 2},   {"select", 3}, {"member", 8},
        {"nomember", 2}, {"price", 4},  {"rate", 2},     {"amount", 2}, {"points", 2},
        {"hold", 4},     {"recall", 4}, {"receipt", 10}, {"pay", 9},    {"new", 1}};
    const QList<std::pair<const char*, int>>& ops = m_memberWork ? memberOps : cashierOps;
    int sum = 0;
    for (const auto& [name, weight] : ops)
        sum += weight;
    int r = int(m_random.bounded(sum));
    QString op;
    for (const auto& [name, weight] : ops) {
        if ((r -= weight) < 0) {
            op = QString::fromLatin1(name);
            break;
        }
    }
    // Goods returned against a receipt are mostly paid out at once, or only part of a line
    // and then paid out. In the member's work a line is returned a unit at a time down to its
    // last, and the card box is changed or emptied before the refund is paid.
    const SaleLine* currentLine =
        hasLines && e.lines().current() >= 0 ? &e.lines().at(e.lines().current()) : nullptr;
    // The sale returns goods of a member's receipt: the card box keeps that member.
    const bool returnsAgainstReceipt =
        !e.locked() &&
        std::any_of(e.lines().lines().begin(), e.lines().lines().end(), Returns_Against_Receipt);
    const bool keepsReceiptMember =
        returnsAgainstReceipt && Receipt_Member(m_f->t.db(), e.lines().lines()).has_value();
    if (m_refundCardChanged) {
        op = u"pay"_s;
    } else if (m_memberWork && m_partReceipt != 0 && !m_lastOp.startsWith(u"receipt"_s) &&
               m_random.bounded(2) == 0) {
        // The rest of a line returned in part is mostly returned next, down to its last unit.
        op = u"receipt"_s;
    } else if (m_partReturned) {
        op = m_memberWork && currentLine && currentLine->originLine != 0 && currentLine->SHU_LIANG <= -2 &&
                     m_random.bounded(2) == 0
                 ? u"plus"_s
                 : u"pay"_s;
    } else if (m_lastOp.startsWith(u"receipt"_s)) {
        if (const quint32 next = m_random.bounded(4); next < 2)
            op = u"pay"_s;
        else if (next == 2)
            op = u"plus"_s;
        else if (m_memberWork && keepsReceiptMember && m_random.bounded(2) == 0)
            op = m_random.bounded(2) == 0 ? u"othercard"_s : u"nomember"_s;
        else if (m_memberWork && returnsAgainstReceipt && !keepsReceiptMember && !e.member())
            op = u"member"_s;  // goods of a receipt without a member, the member found afterwards
    }
    // Now and then, between sales, the member changes (drawn apart, so that the seeds of the
    // regressions, which change no member, replay their steps); not while it is at the till.
    if (m_changeMembers && (!hasLines || e.locked()) && !e.member() && m_changes.bounded(5) == 0)
        op = u"change"_s;
    m_refundCardChanged = (op == u"othercard"_s || op == u"nomember"_s) && m_lastOp.startsWith(u"receipt"_s);
    m_partReturned = op == u"plus"_s && (m_lastOp.startsWith(u"receipt"_s) || m_partReturned);
    static const QStringList needLines = {u"plus"_s,   u"minus"_s,  u"edit"_s,   u"gift"_s,   u"ungift"_s,
                                          u"return"_s, u"sell"_s,   u"delete"_s, u"select"_s, u"hold"_s,
                                          u"pay"_s,    u"amount"_s, u"total"_s,  u"menu"_s,   u"points"_s};
    if (!hasLines && needLines.contains(op))
        return false;
    if (op == u"recall" && m_held.empty())
        return false;
    if ((op == u"receipt" || op == u"reprint") && m_ledger.receipts.isEmpty())
        return false;

    QString step = op;
    if (m_trace)
        qInfo("seed %d step %d: %s", m_seed, int(m_steps.size()) + 1, qPrintable(op));
    const int current = e.lines().current();
    const SaleLine* line = hasLines && current >= 0 ? &e.lines().at(current) : nullptr;
    const QVector<SaleLine> before = e.lines().lines();
    const int typeBefore = e.header().priceType;
    // Emptying the card box re-prices only a card box that held a member.
    const QString cardBefore = w->Edit_Card_Id->text().trimmed();
    // A returned line whose price the till changes may pay back less than its receipt line.
    static const QStringList repricing = {u"gift"_s, u"ungift"_s, u"sell"_s, u"return"_s, u"edit"_s};
    if (line && line->originLine != 0 && repricing.contains(op))
        m_repricedReturns.insert(line->originLine);
    if (op == u"hold") {
        hold();
    } else if (op == u"change") {
        m_lastOp = changeMember();
        m_steps << m_lastOp;
    } else if (op == u"recall") {
        recall(hasLines);
    } else if (op == u"pay") {
        const Money rest = roomlessRest();
        pay();
        const QVector<SaleLine>& now = e.lines().lines();
        for (int i = 0; !rest.isZero() && i < qMin(now.size(), before.size()); ++i) {
            const Money moved = Money::fromDouble(now[i].SHI_SHOU_JIN_E - before[i].SHI_SHOU_JIN_E);
            if (now[i].TIAO_MA == before[i].TIAO_MA && moved.abs() == rest)
                m_restPrices.insert({now[i].TIAO_MA, Money::fromDouble(now[i].SHOU_JIA)});
        }
    } else if (op == u"reprint") {
        reprint();
    } else {
        if (op == u"scan") {
            step = u"scan "_s + pick({u"A"_s, u"B"_s, u"T"_s, u"K"_s, u"P"_s, u"C"_s, u"N"_s});
            t.step(step);
        } else if (op == u"label") {
            step = u"label "_s + money(1, 30);
            t.step(step);
        } else if (op == u"plus" || op == u"minus" || op == u"return" || op == u"tab" || op == u"new") {
            t.step(op);
        } else if (op == u"gift") {
            t.step(op);
        } else if (op == u"ungift") {
            t.menu("MenuItem_Cancel_Gift");
        } else if (op == u"sell") {
            t.menu("MenuItem_Sales_Item");
        } else if (op == u"edit") {
            // The member's work types mostly a price or a quantity.
            const QString key = m_memberWork
                                    ? pick({u"*"_s, u"*"_s, u"~"_s, u"~"_s, u"~"_s, u"$"_s, u"/"_s, u">"_s})
                                    : pick({u"*"_s, u"~"_s, u"$"_s, u"/"_s, u">"_s});
            const bool nearLimit = m_random.bounded(2) == 0;
            const double gross = qAbs(line->YUAN_JIA * line->SHU_LIANG);
            QString value;
            if (key == u"*")
                value = QString::number(1 + m_random.bounded(4));
            else if (key == u"/")
                value = pick({u"0"_s, u"10"_s, u"25"_s, u"45"_s, u"49.99"_s, u"50"_s, u"50.3"_s, u"60"_s});
            else if (nearLimit && key == u">")  // a discount just over or at the limit
                value = money(gross * 0.5, gross * 0.507);
            else if (key == u">")
                value = money(0, gross * 0.6);
            else if (nearLimit && key == u"$")  // an amount just under or at the limit
                value = money(gross * 0.493, gross * 0.5);
            else if (nearLimit)  // a price just under or at the limit
                value = money(line->YUAN_JIA * 0.493, line->YUAN_JIA * 0.5);
            else
                value = money(line->YUAN_JIA * 0.4, line->YUAN_JIA * 1.1);
            step = u"edit "_s + key + u' ' + value;
            t.editLine(key, value);
            if (current >= 0 && current < e.lines().count()) {
                const SaleLine& edited = e.lines().at(current);
                Money& given = m_givenPrices[{edited.TIAO_MA, edited.originLine}];
                given = qMax(given, Money::fromDouble(edited.SHOU_JIA));
            }
        } else if (op == u"delete") {
            w->DBGrid_Sales->setFocus();
            Press_Key(w->DBGrid_Sales, Qt::Key_Delete);
            t.focusBarcode();
        } else if (op == u"select") {
            const int row = int(m_random.bounded(e.lines().count()));
            step = u"select "_s + QString::number(row);
            w->DBGrid_Sales->selectRow(row);
        } else if (op == u"member") {
            t.member(m_card);
        } else if (op == u"nomember") {
            w->Edit_Card_Id->setFocus(Qt::TabFocusReason);
            w->Edit_Card_Id->selectAll();
            Press_Key(w->Edit_Card_Id, Qt::Key_Backspace);
            t.focusBarcode();
        } else if (op == u"othercard") {
            // Another member's card typed over the one the receipt brought.
            w->Edit_Card_Id->setFocus(Qt::TabFocusReason);
            w->Edit_Card_Id->selectAll();
            Type_Keys(w->Edit_Card_Id, Other_Card);
            Press_Key(w->Edit_Card_Id, Qt::Key_Return);
            t.focusBarcode();
        } else if (op == u"price") {
            step = u"price "_s + QString::number(m_random.bounded(3));
            t.step(step);
        } else if (op == u"salesman") {
            // The picker's entries: none, S1, S2, admin.
            step = u"salesman "_s + QString::number(m_random.bounded(4));
            t.step(step);
        } else if (op == u"rate") {
            step = u"rate "_s + pick({u"0"_s, u"5"_s, u"10"_s, u"12.5"_s, u"20"_s, u"33.33"_s, u"49.99"_s,
                                      u"50"_s, u"50.2"_s});
            t.step(step);
        } else if (op == u"amount") {
            const double subtotal = Money::parseOrZero(w->Edit_Subtotal->text()).toDouble();
            step = u"amount "_s + money(0, qAbs(subtotal) * 0.55);
            t.step(step);
        } else if (op == u"promo") {
            step = u"promo "_s + pick({u"M30"_s, u"R95"_s});
            t.typeInto(w->Edit_Promo_Code, step.mid(6));
            Press_Key(w->Edit_Promo_Code, Qt::Key_Return);
        } else if (op == u"points") {
            step = u"points "_s + QString::number(m_random.bounded(200));
            t.step(step);
        } else if (op == u"total") {
            const double total = Money::parseOrZero(w->Edit_Total->text()).toDouble();
            step = u"total "_s + money(total * 0.45, total * 1.05);
            t.step(step);
        } else if (op == u"menu") {
            const QString item = pick(
                {u"cut 0"_s, u"cut 1"_s, u"cut 2"_s, u"round 0"_s, u"round 1"_s, u"round 2"_s, u"restore"_s});
            step = item;
            if (item == u"restore")
                t.menu("MenuItem_HuiFu_JinE");
            else
                t.step(item);
        } else if (op == u"receipt") {
            // One of the last three receipts: the one just paid, or one already returned from;
            // in the member's work the one a line was returned from in part, while it has more,
            // and now and then the last one sold without a member, the member found first.
            const int last = int(m_ledger.receipts.size()) - 1;
            qint64 receipt = m_partReceipt != 0
                                 ? m_partReceipt
                                 : m_ledger.receipts.at(qMax(0, last - int(m_random.bounded(3))));
            step = u"receipt "_s + QString::number(receipt);
            if (const qint64 memberless = m_memberWork && m_partReceipt == 0 ? lastReceiptWithoutMember() : 0;
                memberless != 0 && m_random.bounded(3) == 0) {
                receipt = memberless;
                step = u"receipt "_s + QString::number(receipt) + u" (no member)"_s;
                if (!e.locked() && !(e.member() && w->Edit_Card_Id->text().trimmed() == m_card)) {
                    t.member(m_card);
                    step.prepend(u"member; "_s);
                }
            }
            m_partReceipt = 0;
            t.returnReceipt(receipt);
        }
        m_lastOp = step + answered();
        m_steps << m_lastOp;
        // Re-pricing by price type: picked in the box, the member's prices taken (when the member
        // is found, also by reading its receipt), or the card box emptied under another type.
        int repricedTo = -1;
        const qsizetype asked = m_f->prompts.questions.indexOf(u"应用会员价 ？"_s);
        if (op == u"price")
            repricedTo = e.header().priceType;
        else if ((op == u"member" || op == u"receipt") && asked >= 0 && m_answers.value(int(asked)))
            repricedTo = 1;
        else if (op == u"nomember" && typeBefore != 0 && !cardBefore.isEmpty() &&
                 w->Edit_Card_Id->text().trimmed().isEmpty())
            repricedTo = 0;
        if (!e.locked() && !QTest::currentTestFailed()) {
            if (const QString problem = pricingProblem(before, op == u"edit" ? current : -1, repricedTo);
                !problem.isEmpty())
                fail(problem);
        }
        // An order discount makes no line dearer.
        static const QStringList discounts = {u"rate"_s, u"amount"_s, u"promo"_s, u"cut"_s, u"restore"_s};
        if (discounts.contains(op == u"menu" ? step.section(u' ', 0, 0) : op) &&
            !QTest::currentTestFailed()) {
            if (const QString problem = dearerProblem(before); !problem.isEmpty())
                fail(problem,
                     Order_Dearer_Open ? "an order discount makes a line dearer (being mended)" : nullptr);
        }
    }
    return true;
}

// Hold (F7) under a name the seed picks: a new one, one already held (the till asks whether to
// replace it) or none (cancelled).
void SaleSequenceTest::hold() {
    TillDriver& t = *m_till;
    const int choice = int(m_random.bounded(8));
    std::optional<QString> name = u"h%1"_s.arg(m_steps.size(), 4, 10, QChar(u'0'));
    if (choice == 0)
        name.reset();
    else if (choice <= 2 && !m_held.empty())
        name = std::next(m_held.begin(), m_random.bounded(int(m_held.size())))->first;
    const Held h = shownSale();
    m_f->prompts.inputAnswers << name;
    Press_Key(t.w->Edit_Barcode, Qt::Key_F7);
    m_lastOp = u"hold "_s + name.value_or(u"(cancelled)"_s) + answered();
    m_steps << m_lastOp;
    if (t.w->engine().lines().isEmpty() && name)
        m_held[*name] = h;
}

// Recall (F8) of the first held sale the window lists (the greatest name). An open sale is held
// first under a new name, or, when the cashier cancels that, the recalled lines join it.
void SaleSequenceTest::recall(bool hasLines) {
    TillDriver& t = *m_till;
    const SaleEngine& e = t.w->engine();
    const QString name = m_held.rbegin()->first;
    const Held h = m_held.rbegin()->second;
    m_held.erase(std::prev(m_held.end()));
    bool joined = false;
    QString open;
    if (hasLines) {
        joined = m_random.bounded(6) == 0;
        open = u"h%1"_s.arg(m_steps.size(), 4, 10, QChar(u'0'));
        if (joined)
            m_f->prompts.inputAnswers << std::nullopt;
        else
            m_f->prompts.inputAnswers << open;
        m_held[open] = shownSale();
    }
    const QVector<SaleLine> openLines = e.lines().lines();
    const qsizetype told = m_f->prompts.messages.size();
    t.recall();
    if (joined)
        m_held.erase(open);
    const QVector<SaleLine>& now = e.lines().lines();
    const bool stillHeld = QFileInfo::exists(Held_Order_Path(m_f->t.paths(), name));
    // The till may refuse to join two sales (one of them may be stored already): the held sale
    // stays held and the open one as it was, and the cashier is told.
    const bool refused = joined && stillHeld && now == openLines;
    m_lastOp = u"recall "_s + name +
               (hasLines ? (joined ? u" (joined)"_s : u" (open held as "_s + open + u')') : QString()) +
               (refused ? u" (refused: %1)"_s.arg(m_f->prompts.messages.mid(told).join(u' ')) : QString()) +
               answered();
    m_steps << m_lastOp;
    if (QTest::currentTestFailed())
        return;
    if (refused) {
        m_held[name] = h;
        if (m_f->prompts.messages.size() == told)
            fail(u"a held sale was not recalled, and the till said nothing"_s);
        return;
    }
    if (stillHeld && now.size() >= openLines.size() + h.lines.size())
        return fail(u"a recalled sale is still held: it could come back twice"_s);
    if (joined) {
        if (now.size() != openLines.size() + h.lines.size())
            fail(u"%1 lines open and %2 held joined as %3"_s.arg(openLines.size())
                     .arg(h.lines.size())
                     .arg(now.size()));
        return;
    }
    // A sale held with a member changed since comes back with the member as it is now: found
    // again, by its new card for its receipts' goods, or not found ("找不到此会员。", its prices
    // and rate back to the neutral ones).
    if (!h.card.isEmpty() && h.memberChanges != m_memberChanges)
        return;
    QStringList differs;
    if (now.size() != h.lines.size())
        differs << u"%1 lines held, %2 recalled"_s.arg(h.lines.size()).arg(now.size());
    for (int i = 0; i < qMin(now.size(), h.lines.size()); ++i) {
        SaleLine a = h.lines[i], b = now[i];
        // The line still carries the price the order discount gave it (or still does not).
        const auto orderPriced = [](const SaleLine& l) {
            return l.ownPrice && Money::fromDouble(l.SHOU_JIA) == Money::fromDouble(l.orderPrice);
        };
        const bool orderPricedHeld = orderPriced(a), orderPricedNow = orderPriced(b);
        for (SaleLine* l : {&a, &b}) {
            // The line's own price and order price are held as the file holds doubles, with six
            // decimals: compared as the file gives them back.
            if (l->ownPrice) {
                l->ownPrice = csvFloatText(*l->ownPrice).toDouble();
                l->orderPrice = csvFloatText(l->orderPrice).toDouble();
            }
            // Doubles are held with six decimals: compared as 1/10000 of what the file gives back
            // (80.85974999 is held as 80.85975, which is 80.8598).
            for (double* d : {&l->SHU_LIANG, &l->YUAN_JIA, &l->ZHE_KOU_LV, &l->SHOU_JIA, &l->SHI_SHOU_JIN_E})
                *d = Money::fromDouble(csvFloatText(*d).toDouble()).toDouble();
            l->SHI_JIAN = QDateTime();
        }
        if (!(a == b) || orderPricedHeld != orderPricedNow) {
            QStringList fields;
            const auto text = [](const QVariant& v) {
                return v.canConvert<Money>() && v.metaType() == QMetaType::fromType<Money>()
                           ? v.value<Money>().toPlainString()
                           : v.toString();
            };
            for (int f = 0; f < SaleLineFields::Count; ++f) {
                if (a.value(f) != b.value(f))
                    fields << u"%1 %2 -> %3"_s.arg(SaleLineFields::name(f), text(a.value(f)),
                                                   text(b.value(f)));
            }
            if (a.originReceipt != b.originReceipt || a.originLine != b.originLine)
                fields << u"origin lost"_s;
            const auto price = [](const SaleLine& l) {
                return l.ownPrice ? u"%1 (order price %2)"_s.arg(*l.ownPrice, 0, 'g', 17)
                                        .arg(l.orderPrice, 0, 'g', 17)
                                  : u"none"_s;
            };
            if (a.ownPrice != b.ownPrice || a.orderPrice != b.orderPrice)
                fields << u"own price %1 -> %2"_s.arg(price(a), price(b));
            if (orderPricedHeld != orderPricedNow)
                fields << (orderPricedHeld ? u"order discount's price lost"_s
                                           : u"order discount's price taken"_s);
            if (a.ID != b.ID)
                fields << u"ID %1 -> %2"_s.arg(a.ID, b.ID);
            differs << u"line %1 (%2) changed: %3"_s.arg(i).arg(a.PIN_MING, fields.join(u", "_s));
        }
    }
    const Held r = shownSale();
    if (r.total != h.total || r.discount != h.discount)
        differs << u"total %1 -> %2, discount %3 -> %4"_s.arg(h.total, r.total, h.discount, r.discount);
    if (h.rateFromCurrentLine && r.rate != h.rate)
        differs << u"rate %1 -> %2"_s.arg(h.rate, r.rate);
    if (r.card != h.card || r.salesman != h.salesman || r.priceType != h.priceType)
        differs << u"member %1 -> %2, salesman %3 -> %4, price type %5 -> %6"_s
                       .arg(h.card, r.card, h.salesman, r.salesman)
                       .arg(h.priceType)
                       .arg(r.priceType);
    if (m_f->prompts.messages.size() > told)
        differs << u"told: "_s + m_f->prompts.messages.mid(told).join(u' ');
    if (!differs.isEmpty())
        fail(u"held and recalled sale differ: "_s + differs.join(u", "_s),
             Recall_Changes_Open ? "a recall changes the held sale (being mended)" : nullptr);
}

// End: the payment window worked as the seed says: the due in cash, more cash than due, a
// part in cash and the rest from the member's stored value and the credit card, all by card,
// or too little (refused). A refund is paid out in cash or to the card.
void SaleSequenceTest::pay() {
    TillDriver& t = *m_till;
    Tform_sales* w = t.w;
    const SaleEngine& e = w->engine();
    const Money due = Money::parseOrZero(w->Edit_Total->text());
    // The ledger's member at the sale.
    const bool withMember =
        e.member() && e.member()->cardNumber == m_card && w->Edit_Card_Id->text().trimmed() == m_card;
    // A disabled member (at the sale for its receipts' goods) earns nothing else, buys nothing
    // else and pays nothing from its stored value.
    const bool stopped = withMember && e.member()->stopped;
    TillDriver::PayPlan plan;
    const int how = int(m_random.bounded(6));
    QString text = u"pay"_s;
    if (due > Money()) {
        if (how == 2) {
            plan.cash = QString::number(due.cut(0).raw() / Money::Scale + 1 + m_random.bounded(50));
        } else if (how == 3) {
            plan.cash = QString::number(qint64(due.cut(0).toDouble() * m_random.generateDouble()));
            plan.storedValue = withMember;
            plan.creditCard = m_random.bounded(4) != 0;
        } else if (how == 4) {
            plan.cash = u"0"_s;
            plan.creditCard = true;
        } else if (how == 5) {
            plan.cash = QString::number(due.cut(0).raw() / Money::Scale / 2);
        }
    } else if (due < Money() && m_memberWork && withMember && how >= 1 && how <= 4) {
        // Paid back to the member's stored value: all of it, or what cash leaves.
        const qint64 whole = -due.cut(0).raw() / Money::Scale;
        plan.cash = how == 1 || whole == 0 ? u"0"_s : u"-"_s + QString::number(1 + m_random.bounded(whole));
        plan.storedValue = true;
        plan.storedValueTyped = (due - Money::parseOrZero(plan.cash)).toString(2);
    } else if (due < Money()) {
        plan.creditCard = how >= 4;
    }
    if (!plan.cash.isEmpty())
        text += u" cash "_s + plan.cash;
    if (plan.storedValue)
        text += u" + stored value"_s +
                (plan.storedValueTyped.isEmpty() ? QString() : u' ' + plan.storedValueTyped);
    if (plan.creditCard)
        text += u" + card"_s;
    const QString shown = w->Edit_Total->text();
    const QString salesman = w->ComboBox_Salesman->currentText().trimmed();
    // What rounding the total leaves may go to a receipt's line (paying back up to half a cent
    // more than it was paid) only when no other line has room for it within the limit.
    const QVector<SaleLine> shownLines = e.lines().lines();
    const bool restForReceipts = !roomlessRest(false).isZero();
    const TillDriver::Paid paid = t.pay(plan);
    // A line returned in part has more left to return.
    for (const SaleLine& l : paid.lines) {
        if (m_memberWork && paid.receipt != 0 && Returns_Against_Receipt(l) && l.earned &&
            Money::fromDouble(l.SHU_LIANG) != l.earned->quantity)
            m_partReceipt = l.originReceipt;
    }
    for (int i = 0; paid.receipt != 0 && i < qMin(paid.lines.size(), shownLines.size()); ++i) {
        const SaleLine& l = paid.lines[i];
        if (l.originLine != 0 && l.originLine == shownLines[i].originLine &&
            Money::fromDouble(l.SHI_SHOU_JIN_E) != Money::fromDouble(shownLines[i].SHI_SHOU_JIN_E) &&
            restForReceipts)
            m_restOnReturns.insert(l.originLine);
    }
    m_lastOp = text + answered();
    m_steps << m_lastOp;
    if (QTest::currentTestFailed())
        return;
    const QStringList& messages = m_f->prompts.messages;
    if (paid.receipt == 0) {
        // A payment refused says why: more returned against a receipt than it has left, too
        // little paid, or a line's check refusing the rest of a typed total.
        const bool refusedReturn = std::any_of(messages.begin(), messages.end(), [](const QString& m) {
            return m.contains(u"不能再退"_s) || m.contains(u"超过原来的付款金额"_s);
        });
        // A refund is paid out exactly; a sale is paid in full.
        const bool enough = paid.due < Money() ? paid.change.isZero() : paid.change >= Money();
        // The till keeps a receipt's member on the sale as the cashier changes the card box:
        // End never finds another there, whatever became of the member since the sale.
        const bool refusedMember = std::any_of(messages.begin(), messages.end(), [](const QString& m) {
            return m.contains(u"会员只能是这张小票的会员"_s);
        });
        if (refusedMember)
            fail(u"the refund was refused for its receipt's member: "_s + messages.join(u" / "_s));
        else if (refusedReturn && !returnsExceedReceipts())
            fail(u"the payment was refused: "_s + messages.join(u" / "_s));
        else if (messages.isEmpty())
            fail(u"nothing was stored and nothing said why"_s);
        else if (paid.shown && enough && !refusedReturn)
            fail(u"a payment of %1 for %2 was refused: "_s.arg(
                     (paid.cash + paid.storedValue + paid.creditCard).toString(2), paid.due.toString(2)) +
                 messages.join(u" / "_s));
        return;
    }
    // Goods returned against a receipt without a member, or of a member deleted since, are no
    // purchase of the member at the sale: its quantity (to the cent, as the quantity box shows a
    // sale's) and amount move without them (and their points are 0, earnedProblem).
    const Memberless memberless = memberlessReturns(paid.lines);
    Money quantity, ownQuantity, ownAmount;
    for (const SaleLine& l : paid.lines) {
        quantity += Money::fromDouble(l.SHU_LIANG);
        if (Returns_Against_Receipt(l)) {
            ownQuantity += Money::fromDouble(l.SHU_LIANG);
            ownAmount += Money::fromDouble(l.SHI_SHOU_JIN_E) + l.Tax_Value1 + l.Tax_Value2 + l.Tax_Value3;
        }
    }
    const Money movedQuantity = Box_Value((stopped ? ownQuantity : quantity) - memberless.quantity);
    const Money movedAmount = (stopped ? ownAmount : paid.due) - memberless.amount;
    if (stopped) {
        m_stoppedReceipts.insert(paid.receipt);
        // A refund may go back onto its stored value; nothing may be paid from it.
        if (paid.storedValue > Money())
            fail(u"a disabled member paid %1 from its stored value"_s.arg(paid.storedValue.toString(2)));
    }
    m_ledger.paid(paid.receipt, paid.lines, withMember, paid.points, movedQuantity, movedAmount,
                  paid.storedValue);
    QStringList problems;
    for (const QString& problem :
         {t.postedDisagrees(paid.receipt, shown), paymentProblem(paid, salesman),
          m_ledger.disagrees(m_f->t.db()), receiptProblem(paid, withMember), refundProblem(),
          memberLedgerProblem(), earnedProblem(),
          withMember ? storedPurchaseProblem(paid.receipt, movedQuantity, movedAmount) : QString()}) {
        if (!problem.isEmpty())
            problems << problem;
    }
    if (!problems.isEmpty())
        return fail(problems.join(u"; "_s));
    if (const QString problem = m_ledger.dailyDetailDisagrees(m_f->t.db()); !problem.isEmpty())
        fail(problem,
             Receipt_Split_Open ? "the daily detail splits a receipt by salesman (being mended)" : nullptr);
}

// The receipt's sold lines store what the payment added to the member's purchases, which a
// deletion of them takes back.
QString SaleSequenceTest::storedPurchaseProblem(qint64 receipt, Money quantity, Money amount) const {
    const QVariantList stored =
        m_f->t.db()
            .rows(
                u"SELECT COALESCE(SUM(HUI_YUAN_SHU_LIANG), 0), COALESCE(SUM(HUI_YUAN_JIN_E), "
                u"0) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ?"_s,
                {receipt}, 2)
            .value(0);
    if (toMoney(stored.value(0)) == quantity && toMoney(stored.value(1)) == amount)
        return QString();
    return u"the lines of receipt %1 store a purchase of %2 for %3, the member's grew by %4 for %5"_s
        .arg(receipt)
        .arg(toMoney(stored.value(0)).toPlainString(), toMoney(stored.value(1)).toPlainString(),
             quantity.toPlainString(), amount.toPlainString());
}

// The stored payment row holds the tenders and the change the payment window showed, the
// received amount their sum and the change what was received beyond the due; the stored lines
// are the lines shown, a gift stored at 0.
QString SaleSequenceTest::paymentProblem(const TillDriver::Paid& paid, const QString& salesman) const {
    Database& db = m_f->t.db();
    const QVector<SaleLine>& lines = paid.lines;
    const QVariantList row =
        db.rows(
              u"SELECT XIAN_JIN_JIN_E, CHU_ZHI_KA_JIN_E, XIN_YONG_KA_JIN_E, JIE_JI_KA_JIN_E + ZHI_PIAO_JIN_E "
              u"+ "
              u"LI_PIN_KA_JIN_E + DIAN_ZI_ZHANG_HU_JIN_E, YING_SHOU_JIN_E, SHI_SHOU_JIN_E, ZHAO_LING_JIN_E, "
              u"COALESCE(XIAO_SHOU_YUAN, '') FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s,
              {paid.receipt}, 8)
            .value(0);
    const auto at = [&row](int i) { return toMoney(row.value(i)); };
    QStringList found;
    if (at(0) != paid.cash || at(1) != paid.storedValue || at(2) != paid.creditCard || !at(3).isZero() ||
        at(4) != paid.due || at(5) != at(0) + at(1) + at(2) + at(3) || at(6) != at(5) - at(4) ||
        at(6) != paid.change)
        found
            << u"payment row: cash %1, stored value %2, card %3, others %4, due %5, received %6, change %7; "
               u"shown cash %8, stored value %9, card %10, due %11, change %12"_s
                   .arg(at(0).toString(2), at(1).toString(2), at(2).toString(2), at(3).toString(2),
                        at(4).toString(2), at(5).toString(2), at(6).toString(2), paid.cash.toString(2),
                        paid.storedValue.toString(2))
                   .arg(paid.creditCard.toString(2), paid.due.toString(2), paid.change.toString(2));
    if (row.value(7).toString() != salesman)
        found << u"payment row salesman %1, box %2"_s.arg(row.value(7).toString(), salesman);
    // The points stored are those shown, by which the member's points move, to the 1/10000.
    if (const Money points = toMoney(db.scalar(u"SELECT COALESCE(SUM(JI_FEN), 0) FROM XIAO_SHOU_BIAO WHERE "
                                               u"LIU_SHUI_HAO = ? AND CAN_YU_JI_FEN = 1"_s,
                                               {paid.receipt}));
        points != paid.points)
        found << u"points stored %1, shown %2"_s.arg(points.toPlainString(), paid.points.toString(2));
    const QList<QVariantList> stored = db.rows(
        u"SELECT TIAO_MA, SHU_LIANG, SHOU_JIA, SHI_SHOU_JIN_E, BEI_ZHU, JIA_GE_LEI_XING, "
        u"COALESCE(XIAO_SHOU_YUAN, '') FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? ORDER BY ID"_s,
        {paid.receipt}, 7);
    if (stored.size() != lines.size())
        return (found << u"%1 lines shown, %2 stored"_s.arg(lines.size()).arg(stored.size())).join(u"; "_s);
    for (int i = 0; i < lines.size(); ++i) {
        const SaleLine& l = lines[i];
        const QVariantList& s = stored[i];
        const Money net = toMoney(s.value(3));
        // Stored amounts may take the last 1/10000 that makes the receipt add up exactly.
        if (s.value(0).toString() != l.TIAO_MA || toMoney(s.value(1)) != Money::fromDouble(l.SHU_LIANG) ||
            (net - Money::fromDouble(l.SHI_SHOU_JIN_E)).abs() >= Money::fromRaw(100) ||
            s.value(4).toString() != l.BEI_ZHU || s.value(5).toInt() != l.JIA_GE_LEI_XING ||
            (l.BEI_ZHU == Gift_Note && (!net.isZero() || !toMoney(s.value(2)).isZero())))
            found << u"line %1 (%2) shown %3 x %4 = %5 %6, stored %7 x %8 = %9 %10"_s.arg(i).arg(
                l.PIN_MING, Money::fromDouble(l.SHU_LIANG).toPlainString(),
                Money::fromDouble(l.SHOU_JIA).toPlainString(),
                Money::fromDouble(l.SHI_SHOU_JIN_E).toPlainString(), l.BEI_ZHU,
                toMoney(s.value(1)).toPlainString(), toMoney(s.value(2)).toPlainString(), net.toPlainString(),
                s.value(4).toString());
    }
    return found.join(u"; "_s);
}

// The receipt printed at checkout adds up on its face and says what the screen and the stored
// member say: the total due, the tenders, the member's points and stored value after the sale.
QString SaleSequenceTest::receiptProblem(const TillDriver::Paid& paid, bool withMember) const {
    QFile file(m_f->t.paths().path(u"receipts\\last_receipt.txt"_s));
    if (!file.open(QIODevice::ReadOnly))
        return u"no receipt was kept"_s;
    const QString text = QString::fromUtf8(file.readAll());
    const ReceiptFace face(text);
    QStringList found;
    if (const QString problem = face.problem(); !problem.isEmpty())
        found << problem;
    if (face[u"合计"_s] != paid.due || face[u"现金"_s] != paid.cash ||
        face[u"会员卡"_s] != paid.storedValue || face[u"信用卡"_s] != paid.creditCard)
        found
            << u"printed 合计 %1, 现金 %2, 会员卡 %3, 信用卡 %4; shown due %5, cash %6, stored value %7, card %8"_s
                   .arg(face[u"合计"_s].toString(2), face[u"现金"_s].toString(2),
                        face[u"会员卡"_s].toString(2), face[u"信用卡"_s].toString(2), paid.due.toString(2),
                        paid.cash.toString(2), paid.storedValue.toString(2), paid.creditCard.toString(2));
    if (withMember && (face[u"总积分"_s] != m_ledger.member.JI_FEN.rounded(2) ||
                       face[u"卡余额"_s] != m_ledger.member.JIN_E))
        found << u"printed 总积分 %1, 卡余额 %2; the member holds %3 points, %4 stored"_s.arg(
            face[u"总积分"_s].toString(2), face[u"卡余额"_s].toString(2), m_ledger.member.JI_FEN.toString(2),
            m_ledger.member.JIN_E.toString(2));
    if (!found.isEmpty())
        found.prepend(u"receipt %1"_s.arg(paid.receipt));
    if (!found.isEmpty())
        qInfo().noquote() << text;
    return found.join(u"; "_s);
}

// PageUp: the reprint of the till's last receipt adds up on its face and is due what was stored.
void SaleSequenceTest::reprint() {
    const QString text = m_till->reprint();
    m_lastOp = u"reprint"_s + answered();
    m_steps << m_lastOp;
    if (QTest::currentTestFailed())
        return;
    const qint64 receipt = m_ledger.receipts.last();
    const ReceiptFace face(text);
    const Money due = toMoney(
        m_f->t.db().scalar(u"SELECT YING_SHOU_JIN_E FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {receipt}));
    QString problem = face.problem();
    if (problem.isEmpty() && face[u"合计"_s] != due)
        problem = u"合计 %1, stored due %2"_s.arg(face[u"合计"_s].toString(2), due.toString(2));
    if (!problem.isEmpty()) {
        qInfo().noquote() << text;
        fail(u"reprint of receipt %1: "_s.arg(receipt) + problem);
    }
}

// What was returned against each line of each receipt, in quantity and in money (with its
// taxes), is at most what the line sold; a line returned whole pays back exactly what it was
// paid (but for what rounding the total of a refund of receipt lines alone leaves), unless the
// till changed the returned line's price.
QString SaleSequenceTest::refundProblem() const {
    Database& db = m_f->t.db();
    for (qint64 receipt : m_ledger.receipts) {
        const QList<QVariantList> lines = db.rows(
            u"SELECT s.ID, s.TIAO_MA, s.SHU_LIANG, s.SHI_SHOU_JIN_E + s.TAX_VALUE1 + s.TAX_VALUE2 + "
            u"s.TAX_VALUE3, "
            u"-SUM(r.SHU_LIANG), -SUM(r.SHI_SHOU_JIN_E + r.TAX_VALUE1 + r.TAX_VALUE2 + r.TAX_VALUE3), "
            // 1 when a refund of it had no other line paid for to take what rounding left
            u"MAX(CASE WHEN EXISTS (SELECT 1 FROM XIAO_SHOU_BIAO o WHERE o.LIU_SHUI_HAO = r.LIU_SHUI_HAO "
            u"AND o.YUAN_XIAO_SHOU_ID IS NULL AND o.SHI_SHOU_JIN_E <> 0) THEN 0 ELSE 1 END) "
            u"FROM XIAO_SHOU_BIAO s JOIN XIAO_SHOU_BIAO r ON r.YUAN_XIAO_SHOU_ID = s.ID AND r.SHU_LIANG < 0 "
            u"WHERE s.LIU_SHUI_HAO = ? GROUP BY 1, 2, 3, 4"_s,
            {receipt}, 7);
        for (const QVariantList& l : lines) {
            const Money sold = toMoney(l.value(2)), paid = toMoney(l.value(3));
            const Money returned = toMoney(l.value(4)), refunded = toMoney(l.value(5));
            const bool whole = returned == sold && !m_repricedReturns.count(l.value(0).toLongLong());
            // A refund of receipt lines alone is paid out to the cent: one of them takes what
            // rounding its total left, half a cent at most. Beside other goods, those take it.
            const Money rounding = l.value(6).toInt() == 1 || m_restOnReturns.count(l.value(0).toLongLong())
                                       ? Half_Cent
                                       : Money();
            if (returned > sold || refunded > paid + rounding ||
                (whole && (refunded - paid).abs() > rounding))
                return u"receipt %1, line %2 (%3): sold %4 for %5, returned %6 for %7"_s.arg(receipt)
                    .arg(l.value(0).toLongLong())
                    .arg(l.value(1).toString(), sold.toPlainString(), paid.toPlainString(),
                         returned.toPlainString(), refunded.toPlainString());
        }
        // Goods returned against a member's receipt go back from that member, disabled or not: the
        // refund is stored with the card the receipt was. A member deleted since took back what
        // was returned while it was there, and nobody since.
        for (const QVariantList& r :
             db.rows(u"SELECT DISTINCT r.LIU_SHUI_HAO, COALESCE(s.HUI_YUAN_KA_HAO, ''), "
                     u"COALESCE(r.HUI_YUAN_KA_HAO, ''), "
                     u"COALESCE(z.HUI_YUAN_KA_HAO, '') FROM XIAO_SHOU_BIAO r JOIN XIAO_SHOU_BIAO s ON s.ID = "
                     u"r.YUAN_XIAO_SHOU_ID JOIN ZHI_FU_BIAO z ON z.LIU_SHUI_HAO = r.LIU_SHUI_HAO WHERE "
                     u"r.YUAN_LIU_SHUI_HAO = ? AND r.SHU_LIANG < 0 AND EXISTS (SELECT 1 FROM HUI_YUAN_BIAO h "
                     u"WHERE h.ID = s.HUI_YUAN_ID)"_s,
                     {receipt}, 4)) {
            const QString sold = r.value(1).toString().trimmed();
            if (!sold.isEmpty() &&
                (r.value(2).toString().trimmed() != sold || r.value(3).toString().trimmed() != sold))
                return u"receipt %1 of member '%2' refunded by receipt %3 under '%4' (payment '%5')"_s
                    .arg(receipt)
                    .arg(sold)
                    .arg(r.value(0).toLongLong())
                    .arg(r.value(2).toString().trimmed(), r.value(3).toString().trimmed());
        }
        // Every return against the receipt names its line.
        if (const int unnamed = db.scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE YUAN_LIU_SHUI_HAO = ? "
                                          u"AND YUAN_XIAO_SHOU_ID IS NULL"_s,
                                          {receipt})
                                    .toInt())
            return u"receipt %1: %2 returned lines name no line of it"_s.arg(receipt).arg(unnamed);
    }
    return QString();
}

bool SaleSequenceTest::returnsExceedReceipts() const {
    std::map<qint64, QVector<ReceiptReturns::SoldLine>> left;
    for (const SaleLine& l : m_till->w->engine().lines().lines()) {
        if (l.originReceipt == 0 || l.SHU_LIANG >= 0)
            continue;
        if (!left.count(l.originReceipt))
            left[l.originReceipt] = ReceiptReturns::Lines_Left(m_f->t.db(), l.originReceipt);
        if (ReceiptReturns::Take_Return(left[l.originReceipt], l) != ReceiptReturns::Taken::Fits)
            return true;
    }
    return false;
}

// A sold line taking part in discounts costs at least its list price at the limit's rate,
// exactly (a rate price the till rounds down may stand at the rounded price), and its amount
// at least its gross at that rate.
// A line adds up: its gross is its list price times its quantity and its discount the gross
// less its net. A quantity is shown to the hundredth of a unit; a weighed item's gross is the
// amounts of its labels, whose quantities (at least a third of a unit each here) are worked out
// to the hundredth.
QString SaleSequenceTest::lineProblem(const SaleLine& l) {
    const Money gross = Money::fromDouble(l.YUAN_JIA * l.SHU_LIANG);
    const double units = l.TIAO_MA == TillDriver::barcode(u'W') ? 1 + 3 * qAbs(l.SHU_LIANG) : 1;
    const Money slack = Money::fromDouble(qAbs(l.YUAN_JIA) / 100 * units) + Money::fromRaw(1);
    if ((l.ZONG_JIN_E - gross).abs() <= slack &&
        (l.ZONG_JIN_E - l.ZHE_KOU_JIN_E - Money::fromDouble(l.SHI_SHOU_JIN_E)).abs() <= Money::fromRaw(1))
        return QString();
    return u"%1 does not add up: %2 x list %3 is %4, its gross %5, discount %6, net %7"_s.arg(
        l.PIN_MING, Money::fromDouble(l.SHU_LIANG).toPlainString(),
        Money::fromDouble(l.YUAN_JIA).toPlainString(), gross.toPlainString(), l.ZONG_JIN_E.toPlainString(),
        l.ZHE_KOU_JIN_E.toPlainString(), Money::fromDouble(l.SHI_SHOU_JIN_E).toPlainString());
}

QString SaleSequenceTest::limitProblem() const {
    SaleEngine& e = m_till->engine();
    const LineRecompute rc(e.rules(), e.facts());
    for (const SaleLine& l : e.lines().lines()) {
        if (!l.CAN_YU_DA_ZHE || l.BEI_ZHU == Gift_Note || l.SHU_LIANG <= 0)
            continue;
        const Money list = Money::fromDouble(l.YUAN_JIA);
        const qint64 keptPercent = 100 - Limit.raw() / Money::Scale;
        const Money atLimit = Money::fromRaw(divideRoundHalfAway(list.raw() * keptPercent, 100));
        const Money floor = qMin(atLimit, rc.roundedPrice(atLimit.toDouble()));
        const Money amountFloor = Money::fromDouble(l.YUAN_JIA * l.SHU_LIANG * double(keptPercent) / 100);
        const Money price = Money::fromDouble(l.SHOU_JIA), amount = Money::fromDouble(l.SHI_SHOU_JIN_E);
        // A line whose gross is not its list price times its quantity (a weighed line's labels,
        // a quantity worked out from an amount typed, both kept to 1/10000) takes its discount
        // as its list price less its price, per unit: the discount is held to the limit's share
        // of the list price times the quantity, give or take what the gross differs by.
        const Money listTimesQuantity = Money::fromDouble(l.YUAN_JIA * l.SHU_LIANG);
        const Money grossOff = (l.ZONG_JIN_E - listTimesQuantity).abs();
        const Money discountCeiling = listTimesQuantity - amountFloor + grossOff;
        // A price a rounding rest left, or a receipt line's price it is sold again at: the
        // line may be paid that price, to the 1/10000.
        const bool restPrice =
            m_restPrices.count({l.TIAO_MA, price}) > 0 ||
            (l.originLine != 0 &&
             price >= toMoney(m_f->t.db().scalar(u"SELECT SHOU_JIA FROM XIAO_SHOU_BIAO WHERE ID = ?"_s,
                                                 {l.originLine})));
        const Money rest =
            restPrice
                ? Money::fromDouble(qMax(0.0, (floor - price).toDouble()) * l.SHU_LIANG) + Money::fromRaw(1)
                : Money();
        if (!grossOff.isZero()
                ? l.ZHE_KOU_JIN_E > discountCeiling + Money::fromRaw(1) + rest
                : (!restPrice && price < floor) || amount < amountFloor - Money::fromRaw(1) - rest)
            return u"%1 at %2 (%3 for %4) below the limit (list %5)"_s.arg(
                l.PIN_MING, price.toPlainString(), amount.toPlainString(),
                Money::fromDouble(l.SHU_LIANG).toPlainString(), list.toPlainString());
    }
    return QString();
}

// What rounding the shown total to the cent leaves (half a cent at most) when no line can take
// it within the limit: every sold line taking part in discounts would go below the limit's
// share of its gross and every returned line would pay back more than its gross and more than
// it does. Such a rest goes past the limit on some line; zero when a line has room for it.
Money SaleSequenceTest::roomlessRest(bool receiptLines) const {
    const SaleEngine& e = m_till->engine();
    Money rest = Money::parseOrZero(m_till->w->Edit_Total->text()) -
                 Money::parseOrZero(m_till->w->Edit_Shipping->text());
    for (const SaleLine& l : e.lines().lines())
        rest -= Money::fromDouble(l.SHI_SHOU_JIN_E) + l.Tax_Value1 + l.Tax_Value2 + l.Tax_Value3;
    if (rest.isZero() || rest.abs() > Half_Cent)
        return Money();
    const qint64 keptPercent = 100 - Limit.raw() / Money::Scale;
    for (const SaleLine& l : e.lines().lines()) {
        if (l.SHI_SHOU_JIN_E == 0 || l.SHU_LIANG == 0 || (!receiptLines && l.originReceipt != 0))
            continue;
        const Money amount = Money::fromDouble(l.SHI_SHOU_JIN_E), after = amount + rest;
        if (l.SHU_LIANG < 0
                ? after.abs() <= l.ZONG_JIN_E.abs() || after.abs() <= amount.abs()
                : !l.CAN_YU_DA_ZHE || rest > Money() ||
                      after >= Money::fromDouble(l.YUAN_JIA * l.SHU_LIANG * double(keptPercent) / 100))
            return Money();
    }
    return rest.abs();
}

// After an order discount no line it prices is dearer than it was, than its price type's price
// or than a price the cashier gave it.
QString SaleSequenceTest::dearerProblem(const QVector<SaleLine>& before) const {
    const QVector<SaleLine>& now = m_till->engine().lines().lines();
    if (now.size() != before.size())
        return QString();
    for (int i = 0; i < now.size(); ++i) {
        const SaleLine& l = now[i];
        if (!Order_Priced(l) || l.TIAO_MA != before[i].TIAO_MA)
            continue;
        const Money price = Money::fromDouble(l.SHOU_JIA);
        const Money was = Money::fromDouble(before[i].SHOU_JIA);
        // A price is the line's amount over its quantity: a weighed item's quantity is worked out
        // to the hundredth, and the line the order discount leaves the last cent to may take it.
        const Money slack =
            l.SHU_LIANG == 0
                ? Money()
                : Money::fromDouble((qAbs(l.ZONG_JIN_E.toDouble() - l.YUAN_JIA * l.SHU_LIANG) + 0.01) /
                                    qAbs(l.SHU_LIANG)) +
                      Money::fromRaw(1);
        const auto given = m_givenPrices.find({l.TIAO_MA, l.originLine});
        const Money own = given == m_givenPrices.end() ? Money() : given->second;
        if (price > qMax(qMax(was, Price_Type_Price(l)), own) + slack)
            return u"%1 dearer: %2 -> %3 (price type's price %4, given %5)"_s.arg(
                l.PIN_MING, was.toPlainString(), price.toPlainString(), Price_Type_Price(l).toPlainString(),
                own.toPlainString());
    }
    return QString();
}

Money SaleSequenceTest::rulePoints(const SaleLine& l) const {
    const SaleEngine& e = m_till->engine();
    if (e.member() && !m_till->w->Edit_Card_Id->text().trimmed().isEmpty())
        return e.member()->stopped ? Money() : Money::fromDouble(l.SHI_SHOU_JIN_E * 2);
    const double ratio = m_f->context.settings().Points_Ratio;
    return ratio == 0 ? Money() : Money::fromDouble(l.SHI_SHOU_JIN_E / ratio);
}

QString SaleSequenceTest::pricingProblem(const QVector<SaleLine>& before, int current, int repricedTo) const {
    const QVector<SaleLine>& now = m_till->engine().lines().lines();
    const auto pointsProblem = [this](const SaleLine& l) {
        const Money expected = rulePoints(l);
        return l.JI_FEN == expected
                   ? QString()
                   : u"%1 earns %2 points for %3 (the rule gives %4)"_s.arg(
                         l.PIN_MING, l.JI_FEN.toPlainString(),
                         Money::fromDouble(l.SHI_SHOU_JIN_E).toPlainString(), expected.toPlainString());
    };
    for (int i = 0; repricedTo >= 0 && i < qMin(before.size(), now.size()); ++i) {
        const SaleLine& was = before[i];
        const SaleLine& l = now[i];
        if (!Type_Priced(was) || l.TIAO_MA != was.TIAO_MA)
            continue;
        const Money own = Money::fromDouble(Own_Price(was));
        const Money typePrice = Price_Type_Price(was, repricedTo);
        // A line that takes no discount is sold at its list price at retail.
        const bool given = own != Price_Type_Price(was) && (was.CAN_YU_DA_ZHE || repricedTo != 0);
        if ((given || repricedTo == 1) && Money::fromDouble(l.SHOU_JIA) != qMin(own, typePrice))
            return u"%1 at %2%3 re-priced for price type %4 (%5) to %6"_s
                .arg(l.PIN_MING, own.toPlainString(), given ? u" (given)"_s : QString())
                .arg(repricedTo)
                .arg(typePrice.toPlainString(), Money::fromDouble(l.SHOU_JIA).toPlainString());
        if (const QString problem = pointsProblem(l); !problem.isEmpty())
            return u"re-priced: "_s + problem;
    }
    // A line the line editor changed earns what any other command gives it.
    if (current >= 0 && current < qMin(before.size(), now.size())) {
        const SaleLine& was = before[current];
        const SaleLine& l = now[current];
        const bool changed = l.SHU_LIANG != was.SHU_LIANG || l.SHOU_JIA != was.SHOU_JIA ||
                             l.SHI_SHOU_JIN_E != was.SHI_SHOU_JIN_E;
        if (changed && l.TIAO_MA == was.TIAO_MA && l.originReceipt == 0)
            if (const QString problem = pointsProblem(l); !problem.isEmpty())
                return u"the line editor: "_s + problem;
    }
    return QString();
}

std::map<qint64, SaleSequenceTest::Moved> SaleSequenceTest::memberPayments() const {
    // A stored line returned against a receipt line sold without a member or to another one (a
    // member deleted since, whose number this one may hold now).
    const QString memberless =
        u"s.YUAN_XIAO_SHOU_ID IS NOT NULL AND s.SHU_LIANG < 0 AND (SELECT o.HUI_YUAN_ID FROM XIAO_SHOU_BIAO "
        u"o WHERE o.ID = s.YUAN_XIAO_SHOU_ID) IS DISTINCT FROM %2"_s.arg(m_ledger.memberId);
    // A line returned against one of the member's receipts.
    const QString own = u"s.YUAN_XIAO_SHOU_ID IS NOT NULL AND s.SHU_LIANG < 0 AND NOT (%1)"_s;
    const QString sql =
        u"SELECT z.LIU_SHUI_HAO, z.YING_SHOU_JIN_E - (SELECT COALESCE(SUM(s.SHI_SHOU_JIN_E + s.TAX_VALUE1 + "
        u"s.TAX_VALUE2 + s.TAX_VALUE3), 0) FROM XIAO_SHOU_BIAO s WHERE s.LIU_SHUI_HAO = z.LIU_SHUI_HAO AND "
        u"%1), "
        u"z.CHU_ZHI_KA_JIN_E, (SELECT COALESCE(SUM(s.JI_FEN), 0) FROM XIAO_SHOU_BIAO s WHERE "
        u"s.LIU_SHUI_HAO = z.LIU_SHUI_HAO AND s.CAN_YU_JI_FEN = 1), (SELECT COALESCE(SUM(s.SHU_LIANG), 0) "
        u"FROM XIAO_SHOU_BIAO s WHERE s.LIU_SHUI_HAO = z.LIU_SHUI_HAO AND NOT (%1)), "
        u"(SELECT COALESCE(SUM(s.SHI_SHOU_JIN_E + s.TAX_VALUE1 + s.TAX_VALUE2 + s.TAX_VALUE3), 0) FROM "
        u"XIAO_SHOU_BIAO s WHERE s.LIU_SHUI_HAO = z.LIU_SHUI_HAO AND %2), (SELECT COALESCE(SUM(s.SHU_LIANG), "
        u"0) FROM XIAO_SHOU_BIAO s WHERE s.LIU_SHUI_HAO = z.LIU_SHUI_HAO AND %2) "
        u"FROM ZHI_FU_BIAO z WHERE z.HUI_YUAN_KA_HAO = ? AND z.YE_WU_LEI_XING = 0 AND z.LIU_SHUI_HAO > ?"_s;
    std::map<qint64, Moved> moved;
    for (const QVariantList& r :
         m_f->t.db().rows(sql.arg(memberless, own.arg(memberless)), {m_card, m_memberSince}, 7)) {
        const qint64 receipt = r.value(0).toLongLong();
        // Paid while the member was disabled: only its receipts' goods moved its purchases.
        const bool stopped = m_stoppedReceipts.count(receipt) > 0;
        moved[receipt] = {toMoney(r.value(stopped ? 5 : 1)), toMoney(r.value(2)),
                          Box_Value(toMoney(r.value(3))), Box_Value(toMoney(r.value(stopped ? 6 : 4)))};
    }
    return moved;
}

SaleSequenceTest::Memberless SaleSequenceTest::memberlessReturns(const QVector<SaleLine>& lines) const {
    Memberless sum;
    for (const SaleLine& l : lines) {
        if (!Returns_Against_Receipt(l) ||
            m_f->t.db()
                    .scalar(u"SELECT COALESCE(HUI_YUAN_ID, 0) FROM XIAO_SHOU_BIAO WHERE ID = ?"_s,
                            {l.originLine})
                    .toLongLong() == m_ledger.memberId)
            continue;
        sum.quantity += Money::fromDouble(l.SHU_LIANG);
        sum.amount += Money::fromDouble(l.SHI_SHOU_JIN_E) + l.Tax_Value1 + l.Tax_Value2 + l.Tax_Value3;
    }
    return sum;
}

qint64 SaleSequenceTest::lastReceiptWithoutMember() const {
    return m_f->t.db()
        .scalar(
            u"SELECT MAX(s.LIU_SHUI_HAO) FROM XIAO_SHOU_BIAO s "
            u"WHERE COALESCE(TRIM(s.HUI_YUAN_KA_HAO), '') = '' AND s.SHI_SHOU_JIN_E > 0 "
            u"AND s.YUAN_XIAO_SHOU_ID IS NULL AND s.SHU_LIANG + (SELECT COALESCE(SUM(r.SHU_LIANG), 0) "
            u"FROM XIAO_SHOU_BIAO r WHERE r.YUAN_XIAO_SHOU_ID = s.ID) > 0"_s)
        .toLongLong();
}

QString SaleSequenceTest::changeMember() {
    Database& db = m_f->t.db();
    const qint64 id = m_ledger.memberId;
    ++m_memberChanges;
    switch (m_changes.bounded(4)) {
        case 0:
        case 1: {
            const bool enabled =
                db.scalar(u"SELECT ZHUANG_TAI FROM HUI_YUAN_BIAO WHERE ID = ?"_s, {id}).toInt() == 1;
            db.exec(u"UPDATE HUI_YUAN_BIAO SET ZHUANG_TAI = ? WHERE ID = ?"_s, {enabled ? 0 : 1, id});
            return (enabled ? u"disable "_s : u"enable "_s) + m_card;
        }
        case 2: {
            const QString card = u"M1%1"_s.arg(m_memberChanges, 2, 10, QChar(u'0'));
            if (MemberCards::Change_Card(db, m_card, card).refusal != MemberCards::ChangeResult::None) {
                fail(u"the card %1 was not changed to %2"_s.arg(m_card, card));
                return u"card"_s;
            }
            const QString step = u"card %1 -> %2"_s.arg(m_card, card);
            m_card = card;
            return step;
        }
        default: {
            // Another member takes the deleted one's place in the ledger, its figures counted from
            // its own start; now and then it is given the deleted member's number, which finds
            // none of the deleted member's receipts.
            const qint64 next = db.scalar(u"SELECT MAX(ID) FROM HUI_YUAN_BIAO"_s).toLongLong() + 1;
            const QString card = m_changes.bounded(2) == 0 ? m_card : u"N%1"_s.arg(next);
            db.exec(u"DELETE FROM HUI_YUAN_BIAO WHERE ID = ?"_s, {id});
            db.exec(
                u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, ZHE_KOU_LV, JI_FEN_BI, JI_FEN, JIN_E, "
                u"MIAN_SHUI, ZHUANG_TAI) VALUES (?, ?, '会员', 0, 2, 0, ?, 0, 1)"_s,
                {next, card, Member_Balance.toDouble()});
            const QString step = u"delete %1 (%2 joins)"_s.arg(m_card, card);
            m_card = card;
            m_memberSince =
                db.scalar(u"SELECT COALESCE(MAX(LIU_SHUI_HAO), 0) FROM ZHI_FU_BIAO"_s).toLongLong();
            m_ledger.start(db, next);
            m_memberStart = m_ledger.member;
            return step;
        }
    }
}

QString SaleSequenceTest::memberLedgerProblem() const {
    ShopLedger::Member expected = m_memberStart;
    const std::map<qint64, Moved> payments = memberPayments();
    for (const auto& [receipt, m] : payments) {
        expected.XIAO_FEI_JIN_E += m.amount;
        expected.JIN_E -= m.storedValue;
        expected.JI_FEN += m.points;
        expected.XIAO_FEI_SHU_LIANG += m.quantity;
        expected.XIAO_FEI_CI_SHU += Money::fromUnits(1);
    }
    const ShopLedger::Member stored = m_ledger.storedMember(m_f->t.db());
    if (stored == expected)
        return QString();
    return u"the member holds %1; its %2 stored sales and returns give %3"_s.arg(stored.text())
        .arg(payments.size())
        .arg(expected.text());
}

QString SaleSequenceTest::earnedProblem() const {
    Database& db = m_f->t.db();
    // What each receipt line sold and earned, and what its returns took back.
    struct Returned {
        Money sold, earned, quantity, points;
        int returns = 0;
    };
    std::map<qint64, Returned> lines;
    // A line sold without a member earned nobody anything, whatever points the till's ratio
    // stored with it: its returns take back none, whichever member is at the till then. A
    // deleted member's lines took back their share while it was there, nothing since: they are
    // left out.
    for (const QVariantList& r : db.rows(
             u"SELECT s.ID, s.SHU_LIANG, CASE WHEN COALESCE(TRIM(s.HUI_YUAN_KA_HAO), '') = '' THEN 0 ELSE "
             u"s.JI_FEN END, -SUM(r.SHU_LIANG), -SUM(r.JI_FEN), COUNT(*) "
             u"FROM XIAO_SHOU_BIAO s JOIN XIAO_SHOU_BIAO r ON r.YUAN_XIAO_SHOU_ID = s.ID AND r.SHU_LIANG < 0 "
             u"WHERE COALESCE(TRIM(s.HUI_YUAN_KA_HAO), '') = '' OR EXISTS (SELECT 1 FROM HUI_YUAN_BIAO h "
             u"WHERE h.ID = s.HUI_YUAN_ID) "
             u"GROUP BY s.ID, s.SHU_LIANG, 3"_s,
             {}, 6)) {
        const Returned x{toMoney(r.value(1)), toMoney(r.value(2)), toMoney(r.value(3)), toMoney(r.value(4)),
                         r.value(5).toInt()};
        lines[r.value(0).toLongLong()] = x;
        // A part takes its share, stored to the cent as the member's points move, and one line
        // of a refund takes what that leaves beside its points box (a cent with a few lines);
        // the last part takes back exactly what is left.
        const Money share =
            x.quantity == x.sold
                ? x.earned
                : Money::fromDouble(x.earned.toDouble() * x.quantity.toDouble() / x.sold.toDouble());
        const Money slack = x.quantity == x.sold
                                ? Money()
                                : (Money::fromRaw(Money::Scale / 100) + Money::fromRaw(2)) * x.returns;
        if ((x.points - share).abs() > slack)
            return u"receipt line %1 sold %2 earning %3 points: %4 returned took back %5"_s
                .arg(r.value(0).toLongLong())
                .arg(x.sold.toPlainString(), x.earned.toPlainString(), x.quantity.toPlainString(),
                     x.points.toPlainString());
    }
    const std::map<qint64, Moved> moved = memberPayments();
    // Every stored line by receipt: its id, whether it sold goods (quantity and net above 0, read
    // from no receipt), and the receipt it returns goods of (0: none).
    struct Stored {
        qint64 id = 0;
        bool sold = false;
        qint64 returnsFrom = 0;
    };
    std::map<qint64, QVector<Stored>> stored;
    for (const QVariantList& r :
         db.rows(u"SELECT LIU_SHUI_HAO, ID, SHU_LIANG, SHI_SHOU_JIN_E, YUAN_LIU_SHUI_HAO "
                 u"FROM XIAO_SHOU_BIAO"_s,
                 {}, 5))
        stored[r.value(0).toLongLong()]
            << Stored{r.value(1).toLongLong(),
                      toMoney(r.value(2)) > Money() && toMoney(r.value(3)) > Money() && r.value(4).isNull(),
                      r.value(4).toLongLong()};
    // A member's sale of sold goods only, every line returned whole by refunds of its lines alone:
    // together they leave the member as before the sale, to the last 1/10000. A refund that
    // did not go back from the member moved nothing of it.
    for (const auto& [receipt, sale] : moved) {
        bool whole = stored.count(receipt) > 0;
        bool repriced = false;
        for (const Stored& l : stored[receipt]) {
            whole = whole && l.sold && lines.count(l.id) && lines.at(l.id).quantity == lines.at(l.id).sold;
            repriced = repriced || m_repricedReturns.count(l.id) || m_restOnReturns.count(l.id);
        }
        if (!whole)
            continue;
        Moved sum = sale;
        int refunds = 0;
        bool alone = true;
        for (const auto& [refund, refundLines] : stored) {
            const auto returns = [receipt](const Stored& l) { return l.returnsFrom == receipt; };
            if (std::none_of(refundLines.begin(), refundLines.end(), returns))
                continue;
            ++refunds;
            alone = alone && std::all_of(refundLines.begin(), refundLines.end(), returns);
            if (!alone)
                break;
            if (const auto m = moved.find(refund); m != moved.end()) {
                sum.points += m->second.points;
                sum.quantity += m->second.quantity;
                sum.amount += m->second.amount;
            }
        }
        if (alone && (!sum.points.isZero() || !sum.quantity.isZero() || (!repriced && !sum.amount.isZero())))
            return u"receipt %1 refunded whole by %2 refunds leaves the member %3 points, quantity %4, amount %5"_s
                .arg(receipt)
                .arg(refunds)
                .arg(sum.points.toPlainString(), sum.quantity.toPlainString(), sum.amount.toPlainString());
    }
    return QString();
}

void SaleSequenceTest::checkAfterStep() {
    if (m_failed)
        return;
    if (m_trace) {
        QStringList shown;
        for (const SaleLine& l : m_till->engine().lines().lines())
            shown << u"%1 %2 x %3 = %4 (list %5, rate %6%7)"_s.arg(
                         l.PIN_MING, Money::fromDouble(l.SHU_LIANG).toPlainString(),
                         Money::fromDouble(l.SHOU_JIA).toPlainString(),
                         Money::fromDouble(l.SHI_SHOU_JIN_E).toPlainString(),
                         Money::fromDouble(l.YUAN_JIA).toPlainString(),
                         Money::fromDouble(l.ZHE_KOU_LV).toPlainString(),
                         l.BEI_ZHU.isEmpty() ? QString() : u", "_s + l.BEI_ZHU) +
                         u" gross "_s + l.ZONG_JIN_E.toPlainString() +
                         (l.Tax_Value1.isZero() ? QString() : u" tax "_s + l.Tax_Value1.toPlainString());
        qInfo().noquote() << "  after" << m_lastOp << "total" << m_till->w->Edit_Total->text() << "|"
                          << shown.join(u"; "_s);
    }
    if (const QString problem = m_till->boxesDisagree(); !problem.isEmpty())
        return fail(problem);
    for (const SaleLine& l : m_till->engine().lines().lines()) {
        if (l.BEI_ZHU == Gift_Note && (l.SHOU_JIA != 0 || l.SHI_SHOU_JIN_E != 0))
            return fail(
                u"the gift %1 is charged %2 at %3"_s.arg(l.PIN_MING,
                                                         Money::fromDouble(l.SHI_SHOU_JIN_E).toPlainString(),
                                                         Money::fromDouble(l.SHOU_JIA).toPlainString()),
                m_lastOp.startsWith(u"edit"_s)
                    ? (Gift_Edited_Open ? "the line editor charges a gift (not mended yet)" : nullptr)
                    : (Gift_Repriced_Open ? "re-pricing the sale charges its gift (being mended)" : nullptr));
        if (const QString problem = lineProblem(l); !problem.isEmpty())
            return fail(problem);
    }
    if (const QString problem = limitProblem(); !problem.isEmpty())
        return fail(problem);
    if (const ShopLedger::Member other = m_other.storedMember(m_f->t.db()); !(other == m_other.member))
        return fail(
            u"the other member %1 holds %2, had %3"_s.arg(Other_Card, other.text(), m_other.member.text()));
    // Between payments nothing stored moves.
    if (!m_lastOp.startsWith(u"pay"_s)) {
        if (const QString problem = m_ledger.disagrees(m_f->t.db()); !problem.isEmpty())
            return fail(u"without a payment: "_s + problem);
    }
    Tform_sales* w = m_till->w;
    if (m_lastOp.startsWith(u"new"_s) || (m_lastOp.startsWith(u"pay"_s) && w->engine().lines().isEmpty())) {
        // Every new sale starts as the window's first one did.
        const QStringList boxes = {w->Edit_Quantity->text(), w->Edit_Subtotal->text(),
                                   w->Edit_Discount->text(), w->Edit_Discount_Rate->text(),
                                   w->Edit_Tax->text(),      w->Edit_Point->text(),
                                   w->Edit_Shipping->text(), w->Edit_Total->text()};
        if (boxes != QStringList(8, u"0.00"_s) || !w->Edit_Card_Id->text().isEmpty() ||
            !w->Edit_Promo_Code->text().isEmpty() || w->engine().member() ||
            w->ComboBox_Price_Type->currentIndex() != 0 || !w->ComboBox_Salesman->currentText().isEmpty())
            return fail(u"the new sale is not a fresh one: "_s + boxes.join(u' '));
    }
}

QTEST_MAIN(SaleSequenceTest)
#include "sale_sequence_test.moc"
