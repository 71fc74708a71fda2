/*
 * Tests the supplier window by pressing its buttons and keys and typing in its inputs, then checks
 * what the window shows against what the database tables hold. Every test starts on a new fixture,
 * which owns the database, the open window and a record of the messages, questions and progress
 * the program raised. Most tests seed rows by SQL, open the window and work its list page or its
 * editor page. Tests with a partner ending in _data run once for each row given there. The rename
 * tests add database triggers that refuse or hold a write, so that a failure or a wait comes at a
 * known step.
 */
#include "core/db/CarriedRename.h"
#include "core/db/Transaction.h"
#include "core/lists/RegisterEditorPage.h"
#include "core/lists/SaveApart.h"
#include "core/lists/TableQuery.h"
#include "core/logic/ReferenceLists.h"
#include "core/windows/Tform_main.h"
#include "merchandise/WindowFixture.h"
#include "merchandise/suppliers/Tform_suppliers.h"
#include "statistics/history/windows/HistoryWindows.h"
#include "support/KeyWalk.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The supplier register driven through its controls.
class SuppliersWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openersAndRights();
    void listByKeys();
    void addByKeysCopyAndSaveNew();
    void editorKeysMoveOnce_data();
    void editorKeysMoveOnce();
    void pageKeysPressTheirButtonOnce_data();
    void pageKeysPressTheirButtonOnce();
    void renameReachesItemsAndIsWholeOrNothing();
    void renameRunsApartWithProgress_data();
    void renameRunsApartWithProgress();
    void renameCarriedLaterWhenALineRefuses();
    void locateWithAQuote();
    void sexListAddEntryOpensTheEditor();
    void supplierRecords();
    void printout();
    void screenshots();

private:
    // Opens the window through the fixture's openers and looks it up by its object name. Callers
    // check the result before they use it, because a lookup that finds no window must fail the
    // test and not crash it.
    Tform_suppliers* open() {
        m_m->openers().Open_Suppliers_Window();
        return m_m->found<Tform_suppliers>(u"form_suppliers"_s);
    }
    QComboBox* sex() { return m_m->child<QComboBox>(u"ComboBox_XING_BIE"_s); }

    // Created in init and dropped in cleanup, so rows, triggers and recorded messages do not pass
    // from one test, or one data row, to the next.
    std::unique_ptr<MerchandiseFixture> m_m;
};

// Qt Test calls this before every test function and before each of its data rows.
void SuppliersWindowTest::init() {
    m_m = std::make_unique<MerchandiseFixture>();
}

void SuppliersWindowTest::cleanup() {
    m_m.reset();
}

// The list is worked from the keyboard: its grid is reached by Tab and its menu by the menu key.
void SuppliersWindowTest::listByKeys() {
    m_m->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (1, '华联')"_s);
    m_m->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (2, '联华')"_s);
    Tform_suppliers* w = open();
    QVERIFY(w);
    // QApplication::focusWidget() names a control only while a window of the program is active, so
    // the focus check below has to wait for that.
    QVERIFY(Wait_Until_Active(w));
    auto* grid = m_m->child<QTableView>(u"DBGrid_GONG_YING_SHANG_BIAO"_s);
    QCOMPARE(QApplication::focusWidget(), grid);
    // The helper returns a description of the first thing that went wrong, and an empty text when
    // the grid and its menu could be worked by keys.
    const QString wrong = List_Grid_By_Keys(w->toolButton(u"SpeedButton_All"_s), grid, u"PopupMenu_DBGrid"_s);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Asks for the add page as a clerk without the right and then as admin. The clerk gets one message
// and no window; admin gets the editor with the focus in the name.
void SuppliersWindowTest::openersAndRights() {
    m_m->exec(
        u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, Q_GONG_YING_SHANG_GUAN_LI) VALUES (30, 'clerk', 0)"_s);
    Tform_main main(m_m->f->context);
    // The user is switched in the session while the main window stays open. The same opener then
    // refuses clerk and lets admin in, so the right is looked up at each call and not once at the
    // start.
    m_m->f->context.session().Current_User_Code = u"clerk"_s;
    QVERIFY(main.openAndShow());
    main.openers().Open_Suppliers_Add();
    QCOMPARE(m_m->prompts().messages,
             QStringList{u"对不起，当前用户无权限，请以管理员admin身份登陆操作。"_s});
    QVERIFY(!m_m->f->context.windows().find(u"form_suppliers"_s));
    m_m->f->context.session().Current_User_Code = u"admin"_s;
    main.openers().Open_Suppliers_Add();
    auto* w = m_m->found<Tform_suppliers>(u"form_suppliers"_s);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"添加供应商"_s);
    QCOMPARE(w->focusWidget(), w->findChild<QWidget*>(u"Edit_MING_CHENG"_s));
    // The menu entry follows the page shown: 添加供应商 while the editor is open, and 供应商列表 after the
    // list is asked for below.
    QCOMPARE(main.menuItem(u"MenuItem_Supplier_Window"_s)->text(), u"添加供应商"_s);
    // The picture and the other hidden inputs stay hidden; the visible inputs are the eight.
    QVERIFY(!m_m->child<QWidget>(u"GroupBox1"_s)->isVisible());
    QVERIFY(!m_m->child<QWidget>(u"Edit_WANG_ZHI"_s)->isVisible());
    QVERIFY(m_m->child<QWidget>(u"Edit_ZHANG_HU"_s)->isVisible());
    main.openers().Open_Suppliers_Window();
    QCOMPARE(main.menuItem(u"MenuItem_Supplier_Window"_s)->text(), u"供应商列表"_s);
}

// 复制新增 (Home) saves and keeps every input with the name selected; 保存新增 (Insert) saves
// and empties; each key saves once. Refusals keep what was typed.
void SuppliersWindowTest::addByKeysCopyAndSaveNew() {
    // A reference list is kept in one text field, one entry per line.
    m_m->exec(u"UPDATE SHU_XING_BIAO SET XING_BIE=?"_s, {u"男\r\n女"_s});
    QVERIFY(open());
    m_m->click(u"SpeedButton_Add"_s);
    m_m->type(u"Edit_MING_CHENG"_s, u"O'Brien Foods"_s);
    // Return only moves on to the contact. Nothing is saved yet: the count below is 1 after Home,
    // not 2.
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_Return);
    QCOMPARE(m_m->window->focusWidget(), m_m->edit(u"Edit_XING_MING"_s));
    m_m->type(u"Edit_XING_MING"_s, u"张三"_s);
    // This entry is not in the list of two. Saving the supplier adds it as the third, which the
    // list read further down shows.
    sex()->setCurrentText(u"Unknown"_s);
    m_m->type(u"Edit_DIAN_HUA"_s, u"010-1234"_s);
    m_m->type(u"Edit_ZHANG_HU"_s, u"6222"_s);
    m_m->key(u"Edit_ZHANG_HU"_s, Qt::Key_Home);
    QCOMPARE(m_m->prompts().messages, QStringList());
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM GONG_YING_SHANG_BIAO"_s).toInt(), 1);
    QCOMPARE(m_m->window->windowTitle(), u"添加供应商 - 1"_s);
    QCOMPARE(m_m->edit(u"Edit_XING_MING"_s)->text(), u"张三"_s);
    QCOMPARE(sex()->currentText(), u"Unknown"_s);
    QCOMPARE(m_m->edit(u"Edit_ZHANG_HU"_s)->text(), u"6222"_s);
    QCOMPARE(m_m->window->focusWidget(), m_m->edit(u"Edit_MING_CHENG"_s));
    // With the name selected, typing replaces it, so the next supplier can start from a copy of
    // this one.
    QCOMPARE(m_m->edit(u"Edit_MING_CHENG"_s)->selectedText(), u"O'Brien Foods"_s);
    QCOMPARE(ReferenceLists::Read_List(m_m->db(), u"XING_BIE"_s),
             (QStringList{u"男"_s, u"女"_s, u"Unknown"_s}));
    // The same name in other letters is refused and stays, selected.
    m_m->type(u"Edit_MING_CHENG"_s, u"o'brien foods"_s);
    // The messages are compared as a whole list below, so exactly one refusal must have come up,
    // and none from the save before it.
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_Insert);
    QCOMPARE(m_m->prompts().messages, QStringList{u"供应商已存在，请重新输入。"_s});
    QCOMPARE(m_m->edit(u"Edit_MING_CHENG"_s)->selectedText(), u"o'brien foods"_s);
    m_m->type(u"Edit_MING_CHENG"_s, u"Second"_s);
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_Insert);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM GONG_YING_SHANG_BIAO"_s).toInt(), 2);
    QCOMPARE(m_m->edit(u"Edit_XING_MING"_s)->text(), QString());
    // The contact was typed once, for the first supplier. Finding it in the second row shows that
    // it outlived both the copy and the refused name.
    QCOMPARE(
        m_m->scalar(u"SELECT XING_MING FROM GONG_YING_SHANG_BIAO WHERE MING_CHENG='Second'"_s).toString(),
        u"张三"_s);
    QCOMPARE(m_m->scalar(u"SELECT ZHUANG_TAI FROM GONG_YING_SHANG_BIAO WHERE MING_CHENG='Second'"_s).toInt(),
             1);
    // The sex list got the new entry once, in its first letter case.
    QCOMPARE(ReferenceLists::Read_List(m_m->db(), u"XING_BIE"_s),
             (QStringList{u"男"_s, u"女"_s, u"Unknown"_s}));
    // Insert has just emptied the editor, so End tries to save a blank name. The earlier refusal
    // is still in the record, which is why the last message is looked at.
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    QCOMPARE(m_m->prompts().messages.last(), u"供应商名称不能为空。"_s);
    QCOMPARE(m_m->window->focusWidget(), m_m->edit(u"Edit_MING_CHENG"_s));

    // Editing: the save-and-add and copy buttons are gone, Insert and Home do nothing.
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_Escape);
    QCOMPARE(m_m->window->windowTitle(), u"供应商列表"_s);
    // Edit works on the current row of the list, so the list is first moved to the second
    // supplier. Without this the phone could go to the other one.
    QVERIFY(qobject_cast<Tform_suppliers*>(m_m->window.data())->list().locate(u"MING_CHENG"_s, u"Second"_s));
    m_m->click(u"SpeedButton_Edit"_s);
    QCOMPARE(m_m->window->windowTitle(), u"编辑供应商"_s);
    QVERIFY(!m_m->child<QPushButton>(u"BitBtn_Copy_One"_s)->isVisible());
    QVERIFY(!m_m->child<QPushButton>(u"BitBtn_Save_New"_s)->isVisible());
    // The keys belong to buttons that are hidden now. The title stays on editing, and the count of
    // 2 further down shows that no copy was added.
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_Home);
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_Insert);
    QCOMPARE(m_m->window->windowTitle(), u"编辑供应商"_s);
    m_m->type(u"Edit_DIAN_HUA"_s, u"020-5678"_s);
    m_m->key(u"Edit_DIAN_HUA"_s, Qt::Key_End);
    QCOMPARE(m_m->window->windowTitle(), u"供应商列表"_s);
    QCOMPARE(m_m->scalar(u"SELECT DIAN_HUA FROM GONG_YING_SHANG_BIAO WHERE MING_CHENG='Second'"_s).toString(),
             u"020-5678"_s);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM GONG_YING_SHANG_BIAO"_s).toInt(), 2);
    // Adding again starts from the design state, the buttons back.
    m_m->click(u"SpeedButton_Add"_s);
    QVERIFY(m_m->child<QPushButton>(u"BitBtn_Copy_One"_s)->isVisible());
    QCOMPARE(m_m->edit(u"Edit_MING_CHENG"_s)->text(), QString());
}

// The two name lists go together by position: the key pressed in from[i] must leave the focus on
// to[i].
void SuppliersWindowTest::editorKeysMoveOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QStringList>("to");
    const QStringList inputs{u"Edit_MING_CHENG"_s, u"Edit_XING_MING"_s,  u"ComboBox_XING_BIE"_s,
                             u"Edit_DIAN_HUA"_s,   u"Edit_CHUAN_ZHEN"_s, u"Edit_YOU_XIANG"_s,
                             u"Edit_DI_ZHI"_s,     u"Edit_ZHANG_HU"_s};
    // Each input is paired with the one after it and the last with the save button:
    // Edit_MING_CHENG goes to Edit_XING_MING, Edit_ZHANG_HU to BitBtn_Save. The sex list is no
    // exception for Enter, unlike for Down and Up.
    QTest::newRow("Enter") << int(Qt::Key_Return) << inputs << Next_Of_Each(inputs, u"BitBtn_Save"_s);
    // Qt reports the keypad's Enter as a key of its own, so handling Key_Return does not cover it.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << inputs << Next_Of_Each(inputs, u"BitBtn_Save"_s);
    // Down and Up leave a list alone (they choose in it).
    QTest::newRow("Down") << int(Qt::Key_Down)
                          << QStringList{u"Edit_MING_CHENG"_s, u"ComboBox_XING_BIE"_s, u"Edit_DI_ZHI"_s,
                                         u"Edit_ZHANG_HU"_s, u"BitBtn_Cancel"_s}
                          << QStringList{u"Edit_XING_MING"_s, u"ComboBox_XING_BIE"_s, u"Edit_ZHANG_HU"_s,
                                         u"BitBtn_Save"_s, u"Edit_MING_CHENG"_s};
    // Up can enter the sex list from the phone below it, but pressed inside the list it stays
    // there.
    QTest::newRow("Up") << int(Qt::Key_Up)
                        << QStringList{u"Edit_XING_MING"_s, u"ComboBox_XING_BIE"_s, u"Edit_DIAN_HUA"_s,
                                       u"BitBtn_Save"_s}
                        << QStringList{u"Edit_MING_CHENG"_s, u"ComboBox_XING_BIE"_s, u"ComboBox_XING_BIE"_s,
                                       u"Edit_ZHANG_HU"_s};
}

// Enter and Down go on to the next input once, Up back; from the last input to the save button.
void SuppliersWindowTest::editorKeysMoveOnce() {
    QFETCH(int, key);
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    QVERIFY(open());
    m_m->click(u"SpeedButton_Add"_s);
    // A key handled twice, by the control and again by the page, would skip an input and give a
    // different name here.
    QCOMPARE(Focus_After_Each(m_m->window, from, Qt::Key(key)), to);
    // Arriving at the save button must not press it: there is no row, and no message about the
    // empty name either.
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM GONG_YING_SHANG_BIAO"_s).toInt(), 0);
    QCOMPARE(m_m->prompts().messages, QStringList());
}

void SuppliersWindowTest::pageKeysPressTheirButtonOnce_data() {
    QTest::addColumn<QString>("page");  // the button that shows the page
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::newRow("End in the name") << "SpeedButton_Add"
                                     << "Edit_MING_CHENG" << int(Qt::Key_End) << "BitBtn_Save";
    QTest::newRow("End in the sex list") << "SpeedButton_Add"
                                         << "ComboBox_XING_BIE" << int(Qt::Key_End) << "BitBtn_Save";
    QTest::newRow("Insert in the sex list")
        << "SpeedButton_Add"
        << "ComboBox_XING_BIE" << int(Qt::Key_Insert) << "BitBtn_Save_New";
    QTest::newRow("Home in the account") << "SpeedButton_Add"
                                         << "Edit_ZHANG_HU" << int(Qt::Key_Home) << "BitBtn_Copy_One";
    QTest::newRow("Esc in the sex list") << "SpeedButton_Add"
                                         << "ComboBox_XING_BIE" << int(Qt::Key_Escape) << "BitBtn_Cancel";
    QTest::newRow("Esc in the list") << "SpeedButton_List"
                                     << "DBGrid_GONG_YING_SHANG_BIAO" << int(Qt::Key_Escape)
                                     << "BitBtn_Close";
}

// The page keys press their button once, from whichever control has the focus.
void SuppliersWindowTest::pageKeysPressTheirButtonOnce() {
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, button);
    // Gives the sex list real entries, so the rows that press a key in it do not test an empty
    // list.
    m_m->exec(u"UPDATE SHU_XING_BIAO SET XING_BIE=?"_s, {u"男\r\n女"_s});
    QVERIFY(open());
    m_m->click(page);
    int clicks = 0;
    // Counts the button's clicks and not their effect, so the editor can stay empty. A key taken
    // by both the control and the page would count 2.
    connect(m_m->child<QPushButton>(button), &QPushButton::clicked, m_m->window, [&clicks] { ++clicks; });
    Press_Key(m_m->child<QWidget>(control), Qt::Key(key));
    QCOMPARE(clicks, 1);
}

// Items, purchases and sales hold the supplier by name, here in three letter cases: ACME, acme and
// Acme. The first save is refused and must leave them all as they were; the second must bring all
// three to Acme Foods.
void SuppliersWindowTest::renameReachesItemsAndIsWholeOrNothing() {
    m_m->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG, DIAN_HUA) VALUES (1, 'Acme', '1')"_s);
    m_m->exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, GONG_YING_SHANG) VALUES (1, '1', 'ACME')"_s);
    m_m->exec(u"INSERT INTO JIN_HUO_BIAO (ID, GONG_YING_SHANG) VALUES (1, 'acme')"_s);
    m_m->exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, GONG_YING_SHANG) VALUES (1, 'Acme')"_s);
    QVERIFY(open());
    m_m->click(u"SpeedButton_Edit"_s);
    m_m->type(u"Edit_MING_CHENG"_s, u"Acme Foods"_s);
    // A trigger refuses the row: nothing is renamed, the inputs stay.
    m_m->exec(u"CREATE EXCEPTION E_NO_SUPPLIER_EDIT 'locked'"_s);
    // The trigger sits on the supplier's own row, so the save fails before the name is carried to
    // the other tables.
    m_m->exec(
        u"CREATE TRIGGER T_NO_SUPPLIER_EDIT FOR GONG_YING_SHANG_BIAO BEFORE UPDATE AS BEGIN "
        "EXCEPTION E_NO_SUPPLIER_EDIT; END"_s);
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    QCOMPARE(m_m->prompts().messages.size(), 1);
    QCOMPARE(m_m->window->windowTitle(), u"编辑供应商"_s);
    QCOMPARE(m_m->edit(u"Edit_MING_CHENG"_s)->text(), u"Acme Foods"_s);
    // Compared in its exact letters: the item still says ACME, so it was not even rewritten to the
    // old name's spelling.
    QCOMPARE(m_m->scalar(u"SELECT GONG_YING_SHANG FROM SHANG_PIN_BIAO"_s).toString(), u"ACME"_s);
    QCOMPARE(m_m->scalar(u"SELECT GONG_YING_SHANG FROM XIAO_SHOU_BIAO"_s).toString(), u"Acme"_s);
    m_m->exec(u"DROP TRIGGER T_NO_SUPPLIER_EDIT"_s);
    // The editor kept the typed name, so pressing End again is enough to save it.
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    QCOMPARE(m_m->window->windowTitle(), u"供应商列表"_s);
    for (const char* table : {"SHANG_PIN_BIAO", "JIN_HUO_BIAO", "XIAO_SHOU_BIAO"})
        QCOMPARE(m_m->scalar(u"SELECT GONG_YING_SHANG FROM "_s + QLatin1StringView(table)).toString(),
                 u"Acme Foods"_s);
    auto* w = qobject_cast<Tform_suppliers*>(m_m->window.data());
    QCOMPARE(w->list().currentValue(u"MING_CHENG"_s).toString(), u"Acme Foods"_s);
    // The status line is built from the renamed row: the phone 1 is unchanged, and empty columns
    // leave their label with nothing after it.
    QCOMPARE(
        m_m->child<QLabel>(u"StatusBar1_Panel1"_s)->text(),
        u"  序号：1    名称：Acme Foods    联系人：    电话：1    传真：    邮箱：    银行账户：    地址："_s);
}

void SuppliersWindowTest::renameRunsApartWithProgress_data() {
    QTest::addColumn<bool>("stop");
    QTest::newRow("carried to the end") << false;
    QTest::newRow("the user asks to stop, carried to the end") << true;
}

// A rename runs apart from the window: its progress shows and the window's thread goes on
// processing events (a timer fires) while the rename waits, in one of its steps, for a row
// another connection holds, which that timer releases. Every table and the list show the new
// name. The progress has no button to stop it (the new name is saved before it is carried),
// and a stop asked for changes nothing.
void SuppliersWindowTest::renameRunsApartWithProgress() {
    QFETCH(bool, stop);
    m_m->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (1, 'Acme')"_s);
    // This row takes no part in the rename. It is there to be locked by the second connection.
    m_m->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (99, 'Gate')"_s);
    m_m->exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, GONG_YING_SHANG) VALUES (1, '1', 'Acme')"_s);
    m_m->exec(u"INSERT INTO JIN_HUO_BIAO (ID, GONG_YING_SHANG) VALUES (1, 'Acme')"_s);
    m_m->exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, GONG_YING_SHANG) VALUES (1, 'Acme')"_s);
    // Changing a sold line now also writes row 99. While that row is held elsewhere, the rename
    // has to wait in the middle of its work.
    m_m->exec(
        u"CREATE TRIGGER T_GATE FOR XIAO_SHOU_BIAO BEFORE UPDATE AS BEGIN "
        "UPDATE GONG_YING_SHANG_BIAO SET BEI_ZHU='passed' WHERE ID=99; END"_s);
    // A connection of its own is needed, because a row lock holds back other transactions and not
    // the one that took it.
    Database other(u"gate"_s);
    QVERIFY(other.openLike(m_m->db()));
    // The transaction must begin before the update below, so that the update stays uncommitted and
    // keeps the row locked. It is declared after the connection and so is destroyed before it.
    auto gate = std::make_unique<Transaction>(other);
    other.exec(u"UPDATE GONG_YING_SHANG_BIAO SET BEI_ZHU='held' WHERE ID=99"_s);
    // Asks for a stop at the very first step, when the most work would still be left to skip.
    if (stop)
        m_m->prompts().stopProgressAt = 0;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    // The timer runs on the window's thread. If the rename blocked that thread, no tick would come
    // and the held row would not be released.
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        // Ticks alone could add up while the window is still being opened and filled in. Waiting
        // for a progress step as well keeps the row held until the rename has begun.
        if (++ticks >= 3 && !m_m->prompts().progressSteps.isEmpty())
            gate.reset();  // rolled back: the rename goes on
    });
    timer.start();

    QVERIFY(open());
    m_m->click(u"SpeedButton_Edit"_s);
    m_m->type(u"Edit_MING_CHENG"_s, u"Acme Foods"_s);
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    // The rename must have waited at the held row while the timer ran on.
    QVERIFY(!gate);
    QVERIFY(ticks >= 3);
    // One progress was shown for the whole rename, and the list below says it was offered without
    // a way to stop it.
    QCOMPARE(m_m->prompts().progressTexts, QStringList{SaveApart::Progress_Text});
    QCOMPARE(m_m->prompts().progressStoppable, QList<bool>{false});
    for (const char* table : {"SHANG_PIN_BIAO", "JIN_HUO_BIAO", "XIAO_SHOU_BIAO"})
        QCOMPARE(m_m->scalar(u"SELECT GONG_YING_SHANG FROM "_s + QLatin1StringView(table)).toString(),
                 u"Acme Foods"_s);
    QCOMPARE(m_m->scalar(u"SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO WHERE ID=1"_s).toString(),
             u"Acme Foods"_s);
    QVERIFY(m_m->prompts().messages.isEmpty());
    QCOMPARE(m_m->prompts().progressSteps.last(), 100);
    QCOMPARE(m_m->window->windowTitle(), u"供应商列表"_s);
    auto* w = qobject_cast<Tform_suppliers*>(m_m->window.data());
    QCOMPARE(w->list().currentValue(u"MING_CHENG"_s).toString(), u"Acme Foods"_s);
}

// A sold line refuses the new name after it is saved: the save stands (the list shows the new
// name), a message says that the rest is written later, and it is once the line lets it.
void SuppliersWindowTest::renameCarriedLaterWhenALineRefuses() {
    m_m->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (1, 'Acme')"_s);
    m_m->exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, GONG_YING_SHANG) VALUES (1, '1', 'Acme')"_s);
    m_m->exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, GONG_YING_SHANG) VALUES (1, 'Acme')"_s);
    m_m->exec(u"CREATE EXCEPTION E_LINE_REFUSED 'line refused'"_s);
    // This trigger guards the sold lines and not the supplier's row, so the save itself goes
    // through and only the carrying fails.
    m_m->exec(
        u"CREATE TRIGGER T_REFUSE_LINE FOR XIAO_SHOU_BIAO BEFORE UPDATE AS BEGIN EXCEPTION E_LINE_REFUSED; END"_s);
    QVERIFY(open());
    m_m->click(u"SpeedButton_Edit"_s);
    m_m->type(u"Edit_MING_CHENG"_s, u"Acme Foods"_s);
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    QCOMPARE(m_m->prompts().messages.size(), 1);
    // The message opens with the fixed text and also holds the database's own reason, checked
    // next.
    QVERIFY2(m_m->prompts().messages.first().startsWith(RegisterWindow::Carry_Unfinished_Text),
             qPrintable(m_m->prompts().messages.first()));
    QVERIFY(m_m->prompts().messages.first().contains(u"line refused"_s));
    QCOMPARE(m_m->window->windowTitle(), u"供应商列表"_s);
    // The item took the new name and the sold line kept the old one: a refusal at one table does
    // not undo what was carried before it.
    QCOMPARE(m_m->scalar(u"SELECT GONG_YING_SHANG FROM SHANG_PIN_BIAO"_s).toString(), u"Acme Foods"_s);
    QCOMPARE(m_m->scalar(u"SELECT GONG_YING_SHANG FROM XIAO_SHOU_BIAO"_s).toString(), u"Acme"_s);

    // The trigger has to go first, or the sold line would refuse the name again.
    m_m->exec(u"DROP TRIGGER T_REFUSE_LINE"_s);
    // The call is given the database and neither of the two names, so the test does not tell it
    // what is left to carry.
    CarriedRename::Finish(m_m->db());
    QCOMPARE(m_m->scalar(u"SELECT GONG_YING_SHANG FROM XIAO_SHOU_BIAO"_s).toString(), u"Acme Foods"_s);
}

// The locate answer is compared as typed with the name, the contact and the phone; a quote
// is plain text.
void SuppliersWindowTest::locateWithAQuote() {
    // Two quotes inside an SQL text stand for one, so the stored name is O'Brien.
    m_m->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG, XING_MING) VALUES (1, 'O''Brien', 'x')"_s);
    m_m->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG, DIAN_HUA) VALUES (2, 'Smith', 'o''k')"_s);
    m_m->exec(
        u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG, XING_MING) VALUES (3, 'Third', 'O''Brien')"_s);
    auto* w = open();
    QVERIFY(w);
    // Each click on locate takes the next answer. O'Brien finds row 1 by name and row 3 by
    // contact, 2 rows; o'k finds row 2 by phone; the same with a blank in front finds none, as the
    // answer is not trimmed; two blanks count as empty and bring the message.
    m_m->prompts().inputAnswers << u"O'Brien"_s << u"o'k"_s << u" o'k"_s << u"  "_s;
    m_m->click(u"SpeedButton_Locate"_s);
    QCOMPARE(w->list().rowCount(), 2);
    m_m->click(u"SpeedButton_Locate"_s);
    QCOMPARE(w->list().rowCount(), 1);
    QCOMPARE(w->list().currentValue(u"MING_CHENG"_s).toString(), u"Smith"_s);
    m_m->click(u"SpeedButton_Locate"_s);
    QCOMPARE(w->list().rowCount(), 0);
    m_m->click(u"SpeedButton_Locate"_s);
    QCOMPARE(m_m->prompts().inputs.first(), u"请输入查找的供应商名称、联系人或电话："_s);
    QCOMPARE(m_m->prompts().messages, QStringList{u"输入不能为空。"_s});
    m_m->click(u"SpeedButton_All"_s);
    QCOMPARE(w->list().rowCount(), 3);
}

// Choosing "[ 添加 ]" by keys opens the list editor on the sex list; what it saves shows in the
// combo at once, and the combo's text stays empty.
void SuppliersWindowTest::sexListAddEntryOpensTheEditor() {
    m_m->exec(u"UPDATE SHU_XING_BIAO SET XING_BIE=?"_s, {u"男\r\n女"_s});
    QVERIFY(open());
    m_m->click(u"SpeedButton_Add"_s);
    // The two stored entries and the one that opens the editor.
    QCOMPARE(sex()->count(), 3);
    QCOMPARE(sex()->itemText(2), u"[ 添加 ]"_s);
    QString caption;
    // Has to be set up before the keys are pressed: the editor is modal, so the key press that
    // opens it does not return until the editor closes. The steps inside run while it is open.
    const auto ran = onNextModal([&](QDialog* editor) {
        caption = editor->windowTitle();
        m_m->prompts().inputAnswers << u"未知"_s;
        // The new entry goes after the current one.
        auto* list = editor->findChild<QListWidget*>(u"ListBox1"_s);
        // Row 1 is 女, so the new entry lands at row 2, ahead of the entry that opens the editor.
        list->setCurrentRow(1);
        editor->findChild<QAbstractButton*>(u"BitBtn_Add"_s)->click();
        // The click on the add button is done, and End is to be pressed in the list, so the focus
        // is put there first.
        list->setFocus();
        Press_Key(list, Qt::Key_End);
    });
    sex()->setFocus();
    // The combo starts with nothing chosen, so the three presses go to 男, then 女, then the entry
    // that opens the editor.
    for (int i = 0; i < 3; ++i)
        Press_Key(sex(), Qt::Key_Down);
    // Shows that the steps above really ran; otherwise the checks below would fail without telling
    // that no editor had opened.
    QVERIFY(*ran);
    QCOMPARE(caption, u"性别管理"_s);
    QCOMPARE(m_m->prompts().inputs, QStringList{u"请输入性别名称："_s});
    // The editor writes a line end after every entry, the last one too, though the list was seeded
    // without it.
    QCOMPARE(m_m->scalar(u"SELECT XING_BIE FROM SHU_XING_BIAO"_s).toString(), u"男\r\n女\r\n未知\r\n"_s);
    QCOMPARE(sex()->currentText(), QString());
    QCOMPARE(sex()->count(), 4);
    QCOMPARE(sex()->itemText(2), u"未知"_s);
    QVERIFY(!QApplication::activeModalWidget());
}

// Opens the records window from the supplier list's menu and checks that it comes up with the
// current supplier already chosen.
void SuppliersWindowTest::supplierRecords() {
    // The records window belongs to the history windows, which this test registers itself before
    // the menu entry is used.
    registerHistoryWindows(m_m->f->context);
    m_m->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (1, 'Acme')"_s);
    QVERIFY(open());
    m_m->window->findChild<QAction*>(u"MenuItem_Supplier_Records"_s)->trigger();
    QWidget* records = m_m->f->context.windows().find(u"form_supplier_records"_s);
    QVERIFY(records);
    QCOMPARE(ShellFixture::control<QComboBox>(records, u"ComboBox_Supplier"_s)->currentText(), u"Acme"_s);
    delete records;
}

// Prints the list and looks for headings, values and the page count in the text, then prints again
// without the report file and expects a message naming it.
void SuppliersWindowTest::printout() {
    m_m->exec(
        u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG, XING_MING, DIAN_HUA, YOU_XIANG, ZHANG_HU) "
        "VALUES (1, '华联供应', '李四', '021-888', 'a@b.cn', '6228')"_s);
    auto* w = open();
    QVERIFY(w);
    const QString text = m_m->printedList(w);
    for (const QString& expected :
         {u"供应商资料表"_s, u"公司名称"_s, u"联系人"_s, u"电子邮箱"_s, u"银行账户"_s, u"华联供应"_s,
          u"李四"_s, u"021-888"_s, u"a@b.cn"_s, u"6228"_s, u"第1页共1页"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
    // Removed only after the first printing, which is the one that has to succeed.
    QFile::remove(m_m->f->context.paths().path(u"reports\\supplier.lrf"_s));
    m_m->click(u"SpeedButton_Print"_s);
    QCOMPARE(m_m->prompts().messages, QStringList{u"找不到报表文件supplier.lrf。"_s});
}

// The list and editor pages inside the main window at 1366 x 768 and 800 x 600: every button
// shown lies inside the window.
void SuppliersWindowTest::screenshots() {
    for (int i = 1; i <= 3; ++i)
        m_m->exec(
            u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG, XING_MING, XING_BIE, DIAN_HUA, CHUAN_ZHEN, "
            "YOU_XIANG, DI_ZHI, ZHANG_HU, SHI_JIAN) VALUES (%1, '华联供应%1', '李四', '男', '021-888%1', "
            "'021-889', 'hl%1@example.cn', '上海市浦东新区', '6228480012', CURRENT_TIMESTAMP)"_s.arg(i));
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    // Returns the names of the buttons found outside the window, so a failure lists them and an
    // empty list passes.
    const QStringList outside = shootPages(
        main, m_m->f->context, u"form_suppliers"_s, [&main] { main.openers().Open_Suppliers_Window(); },
        u"SpeedButton_Add"_s, u"BitBtn_Cancel"_s, u"suppliers"_s);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", "_s)));
}

// Makes a QApplication, which widgets need, and runs the slots. The include below brings in the
// moc code for the class, as it is declared in this source and not in a header.
QTEST_MAIN(SuppliersWindowTest)
#include "suppliers_window_test.moc"
