#include "ReturnsFixture.h"
#include "checkout/dialogs/windows/Tform_edit_sales_item.h"
#include "returns/windows/Tform_return_exchange_item.h"
#include "returns/windows/Tform_unhold_order.h"
#include "sales/windows/LineEntryController.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

// The return window at the till: opened from the sales window, its entry boxes and keys, the
// hand-over to the sale, and a return settled end to end through the payment window.
class ReturnWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openedFromTheSalesWindow();
    void commandCharactersOfTheEntryBox();
    void totalsToTheCustomerDisplay();
    void salesmanBoxAndMenus();
    void incrementalListUnderTheBox();
    void windowKeys();
    void windowKeysActOnceFromEveryControl_data();
    void windowKeysActOnceFromEveryControl();
    void altSOpensTheSalesmanPickerOnce();
    void receiptMessages();
    void longScansFindNothing();
    void okHandsLinesOverAndKeepsRefusedOnes();
    void receiptReturnedAndExchangedEndToEnd();
    void receiptRefundedOnceOnEveryPath_data();
    void receiptRefundedOnceOnEveryPath();

private:
    void items();
    // The window made and shown as the sales window would, but not modally.
    Tform_return_exchange_item* openDirect();
    void scanInto(QLineEdit* box, const QString& code) {
        box->setFocus();
        Type_Keys(box, code);
        Press_Key(box, Qt::Key_Return);
    }
    void typeInto(QLineEdit* box, const QString& text) {
        box->setFocus();
        Type_Keys(box, text);
    }
    void grab(QWidget* w, const QString& name);
    Database& db() { return m_f->t.db(); }

    std::unique_ptr<ReturnsFixture> m_f;
    QPointer<Tform_return_exchange_item> m_w;
};

void ReturnWindowTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    m_f->setUpStation();
}

void ReturnWindowTest::cleanup() {
    delete m_w;
    delete m_f->window;
    m_f.reset();
}

void ReturnWindowTest::items() {
    m_f->addItem(1, u"6901234567892"_s, u"农夫山泉饮用天然水"_s, 10, 6, 100, u"瓶"_s, u"550ml"_s);
    m_f->addItem(2, u"6920202888883"_s, u"康师傅红烧牛肉面"_s, 25, 12, 50, u"袋"_s, u"105g"_s);
}

Tform_return_exchange_item* ReturnWindowTest::openDirect() {
    if (!m_f->window)
        m_f->open();
    m_w = qobject_cast<Tform_return_exchange_item*>(
        m_f->context.windows().create(u"form_return_exchange_item"_s, m_f->context));
    m_w->setAttribute(Qt::WA_DeleteOnClose, false);
    m_w->show();
    m_w->activateWindow();
    if (!Wait_Until_Active(m_w))
        qWarning("the return window did not become active");
    return m_w;
}

void ReturnWindowTest::grab(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("POS_SHOTS_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    w->grab().save(folder + u'/' + name + u".png"_s);
}

void ReturnWindowTest::openedFromTheSalesWindow() {
    Tform_sales* sales = m_f->open();
    int shown = 0;
    m_f->onModal<Tform_return_exchange_item>(
        [](Tform_return_exchange_item* w) {
            QCOMPARE(w->windowTitle(), u"退货换货"_s);
            QCOMPARE(QApplication::focusWidget(), w->Edit_Enter);
            QCOMPARE(w->Label_Information_Return->text(), u"共 0.00 件  合计 0.00 元 "_s);
            QCOMPARE(w->Label_Information_Exchange->text(), u"共 0.00 件  合计 0.00 元 "_s);
            // Both grids carry the 23 commands; the exchange grid's names end in 1.
            int commands = 0;
            for (QAction* a : w->returnView().menu()->actions())
                commands += a->isSeparator() ? 0 : 1;
            QCOMPARE(commands, 23);
            QVERIFY(w->findChild<QAction*>(u"MenuItem_Quantity_Add1"_s));
            QCOMPARE(w->findChild<QAction*>(u"MenuItem_Quantity_Add1"_s)->text(), u"数量　+"_s);
            ReturnsFixture::press(w, Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        },
        &shown);
    Press_Key(sales->Edit_Barcode, Qt::Key_F9);
    QCOMPARE(shown, 1);
    QTRY_VERIFY(!m_f->context.windows().find(u"form_return_exchange_item"_s));
    QCOMPARE(sales->focusWidget(), sales->Edit_Barcode);
}

// Each change of a grid's lines clears the customer display and shows that grid's total; a
// grid emptied shows its zero text and the display keeps the last total.
void ReturnWindowTest::totalsToTheCustomerDisplay() {
    items();
    m_f->useDisplay();
    Tform_return_exchange_item* w = openDirect();
    QVERIFY(m_f->context.settings().Display_Enabled);
    m_f->displayPort.read(0);
    const QByteArray clear("\x1bQA\r");
    scanInto(w->Edit_Enter, u"6901234567892"_s);
    scanInto(w->Edit_Enter, u"6901234567892"_s);
    const QByteArray returned = clear + QByteArray("\x1bs2\x1bQA-20.00\r");
    QCOMPARE(m_f->displayPort.read(2 * clear.size() + 20),
             clear + QByteArray("\x1bs2\x1bQA-10.00\r") + returned);
    scanInto(w->Edit_Enter1, u"6920202888883"_s);
    QCOMPARE(m_f->displayPort.read(clear.size() + 12), clear + QByteArray("\x1bs2\x1bQA25.00\r"));
    m_f->prompts.questionAnswers = {true};
    w->DBGrid_Exchange->setFocus();
    Press_Key(w->DBGrid_Exchange, Qt::Key_Delete);
    QCOMPARE(w->Label_Information_Exchange->text(), u"共 0.00 件  合计 0.00 元 "_s);
    QCOMPARE(m_f->displayPort.read(0), QByteArray());
}

// The salesman box offers the sales window's salesmen; the one chosen goes to every return
// line and to no exchange line. The grids' commands are shown as the sales grid shows them.
void ReturnWindowTest::salesmanBoxAndMenus() {
    items();
    Tform_sales* sales = m_f->open();
    sales->ComboBox_Salesman->clear();
    sales->ComboBox_Salesman->addItems({u"s1"_s, u"s2"_s});
    sales->findChild<QAction*>(u"MenuItem_Set_Gift"_s)->setVisible(false);
    Tform_return_exchange_item* w = openDirect();
    QCOMPARE(w->ComboBox_Salesman->count(), 2);
    QVERIFY(!w->findChild<QAction*>(u"MenuItem_Set_Gift"_s)->isVisible());
    QVERIFY(!w->findChild<QAction*>(u"MenuItem_Set_Gift1"_s)->isVisible());
    QVERIFY(w->findChild<QAction*>(u"MenuItem_Cancel_Gift1"_s)->isVisible());
    scanInto(w->Edit_Enter, u"6901234567892"_s);
    scanInto(w->Edit_Enter, u"6920202888883"_s);
    scanInto(w->Edit_Enter1, u"6920202888883"_s);
    const QString exchangeSalesman = w->exchange().lines().at(0).XIAO_SHOU_YUAN;
    w->ComboBox_Salesman->setFocus();
    Press_Key(w->ComboBox_Salesman, Qt::Key_Down);
    Press_Key(w->ComboBox_Salesman, Qt::Key_Down);
    QCOMPARE(w->ComboBox_Salesman->currentText(), u"s2"_s);
    for (const SaleLine& l : w->returns().lines().lines())
        QCOMPARE(l.XIAO_SHOU_YUAN, u"s2"_s);
    QCOMPARE(w->exchange().lines().at(0).XIAO_SHOU_YUAN, exchangeSalesman);
    QVERIFY(m_f->prompts.messages.isEmpty());
}

// Typed by hand, the exchange box lists the matching items right under itself; the entry
// picked with the arrows and Enter is entered by its id. Scanned text opens no list.
void ReturnWindowTest::incrementalListUnderTheBox() {
    items();
    Tform_sales* sales = m_f->open();
    sales->lineEntry().itemSearch().waitForIndex();
    Tform_return_exchange_item* w = openDirect();
    w->Edit_Enter1->setFocus();
    SalesFixture::type(w->Edit_Enter1, u"69"_s, true);
    QListWidget* list = w->ListBox_Barcodes1;
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), u"   2 < 6920202888883  康师傅红烧牛肉面  袋  105g  25.00 >"_s);
    QCOMPARE(list->y(), w->Edit_Enter1->mapTo(w, QPoint(0, w->Edit_Enter1->height())).y());
    QVERIFY(list->geometry().bottom() < w->height());
    Press_Key(w->Edit_Enter1, Qt::Key_Down);
    Press_Key(w->Edit_Enter1, Qt::Key_Down);
    Press_Key(w->Edit_Enter1, Qt::Key_Return);
    QVERIFY(!list->isVisible());
    QVERIFY(w->Edit_Enter1->text().isEmpty());
    QCOMPARE(w->exchange().lines().count(), 1);
    QCOMPARE(w->exchange().lines().at(0).ID1, u"2"_s);
    QVERIFY(w->returns().lines().isEmpty());
    SalesFixture::type(w->Edit_Enter1, u"6901234567892"_s, false);
    QVERIFY(!list->isVisible());
    QVERIFY(!w->ListBox_Barcodes->isVisible());
}

void ReturnWindowTest::commandCharactersOfTheEntryBox() {
    items();
    Tform_return_exchange_item* w = openDirect();
    scanInto(w->Edit_Enter, u"6901234567892"_s);
    const SaleLineTable& lines = w->returns().lines();
    QCOMPARE(lines.count(), 1);
    QCOMPARE(lines.at(0).SHU_LIANG, -1.0);
    QVERIFY(w->Edit_Enter->text().isEmpty());
    // "+" returns one more; "-" one fewer; each character runs once and leaves the box empty.
    typeInto(w->Edit_Enter, u"+"_s);
    QCOMPARE(lines.at(0).SHU_LIANG, -2.0);
    QVERIFY(w->Edit_Enter->text().isEmpty());
    typeInto(w->Edit_Enter, u"-"_s);
    QCOMPARE(lines.at(0).SHU_LIANG, -1.0);
    typeInto(w->Edit_Enter, u"="_s);
    QCOMPARE(lines.at(0).SHU_LIANG, -2.0);
    QCOMPARE(w->Label_Information_Return->text(), u"共 -2.00 件  合计 -20.00 元 "_s);
    // "*" opens the line editor once on the current line.
    int shown = 0;
    m_f->onModal<Tform_edit_sales_item>(
        [](Tform_edit_sales_item* e) {
            QCOMPARE(e->windowTitle(), u"编辑商品"_s);
            QCOMPARE(e->Edit_Quantity->text(), u"-2.00"_s);
            QCOMPARE(e->Edit_Amount->text(), u"-20.00"_s);
            QCOMPARE(QApplication::focusWidget(), e->Edit_Quantity);
        },
        &shown);
    typeInto(w->Edit_Enter, u"*"_s);
    QCOMPARE(shown, 1);
    QVERIFY(w->Edit_Enter->text().isEmpty());
    // After other characters "*" is text; a lone "@" or "!" is removed.
    typeInto(w->Edit_Enter, u"12*"_s);
    QCOMPARE(w->Edit_Enter->text(), u"12*"_s);
    w->Edit_Enter->clear();
    for (const QString& c : {u"@"_s, u"!"_s, u"¥"_s}) {
        typeInto(w->Edit_Enter, c);
        QVERIFY(w->Edit_Enter->text().isEmpty());
    }
    QCOMPARE(lines.at(0).SHU_LIANG, -2.0);
    // The exchange box works on its own grid.
    scanInto(w->Edit_Enter1, u"6920202888883"_s);
    typeInto(w->Edit_Enter1, u"+"_s);
    QCOMPARE(w->exchange().lines().at(0).SHU_LIANG, 2.0);
    QCOMPARE(w->exchange().lines().at(0).KU_CUN_SHU_LIANG, Money::fromUnits(48));
    QCOMPARE(lines.at(0).SHU_LIANG, -2.0);
    QVERIFY(m_f->prompts.messages.isEmpty());
}

void ReturnWindowTest::windowKeys() {
    items();
    Tform_return_exchange_item* w = openDirect();
    scanInto(w->Edit_Enter, u"6901234567892"_s);
    scanInto(w->Edit_Enter1, u"6920202888883"_s);
    ReturnsFixture::press(w, Qt::Key_F1);
    QCOMPARE(QApplication::focusWidget(), w->Edit_Enter);
    ReturnsFixture::press(w, Qt::Key_F10);
    QCOMPARE(QApplication::focusWidget(), w->DBGrid_Exchange);
    // Grid keys: "+" on the exchange grid adds one.
    Press_Key(w->DBGrid_Exchange, Qt::Key_Plus, Qt::ShiftModifier);
    QCOMPARE(w->exchange().lines().at(0).SHU_LIANG, 2.0);
    // F5 asks once; No keeps the line, Yes deletes it.
    m_f->prompts.questionAnswers = {false, true};
    ReturnsFixture::press(w, Qt::Key_F5);
    QCOMPARE(w->returns().lines().count(), 1);
    ReturnsFixture::press(w, Qt::Key_F5);
    QCOMPARE(m_f->prompts.questions, QStringList({u"确认删除 ？"_s, u"确认删除 ？"_s}));
    QVERIFY(w->returns().lines().isEmpty());
    QCOMPARE(w->Label_Information_Return->text(), u"共 0.00 件  合计 0.00 元 "_s);
    m_f->prompts.questionAnswers = {true};
    ReturnsFixture::press(w, Qt::Key_F8);
    QCOMPARE(m_f->prompts.questions.last(), u"确认全部删除 ？"_s);
    QVERIFY(w->exchange().lines().isEmpty());
    // Esc empties a box with text first, then closes the window.
    typeInto(w->Edit_Enter1, u"69"_s);
    ReturnsFixture::press(w, Qt::Key_Escape);
    QVERIFY(w->Edit_Enter1->text().isEmpty());
    QVERIFY(w->isVisible());
    ReturnsFixture::press(w, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QVERIFY(m_f->window->engine().lines().isEmpty());
}

void ReturnWindowTest::windowKeysActOnceFromEveryControl_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("button");      // clicked once; empty: none
    QTest::addColumn<QString>("focusAfter");  // empty: not looked at
    const auto row = [](const char* name, int key, Qt::KeyboardModifiers mods, const char* button,
                        const char* focusAfter) {
        QTest::newRow(name) << key << int(mods) << QString::fromLatin1(button)
                            << QString::fromLatin1(focusAfter);
    };
    row("F1", Qt::Key_F1, Qt::NoModifier, "", "Edit_Enter");
    row("F2", Qt::Key_F2, Qt::NoModifier, "", "Edit_Enter1");
    row("F3", Qt::Key_F3, Qt::NoModifier, "", "ComboBox_Salesman");
    row("F9", Qt::Key_F9, Qt::NoModifier, "", "DBGrid_Return");
    row("F10", Qt::Key_F10, Qt::NoModifier, "", "DBGrid_Exchange");
    row("F5", Qt::Key_F5, Qt::NoModifier, "BitBtn_Delete", "");
    row("F6", Qt::Key_F6, Qt::NoModifier, "BitBtn_Empty", "");
    row("F7", Qt::Key_F7, Qt::NoModifier, "BitBtn_Delete1", "");
    row("F8", Qt::Key_F8, Qt::NoModifier, "BitBtn_Empty1", "");
    row("F12", Qt::Key_F12, Qt::NoModifier, "BitBtn_Read_Order_ID", "");
    row("Shift+F12", Qt::Key_F12, Qt::ShiftModifier, "BitBtn_Read_Order_ID", "");
    row("Insert", Qt::Key_Insert, Qt::NoModifier, "BitBtn_OK", "");
    row("Esc", Qt::Key_Escape, Qt::NoModifier, "BitBtn_Cancel", "");
}

// Each window key, pressed once in each control that can hold the focus, acts once.
void ReturnWindowTest::windowKeysActOnceFromEveryControl() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, button);
    QFETCH(QString, focusAfter);
    items();
    Tform_return_exchange_item* w = openDirect();
    m_f->prompts.questionAnswers = {};  // every question answered No: nothing is deleted
    for (const char* name :
         {"Edit_Enter", "Edit_Enter1", "ComboBox_Salesman", "DBGrid_Return", "DBGrid_Exchange"}) {
        auto* control = w->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY(control);
        if (!w->isVisible()) {  // Insert and Esc close the window
            w->show();
            QVERIFY(Wait_Until_Active(w));
        }
        int clicks = 0;
        QMetaObject::Connection counting;
        if (!button.isEmpty())
            counting = connect(w->findChild<QPushButton*>(button), &QPushButton::clicked, w,
                               [&clicks] { ++clicks; });
        Press_Key(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        disconnect(counting);
        QVERIFY2(clicks == (button.isEmpty() ? 0 : 1), name);
        if (!focusAfter.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
        QCOMPARE(w->Edit_Enter->text(), QString());
        QCOMPARE(w->Edit_Enter1->text(), QString());
    }
}

// Alt+S opens the salesman picker once, wherever the focus is, and types nothing.
void ReturnWindowTest::altSOpensTheSalesmanPickerOnce() {
    Tform_return_exchange_item* w = openDirect();
    int shown = 0;
    for (QWidget* control :
         std::initializer_list<QWidget*>{w->Edit_Enter, w->Edit_Enter1, w->ComboBox_Salesman}) {
        m_f->onModal<QDialog>(
            [](QDialog* d) {
                QCOMPARE(d->objectName(), u"form_select_salesman"_s);
                Press_Key(QApplication::focusWidget(), Qt::Key_Escape);
            },
            &shown);
        Press_Key(control, Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == w);
    }
    QCOMPARE(shown, 3);
    QCOMPARE(w->Edit_Enter->text(), QString());
    QCOMPARE(w->Edit_Enter1->text(), QString());
    QCOMPARE(w->ComboBox_Salesman->currentText(), QString());
}

void ReturnWindowTest::receiptMessages() {
    Tform_return_exchange_item* w = openDirect();
    ReturnsFixture::press(w, Qt::Key_F12);
    typeInto(w->Edit_Enter, u"12345"_s);
    ReturnsFixture::press(w, Qt::Key_F12);
    QCOMPARE(m_f->prompts.messages, QStringList({u"请输入小票单号。"_s, u"小票不存在。"_s}));
    QVERIFY(w->Edit_Enter->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), w->Edit_Enter);
    // Enter in the empty box confirms the window; with nothing entered the sale is untouched.
    Press_Key(w->Edit_Enter, Qt::Key_Return);
    QVERIFY(!w->isVisible());
    QVERIFY(m_f->window->engine().lines().isEmpty());
}

// A scanned text longer than the barcode column (a long QR code) finds no item in either box,
// even one whose barcode is its first 255 characters, nor a receipt by its number.
void ReturnWindowTest::longScansFindNothing() {
    m_f->addItem(1, QString(255, u'6'), u"矿泉水"_s, 10, 6, 100);
    Tform_return_exchange_item* w = openDirect();
    const QString scan(300, u'6');
    scanInto(w->Edit_Enter, scan);
    scanInto(w->Edit_Enter1, scan);
    typeInto(w->Edit_Enter, scan);
    ReturnsFixture::press(w, Qt::Key_F12);
    QCOMPARE(m_f->prompts.messages,
             QStringList({u"找不到此商品。"_s, u"找不到此商品。"_s, u"小票不存在。"_s}));
    QCOMPARE(w->returns().lines().count(), 0);
    QCOMPARE(w->exchange().lines().count(), 0);
}

void ReturnWindowTest::okHandsLinesOverAndKeepsRefusedOnes() {
    items();
    m_f->addItem(3, u"6954767410173"_s, u"可口可乐"_s, 3, 1, 0);
    Tform_sales* sales = m_f->open();
    m_f->scan(u"6901234567892"_s);  // an unpaid line already on the sale stays first
    Tform_return_exchange_item* w = openDirect();
    scanInto(w->Edit_Enter, u"6901234567892"_s);
    scanInto(w->Edit_Enter1, u"6920202888883"_s);
    scanInto(w->Edit_Enter1, u"6954767410173"_s);  // none in stock
    QCOMPARE(w->exchange().lines().count(), 2);
    // The till stops selling below zero stock meanwhile: the sale refuses the cola, which
    // stays in the window with the message why.
    m_f->context.settings().Allow_Negative_Stock = false;
    ReturnsFixture::press(w, Qt::Key_Insert);
    QVERIFY(w->isVisible());
    QCOMPARE(w->returns().lines().count(), 0);
    QCOMPARE(w->exchange().lines().count(), 1);
    QCOMPARE(w->exchange().lines().at(0).TIAO_MA, u"6954767410173"_s);
    QCOMPARE(m_f->prompts.messages.size(), 2);
    QCOMPARE(m_f->prompts.messages.first(), u"当前商品库存为负数，不能销售!"_s);
    const SaleLineTable& sale = sales->engine().lines();
    QCOMPARE(sale.count(), 3);
    QCOMPARE(sale.at(0).SHU_LIANG, 1.0);
    QCOMPARE(sale.at(1).SHU_LIANG, -1.0);
    QCOMPARE(sale.at(1).YE_WU_LEI_XING, u"-1"_s);
    QCOMPARE(sale.at(2).TIAO_MA, u"6920202888883"_s);
    QCOMPARE(sale.at(2).YE_WU_LEI_XING, u"-2"_s);
    QCOMPARE(sales->Edit_Total->text(), u"25.00"_s);
    // The cashier takes the cola out; OK now closes.
    m_f->prompts.questionAnswers = {true};
    ReturnsFixture::press(w, Qt::Key_F7);
    ReturnsFixture::press(w, Qt::Key_Insert);
    QVERIFY(!w->isVisible());
    QCOMPARE(sale.count(), 3);
}

// A sale is paid; its receipt is read into the return grid, an exchange item is scanned, and
// the difference is paid through the payment window. Stock, payments and sold lines agree,
// and the receipt offers nothing more.
void ReturnWindowTest::receiptReturnedAndExchangedEndToEnd() {
    items();
    Tform_sales* sales = m_f->open();
    m_f->scan(u"6901234567892"_s);
    m_f->scan(u"6901234567892"_s);
    const auto payCash = [this](const QString& amount) {
        m_f->onModal<Tform_payment>([amount](Tform_payment* pay) {
            PaymentFixture::enter(pay->Edit_XIAN_JIN_JIN_E, amount);
            PaymentFixture::key(pay, Qt::Key_Return);
        });
    };
    payCash(u"20"_s);
    Press_Key(sales->Edit_Barcode, Qt::Key_End);
    QTRY_VERIFY(!m_f->context.windows().find(u"form_payment"_s));
    const QString receipt = db().scalar(u"SELECT LIU_SHUI_HAO FROM ZHI_FU_BIAO"_s).toString();
    QCOMPARE(db().scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s).toDouble(), 98.0);

    int shown = 0;
    m_f->onModal<Tform_return_exchange_item>(
        [&](Tform_return_exchange_item* w) {
            typeInto(w->Edit_Enter, receipt);
            ReturnsFixture::press(w, Qt::Key_F12);
            QCOMPARE(m_f->prompts.messages, QStringList());
            QCOMPARE(w->returns().lines().count(), 1);
            QCOMPARE(w->returns().lines().at(0).SHU_LIANG, -2.0);
            QCOMPARE(w->returns().lines().at(0).KU_CUN_SHU_LIANG, Money::fromUnits(100));
            scanInto(w->Edit_Enter1, u"6920202888883"_s);
            QCOMPARE(w->Label_Information_Return->text(), u"共 -2.00 件  合计 -20.00 元 "_s);
            QCOMPARE(w->Label_Information_Exchange->text(), u"共 1.00 件  合计 25.00 元 "_s);
            for (const QSize screen : {QSize(1366, 768), QSize(800, 600)}) {
                w->resize(Return_Window_Size(screen));
                QApplication::processEvents();
                // Whole barcodes and amounts: every cell's text but the name fits its column,
                // and the columns fit the grid without scrolling sideways.
                for (QTableView* grid : {w->DBGrid_Return, w->DBGrid_Exchange}) {
                    int total = 0;
                    for (int c = 0; c < grid->model()->columnCount(); ++c) {
                        total += grid->columnWidth(c);
                        if (grid->model()->headerData(c, Qt::Horizontal).toString() == u"品名")
                            continue;
                        for (int r = 0; r < grid->model()->rowCount(); ++r) {
                            const QString text = grid->model()->index(r, c).data().toString();
                            QVERIFY2(grid->fontMetrics().horizontalAdvance(text) < grid->columnWidth(c),
                                     qPrintable(text));
                        }
                    }
                    QVERIFY(total <= grid->viewport()->width());
                }
                grab(w, u"return_window_%1x%2"_s.arg(screen.width()).arg(screen.height()));
            }
            ReturnsFixture::press(w, Qt::Key_Insert);
        },
        &shown);
    Press_Key(sales->Edit_Barcode, Qt::Key_F9);
    QCOMPARE(shown, 1);
    QCOMPARE(sales->engine().lines().count(), 2);
    QCOMPARE(sales->Edit_Total->text(), u"5.00"_s);

    payCash(u"5"_s);
    Press_Key(sales->Edit_Barcode, Qt::Key_End);
    QTRY_VERIFY(!m_f->context.windows().find(u"form_payment"_s));
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), 2);
    QCOMPARE(db().scalar(u"SELECT SUM(YING_SHOU_JIN_E) FROM ZHI_FU_BIAO"_s).toDouble(), 25.0);
    QCOMPARE(db().scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s).toDouble(), 100.0);
    QCOMPARE(db().scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 2"_s).toDouble(), 49.0);
    const QList<QVariantList> returned = db().rows(
        u"SELECT SHU_LIANG, SHI_SHOU_JIN_E, YUAN_LIU_SHUI_HAO FROM XIAO_SHOU_BIAO WHERE ID1 = 1 AND SHU_LIANG < 0"_s);
    QCOMPARE(returned.size(), 1);
    QCOMPARE(returned[0][0].toDouble(), -2.0);
    QCOMPARE(returned[0][1].toDouble(), -20.0);
    QCOMPARE(returned[0][2].toString(), receipt);
    QCOMPARE(db().scalar(u"SELECT SUM(SHI_SHOU_JIN_E) FROM XIAO_SHOU_BIAO"_s).toDouble(), 25.0);

    // The same receipt again offers nothing.
    m_f->onModal<Tform_return_exchange_item>(
        [&](Tform_return_exchange_item* w) {
            typeInto(w->Edit_Enter, receipt);
            ReturnsFixture::press(w, Qt::Key_F12);
            QVERIFY(w->returns().lines().isEmpty());
        },
        &shown);
    Press_Key(sales->Edit_Barcode, Qt::Key_F9);
    QCOMPARE(shown, 2);
    QCOMPARE(m_f->prompts.messages, QStringList{u"此小票为已退货单，不可再退货。"_s});
}

void ReturnWindowTest::receiptRefundedOnceOnEveryPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("messages");  // shown on the way
    QTest::addColumn<double>("refunded");       // paid out for the receipt's two bottles
    QTest::addColumn<double>("stock");
    QTest::newRow("read twice into one sale")
        << u"twice"_s << QStringList{u"此小票的商品已经在本单中退货，不能重复退货。"_s} << 20.0 << 100.0;
    // Two bottles with the receipt and one without: the third is a line of its own.
    QTest::newRow("a bottle more scanned") << u"scanned"_s << QStringList() << 20.0 << 101.0;
    QTest::newRow("held and recalled") << u"held"_s << QStringList() << 20.0 << 100.0;
}

// Two bottles sold and their receipt read for return, then: the receipt read again into the
// same sale, a third bottle scanned beside them, or the return held (F7) and recalled (F8).
// The return is paid out once, with no false refusal at payment, and the receipt then offers
// nothing more.
void ReturnWindowTest::receiptRefundedOnceOnEveryPath() {
    QFETCH(QString, path);
    QFETCH(QStringList, messages);
    QFETCH(double, refunded);
    QFETCH(double, stock);
    items();
    m_f->tillOption("LEI_JI_SHU_LIANG", true);
    Tform_sales* sales = m_f->open();
    m_f->scan(u"6901234567892"_s);
    m_f->scan(u"6901234567892"_s);
    const auto payCash = [this](const QString& amount) {
        m_f->onModal<Tform_payment>([amount](Tform_payment* pay) {
            PaymentFixture::enter(pay->Edit_XIAN_JIN_JIN_E, amount);
            PaymentFixture::key(pay, Qt::Key_Return);
        });
    };
    payCash(u"20"_s);
    Press_Key(sales->Edit_Barcode, Qt::Key_End);
    QTRY_VERIFY(!m_f->context.windows().find(u"form_payment"_s));
    const QString receipt = db().scalar(u"SELECT LIU_SHUI_HAO FROM ZHI_FU_BIAO"_s).toString();
    const auto readReceipt = [&](const std::function<void(Tform_return_exchange_item*)>& then) {
        m_f->onModal<Tform_return_exchange_item>([&](Tform_return_exchange_item* w) {
            typeInto(w->Edit_Enter, receipt);
            ReturnsFixture::press(w, Qt::Key_F12);
            if (then)
                then(w);
            ReturnsFixture::press(w, Qt::Key_Insert);
        });
        Press_Key(sales->Edit_Barcode, Qt::Key_F9);
    };
    if (path == u"scanned")
        readReceipt([this](Tform_return_exchange_item* w) {
            // The receipt number stays in the box: the cashier selects it and scans over it.
            w->Edit_Enter->setFocus();
            Press_Key(w->Edit_Enter, Qt::Key_A, Qt::ControlModifier);
            scanInto(w->Edit_Enter, u"6901234567892"_s);
            QCOMPARE(w->returns().lines().count(), 2);
        });
    else
        readReceipt({});
    QCOMPARE(sales->engine().lines().count(), path == u"scanned" ? 2 : 1);
    if (path == u"twice") {
        readReceipt([](Tform_return_exchange_item* w) { QVERIFY(w->returns().lines().isEmpty()); });
        QCOMPARE(sales->engine().lines().count(), 1);
    } else if (path == u"held") {
        m_f->prompts.inputAnswers = {u"退货单"_s};
        Press_Key(sales->Edit_Barcode, Qt::Key_F7);
        QVERIFY(sales->engine().lines().isEmpty());
        m_f->onModal<Tform_unhold_order>(
            [](Tform_unhold_order* w) { ReturnsFixture::press(w, Qt::Key_Return); });
        Press_Key(sales->Edit_Barcode, Qt::Key_F8);
        QCOMPARE(sales->engine().lines().count(), 1);
        QCOMPARE(sales->engine().lines().at(0).originReceipt, receipt.toLongLong());
    }
    QCOMPARE(m_f->prompts.messages, messages);
    // The refund is paid out as the payment window offers it, in cash.
    m_f->onModal<Tform_payment>([](Tform_payment* pay) { PaymentFixture::key(pay, Qt::Key_Return); });
    Press_Key(sales->Edit_Barcode, Qt::Key_End);
    QTRY_VERIFY(!m_f->context.windows().find(u"form_payment"_s));
    QCOMPARE(m_f->prompts.messages, messages);
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), 2);
    QCOMPARE(db().scalar(u"SELECT -SUM(SHI_SHOU_JIN_E) FROM XIAO_SHOU_BIAO WHERE YUAN_LIU_SHUI_HAO = ?"_s,
                         {receipt})
                 .toDouble(),
             refunded);
    QCOMPARE(db().scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s).toDouble(), stock);
    readReceipt([](Tform_return_exchange_item* w) { QVERIFY(w->returns().lines().isEmpty()); });
    QCOMPARE(m_f->prompts.messages.mid(messages.size()), QStringList{u"此小票为已退货单，不可再退货。"_s});
}

QTEST_MAIN(ReturnWindowTest)
#include "return_window_test.moc"
