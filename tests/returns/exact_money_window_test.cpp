#include "TillDriver.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "pos_devices/stored/StoredReceiptFiles.h"

#include <QRegularExpression>
#include <QtTest>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// A receipt as printed: the five amounts it adds up with (a line the receipt does not print
// counts as 0), and whether it prints the total at all.
struct Face {
    Money subtotal, discount, tax, shipping, total;
    bool hasTotal = false;
    QString text;

    explicit Face(const QString& printed) : text(printed) {
        const auto amount = [&](const QString& label, bool* found = nullptr) {
            // "折扣:" but not "折扣率:"; the amount runs to the next blank.
            const QRegularExpression re(u"(?:^|\\s)"_s + label + u":(-?[0-9.]+)"_s,
                                        QRegularExpression::MultilineOption);
            const QRegularExpressionMatch m = re.match(printed);
            if (found)
                *found = m.hasMatch();
            return m.hasMatch() ? Money::parseOrZero(m.captured(1)) : Money();
        };
        subtotal = amount(u"小计"_s);
        discount = amount(u"折扣"_s);
        tax = amount(u"消费税"_s);
        shipping = amount(u"运费"_s);
        total = amount(u"合计"_s, &hasTotal);
    }
    // Empty when subtotal less discount plus tax and shipping is the total printed.
    QString disagrees() const {
        if (!hasTotal)
            return u"no total printed:\n"_s + text;
        if (subtotal - discount + tax + shipping == total)
            return QString();
        return u"小计 %1 - 折扣 %2 + 消费税 %3 + 运费 %4 is not 合计 %5:\n"_s.arg(
            subtotal.toString(2), discount.toString(2), tax.toString(2), shipping.toString(2),
            total.toString(2), text);
    }
};

}  // namespace

// The till of TillDriver with the steps these tests add: the employee's discount limit, and
// the return window worked with its keys ("back read drop2 less takeN edit~49.99": the first
// receipt paid read into the return grid, its second line deleted, one unit less returned, item N
// taken in exchange, the exchange line's price edited (redit: the return line's); Insert hands
// them to the sale). Every receipt paid is checked as printed and as the daily detail and the
// reprint window rebuild it.
struct ExactTill : TillDriver {
    using TillDriver::TillDriver;

    QStringList printed;   // the receipts printed at payment, in order
    qint64 firstSale = 0;  // the first receipt stored, which "read" reads

    // The employee's limit, read again as the station settings are when the sales window shows.
    void limit(const QString& percent) {
        db().exec(u"UPDATE YUAN_GONG_BIAO SET ZHE_KOU_LV = ? WHERE DAI_MA = 'admin'"_s, {percent.toDouble()});
        f.context.Load_Station_Settings();
    }

    // Types a command character into an empty entry box; the line editor it opens gets `text`
    // in its focused input and Enter (a refused value leaves it open; it is then closed).
    void editInBox(QLineEdit* box, const QString& character, const QString& text) {
        onModal<Tform_edit_sales_item>(
            [box, character] {
                box->setFocus();
                box->selectAll();
                Press_Key(box, Qt::Key_Backspace);
                Type_Keys(box, character);
            },
            [text](Tform_edit_sales_item* e) {
                if (auto* input = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
                    input->selectAll();
                    Type_Keys(input, text);
                }
                ReturnsFixture::press(e, Qt::Key_Return);
            });
    }

    void back(const QStringList& ops) {
        onWindow<Tform_return_exchange_item>(Qt::Key_F9, [&](Tform_return_exchange_item* r) {
            for (const QString& op : ops) {
                if (op == u"read") {
                    r->Edit_Enter->setFocus();
                    Type_Keys(r->Edit_Enter, QString::number(firstSale));
                    ReturnsFixture::press(r, Qt::Key_F12);
                    r->Edit_Enter->selectAll();
                    Press_Key(r->Edit_Enter, Qt::Key_Backspace);
                } else if (op.startsWith(u"drop")) {
                    // To the first line, down to the one named, Delete and Yes.
                    r->Edit_Enter->setFocus();
                    for (int i = 0; i < r->returns().lines().count(); ++i)
                        Press_Key(r->Edit_Enter, Qt::Key_Up);
                    for (int i = 1; i < op.mid(4).toInt(); ++i)
                        Press_Key(r->Edit_Enter, Qt::Key_Down);
                    f.prompts.questionAnswers << true;
                    Press_Key(r->Edit_Enter, Qt::Key_Delete);
                } else if (op == u"less") {
                    r->Edit_Enter->setFocus();
                    Type_Keys(r->Edit_Enter, u"-"_s);
                } else if (op.startsWith(u"take")) {
                    r->Edit_Enter1->setFocus();
                    Type_Keys(r->Edit_Enter1, barcode(op.at(4)));
                    Press_Key(r->Edit_Enter1, Qt::Key_Return);
                } else if (op.startsWith(u"edit")) {
                    editInBox(r->Edit_Enter1, op.mid(4, 1), op.mid(5));
                } else if (op.startsWith(u"redit")) {
                    editInBox(r->Edit_Enter, op.mid(5, 1), op.mid(6));
                } else {
                    qFatal("unknown return step %s", qPrintable(op));
                }
            }
            ReturnsFixture::press(r, Qt::Key_Insert);
        });
    }

    // The receipt printed for `receipt` and its two rebuilds add up on their face.
    QString receiptsDisagree(qint64 receipt) {
        QFile file(ReceiptFiles(f.t.paths()).lastReceiptPath());
        if (!file.open(QIODevice::ReadOnly))
            return u"no receipt printed"_s;
        printed << QString::fromUtf8(file.readAll());
        if (const QString problem = Face(printed.last()).disagrees(); !problem.isEmpty())
            return u"printed: "_s + problem;
        const ReceiptStation station{f.t.paths(), f.context.settings()};
        for (const auto variant : {StoredReceiptVariant::DailyDetail, StoredReceiptVariant::Reprint}) {
            const std::optional<QString> rebuilt =
                Build_Stored_Receipt(db(), station, qint32(receipt), variant);
            if (!rebuilt)
                return u"no rebuild"_s;
            if (const QString problem = Face(*rebuilt).disagrees(); !problem.isEmpty())
                return (variant == StoredReceiptVariant::DailyDetail ? u"daily detail: "_s : u"reprint: "_s) +
                       problem;
        }
        // The next sale starts without the rebuild's values, as after the windows closed.
        ReceiptFiles(f.t.paths()).removeTransferFiles();
        return QString();
    }

    // Receipt lines (by id) a returned line of which took what rounding the due left beside
    // other lines (which had no room for it within the limit).
    std::set<qint64> restTakers;
    void noteRestTakers(const QVector<SaleLine>& shown, qint64 receipt) {
        const QList<QVariantList> stored = db().rows(
            u"SELECT SHI_SHOU_JIN_E, YUAN_XIAO_SHOU_ID FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? ORDER BY ID"_s,
            {receipt}, 2);
        for (int i = 0; i < qMin(stored.size(), shown.size()); ++i) {
            if (!stored[i].value(1).isNull() &&
                toMoney(stored[i].value(0)) != Money::fromDouble(shown[i].SHI_SHOU_JIN_E))
                restTakers.insert(stored[i].value(1).toLongLong());
        }
    }

    // No line of a receipt is paid back more than it was paid, with its taxes, to the 1/10000;
    // but for what rounding the due to the cent leaves on a refund of receipt lines alone, or
    // beside lines that have no room for it within the limit.
    QString refundsExceedPaid() {
        const QString withTaxes = u"SHI_SHOU_JIN_E + %1.TAX_VALUE1 + %1.TAX_VALUE2 + %1.TAX_VALUE3"_s;
        for (const QVariantList& l :
             db().rows(u"SELECT s.LIU_SHUI_HAO, s.TIAO_MA, s.ID, s."_s + withTaxes.arg(u"s"_s) +
                           u", -SUM(r."_s + withTaxes.arg(u"r"_s) +
                           u"), MAX(CASE WHEN EXISTS (SELECT 1 FROM XIAO_SHOU_BIAO o WHERE o.LIU_SHUI_HAO = "
                           u"r.LIU_SHUI_HAO AND o.YUAN_XIAO_SHOU_ID IS NULL AND o.SHI_SHOU_JIN_E <> 0) THEN "
                           u"0 ELSE 1 END) "
                           u"FROM XIAO_SHOU_BIAO s JOIN XIAO_SHOU_BIAO r ON r.YUAN_XIAO_SHOU_ID = s.ID "
                           u"GROUP BY 1, 2, 3, 4"_s,
                       {}, 6)) {
            const Money rounding = l.value(5).toInt() == 1 || restTakers.count(l.value(2).toLongLong())
                                       ? Money::fromRaw(Money::Scale / 200)
                                       : Money();
            if (toMoney(l.value(4)) > toMoney(l.value(3)) + rounding)
                return u"receipt %1, %2: paid %3, paid back %4"_s.arg(
                    l.value(0).toString(), l.value(1).toString(), toMoney(l.value(3)).toPlainString(),
                    toMoney(l.value(4)).toPlainString());
        }
        return QString();
    }

    void step(const QString& text) {
        const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        const QString op = words.value(0);
        if (op == u"limit") {
            limit(words.value(1));
        } else if (op == u"back") {
            back(words.mid(1));
        } else {
            const QVector<SaleLine> shown = engine().lines().lines();
            const qint64 before = lastReceipt;
            TillDriver::step(text);
            if (op == u"pay" && lastReceipt != 0) {
                if (lastReceipt != before)
                    noteRestTakers(shown, lastReceipt);
                if (firstSale == 0)
                    firstSale = lastReceipt;
                const QString problem = receiptsDisagree(lastReceipt);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
                const QString refund = refundsExceedPaid();
                QVERIFY2(refund.isEmpty(), qPrintable(refund));
            }
        }
    }

    void run(const QString& steps) {
        for (const QString& s : steps.split(u';', Qt::SkipEmptyParts)) {
            step(s.trimmed());
            if (qEnvironmentVariableIsSet("DEBUGSTEPS")) {
                qDebug() << s << w->Edit_Total->text() << dues() << lastReceipt;
                for (const SaleLine& l : engine().lines().lines())
                    qDebug() << l.PIN_MING << l.SHU_LIANG << l.SHOU_JIA << l.SHI_SHOU_JIN_E
                             << l.originReceipt;
            }
            if (QTest::currentTestFailed())
                return;
            const QString problem = boxesDisagree();
            QVERIFY2(problem.isEmpty(), qPrintable(s.trimmed() + u": "_s + problem));
        }
    }

    // The amounts due of the receipts stored, in order.
    QStringList dues() {
        QStringList d;
        for (const QVariantList& r :
             db().rows(u"SELECT YING_SHOU_JIN_E FROM ZHI_FU_BIAO ORDER BY LIU_SHUI_HAO"_s, {}, 1))
            d << toMoney(r.value(0)).toString(2);
        return d;
    }
};

// Money through the windows of the till, kept exact: the employee's discount limit holds the
// price a line really carries, the stored lines of every sale add up to what was paid (refunds
// and returns of part of a line included), and every receipt adds up on its face.
class ExactMoneyWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void limitHoldsThePriceTheLineCarries_data();
    void limitHoldsThePriceTheLineCarries();
    void storedLinesAddUpToWhatWasPaid_data();
    void storedLinesAddUpToWhatWasPaid();
    void receiptsAddUpOnTheirFace_data();
    void receiptsAddUpOnTheirFace();
    void cutTakesMoneyOffWhatChangesHands_data();
    void cutTakesMoneyOffWhatChangesHands();

private:
    std::unique_ptr<ReturnsFixture> m_f;
    std::unique_ptr<ExactTill> m_till;
};

void ExactMoneyWindowTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    m_till = std::make_unique<ExactTill>(*m_f);
    m_till->openShop();
}

void ExactMoneyWindowTest::cleanup() {
    if (QTest::currentTestFailed())
        qWarning("messages: %s", qPrintable(m_f->prompts.messages.join(u'|')));
    m_till.reset();
    delete m_f->window;
    m_f.reset();
}

void ExactMoneyWindowTest::limitHoldsThePriceTheLineCarries_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("messages");
    // The last line: of the last receipt stored when the steps pay, else of the open sale.
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");  // as the line stores it, to the fourth decimal
    const QStringList over{u"打折比率不能超过50。"_s};
    const QStringList none;
    QTest::newRow("editor: discount 62.12 off 123.45 (50.32 %)")
        << u"limit 50; scan P; edit > 62.12; pay"_s << over << u"123.45"_s << u"0.0000"_s;
    QTest::newRow("editor: price 49.99 for 100.00 (50.01 %)")
        << u"limit 50; scan A; edit ~ 49.99; pay"_s << over << u"100.00"_s << u"0.0000"_s;
    QTest::newRow("editor: price 61.33 for 123.45 (50.32 %)")
        << u"limit 50; scan P; edit ~ 61.33; pay"_s << over << u"123.45"_s << u"0.0000"_s;
    QTest::newRow("editor: price 50.00 for 100.00, the limit itself")
        << u"limit 50; scan A; edit ~ 50; pay"_s << none << u"50.00"_s << u"50.0000"_s;
    QTest::newRow("editor: discount 61.72 off 123.45 (49.996 %)")
        << u"limit 50; scan P; edit > 61.72; pay"_s << none << u"61.73"_s << u"49.9959"_s;
    QTest::newRow("editor: rate 12.5 typed is stored as typed")
        << u"limit 50; scan P; edit / 12.5; pay"_s << none << u"108.02"_s << u"12.5000"_s;
    QTest::newRow("editor: price 1.33 for 2.00 stores 33.5, not 34")
        << u"scan C; edit ~ 1.33; pay"_s << none << u"1.33"_s << u"33.5000"_s;
    QTest::newRow("discount box: 62.12 off 123.45")
        << u"limit 50; scan P; amount 62.12"_s << over << u"123.45"_s << u"0.0000"_s;
    QTest::newRow("total box: 49.99 for 100.00")
        << u"limit 50; scan A; total 49.99"_s << over << u"100.00"_s << u"0.0000"_s;
    QTest::newRow("exchange grid: price 49.99 for 100.00")
        << u"limit 50; back takeA edit~49.99; pay"_s << over << u"100.00"_s << u"0.0000"_s;
    QTest::newRow("exchange grid: discount 62.12 off 123.45")
        << u"limit 50; back takeP edit>62.12; pay"_s << over << u"123.45"_s << u"0.0000"_s;
    QTest::newRow("exchange grid: price 50.00 for 100.00")
        << u"limit 50; back takeA edit~50; pay"_s << none << u"50.00"_s << u"50.0000"_s;
    QTest::newRow("return grid: a receipt line priced 49.99 of 100.00")
        << u"scan A; pay; limit 50; back read redit~49.99; pay"_s << over << u"100.00"_s << u"0.0000"_s;
    // 4 x C at 1.3333 (5.3332) and A at the limit come to 55.3332, paid as 55.33: the line at the limit keeps
    // its price, the other takes the rounding off.
    QTest::newRow("the rounding of the total beside a line at the limit")
        << u"limit 50; scan C; plus; plus; total 4; plus; scan A; edit ~ 50; pay"_s << none << u"50.00"_s
        << u"50.0000"_s;
    // W at 1.50 a kg beside a receipt's line returned whole at -1.5958: the -0.0042 rounding
    // leaves goes to the returned line, within its gross, rather than below W's limit.
    QTest::newRow("the rounding of the total beside a weighed line at the limit and a receipt's line")
        << u"limit 50; scan C; scan P; total 100.1; pay; back read drop2; label 6; edit ~ 1.5; pay"_s << none
        << u"1.50"_s << u"50.0000"_s;
    // A gift whose quantity the editor changed is sold again at the price its rate gives.
    QTest::newRow("a gift edited, returned and sold again")
        << u"limit 50; scan B; gift; edit * 2; return; sell; pay"_s << none << u"200.00"_s << u"0.0000"_s;
    QTest::newRow("a gift at 12.5 % edited, then the gift cancelled")
        << u"limit 50; scan P; edit / 12.5; gift; edit * 2; ungift; pay"_s << none << u"108.02"_s
        << u"12.5000"_s;
}

// With a limit of 50 % the cashier lowers a price by every way the till offers: a price, an
// amount or a discount that takes even a hundredth of a percent more is refused, and a line
// accepted stores the rate it really takes.
void ExactMoneyWindowTest::limitHoldsThePriceTheLineCarries() {
    QFETCH(QString, steps);
    QFETCH(QStringList, messages);
    QFETCH(QString, price);
    QFETCH(QString, rate);
    m_till->run(steps);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_f->prompts.messages, messages);
    if (steps.endsWith(u"pay")) {
        const QList<QVariantList> rows = m_till->db().rows(
            u"SELECT SHOU_JIA, ZHE_KOU_LV FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? ORDER BY ID DESC"_s,
            {m_till->lastReceipt}, 2);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(toMoney(rows.first().value(0)).toString(2), price);
        QCOMPARE(toMoney(rows.first().value(1)).toFixedString(), rate);
        // No sold line stored is paid less than its gross at the limit's rate, to the 1/10000.
        if (steps.startsWith(u"limit 50"_s)) {
            for (const QVariantList& l : m_till->db().rows(
                     u"SELECT TIAO_MA, SHI_SHOU_JIN_E, ZONG_JIN_E FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? "
                     u"AND SHU_LIANG > 0 AND CAN_YU_DA_ZHE = 1 AND COALESCE(BEI_ZHU, '') <> '赠品'"_s,
                     {m_till->lastReceipt}, 3))
                QVERIFY2(toMoney(l.value(1)) * 2 >= toMoney(l.value(2)),
                         qPrintable(u"%1 paid %2 for a gross of %3"_s.arg(
                             l.value(0).toString(), toMoney(l.value(1)).toPlainString(),
                             toMoney(l.value(2)).toPlainString())));
        }
    } else {
        const SaleLineTable& lines = m_till->engine().lines();
        const SaleLine& l = lines.at(lines.count() - 1);
        QCOMPARE(Money::fromDouble(l.SHOU_JIA).toString(2), price);
        QCOMPARE(Money::fromDouble(l.ZHE_KOU_LV).toFixedString(), rate);
    }
}

void ExactMoneyWindowTest::storedLinesAddUpToWhatWasPaid_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("dues");  // of every receipt stored, in order
    // T 97.33 with 5.8398 tax and P 120.15: 223.3198 charged as 223.32.
    const QString taxedSale = u"scan T; scan P; rate 2.67; pay; "_s;
    QTest::newRow("part of a taxed receipt paid back")
        << taxedSale + u"back read drop2; pay"_s << QStringList{u"223.32"_s, u"-103.17"_s};
    QTest::newRow("the other part paid back")
        << taxedSale + u"back read drop1; pay"_s << QStringList{u"223.32"_s, u"-120.15"_s};
    QTest::newRow("part paid back, exchanged for an item that takes no discount")
        << taxedSale + u"back read drop2 takeN; pay"_s << QStringList{u"223.32"_s, u"-53.17"_s};
    QTest::newRow("the whole receipt paid back")
        << taxedSale + u"back read; pay"_s << QStringList{u"223.32"_s, u"-223.32"_s};
    // Three of P for 100.00 (33.3333 each), then returned one at a time: the last takes the rest.
    const QString threeFor100 = u"scan P; plus; plus; total 100; pay; "_s;
    QTest::newRow("a line of three for 100.00 returned one at a time")
        << threeFor100 + u"back read less less; pay; back read less; pay; back read; pay"_s
        << QStringList{u"100.00"_s, u"-33.33"_s, u"-33.33"_s, u"-33.34"_s};
    QTest::newRow("one of three, then the other two")
        << threeFor100 + u"back read less less; pay; back read; pay"_s
        << QStringList{u"100.00"_s, u"-33.33"_s, u"-66.67"_s};
    // T 97.70 with 5.862 tax and P 120.61: 224.172 charged as 224.17, P paid 120.608; P and T
    // paid back beside B.
    const QString roundedDown = u"scan T; scan P; rate 2.3; pay; returnlast; "_s;
    QTest::newRow("a receipt line paid 1/10000s, the line editor closed unchanged")
        << roundedDown + u"edit * -1; scan B; pay"_s << QStringList{u"224.17"_s, u"-24.17"_s};
    QTest::newRow("a receipt line paid 1/10000s, its rate typed as it was")
        << roundedDown + u"edit / 2.3; scan B; pay"_s << QStringList{u"224.17"_s, u"-24.17"_s};
    QTest::newRow("two of three, then the last") << threeFor100 + u"back read less; pay; back read; pay"_s
                                                 << QStringList{u"100.00"_s, u"-66.67"_s, u"-33.33"_s};
}

// Every receipt stored adds up to its due to the ten-thousandth (TillDriver checks it at each
// payment), and what goes back against a receipt line comes to what it was paid.
void ExactMoneyWindowTest::storedLinesAddUpToWhatWasPaid() {
    QFETCH(QString, steps);
    m_till->run(steps);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_f->prompts.messages, QStringList());
    QTEST(m_till->dues(), "dues");
}

void ExactMoneyWindowTest::receiptsAddUpOnTheirFace_data() {
    QTest::addColumn<QString>("steps");
    // The last receipt as printed at payment: 小计, 折扣 and 合计.
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("total");
    QTest::newRow("member prices, the rate box at 0")
        << u"scan A; scan B; member; pay"_s << u"300.00"_s << u"20.00"_s << u"280.00"_s;
    QTest::newRow("member price of an item that takes no discount")
        << u"scan A; scan N; member; pay"_s << u"150.00"_s << u"25.00"_s << u"125.00"_s;
    QTest::newRow("a receipt with an order rate paid back")
        << u"scan A; scan B; rate 10; pay; back read; pay"_s << u"-300.00"_s << u"-30.00"_s << u"-270.00"_s;
    QTest::newRow("a gift") << u"scan A; scan B; gift; pay"_s << u"300.00"_s << u"200.00"_s << u"100.00"_s;
    QTest::newRow("a taxed item at an order rate")
        << u"scan T; rate 10; pay"_s << u"100.00"_s << u"10.00"_s << u"95.40"_s;
}

// The receipt printed at payment and the ones the daily detail and the reprint window rebuild
// from the stored sale print subtotal, discount, tax, shipping and total that add up.
void ExactMoneyWindowTest::receiptsAddUpOnTheirFace() {
    QFETCH(QString, steps);
    m_till->run(steps);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_f->prompts.messages, QStringList());
    const Face face(m_till->printed.value(m_till->printed.size() - 1));
    QTEST(face.subtotal.toString(2), "subtotal");
    QTEST(face.discount.toString(2), "discount");
    QTEST(face.total.toString(2), "total");
}

void ExactMoneyWindowTest::cutTakesMoneyOffWhatChangesHands_data() {
    QTest::addColumn<QString>("steps");  // the sale, then the cut
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("total");  // shown after the cut, and paid
    const QStringList none;
    QTest::newRow("a refund cut from an item returned by hand, the item sold kept")
        << u"scan P; return; scan A"_s << u"cut 0"_s << none << u"-23.00"_s;
    QTest::newRow("a refund cut from an item returned by hand at a price of its own")
        << u"scan B; edit ~ 150.55; return; scan A"_s << u"cut 0"_s << none << u"-50.00"_s;
    QTest::newRow("a sale cut from the items sold, the item returned by hand kept")
        << u"scan A; scan B; scan P; return"_s << u"cut 0"_s << none << u"176.00"_s;
    QTest::newRow("a sale cut from the items sold, the item returned by hand at a price of its own")
        << u"scan A; scan B; scan P; edit ~ 61.73; return"_s << u"cut 0"_s << none << u"238.00"_s;
    QTest::newRow("a sale cut from an item priced above its list price")
        << u"scan B; scan K; edit ~ 107.76"_s << u"cut 1"_s << none << u"307.70"_s;
    QTest::newRow("an exchange whose refund only the item taken could carry")
        << u"scan A; scan B; pay; back read takeP"_s << u"cut 0"_s
        << QStringList{u"无可参与打折的退货商品，不能抹零！"_s} << u"-176.55"_s;
    QTest::newRow("a sale whose items sold take no discount")
        << u"scan N; scan P; return; scan N; scan N; scan N"_s << u"cut 0"_s
        << QStringList{u"无可参与打折的销售商品，不能抹零！"_s} << u"76.55"_s;
}

// 抹零 takes the odd amount off what changes hands: a sale's items sold, or a refund's items
// returned, pay less; no line ends dearer than it was, and a sale that could only be cut by
// charging a line more is not cut at all. What is paid then is what the screen showed.
void ExactMoneyWindowTest::cutTakesMoneyOffWhatChangesHands() {
    QFETCH(QString, steps);
    QFETCH(QString, cut);
    QFETCH(QString, total);
    m_till->run(steps);
    if (QTest::currentTestFailed())
        return;
    m_f->prompts.messages.clear();
    const QVector<SaleLine> before = m_till->engine().lines().lines();
    m_till->run(cut);
    if (QTest::currentTestFailed())
        return;
    QTEST(m_f->prompts.messages, "messages");
    QCOMPARE(m_till->w->Edit_Total->text(), total);
    // The lines on the other side of the total (returned ones of a sale, sold ones of a refund)
    // keep their prices; the others may only get cheaper.
    const double side = Money::parseOrZero(total).isNegative() ? -1 : 1;
    const QVector<SaleLine>& after = m_till->engine().lines().lines();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        const Money was = Money::fromDouble(before[i].SHOU_JIA), now = Money::fromDouble(after[i].SHOU_JIA);
        QVERIFY2(after[i].SHU_LIANG * side > 0 ? now <= was : now == was,
                 qPrintable(u"%1 x %2: %3 -> %4"_s.arg(after[i].PIN_MING)
                                .arg(after[i].SHU_LIANG)
                                .arg(was.toPlainString(), now.toPlainString())));
    }
    if (!m_f->prompts.messages.isEmpty())
        QVERIFY(after == before);
    m_till->run(u"pay"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_till->dues().value(m_till->dues().size() - 1), total);
}

QTEST_MAIN(ExactMoneyWindowTest)
#include "exact_money_window_test.moc"
