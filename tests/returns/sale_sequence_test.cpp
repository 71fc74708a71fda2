#include "TillDriver.h"
#include "checkout/posting/ReceiptReturns.h"
#include "sales/engine/LineRecompute.h"
#include "support/RunSettings.h"

#include <QRandomGenerator>
#include <QTableView>
#include <QtTest>

#include <map>

using namespace Qt::StringLiterals;

namespace {

const Money Limit = Money::fromUnits(50);  // the cashier's discount limit in this shop

}  // namespace

// Random cashier work at the till, from a seed: scans, weighed labels, quantity keys, the line
// editor, gifts, return marks, deletions, the member and its prices, order rate and amount,
// promo codes, typed totals, the rounding menu, hold and recall, receipts read for return and
// payment. After every step: the boxes are what the lines add up to; a held sale comes back as
// it was held; what is stored is what the screen showed; no receipt line is refunded more than
// it sold; no price taking part in discounts is below what the cashier's limit allows.
class SaleSequenceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void randomSequences_data();
    void randomSequences();

private:
    // One step chosen by the generator; false when it could not be taken.
    bool takeStep();
    void checkAfterStep();
    // Fails with the seed, the steps so far and the problem.
    void fail(const QString& problem);
    QString refundProblem() const;
    // The sale returns more against one of its receipts than the receipt has left.
    bool returnsExceedReceipts() const;
    QVector<SaleLine> limitViolations() const;

    struct Held {
        QVector<SaleLine> lines;
        QString total, discount, rate;
        bool rateFromCurrentLine = false;
    };

    std::unique_ptr<ReturnsFixture> m_f;
    std::unique_ptr<TillDriver> m_till;
    QRandomGenerator m_random;
    int m_seed = 0;
    QStringList m_steps;
    QString m_lastOp;
    std::map<QString, Held> m_held;
    QList<qint64> m_receipts;
    QVector<SaleLine> m_knownViolations;
    bool m_failed = false;
    bool m_trace = false;
};

void SaleSequenceTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    m_till = std::make_unique<TillDriver>(*m_f);
    m_f->t.db().exec(u"UPDATE YUAN_GONG_BIAO SET ZHE_KOU_LV = ? WHERE DAI_MA = 'admin'"_s,
                     {Limit.toDouble()});
    m_till->openShop();
    m_steps.clear();
    m_held.clear();
    m_receipts.clear();
    m_knownViolations.clear();
    m_failed = false;
}

void SaleSequenceTest::cleanup() {
    m_till.reset();
    delete m_f->window;
    m_f.reset();
}

void SaleSequenceTest::randomSequences_data() {
    QTest::addColumn<int>("seed");
    const int first = Run_Setting("POS_SEQUENCE_FIRST_SEED", 1);
    const int count = Run_Setting("POS_SEQUENCE_SEEDS", 2);
    for (int seed = first; seed < first + count; ++seed)
        QTest::addRow("seed %d", seed) << seed;
}

void SaleSequenceTest::randomSequences() {
    QFETCH(int, seed);
    m_seed = seed;
    m_random.seed(quint32(seed));
    const int steps = Run_Setting("POS_SEQUENCE_STEPS", 200);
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

void SaleSequenceTest::fail(const QString& problem) {
    m_failed = true;
    const QString text = u"seed %1, step %2 (%3): %4\nsteps: %5"_s.arg(m_seed)
                             .arg(m_steps.size())
                             .arg(m_lastOp, problem, m_steps.join(u"; "_s));
    // The whole sequence, which a failure message would cut short.
    qInfo().noquote() << text;
    QVERIFY2(
        false,
        qPrintable(u"seed %1, step %2 (%3): %4"_s.arg(m_seed).arg(m_steps.size()).arg(m_lastOp, problem)));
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
    m_f->prompts.questionAnswers.clear();
    m_f->prompts.inputAnswers.clear();
    m_f->prompts.messages.clear();

    // Weighted operations; those that need lines are skipped on an empty sale.
    static const QList<std::pair<const char*, int>> ops = {
        {"scan", 20},    {"label", 4},  {"plus", 5},   {"minus", 2},   {"edit", 4},   {"gift", 2},
        {"ungift", 1},   {"return", 2}, {"sell", 1},   {"delete", 3},  {"select", 4}, {"member", 2},
        {"nomember", 1}, {"rate", 4},   {"amount", 4}, {"promo", 2},   {"total", 3},  {"menu", 3},
        {"tab", 3},      {"hold", 2},   {"recall", 2}, {"receipt", 2}, {"pay", 4},    {"new", 1}};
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
    static const QStringList needLines = {u"plus"_s,   u"minus"_s,  u"edit"_s,   u"gift"_s,   u"ungift"_s,
                                          u"return"_s, u"sell"_s,   u"delete"_s, u"select"_s, u"hold"_s,
                                          u"pay"_s,    u"amount"_s, u"total"_s,  u"menu"_s};
    if (!hasLines && needLines.contains(op))
        return false;
    if (op == u"recall" && m_held.empty())
        return false;
    if (op == u"receipt" && m_receipts.isEmpty())
        return false;

    QString step = op;
    if (m_trace)
        qInfo("seed %d step %d: %s", m_seed, int(m_steps.size()) + 1, qPrintable(op));
    if (op == u"scan") {
        step = u"scan "_s + pick({u"A"_s, u"B"_s, u"T"_s, u"K"_s, u"P"_s, u"C"_s, u"N"_s});
        t.step(step);
    } else if (op == u"label") {
        step = u"label "_s + money(1, 30);
        t.step(step);
    } else if (op == u"plus" || op == u"minus" || op == u"gift" || op == u"return" || op == u"tab" ||
               op == u"new") {
        t.step(op);
    } else if (op == u"ungift") {
        t.menu("MenuItem_Cancel_Gift");
    } else if (op == u"sell") {
        t.menu("MenuItem_Sales_Item");
    } else if (op == u"edit") {
        const QString key = pick({u"*"_s, u"~"_s, u"$"_s, u"/"_s, u">"_s});
        const SaleLine& line = e.lines().at(e.lines().current());
        QString value;
        if (key == u"*")
            value = QString::number(1 + m_random.bounded(4));
        else if (key == u"/")
            value = pick({u"0"_s, u"10"_s, u"25"_s, u"45"_s, u"60"_s});
        else if (key == u">")
            value = money(0, qMax(0.0, line.YUAN_JIA * qAbs(line.SHU_LIANG) * 0.6));
        else
            value = money(line.YUAN_JIA * 0.4, line.YUAN_JIA * 1.1);
        m_f->prompts.questionAnswers << (m_random.bounded(2) == 0);
        step = u"edit "_s + key + u' ' + value;
        t.editLine(key, value);
    } else if (op == u"delete") {
        m_f->prompts.questionAnswers << true;
        w->DBGrid_Sales->setFocus();
        Press_Key(w->DBGrid_Sales, Qt::Key_Delete);
        t.focusBarcode();
    } else if (op == u"select") {
        const int row = int(m_random.bounded(e.lines().count()));
        step = u"select "_s + QString::number(row);
        w->DBGrid_Sales->selectRow(row);
    } else if (op == u"member") {
        step = u"member"_s;
        t.member();
    } else if (op == u"nomember") {
        w->Edit_Card_Id->setFocus(Qt::TabFocusReason);
        w->Edit_Card_Id->selectAll();
        Press_Key(w->Edit_Card_Id, Qt::Key_Backspace);
        t.focusBarcode();
    } else if (op == u"rate") {
        step = u"rate "_s + pick({u"0"_s, u"5"_s, u"10"_s, u"12.5"_s, u"20"_s, u"33.33"_s, u"50"_s});
        t.step(step);
    } else if (op == u"amount") {
        const double subtotal = Money::parseOrZero(w->Edit_Subtotal->text()).toDouble();
        step = u"amount "_s + money(0, qAbs(subtotal) * 0.3);
        t.step(step);
    } else if (op == u"promo") {
        step = u"promo "_s + pick({u"M30"_s, u"R95"_s});
        t.step(step);
    } else if (op == u"total") {
        const double total = Money::parseOrZero(w->Edit_Total->text()).toDouble();
        step = u"total "_s + money(total * 0.9, total * 1.05);
        t.step(step);
    } else if (op == u"menu") {
        const QString item = pick(
            {u"cut 0"_s, u"cut 1"_s, u"cut 2"_s, u"round 0"_s, u"round 1"_s, u"round 2"_s, u"restore"_s});
        step = item;
        if (item == u"restore")
            t.menu("MenuItem_HuiFu_JinE");
        else
            t.step(item);
    } else if (op == u"hold") {
        const QString name = u"h%1"_s.arg(m_steps.size(), 4, 10, QChar(u'0'));
        Held h{e.lines().lines(), w->Edit_Total->text(), w->Edit_Discount->text(),
               w->Edit_Discount_Rate->text(), false};
        // A held file keeps lines, not the boxes: the recalled rate is its last line's (the
        // current one once recalled).
        h.rateFromCurrentLine =
            Box_Value(Money::fromDouble(e.lines().lines().last().ZHE_KOU_LV)).toString(2) == h.rate;
        step = u"hold "_s + name;
        t.hold(name);
        if (e.lines().isEmpty())
            m_held[name] = h;
    } else if (op == u"recall") {
        const QString name = m_held.rbegin()->first;
        const Held h = m_held.rbegin()->second;
        m_held.erase(std::prev(m_held.end()));
        if (hasLines) {
            // The open sale is held first, under the next name.
            const QString open = u"h%1"_s.arg(m_steps.size(), 4, 10, QChar(u'0'));
            m_f->prompts.inputAnswers << open;
            Held o{e.lines().lines(), w->Edit_Total->text(), w->Edit_Discount->text(),
                   w->Edit_Discount_Rate->text(), false};
            m_held[open] = o;
        }
        // The member's prices are not asked for again: the lines carry them.
        m_f->prompts.questionAnswers << false;
        step = u"recall "_s + name;
        m_lastOp = step;
        m_steps << step;
        t.recall();
        if (QTest::currentTestFailed())
            return true;
        const QVector<SaleLine>& now = e.lines().lines();
        QStringList differs;
        if (now.size() != h.lines.size())
            differs << u"%1 lines held, %2 recalled"_s.arg(h.lines.size()).arg(now.size());
        for (int i = 0; i < qMin(now.size(), h.lines.size()); ++i) {
            SaleLine a = h.lines[i], b = now[i];
            for (SaleLine* l : {&a, &b}) {
                // Doubles are held with six decimals: compared as 1/10000.
                l->SHU_LIANG = Money::fromDouble(l->SHU_LIANG).toDouble();
                l->YUAN_JIA = Money::fromDouble(l->YUAN_JIA).toDouble();
                l->ZHE_KOU_LV = Money::fromDouble(l->ZHE_KOU_LV).toDouble();
                l->SHOU_JIA = Money::fromDouble(l->SHOU_JIA).toDouble();
                l->SHI_SHOU_JIN_E = Money::fromDouble(l->SHI_SHOU_JIN_E).toDouble();
                l->SHI_JIAN = QDateTime();
            }
            if (!(a == b)) {
                QStringList fields;
                for (int f = 0; f < SaleLineFields::Count; ++f) {
                    if (a.value(f) != b.value(f))
                        fields << u"%1 %2 -> %3"_s.arg(SaleLineFields::name(f), a.value(f).toString(),
                                                       b.value(f).toString());
                }
                if (a.originReceipt != b.originReceipt || a.originLine != b.originLine)
                    fields << u"origin lost"_s;
                differs << u"line %1 (%2) changed: %3"_s.arg(i).arg(a.PIN_MING, fields.join(u", "_s));
            }
        }
        if (w->Edit_Total->text() != h.total || w->Edit_Discount->text() != h.discount)
            differs << u"total %1 -> %2, discount %3 -> %4"_s.arg(h.total, w->Edit_Total->text(), h.discount,
                                                                  w->Edit_Discount->text());
        if (h.rateFromCurrentLine && w->Edit_Discount_Rate->text() != h.rate)
            differs << u"rate %1 -> %2"_s.arg(h.rate, w->Edit_Discount_Rate->text());
        if (!differs.isEmpty())
            fail(u"held and recalled sale differ: "_s + differs.join(u", "_s));
        return true;
    } else if (op == u"receipt") {
        const qint64 receipt = m_receipts.at(int(m_random.bounded(m_receipts.size())));
        step = u"receipt "_s + QString::number(receipt);
        t.returnReceipt(receipt);
    } else if (op == u"pay") {
        const QString shown = w->Edit_Total->text();
        const qint64 receipt = t.pay();
        m_steps << op;
        m_lastOp = op;
        if (QTest::currentTestFailed())
            return true;
        const bool refusedReturn =
            std::any_of(m_f->prompts.messages.begin(), m_f->prompts.messages.end(), [](const QString& m) {
                return m.contains(u"不能再退"_s) || m.contains(u"超过原来的付款金额"_s);
            });
        if (receipt == 0) {
            // A payment refused says why: more returned against a receipt than it has left, or a
            // line's check refusing the rest of a typed total.
            if (refusedReturn && !returnsExceedReceipts())
                fail(u"the payment was refused: "_s + m_f->prompts.messages.join(u" / "_s));
            else if (m_f->prompts.messages.isEmpty())
                fail(u"nothing was stored and nothing said why"_s);
            return true;
        }
        m_receipts << receipt;
        if (const QString problem = t.postedDisagrees(receipt, shown); !problem.isEmpty())
            fail(problem);
        return true;
    }
    m_lastOp = step;
    m_steps << step;
    return true;
}

// What was returned against each line of each receipt, in quantity and in money (with its
// taxes), is at most what the line sold.
QString SaleSequenceTest::refundProblem() const {
    Database& db = m_f->t.db();
    for (qint64 receipt : m_receipts) {
        const QList<QVariantList> lines = db.rows(
            u"SELECT s.ID, s.TIAO_MA, s.SHU_LIANG, s.SHI_SHOU_JIN_E + s.TAX_VALUE1 + s.TAX_VALUE2 + "
            u"s.TAX_VALUE3, "
            u"-SUM(r.SHU_LIANG), -SUM(r.SHI_SHOU_JIN_E + r.TAX_VALUE1 + r.TAX_VALUE2 + r.TAX_VALUE3) "
            u"FROM XIAO_SHOU_BIAO s JOIN XIAO_SHOU_BIAO r ON r.YUAN_XIAO_SHOU_ID = s.ID AND r.SHU_LIANG < 0 "
            u"WHERE s.LIU_SHUI_HAO = ? GROUP BY 1, 2, 3, 4"_s,
            {receipt}, 6);
        for (const QVariantList& l : lines) {
            if (toMoney(l.value(4)) > toMoney(l.value(2)) ||
                toMoney(l.value(5)) > toMoney(l.value(3)) + Money::fromRaw(100))
                return u"receipt %1, line %2 (%3): sold %4 for %5, returned %6 for %7"_s.arg(receipt)
                    .arg(l.value(0).toLongLong())
                    .arg(l.value(1).toString(), toMoney(l.value(2)).toPlainString(),
                         toMoney(l.value(3)).toPlainString(), toMoney(l.value(4)).toPlainString(),
                         toMoney(l.value(5)).toPlainString());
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

// Lines taking part in discounts, neither gifts nor returns, priced below what the limit
// allows: the list price at the limit's rate, rounded as the till rounds rate prices.
QVector<SaleLine> SaleSequenceTest::limitViolations() const {
    SaleEngine& e = m_till->engine();
    const PricingRules rules = e.rules();
    const LineRecompute rc(rules, e.facts());
    QVector<SaleLine> found;
    for (const SaleLine& l : e.lines().lines()) {
        if (!l.CAN_YU_DA_ZHE || l.BEI_ZHU == Gift_Note || l.SHU_LIANG <= 0 || l.SHOU_JIA == 0)
            continue;
        const double atLimit = l.YUAN_JIA * (1 - Limit.toDouble() / 100);
        const Money floor = qMin(Money::fromDouble(atLimit), rc.roundedPrice(atLimit));
        if (Money::fromDouble(l.SHOU_JIA) < floor - Money::fromRaw(10))
            found << l;
    }
    return found;
}

void SaleSequenceTest::checkAfterStep() {
    if (m_failed)
        return;
    if (const QString problem = m_till->boxesDisagree(); !problem.isEmpty())
        return fail(problem);
    const QVector<SaleLine> violations = limitViolations();
    for (const SaleLine& l : violations) {
        if (m_knownViolations.contains(l))
            continue;
        const QString problem = u"%1 at %2 below the limit (list %3)"_s.arg(l.PIN_MING)
                                    .arg(Money::fromDouble(l.SHOU_JIA).toPlainString(),
                                         Money::fromDouble(l.YUAN_JIA).toPlainString());
        return fail(problem);
    }
    m_knownViolations = violations;
    if (m_lastOp == u"pay") {
        if (const QString problem = refundProblem(); !problem.isEmpty())
            return fail(problem);
    }
    if (m_lastOp == u"new" || (m_lastOp == u"pay" && m_till->w->engine().lines().isEmpty())) {
        // Every new sale starts as the window's first one did.
        Tform_sales* w = m_till->w;
        const QStringList boxes = {w->Edit_Quantity->text(), w->Edit_Subtotal->text(),
                                   w->Edit_Discount->text(), w->Edit_Discount_Rate->text(),
                                   w->Edit_Tax->text(),      w->Edit_Point->text(),
                                   w->Edit_Shipping->text(), w->Edit_Total->text()};
        if (boxes != QStringList(8, u"0.00"_s) || !w->Edit_Card_Id->text().isEmpty() ||
            !w->Edit_Promo_Code->text().isEmpty() || w->engine().member() ||
            w->ComboBox_Price_Type->currentIndex() != 0)
            return fail(u"the new sale is not a fresh one: "_s + boxes.join(u' '));
    }
}

QTEST_MAIN(SaleSequenceTest)
#include "sale_sequence_test.moc"
