#pragma once

#include "ReturnsFixture.h"
#include "checkout/dialogs/windows/Tform_edit_sales_item.h"
#include "checkout/dialogs/windows/Tform_select_salesman.h"
#include "pos_devices/windows/Tform_print_receipt.h"
#include "returns/windows/Tform_return_exchange_item.h"
#include "returns/windows/Tform_unhold_order.h"
#include "sales/engine/HeldOrder.h"
#include "sales/engine/SaleTotals.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

// A shop at the till, worked as a cashier works it: the keys of the sales window and of the
// windows it opens (line editor, held orders, returns, payment), each step checked the way the
// cashier sees it. The shop's items are named by a letter:
//   A  100.00, member price 80.00        B  200.00
//   T  100.00 with 6 % tax               W  3.00, sold by a scale label's amount (code 00078)
//   K  100.00, purchase price 95.00      P  123.45
//   C  2.00, member price 1.80           N  50.00, takes no part in discounts, member price 45.00
// Member card M001 (member prices), promo codes M30 (30.00 off) and R95 (rate 5).
struct TillDriver {
    ReturnsFixture& f;
    Tform_sales* w = nullptr;
    int modalShown = 0;

    explicit TillDriver(ReturnsFixture& fixture) : f(fixture) {}

    static QString barcode(QChar code) {
        return code == u'W' ? QStringLiteral("00078")
                            : QStringLiteral("6900000000") + QString::number(code.unicode());
    }
    // The scale label of W for an amount (layout 88 + 5-digit code + 3.2 value + 1 digit).
    static QString label(const QString& amount) {
        const Money m = Money::parseOrZero(amount);
        return QStringLiteral("8800078") + QString::number(m.raw() / 100).rightJustified(5, u'0') + u'0';
    }

    Database& db() { return f.t.db(); }
    SaleEngine& engine() { return w->engine(); }

    // The shop's items, member, promo codes and till options, then the sales window.
    void openShop(int discountType = 0, int roundingMode = 0) {
        f.setUpStation();
        db().exec(QStringLiteral(
            "INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (1, 'VAT', 6, 1)"));
        const struct {
            char code;
            double list, member, cost;
        } items[] = {{'A', 100, 80, 10}, {'B', 200, 0, 20},    {'T', 100, 0, 10}, {'W', 3, 0, 1},
                     {'K', 100, 0, 95},  {'P', 123.45, 0, 10}, {'C', 2, 1.8, 1},  {'N', 50, 45, 5}};
        qint64 id = 0;
        for (const auto& i : items) {
            const QChar code = QChar::fromLatin1(i.code);
            f.addItem(++id, barcode(code), QStringLiteral("商品") + code, i.list, i.cost, 1000);
            db().exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET HUI_YUAN_JIA = ?, CAN_YU_DA_ZHE = ?, "
                                     "CAN_YU_JI_FEN = 1, CAN_YU_TI_CHENG = 1, SHUI_LV1 = ? WHERE ID = ?"),
                      {i.member, code == u'N' ? 0 : 1, code == u'T' ? QStringLiteral("VAT") : QString(), id});
        }
        db().exec(
            QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, ZHE_KOU_LV, JI_FEN, JIN_E, "
                           "MIAN_SHUI, ZHUANG_TAI) VALUES (1, 'M001', '会员', 0, 0, 0, 0, 1)"));
        db().exec(
            QStringLiteral("INSERT INTO YOU_HUI_MA_BIAO (ID, MING_CHENG, TIAO_JIAN, JIN_E, ZHE_KOU_LV, "
                           "ZHUANG_TAI) VALUES (1, 'M30', 0, 30, 0, 1)"));
        db().exec(
            QStringLiteral("INSERT INTO YOU_HUI_MA_BIAO (ID, MING_CHENG, TIAO_JIAN, JIN_E, ZHE_KOU_LV, "
                           "ZHUANG_TAI) VALUES (2, 'R95', 0, 0, 5, 1)"));
        db().exec(QStringLiteral(
                      "UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET LEI_JI_SHU_LIANG = 1, HUI_YUAN_JIA_GE_LEI_XING "
                      "= 1, XIAN_JIN_DENG_YING_FU = 1, ZHE_KOU_LEI_XING = ?, MO_LING_LEI_XING = ?"),
                  {discountType, roundingMode});
        db().exec(
            QStringLiteral("UPDATE TIAO_MA_CHENG_SHE_ZHI_BIAO SET QI_YONG = 1, JIN_E_MA = 1, ZHONG_LIANG_MA "
                           "= 0, BIAO_SHI_MA = '88', "
                           "TIAO_MA_WEI_SHU = 5, JIN_E_ZHONG_LIANG_WEI_SHU = 5, ZHENG_SHU_WEI_SHU = 3, "
                           "XIAO_SHU_WEI_SHU = 2, "
                           "SUI_JI_MA_WEI_SHU = 1"));
        w = f.open();
    }

    // Types into a box that has the focus as a cashier does, replacing what it showed.
    void typeInto(QLineEdit* box, const QString& text) {
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();  // entering a box selects its text
        box->selectAll();
        Type_Keys(box, text);
    }
    void focusBarcode() { w->Edit_Barcode->setFocus(Qt::OtherFocusReason); }

    void scan(const QString& text) {
        focusBarcode();
        Type_Keys(w->Edit_Barcode, text);
        Press_Key(w->Edit_Barcode, Qt::Key_Return);
    }
    void scanItem(QChar code) { scan(barcode(code)); }
    // A box typed into and left with Enter (Tab with `tab`).
    void leaveBox(QLineEdit* box, const QString& text, bool tab = false) {
        typeInto(box, text);
        Press_Key(box, tab ? Qt::Key_Tab : Qt::Key_Return);
        focusBarcode();
    }
    // From the rate box through the discount box with Tab, typing nothing.
    void tabThroughBoxes() {
        w->Edit_Discount_Rate->setFocus(Qt::TabFocusReason);
        Press_Key(w->Edit_Discount_Rate, Qt::Key_Tab);
        Press_Key(QApplication::focusWidget(), Qt::Key_Tab);
        focusBarcode();
    }
    void menu(const char* item) { w->menuItem(QString::fromLatin1(item))->trigger(); }
    // A command character typed into the empty barcode box (+, -, * ...).
    void commandKey(const QString& character) {
        focusBarcode();
        w->Edit_Barcode->clear();
        Type_Keys(w->Edit_Barcode, character);
    }
    // The member of `card` found, "应用会员价 ？" answered Yes.
    void member(const QString& card = QStringLiteral("M001")) {
        f.prompts.questionAnswers << true;
        w->Edit_Card_Id->setFocus(Qt::TabFocusReason);
        w->Edit_Card_Id->selectAll();
        Type_Keys(w->Edit_Card_Id, card);
        Press_Key(w->Edit_Card_Id, Qt::Key_Return);
    }
    void promo(const QString& code) {
        f.prompts.questionAnswers << true << true;
        typeInto(w->Edit_Promo_Code, code);
        Press_Key(w->Edit_Promo_Code, Qt::Key_Return);
    }
    void newSale() { Press_Key(w->Edit_Barcode, Qt::Key_F4); }
    void hold(const QString& name) {
        f.prompts.inputAnswers << name;
        Press_Key(w->Edit_Barcode, Qt::Key_F7);
    }
    // Runs `step` on the modal window of type W that `press` opens, from inside its event loop
    // (a key that opens a modal window returns once it has closed); false when none was shown,
    // a failure when it was `required`. The search ends with the press, so it never acts on a
    // later window.
    template <class W>
    bool onModal(const std::function<void()>& press, const std::function<void(W*)>& step,
                 bool required = true) {
        bool ran = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
            W* window = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!window)
                return;
            timer.stop();
            if (!Wait_Until_Active(window))
                qWarning("the modal window did not become active");
            ran = true;
            ++modalShown;
            QPointer<W> open = window;
            step(window);
            for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_unknown}) {
                if (!open || !open->isVisible())
                    break;
                if (key == Qt::Key_Escape)
                    ReturnsFixture::press(open, key);
                else
                    open->close();
            }
        });
        timer.start(10);
        press();
        timer.stop();
        if (required && !ran)
            QTest::qFail("the window the key opens was not shown", __FILE__, __LINE__);
        return ran;
    }
    template <class W>
    bool onWindow(Qt::Key key, const std::function<void(W*)>& step, bool required = true) {
        return onModal<W>([this, key] { Press_Key(w->Edit_Barcode, key); }, step, required);
    }
    // F8, the first held order recalled with Enter.
    void recall() {
        onWindow<Tform_unhold_order>(Qt::Key_F8,
                                     [](Tform_unhold_order* u) { ReturnsFixture::press(u, Qt::Key_Return); });
    }
    // The line editor on the current line: `character` opens it on one input (* quantity,
    // ~ price, $ amount, / rate, > discount), `text` is typed there and Enter pressed.
    void editLine(const QString& character, const QString& text) {
        onModal<Tform_edit_sales_item>(
            [this, character] { commandKey(character); },
            [text](Tform_edit_sales_item* e) {
                if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
                    box->selectAll();
                    Type_Keys(box, text);
                }
                ReturnsFixture::press(e, Qt::Key_Return);
            });
    }
    // How the cashier pays in the payment window: the cash input first (it copies the amount
    // due, or takes `cash` typed by hand), then, when asked, the member's stored value (F2) and
    // the credit card (F3), each filled with the rest still to pay as it is entered; an amount
    // in `storedValueTyped` is typed into the stored value's input in place of what it shows.
    struct PayPlan {
        QString cash;
        bool storedValue = false;
        bool creditCard = false;
        QString storedValueTyped;
    };
    // What the payment window showed when the cashier pressed Enter, with the sale's lines,
    // points and quantity as the sales window showed them meanwhile, and the receipt number
    // stored (0 when nothing was stored).
    struct Paid {
        qint64 receipt = 0;
        bool shown = false;  // the payment window opened
        Money due, cash, storedValue, creditCard, change;
        QVector<SaleLine> lines;
        Money points, quantity;
    };
    // End: the payment window, worked as `plan` says and finished with Enter.
    Paid pay(const PayPlan& plan) {
        Paid paid;
        const qint64 before = db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZHI_FU_BIAO")).toLongLong();
        // A sale that cannot be paid is refused with a message and no window.
        paid.shown = onWindow<Tform_payment>(
            Qt::Key_End,
            [this, &plan, &paid](Tform_payment* p) {
                ReturnsFixture::press(p, Qt::Key_F1);
                if (!plan.cash.isEmpty()) {
                    p->Edit_XIAN_JIN_JIN_E->selectAll();
                    // Typed by hand: keys held as a person holds them (a scanner's are wiped).
                    Type_Keys(p->Edit_XIAN_JIN_JIN_E, plan.cash, 40);
                }
                if (plan.storedValue)
                    ReturnsFixture::press(p, Qt::Key_F2);
                if (plan.storedValue && !plan.storedValueTyped.isEmpty()) {
                    p->Edit_CHU_ZHI_KA_JIN_E->selectAll();
                    Type_Keys(p->Edit_CHU_ZHI_KA_JIN_E, plan.storedValueTyped, 40);
                }
                if (plan.creditCard)
                    ReturnsFixture::press(p, Qt::Key_F3);
                const auto amount = [](const QLineEdit* e) { return Money::parseOrZero(e->text()); };
                paid.due = amount(p->Edit_YING_SHOU_JIN_E);
                paid.cash = amount(p->Edit_XIAN_JIN_JIN_E);
                paid.storedValue = amount(p->Edit_CHU_ZHI_KA_JIN_E);
                paid.creditCard = amount(p->Edit_XIN_YONG_KA_JIN_E);
                paid.change = amount(p->Edit_ZHAO_LING_JIN_E);
                paid.lines = w->engine().lines().lines();
                paid.points = amount(w->Edit_Point);
                paid.quantity = amount(w->Edit_Quantity);
                ReturnsFixture::press(p, Qt::Key_Return);
            },
            false);
        if (!paid.shown)
            return paid;
        if (!QTest::qWaitFor([this] { return !f.context.windows().find(QStringLiteral("form_payment")); },
                             Wait_Deadline_Ms))
            return paid;
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZHI_FU_BIAO")).toLongLong() == before)
            return paid;
        paid.receipt = db().scalar(QStringLiteral("SELECT MAX(LIU_SHUI_HAO) FROM ZHI_FU_BIAO")).toLongLong();
        return paid;
    }
    // The amount due taken in cash (the cash input copies it) with Enter.
    qint64 pay() { return pay(PayPlan()).receipt; }
    // PageUp: the reprint window on the till's last receipt; the text it shows.
    QString reprint() {
        QString text;
        onWindow<Tform_print_receipt>(Qt::Key_PageUp, [&text](Tform_print_receipt* r) {
            if (const auto* memo = r->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
                text = memo->toPlainText();
        });
        return text;
    }
    // Alt+S: the salesman picker, its entry `row` chosen with the arrow keys and Enter (the
    // entries: none, the salesmen, the administrator).
    void salesman(int row) {
        onModal<Tform_select_salesman>([this] { Press_Key(w->Edit_Barcode, Qt::Key_S, Qt::AltModifier); },
                                       [row](Tform_select_salesman* s) {
                                           for (int i = 0; i < row; ++i)
                                               ReturnsFixture::press(s, Qt::Key_Down);
                                           ReturnsFixture::press(s, Qt::Key_Return);
                                       });
        focusBarcode();
    }
    // Alt+T: the price type box entered (its list drops down), the entry `index` (0 retail,
    // 1 member, 2 wholesale) chosen in the list with the arrow keys and Enter.
    void priceType(int index) {
        QComboBox* box = w->ComboBox_Price_Type;
        Press_Key(w->Edit_Barcode, Qt::Key_T, Qt::AltModifier);
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, Wait_Deadline_Ms)) {
            QTest::qFail("the price type list did not drop down", __FILE__, __LINE__);
            return;
        }
        QWidget* list = QApplication::activePopupWidget();
        for (int i = box->currentIndex(); i != index; i += i < index ? 1 : -1)
            Press_Key(list, i < index ? Qt::Key_Down : Qt::Key_Up);
        Press_Key(list, Qt::Key_Return);
        focusBarcode();
    }
    // F9: a receipt read into the return grid (F12) and handed to the sale (Insert).
    void returnReceipt(qint64 receipt) {
        onWindow<Tform_return_exchange_item>(Qt::Key_F9, [receipt](Tform_return_exchange_item* r) {
            r->Edit_Enter->setFocus();
            Type_Keys(r->Edit_Enter, QString::number(receipt));
            ReturnsFixture::press(r, Qt::Key_F12);
            ReturnsFixture::press(r, Qt::Key_Insert);
        });
    }

    // One step of a sequence ("scan A", "amount 30", "tab", "edit ~ 40", "hold", "pay", ...).
    void step(const QString& text) {
        const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        const QString op = words.value(0);
        const QString arg = words.value(1);
        if (op == u"scan")
            scanItem(arg.front());
        else if (op == u"label")
            scan(label(arg));
        else if (op == u"rate")
            leaveBox(w->Edit_Discount_Rate, arg);
        else if (op == u"points")
            leaveBox(w->Edit_Point, arg);
        else if (op == u"price")
            priceType(arg.toInt());
        else if (op == u"salesman")
            salesman(arg.toInt());
        else if (op == u"amount")
            leaveBox(w->Edit_Discount, arg);
        else if (op == u"total")
            leaveBox(w->Edit_Total, arg);
        else if (op == u"tab")
            tabThroughBoxes();
        else if (op == u"cut")
            menu(arg == u"0"   ? "MenuItem_MoLing_Yuan"
                 : arg == u"1" ? "MenuItem_MoLing_JIao"
                               : "MenuItem_MoLing_Fen");
        else if (op == u"round")
            menu(arg == u"0"   ? "MenuItem_SiShe_Yuan"
                 : arg == u"1" ? "MenuItem_SiShe_Jiao"
                               : "MenuItem_SiShe_Fen");
        else if (op == u"plus")
            commandKey(QStringLiteral("+"));
        else if (op == u"minus")
            commandKey(QStringLiteral("-"));
        else if (op == u"gift")
            menu("MenuItem_Set_Gift");
        else if (op == u"return")
            menu("MenuItem_Return_Item");
        else if (op == u"sell")
            menu("MenuItem_Sales_Item");
        else if (op == u"ungift")
            menu("MenuItem_Cancel_Gift");
        else if (op == u"member")
            member();
        else if (op == u"promo")
            promo(arg);
        else if (op == u"new")
            newSale();
        else if (op == u"hold")
            hold(arg.isEmpty() ? QStringLiteral("held") : arg);
        else if (op == u"recall")
            recall();
        else if (op == u"pay") {
            const QString shown = w->Edit_Total->text();
            lastReceipt = pay();
            const QString problem = postedDisagrees(lastReceipt, shown);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        } else if (op == u"returnlast")
            returnReceipt(lastReceipt);
        else if (op == u"edit")
            editLine(arg, words.value(2));
        else
            qFatal("unknown step %s", qPrintable(op));
    }
    qint64 lastReceipt = 0;

    // The boxes as the window shows them are what the lines add up to.
    QString boxesDisagree() {
        const SaleEngine& e = engine();
        if (e.lines().isEmpty() || e.locked())
            return QString();
        const LineSums s = LineSums::of(e.lines().lines());
        const Money shipping = Money::parseOrZero(w->Edit_Shipping->text());
        const auto shown = [](const QLineEdit* box) { return box->text(); };
        const auto expect = [](Money m) { return Box_Value(m).toString(2); };
        const std::pair<const QLineEdit*, Money> boxes[] = {
            {w->Edit_Quantity, s.quantity},
            {w->Edit_Subtotal, s.subtotal},
            {w->Edit_Discount, s.lineDiscount},
            {w->Edit_Tax, s.tax},
            {w->Edit_Point, s.points},
            {w->Edit_Total, s.subtotal - s.lineDiscount - s.otherDiscount + s.tax + shipping}};
        for (const auto& [box, value] : boxes) {
            if (shown(box) != expect(value))
                return box->objectName() + QStringLiteral(" shows ") + shown(box) +
                       QStringLiteral(", the lines give ") + expect(value);
        }
        return QString();
    }

    // What a receipt stored is what the screen showed: the amount due, and the lines' net
    // amounts, taxes and the shipping (stored on every line, counted once) adding up to it.
    QString postedDisagrees(qint64 receipt, const QString& shownTotal) {
        if (receipt == 0)
            return QStringLiteral("nothing was stored");
        const Money due = toMoney(db().scalar(
            QStringLiteral("SELECT YING_SHOU_JIN_E FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"), {receipt}));
        const QList<QVariantList> rows = db().rows(
            QStringLiteral("SELECT SUM(SHI_SHOU_JIN_E + TAX_VALUE1 + TAX_VALUE2 + TAX_VALUE3), MAX(YUN_FEI) "
                           "FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ?"),
            {receipt}, 2);
        const Money lines = toMoney(rows.value(0).value(0)) + toMoney(rows.value(0).value(1));
        if (due.toString(2) != shownTotal || lines != due)
            return QStringLiteral("receipt %1: shown %2, due %3, lines %4")
                .arg(receipt)
                .arg(shownTotal, due.toPlainString(), lines.toPlainString());
        return QString();
    }

    void run(const QString& steps) {
        for (const QString& s : steps.split(u';', Qt::SkipEmptyParts)) {
            step(s.trimmed());
            if (QTest::currentTestFailed())
                return;
            const QString problem = boxesDisagree();
            QVERIFY2(problem.isEmpty(), qPrintable(s.trimmed() + QStringLiteral(": ") + problem));
        }
    }
};
