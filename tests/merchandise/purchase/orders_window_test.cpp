#include "checkout/dialogs/windows/SaleDialogWindows.h"
#include "checkout/dialogs/windows/Tform_edit_sales_item.h"
#include "checkout/dialogs/windows/Tform_select_item.h"
#include "core/app/PendingScans.h"
#include "core/lists/TableQuery.h"
#include "core/windows/Tform_main.h"
#include "core/windows/WidgetPrompts.h"
#include "merchandise/WindowFixture.h"
#include "merchandise/purchase/OrderEntryPage.h"
#include "merchandise/purchase/OrderListPage.h"
#include "merchandise/purchase/PurchaseLines.h"
#include "merchandise/purchase/Tform_orders.h"
#include "merchandise/suppliers/SupplierStore.h"
#include "support/KeyWalk.h"
#include "support/ModalStep.h"
#include "support/QueuedEvents.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

// The purchase window driven through its controls: openers, item entry with its type-ahead
// list and command characters, the picker and the line editor, save, reload, the document
// list with find, delete and printouts.
class OrdersWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openersPagesAndRights();
    void scanMergeAndSaveWithTheKeys();
    void entryKeysActOnceInEveryInput_data();
    void entryKeysActOnceInEveryInput();
    void entryMessages();
    void commandCharactersAndDialogs();
    void typeAheadOnlyForHeldKeys();
    void scansLeftOutWaitInTurn();
    void refusedSaveKeepsTheLines();
    void pastedIntoTheLineEditor_data();
    void pastedIntoTheLineEditor();
    void supplierRenamedWhileTheDocumentIsOpen_data();
    void supplierRenamedWhileTheDocumentIsOpen();
    void reloadWithF2();
    void listFindDeleteAndPrint();
    void listTabFollowsTheScreen();
    void customerDisplay();
    void screenshots();

private:
    Tform_orders* openPurchase() {
        m_m->openers().Open_Orders_Purchase();
        return m_m->found<Tform_orders>(u"form_orders"_s);
    }
    OrderEntryPage* entry() { return m_w->TabSheet_Add; }
    OrderListPage* list() { return m_w->TabSheet_List; }
    PurchaseLines& lines() { return entry()->lines(); }
    QString shape() {
        QStringList out;
        for (const PurchaseLine& l : lines().lines())
            out << l.ID1 + u':' + l.SHU_LIANG.toPlainString();
        return out.join(u' ');
    }
    // Writes into the entry box and presses Enter.
    void enter(const QString& text) { MerchandiseFixture::enter(entry()->Edit_Enter, text); }
    static void press(QWidget* control, Qt::Key key) { MerchandiseFixture::press(control, key); }
    Money stock(int item) { return m_m->stock(item); }
    int documents() { return m_m->scalar(u"SELECT COUNT(DISTINCT PI_CI_RI_QI) FROM JIN_HUO_BIAO"_s).toInt(); }

    std::unique_ptr<MerchandiseFixture> m_m;
    Tform_orders* m_w = nullptr;
};

void OrdersWindowTest::init() {
    m_m = std::make_unique<MerchandiseFixture>();
    registerSaleDialogs(m_m->f->context);
    m_m->f->context.settings().Accumulate_Quantity = true;
    m_m->f->context.settings().Smart_Hints = true;
    const char* items[][6] = {{"1", "6901", "可口可乐", "1.5", "3", "2.8"},
                              {"2", "6902", "雪碧", "1.4", "3", "0"},
                              {"3", "6903", "矿泉水", "0.8", "2", "0"},
                              {"4", "6904", "矿泉水", "0.9", "2", "0"},
                              {"5", "6905", "停售饮料", "1", "2", "0"}};
    for (const auto& i : items)
        m_m->exec(
            u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, JIN_JIA, LING_SHOU_JIA, HUI_YUAN_JIA, "
            "KU_CUN_SHU_LIANG, ZHUANG_TAI, DAN_WEI) VALUES (?, ?, ?, ?, ?, ?, 10, ?, '瓶')"_s,
            {QString::fromLatin1(i[0]), QString::fromLatin1(i[1]), QString::fromUtf8(i[2]),
             QString::fromLatin1(i[3]), QString::fromLatin1(i[4]), QString::fromLatin1(i[5]),
             QString::fromLatin1(i[0]) == u"5" ? 0 : 1});
    m_m->exec(
        u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (GEN_ID(S_GONG_YING_SHANG_BIAO_ID, 1), '华联供应')"_s);
    m_w = nullptr;
}

void OrdersWindowTest::cleanup() {
    m_m.reset();
}

void OrdersWindowTest::openersPagesAndRights() {
    m_m->exec(u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, Q_JIN_HUO_GUAN_LI) VALUES (30, 'clerk', 0)"_s);
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    m_m->f->context.session().Current_User_Code = u"clerk"_s;
    main.openers().Open_Orders_Window();
    QCOMPARE(m_m->prompts().messages,
             QStringList{u"对不起，当前用户无权限，请以管理员admin身份登陆操作。"_s});
    QVERIFY(!m_m->f->context.windows().find(u"form_orders"_s));
    m_m->f->context.session().Current_User_Code = u"admin"_s;

    main.openers().Open_Orders_Purchase();
    m_w = m_m->found<Tform_orders>(u"form_orders"_s);
    QVERIFY(m_w);
    QCOMPARE(m_w->PageControl1->currentWidget(), entry());
    QVERIFY(m_w->PageControl1->tabBar()->isHidden());
    QCOMPARE(entry()->ComboBox_Person->currentText(), u"admin"_s);
    QCOMPARE(m_w->focusWidget(), entry()->Edit_Enter);
    QCOMPARE(m_w->windowTitle(), u"进货单录入"_s);
    QCOMPARE(main.menuItem(u"MenuItem_Order_Window"_s)->text(), u"进货单录入"_s);
    // The item catalogue is built in: items can be added from here.
    QVERIFY(entry()->BitBtn_Add_Item->isEnabled());

    // A return started from the menu while a purchase is open turns its lines negative.
    ItemRow cola;
    cola.ID = 1;
    lines().addItem(cola, Money::fromUnits(2), true);
    main.openers().Open_Orders_Return();
    QCOMPARE(entry()->mode(), 1);
    QCOMPARE(shape(), u"1:-2"_s);
    QVERIFY(!entry()->CheckBox_Update_Jin_Jia->isEnabled());
    QVERIFY(!entry()->CheckBox_Update_Jin_Jia->isChecked());
    m_w->BitBtn_Purchase_OrderClick();
    QCOMPARE(shape(), u"1:2"_s);
    QVERIFY(entry()->CheckBox_Update_Jin_Jia->isEnabled());
    QCOMPARE(m_w->windowTitle(), u"进货单"_s);

    main.openers().Open_Orders_Window();
    QCOMPARE(m_w->PageControl1->currentWidget(), list());
    QCOMPARE(m_w->windowTitle(), u"进货单列表"_s);
    QCOMPARE(list()->ComboBox_Select_Date->currentText(), u"本月"_s);
    QCOMPARE(list()->ComboBox_Select_Supplier->currentText(), u"所有供应商"_s);
    // The lines wait on the entry page.
    QCOMPARE(lines().count(), 1);
    // Esc on the list page closes the window.
    press(list()->DBGrid_JIN_HUO_BIAO_GROUP, Qt::Key_Escape);
    QTRY_VERIFY(!m_m->f->context.windows().find(u"form_orders"_s));
}

void OrdersWindowTest::scanMergeAndSaveWithTheKeys() {
    QVERIFY(m_w = openPurchase());
    ScriptedPrompts& p = m_m->prompts();
    p.inputAnswers = {u"3"_s, u"2.5"_s, u"x"_s, u"1"_s};
    enter(u"6901"_s);
    enter(u"6901"_s);
    enter(u"雪碧"_s);  // by whole name; a quantity that is no number counts as 1
    enter(u"@-3"_s);   // by id
    QCOMPARE(p.inputs, QStringList(4, u"请输入进货数量："_s));
    QCOMPARE(shape(), u"1:5.5 2:1 3:1"_s);
    QCOMPARE(lines().at(1).HUI_YUAN_JIA, Money::fromUnits(3));  // member price 0: the retail price
    QCOMPARE(entry()->Edit_Quantity->text(), u"7.50"_s);
    QCOMPARE(entry()->Edit_Total->text(), u"10.45"_s);
    QCOMPARE(m_w->StatusBar1_Panel0->text(), u"共 3 项"_s);
    QVERIFY(entry()->Edit_Enter->text().isEmpty());
    // Several items of one name: the picker is the way; cancelled, nothing is added.
    auto picker = onNextModal([](QDialog* d) { d->reject(); });
    enter(u"矿泉水"_s);
    QVERIFY(*picker);
    QCOMPARE(lines().count(), 3);

    entry()->ComboBox_Supplier->setFocus();
    entry()->ComboBox_Supplier->setCurrentIndex(entry()->ComboBox_Supplier->findText(u"华联供应"_s));
    const QString next = entry()->Edit_Order_Id->text();
    p.questionAnswers = {false, true};
    press(entry()->Edit_Enter, Qt::Key_End);  // answered No: nothing written
    QCOMPARE(documents(), 0);
    press(entry()->Edit_Enter, Qt::Key_End);
    QCOMPARE(p.questions, QStringList(2, u"保存当前进货单 ？"_s));
    QCOMPARE(documents(), 1);
    QCOMPARE(m_m->scalar(u"SELECT MIN(PI_CI_RI_QI) FROM JIN_HUO_BIAO"_s).toString(), next);
    QCOMPARE(stock(1), Money::fromUnits(10) + *Money::parse(u"5.5"));
    QVERIFY(lines().isEmpty());
    QCOMPARE(entry()->Edit_Total->text(), u"0.00"_s);
    QCOMPARE(m_w->PageControl1->currentWidget(), list());
    TableQuery& group = list()->ZQuery_JIN_HUO_BIAO_GROUP();
    QCOMPARE(group.rowCount(), 1);
    QCOMPARE(group.currentValue(u"GONG_YING_SHANG"_s).toString(), u"华联供应"_s);
    QCOMPARE(list()->ZQuery_JIN_HUO_BIAO_DETIAL().rowCount(), 3);
    QCOMPARE(list()->Edit_GROUP_Records_Count->text(), u"1.00"_s);
    QCOMPARE(list()->Edit_DETIAL_Total->text(), u"10.45"_s);
    QCOMPARE(entry()->Edit_Order_Id->text(), QString::number(next.toInt() + 1));
    // Enter on the list page reads the (empty) entry box, as the entry inputs do.
    press(list()->DateEdit_Min, Qt::Key_Return);
    QCOMPARE(p.messages.last(), u"请输入商品条码。"_s);
}

void OrdersWindowTest::entryKeysActOnceInEveryInput_data() {
    QTest::addColumn<QString>("control");
    for (const char* control : {"Edit_Enter", "ComboBox_Supplier", "DateEdit1", "ComboBox_Person"})
        QTest::newRow(control) << QString::fromLatin1(control);
}

// Each key of the entry page, pressed once in each of its inputs, acts once: the buttons are
// pressed once, F2 reads a number once, F1 goes to the entry box, Down and Up move the current
// line by one.
void OrdersWindowTest::entryKeysActOnceInEveryInput() {
    QFETCH(QString, control);
    m_w = openPurchase();
    QVERIFY(m_w);
    m_m->prompts().inputAnswers = {u"1"_s, u"1"_s, u"1"_s};  // the quantities asked
    enter(u"6901"_s);
    enter(u"6902"_s);
    enter(u"6903"_s);
    QCOMPARE(lines().lines().size(), 3);
    const std::pair<Qt::Key, const char*> buttons[] = {{Qt::Key_Return, "BitBtn_Read_Barcode"},
                                                       {Qt::Key_End, "BitBtn_Save"},
                                                       {Qt::Key_Insert, "BitBtn_Save_Print"},
                                                       {Qt::Key_Escape, "BitBtn_Cancel"}};
    QWidget* input = m_m->child<QWidget>(control);
    for (const auto& [key, name] : buttons) {
        auto* b = m_m->child<QPushButton>(QString::fromLatin1(name));
        b->disconnect(b, &QPushButton::clicked, nullptr, nullptr);  // counted only
        int clicks = 0;
        connect(b, &QPushButton::clicked, m_w, [&clicks] { ++clicks; });
        Press_Key(input, key);
        QVERIFY2(clicks == 1, name);
    }
    // F2 reads the document number typed in the (empty) entry box: asked for once.
    Press_Key(input, Qt::Key_F2);
    QCOMPARE(m_m->prompts().messages, QStringList{u"请输入进货单号。"_s});
    m_m->prompts().messages.clear();
    QTableView* grid = entry()->DBGrid_Orders;
    grid->setCurrentIndex(grid->model()->index(0, 1));
    Press_Key(input, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 1);
    Press_Key(input, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 2);
    Press_Key(input, Qt::Key_Up);
    QCOMPARE(grid->currentIndex().row(), 1);
    Press_Key(input, Qt::Key_F1);
    QCOMPARE(QApplication::focusWidget(), entry()->Edit_Enter);
    QCOMPARE(lines().lines().size(), 3);
    QCOMPARE(m_m->prompts().messages, QStringList());
    QCOMPARE(m_m->prompts().inputs.size(), 3);
}

void OrdersWindowTest::entryMessages() {
    QVERIFY(m_w = openPurchase());
    ScriptedPrompts& p = m_m->prompts();
    enter(u"  "_s);
    enter(u"nothing"_s);
    enter(u"@-5"_s);            // disabled: nothing, no message
    enter(u"@-1a"_s);           // no id: looked up as a barcode
    enter(QString(300, u'6'));  // longer than the barcode column: a long QR code
    // With the item catalogue built in, an unknown item is offered to be added (answered No).
    QCOMPARE(p.messages, QStringList{u"请输入商品条码。"_s});
    const QString unknown = u"找不到此商品，是否添加 ？"_s;
    QCOMPARE(p.questions, (QStringList{unknown, unknown, unknown}));
    p.questions.clear();
    p.inputAnswers = {std::nullopt};
    enter(u"6901"_s);  // the quantity cancelled
    QVERIFY(lines().isEmpty());
    QVERIFY(entry()->Edit_Enter->text().isEmpty());
    p.messages.clear();
    press(entry()->Edit_Enter, Qt::Key_End);
    QCOMPARE(p.messages, QStringList{u"进货单为空，不能保存。"_s});
    p.inputAnswers = {u"1"_s};
    enter(u"6901"_s);
    entry()->ComboBox_Person->setEditText(QString());
    press(entry()->Edit_Enter, Qt::Key_End);
    QCOMPARE(p.messages.last(), u"请输入或选择经手人。"_s);
    QVERIFY(p.questions.isEmpty());
    // F1 goes back to the entry box.
    press(entry()->ComboBox_Person, Qt::Key_F1);
    QCOMPARE(m_w->focusWidget(), entry()->Edit_Enter);
    // Esc empties a filled box first, then cancels the document.
    entry()->Edit_Enter->setText(u"69"_s);
    press(entry()->Edit_Enter, Qt::Key_Escape);
    QVERIFY(entry()->Edit_Enter->text().isEmpty());
    QCOMPARE(lines().count(), 1);
    press(entry()->Edit_Enter, Qt::Key_Escape);
    QVERIFY(lines().isEmpty());
    QCOMPARE(m_w->PageControl1->currentWidget(), list());
    QCOMPARE(documents(), 0);
}

void OrdersWindowTest::commandCharactersAndDialogs() {
    QVERIFY(m_w = openPurchase());
    ScriptedPrompts& p = m_m->prompts();
    p.inputAnswers = {u"1"_s};
    enter(u"6902"_s);
    QLineEdit* box = entry()->Edit_Enter;
    box->setFocus();
    Type_Keys(box, u"+"_s);
    QCOMPARE(shape(), u"2:2"_s);
    QVERIFY(box->text().isEmpty());
    Type_Keys(box, u"--"_s);
    QCOMPARE(shape(), u"2:0"_s);
    QCOMPARE(p.messages.last(), u"提示：当前商品数量为0，请检查。"_s);
    Type_Keys(box, u"="_s);
    // "~": the line editor on the purchase price, labelled so; OK stores what it shows.
    auto edited = onNextModal([](QDialog* d) {
        auto* editor = qobject_cast<Tform_edit_sales_item*>(d);
        QCOMPARE(editor->Label2->text(), u"进价(&P)"_s);
        QVERIFY(editor->ComboBox_Salesman->isHidden());
        QCOMPARE(editor->focusWidget(), editor->Edit_Price);
        editor->Edit_Price->setText(u"1.60"_s);
        Press_Key(editor->Edit_Price, Qt::Key_Return);
    });
    Type_Keys(box, u"~"_s);
    QVERIFY(*edited);
    QVERIFY(box->text().isEmpty());
    QCOMPARE(lines().at(0).JIN_JIA, *Money::parse(u"1.6"));
    QCOMPARE(lines().at(0).JIN_E, *Money::parse(u"1.6"));
    // The retail price by the menu; an answer that is no number keeps it.
    p.inputAnswers = {u"abc"_s, u"3.20"_s};
    entry()->PopupMenu_DBGrid_Orders->findChild<QAction*>(u"MenuItem_Edit_LING_SHOU_JIA"_s)->trigger();
    QCOMPARE(lines().at(0).LING_SHOU_JIA, Money::fromUnits(3));
    entry()->PopupMenu_DBGrid_Orders->findChild<QAction*>(u"MenuItem_Edit_LING_SHOU_JIA"_s)->trigger();
    QCOMPARE(lines().at(0).LING_SHOU_JIA, *Money::parse(u"3.2"));
    // Space in the empty box: the picker; two rows chosen come in as one unit each.
    auto picked = onNextModal([](QDialog* d) {
        auto* picker = qobject_cast<Tform_select_item*>(d);
        picker->grid->selectRow(0);
        picker->grid->selectionModel()->select(picker->grid->model()->index(2, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        picker->BitBtn_OK->click();
    });
    box->setFocus();
    Press_Key(box, Qt::Key_Space);
    QVERIFY(*picked);
    QVERIFY(box->text().isEmpty());
    QCOMPARE(shape(), u"2:1 1:1 3:1"_s);
    // Up and Down in the entry box walk the lines while no list is shown.
    press(box, Qt::Key_Up);
    QCOMPARE(lines().currentRow(), 1);
    press(box, Qt::Key_Down);
    QCOMPARE(lines().currentRow(), 2);
    // Delete in the grid asks first.
    p.questionAnswers = {false, true};
    press(entry()->DBGrid_Orders, Qt::Key_Delete);
    QCOMPARE(lines().count(), 3);
    press(entry()->DBGrid_Orders, Qt::Key_Delete);
    QCOMPARE(lines().count(), 2);
    QCOMPARE(p.questions, QStringList(2, u"删除记录 ？"_s));
}

// Cartons scanned while a quantity is asked join the window's pending scans in the order
// scanned, never the entry box's text: each asks its own quantity in turn once the one before is
// entered, none is lost and none becomes a quantity. One that is not found stops the run; save
// and close refuse while the rest wait, and Enter goes on with them.
void OrdersWindowTest::scansLeftOutWaitInTurn() {
    QVERIFY(m_w = openPurchase());
    WidgetPrompts boxes;
    ScriptedPrompts& p = m_m->prompts();
    p.showInputsIn = &boxes;
    const auto scripted = qScopeGuard([&p] { p.showInputsIn = nullptr; });
    QLineEdit* box = entry()->Edit_Enter;
    QStringList entryTexts;  // the entry box's text while each quantity is asked
    std::vector<std::shared_ptr<bool>> asked;
    // Each quantity box: the scans, then the person's quantity; the box after it is answered
    // with the next quantity.
    std::function<std::shared_ptr<bool>(const QStringList&, const QStringList&)> answer;
    answer = [&](const QStringList& scans, const QStringList& typed) {
        return Run_On_Modal<QInputDialog>([&, scans, typed](QInputDialog* shown) {
            QPointer<QInputDialog> asking = shown;
            for (const QString& scan : scans)
                Scan_At_Focus(scan);
            QVERIFY(Run_Queued_Events());
            QVERIFY2(asking && asking->isVisible(), "a scan answered the box");
            entryTexts << box->text();
            if (typed.size() > 1)
                asked.push_back(answer({}, typed.mid(1)));
            Type_At_Focus(typed.first() + u'\n', Person_Hold_Ms);
            QTRY_VERIFY(!asking || !asking->isVisible());
        });
    };
    asked.push_back(answer({u"6902"_s, u"6903"_s}, {u"2"_s, u"3"_s, u"4"_s}));
    Type_Keys(box, u"6901"_s, Person_Hold_Ms);
    Tap_Key(box, Qt::Key_Return);
    QCOMPARE(asked.size(), size_t(3));
    for (const auto& ran : asked)
        QVERIFY(*ran);
    QCOMPARE(shape(), u"1:2 2:3 3:4"_s);
    QCOMPARE(p.inputs, QStringList(3, u"请输入进货数量："_s));
    // The typed code stays until its quantity is in; a carton's code is never the box's text.
    QCOMPARE(entryTexts, (QStringList{u"6901"_s, QString(), QString()}));
    PendingScans& pending = *PendingScans::Of(box);
    QCOMPARE(pending.codes(), QStringList());

    // An unknown code stops the run; the code after it waits.
    asked = {answer({u"6999"_s, u"6904"_s}, {u"5"_s})};
    p.questionAnswers = {false};
    Type_Keys(box, u"6901"_s, Person_Hold_Ms);
    Tap_Key(box, Qt::Key_Return);
    QVERIFY(*asked.front());
    QCOMPARE(p.questions, QStringList{u"找不到此商品，是否添加 ？"_s});
    QCOMPARE(pending.codes(), QStringList{u"6904"_s});
    QCOMPARE(box->placeholderText(), u"待录入1个：6904"_s);
    QCOMPARE(shape(), u"1:7 2:3 3:4"_s);
    p.messages.clear();
    entry()->BitBtn_Save->click();
    m_w->close();
    QVERIFY(m_w->isVisible());
    QCOMPARE(p.messages, QStringList(2, PendingScans::Waiting_Text({u"6904"_s})));
    QCOMPARE(p.questions.size(), 1);
    QCOMPARE(documents(), 0);
    asked = {answer({}, {u"6"_s})};
    Tap_Key(box, Qt::Key_Return);
    QVERIFY(*asked.front());
    QCOMPARE(shape(), u"1:7 2:3 3:4 4:6"_s);
    QCOMPARE(pending.codes(), QStringList());
}

void OrdersWindowTest::typeAheadOnlyForHeldKeys() {
    QVERIFY(m_w = openPurchase());
    QLineEdit* box = entry()->Edit_Enter;
    QListWidget* list = entry()->ListBox_Barcodes;
    box->setFocus();
    // A scanner: every key shorter than 35 ms.
    Type_Keys(box, u"690"_s, 10);
    QVERIFY(!list->isVisible());
    box->clear();
    // A person: the list under the box, the purchase price at the end, disabled items too.
    Type_Keys(box, u"690"_s, 60);
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 5);
    QCOMPARE(list->item(0)->text(), u"   1 < 6901  可口可乐  瓶  1.50 >"_s);
    QVERIFY(list->geometry().top() >= box->mapTo(entry(), QPoint(0, box->height())).y());
    // Up and Down stay inside the list.
    Press_Key(box, Qt::Key_Up);
    QCOMPARE(list->currentRow(), -1);
    for (int i = 0; i < 7; ++i)
        Press_Key(box, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 4);
    // Enter on the disabled item reads "@-5": nothing, no message.
    Press_Key(box, Qt::Key_Return);
    QVERIFY(!list->isVisible());
    QVERIFY(lines().isEmpty());
    QVERIFY(m_m->prompts().messages.isEmpty());
    Type_Keys(box, u"6902"_s, 60);
    QVERIFY(list->isVisible());
    m_m->prompts().inputAnswers = {u"4"_s};
    Press_Key(box, Qt::Key_Down);
    Press_Key(box, Qt::Key_Return);
    QCOMPARE(shape(), u"2:4"_s);
    // Smart hints off: no list.
    m_m->f->context.settings().Smart_Hints = false;
    box->clear();
    Type_Keys(box, u"690"_s, 60);
    QVERIFY(!list->isVisible());
}

void OrdersWindowTest::refusedSaveKeepsTheLines() {
    m_m->exec(u"CREATE EXCEPTION E_LINE_REFUSED 'line refused'"_s);
    m_m->exec(
        u"CREATE TRIGGER T_LINE_REFUSED FOR JIN_HUO_BIAO BEFORE INSERT AS BEGIN "
        "IF (NEW.ID1 = 2) THEN EXCEPTION E_LINE_REFUSED; END"_s);
    QVERIFY(m_w = openPurchase());
    ScriptedPrompts& p = m_m->prompts();
    p.inputAnswers = {u"1"_s, u"1"_s};
    enter(u"6901"_s);
    enter(u"6902"_s);
    p.questionAnswers = {true};
    press(entry()->Edit_Enter, Qt::Key_End);
    QVERIFY(p.messages.last().startsWith(u"保存进货单失败，没有写入任何数据。"_s));
    QCOMPARE(shape(), u"1:1 2:1"_s);
    QCOMPARE(documents(), 0);
    QCOMPARE(stock(1), Money::fromUnits(10));
    QCOMPARE(m_w->PageControl1->currentWidget(), entry());
}

void OrdersWindowTest::pastedIntoTheLineEditor_data() {
    QTest::addColumn<QString>("command");  // the entry box's character opening the editor on the box
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("quantity");  // the line after the editor; as it was when refused
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    const QString price = u"进价不是有效的数字，请重新输入。"_s;
    QTest::newRow("price letters") << u"~"_s << u"abc"_s << u"2"_s << u"1.4"_s << price;
    QTest::newRow("price Chinese") << u"~"_s << u"一块六"_s << u"2"_s << u"1.4"_s << price;
    QTest::newRow("price exponent") << u"~"_s << u"1e1"_s << u"2"_s << u"1.4"_s << price;
    QTest::newRow("price 30 digits") << u"~"_s << u"123456789012345678901234567890"_s << u"2"_s << u"1.4"_s
                                     << price;
    QTest::newRow("price blanks only") << u"~"_s << u"   "_s << u"2"_s << u"0"_s << QString();  // as emptied
    QTest::newRow("price thousands") << u"~"_s << u"1,000.00"_s << u"2"_s << u"1000"_s << QString();
    QTest::newRow("price yuan") << u"~"_s << u"¥1.6元"_s << u"2"_s << u"1.6"_s << QString();
    QTest::newRow("price full-width") << u"~"_s << u"１.６"_s << u"2"_s << u"1.6"_s << QString();
    QTest::newRow("quantity letters")
        << u"*"_s << u"abc"_s << u"2"_s << u"1.4"_s << u"数量不是有效的数字，请重新输入。"_s;
    QTest::newRow("quantity full-width") << u"*"_s << u"３"_s << u"3"_s << u"1.4"_s << QString();
    QTest::newRow("quantity blanks around") << u"*"_s << u" 3 "_s << u"3"_s << u"1.4"_s << QString();
    QTest::newRow("amount Chinese") << u"$"_s << u"三元"_s << u"2"_s << u"1.4"_s
                                    << u"金额不是有效的数字，请重新输入。"_s;
}

// A text pasted into the line editor's quantity, price or amount that reads as no number is
// refused, named, back in its box, and the line keeps what it was; never 0 for it. The forms
// shops copy read as the number they show.
void OrdersWindowTest::pastedIntoTheLineEditor() {
    QFETCH(QString, command);
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    QVERIFY(m_w = openPurchase());
    ScriptedPrompts& p = m_m->prompts();
    p.inputAnswers = {u"2"_s};
    enter(u"6902"_s);
    QCOMPARE(shape(), u"2:2"_s);
    auto edited = onNextModal([&](QDialog* d) {
        auto* editor = qobject_cast<Tform_edit_sales_item*>(d);
        auto* box = qobject_cast<QLineEdit*>(editor->focusWidget());
        QVERIFY(box);
        QApplication::clipboard()->setText(pasted);
        Paste_Over(box);
        Press_Key(box, Qt::Key_Return);
        if (message.isEmpty()) {
            QTRY_VERIFY(!editor->isVisible());
            return;
        }
        QCOMPARE(p.messages, QStringList{message});
        QVERIFY(editor->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), box);
        Press_Key(box, Qt::Key_Escape);
    });
    QLineEdit* box = entry()->Edit_Enter;
    box->setFocus();
    Type_Keys(box, command);
    QVERIFY(*edited);
    if (message.isEmpty())
        QVERIFY(p.messages.isEmpty());
    const PurchaseLine& line = lines().at(0);
    QTEST(line.SHU_LIANG.toPlainString(), "quantity");
    QTEST(line.JIN_JIA.toPlainString(), "price");
    QCOMPARE(line.JIN_E, line.JIN_JIA.times(line.SHU_LIANG.toDouble()));
}

void OrdersWindowTest::supplierRenamedWhileTheDocumentIsOpen_data() {
    QTest::addColumn<bool>("readBack");  // the supplier came with a document read back (F2)
    QTest::addColumn<bool>("deleted");   // the other till deleted the supplier instead
    QTest::newRow("picked, then renamed") << false << false;
    QTest::newRow("read back with a document, then renamed") << true << false;
    QTest::newRow("picked, then deleted") << false << true;
}

// The supplier of an open document is renamed (or deleted) on another till: the document is
// saved under the new name and no second supplier appears; a supplier deleted meanwhile
// refuses the save with nothing written and the lines kept.
void OrdersWindowTest::supplierRenamedWhileTheDocumentIsOpen() {
    QFETCH(bool, readBack);
    QFETCH(bool, deleted);
    Database till2(u"second till"_s);
    QVERIFY(till2.openLike(m_m->db()));
    const qint64 id = m_m->scalar(u"SELECT ID FROM GONG_YING_SHANG_BIAO"_s).toLongLong();
    QVERIFY(m_w = openPurchase());
    ScriptedPrompts& p = m_m->prompts();
    p.inputAnswers = {u"2"_s};
    p.questionAnswers = {true, true};
    enter(u"6901"_s);
    entry()->ComboBox_Supplier->setFocus();
    const int listed = entry()->ComboBox_Supplier->findText(u"华联供应"_s);
    entry()->ComboBox_Supplier->setCurrentIndex(listed);
    emit entry()->ComboBox_Supplier->activated(listed);
    if (readBack) {
        press(entry()->Edit_Enter, Qt::Key_End);
        QCOMPARE(documents(), 1);
        m_w->BitBtn_Purchase_OrderClick();
        entry()->ComboBox_Supplier->setEditText(QString());
        entry()->Edit_Enter->setText(m_m->scalar(u"SELECT MAX(PI_CI_RI_QI) FROM JIN_HUO_BIAO"_s).toString());
        press(entry()->Edit_Enter, Qt::Key_F2);
        QCOMPARE(entry()->ComboBox_Supplier->currentText(), u"华联供应"_s);
    }
    const int before = documents();
    if (deleted)
        till2.exec(u"DELETE FROM GONG_YING_SHANG_BIAO WHERE ID = ?"_s, {id});
    else
        QCOMPARE(SupplierStore::Save_Supplier(till2, RegisterRow{id, u"华联超市"_s, {}},
                                              QDateTime::currentDateTime(), QString())
                     .outcome,
                 RegisterStore::Outcome::Saved);
    press(entry()->Edit_Enter, Qt::Key_End);
    if (deleted) {
        QCOMPARE(p.messages,
                 QStringList{u"供应商“华联供应”已被删除（可能在其他电脑上），请重新选择供应商。"_s});
        QCOMPARE(documents(), before);
        QCOMPARE(shape(), u"1:2"_s);
        QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM GONG_YING_SHANG_BIAO"_s).toInt(), 0);
        return;
    }
    QCOMPARE(p.messages, QStringList());
    QCOMPARE(documents(), before + 1);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM JIN_HUO_BIAO WHERE GONG_YING_SHANG <> '华联超市'"_s).toInt(),
             0);
    QCOMPARE(m_m->scalar(u"SELECT LIST(MING_CHENG) FROM GONG_YING_SHANG_BIAO"_s).toString(), u"华联超市"_s);
}

void OrdersWindowTest::reloadWithF2() {
    QVERIFY(m_w = openPurchase());
    ScriptedPrompts& p = m_m->prompts();
    p.inputAnswers = {u"2.4"_s, u"1"_s};
    enter(u"6901"_s);
    enter(u"6902"_s);
    p.questionAnswers = {true};
    m_w->BitBtn_Return_OrderClick();
    press(entry()->Edit_Enter, Qt::Key_End);
    const QString number = m_m->scalar(u"SELECT MAX(PI_CI_RI_QI) FROM JIN_HUO_BIAO"_s).toString();
    m_m->exec(u"UPDATE SHANG_PIN_BIAO SET LING_SHOU_JIA = 4 WHERE ID = 1"_s);

    m_w->BitBtn_Purchase_OrderClick();
    entry()->ComboBox_Person->setEditText(QString());
    entry()->Edit_Enter->setText(number);
    press(entry()->Edit_Enter, Qt::Key_F2);
    // A return read into a purchase: positive, the exact quantity, today's retail price.
    QCOMPARE(shape(), u"1:2.4 2:1"_s);
    QCOMPARE(lines().at(0).LING_SHOU_JIA, Money::fromUnits(4));
    QCOMPARE(entry()->ComboBox_Person->currentText(), u"admin"_s);
    QVERIFY(entry()->Edit_Enter->text().isEmpty());
    press(entry()->Edit_Enter, Qt::Key_F2);
    entry()->Edit_Enter->setText(u"777"_s);
    press(entry()->Edit_Enter, Qt::Key_F2);
    QCOMPARE(p.messages, (QStringList{u"请输入进货单号。"_s, u"未找到任何数据。"_s}));
}

void OrdersWindowTest::listFindDeleteAndPrint() {
    QVERIFY(m_w = openPurchase());
    ScriptedPrompts& p = m_m->prompts();
    p.inputAnswers = {u"3"_s, u"2"_s};
    p.questionAnswers = {true, true};
    entry()->ComboBox_Supplier->setCurrentIndex(entry()->ComboBox_Supplier->findText(u"华联供应"_s));
    enter(u"6901"_s);
    press(entry()->Edit_Enter, Qt::Key_End);
    m_w->BitBtn_Purchase_OrderClick();
    enter(u"6902"_s);
    // Save and print: the saved document's lines in the preview.
    auto printed = onNextModal([](QDialog* d) { d->reject(); });
    press(entry()->Edit_Enter, Qt::Key_Insert);
    QVERIFY(*printed);
    QCOMPARE(documents(), 2);
    TableQuery& group = list()->ZQuery_JIN_HUO_BIAO_GROUP();
    QCOMPARE(group.rowCount(), 2);
    QCOMPARE(group.currentRow(), 1);

    // Find by number.
    const QString first = group.value(0, 0).toString();
    p.inputAnswers = {u"999"_s, first};
    list()->BitBtn_Find_Order->click();
    QCOMPARE(p.messages.last(), u"找不到此进货单。"_s);
    list()->BitBtn_Find_Order->click();
    QCOMPARE(group.currentRow(), 0);

    // The document list's printout.
    Report report;
    QVERIFY(list()->prepareGroupReport(report));
    const QString pdf = m_m->f->t.folder() + u"/group.pdf"_s;
    QVERIFY(report.renderPdf(pdf));
    const QString text = PdfTools::squeezed(PdfTools::pdfText(pdf));
    for (const QString& part : {u"订货单信息表"_s, u"华联供应"_s, u"共有条数：2.00"_s, u"总数量：5.00"_s,
                                u"总金额：7.30"_s, u"第1页"_s})
        QVERIFY2(text.contains(PdfTools::squeezed(part)), qPrintable(part + u" in " + text));

    // Delete the first document: its stock goes back, the list is read again.
    p.questionAnswers = {false, true};
    press(list()->DBGrid_JIN_HUO_BIAO_GROUP, Qt::Key_Delete);
    QCOMPARE(documents(), 2);
    press(list()->DBGrid_JIN_HUO_BIAO_GROUP, Qt::Key_Delete);
    QCOMPARE(documents(), 1);
    QCOMPARE(stock(1), Money::fromUnits(10));
    QCOMPARE(group.rowCount(), 1);
    // Delete the remaining document's line.
    p.questionAnswers = {true};
    list()->BitBtn_Delete_Order_Detial->click();
    QCOMPARE(stock(2), Money::fromUnits(10));
    QCOMPARE(list()->ZQuery_JIN_HUO_BIAO_DETIAL().rowCount(), 0);
    QCOMPARE(list()->Edit_DETIAL_Records_Count->text(), u"0.00"_s);
    // A missing template is named.
    QFile::remove(m_m->f->context.paths().path(u"reports/order_detial.lrf"_s));
    list()->BitBtn_Print_Order_Detial->click();
    QCOMPARE(p.messages.last(), u"找不到报表文件order_detial.lrf。"_s);
}

// Tab walks the document list as it stands on the screen: the window's buttons, the filters and
// their buttons, the documents with their totals, then the lines' buttons, the lines and their
// totals, and from the last stop back to the first; the page shown by Esc from the entry page
// holds the focus.
void OrdersWindowTest::listTabFollowsTheScreen() {
    QVERIFY(m_w = openPurchase());
    m_w->activateWindow();
    QVERIFY(Wait_Until_Active(m_w));
    QCOMPARE(QApplication::focusWidget(), entry()->Edit_Enter);
    Press_At_Focus(Qt::Key_Escape);
    QCOMPARE(m_w->PageControl1->currentWidget(), list());
    QVERIFY(list()->isAncestorOf(QApplication::focusWidget()));
    const Tab_Round round = Tab_Round_Of(m_w);
    const QString visited = round.stops.join(u", ");
    QVERIFY2(round.closed, qPrintable(visited));
    QVERIFY2(round.upward == 1, qPrintable(visited));
    for (QWidget* w : std::initializer_list<QWidget*>{
             list()->ComboBox_Select_Date, list()->BitBtn_Search, list()->DBGrid_JIN_HUO_BIAO_GROUP,
             list()->BitBtn_Delete_Order_Detial, list()->DBGrid_JIN_HUO_BIAO_DETAIL})
        QVERIFY2(round.stops.contains(w->objectName()), qPrintable(w->objectName() + u" in " + visited));
}

void OrdersWindowTest::customerDisplay() {
    QStringList shown;
    m_m->f->context.settings().Display_Enabled = true;
    m_m->f->context.devices().Send_To_Customer_Display = [&shown](const QString&, const QString& text,
                                                                  int mode, int) {
        shown << text + u'/' + QString::number(mode);
        return true;
    };
    QVERIFY(m_w = openPurchase());
    QCOMPARE(shown.first(), u"0.00/2"_s);
    shown.clear();
    m_m->prompts().inputAnswers = {u"2"_s};
    enter(u"6901"_s);
    QCOMPARE(shown, (QStringList{u"fff/-1"_s, u"3.00/2"_s}));
    m_w->close();
    QCOMPARE(shown.last(), u"0.00/2"_s);
}

void OrdersWindowTest::screenshots() {
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    ScriptedPrompts& p = m_m->prompts();
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        main.showNormal();
        main.resize(size);
        main.openers().Open_Orders_Purchase();
        m_w = qobject_cast<Tform_orders*>(m_m->f->context.windows().find(u"form_orders"_s));
        QVERIFY(m_w);
        p.inputAnswers = {u"12"_s, u"6"_s, u"24"_s, u"3"_s};
        p.questionAnswers = {true};
        entry()->ComboBox_Supplier->setCurrentIndex(entry()->ComboBox_Supplier->findText(u"华联供应"_s));
        enter(u"6901"_s);
        enter(u"6902"_s);
        press(entry()->Edit_Enter, Qt::Key_End);
        m_w->BitBtn_Purchase_OrderClick();
        enter(u"6901"_s);
        enter(u"6903"_s);
        entry()->Edit_Enter->setFocus();
        Type_Keys(entry()->Edit_Enter, u"69"_s, 60);
        QApplication::processEvents();
        ShellFixture::screenshot(&main, u"orders_entry_"_s + QString::number(size.width()));
        QStringList outside;
        for (QWidget* page : {static_cast<QWidget*>(entry()), static_cast<QWidget*>(list())}) {
            m_w->PageControl1->setCurrentWidget(page);
            QApplication::processEvents();
            outside << buttonsOutside(m_w, &main);
        }
        ShellFixture::screenshot(&main, u"orders_list_"_s + QString::number(size.width()));
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", "_s)));
        m_w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QTEST_MAIN(OrdersWindowTest)
#include "orders_window_test.moc"
