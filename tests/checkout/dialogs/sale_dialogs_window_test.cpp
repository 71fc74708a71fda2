/*
 * Exercises the dialogs opened from the sales window by pressing keys, clicking buttons and
 * typing, then checks the sale, the database and the messages shown. A test fills the database
 * through SalesFixture, opens the sales window, queues a step with onModal(), and then triggers
 * the key or button that opens the dialog. That order matters: a modal dialog blocks its opener,
 * so the step has to be waiting before the key is pressed, and checks written after the key see
 * the state once the dialog has closed. Slots ending in _data supply the rows for the test of the
 * same name.
 */
#include "checkout/dialogs/logic/PagedRows.h"
#include "checkout/dialogs/windows/SaleDialogWindows.h"
#include "checkout/dialogs/windows/Tform_add_member.h"
#include "checkout/dialogs/windows/Tform_edit_sales_item.h"
#include "checkout/dialogs/windows/Tform_no_barcode_sales.h"
#include "checkout/dialogs/windows/Tform_select_item.h"
#include "checkout/dialogs/windows/Tform_select_member.h"
#include "checkout/dialogs/windows/Tform_select_salesman.h"
#include "checkout/dialogs/windows/Tform_shipping_information.h"
#include "core/logic/ReferenceLists.h"
#include "sales/SalesFixture.h"
#include "support/ModalStep.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs `step` on the dialog the sales window shows modally next, then closes it if the step
// left it open, so a failed check never leaves the test waiting.
template <class Dialog>
void onModal(std::function<void(Dialog*)> step, int* ran = nullptr) {
    // A failed QCOMPARE or QVERIFY inside the step returns from the step's own lambda and no
    // further, so the code after the call still runs and closes the dialog. The counter goes up
    // before the step, which makes it count dialogs shown, not steps passed. `ran` is kept as a
    // bare pointer, so the variable behind it has to outlive the dialog.
    Run_On_Modal<Dialog>([step, ran](Dialog* d) {
        if (ran)
            ++*ran;
        step(d);
        if (d->isVisible())
            d->reject();
    });
}

// A key as the cashier presses it: to the control that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Keys go to the focused widget, so the test has to put the focus where the cashier would have
    // it. With no focus the check records a failure and returns from this helper alone; the
    // calling test carries on.
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    Press_Key(w, key, mods);
}

// Setting the focus first makes the previously focused input run its exit handling, and leaves
// this one ready for a following press(). In a line edit the old text is selected, so the typed
// text replaces it: "2" typed over "1.00" gives "2", not "1.002".
void typeInto(QWidget* w, const QString& text) {
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    SalesFixture::type(w, text, false);
}

}  // namespace

// Test functions share nothing but m_f, which init() builds anew, so they can run alone or in a
// different order.
class SaleDialogsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickerFromTheSpaceKey();
    void pickerForSeveralMatches();
    void pickerSearchAndFilters();
    void lineEditorRecomputesFromTheEnteredValue();
    void lineEditorRefusesARateOverTheLimit();
    void lineEditorHoldsEveryPathToTheLimit_data();
    void lineEditorHoldsEveryPathToTheLimit();
    void salesmanForTheWholeSale();
    void memberPickerSearchesAndChooses();
    void manualLineTakesTheTypedPrice();
    void quickMemberAddedFromTheTill();
    void quickMemberEditsTheMemberAtTheSale();
    void shippingSetsTheTotal_data();
    void shippingSetsTheTotal();
    void pastedShippingCharge_data();
    void pastedShippingCharge();
    void pickListsRefillWhenEntered();
    void screenshots();

private:
    // A text entered into the barcode box and Enter.
    void enter(const QString& text) {
        // setText() puts the whole text in at once, without key events for its characters; Return
        // is the one key the box receives. Tests that care about how single keys are handled have
        // to type instead.
        m_f->window->Edit_Barcode->setFocus();
        m_f->window->Edit_Barcode->setText(text);
        Press_Key(m_f->window->Edit_Barcode, Qt::Key_Return);
    }
    // Rows the sale depends on, such as items, tax rates or a staff member's discount limit, are
    // put in the database before this call. The window returned is the one enter() reaches through
    // m_f->window.
    Tform_sales* openSale(int width = 1366, int height = 768) {
        m_f->setUpStation();
        return m_f->open(width, height);
    }
    // Built in init() and released in cleanup(). The window is deleted separately, before the
    // fixture it was opened from.
    std::unique_ptr<SalesFixture> m_f;
};

void SaleDialogsWindowTest::init() {
    // Qt Test calls init() before every test function and again before every data row, so changes
    // to items, limits or settings don't carry over from one row to the next. The dialogs are
    // registered on the context before a window is opened on it.
    m_f = std::make_unique<SalesFixture>();
    registerSaleDialogs(m_f->context);
}

void SaleDialogsWindowTest::cleanup() {
    // When a test has failed, the messages collected so far are printed, joined by "|". They often
    // show which refusal stopped a dialog from closing.
    if (QTest::currentTestFailed())
        qWarning("messages: %s", qPrintable(m_f->prompts.messages.join(u'|')));
    // The window goes first, while the fixture's database and context still exist for whatever its
    // destructor touches. Resetting the fixture first would leave the window pointing at released
    // objects.
    delete m_f->window;
    m_f.reset();
}

// Space in the empty barcode box opens the picker on the full list. Down moves the current row
// although the search box has the focus, so Enter takes item 2 at 8.00 and not item 1 at 3.00.
void SaleDialogsWindowTest::pickerFromTheSpaceKey() {
    m_f->addItem(1, QStringLiteral("1001"), QStringLiteral("牙刷"), 3);
    m_f->addItem(2, QStringLiteral("1002"), QStringLiteral("牙膏"), 8);
    Tform_sales* w = openSale();
    int shown = 0;
    onModal<Tform_select_item>(
        [](Tform_select_item* d) {
            QCOMPARE(d->items().rowCount(), 2);
            QCOMPARE(d->StatusBar1_Panel0->text(), u"共计：2 项  ");
            d->Edit_Search_Text->setFocus();
            press(Qt::Key_Down);  // the second item
            QVERIFY(d->StatusBar1_Panel1->text().contains(u"牙膏"));
            press(Qt::Key_Return);  // an empty search takes the current row
            QVERIFY(!d->isVisible());
        },
        &shown);
    w->Edit_Barcode->setFocus();
    Press_Key(w->Edit_Barcode, Qt::Key_Space);
    // The checks inside the step run only if the dialog opens. Without this count, a picker that
    // failed to appear would skip them silently.
    QCOMPARE(shown, 1);
    QCOMPARE(w->engine().lines().count(), 1);
    QCOMPARE(w->engine().lines().at(0).ID1, u"2");
    QCOMPARE(w->Edit_Barcode->text(), QString());
    QCOMPARE(w->Edit_Total->text(), u"8.00");
}

// A name shared by two items can't be resolved to one line, so Enter opens the picker already
// searched for that name; the third item, with another name, stays out. Insert takes the selected
// rows: 3.00 + 3.50 = 6.50.
void SaleDialogsWindowTest::pickerForSeveralMatches() {
    m_f->addItem(1, QStringLiteral("2001"), QStringLiteral("可乐"), 3);
    m_f->addItem(2, QStringLiteral("2002"), QStringLiteral("可乐"), 3.5);
    m_f->addItem(3, QStringLiteral("2003"), QStringLiteral("雪碧"), 3);
    Tform_sales* w = openSale();
    onModal<Tform_select_item>([](Tform_select_item* d) {
        QCOMPARE(d->items().rowCount(), 2);  // the search for the typed text
        QVERIFY(d->CheckBox_Multi_Select->isChecked());
        d->grid->selectAll();
        d->grid->setFocus();
        press(Qt::Key_Insert);
    });
    enter(QStringLiteral("可乐"));
    QCOMPARE(w->engine().lines().count(), 2);
    QCOMPARE(w->Edit_Total->text(), u"6.50");

    // Picked again, the same two rows add up with the till option on.
    onModal<Tform_select_item>([](Tform_select_item* d) {
        d->grid->setFocus();
        press(Qt::Key_End);  // every row of the list
    });
    enter(QStringLiteral("可乐"));
    // End needs no selection and takes both rows. The picks are merged into the existing lines, so
    // there are still two lines, with quantity 1 + 1 = 2 on both.
    QCOMPARE(w->engine().lines().count(), 2);
    QCOMPARE(w->engine().lines().at(0).SHU_LIANG, 2.0);
    QCOMPARE(w->engine().lines().at(1).SHU_LIANG, 2.0);
}

// The three items cover different cases: item 1 is plain, item 2 is disabled, and item 3 has no
// stock and a category whose name contains a space, which has to survive both the list and the
// filter.
void SaleDialogsWindowTest::pickerSearchAndFilters() {
    m_f->addItem(1, QStringLiteral("3001"), QStringLiteral("毛巾"), 3);
    m_f->addItem(2, QStringLiteral("3002"), QStringLiteral("旧款毛巾"), 3);
    m_f->addItem(3, QStringLiteral("3003"), QStringLiteral("洗衣粉"), 12, 0, 0);
    m_f->t.db().exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET ZHUANG_TAI=0 WHERE ID=2"));
    m_f->t.db().exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET LEI_BIE='日 用品' WHERE ID=3"));
    // The categories are stored as one text with a line break between entries. Two entries give
    // three rows in the list box, because row 0 stands for all categories; that is why the first
    // real category is row 1.
    m_f->t.db().exec(QStringLiteral("UPDATE SHU_XING_BIAO SET LEI_BIE=?"),
                     {QStringLiteral("日 用品\r\n食品")});
    openSale();
    onModal<Tform_select_item>([this](Tform_select_item* d) {
        QCOMPARE(d->items().rowCount(), 2);  // enabled items only
        QCOMPARE(d->ListBox_Category->count(), 3);
        QCOMPARE(d->ListBox_Category->item(1)->text(), u"日 用品");
        d->ListBox_Category->setCurrentRow(1);
        // setCurrentRow() moves the selection without emitting itemClicked, so the click is
        // emitted by hand to make the filter run.
        emit d->ListBox_Category->itemClicked(d->ListBox_Category->item(1));
        QCOMPARE(d->items().rowCount(), 1);
        QCOMPARE(d->items().value(0, QStringLiteral("ID")).toInt(), 3);
        // Stock 0 is red with the box checked.
        const QModelIndex cell = d->items().index(0, 2);
        QVERIFY(d->items().data(cell, Qt::ForegroundRole).isNull());
        d->CheckBox_Low_Red_Color->setChecked(true);
        QCOMPARE(d->items().data(cell, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        d->ListBox_Category->setCurrentRow(0);
        emit d->ListBox_Category->itemClicked(d->ListBox_Category->item(0));
        QCOMPARE(d->items().rowCount(), 2);

        // A search finds disabled items too, and empties the box.
        typeInto(d->Edit_Search_Text, QStringLiteral("毛巾"));
        press(Qt::Key_Return);
        QCOMPARE(d->items().rowCount(), 2);
        QCOMPARE(d->Edit_Search_Text->text(), QString());
        typeInto(d->Edit_Search_Text, QStringLiteral("没有的东西"));
        press(Qt::Key_Return);
        QCOMPARE(m_f->prompts.messages.last(), u"找不到此商品。");
        QCOMPARE(d->items().rowCount(), 0);
        // F12 brings back the starting list after the failed search: items 1 and 3, the enabled
        // ones.
        press(Qt::Key_F12);
        QCOMPARE(d->items().rowCount(), 2);
        // Hiding the category panel is kept for the next opening.
        d->findChild<QAction*>(QStringLiteral("MenuItem_Hide_Category"))->trigger();
        QVERIFY(d->Panel_Left->isHidden());
        press(Qt::Key_Escape);
    });
    Press_Key(m_f->window->Edit_Barcode, Qt::Key_Space);
    // Leaving with Escape adds nothing to the sale, even though the picker had rows to choose
    // from.
    QVERIFY(m_f->window->engine().lines().isEmpty());
    onModal<Tform_select_item>([](Tform_select_item* d) { QVERIFY(d->Panel_Left->isHidden()); });
    Press_Key(m_f->window->Edit_Barcode, Qt::Key_Space);
}

// Checks that the editor works from the values now in its inputs and not from an earlier result.
// With a price of 5.00, quantity 2 gives 10.00 and going back to 1 gives 5.00; a rate of 20 then
// takes 1.00 off and leaves 4.00.
void SaleDialogsWindowTest::lineEditorRecomputesFromTheEnteredValue() {
    m_f->addItem(1, QStringLiteral("4001"), QStringLiteral("面包"), 5, 2, 10);
    Tform_sales* w = openSale();
    m_f->scan(QStringLiteral("4001"));
    onModal<Tform_edit_sales_item>([this](Tform_edit_sales_item* d) {
        QCOMPARE(d->windowTitle(), u"编辑商品");
        QCOMPARE(QApplication::focusWidget(), d->Edit_Quantity);
        typeInto(d->Edit_Quantity, QStringLiteral("1..2"));  // the quantity keys let it through
        press(Qt::Key_Return);
        QVERIFY(d->isVisible());
        QCOMPARE(m_f->prompts.messages.value(0), u"数量不是有效的数字，请重新输入。");
        typeInto(d->Edit_Quantity, QStringLiteral("2"));
        // The amount is recomputed when the quantity loses the focus, so the focus is moved to the
        // price before the amount is read.
        d->Edit_Price->setFocus();
        QCOMPARE(d->Edit_Amount->text(), u"10.00");
        typeInto(d->Edit_Quantity, QStringLiteral("1"));
        d->Edit_Price->setFocus();
        QCOMPARE(d->Edit_Amount->text(), u"5.00");  // back to one: recomputed
        typeInto(d->Edit_Discount_Rate, QStringLiteral("20"));
        press(Qt::Key_Return);  // leaves the rate, then OK
        QVERIFY(!d->isVisible());
    });
    // Opens the editor on the scanned line. The call returns once the dialog has closed, so the
    // line read below already holds the edited values.
    press(Qt::Key_Insert);
    const SaleLine& line = w->engine().lines().at(0);
    QCOMPARE(line.SHU_LIANG, 1.0);
    QCOMPARE(line.SHOU_JIA, 4.0);
    QCOMPARE(line.ZHE_KOU_LV, 20.0);
    QCOMPARE(line.ZHE_KOU_JIN_E, Money::fromUnits(1));
    // The line's stock figure is the 10 set with the item less the quantity of 1 on the line.
    QCOMPARE(line.KU_CUN_SHU_LIANG, Money::fromUnits(9));
    QCOMPARE(w->Edit_Total->text(), u"4.00");
}

void SaleDialogsWindowTest::lineEditorRefusesARateOverTheLimit() {
    m_f->addItem(1, QStringLiteral("4001"), QStringLiteral("面包"), 10);
    // The limit is taken from the staff row of the person at the till, here admin, and is set
    // before the window opens.
    m_f->t.db().exec(QStringLiteral("UPDATE YUAN_GONG_BIAO SET ZHE_KOU_LV=10 WHERE DAI_MA='admin'"));
    Tform_sales* w = openSale();
    m_f->scan(QStringLiteral("4001"));
    onModal<Tform_edit_sales_item>([this](Tform_edit_sales_item* d) {
        typeInto(d->Edit_Discount_Rate, QStringLiteral("15"));
        press(Qt::Key_Return);
        QCOMPARE(m_f->prompts.messages.value(0), u"打折比率不能超过10。");
        QVERIFY(d->isVisible());  // the Enter that left the rate writes nothing
        // A refusal puts the rate and the discount back to zero and returns the focus to the rate,
        // so the cashier can type again straight away.
        QCOMPARE(d->Edit_Discount_Rate->text(), u"0.00");
        QCOMPARE(d->Edit_Discount->text(), u"0.00");
        QCOMPARE(QApplication::focusWidget(), d->Edit_Discount_Rate);
        d->BitBtn_OK->click();  // still refused
        QVERIFY(d->isVisible());
        typeInto(d->Edit_Discount_Rate, QStringLiteral("10"));
        press(Qt::Key_Return);
        QVERIFY(!d->isVisible());
    });
    w->BitBtn_Edit_Items->click();
    // A rate equal to the limit is allowed: 10 percent off 10.00 leaves 9.00.
    QCOMPARE(w->engine().lines().at(0).SHOU_JIA, 9.0);
}

void SaleDialogsWindowTest::lineEditorHoldsEveryPathToTheLimit_data() {
    QTest::addColumn<QString>("input");  // the object name of the input typed into
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("refusals");  // how many times "打折比率不能超过10。" is shown
    QTest::addColumn<double>("price");  // the line's selling price afterwards
    // These four rows reach too large a discount through four different inputs. On an item at
    // 100.00 they take off 40, 40, 40 and 50 percent, so one refusal is expected and the price
    // stays at 100.
    QTest::newRow("rate 40") << u"Edit_Discount_Rate"_s << u"40"_s << 1 << 100.0;
    QTest::newRow("discount 40") << u"Edit_Discount"_s << u"40"_s << 1 << 100.0;
    QTest::newRow("price 60") << u"Edit_Price"_s << u"60"_s << 1 << 100.0;
    QTest::newRow("amount 50, the price changes") << u"Edit_Amount"_s << u"50"_s << 1 << 100.0;
    // A price of 0 takes the neutral rate in its input, and all of the price off: refused.
    QTest::newRow("price 0") << u"Edit_Price"_s << u"0"_s << 1 << 100.0;
    QTest::newRow("rate 10") << u"Edit_Discount_Rate"_s << u"10"_s << 0 << 90.0;
    // 10.4 % off is over the limit, though it is 10 % to a whole percent.
    QTest::newRow("price 89.60, 10.4 %") << u"Edit_Price"_s << u"89.60"_s << 1 << 100.0;
    // 90 out of 100 is exactly 10 percent off. The limit itself is allowed, so the price is
    // accepted without a message.
    QTest::newRow("price 90.00, rate 10") << u"Edit_Price"_s << u"90"_s << 0 << 90.0;
}

// With a limit of 10 % on an item at 100.00, a lower price typed into any input is refused
// when it takes more off; the cashier then moves up and presses Enter: the line is written as
// it was, never with the refused price and no discount.
void SaleDialogsWindowTest::lineEditorHoldsEveryPathToTheLimit() {
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(int, refusals);
    QFETCH(double, price);
    m_f->addItem(1, QStringLiteral("4001"), QStringLiteral("面包"), 100);
    m_f->t.db().exec(QStringLiteral("UPDATE YUAN_GONG_BIAO SET ZHE_KOU_LV=10 WHERE DAI_MA='admin'"));
    Tform_sales* w = openSale();
    m_f->scan(QStringLiteral("4001"));
    m_f->prompts.questionAnswers = {true};  // the amount's question: the price changes
    onModal<Tform_edit_sales_item>([&](Tform_edit_sales_item* d) {
        // The input is found by its object name, so the text in the data row has to match it
        // exactly. On a mismatch findChild() returns null, and typeInto() would use that null
        // pointer.
        typeInto(d->findChild<QLineEdit*>(input), typed);
        press(Qt::Key_Return);
        // An accepted value: Enter has written the line and closed the editor.
        if (!d->isVisible())
            return;
        // Reached only after a refusal. Up moves to another input and Enter then confirms the
        // line, which would expose a refused value that was still held somewhere in the editor.
        press(Qt::Key_Up);
        press(Qt::Key_Return);
    });
    press(Qt::Key_Insert);
    // The list is built as `refusals` copies of the message. With 0 it is empty, so accepted rows
    // also prove that no other message appeared, and refused rows that the message came once and
    // not again on the second Enter.
    QCOMPARE(m_f->prompts.messages, QStringList(refusals, u"打折比率不能超过10。"_s));
    const SaleLine& line = w->engine().lines().at(0);
    QCOMPARE(line.SHOU_JIA, price);
    QCOMPARE(Money::fromDouble(line.SHI_SHOU_JIN_E), Money::fromDouble(price));
    // For an accepted row 100 - 90 = 10 is the discount, with a rate of 10; for a refused row both
    // are 0. The amounts are compared as Money so that both sides go through the same conversion
    // from double.
    QCOMPARE(line.ZHE_KOU_JIN_E, Money::fromDouble(100 - price));
    QCOMPARE(line.ZHE_KOU_LV, price == 100 ? 0.0 : 10.0);
    QCOMPARE(w->Edit_Total->text(), Money::fromDouble(price).toString(2));
}

// Alt+S opens the salesman list for the sale as a whole: the choice has to reach both scanned
// lines and the salesman box, not just the current line.
void SaleDialogsWindowTest::salesmanForTheWholeSale() {
    m_f->addItem(1, QStringLiteral("5001"), QStringLiteral("A"));
    m_f->addItem(2, QStringLiteral("5002"), QStringLiteral("B"));
    m_f->t.db().exec(
        QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, ZHUANG_TAI) VALUES (30, 'S01', 1)"));
    Tform_sales* w = openSale();
    m_f->scan(QStringLiteral("5001"));
    m_f->scan(QStringLiteral("5002"));
    onModal<Tform_select_salesman>([](Tform_select_salesman* d) {
        QCOMPARE(d->ListBox1->item(d->ListBox1->count() - 1)->text(), u"admin");
        QCOMPARE(d->ListBox1->currentRow(), 0);
        d->ListBox1->setFocus();
        // The row is looked up by its text, because the test relies on no fixed position for S01.
        const int s01 =
            int(d->ListBox1->row(d->ListBox1->findItems(QStringLiteral("S01"), Qt::MatchExactly).value(0)));
        d->ListBox1->setCurrentRow(s01);
        press(Qt::Key_Return);
        QVERIFY(!d->isVisible());
    });
    w->Edit_Barcode->setFocus();
    press(Qt::Key_S, Qt::AltModifier);
    for (const SaleLine& line : w->engine().lines().lines())
        QCOMPARE(line.XIAO_SHOU_YUAN, u"S01");
    QCOMPARE(w->ComboBox_Salesman->currentText(), u"S01");
}

void SaleDialogsWindowTest::memberPickerSearchesAndChooses() {
    Database& db = m_f->t.db();
    // One enabled member with a level, one disabled member with another level, and one enabled
    // member with none. The opening list shows the two enabled ones.
    db.exec(QStringLiteral(
        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, DIAN_HUA, LEI_XING, ZHUANG_TAI) VALUES "
        "(1, 'VIP001', '张三', '13800001111', '金卡', 1)"));
    db.exec(
        QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, LEI_XING, ZHUANG_TAI) VALUES "
                       "(2, 'VIP002', '张小明', '银卡', 0)"));
    db.exec(QStringLiteral(
        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, ZHUANG_TAI) VALUES (3, 'VIP003', '李四', 1)"));
    Tform_sales* w = openSale();
    // The spy counts clicks of the find button: choosing a member is expected to go through that
    // button once, so the picker and a typed card number share one way of loading the member.
    QSignalSpy finds(w->BitBtn_Find_Member, &QPushButton::clicked);
    onModal<Tform_select_member>([this](Tform_select_member* d) {
        QCOMPARE(d->members().rowCount(), 2);
        QCOMPARE(d->ListBox_Type->count(), 4);                  // all, two levels, the empty level
        // The first member's phone number ends in 1111, so a search that covered phones would find
        // a row here.
        typeInto(d->Edit_Search_Text, QStringLiteral("1111"));  // phones are not searched
        press(Qt::Key_Return);
        QCOMPARE(m_f->prompts.messages.last(), u"找不到此会员。");
        typeInto(d->Edit_Search_Text, QStringLiteral("张"));
        press(Qt::Key_Return);
        QCOMPARE(d->members().rowCount(), 2);  // the disabled member too
        // Lower-case letters match the upper-case card numbers, and the part "vip00" is common to
        // all three members.
        typeInto(d->Edit_Search_Text, QStringLiteral("vip00"));
        press(Qt::Key_Return);
        QCOMPARE(d->members().rowCount(), 3);
        d->grid->setCurrentIndex(d->members().index(2, 0));
        d->Edit_Search_Text->setFocus();
        press(Qt::Key_Return);  // the box is empty now: choose
        QVERIFY(!d->isVisible());
    });
    w->BitBtn_Select_Member->click();
    QCOMPARE(finds.count(), 1);
    QCOMPARE(w->Edit_Card_Id->text(), u"VIP003");
    QVERIFY(w->engine().member());
    QCOMPARE(w->engine().member()->cardNumber, u"VIP003");

    // A double click in the card box chooses the first enabled member at once.
    QTest::mouseDClick(w->Edit_Card_Id, Qt::LeftButton);
    QCOMPARE(w->Edit_Card_Id->text(), u"VIP001");
    QCOMPARE(finds.count(), 2);
}

void SaleDialogsWindowTest::manualLineTakesTheTypedPrice() {
    Tform_sales* w = openSale();
    onModal<Tform_no_barcode_sales>([](Tform_no_barcode_sales* d) {
        QCOMPARE(QApplication::focusWidget(), d->Edit_Price);
        typeInto(d->Edit_Item_Name, QStringLiteral("修鞋"));
        typeInto(d->Edit_Quantity, QStringLiteral("2"));
        // The amount is typed last, so the price has to follow from it: 30 / 2 = 15.
        typeInto(d->Edit_Amount, QStringLiteral("30"));
        press(Qt::Key_Return);  // the amount's exit runs first: price 15
        QVERIFY(!d->isVisible());
    });
    w->Edit_Barcode->setFocus();
    press(Qt::Key_F6);
    QCOMPARE(w->engine().lines().count(), 1);
    const SaleLine& line = w->engine().lines().at(0);
    QCOMPARE(line.PIN_MING, u"修鞋");
    // A manual line belongs to no item in the database and carries the item number "0".
    QCOMPARE(line.ID1, u"0");
    QCOMPARE(line.YUAN_JIA, 15.0);
    QCOMPARE(line.SHU_LIANG, 2.0);
    QCOMPARE(w->Edit_Total->text(), u"30.00");

    // Insert adds and stays open on the placeholder name.
    onModal<Tform_no_barcode_sales>([](Tform_no_barcode_sales* d) {
        typeInto(d->Edit_Price, QStringLiteral("3"));
        // After adding the line, Insert resets the inputs for the next one: placeholder name,
        // price 0.00, quantity 1.00. Escape then closes without adding, so the sale ends with two
        // lines and not three.
        press(Qt::Key_Insert);
        QVERIFY(d->isVisible());
        QCOMPARE(d->Edit_Item_Name->text(), u"<无码商品>");
        QCOMPARE(d->Edit_Price->text(), u"0.00");
        QCOMPARE(d->Edit_Quantity->text(), u"1.00");
        press(Qt::Key_Escape);
    });
    w->BitBtn_No_Barcode_Sales->click();
    QCOMPARE(w->engine().lines().count(), 2);
}

// Follows two saves in one opening of the dialog: Insert saves and clears the form, End saves and
// closes. Between them a repeated card number is refused and its box emptied, so the dialog stays
// usable for a corrected number.
void SaleDialogsWindowTest::quickMemberAddedFromTheTill() {
    Tform_sales* w = openSale();
    onModal<Tform_add_member>([this](Tform_add_member* d) {
        QCOMPARE(d->windowTitle(), u"新增会员");
        QCOMPARE(d->ComboBox_YUE->currentText(), u"01");
        typeInto(d->Edit_KA_HAO, QStringLiteral("8888"));
        typeInto(d->Edit_XING_MING, QStringLiteral("王五"));
        d->ComboBox_LEI_XING->setEditText(QStringLiteral("黄金会员"));
        // Index 2 is the third month, "03". With the day left as it was and the lunar box ticked,
        // the birthday is stored as "农历 03-01".
        d->ComboBox_YUE->setCurrentIndex(2);
        d->CheckBox_NONG_LI->setChecked(true);
        press(Qt::Key_Insert);  // saved, and ready for the next one
        QVERIFY(d->isVisible());
        QCOMPARE(d->Edit_KA_HAO->text(), QString());
        QCOMPARE(d->ComboBox_YUE->currentText(), u"01");
        typeInto(d->Edit_KA_HAO, QStringLiteral("8888"));
        press(Qt::Key_End);
        QCOMPARE(m_f->prompts.messages.last(), u"会员卡号重复，请重新输入。");
        QCOMPARE(d->Edit_KA_HAO->text(), QString());
        typeInto(d->Edit_KA_HAO, QStringLiteral("9999"));
        // A rate left blank gives no discount under the shop's discount type (100 % paid).
        m_f->context.settings().Discount_Type = 1;
        d->Edit_ZHE_KOU_LV->clear();
        d->Edit_KA_HAO->setFocus();
        press(Qt::Key_End);
        QVERIFY(!d->isVisible());
    });
    w->Edit_Barcode->setFocus();
    press(Qt::Key_F5);
    // Ordering by card number puts 8888 in row 0 and 9999 in row 1, which the checks below rely
    // on.
    const QList<QVariantList> rows = m_f->t.db().rows(
        QStringLiteral("SELECT KA_HAO, XING_MING, SHENG_RI, LEI_XING FROM HUI_YUAN_BIAO ORDER BY KA_HAO"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(1).toString(), u"王五");
    QCOMPARE(rows.at(0).at(2).toString(), u"农历 03-01");
    QCOMPARE(rows.at(1).at(2).toString(), u"农历 01-01");  // the lunar box keeps its state
    QCOMPARE(m_f->t.db()
                 .scalar(QStringLiteral("SELECT ZHE_KOU_LV FROM HUI_YUAN_BIAO WHERE KA_HAO='8888'"))
                 .toInt(),
             0);
    QCOMPARE(m_f->t.db()
                 .scalar(QStringLiteral("SELECT ZHE_KOU_LV FROM HUI_YUAN_BIAO WHERE KA_HAO='9999'"))
                 .toInt(),
             100);
    // The level typed for the first member was not picked from the list; saving the member also
    // adds it to the stored list of levels.
    QVERIFY(m_f->t.db()
                .scalar(QStringLiteral("SELECT LEI_XING FROM SHU_XING_BIAO"))
                .toString()
                .contains(u"黄金会员"));
}

// Another till changes the member's rate, phone and points while the dialog is open: only
// the name the cashier changed is written.
void SaleDialogsWindowTest::quickMemberEditsTheMemberAtTheSale() {
    m_f->t.db().exec(QStringLiteral(
        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, JIN_E, SHENG_RI, ZHUANG_TAI, ZHE_KOU_LV, "
        "DIAN_HUA, JI_FEN) VALUES (7, 'M7', '周七', 50, '农历 02-03', 1, 0, '111', 5)"));
    Tform_sales* w = openSale();
    // With a member loaded in the sale, the edit button opens the same dialog class in edit mode,
    // filled from that member. The stored birthday "农历 02-03" has to come back as a ticked lunar
    // box and month 02.
    w->findMember(QStringLiteral("M7"));
    QVERIFY(w->engine().member());
    // A second, separately named connection to the same database plays the other till. It is
    // captured by reference in the step and lives until the end of the test, so it outlasts the
    // dialog.
    Database other(QStringLiteral("till-2"));
    QVERIFY(other.openLike(m_f->t.db()));
    onModal<Tform_add_member>([&other](Tform_add_member* d) {
        QCOMPARE(d->windowTitle(), u"编辑会员");
        QCOMPARE(d->Edit_XING_MING->text(), u"周七");
        QVERIFY(d->CheckBox_NONG_LI->isChecked());
        QCOMPARE(d->ComboBox_YUE->currentText(), u"02");
        // Runs after the dialog has read the member. If saving wrote back all the values loaded at
        // opening, the rate would return to 0, the phone to 111 and the points to 5; the expected
        // points are 5 + 10 = 15.
        other.exec(QStringLiteral(
            "UPDATE HUI_YUAN_BIAO SET ZHE_KOU_LV=90, DIAN_HUA='222', JI_FEN=JI_FEN+10 WHERE ID=7"));
        typeInto(d->Edit_XING_MING, QStringLiteral("周七七"));
        press(Qt::Key_Insert);  // in edit mode both buttons save and close
        QVERIFY(!d->isVisible());
    });
    w->BitBtn_Edit_Member->click();
    const QVariantList row = m_f->t.db()
                                 .rows(QStringLiteral("SELECT XING_MING, JIN_E, SHENG_RI, ZHE_KOU_LV, "
                                                      "DIAN_HUA, JI_FEN FROM HUI_YUAN_BIAO WHERE ID=7"))
                                 .value(0);
    QCOMPARE(row.value(0).toString(), u"周七七");
    QCOMPARE(toMoney(row.value(1)), Money::fromUnits(50));
    QCOMPARE(row.value(2).toString(), u"农历 02-03");
    QCOMPARE(toMoney(row.value(3)), Money::fromUnits(90));
    QCOMPARE(row.value(4).toString(), u"222");
    QCOMPARE(toMoney(row.value(5)), Money::fromUnits(15));
}

void SaleDialogsWindowTest::pastedShippingCharge_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shipping");  // the sale's charge after OK; empty: refused
    QTest::addColumn<QString>("stored");    // SendAmount in the shipping file
    QTest::newRow("letters") << u"abc"_s << QString() << QString();
    QTest::newRow("Chinese") << u"十二元"_s << QString() << QString();
    // Made of digits alone, yet refused: being readable as digits is not enough for a charge.
    QTest::newRow("30 digits") << u"123456789012345678901234567890"_s << QString() << QString();
    // The sale shows two decimals while the file keeps the shortest form, so 1,000.00 becomes
    // "1000.00" in the window and "1000" in the file.
    QTest::newRow("thousands") << u"1,000.00"_s << u"1000.00"_s << u"1000"_s;
    QTest::newRow("full-width") << u"１２.５"_s << u"12.50"_s << u"12.5"_s;
    QTest::newRow("yuan sign") << u"¥8"_s << u"8.00"_s << u"8"_s;
    QTest::newRow("as typed") << u"12.5"_s << u"12.50"_s << u"12.5"_s;
}

// A charge pasted into the shipping box that reads as no number is refused, the box named and
// back in focus, and the sale's charge stays; the forms shops copy read as the number they show.
void SaleDialogsWindowTest::pastedShippingCharge() {
    QFETCH(QString, pasted);
    QFETCH(QString, shipping);
    m_f->addItem(1, QStringLiteral("6001"), QStringLiteral("电饭煲"), 100);
    Tform_sales* w = openSale();
    m_f->scan(QStringLiteral("6001"));
    bool refused = false;
    onModal<Tform_shipping_information>([&](Tform_shipping_information* d) {
        typeInto(d->Edit_Name, QStringLiteral("赵六"));
        d->Edit_Send_Amount->setFocus();
        QApplication::clipboard()->setText(pasted);
        // Selecting the whole text first lets the paste replace the "0.00" already in the box. The
        // text arrives in one piece and not as single keys, so the check on OK has to catch what
        // key handling would have stopped.
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_V, Qt::ControlModifier);
        press(Qt::Key_End);
        // Has to be read inside the step: onModal() closes a dialog left open as soon as the step
        // returns, and afterwards both outcomes would look the same.
        refused = d->isVisible();
        if (refused)
            QTRY_COMPARE(QApplication::focusWidget(), d->Edit_Send_Amount);
    });
    w->Edit_Barcode->setFocus();
    press(Qt::Key_F3);
    QCOMPARE(refused, shipping.isEmpty());
    QCOMPARE(m_f->prompts.messages, refused ? QStringList{u"请输入正确的运费。"_s} : QStringList());
    QCOMPARE(w->Edit_Shipping->text(), refused ? u"0.00"_s : shipping);
    const IniFile ini(m_f->t.paths().path(QStringLiteral("receipts\\shipping_information.ini")));
    // Compares with the "stored" column. After a refusal that column is empty, so nothing may have
    // been written to the file.
    QTEST(ini.readString(QStringLiteral("Shipping"), QStringLiteral("SendAmount")), "stored");
}

void SaleDialogsWindowTest::shippingSetsTheTotal_data() {
    QTest::addColumn<double>("taxRate");
    QTest::addColumn<QString>("total");
    // Without tax: 100.00 - 10.00 + 12.50 = 102.50. With 10 percent tax the discount comes off
    // first and the charge is added untaxed: 90.00 + 9.00 + 12.50 = 111.50. Taxing the charge as
    // well would give 112.75.
    QTest::newRow("without tax") << 0.0 << "102.50";
    QTest::newRow("with tax") << 10.0 << "111.50";
}

// A subtotal of 100.00 with 10.00 off and a charge typed as 12.5.
void SaleDialogsWindowTest::shippingSetsTheTotal() {
    QFETCH(double, taxRate);
    m_f->addItem(1, QStringLiteral("6001"), QStringLiteral("电饭煲"), 100);
    m_f->t.db().exec(
        QStringLiteral(
            "INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (1, 'VAT', ?, 1)"),
        {taxRate});
    // The item refers to the tax by its name, so this text has to match the name in the row
    // inserted above.
    m_f->t.db().exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET SHUI_LV1='VAT'"));
    Tform_sales* w = openSale();
    m_f->scan(QStringLiteral("6001"));
    w->engine().applyOrderRate(Money::fromUnits(10));
    QCOMPARE(w->Edit_Discount->text(), u"10.00");
    onModal<Tform_shipping_information>([this](Tform_shipping_information* d) {
        QCOMPARE(d->windowTitle(), u"送货信息");
        QVERIFY(d->BitBtn_Save->isHidden());  // no member at the sale
        QCOMPARE(d->DateEdit_Send_Date->date(), QDate::currentDate());
        QCOMPARE(d->Edit_Send_Amount->text(), u"0.00");
        // A name of spaces counts as missing. The refusal leaves the dialog open, so the same step
        // can go on and fill it in properly.
        typeInto(d->Edit_Name, QStringLiteral("   "));
        press(Qt::Key_End);
        QCOMPARE(m_f->prompts.messages.last(), u"请输入收货人姓名。");
        typeInto(d->Edit_Name, QStringLiteral("赵六"));
        d->ComboBox_Country->setEditText(QStringLiteral("中国"));
        typeInto(d->Edit_Send_Amount, QStringLiteral("12.5"));
        press(Qt::Key_End);
        QVERIFY(!d->isVisible());
    });
    w->Edit_Barcode->setFocus();
    press(Qt::Key_F3);
    QTEST(w->Edit_Total->text(), "total");
    QCOMPARE(w->Edit_Shipping->text(), u"12.50");
    QVERIFY(w->Label_Shipping_Information->text().startsWith(u"赵六\n\r\n\r中国  \n\r"));
    // Once the sale has shipping data, the button that enters it gives way to the menu button,
    // from which it is edited further down.
    QVERIFY(w->BitBtn_Shipping_Items->isHidden());
    QVERIFY(!w->BitBtn_Shipping_PopupMenu->isHidden());
    const IniFile ini(m_f->t.paths().path(QStringLiteral("receipts\\shipping_information.ini")));
    QCOMPARE(ini.readString(QStringLiteral("Shipping"), QStringLiteral("SendAmount")), u"12.5");
    QVERIFY(
        m_f->t.db().scalar(QStringLiteral("SELECT GUO_JIA FROM SHU_XING_BIAO")).toString().contains(u"中国"));
    // Edited from the shipping menu: the stored data, with the sale's charge as it is now.
    w->engine().setShipping(Money::fromUnits(15));
    onModal<Tform_shipping_information>([](Tform_shipping_information* d) {
        QCOMPARE(d->windowTitle(), u"送货信息");
        QCOMPARE(d->Edit_Name->text(), u"赵六");
        QCOMPARE(d->ComboBox_Country->currentText(), u"中国");
        QCOMPARE(d->Edit_Send_Amount->text(), u"15.00");
    });
    w->menuItem(QStringLiteral("MenuItem_Edit_Shipping_Information"))->trigger();
    QCOMPARE(w->Edit_Shipping->text(), u"15.00");
}

// The pick lists show their reference list and the add entry last, and read the list again
// when entered (the province list also when left), keeping the text typed.
void SaleDialogsWindowTest::pickListsRefillWhenEntered() {
    Database& db = m_f->t.db();
    ReferenceLists::Extend_List(db, QStringLiteral("SHENG_FEN"),
                                {QStringLiteral("浙江"), QStringLiteral("江苏")});
    // Collects the visible entries of a box in order, so a whole list can be compared in one
    // check.
    auto items = [](QComboBox* c) {
        QStringList texts;
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
        return texts;
    };
    const QString add = QStringLiteral("[ 添加 ]");
    Tform_sales* w = openSale();
    onModal<Tform_shipping_information>([&](Tform_shipping_information* d) {
        QCOMPARE(items(d->ComboBox_State),
                 (QStringList{QStringLiteral("浙江"), QStringLiteral("江苏"), add}));
        // Extends the stored list behind the open dialog's back. Entering the box has to show
        // three provinces plus the add entry, 4 in all.
        ReferenceLists::Extend_List(db, QStringLiteral("SHENG_FEN"), {QStringLiteral("广东")});
        d->ComboBox_State->setFocus();
        QCOMPARE(items(d->ComboBox_State).size(), 4);
        d->ComboBox_State->setEditText(QStringLiteral("福建"));
        ReferenceLists::Extend_List(db, QStringLiteral("SHENG_FEN"), {QStringLiteral("湖南")});
        // Moving on to the city leaves the province box and triggers the second refill: four
        // stored provinces plus the add entry make 5. The typed "福建" stays as the box's text
        // without becoming an entry, which would have made 6.
        d->ComboBox_City->setFocus();
        QCOMPARE(items(d->ComboBox_State).size(), 5);
        QCOMPARE(items(d->ComboBox_State).last(), add);
        QCOMPARE(d->ComboBox_State->currentText(), u"福建");
    });
    w->Edit_Barcode->setFocus();
    press(Qt::Key_F3);
    // After the first dialog closes, the sales window has to be active again before focus is set
    // in it; press() depends on a focused widget and fails without one.
    w->activateWindow();
    QVERIFY(Wait_Until_Active(w));
    onModal<Tform_add_member>([&](Tform_add_member* d) {
        // Compared with the stored list as read now and not with fixed texts, so the check does
        // not depend on which levels a new database starts with.
        QCOMPARE(items(d->ComboBox_LEI_XING), ReferenceLists::Read_List(db, QStringLiteral("LEI_XING"))
                                                  << add);
        ReferenceLists::Extend_List(db, QStringLiteral("LEI_XING"), {QStringLiteral("黄金会员")});
        d->ComboBox_LEI_XING->setFocus();
        QVERIFY(items(d->ComboBox_LEI_XING).contains(QStringLiteral("黄金会员")));
        QCOMPARE(items(d->ComboBox_LEI_XING).last(), add);
    });
    w->Edit_Barcode->setFocus();
    press(Qt::Key_F5);
}

// Saves pictures of the dialogs at two window sizes for viewing by eye. It compares nothing, and
// is skipped unless the environment variable names a folder.
void SaleDialogsWindowTest::screenshots() {
    const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("POS_SCREENSHOT_DIR names no folder");
    const QStringList names = {QStringLiteral("农夫山泉饮用天然水"), QStringLiteral("康师傅红烧牛肉面"),
                               QStringLiteral("蓝月亮洗衣液"), QStringLiteral("晨光中性笔")};
    // The codes are 69012345 followed by the loop number padded to four digits, so i = 1 gives
    // 690123450001, the code scanned below. Thirty rows with varied prices and stock give the
    // picker a list of some length.
    for (int i = 0; i < 30; ++i)
        m_f->addItem(i + 1, QStringLiteral("69012345%1").arg(i, 4, 10, QLatin1Char('0')), names.at(i % 4),
                     2.5 + i, 1, 20 - i, QStringLiteral("个"), QStringLiteral("500g"));
    m_f->t.db().exec(QStringLiteral("UPDATE SHU_XING_BIAO SET LEI_BIE=?"),
                     {QStringLiteral("饮料\r\n食品\r\n日用品")});
    m_f->t.db().exec(
        QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, XING_BIE, LEI_XING, JI_FEN, "
                       "JIN_E, ZHUANG_TAI) VALUES (1, 'VIP001', '张三', '男', '金卡', 120, 300, 1)"));
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        // The second size needs a window of its own, and cleanup() deletes just the last one. The
        // fixture and its data are kept for both sizes.
        delete m_f->window;
        Tform_sales* w = openSale(size.width(), size.height());
        m_f->scan(QStringLiteral("690123450001"));
        // Builds a step for a given picture name. The inner lambda copies the name and suffix
        // because it runs later, when the dialog is up. It doesn't close the dialog; onModal()
        // does that afterwards, which lets the call that opened it return.
        const auto shoot = [&](const char* name) {
            return [name, suffix](QDialog* d) {
                Run_Queued_Events();  // the layout settled
                ShellFixture::screenshot(d, QString::fromLatin1(name) + suffix);
            };
        };
        // Asking for a plain QDialog accepts whichever dialog comes next, so the picture's name is
        // right only as long as the action that opens that dialog follows directly.
        onModal<QDialog>(shoot("item_picker"));
        Press_Key(w->Edit_Barcode, Qt::Key_Space);
        onModal<QDialog>(shoot("line_editor"));
        w->BitBtn_Edit_Items->click();
        onModal<QDialog>(shoot("salesman_picker"));
        Press_Key(w->Edit_Barcode, Qt::Key_S, Qt::AltModifier);
        onModal<QDialog>(shoot("member_picker"));
        w->BitBtn_Select_Member->click();
        onModal<QDialog>(shoot("manual_line"));
        w->BitBtn_No_Barcode_Sales->click();
        onModal<QDialog>(shoot("quick_member"));
        w->BitBtn_New_Members->click();
        onModal<QDialog>(shoot("shipping"));
        w->BitBtn_Shipping_Items->click();
        onModal<QDialog>(shoot("member_card"));
        w->BitBtn_Select_Member_Card2->click();
    }
}

// Creates the QApplication that widgets need and runs the test slots. The generated moc source is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SaleDialogsWindowTest)
#include "sale_dialogs_window_test.moc"
