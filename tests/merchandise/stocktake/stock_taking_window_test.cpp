/*
 * Operates the stock-taking window and the stock movement viewer by typing, clicking and pressing
 * keys, then checks widgets, count lines and tables. init() makes a new MerchandiseFixture with
 * five items for each test; its scripted prompts supply the answers to questions, inputs and file
 * dialogs and record what was asked. A test opens the window into m_w first, since the helpers for
 * the entry page, the list page and the count all go through it. Modal dialogs hold up the call
 * that opens them, so their handling is always arranged beforehand.
 */
#include "checkout/dialogs/windows/SaleDialogWindows.h"
#include "checkout/dialogs/windows/Tform_select_item.h"
#include "core/app/FocusChain.h"
#include "core/base/LegacyCodec.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/lists/TableQuery.h"
#include "core/windows/Tform_main.h"
#include "merchandise/WindowFixture.h"
#include "merchandise/stocktake/StockCountList.h"
#include "merchandise/stocktake/StockCountPage.h"
#include "merchandise/stocktake/StockSheetPage.h"
#include "merchandise/stocktake/Tform_inventory_change.h"
#include "merchandise/stocktake/Tform_stock_taking.h"
#include "support/KeyWalk.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

// The stock-taking window and the stock movement viewer driven through their controls.
class StockTakingWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openerPagesAndRights();
    void shortcutKeysActOnce();
    void entryKeysActOnceInEveryInput_data();
    void entryKeysActOnceInEveryInput();
    void escOnTheListPageClosesOnce_data();
    void escOnTheListPageClosesOnce();
    void tabFollowsTheScreen_data();
    void tabFollowsTheScreen();
    void scanMergeAndMessages();
    void commandCharactersAndLineCommands();
    void pickerCountsOnTheItemsLine();
    void typeAheadShowsTheBookStock();
    void saveWithTheKeys_data();
    void saveWithTheKeys();
    void refusedSaveKeepsTheCount();
    void exportAndImport();
    void listFiltersFindDeleteAndApply();
    void printouts();
    void inventoryChangeViewer();
    void screenshots();

private:
    // Opens the window the way the program does and then looks it up by name. The caller has to
    // store the result in m_w, which the helpers below dereference.
    Tform_stock_taking* open() {
        m_m->openers().Open_Stock_Taking_Window();
        return m_m->found<Tform_stock_taking>(u"form_stock_taking"_s);
    }
    StockCountPage* entry() { return m_w->TabSheet_Add; }
    StockSheetPage* list() { return m_w->TabSheet_List; }
    StockCountList& lines() { return entry()->lines(); }
    // Puts the count into one string, "item:counted" per line in list order, so "1:3 2:1" checks
    // lines, order and quantities in a single comparison.
    QString shape() {
        QStringList out;
        for (const StockCountLine& l : lines().lines())
            out << l.ID1 + u':' + l.PAN_DIAN_SHU_LIANG.toPlainString();
        return out.join(u' ');
    }
    void enter(const QString& text) { MerchandiseFixture::enter(entry()->Edit_Enter, text); }
    static void press(QWidget* control, Qt::Key key) { MerchandiseFixture::press(control, key); }
    // For characters that act as they are typed, such as "+" or "*", where enter() would hand over
    // the whole text.
    void type(QWidget* control, const QString& text) {
        control->setFocus();
        Type_Keys(control, text);
    }
    Money stock(int item) { return m_m->stock(item); }
    int sheetRows() { return m_m->scalar(u"SELECT COUNT(*) FROM PAN_DIAN_BIAO"_s).toInt(); }
    // Scans two items and saves them as a sheet with the End key; the sheet's number.
    qint64 saveSheet(bool updateStock) {
        // An earlier save leaves the list page in front, so the entry page has to be brought back
        // first.
        m_w->BitBtn_Purchase_OrderClick();
        // With accumulation on, as init() sets it, this makes two lines, item 1 counted 2 and item
        // 2 counted 1, three pieces in all.
        enter(u"6901"_s);
        enter(u"6901"_s);
        enter(u"6902"_s);
        // Set after the page was opened, because going to the entry page ticks the box again.
        entry()->CheckBox_Update_Ku_Cun->setChecked(updateStock);
        press(entry()->Edit_Enter, Qt::Key_End);
        // Numbers only rise, so the highest one belongs to the sheet just saved.
        return m_m->scalar(u"SELECT MAX(DAN_HAO) FROM PAN_DIAN_BIAO"_s).toLongLong();
    }

    std::unique_ptr<MerchandiseFixture> m_m;
    // Not owned: closing the window deletes it, so tests that do so set this to null afterwards.
    Tform_stock_taking* m_w = nullptr;
};

void StockTakingWindowTest::init() {
    m_m = std::make_unique<MerchandiseFixture>();
    // Makes the sale dialogs known to the context; the item picker that several tests open is one
    // of them.
    registerSaleDialogs(m_m->f->context);
    m_m->f->context.settings().Accumulate_Quantity = true;
    // Id, barcode, name, price and ZHUANG_TAI; the stock is 10 for all of them. Items 3 and 4
    // share a name to make a search by name ambiguous, and item 5 has the state 0, which entry by
    // barcode treats as not found.
    const char* items[][5] = {{"1", "6901", "可口可乐", "3", "1"},
                              {"2", "6902", "雪碧", "2.5", "1"},
                              {"3", "6903", "矿泉水", "2", "1"},
                              {"4", "6904", "矿泉水", "2", "1"},
                              {"5", "6905", "停售饮料", "2", "0"}};
    for (const auto& i : items)
        m_m->exec(
            u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, KU_CUN_SHU_LIANG, "
            u"ZHUANG_TAI, "
            "DAN_WEI) VALUES (?, ?, ?, ?, 10, ?, '瓶')"_s,
            {QString::fromLatin1(i[0]), QString::fromLatin1(i[1]), QString::fromUtf8(i[2]),
             QString::fromLatin1(i[3]), QString::fromLatin1(i[4])});
    // A second operator beside admin, used for the refused rights and for the operator filter.
    m_m->exec(u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA) VALUES (31, 'clerk')"_s);
    m_w = nullptr;
}

void StockTakingWindowTest::cleanup() {
    m_m.reset();
}

void StockTakingWindowTest::openerPagesAndRights() {
    // Takes away the two rights that guard the two windows opened below.
    m_m->exec(
        u"UPDATE YUAN_GONG_BIAO SET Q_KU_CUN_PAN_DIAN = 0, Q_KU_CUN_YI_DONG = 0 WHERE DAI_MA = 'clerk'"_s);
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    // The user is switched in the session while the main window is open, so the rights must be
    // looked up at the moment of opening.
    m_m->f->context.session().Current_User_Code = u"clerk"_s;
    main.openers().Open_Stock_Taking_Window();
    main.openers().Open_Inventory_Change_Window();
    // Two refusals with the same text, one per opener, and no window may have been left behind.
    QCOMPARE(m_m->prompts().messages,
             QStringList(2, u"对不起，当前用户无权限，请以管理员admin身份登陆操作。"_s));
    QVERIFY(!m_m->f->context.windows().find(u"form_stock_taking"_s));
    QVERIFY(!m_m->f->context.windows().find(u"form_inventory_change"_s));
    m_m->f->context.session().Current_User_Code = u"admin"_s;

    main.openers().Open_Stock_Taking_Window();
    m_w = m_m->found<Tform_stock_taking>(u"form_stock_taking"_s);
    QVERIFY(m_w);
    QCOMPARE(m_w->PageControl1->currentWidget(), entry());
    QVERIFY(m_w->PageControl1->tabBar()->isHidden());
    // Asks the window for its own focus widget, which does not depend on the window being the
    // active one.
    QCOMPARE(m_w->focusWidget(), entry()->Edit_Enter);
    QCOMPARE(m_w->windowTitle(), u"库存盘点"_s);
    QCOMPARE(entry()->ComboBox_Person->currentText(), u"admin"_s);
    QCOMPARE(entry()->ComboBox_Person->count(), 2);
    QCOMPARE(entry()->DateEdit1->date(), QDate::currentDate());
    // The number shown is a forecast, the last one drawn plus one; showing it draws nothing from
    // the generator.
    QCOMPARE(entry()->Edit_Order_Id->text(),
             QString::number(m_m->db().Current_Generator_Id(u"PAN_DIAN_DAN_HAO"_s) + 1));
    QVERIFY(entry()->CheckBox_Update_Ku_Cun->isChecked());
    QCOMPARE(entry()->Edit_PAN_CUN_CHA_E->text(), u"0.00"_s);

    // The top buttons switch pages and captions; the list page keeps the count.
    enter(u"6901"_s);
    m_w->BitBtn_List->click();
    QCOMPARE(m_w->PageControl1->currentWidget(), list());
    QCOMPARE(m_w->windowTitle(), u"盘点管理"_s);
    QCOMPARE(list()->ComboBox_Select_Person->itemText(0), u"所有员工"_s);
    QCOMPARE(list()->ComboBox_Select_Person->currentIndex(), 0);
    // Cleared by hand so that the next check can show the entry page ticking it again.
    entry()->CheckBox_Update_Ku_Cun->setChecked(false);
    m_w->BitBtn_Purchase_Order->click();
    QCOMPARE(m_w->windowTitle(), u"开始盘点"_s);
    QVERIFY(entry()->CheckBox_Update_Ku_Cun->isChecked());
    // Going to the list page and back changed the caption and the box but not the count.
    QCOMPARE(shape(), u"1:1"_s);
    // The opener finds the window again, on the entry page.
    m_w->BitBtn_List->click();
    main.openers().Open_Stock_Taking_Window();
    QCOMPARE(m_w->PageControl1->currentWidget(), entry());
    // The shared list refresh reopens the two lists by their names.
    m_m->exec(
        u"INSERT INTO PAN_DIAN_BIAO (ID, DAN_HAO, ID1, RI_QI, CAO_ZUO_YUAN) VALUES (900, 77, 1, ?, 'x')"_s,
        {QDate::currentDate()});
    Refresh_Open_Lists(m_m->f->context);
    QCOMPARE(list()->ZQuery_PAN_DIAN_BIAO_GROUP().rowCount(), 1);

    // Esc: a typed text first, then cancel (the list page, the count emptied), then close.
    entry()->Edit_Enter->setText(u"69"_s);
    press(entry()->Edit_Enter, Qt::Key_Escape);
    QVERIFY(entry()->Edit_Enter->text().isEmpty());
    QCOMPARE(m_w->PageControl1->currentWidget(), entry());
    press(entry()->Edit_Enter, Qt::Key_Escape);
    QCOMPARE(m_w->PageControl1->currentWidget(), list());
    QVERIFY(lines().isEmpty());
    // Turns null by itself once the window is deleted, which a plain pointer would not show.
    QPointer<QWidget> w = m_w;
    press(list()->DBGrid_PAN_DIAN_BIAO_GROUP, Qt::Key_Escape);
    // A deferred delete waits for the event loop, and none is running here, so it is carried out
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
    m_w = nullptr;
}

void StockTakingWindowTest::shortcutKeysActOnce() {
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    main.openers().Open_Stock_Taking_Window();
    m_w = m_m->found<Tform_stock_taking>(u"form_stock_taking"_s);
    // Mnemonics are resolved in the active window, so the keys would do nothing before it is
    // active.
    main.activateWindow();
    QVERIFY(Wait_Until_Active(&main));
    ScriptedPrompts& p = m_m->prompts();
    QLineEdit* box = entry()->Edit_Enter;
    enter(u"6901"_s);
    // A mnemonic clicks its button after the button's click animation; Press_Key waits for it.
    const auto alt = [&](Qt::Key key) {
        // After a dialog has closed, nothing may hold the focus, and the key would have no
        // receiver. A failing QVERIFY in here leaves only the lambda; the test itself goes on.
        if (!QApplication::focusWidget()) {
            main.activateWindow();
            QVERIFY(Wait_Until_Active(&main));
        }
        Press_Key(QApplication::focusWidget() ? QApplication::focusWidget() : box, key, Qt::AltModifier);
    };
    // No input answer is scripted, so the question is recorded and nothing is searched.
    alt(Qt::Key_L);
    QCOMPARE(p.inputs, QStringList{u"请输入要定位的商品条码："_s});
    // The picker, closed as soon as it shows.
    bool picked = false;
    // The picker runs an event loop of its own and holds up the call that opened it. A timer still
    // fires in that loop, so it looks every 20 ms for a modal dialog and rejects it.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            picked = true;
            d->reject();
        }
    });
    closer.start(20);
    alt(Qt::Key_X);
    QTRY_VERIFY(picked);
    // Left running, the timer would also reject the dialogs of the steps that follow.
    closer.stop();
    alt(Qt::Key_E);  // the save dialog, cancelled: no question
    QVERIFY(p.questions.isEmpty());
    alt(Qt::Key_I);  // asks about the count first, then the open dialog (cancelled)
    alt(Qt::Key_C);
    QCOMPARE(p.questions, (QStringList{u"要清空当前数据吗 ？"_s, u"确认清空 ？"_s}));
    QCOMPARE(lines().count(), 1);
    alt(Qt::Key_D);
    QCOMPARE(QApplication::focusWidget(), entry()->DateEdit1);
    // Pressed in the date field, where Alt+D has just put the focus, to show that F1 leads back
    // from there.
    Press_Key(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(QApplication::focusWidget(), box);
    // From the list page Alt+S counts again, Alt+L shows the list page.
    alt(Qt::Key_L);
    // The second search question; the number is checked again below to show that Alt+L asks for
    // nothing on the other page.
    QCOMPARE(p.inputs.size(), 2);
    m_w->BitBtn_List->click();
    // The focus has to be on the list page, so that the key comes from there and not from the
    // hidden entry box.
    list()->BitBtn_Search->setFocus();
    alt(Qt::Key_S);
    QCOMPARE(m_w->PageControl1->currentWidget(), entry());
    QCOMPARE(m_w->windowTitle(), u"开始盘点"_s);
    // Alt+L on the list page is its own button's: nothing is searched.
    m_w->BitBtn_List->click();
    list()->BitBtn_Search->setFocus();
    alt(Qt::Key_L);
    QCOMPARE(m_w->PageControl1->currentWidget(), list());
    // Still two: the key brought up no search question, though the same key does on the entry
    // page.
    QCOMPARE(p.inputs.size(), 2);
    QCOMPARE(lines().count(), 1);
}

void StockTakingWindowTest::entryKeysActOnceInEveryInput_data() {
    QTest::addColumn<QString>("control");
    // The object name serves both as the row's name and as the key by which the test finds the
    // control.
    for (const char* control :
         {"Edit_Enter", "DateEdit1", "ComboBox_Person", "CheckBox_Update_Ku_Cun", "DBGrid_Stocks"})
        QTest::newRow(control) << QString::fromLatin1(control);
}

// Each window key of the entry page, pressed once in each of its controls, acts once: End,
// Insert and Esc press their button once, F1 goes to the entry box.
void StockTakingWindowTest::entryKeysActOnceInEveryInput() {
    QFETCH(QString, control);
    // The assignment is meant: it stores the window and fails the test at once if there is none.
    QVERIFY(m_w = open());
    enter(u"6901"_s);
    enter(u"6902"_s);
    QWidget* input = m_m->child<QWidget>(control);
    // The keys and the button each one must press, tried in turn from the same input.
    const std::pair<Qt::Key, QPushButton*> buttons[] = {{Qt::Key_End, entry()->BitBtn_Save},
                                                        {Qt::Key_Insert, entry()->BitBtn_Save_Print},
                                                        {Qt::Key_Escape, entry()->BitBtn_Cancel}};
    for (const auto& [key, button] : buttons)
        QVERIFY2(Clicks_Of(button, input, key) == 1, qPrintable(button->objectName()));
    Press_Key(input, Qt::Key_F1);
    QCOMPARE(QApplication::focusWidget(), entry()->Edit_Enter);
    QCOMPARE(lines().count(), 2);
    // No prompt either, so none of the keys set off something else on the way.
    QCOMPARE(m_m->prompts().messages, QStringList());
    QCOMPARE(m_m->prompts().questions, QStringList());
}

void StockTakingWindowTest::escOnTheListPageClosesOnce_data() {
    QTest::addColumn<QString>("control");
    // A drop-down list, a date field and an editable box, which might each handle Esc in their own
    // way.
    for (const char* control : {"ComboBox_Select_Date", "DateEdit_Min", "ComboBox_Select_Person"})
        QTest::newRow(control) << QString::fromLatin1(control);
}

// On the list page Esc presses the close button once, whichever input holds the focus.
void StockTakingWindowTest::escOnTheListPageClosesOnce() {
    QFETCH(QString, control);
    QVERIFY(m_w = open());
    m_w->BitBtn_List->click();
    QCOMPARE(m_w->PageControl1->currentWidget(), list());
    // Esc means cancel on the entry page but close on this one, so it is the other button that has
    // to be clicked here.
    QCOMPARE(Clicks_Of(m_w->BitBtn_Close, m_m->child<QWidget>(control), Qt::Key_Escape), 1);
    QCOMPARE(m_w->PageControl1->currentWidget(), list());
}

void StockTakingWindowTest::tabFollowsTheScreen_data() {
    QTest::addColumn<bool>("listPage");
    QTest::newRow("count") << false;
    QTest::newRow("sheets") << true;
}

// Tab walks either page as it stands on the screen (the sheets' grids are made before the filters
// above them) and comes round to where it started.
void StockTakingWindowTest::tabFollowsTheScreen() {
    QFETCH(bool, listPage);
    QVERIFY(m_w = open());
    // The walk follows the real keyboard focus, which needs an active window.
    m_w->activateWindow();
    QVERIFY(Wait_Until_Active(m_w));
    if (listPage)
        m_w->BitBtn_List->click();
    // The two pages have different types, so one is cast to give both branches the common type
    // QWidget.
    QWidget* page = listPage ? static_cast<QWidget*>(list()) : entry();
    QCOMPARE(m_w->PageControl1->currentWidget(), page);
    // Starts at the first input of the page, so the round has a fixed place to come back to.
    FocusChain::First_Input(page)->setFocus();
    const Tab_Round round = Tab_Round_Of(m_w);
    const QString visited = round.stops.join(u", ");
    QVERIFY2(round.closed, qPrintable(visited));
    // The one step upwards is the jump from the bottom back to the top; a second one would mean
    // that a control is visited out of its place on the screen. The stops are printed if the check
    // fails.
    QVERIFY2(round.upward == 1, qPrintable(visited));
}

void StockTakingWindowTest::scanMergeAndMessages() {
    QVERIFY(m_w = open());
    ScriptedPrompts& p = m_m->prompts();
    enter(u"6901"_s);
    enter(u"6901"_s);
    enter(u"6902"_s);
    enter(u"6901"_s);
    // "@-" and a number reads that item id; anything else after it is a barcode or a name.
    enter(u"@-3"_s);
    // Item 5 has the state 0. Read by its id it adds no line and brings no message, while its
    // barcode below is reported as not found.
    enter(u"@-5"_s);
    QCOMPARE(shape(), u"1:3 2:1 3:1"_s);
    QVERIFY(p.messages.isEmpty());
    // Only spaces count as no entry and bring a message of their own; the three entries after it
    // are all searched for and not found.
    enter(u"  "_s);
    enter(u"@-x"_s);
    enter(u"6905"_s);
    enter(QString(300, u'6'));  // longer than the barcode column: a long QR code
    QCOMPARE(p.messages, (QStringList{u"请输入商品条码。"_s, u"找不到此商品。"_s, u"找不到此商品。"_s,
                                      u"找不到此商品。"_s}));
    // The box is emptied after a failed entry too, so the next scan does not run on from the old
    // text.
    QVERIFY(entry()->Edit_Enter->text().isEmpty());
    // Totals and the status line.
    QCOMPARE(entry()->Edit_PAN_DIAN_SHU_LIANG->text(), u"5.00"_s);
    QCOMPARE(entry()->Edit_KU_CUN_SHU_LIANG->text(), u"30.00"_s);
    QCOMPARE(entry()->Edit_PAN_CUN_CHA_E->text(), u"-25.00"_s);
    QCOMPARE(m_w->StatusBar1_Panel0->text(), u"共 3 项"_s);
    // The status line describes the line read last, item 3 on row 3; the failed entries since then
    // have not changed it.
    QVERIFY2(m_w->StatusBar1_Panel1->text().startsWith(u"  序号：3    条码：6903  品名：矿泉水"_s),
             qPrintable(m_w->StatusBar1_Panel1->text()));
    QVERIFY(m_w->StatusBar1_Panel1->text().endsWith(u"盘点数量：1.00  库存数量：10.00  盘存差额：-9.00"_s));

    // Without accumulation every read is a line of its own.
    m_m->f->context.settings().Accumulate_Quantity = false;
    enter(u"6902"_s);
    QCOMPARE(shape(), u"1:3 2:1 3:1 2:1"_s);
    // A name that two items carry opens the picker on the items of that name.
    auto opened = onNextModal([](QDialog* d) {
        auto* picker = qobject_cast<Tform_select_item*>(d);
        // Items 3 and 4 carry this name, and neither can be chosen without asking.
        QCOMPARE(picker->items().rowCount(), 2);
        d->reject();
    });
    enter(u"矿泉水"_s);
    QVERIFY(*opened);
    // Leaving the picker without a choice adds no line.
    QCOMPARE(lines().count(), 4);
}

void StockTakingWindowTest::commandCharactersAndLineCommands() {
    QVERIFY(m_w = open());
    ScriptedPrompts& p = m_m->prompts();
    QLineEdit* box = entry()->Edit_Enter;
    enter(u"6901"_s);
    enter(u"6902"_s);
    // "+" and "=" add one, "-" and "_" take one off; the box drops the character.
    type(box, u"+"_s);
    type(box, u"="_s);
    QCOMPARE(shape(), u"1:1 2:3"_s);
    QVERIFY(box->text().isEmpty());
    type(box, u"-"_s);
    type(box, u"_"_s);
    type(box, u"-"_s);
    QCOMPARE(shape(), u"1:1 2:0"_s);
    // The hint comes when the quantity reaches 0. The next step, to -1, is allowed and adds no
    // message.
    QCOMPARE(p.messages, QStringList{u"提示：当前盘点数量为0，请检查。"_s});
    type(box, u"-"_s);
    QCOMPARE(shape(), u"1:1 2:-1"_s);
    QCOMPARE(p.messages.size(), 1);
    // "*": the typed quantity; no number counts as 1; cancel keeps it.
    p.inputAnswers = {u"12.5"_s, u"abc"_s, std::nullopt};
    type(box, u"*"_s);
    QCOMPARE(shape(), u"1:1 2:12.5"_s);
    // 12.5 x 2.5 = 31.25 and 12.5 - 10 = 2.5, so amount and difference follow a typed quantity as
    // well.
    QCOMPARE(lines().at(1).JIN_E, *Money::parse(u"31.25"));
    QCOMPARE(lines().at(1).KU_CUN_CHA_E, *Money::parse(u"2.5"));
    // The menu item runs the same command as "*" and gets the second answer, "abc", which counts
    // as 1.
    entry()->PopupMenu_DBGrid_Stocks->findChild<QAction*>(u"MenuItem_Edit_Quantity"_s)->trigger();
    QCOMPARE(shape(), u"1:1 2:1"_s);
    type(box, u"*"_s);
    QCOMPARE(shape(), u"1:1 2:1"_s);
    QCOMPARE(p.inputs, QStringList(3, u"请输入商品盘点数量："_s));
    QVERIFY(box->text().isEmpty());
    // A note; Up and Down move in the count list.
    p.inputAnswers = {u"仓库, 第二层"_s};
    // Pressed in the entry box, which keeps the focus while the current line moves, so scanning
    // can go on.
    press(box, Qt::Key_Up);
    QCOMPARE(lines().currentRow(), 0);
    entry()->PopupMenu_DBGrid_Stocks->findChild<QAction*>(u"MenuItem_Add_Note"_s)->trigger();
    QCOMPARE(lines().at(0).BEI_ZHU, u"仓库, 第二层"_s);
    press(box, Qt::Key_Down);
    QCOMPARE(lines().currentRow(), 1);
    // F2 locates a line by its exact barcode.
    p.inputAnswers = {u"6901"_s, u"690"_s, u" "_s};
    press(box, Qt::Key_F2);
    QCOMPARE(lines().currentRow(), 0);
    press(box, Qt::Key_F2);
    QCOMPARE(p.messages.last(), u"未找到此条码。"_s);
    // The hit before stood on row 0; after the miss row 1 is current, which is the last line here.
    QCOMPARE(lines().currentRow(), 1);
    const int messages = int(p.messages.size());
    press(box, Qt::Key_F2);
    // A blank answer is treated like a cancelled one: no search and no message.
    QCOMPARE(p.messages.size(), messages);
    // Delete asks first; "清空数据" asks "确认清空 ？".
    p.questionAnswers = {false, true, false, true};
    press(box, Qt::Key_Delete);
    QCOMPARE(lines().count(), 2);
    press(box, Qt::Key_Delete);
    // Row 1 was current, so the line of item 2 goes and item 1 remains.
    QCOMPARE(shape(), u"1:1"_s);
    entry()->BitBtn_Empty_Data->click();
    QCOMPARE(lines().count(), 1);
    entry()->BitBtn_Empty_Data->click();
    QVERIFY(lines().isEmpty());
    QCOMPARE(p.questions,
             (QStringList{u"删除记录 ？"_s, u"删除记录 ？"_s, u"确认清空 ？"_s, u"确认清空 ？"_s}));
    QCOMPARE(entry()->Edit_PAN_DIAN_SHU_LIANG->text(), u"0.00"_s);
    // With no line left the panel falls back from the number of items to its bare label.
    QCOMPARE(m_w->StatusBar1_Panel0->text(), u"信息提示："_s);
    // On an empty list the commands do nothing.
    type(box, u"+"_s);
    entry()->PopupMenu_DBGrid_Stocks->findChild<QAction*>(u"MenuItem_Add_Note"_s)->trigger();
    QVERIFY(lines().isEmpty());
}

void StockTakingWindowTest::pickerCountsOnTheItemsLine() {
    QVERIFY(m_w = open());
    // Switched off to show that the picker merges all the same.
    m_m->f->context.settings().Accumulate_Quantity = false;
    enter(u"6902"_s);
    enter(u"6901"_s);
    QLineEdit* box = entry()->Edit_Enter;
    // Space in the empty box: the picker; the item already counted goes on its line, whatever
    // the accumulate option says; a new item gets a line of its own.
    auto picked = onNextModal([](QDialog* d) {
        auto* picker = qobject_cast<Tform_select_item*>(d);
        picker->Edit_Search_Text->setText(u"690"_s);
        picker->BitBtn_Search->click();
        // Without multiple selection the second row could not be taken along with the first.
        picker->CheckBox_Multi_Select->setChecked(true);
        picker->grid->selectRow(1);
        // Adds row 2 to the selection instead of replacing row 1. As the count below shows, these
        // two rows are items 2 and 3.
        picker->grid->selectionModel()->select(picker->grid->model()->index(2, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        picker->BitBtn_OK->click();
    });
    box->setText(QString());
    Press_Key(box, Qt::Key_Space);
    QVERIFY(*picked);
    // Item 2 was already counted and goes from 1 to 2 on its old line, item 3 gets a new line at
    // the end, and item 1 is untouched.
    QCOMPARE(shape(), u"2:2 1:1 3:1"_s);
    // 2 x 2.5 = 5, so the amount was worked out again when the picker raised the quantity.
    QCOMPARE(lines().at(0).JIN_E, Money::fromUnits(5));
    QVERIFY(box->text().isEmpty());
    QCOMPARE(m_w->focusWidget(), box);
}

void StockTakingWindowTest::typeAheadShowsTheBookStock() {
    // Switched on before the window opens; the list of suggestions belongs to this option.
    m_m->f->context.settings().Smart_Hints = true;
    // Differs from the 10 of the other items, so the figure in the suggestion can only be this
    // item's stock.
    m_m->exec(u"UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG = 7.5 WHERE ID = 2"_s);
    QVERIFY(m_w = open());
    QLineEdit* box = entry()->Edit_Enter;
    QListWidget* list = entry()->ListBox_Barcodes;
    box->setFocus();
    // A scanner's keys open no list; a person's do, with each item's book stock.
    Type_Keys(box, u"6902"_s, 10);
    QVERIFY(!list->isVisible());
    box->clear();
    Type_Keys(box, u"6902"_s, 60);
    // The list may appear a moment after the last key, so the check is repeated until it holds or
    // times out.
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->count(), 1);
    QVERIFY2(list->item(0)->text().endsWith(u"7.50 >"_s), qPrintable(list->item(0)->text()));
    // Down and Enter read the chosen item into the count.
    Press_Key(box, Qt::Key_Down);
    // Return takes the suggestion chosen with Down, and the item is counted once, not a second
    // time for the text in the box.
    Press_Key(box, Qt::Key_Return);
    QCOMPARE(shape(), u"2:1"_s);
    QCOMPARE(lines().at(0).KU_CUN_SHU_LIANG, *Money::parse(u"7.5"));
    QVERIFY(box->text().isEmpty());
}

void StockTakingWindowTest::saveWithTheKeys_data() {
    QTest::addColumn<bool>("updateStock");
    QTest::newRow("with the stock update") << true;
    QTest::newRow("box cleared") << false;
}

void StockTakingWindowTest::saveWithTheKeys() {
    QFETCH(bool, updateStock);
    QVERIFY(m_w = open());
    // Nothing to save: nothing happens, no number is drawn.
    const qint64 before = m_m->db().Current_Generator_Id(u"PAN_DIAN_DAN_HAO"_s);
    // The same key saves further down; here only the missing lines make the difference.
    press(entry()->Edit_Enter, Qt::Key_End);
    QCOMPARE(m_m->db().Current_Generator_Id(u"PAN_DIAN_DAN_HAO"_s), before);
    QCOMPARE(m_w->PageControl1->currentWidget(), entry());

    // Typed into the editable box rather than picked from its list; the saved rows must carry this
    // text as their operator.
    entry()->ComboBox_Person->setEditText(u"clerk"_s);
    enter(u"6901"_s);
    enter(u"6901"_s);
    enter(u"6902"_s);
    // Another till sells one meanwhile: the sale is kept.
    m_m->exec(u"UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG = KU_CUN_SHU_LIANG - 1 WHERE ID = 1"_s);
    entry()->CheckBox_Update_Ku_Cun->setChecked(updateStock);
    press(entry()->Edit_Enter, Qt::Key_End);
    const qint64 number = before + 1;
    QCOMPARE(sheetRows(), 2);
    QCOMPARE(
        m_m->scalar(u"SELECT COUNT(*) FROM PAN_DIAN_BIAO WHERE DAN_HAO = %1 AND CAO_ZUO_YUAN = 'clerk'"_s.arg(
                        number))
            .toInt(),
        2);
    // With the update the sale is kept: 9 + (2 - 10) = 1. Setting the stock to the count would
    // give 2. Without the update only the sale shows.
    QCOMPARE(stock(1), updateStock ? Money::fromUnits(1) : Money::fromUnits(9));
    // Nothing was sold here, so 10 + (1 - 10) ends at the count itself.
    QCOMPARE(stock(2), updateStock ? Money::fromUnits(1) : Money::fromUnits(10));
    QVERIFY(lines().isEmpty());
    QCOMPARE(m_w->PageControl1->currentWidget(), list());
    QCOMPARE(m_w->windowTitle(), u"盘点管理"_s);
    TableQuery& group = list()->ZQuery_PAN_DIAN_BIAO_GROUP();
    // After the save the list page stands on the new sheet with its lines loaded, so it can be
    // printed or checked at once.
    QCOMPARE(group.currentValue(u"DAN_HAO"_s).toLongLong(), number);
    QCOMPARE(list()->ZQuery_PAN_DIAN_BIAO_DETIAL().rowCount(), 2);
    // The entry page already shows the number that comes next.
    QCOMPARE(entry()->Edit_Order_Id->text(), QString::number(number + 1));
    QVERIFY(m_m->prompts().messages.isEmpty());

    // Save and print (Insert): the saved sheet's lines in the preview.
    m_w->BitBtn_Purchase_OrderClick();
    enter(u"6903"_s);
    // The preview is modal and is closed at once.
    auto printed = onNextModal([](QDialog* d) { d->reject(); });
    press(entry()->Edit_Enter, Qt::Key_Insert);
    QVERIFY(*printed);
    QCOMPARE(group.currentValue(u"DAN_HAO"_s).toLongLong(), number + 1);
    // Sheet and stock were written before the preview opened, so closing it takes nothing back: 10
    // + (1 - 10) = 1.
    QCOMPARE(stock(3), Money::fromUnits(1));
}

void StockTakingWindowTest::refusedSaveKeepsTheCount() {
    m_m->exec(u"CREATE EXCEPTION E_LINE_REFUSED 'line refused'"_s);
    // Lets item 1 pass and refuses item 2, so the save fails after it has begun.
    m_m->exec(
        u"CREATE TRIGGER T_LINE_REFUSED FOR PAN_DIAN_BIAO BEFORE INSERT AS BEGIN "
        "IF (NEW.ID1 = 2) THEN EXCEPTION E_LINE_REFUSED; END"_s);
    QVERIFY(m_w = open());
    enter(u"6901"_s);
    enter(u"6902"_s);
    press(entry()->Edit_Enter, Qt::Key_End);
    // Only the beginning is compared; the text behind it may vary.
    QVERIFY(m_m->prompts().messages.last().startsWith(u"保存盘点单失败，没有写入任何数据。"_s));
    // The lines stay on the entry page, so the user can try again without counting anew.
    QCOMPARE(shape(), u"1:1 2:1"_s);
    QCOMPARE(sheetRows(), 0);
    // Item 1's own line was acceptable, but its stock may not move without the rest of the sheet.
    QCOMPARE(stock(1), Money::fromUnits(10));
    QCOMPARE(m_w->PageControl1->currentWidget(), entry());
}

void StockTakingWindowTest::exportAndImport() {
    QVERIFY(m_w = open());
    ScriptedPrompts& p = m_m->prompts();
    enter(u"6901"_s);
    enter(u"6902"_s);
    // A comma and quotation marks are the characters a comma-separated file has to protect; the
    // note must come back unchanged from the import.
    p.inputAnswers = {u"便利店, 货架 \"A\""_s};
    entry()->PopupMenu_DBGrid_Stocks->findChild<QAction*>(u"MenuItem_Add_Note"_s)->trigger();
    const QString file = m_m->f->t.folder() + u"/count.csv"_s;
    // A cancelled file dialog asks nothing.
    entry()->BitBtn_Export_Data->click();
    QVERIFY(p.questions.isEmpty());
    // Written, then asked whether to empty the count: No keeps it.
    p.fileAnswers = {file};
    p.questionAnswers = {false};
    entry()->BitBtn_Export_Data->click();
    QVERIFY(QFile::exists(file));
    QCOMPARE(p.questions, QStringList{u"要清空当前数据吗 ？"_s});
    QCOMPARE(lines().count(), 2);
    // A file that cannot be written asks nothing.
    p.fileAnswers = {m_m->f->t.folder() + u"/no/such/folder/x.csv"_s};
    entry()->BitBtn_Export_Data->click();
    // Still the one question from before: the count may only be offered for emptying once it has
    // really been written.
    QCOMPARE(p.questions.size(), 1);
    QCOMPARE(p.messages.last(), u"要导出的文件正在使用，请关闭文件后重新导入。"_s);

    // The import asks first: Yes empties the count, then the file's lines come in with the
    // catalogue's price again.
    m_m->exec(u"UPDATE SHANG_PIN_BIAO SET LING_SHOU_JIA = 4 WHERE ID = 1"_s);
    p.fileAnswers = {file};
    p.questionAnswers = {true};
    entry()->BitBtn_Import_Data->click();
    QCOMPARE(shape(), u"1:1 2:1"_s);
    // Item 1 was exported without a note; the note of item 2 must not slip onto the wrong line.
    QCOMPARE(lines().at(0).BEI_ZHU, QString());
    QCOMPARE(lines().at(1).BEI_ZHU, u"便利店, 货架 \"A\""_s);
    QCOMPARE(lines().at(0).JIN_E, Money::fromUnits(4));
    QCOMPARE(entry()->Edit_PAN_DIAN_SHU_LIANG->text(), u"2.00"_s);
    // No keeps the count and appends.
    p.fileAnswers = {file};
    p.questionAnswers = {false};
    entry()->PopupMenu_DBGrid_Stocks->findChild<QAction*>(u"MenuItem_Import_Data"_s)->trigger();
    // The same file once more: its lines are added at the end and not merged with equal items,
    // although accumulation is on.
    QCOMPARE(shape(), u"1:1 2:1 1:1 2:1"_s);
    // The saved sheet keeps the note.
    press(entry()->Edit_Enter, Qt::Key_End);
    QCOMPARE(
        m_m->scalar(u"SELECT COUNT(*) FROM PAN_DIAN_BIAO WHERE BEI_ZHU = '便利店, 货架 \"A\"'"_s).toInt(), 2);
    // Counted 2 of each across two lines each, read at 10.
    QCOMPARE(stock(1), Money::fromUnits(2));
}

void StockTakingWindowTest::listFiltersFindDeleteAndApply() {
    QVERIFY(m_w = open());
    ScriptedPrompts& p = m_m->prompts();
    // Moves item 1 from 10 to 2; the stock is set by hand afterwards so that the second sheet gets
    // a different book stock.
    const qint64 first = saveSheet(true);
    // Item 1 stands at 5 when the second count reads it.
    m_m->exec(u"UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG = 5 WHERE ID = 1"_s);
    entry()->ComboBox_Person->setEditText(u"clerk"_s);
    const qint64 second = saveSheet(false);
    TableQuery& group = list()->ZQuery_PAN_DIAN_BIAO_GROUP();
    TableQuery& detail = list()->ZQuery_PAN_DIAN_BIAO_DETIAL();
    QCOMPARE(group.rowCount(), 2);
    QCOMPARE(list()->Edit_GROUP_Records_Count->text(), u"2.00"_s);
    // Each sheet counts 2 + 1 = 3 pieces.
    QCOMPARE(list()->Edit_PAN_DIAN_SHU_LIANG1->text(), u"6.00"_s);

    // The operator filter, and a preset that leaves today out.
    list()->ComboBox_Select_Person->setEditText(u"clerk"_s);
    // The filters take effect when the search button is pressed.
    list()->BitBtn_Search->click();
    QCOMPARE(group.rowCount(), 1);
    QCOMPARE(group.currentValue(u"DAN_HAO"_s).toLongLong(), second);
    list()->ComboBox_Select_Person->setCurrentIndex(0);
    const int yesterday = list()->ComboBox_Select_Date->findText(u"昨天"_s);
    list()->ComboBox_Select_Date->setCurrentIndex(yesterday);
    // Setting the index in code does not emit activated(), which Qt keeps for a choice made by the
    // user, so the signal that fills in the dates is sent by hand.
    emit list()->ComboBox_Select_Date->activated(yesterday);
    QCOMPARE(list()->DateEdit_Max->date(), QDate::currentDate().addDays(-1));
    list()->BitBtn_Search->click();
    QCOMPARE(group.rowCount(), 0);
    // The lines belong to the current sheet, so with no sheet left they must go too, along with
    // the sums of both grids.
    QCOMPARE(detail.rowCount(), 0);
    QCOMPARE(list()->Edit_PAN_CUN_CHA_E1->text(), u"0.00"_s);
    QCOMPARE(list()->Edit_DETIAL_Records_Count->text(), u"0.00"_s);
    const int all = list()->ComboBox_Select_Date->findText(u"所有"_s);
    // The preset for all dates lifts the limits again; the next search finds both sheets.
    emit list()->ComboBox_Select_Date->activated(all);
    list()->BitBtn_Search->click();
    QCOMPARE(group.rowCount(), 2);

    // Find by number.
    p.inputAnswers = {u"999"_s, QString::number(first)};
    list()->BitBtn_Find_Order->click();
    QCOMPARE(p.messages.last(), u"找不到此盘点单。"_s);
    list()->BitBtn_Find_Order->click();
    QCOMPARE(group.currentRow(), 0);
    QCOMPARE(detail.rowCount(), 2);

    // "更新" on a sheet saved with the stock update changes nothing and says so.
    m_m->exec(u"UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG = 7 WHERE ID = 1"_s);
    p.questionAnswers = {true};
    list()->BitBtn_Update_Orders->click();
    QCOMPARE(p.questions.last(), u"确认更新盘点数量为商品库存 ？"_s);
    QCOMPARE(p.messages.last(), u"此盘点单已更新过库存。"_s);
    QCOMPARE(stock(1), Money::fromUnits(7));
    // The second sheet (2 counted, read at 5): No changes nothing; Yes moves the stock by the
    // count less the book stock, keeping what changed since (5 -> 7).
    QVERIFY(list()->locateSheet(second));
    // One answer for each of the three presses that follow.
    p.questionAnswers = {false, true, true};
    list()->BitBtn_Update_Orders->click();
    QCOMPARE(stock(1), Money::fromUnits(7));
    const int messages = int(p.messages.size());
    list()->BitBtn_Update_Orders->click();
    // 7 + (2 - 5) = 4: the two pieces that came in since the reading are kept. Setting the stock
    // to the count would give 2.
    QCOMPARE(stock(1), Money::fromUnits(4));
    // A successful update brings no message.
    QCOMPARE(p.messages.size(), messages);
    list()->BitBtn_Update_Orders->click();
    QCOMPARE(p.messages.last(), u"此盘点单已更新过库存。"_s);

    // Deleting a line leaves the sheet's sums until the next search; deleting a sheet.
    p.questionAnswers = {true};
    list()->BitBtn_Delete_Order_Detial->click();
    QCOMPARE(detail.rowCount(), 1);
    QCOMPARE(list()->Edit_DETIAL_Records_Count->text(), u"1.00"_s);
    // The sums above were worked out by the last search and still include the deleted line, while
    // the lines' own count has already gone down to 1.
    QCOMPARE(list()->Edit_PAN_DIAN_SHU_LIANG1->text(), u"6.00"_s);
    p.questionAnswers = {false, true};
    list()->BitBtn_Delete_Order_Group->click();
    QCOMPARE(group.rowCount(), 2);
    list()->BitBtn_Delete_Order_Group->click();
    // Only the Yes deletes. The last line of the second sheet goes with it, which leaves the two
    // lines of the first.
    QCOMPARE(group.rowCount(), 1);
    QCOMPARE(sheetRows(), 2);
    // The stock stays as it is.
    QCOMPARE(stock(1), Money::fromUnits(4));

    // The two exports write the shown columns.
    const QString file = m_m->f->t.folder() + u"/sheets.csv"_s;
    p.fileAnswers = {file};
    list()->BitBtn_Export_Order_Group->click();
    // Only the heading line is read. It goes through the program's own decoder, and trimming
    // removes the line end.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString header = LegacyCodec().decodeUserText(f.readLine()).trimmed();
    QCOMPARE(header, u"单号,库存数量,盘点数量,盘存差额,操作员,盘点日期"_s);
}

void StockTakingWindowTest::printouts() {
    QVERIFY(m_w = open());
    // Two of item 1 and one of item 2, both read at 10; the sums printed below come from this.
    const qint64 number = saveSheet(true);
    const QString pdf = m_m->f->t.folder() + u"/sheet.pdf"_s;
    // Both reports go through the same checks: first the lines of one sheet, then the list of
    // sheets.
    for (bool detail : {true, false}) {
        Report report;
        // Only the report with the lines takes the sheet's number, which appears in its title.
        QVERIFY(detail ? list()->prepareDetailReport(report, list()->ZQuery_PAN_DIAN_BIAO_DETIAL(), number)
                       : list()->prepareGroupReport(report));
        // Every named memo stands in the template.
        for (const char* memo :
             {"Memo_PAN_DIAN_SHU_LIANG", "Memo_KU_CUN_SHU_LIANG", "Memo_PAN_CUN_CHA_E", "Memo_Record_Count",
              "Memo_ZONG_PAN_DIAN_SHU_LIANG", "Memo_ZONG_KU_CUN_SHU_LIANG", "Memo_ZONG_PAN_CUN_CHA_E",
              "Memo_Title", "MemoDateTime", "MemoPage", "Memo_PAN_DIAN_SHU_LIANG_VALUE",
              "Memo_KU_CUN_SHU_LIANG_VALUE", "Memo_PAN_CUN_CHA_E_VALUE"})
            QVERIFY2(!report.memoText(QString::fromLatin1(memo)).isEmpty(), memo);
        // The columns in which the two templates differ.
        const QStringList columns =
            detail ? QStringList{u"Memo_TIAO_MA"_s, u"Memo_PIN_MING"_s, u"Memo_DAN_WEI"_s, u"Memo_GUI_GE"_s}
                   : QStringList{u"Memo_DAN_HAO"_s, u"Memo_CAO_ZUO_YUAN"_s, u"Memo_RI_QI"_s};
        for (const QString& memo : columns)
            QVERIFY2(!report.memoText(memo).isEmpty(), qPrintable(memo));
        QVERIFY(report.renderPdf(pdf));
        // The expected parts below go through squeezed() as well, so both sides are compared in
        // the same form.
        const QString text = PdfTools::squeezed(PdfTools::pdfText(pdf));
        // Counted 2 + 1 = 3, book 10 + 10 = 20, difference -17. The other report has one sheet, so
        // its record count is 1 while this one counts 2 lines.
        const QStringList parts = detail ? QStringList{u"盘点详情单号(%1)"_s.arg(number),
                                                       u"可口可乐"_s,
                                                       u"共有条数：2.00"_s,
                                                       u"总盘点数量：3.00"_s,
                                                       u"总库存数量：20.00"_s,
                                                       u"总盘存差额：-17.00"_s,
                                                       u"第1页"_s}
                                         : QStringList{u"盘点信息表"_s, u"admin"_s, u"共有条数：1.00"_s,
                                                       u"总盘点数量：3.00"_s, u"总盘存差额：-17.00"_s};
        for (const QString& part : parts)
            QVERIFY2(text.contains(PdfTools::squeezed(part)), qPrintable(part + u" in " + text));
    }
    // An empty lines list still prints its totals.
    m_m->exec(u"DELETE FROM PAN_DIAN_BIAO"_s);
    // The grids still hold the deleted rows until they are searched again.
    list()->BitBtn_SearchClick();
    Report report;
    // There is no current sheet any more, so an empty value takes the place of the number.
    QVERIFY(list()->prepareDetailReport(report, list()->ZQuery_PAN_DIAN_BIAO_DETIAL(), QVariant()));
    QVERIFY(report.renderPdf(pdf));
    QVERIFY(PdfTools::squeezed(PdfTools::pdfText(pdf)).contains(u"总盘点数量：0.00"_s));
    // A missing template is named.
    QFile::remove(m_m->f->context.paths().path(u"reports/stock_taking_group.lrf"_s));
    // The message names the file without its folder, and no preview opens.
    list()->BitBtn_Print_Order_Group->click();
    QCOMPARE(m_m->prompts().messages.last(), u"找不到报表文件stock_taking_group.lrf。"_s);
}

void StockTakingWindowTest::inventoryChangeViewer() {
    m_m->openers().Open_Inventory_Change_Window();
    auto* w = m_m->found<Tform_inventory_change>(u"form_inventory_change"_s);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"库存异动"_s);
    QCOMPARE(w->ZQuery_YI_DONG_BIAO().rowCount(), 0);
    // Open although it has no rows; an empty table is not an error.
    QVERIFY(w->ZQuery_YI_DONG_BIAO().isOpen());
    w->close();
    // Lets the closed window go for good, so the second opening builds a new one that reads the
    // table again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Rows written meanwhile show when the window is opened again, every column by its name.
    m_m->exec(
        u"INSERT INTO YI_DONG_BIAO (ID, ID1, PIN_MING, SHU_LIANG, DAN_JIA, JIN_E, RI_QI) "
        "VALUES (41, 1, '可口可乐', 2, 3, 6, '2026-05-01')"_s);
    m_m->openers().Open_Inventory_Change_Window();
    // The old pointer is no longer valid after the deletion, so the new window has to be looked
    // up.
    w = m_m->found<Tform_inventory_change>(u"form_inventory_change"_s);
    TableQuery& rows = w->ZQuery_YI_DONG_BIAO();
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.field(0).name, u"ID"_s);
    // The headings are the bare field names; this viewer gives the columns no captions.
    QCOMPARE(rows.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"ID"_s);
    QCOMPARE(rows.data(rows.index(0, rows.fieldIndex(u"PIN_MING"_s)), Qt::DisplayRole).toString(),
             u"可口可乐"_s);
    // Watches the window to show that Esc in the grid deletes it and does not merely hide it.
    QPointer<QWidget> open = w;
    press(w->DBGrid_YI_DONG_BIAO, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!open);
}

void StockTakingWindowTest::screenshots() {
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    m_m->f->context.settings().Smart_Hints = true;
    // One row, so that the picture of the viewer is not an empty grid.
    m_m->exec(
        u"INSERT INTO YI_DONG_BIAO (ID, ID1, PIN_MING, DAN_WEI, SHU_LIANG, DAN_JIA, JIN_E, RI_QI) "
        "VALUES (41, 1, '可口可乐', '瓶', 2, 3, 6, '2026-05-01')"_s);
    // A usual screen and a small one; at the smaller size buttons are most likely to be pushed out
    // of the window.
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        // A maximised window has to go back to its normal state before it takes a new size.
        main.showNormal();
        main.resize(size);
        main.openers().Open_Stock_Taking_Window();
        m_w = qobject_cast<Tform_stock_taking*>(m_m->f->context.windows().find(u"form_stock_taking"_s));
        QVERIFY(m_w);
        // Gives the list page a sheet to show; the save switches to that page, so the next call
        // returns to the entry page.
        saveSheet(true);
        m_w->BitBtn_Purchase_OrderClick();
        // 6901 comes twice, so the picture shows three lines, one of them with a quantity of 2.
        for (const char* code : {"6901", "6902", "6903", "6901"})
            enter(QString::fromLatin1(code));
        // Lets layout and painting catch up before the picture is taken.
        QApplication::processEvents();
        ShellFixture::screenshot(&main, u"stock_taking_entry_"_s + QString::number(size.width()));
        // Collected from both pages and checked only after the second picture, so both pictures
        // exist even when the check fails.
        QStringList outside;
        // The list page comes last because the next picture is taken of it.
        for (QWidget* page : {static_cast<QWidget*>(entry()), static_cast<QWidget*>(list())}) {
            m_w->PageControl1->setCurrentWidget(page);
            QApplication::processEvents();
            outside << buttonsOutside(m_w, &main);
        }
        ShellFixture::screenshot(&main, u"stock_taking_list_"_s + QString::number(size.width()));
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", "_s)));
        m_w->close();
        main.openers().Open_Inventory_Change_Window();
        QApplication::processEvents();
        ShellFixture::screenshot(&main, u"inventory_change_"_s + QString::number(size.width()));
        m_m->f->context.windows().find(u"form_inventory_change"_s)->close();
        // Deletes the closed windows before the next size, so the openers build new ones laid out
        // for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    m_w = nullptr;
}

// Widgets, focus and shortcuts need a full application, unlike the tests that only use data.
QTEST_MAIN(StockTakingWindowTest)
#include "stock_taking_window_test.moc"
