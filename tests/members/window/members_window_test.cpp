/*
 * Drives the members window the way a clerk would, by keys, clicks and answered prompts, and then
 * checks both the controls and the rows stored in the database. Each test starts from two members
 * with known amounts, so the expected totals are sums over those starting values. Prompts do not
 * wait for a user: a test queues the answers in the fixture before the action and reads the
 * recorded messages and questions after it. Modal dialogs are handled by a timer set before the
 * call that opens them. Several tests write through a second connection while the window is open,
 * to show that a save keeps what others changed meanwhile.
 */
#include "core/base/LegacyCodec.h"
#include "core/lists/BatchImportWindow.h"
#include "core/lists/TableQuery.h"
#include "core/lists/Tform_import_mode.h"
#include "core/logic/ReferenceLists.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "core/windows/Tform_main.h"
#include "members/window/MemberCardPage.h"
#include "members/window/MemberEditorPage.h"
#include "members/window/MemberWindows.h"
#include "members/window/Tform_member_photo.h"
#include "members/window/Tform_members.h"
#include "merchandise/items/Tform_filter.h"
#include "sales/windows/SalesWindows.h"
#include "sales/windows/Tform_sales.h"
#include "support/AnotherTill.h"
#include "support/GridCells.h"
#include "support/KeyWalk.h"
#include "support/PdfTools.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The members window, its batch import and the photo viewer, driven through their controls.
class MembersWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openersPagesAndRight();
    void listByKeys();
    void addByKeys();
    void listPickSurvivesReactivation_data();
    void listPickSurvivesReactivation();
    void pageKeysPressTheirButtonOnce_data();
    void pageKeysPressTheirButtonOnce();
    void editorKeysMoveOnce_data();
    void editorKeysMoveOnce();
    void copyNewKeepsAllButTheCard();
    void editCarriesTheCard();
    void editKeepsWhatAnotherTillChanged();
    void pointsTypedChangeThePointsNow_data();
    void pointsTypedChangeThePointsNow();
    void gridCellsChangeThePostedValuesNow();
    void editClosesDetailWindowsFirst();
    void cardChangeByKeys();
    void columnResetWithAnswers_data();
    void columnResetWithAnswers();
    void listAndStatusLine();
    void listAndLabelsPrint();
    void fileImportFillsTheRate();
    void cutFileImportsNothing();
    void fileImportReadsAmounts_data();
    void fileImportReadsAmounts();
    void batchImport();
    void photoViewerCloses_data();
    void photoViewerCloses();
    void photoFromTheSale();
    void levelBrowseThroughTheFilterPicker();
    void longListInPortions();
    void screenshots();

private:
    Tform_members* open();
    // Looks a control up by object name inside the members window, so m_window must be set, by
    // open() or by the test itself, before this and the helpers built on it are used.
    template <class T>
    T* child(const QString& name) {
        return ShellFixture::control<T>(m_window, name);
    }
    QLineEdit* edit(const QString& name) { return child<QLineEdit>(name); }
    // QAbstractButton::click does nothing on a disabled button, so a click that had no effect
    // shows up only in the checks that follow it.
    void click(const QString& name) { child<QAbstractButton>(name)->click(); }
    // The control takes the focus before the key is pressed, so code that asks which input is
    // current sees this one.
    void key(const QString& control, Qt::Key k) {
        QWidget* w = child<QWidget>(control);
        w->setFocus();
        Press_Key(w, k);
    }
    // Typed key by key; texts beyond Latin-1 are put in as an input method would.
    void type(const QString& control, const QString& text) {
        QLineEdit* e = edit(control);
        e->setFocus();
        // With the old text selected, both typing and insert() replace it instead of adding to it.
        e->selectAll();
        // The two encodings agree only for plain ASCII: "é" is one byte in Latin-1 and two in
        // UTF-8, and a Chinese character has no Latin-1 form. Any such text goes in through
        // insert().
        if (text.toLatin1() == text.toUtf8())
            Type_Keys(e, text);
        else
            e->insert(text);
    }
    // Reads the stored value directly, so a check does not depend on the window having refreshed
    // its list.
    QVariant scalar(const QString& sql, const QVariantList& values = {}) {
        return m_f->context.db().scalar(sql, values);
    }
    void exec(const QString& sql, const QVariantList& values = {}) { m_f->context.db().exec(sql, values); }
    static QByteArray jpeg(const QColor& color);
    // The editor opened on member 1 (A01) from the list by its key, and another till's
    // connection.
    std::unique_ptr<Database> editMemberOne();

    // Holds the context the windows work on, so cleanup resets it last.
    std::unique_ptr<ShellFixture> m_f;
    // Turns null when the window deletes itself, which tests use to wait for a close and which
    // keeps cleanup from deleting it twice.
    QPointer<Tform_members> m_window;
};

// Runs before each data row too, so no test sees another's changes. It only registers the windows;
// each test opens the one it needs, because some start from a different opener or have to add rows
// first.
void MembersWindowTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    // The print test needs the report templates in place, and later removes one of them to get the
    // message for a missing file.
    installDefaultReports(m_f->context.paths());
    registerMemberWindows(m_f->context);
    // Member 1 starts with a balance of 20 and 5 points, member 2 with no balance and 8 points.
    // Expected results further down, such as 20 + 5 = 25 or 5 + 10 = 15, are counted from these,
    // so changing a number here means changing those as well.
    exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, LEI_XING, DIAN_HUA, JIN_E, JI_FEN, ZHE_KOU_LV, "
        "SHI_JIAN) VALUES (1, 'A01', '张三', '金卡', '13800000001', 20, 5, 0, CURRENT_TIMESTAMP)"_s);
    exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, LEI_XING, DIAN_HUA, JIN_E, JI_FEN, ZHE_KOU_LV, "
        "SHI_JIAN) VALUES (2, 'A02', '李四', '银卡', '13800000002', 0, 8, 0, CURRENT_TIMESTAMP)"_s);
    // The rows above bring their own IDs, which does not move the sequence. It is therefore set to
    // the last ID used, as longListInPortions does again after its own inserts.
    exec(u"ALTER SEQUENCE S_HUI_YUAN_BIAO_ID RESTART WITH 2"_s);
}

// The import window is looked up by name because no test keeps a pointer to it, and deleting null
// does nothing when it is not open. Both windows go before the fixture whose context they use.
void MembersWindowTest::cleanup() {
    delete m_window;
    delete m_f->context.windows().find(u"form_import_member"_s);
    m_f.reset();
}

// The list is worked from the keyboard: its grid is reached by Tab and its menu by the menu key.
void MembersWindowTest::listByKeys() {
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // test waits for activation before comparing it with the grid.
    QVERIFY(open());
    QVERIFY(Wait_Until_Active(m_window));
    auto* grid = child<QTableView>(u"DBGrid_HUI_YUAN_BIAO"_s);
    QCOMPARE(QApplication::focusWidget(), grid);
    // The helper returns what went wrong as text and an empty string on success, so the failure
    // message can name the step.
    const QString wrong =
        List_Grid_By_Keys(child<QWidget>(u"SpeedButton_All"_s), grid, u"PopupMenu_DBGrid"_s);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Returns null when no window was opened, which is why callers wrap it in QVERIFY. The members
// window is kept in m_window, where the other helpers and cleanup find it.
Tform_members* MembersWindowTest::open() {
    Openers(m_f->context).Open_Members_Window();
    m_window = qobject_cast<Tform_members*>(m_f->context.windows().find(u"form_members"_s));
    if (m_window)
        m_window->resize(1200, 620);
    return m_window;
}

// A one-colour picture encoded in memory as JPEG. The format is lossy, so a colour read back may
// differ slightly from the one given, and checks on it have to allow a range.
QByteArray MembersWindowTest::jpeg(const QColor& color) {
    QImage image(120, 150, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

// The five openers under the right; the add opener resets a new window's amounts and birthday
// and focuses the card.
void MembersWindowTest::openersPagesAndRight() {
    Openers o(m_f->context);
    o.Open_Members_Add();
    m_window = qobject_cast<Tform_members*>(m_f->context.windows().find(u"form_members"_s));
    QVERIFY(m_window);
    QCOMPARE(m_window->pages()->currentWidget()->objectName(), u"TabSheet_TIAN_JIA_HUI_YUAN"_s);
    QCOMPARE(m_window->windowTitle(), u"添加会员"_s);
    // Asks the window, not the application, for its focus widget: this answer does not depend on
    // the window being the active one.
    QCOMPARE(m_window->focusWidget(), edit(u"Edit_KA_HAO"_s));
    for (const char* amount :
         {"Edit_ZHE_KOU_LV", "Edit_JI_FEN_BI", "Edit_JI_FEN", "Edit_JIN_E", "Edit_CI_SHU"})
        QCOMPARE(edit(QString::fromLatin1(amount))->text(), u"0.00"_s);
    QCOMPARE(child<QComboBox>(u"ComboBox_YUE"_s)->currentText(), u"01"_s);
    QCOMPARE(child<QComboBox>(u"ComboBox_RI"_s)->currentText(), u"01"_s);
    // The window is not looked up again after this opener or the next two. The pages checked are
    // those of the first window, so the test fails if an opener makes another one instead of
    // switching the page.
    o.Open_Members_Change_Card();
    QCOMPARE(m_window->pages()->currentWidget()->objectName(), u"TabSheet_HUI_YUAN_HUAN_KA"_s);
    QCOMPARE(m_window->windowTitle(), u"会员换卡"_s);
    o.Open_Members_Charge();
    QCOMPARE(m_window->pages()->currentWidget()->objectName(), u"TabSheet_CHONG_ZHI_JIAO_FEI"_s);
    QCOMPARE(m_window->windowTitle(), u"会员充值"_s);
    o.Open_Members_Point_Exchange();
    QCOMPARE(m_window->pages()->currentWidget()->objectName(), u"TabSheet_JI_FEN_DUI_HUAN"_s);
    QCOMPARE(m_window->windowTitle(), u"积分兑换"_s);
    // The admin's window must be gone before the clerk tries, or find() below would return it and
    // hide the refusal.
    delete m_window;

    // A 0 in the right's column denies this user the members window. The opener must then show the
    // message and leave no window registered as open.
    exec(u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, Q_HUI_YUAN_GUAN_LI) VALUES (30, 'clerk', 0)"_s);
    m_f->context.session().Current_User_Code = u"clerk"_s;
    o.Open_Members_Window();
    QVERIFY(!m_f->context.windows().find(u"form_members"_s));
    QCOMPARE(m_f->prompts.messages.last(), u"对不起，当前用户无权限，请以管理员admin身份登陆操作。"_s);
}

void MembersWindowTest::addByKeys() {
    QVERIFY(open());
    // Both settings start opposite to the values checked after the save, so those checks pass only
    // if adding this member with a rate of 95 really switches them.
    m_f->context.settings().Use_Member_Price = true;
    m_f->context.settings().Use_Sales_Price_And_Discount = false;
    click(u"SpeedButton_Add"_s);
    QCOMPARE(m_window->windowTitle(), u"添加会员"_s);
    // The blanks around the card are typed on purpose: the queries below find it as 'c03', so the
    // save trims the card but keeps its letter case.
    type(u"Edit_KA_HAO"_s, u" c03 "_s);
    key(u"Edit_KA_HAO"_s, Qt::Key_Return);
    QCOMPARE(m_window->focusWidget(), edit(u"Edit_MI_MA"_s));
    type(u"Edit_XING_MING"_s, u"王五"_s);
    // The indexes count from 0, so 7 is month 08 and 14 is day 15. With the lunar box ticked, the
    // birthday is stored as the one text "农历 08-15".
    child<QComboBox>(u"ComboBox_YUE"_s)->setCurrentIndex(7);
    child<QComboBox>(u"ComboBox_RI"_s)->setCurrentIndex(14);
    child<QCheckBox>(u"CheckBox_NONG_LI"_s)->setChecked(true);
    child<QComboBox>(u"ComboBox_LEI_XING"_s)->setCurrentText(u"钻石卡"_s);
    type(u"Edit_ZHE_KOU_LV"_s, u"95"_s);
    key(u"Edit_ZHE_KOU_LV"_s, Qt::Key_Insert);  // save and add the next
    QCOMPARE(m_f->prompts.messages, QStringList());
    // The page stays open for another member after the save: the title gains a number, the card is
    // empty again, the rate is back at 0.00 and the focus returns to the card.
    QCOMPARE(m_window->windowTitle(), u"添加会员 - 3"_s);
    QCOMPARE(edit(u"Edit_KA_HAO"_s)->text(), QString());
    QCOMPARE(edit(u"Edit_ZHE_KOU_LV"_s)->text(), u"0.00"_s);
    QCOMPARE(m_window->focusWidget(), edit(u"Edit_KA_HAO"_s));
    QCOMPARE(scalar(u"SELECT SHENG_RI FROM HUI_YUAN_BIAO WHERE KA_HAO='c03'"_s).toString(), u"农历 08-15"_s);
    QCOMPARE(scalar(u"SELECT ZHUANG_TAI FROM HUI_YUAN_BIAO WHERE KA_HAO='c03'"_s).toInt(), 1);
    QCOMPARE(scalar(u"SELECT HUI_YUAN_JIA_GE_LEI_XING FROM SHOU_YIN_TAI_SHE_ZHI_BIAO"_s).toInt(), 0);
    QVERIFY(!m_f->context.settings().Use_Member_Price);
    QVERIFY(m_f->context.settings().Use_Sales_Price_And_Discount);
    // The level was typed into the box and not picked from it; saving the member makes it an entry
    // of the list.
    QVERIFY(child<QComboBox>(u"ComboBox_LEI_XING"_s)->findText(u"钻石卡"_s) >= 0);

    // Another member's card in other letter case is refused and emptied; End saves to the list.
    type(u"Edit_KA_HAO"_s, u"a01"_s);
    key(u"Edit_KA_HAO"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList{u"会员卡号重复，请重新输入。"_s});
    QCOMPARE(edit(u"Edit_KA_HAO"_s)->text(), QString());
    // The refusal has just emptied the card, so the same key now meets the check for an empty
    // card. Messages accumulate over the test, hence last().
    key(u"Edit_KA_HAO"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages.last(), u"会员卡号不能为空。"_s);
    type(u"Edit_KA_HAO"_s, u"D04"_s);
    key(u"Edit_KA_HAO"_s, Qt::Key_End);
    QCOMPARE(m_window->pages()->currentWidget(), m_window->listPage());
    QCOMPARE(m_window->windowTitle(), u"会员管理"_s);
    QCOMPARE(m_window->list().currentValue(u"KA_HAO"_s).toString(), u"D04"_s);
    // Two members at the start plus c03 and D04: neither refused save wrote a row.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt(), 4);
    // Esc on the list closes the window.
    key(u"DBGrid_HUI_YUAN_BIAO"_s, Qt::Key_Escape);
    // The window is not gone the moment the key returns, so this waits until the QPointer turns
    // null.
    QTRY_VERIFY(!m_window);
}

void MembersWindowTest::listPickSurvivesReactivation_data() {
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("column");
    QTest::newRow("sex") << u"ComboBox_XING_BIE"_s << u"XING_BIE"_s;
    QTest::newRow("level") << u"ComboBox_LEI_XING"_s << u"LEI_XING"_s;
}

// An entry picked with the mouse stays picked: closing the drop-down list gives the focus back
// to the window, and the window coming to the front again reads the lists again; a list changed
// meanwhile shows its new entries, the pick kept.
void MembersWindowTest::listPickSurvivesReactivation() {
    QFETCH(QString, combo);
    QFETCH(QString, column);
    // The list is saved before the window opens so that the box already has these three entries
    // when it is first filled.
    ReferenceLists::Save_List(m_f->context.db(), column, {u"甲"_s, u"乙"_s, u"丙"_s});
    QVERIFY(open());
    click(u"SpeedButton_Add"_s);
    m_window->show();
    QVERIFY(Wait_Until_Active(m_window));
    auto* box = child<QComboBox>(combo);
    box->setFocus(Qt::TabFocusReason);
    QCOMPARE(box->count(), 4);  // and "[ 添加 ]"
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    // The mouse picks the second entry (the popup's own control is what is clicked).
    const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(box->currentText(), u"乙"_s);
    QCOMPARE(box->currentIndex(), 1);

    // Changed while the window is open. Finding the fourth entry afterwards proves that the list
    // was read again, so the kept pick is not merely the result of nothing having happened.
    ReferenceLists::Save_List(m_f->context.db(), column, {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s});
    // Another window has to take the activation away first; only then does the members window
    // become active anew and read its lists.
    QWidget other;
    other.show();
    QVERIFY(Wait_Until_Active(&other));
    other.close();
    QVERIFY(Wait_Until_Active(m_window));
    QCOMPARE(box->currentText(), u"乙"_s);
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(box->itemText(3), u"丁"_s);
    QCOMPARE(m_window->focusWidget(), box);
}

// 复制新增 (Home) keeps name, level, birthday, amounts and photo and empties the card;
// Esc cancels without writing.
void MembersWindowTest::pageKeysPressTheirButtonOnce_data() {
    QTest::addColumn<QString>("page");  // list, add, charge, points, card
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    // Builds the row's name from page, control and key, so each combination can be told apart in
    // the results. With one key on the list, four keys on each of four editor inputs and two keys
    // on each of two inputs on the other three pages, that makes 1 + 16 + 12 = 29 rows.
    const auto row = [](const char* page, const char* control, int key, const char* button) {
        QTest::newRow(qPrintable(QString::fromLatin1(page) + u' ' + QString::fromLatin1(control) + u' ' +
                                 QKeySequence(key).toString()))
            << QString::fromLatin1(page) << QString::fromLatin1(control) << key
            << QString::fromLatin1(button);
    };
    row("list", "DBGrid_HUI_YUAN_BIAO", Qt::Key_Escape, "BitBtn_Close");
    for (const char* control :
         {"Edit_KA_HAO", "ComboBox_LEI_XING", "ComboBox_YUE", "DateEdit_KAI_KA_RI_QI"}) {
        row("add", control, Qt::Key_End, "BitBtn_Save");
        row("add", control, Qt::Key_Home, "BitBtn_Copy_One");
        row("add", control, Qt::Key_Insert, "BitBtn_Save_New");
        row("add", control, Qt::Key_Escape, "BitBtn_Close1");
    }
    for (const char* control : {"Edit_Chong_Zhi_Ka_Hao", "Edit_Jiao_Fei_Jin_E"}) {
        row("charge", control, Qt::Key_End, "BitBtn_Charge");
        row("charge", control, Qt::Key_Escape, "BitBtn_Cancel_Charge");
    }
    for (const char* control : {"Edit_Dui_Huan_Ka_Hao", "Edit_Dui_Huan_Ji_Fen"}) {
        row("points", control, Qt::Key_End, "BitBtn_Point_Change");
        row("points", control, Qt::Key_Escape, "BitBtn_Point_Change_Cancel");
    }
    for (const char* control : {"Edit_YUAN_KA_HAO", "Edit_XIN_KA_HAO"}) {
        row("card", control, Qt::Key_End, "BitBtn_Change_Card");
        row("card", control, Qt::Key_Escape, "BitBtn_Cancel_Change_Card");
    }
}

// Each page key presses its page's button once, from a text box, a list or a date alike.
void MembersWindowTest::pageKeysPressTheirButtonOnce() {
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, button);
    // Each page is reached through its own opener, and the last branch takes the "card" rows. A
    // new page name in the data needs its own branch here, or it would open the card change page.
    Openers o(m_f->context);
    if (page == u"list")
        o.Open_Members_Window();
    else if (page == u"add")
        o.Open_Members_Add();
    else if (page == u"charge")
        o.Open_Members_Charge();
    else if (page == u"points")
        o.Open_Members_Point_Exchange();
    else
        o.Open_Members_Change_Card();
    m_window = qobject_cast<Tform_members*>(m_f->context.windows().find(u"form_members"_s));
    QVERIFY(m_window);
    int clicks = 0;
    auto* b = child<QPushButton>(button);
    // Counted only: what the button does is tested elsewhere.
    b->disconnect(b, &QPushButton::clicked, nullptr, nullptr);
    connect(b, &QPushButton::clicked, m_window, [&clicks] { ++clicks; });
    Press_Key(child<QWidget>(control), Qt::Key(key));
    // Exactly one is expected: a key answered by both the input and the page would give 2, and one
    // swallowed by a list or date box would give 0.
    QCOMPARE(clicks, 1);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

void MembersWindowTest::editorKeysMoveOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QStringList>("to");
    // This order is the expected path of Enter: each input leads to the one after it, and the last
    // leads to the save button. An input moved in the editor has to be moved here as well.
    const QStringList inputs{
        u"Edit_KA_HAO"_s,     u"Edit_MI_MA"_s,     u"Edit_XING_MING"_s,   u"ComboBox_XING_BIE"_s,
        u"ComboBox_YUE"_s,    u"ComboBox_RI"_s,    u"CheckBox_NONG_LI"_s, u"ComboBox_LEI_XING"_s,
        u"Edit_ZHE_KOU_LV"_s, u"Edit_JI_FEN_BI"_s, u"Edit_JI_FEN"_s,      u"Edit_DIAN_HUA"_s,
        u"Edit_YOU_XIANG"_s,  u"Edit_DI_ZHI"_s,    u"Edit_BEI_ZHU"_s,     u"DateEdit_KAI_KA_RI_QI"_s};
    QTest::newRow("Enter") << int(Qt::Key_Return) << inputs << Next_Of_Each(inputs, u"BitBtn_Save"_s);
    // Down and Up leave a list alone (they choose in it).
    QTest::newRow("Down") << int(Qt::Key_Down)
                          << QStringList{u"Edit_KA_HAO"_s, u"ComboBox_XING_BIE"_s, u"Edit_ZHE_KOU_LV"_s,
                                         u"Edit_BEI_ZHU"_s, u"BitBtn_Close1"_s}
                          << QStringList{u"Edit_MI_MA"_s, u"ComboBox_XING_BIE"_s, u"Edit_JI_FEN_BI"_s,
                                         u"DateEdit_KAI_KA_RI_QI"_s, u"Edit_KA_HAO"_s};
    // Up from the rate lands on the level box although that box ignores Up itself, so a list can
    // be entered by this key but not left by it.
    QTest::newRow("Up") << int(Qt::Key_Up)
                        << QStringList{u"Edit_MI_MA"_s, u"ComboBox_LEI_XING"_s, u"Edit_ZHE_KOU_LV"_s,
                                       u"BitBtn_Save"_s}
                        << QStringList{u"Edit_KA_HAO"_s, u"ComboBox_LEI_XING"_s, u"ComboBox_LEI_XING"_s,
                                       u"DateEdit_KAI_KA_RI_QI"_s};
}

// In the editor Enter and Down go on to the next input once, Up back, as the input order says.
void MembersWindowTest::editorKeysMoveOnce() {
    QFETCH(int, key);
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    Openers(m_f->context).Open_Members_Add();
    m_window = qobject_cast<Tform_members*>(m_f->context.windows().find(u"form_members"_s));
    QVERIFY(m_window);
    QCOMPARE(Focus_After_Each(m_window, from, Qt::Key(key)), to);
    QCOMPARE(m_f->prompts.messages, QStringList());
    // Still the two starting members: Enter on the last input only reaches the save button and
    // does not press it.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt(), 2);
}

// Home saves the member and stays on the page with everything but the card kept, ready for a
// similar member. The photo is set directly on the editor, without a file prompt. Two cards are
// saved this way, with a refused duplicate between them.
void MembersWindowTest::copyNewKeepsAllButTheCard() {
    QVERIFY(open());
    click(u"SpeedButton_Add"_s);
    MemberEditorPage& e = m_window->editor();
    type(u"Edit_KA_HAO"_s, u"P1"_s);
    type(u"Edit_XING_MING"_s, u"赵六"_s);
    type(u"Edit_JI_FEN"_s, u"30"_s);
    e.setPhoto(jpeg(Qt::red), true);
    key(u"Edit_JI_FEN"_s, Qt::Key_Home);
    QCOMPARE(edit(u"Edit_KA_HAO"_s)->text(), QString());
    QCOMPARE(edit(u"Edit_XING_MING"_s)->text(), u"赵六"_s);
    QCOMPARE(m_window->focusWidget(), edit(u"Edit_KA_HAO"_s));
    // The card just saved as P1, in lower case: the duplicate check ignores letter case and also
    // covers members added since the page was opened.
    type(u"Edit_KA_HAO"_s, u"p1"_s);
    key(u"Edit_KA_HAO"_s, Qt::Key_Home);
    QCOMPARE(m_f->prompts.messages, QStringList{u"会员卡号重复，请重新输入。"_s});
    type(u"Edit_KA_HAO"_s, u"P2"_s);
    key(u"Edit_KA_HAO"_s, Qt::Key_Home);
    // Both P1 and P2 must match, which shows that name, points and photo went into the second row
    // too and did not merely stay visible on the page.
    QCOMPARE(
        scalar(
            u"SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE XING_MING='赵六' AND JI_FEN=30 AND TU_PIAN IS NOT NULL"_s)
            .toInt(),
        2);
    key(u"Edit_KA_HAO"_s, Qt::Key_Escape);
    QCOMPARE(m_window->pages()->currentWidget(), m_window->listPage());
    // Two members at the start plus P1 and P2. The third copy, still on the page when Esc was
    // pressed, is not written.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt(), 4);
}

// An edit by the ID opened, the card carried into the history, the balance a till raised
// meanwhile kept; Insert does nothing in edit mode.
void MembersWindowTest::editCarriesTheCard() {
    // The sale holds the card in lower case while the member holds A01. The rename must still find
    // it, and both rows end up with B01.
    exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, HUI_YUAN_KA_HAO) VALUES (1, 'a01')"_s);
    exec(u"UPDATE HUI_YUAN_BIAO SET TU_PIAN=? WHERE ID=1"_s, {jpeg(Qt::blue)});
    QVERIFY(open());
    QVERIFY(m_window->list().locate(u"ID"_s, 1));
    click(u"SpeedButton_Edit"_s);
    QCOMPARE(m_window->windowTitle(), u"编辑会员"_s);
    QCOMPARE(edit(u"Edit_KA_HAO"_s)->text(), u"A01"_s);
    QCOMPARE(edit(u"Edit_JIN_E"_s)->text(), u"20.00"_s);
    QVERIFY(!child<QPushButton>(u"BitBtn_Save_New"_s)->isEnabled());
    QVERIFY(!child<QLabel>(u"Image1"_s)->pixmap().isNull());
    // The balance rises behind the open page, which still shows 20.00. Saving must leave 20 + 5 =
    // 25, so the untouched amount on the page may not overwrite the stored one.
    exec(u"UPDATE HUI_YUAN_BIAO SET JIN_E=JIN_E+5 WHERE ID=1"_s);
    type(u"Edit_KA_HAO"_s, u"B01"_s);
    // In edit mode the button for saving and adding the next is disabled, so this key must neither
    // save nor leave the page. End then does the saving.
    key(u"Edit_KA_HAO"_s, Qt::Key_Insert);
    QCOMPARE(m_window->pages()->currentWidget(), m_window->editorPage());
    key(u"Edit_KA_HAO"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(m_window->pages()->currentWidget(), m_window->listPage());
    QCOMPARE(scalar(u"SELECT KA_HAO FROM HUI_YUAN_BIAO WHERE ID=1"_s).toString(), u"B01"_s);
    QCOMPARE(scalar(u"SELECT HUI_YUAN_KA_HAO FROM XIAO_SHOU_BIAO WHERE ID=1"_s).toString(), u"B01"_s);
    QCOMPARE(toMoney(scalar(u"SELECT JIN_E FROM HUI_YUAN_BIAO WHERE ID=1"_s)), Money::fromUnits(25));
    QVERIFY(!scalar(u"SELECT TU_PIAN FROM HUI_YUAN_BIAO WHERE ID=1"_s).isNull());
    QCOMPARE(m_window->list().currentValue(u"ID"_s).toLongLong(), 1);
}

// Shared start for the tests with a second till. It returns null if the editor did not open on
// member 1, and a connection that may still be closed if connecting failed, so callers test both
// the pointer and isOpen(). The page is loaded before the connection is handed out, so whatever is
// written through it comes later than what the page shows.
std::unique_ptr<Database> MembersWindowTest::editMemberOne() {
    // Gives the other till an item in stock to sell.
    exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, KU_CUN_SHU_LIANG) VALUES "
        "(1, '6900001', '商品1', 30, 100)"_s);
    // The order matters: when open() fails there is no window, and the right side of the || is not
    // evaluated.
    if (!open() || !m_window->list().locate(u"ID"_s, 1))
        return nullptr;
    Press_Key(child<QTableView>(u"DBGrid_HUI_YUAN_BIAO"_s), Qt::Key_E, Qt::AltModifier);
    if (m_window->pages()->currentWidget() != m_window->editorPage() ||
        edit(u"Edit_KA_HAO"_s)->text() != u"A01")
        return nullptr;
    auto till = std::make_unique<Database>(u"till-2"_s);
    QString error;
    if (!till->openLike(m_f->context.db(), &error))
        qWarning("%s", qPrintable(error));
    return till;
}

// The page opened on a member; meanwhile another till disables the card (a lost card),
// changes the rate and the phone, and a till sells to the member; the page changes only the
// address: the card stays disabled, the rate, phone, points and balance are the other tills'.
void MembersWindowTest::editKeepsWhatAnotherTillChanged() {
    const std::unique_ptr<Database> till = editMemberOne();
    QVERIFY(till && till->isOpen());
    QCOMPARE(edit(u"Edit_JI_FEN"_s)->text(), u"5.00"_s);
    // The sale first: a disabled member pays nothing from its stored value and earns nothing.
    AnotherTillSale sale;
    // The sale costs 30, of which 8 comes from the member's balance, and earns 10 points. The
    // stored row should then hold 5 + 10 = 15 points, a balance of 20 - 8 = 12, one purchase and
    // 30 spent.
    sale.amount = Money::fromUnits(30);
    sale.member = {1, u"A01"_s};
    sale.points = Money::fromUnits(10);
    sale.fromMember = Money::fromUnits(8);
    QVERIFY(Sell_On_Another_Till(*till, sale) > 0);
    till->exec(u"UPDATE HUI_YUAN_BIAO SET ZHUANG_TAI=0, ZHE_KOU_LV=90, DIAN_HUA='13900000009' WHERE ID=1"_s);
    // The only field changed on the page, so it is the only one the save may write. The status,
    // rate and phone still shown are out of date by now.
    type(u"Edit_DI_ZHI"_s, u"新地址1号"_s);
    key(u"Edit_DI_ZHI"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(m_window->pages()->currentWidget(), m_window->listPage());
    // The indexes below follow the order of the columns in this SELECT. value() returns an empty
    // default when there is no such row or column, so a missing member fails a comparison instead
    // of reading past the end.
    const QVariantList row =
        m_f->context.db()
            .rows(
                u"SELECT ZHUANG_TAI, ZHE_KOU_LV, DIAN_HUA, JI_FEN, JIN_E, XIAO_FEI_CI_SHU, "
                "XIAO_FEI_JIN_E, DI_ZHI, KA_HAO FROM HUI_YUAN_BIAO WHERE ID=1"_s)
            .value(0);
    QCOMPARE(row.value(0).toInt(), 0);
    QCOMPARE(toMoney(row.value(1)), Money::fromUnits(90));
    QCOMPARE(row.value(2).toString(), u"13900000009"_s);
    QCOMPARE(toMoney(row.value(3)), Money::fromUnits(15));
    QCOMPARE(toMoney(row.value(4)), Money::fromUnits(12));
    QCOMPARE(toMoney(row.value(5)), Money::fromUnits(1));
    QCOMPARE(toMoney(row.value(6)), Money::fromUnits(30));
    QCOMPARE(row.value(7).toString(), u"新地址1号"_s);
    QCOMPARE(row.value(8).toString(), u"A01"_s);
}

void MembersWindowTest::pointsTypedChangeThePointsNow_data() {
    QTest::addColumn<int>("sold");       // points a sale on another till earned meanwhile
    QTest::addColumn<int>("exchanged");  // points another till exchanged meanwhile
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message");
    // The page opens at 5 points and the sale makes 15 of them. Typing 3 over the 5 means -2, and
    // 15 - 2 = 13 is stored.
    QTest::newRow("a sale added 10, 3 typed") << 10 << 0 << u"3"_s << 13 << QString();
    QTest::newRow("nothing meanwhile, 3 typed") << 0 << 0 << u"3"_s << 3 << QString();
    // Here the 5 points are already gone. Typing 0 over the 5 means -5, which would take 0 down to
    // -5, so nothing is written and the message reports the 0.00 stored now.
    QTest::newRow("all exchanged meanwhile, 0 typed")
        << 0 << 5 << u"0"_s << 0
        << u"当前积分在此期间已变为 0.00（可能在其他电脑上），按此修改将小于0，未能保存。请核对后重新输入。"_s;
}

// The page opened at 5 points; a sale adds 10 meanwhile and the clerk types 3: the 3 is a
// change of -2 to the 15 stored now. A change that a till's change meanwhile would take below
// zero is refused with the points now shown; saving again changes them from there.
void MembersWindowTest::pointsTypedChangeThePointsNow() {
    QFETCH(int, sold);
    QFETCH(int, exchanged);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, message);
    const std::unique_ptr<Database> till = editMemberOne();
    QVERIFY(till && till->isOpen());
    QCOMPARE(edit(u"Edit_JI_FEN"_s)->text(), u"5.00"_s);
    // Both changes are made after the page was loaded and before anything is typed, so the page
    // still works from its 5 points.
    if (sold) {
        AnotherTillSale sale;
        sale.member = {1, u"A01"_s};
        sale.points = Money::fromUnits(sold);
        QVERIFY(Sell_On_Another_Till(*till, sale) > 0);
    }
    if (exchanged)
        till->exec(u"UPDATE HUI_YUAN_BIAO SET JI_FEN=JI_FEN-? WHERE ID=1"_s, {exchanged});
    type(u"Edit_JI_FEN"_s, typed);
    key(u"Edit_JI_FEN"_s, Qt::Key_End);
    // A function and not a value, because the stored points are read again after the second save.
    const auto points = [this] { return toMoney(scalar(u"SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID=1"_s)); };
    QCOMPARE(points(), Money::fromUnits(stored));
    if (message.isEmpty()) {
        QCOMPARE(m_f->prompts.messages, QStringList());
        QCOMPARE(m_window->pages()->currentWidget(), m_window->listPage());
        return;
    }
    QCOMPARE(m_f->prompts.messages, QStringList{message});
    QCOMPARE(m_window->pages()->currentWidget(), m_window->editorPage());
    // After the refusal the box shows the points as stored: 5 + 0 - 5 gives "0.00". The next input
    // is measured from there, so typing 4 stores 0 + 4 = 4.
    QCOMPARE(edit(u"Edit_JI_FEN"_s)->text(), Money::fromUnits(5 + sold - exchanged).toString(2));
    QCOMPARE(m_window->focusWidget(), edit(u"Edit_JI_FEN"_s));
    type(u"Edit_JI_FEN"_s, u"4"_s);
    key(u"Edit_JI_FEN"_s, Qt::Key_End);
    QCOMPARE(points(), Money::fromUnits(stored + 4));
    QCOMPARE(m_window->pages()->currentWidget(), m_window->listPage());
}

// With in-grid editing on, a points or balance cell typed over changes the value stored now
// by what was typed: what a sale on another till posted since the list was read stays.
void MembersWindowTest::gridCellsChangeThePostedValuesNow() {
    QVERIFY(open());
    QVERIFY(m_window->list().locate(u"ID"_s, 1));
    Database till(u"till-2"_s);
    QVERIFY(till.openLike(m_f->context.db()));
    // Written after the list was read: the grid still shows 5 and 20 while the database holds 15
    // points and a balance of 12.
    till.exec(u"UPDATE HUI_YUAN_BIAO SET JI_FEN=JI_FEN+10, JIN_E=JIN_E-8 WHERE ID=1"_s);
    // Cells can be typed into only after this menu item has switched in-grid editing on.
    m_window->findChild<QAction*>(u"MenuItem_Edit_Mode"_s)->trigger();
    auto* grid = child<QTableView>(u"DBGrid_HUI_YUAN_BIAO"_s);
    TableQuery& list = m_window->list();
    for (const auto& [column, typed] : {std::pair{u"JI_FEN"_s, u"7"_s}, std::pair{u"JIN_E"_s, u"25"_s}})
        QVERIFY(Type_In_Cell(grid, list.index(list.currentRow(), list.fieldIndex(column)), typed));
    QCOMPARE(m_f->prompts.messages, QStringList());
    // 5 shown, 7 typed: 15 + 2; 20 shown, 25 typed: 12 + 5.
    QCOMPARE(toMoney(scalar(u"SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID=1"_s)), Money::fromUnits(17));
    QCOMPARE(toMoney(scalar(u"SELECT JIN_E FROM HUI_YUAN_BIAO WHERE ID=1"_s)), Money::fromUnits(17));
    // The list must hold the stored results too, not the typed 7 and 25, or the next change would
    // be measured from a wrong value.
    QCOMPARE(list.currentValue(u"JI_FEN"_s).value<Money>(), Money::fromUnits(17));
    QCOMPARE(list.currentValue(u"JIN_E"_s).value<Money>(), Money::fromUnits(17));
}

void MembersWindowTest::editClosesDetailWindowsFirst() {
    // A bare QWidget under this name is enough to bring up the question; nothing of its content is
    // used.
    m_f->context.windows().registerWindow(u"form_end_of_day"_s, WindowRegistry::Kind::Embedded,
                                          [](AppContext&) -> QWidget* { return new QWidget; });
    // The main window is needed because the end-of-day window is registered as an embedded one.
    // Both windows are opened through its own openers.
    Tform_main main(m_f->context);
    QVERIFY(main.openAndShow());
    main.openers().Open_End_Of_Day_Window();
    QVERIFY(m_f->context.windows().find(u"form_end_of_day"_s));
    main.openers().Open_Members_Window();
    m_window = qobject_cast<Tform_members*>(m_f->context.windows().find(u"form_members"_s));
    // First the answer No: the list stays and the other window remains open. The same click is
    // then repeated with Yes.
    m_f->prompts.questionAnswers = {false};
    click(u"SpeedButton_Edit"_s);
    QCOMPARE(m_f->prompts.questions, QStringList{u"必须先关闭[每日明细]窗口才能编辑会员，要现在关闭吗 ？"_s});
    QCOMPARE(m_window->pages()->currentWidget(), m_window->listPage());
    m_f->prompts.questionAnswers = {true};
    click(u"SpeedButton_Edit"_s);
    QTRY_VERIFY(!m_f->context.windows().find(u"form_end_of_day"_s));
    QCOMPARE(m_window->pages()->currentWidget(), m_window->editorPage());
    // The main window is a local and is destroyed at the end of this function, before cleanup
    // runs, so the members window is deleted while its surroundings still exist.
    delete m_window;
}

void MembersWindowTest::cardChangeByKeys() {
    // A payment recorded under the old card. The change must carry it along, so that the member's
    // history stays with the new number.
    exec(u"INSERT INTO ZHI_FU_BIAO (ID, HUI_YUAN_KA_HAO) VALUES (1, 'A01')"_s);
    QVERIFY(open());
    QVERIFY(m_window->list().locate(u"ID"_s, 1));
    click(u"SpeedButton_Change_Card_ID"_s);
    MemberCardPage& c = m_window->cardPage();
    // The page takes the old card from the list's current member, which leaves only the new one to
    // type; that is why the focus is already there.
    QCOMPARE(c.Edit_YUAN_KA_HAO->text(), u"A01"_s);
    QCOMPARE(c.LabelInformation2->text(), u"会员姓名：张三      卡内余额：20.00      剩余次数：0.00"_s);
    QCOMPARE(m_window->focusWidget(), c.Edit_XIN_KA_HAO);
    // Member 2 holds A02, so the lower-case form counts as taken. Only the new card is emptied,
    // and the old one stays filled in for the next attempt.
    Type_Keys(c.Edit_XIN_KA_HAO, u"a02"_s);
    Press_Key(c.Edit_XIN_KA_HAO, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList{u"新卡号已存在，请重新输入。"_s});
    QCOMPARE(c.Edit_XIN_KA_HAO->text(), QString());
    // Typed with blanks on both sides and stored without them. Enter only moves on to the button;
    // it is End that makes the change.
    Type_Keys(c.Edit_XIN_KA_HAO, u" N01 "_s);
    Press_Key(c.Edit_XIN_KA_HAO, Qt::Key_Return);
    QCOMPARE(m_window->focusWidget(), c.BitBtn_Change_Card);
    Press_Key(c.BitBtn_Change_Card, Qt::Key_End);
    QCOMPARE(m_window->pages()->currentWidget(), m_window->listPage());
    QCOMPARE(scalar(u"SELECT KA_HAO FROM HUI_YUAN_BIAO WHERE ID=1"_s).toString(), u"N01"_s);
    QCOMPARE(scalar(u"SELECT HUI_YUAN_KA_HAO FROM ZHI_FU_BIAO WHERE ID=1"_s).toString(), u"N01"_s);
    QCOMPARE(m_window->list().currentValue(u"KA_HAO"_s).toString(), u"N01"_s);

    // An unknown old card is refused and emptied; Esc goes back to the list.
    click(u"SpeedButton_Change_Card_ID"_s);
    c.Edit_YUAN_KA_HAO->setText(u"ZZZ"_s);
    c.Edit_XIN_KA_HAO->setText(u"Y1"_s);
    Press_Key(c.Edit_XIN_KA_HAO, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages.last(), u"原卡号不存在，请重新输入。"_s);
    QCOMPARE(c.Edit_YUAN_KA_HAO->text(), QString());
    QCOMPARE(m_window->focusWidget(), c.Edit_YUAN_KA_HAO);
    Press_Key(c.Edit_YUAN_KA_HAO, Qt::Key_Escape);
    QCOMPARE(m_window->pages()->currentWidget(), m_window->listPage());
}

void MembersWindowTest::columnResetWithAnswers_data() {
    // An empty optional stands for a cancelled prompt, which is different from an answer that is
    // wrong. Cancelling ends the command without a message, while a wrong password gets one.
    QTest::addColumn<QList<std::optional<QString>>>("passwords");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("points1");
    using P = QList<std::optional<QString>>;
    // The password is wrapped in blanks, which the check has to ignore. All three questions need a
    // Yes before member 1 drops from 5 points to 0.
    QTest::newRow("password in other case, three Yes")
        << P{u" 946 "_s} << QList<bool>{true, true, true} << QStringList{u"批量操作完成。"_s} << 0;
    QTest::newRow("No at the third question")
        << P{u"946"_s} << QList<bool>{true, true, false} << QStringList{} << 5;
    QTest::newRow("wrong password") << P{u"947"_s} << QList<bool>{} << QStringList{u"admin密码错误。"_s} << 5;
    QTest::newRow("cancelled") << P{std::nullopt} << QList<bool>{} << QStringList{} << 5;
}

// After a locate only the listed member is zeroed, the password typed hidden; the cursor
// stays on the member and the list keeps its filter.
void MembersWindowTest::columnResetWithAnswers() {
    QFETCH(QList<std::optional<QString>>, passwords);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, messages);
    QFETCH(int, points1);
    QVERIFY(open());
    m_f->prompts.inputAnswers = {u"张三"_s};
    click(u"SpeedButton_Locate"_s);
    QCOMPARE(m_window->list().rowCount(), 1);
    // Replaces the answers queued for the locate, which has finished by now; the next prompt is
    // the one for the password.
    m_f->prompts.inputAnswers = passwords;
    m_f->prompts.questionAnswers = answers;
    m_window->findChild<QAction*>(u"MenuItem_modify_dangqianjifen"_s)->trigger();
    QCOMPARE(m_f->prompts.messages, messages);
    QCOMPARE(m_f->prompts.inputsMasked.last(), true);
    QCOMPARE(scalar(u"SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID=1"_s).toInt(), points1);
    // Member 2 is outside the located list, so its 8 points must remain even when the reset goes
    // through.
    QCOMPARE(scalar(u"SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID=2"_s).toInt(), 8);
    QCOMPARE(m_window->list().rowCount(), 1);
    QCOMPARE(m_window->list().currentValue(u"ID"_s).toLongLong(), 1);
    // The list has to show the new value as well, and the unchanged 5 after a refusal.
    QCOMPARE(toMoney(m_window->list().currentValue(u"JI_FEN"_s)), Money::fromUnits(points1));
}

// The grid's columns and titles, row numbers for the ID, the status line without a count.
void MembersWindowTest::listAndStatusLine() {
    QVERIFY(open());
    const TableQuery& q = m_window->list();
    QStringList titles;
    QTableView* grid = m_window->grid();
    for (int visual = 0; visual < q.fieldCount(); ++visual) {
        // Columns can be moved, so the header is asked which field stands at each visible
        // position. The titles are thus compared in the order the user sees, with hidden fields
        // left out.
        const int logical = grid->horizontalHeader()->logicalIndex(visual);
        if (!grid->isColumnHidden(logical))
            titles << q.field(logical).displayLabel();
    }
    QCOMPARE(titles, (QStringList{u"序号"_s,     u"会员卡号"_s, u"会员姓名"_s, u"性别"_s,     u"生日"_s,
                                  u"级别"_s,     u"密码"_s,     u"积分比"_s,   u"折扣%"_s,    u"消费次数"_s,
                                  u"消费数量"_s, u"消费金额"_s, u"当前积分"_s, u"账户余额"_s, u"可用次数"_s,
                                  u"上次消费"_s, u"电话"_s,     u"邮箱"_s,     u"地址"_s,     u"备注"_s,
                                  u"创建时间"_s, u"开卡日期"_s}));
    QVERIFY(m_window->list().locate(u"ID"_s, 2));
    QCOMPARE(q.data(q.index(1, 0), Qt::DisplayRole).toString(), u"2"_s);
    const QString status = child<QLabel>(u"StatusBar1_Panel1"_s)->text();
    // Only the beginning is compared, so the rest of the line is free to differ.
    QVERIFY2(status.startsWith(u"  序号：2    卡号：A02    姓名：李四    总次数：0.00"_s),
             qPrintable(status));
    QVERIFY(!child<QLabel>(u"StatusBar1_Panel0"_s)->text().contains(u"共计"_s));
    // Locate a full phone number; a part finds none; show all returns to the member.
    m_f->prompts.inputAnswers = {u"13800000001"_s, u"1380"_s};
    click(u"SpeedButton_Locate"_s);
    QCOMPARE(q.rowCount(), 1);
    click(u"SpeedButton_Locate"_s);
    QCOMPARE(q.rowCount(), 0);
    click(u"SpeedButton_All"_s);
    QCOMPARE(q.rowCount(), 2);
    // Delete on the grid asks before deleting the current member; Enter moves on.
    m_f->prompts.questionAnswers = {true};
    key(u"DBGrid_HUI_YUAN_BIAO"_s, Qt::Key_Delete);
    QCOMPARE(m_f->prompts.questions, QStringList{u"删除记录 ？"_s});
    QCOMPARE(q.rowCount(), 1);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt(), 1);
    key(u"DBGrid_HUI_YUAN_BIAO"_s, Qt::Key_Return);
    QVERIFY(m_window->focusWidget() != grid);
}

void MembersWindowTest::listAndLabelsPrint() {
    // An amount with one decimal, so that the printed "1234.50" shows the two-decimal format.
    exec(u"UPDATE HUI_YUAN_BIAO SET XIAO_FEI_JIN_E=1234.5 WHERE ID=1"_s);
    QVERIFY(open());
    // The list is narrowed to one member first. The other member's absence from the PDF shows that
    // the report prints what is listed and not the whole table.
    m_f->prompts.inputAnswers = {u"A01"_s};
    click(u"SpeedButton_Locate"_s);
    Report list;
    QVERIFY(m_window->prepareReport(list));
    const QString listPdf = m_f->t.folder() + u"/list.pdf"_s;
    QString error;
    QVERIFY2(list.renderPdf(listPdf, &error), qPrintable(error));
    const QString listText = PdfTools::squeezed(PdfTools::pdfText(listPdf));
    for (const QString& expected :
         {u"会员资料表"_s, u"消费金额"_s, u"A01"_s, u"张三"_s, u"1234.50"_s, u"第1页共1页"_s})
        QVERIFY2(listText.contains(expected), qPrintable(expected + u'\n' + listText));
    QVERIFY(!listText.contains(u"李四"_s));

    // Three labels for the current member make three equal rows.
    const MemDataset rows = m_window->spec().labels.rows(m_window->list(), 3);
    QCOMPARE(rows.rowCount(), 3);
    Report labels;
    QVERIFY(m_window->prepareLabels(labels, rows));
    const QString labelPdf = m_f->t.folder() + u"/labels.pdf"_s;
    QVERIFY2(labels.renderPdf(labelPdf, &error), qPrintable(error));
    // zbar reports equal symbols once; the three labels show in the names.
    QStringList decoded = PdfTools::decodedBarcodes(labelPdf, m_f->t.folder());
    decoded.removeDuplicates();
    QCOMPARE(decoded, QStringList{u"A01"_s});
    QCOMPARE(PdfTools::squeezed(PdfTools::pdfText(labelPdf)).count(u"张三"_s), 3);

    // The label command asks for a count; a missing template says so.
    QFile::remove(m_f->context.paths().path(u"reports/customer_label.lrf"_s));
    m_f->prompts.inputAnswers = {u"x"_s};
    m_window->menuItem(u"MenuItem_Print_Label"_s)->trigger();
    QCOMPARE(m_f->prompts.inputs.last(), u"请输入要打印的会员标签数量："_s);
    QCOMPARE(m_f->prompts.messages.last(), u"找不到报表文件customer_label.lrf。"_s);
}

// The file import reads CSV; a blank rate gets the rate of no discount, not the column's
// default; a card already held refuses the whole file.
void MembersWindowTest::fileImportFillsTheRate() {
    // Set before the import, because the rate filled in for a missing one is expected to be 0
    // under this setting.
    m_f->context.settings().Discount_Type = 0;
    QVERIFY(open());
    const QString file = m_f->t.folder() + u"/members.csv"_s;
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file has no rate column at all, and the first and third fields of its only row are
    // empty. F1 must still be imported, with a rate of 0.
    f.write("SHI_JIAN,KA_HAO,MI_MA,XING_MING\r\n,F1,,Wang\r\n");
    f.close();
    m_f->prompts.fileAnswers = {file};
    m_window->menuItem(u"MenuItem_Import"_s)->trigger();
    QCOMPARE(m_f->prompts.messages, QStringList());
    // The import shows its progress to the end.
    QCOMPARE(m_f->prompts.progressTexts, QStringList{u"正在导入会员资料…"_s});
    QCOMPARE(m_f->prompts.progressSteps.last(), 100);
    QCOMPARE(toMoney(scalar(u"SELECT ZHE_KOU_LV FROM HUI_YUAN_BIAO WHERE KA_HAO='F1'"_s)), Money());
    QCOMPARE(m_window->list().rowCount(), 3);
    // The same file once more: F1 is a member by now, so one message appears and the count stays
    // at 2 + 1 = 3.
    m_f->prompts.fileAnswers = {file};
    m_window->menuItem(u"MenuItem_Import"_s)->trigger();
    QCOMPARE(m_f->prompts.messages.size(), 1);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt(), 3);
}

// A file cut off in the middle of a row names that row and imports none of the rows before it.
void MembersWindowTest::cutFileImportsNothing() {
    QVERIFY(open());
    const int before = scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt();
    const QString file = m_f->t.folder() + u"/members.csv"_s;
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("SHI_JIAN,KA_HAO,MI_MA,XING_MING\r\n,C1,,Wang\r\n,C2,,Li\r\n,C3");
    f.close();
    m_f->prompts.fileAnswers = {file};
    m_window->menuItem(u"MenuItem_Import"_s)->trigger();
    QCOMPARE(m_f->prompts.messages,
             QStringList{u"文件“members.csv”：不完整，第4行在中途中断，导入停止。没有导入任何记录。"_s});
    // C1 and C2 are complete rows, yet the count must not move: the file goes in as a whole or not
    // at all.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt(), before);
}

// A member file kept in a spreadsheet, in UTF-8 or the legacy code page: rate, points and
// balance in the forms a spreadsheet shows are read; a member whose points are no number is
// left out and named, the others are imported.
void MembersWindowTest::fileImportReadsAmounts_data() {
    QTest::addColumn<bool>("utf8");
    QTest::newRow("UTF-8") << true;
    QTest::newRow("GB18030") << false;
}

void MembersWindowTest::fileImportReadsAmounts() {
    QFETCH(bool, utf8);
    QVERIFY(open());
    const int before = scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt();
    const QString file = m_f->t.folder() + u"/members.csv"_s;
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QString text =
        u"创建时间,会员卡号,密码,会员姓名,性别,级别,生日,折扣%,积分比,当前积分,账户余额\r\n"
        ",P1,,王一,,,,９５,,\"1,280.00\",¥50\r\n"
        ",P2,,王二,,,,90,,一百,0\r\n"
        ",P3,,王三,,,,85,,１２,￥6.50\r\n"_s;
    // The same text in either encoding must give the same result, so the import has to recognise
    // the encoding from the bytes.
    f.write(utf8 ? text.toUtf8() : LegacyCodec().encode(text));
    f.close();
    m_f->prompts.fileAnswers = {file};
    m_window->menuItem(u"MenuItem_Import"_s)->trigger();
    QCOMPARE(
        m_f->prompts.messages,
        QStringList{u"文件“members.csv”：以下各行的数据不能读取，没有导入：\n第3行“当前积分”不是数字"_s});
    // P1 and P3 are added and P2 is left out, unlike a file cut off in the middle, which imports
    // nothing.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt(), before + 2);
    // Each member becomes one line of plain numbers, so "1,280.00" is expected as 1280 and "￥6.50"
    // as 6.5. The ORDER BY fixes the sequence for the comparison.
    QStringList stored;
    for (
        const QVariantList& row : m_f->t.db().rows(
            u"SELECT KA_HAO, ZHE_KOU_LV, JI_FEN, JIN_E FROM HUI_YUAN_BIAO WHERE KA_HAO LIKE 'P%' ORDER BY KA_HAO"_s))
        stored << QStringList{row.at(0).toString(), toMoney(row.at(1)).toPlainString(),
                              toMoney(row.at(2)).toPlainString(), toMoney(row.at(3)).toPlainString()}
                      .join(u'|');
    QCOMPARE(stored, (QStringList{u"P1|95|1280|50"_s, u"P3|85|12|6.5"_s}));
}

// The batch import: opened once, columns pasted through the paste dialog, written with the
// open list refreshed and the window closed.
void MembersWindowTest::batchImport() {
    QVERIFY(open());
    click(u"BitBtn_Import"_s);
    auto* import = qobject_cast<BatchImportWindow*>(m_f->context.windows().find(u"form_import_member"_s));
    QVERIFY(import);
    // A second click must bring up the window already open. The count over all top-level widgets
    // would find a duplicate that a lookup by name might miss.
    click(u"BitBtn_Import"_s);
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += w->objectName() == u"form_import_member" ? 1 : 0;
    QCOMPARE(windows, 1);

    auto* names = import->findChild<QPushButton*>(u"BitBtn_XING_MING"_s);
    // Names belong to cards, so this column is refused as long as no cards have been pasted.
    names->click();
    QCOMPARE(m_f->prompts.messages, QStringList{u"请先导入卡号。"_s});
    auto pasteWith = [&](const char* button, const QString& text) {
        // The click further down opens a modal dialog and returns only when it is closed, so the
        // timer has to be set first; it fires inside the dialog's own event loop. The text is
        // captured by value, and a failed check here leaves only the lambda.
        QTimer::singleShot(0, [text] {
            auto* dialog = qobject_cast<Tform_import_mode*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->Edit1->text(), u"huiyuanbiao"_s);
            dialog->Memo1->setPlainText(text);
            dialog->BitBtn1->click();
        });
        import->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    };
    // Three cards, of which a01 matches member 1 in other letter case. It still takes a row in the
    // table, which keeps the names pasted next in step with their cards.
    pasteWith("BitBtn_KA_HAO", u"G1\na01\nG2\n"_s);
    QCOMPARE(import->table().rows(), 3);
    import->grid()->selectRow(0);
    pasteWith("BitBtn_XING_MING", u"甲\n乙\n丙\n"_s);
    QVERIFY(!names->isEnabled());
    QVERIFY(import->findChild<QPushButton*>(u"BitBtn_KA_HAO1"_s)->isEnabled());
    m_f->prompts.questionAnswers = {true};
    import->findChild<QPushButton*>(u"BitBtn_OK"_s)->click();
    QCOMPARE(m_f->prompts.questions.last(), u"确认导入 ？"_s);
    // Only G1 and G2 are new, so 2 + 2 = 4. The third name belongs to G2, which shows that
    // skipping a01 did not shift the names.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt(), 4);
    QCOMPARE(scalar(u"SELECT XING_MING FROM HUI_YUAN_BIAO WHERE KA_HAO='G2'"_s).toString(), u"丙"_s);
    QCOMPARE(m_window->list().rowCount(), 4);
    QTRY_VERIFY(!m_f->context.windows().find(u"form_import_member"_s));
}

void MembersWindowTest::photoViewerCloses_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void MembersWindowTest::photoViewerCloses() {
    QFETCH(int, key);
    // A QPointer, because the viewer deletes itself after closing and the last check waits for
    // that.
    QPointer<QWidget> w = m_f->context.windows().create(u"form_member_photo"_s, m_f->context);
    auto* viewer = qobject_cast<Tform_member_photo*>(w.data());
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), u"会员照片"_s);
    // Set before showPhoto, which keeps the viewer open until a key closes it. The lambda runs in
    // between, checks the picture and presses the key.
    QTimer::singleShot(0, [viewer, key] {
        QVERIFY(viewer->isVisible());
        QVERIFY(!viewer->Image1->pixmap().isNull());
        Press_Key(viewer, Qt::Key(key));
    });
    viewer->showPhoto(jpeg(Qt::green));
    QTRY_VERIFY(!w);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

// The sales window's photo command hands the sale's member photo to the viewer.
void MembersWindowTest::photoFromTheSale() {
    // Only member 1 gets a photo. Member 2 is tried first and must get the message instead of an
    // empty viewer.
    exec(u"UPDATE HUI_YUAN_BIAO SET TU_PIAN=? WHERE ID=1"_s, {jpeg(Qt::red)});
    registerSalesWindows(m_f->context);
    m_f->context.Load_Station_Settings();
    Openers(m_f->context).Open_Sales_Window();
    QPointer<Tform_sales> sales = qobject_cast<Tform_sales*>(m_f->context.windows().find(u"form_sales"_s));
    QVERIFY(sales);
    m_f->prompts.questionAnswers = {false, false, false};
    for (const QString& card : {u"A02"_s, u"A01"_s}) {
        sales->Edit_Card_Id->setText(card);
        sales->BitBtn_Find_Member->click();
        QImage shown;
        // Runs while the viewer is open, takes a copy of its picture and closes it. With no viewer
        // open the cast gives null and the picture stays empty.
        QTimer::singleShot(0, [&shown] {
            if (auto* viewer = qobject_cast<Tform_member_photo*>(QApplication::activeModalWidget())) {
                shown = viewer->Image1->pixmap().toImage();
                Press_Key(viewer, Qt::Key_Escape);
            }
        });
        sales->menuItem(u"MenuItem_Member_Photo"_s)->trigger();
        if (card == u"A02") {
            QCOMPARE(m_f->prompts.messages.last(), u"会员照片为空，不能查看。"_s);
            QVERIFY(shown.isNull());
            QTimer::singleShot(0, [] {});  // the pending check above runs with no viewer
            // Without a viewer the timer above is still pending, and its lambda refers to the
            // local image. It has to run now, before that image goes out of scope at the end of
            // this pass.
            QApplication::processEvents();
        } else {
            QVERIFY(!shown.isNull());
            // One pixel from the middle is enough for a one-colour picture. JPEG shifts colours a
            // little, so red is tested by limits and not for equality.
            const QRgb middle = shown.pixel(shown.width() / 2, shown.height() / 2);
            QVERIFY2(qRed(middle) > 200 && qGreen(middle) < 60, qPrintable(QString::number(middle, 16)));
        }
    }
    // The sales window uses the fixture's context and cleanup does not delete it, so it has to go
    // here.
    delete sales;
}

// 类型浏览 opens the filter picker on the member levels; a level narrows the list, OK keeps
// it, 显示全部 shows every member again.
void MembersWindowTest::levelBrowseThroughTheFilterPicker() {
    ReferenceLists::Save_List(m_f->context.db(), u"LEI_XING"_s, {u"金卡"_s, u"银卡"_s});
    m_f->context.windows().registerWindow(u"form_filter"_s, WindowRegistry::Kind::Dialog,
                                          [](AppContext& ctx) -> QWidget* { return new Tform_filter(ctx); });
    QVERIFY(open());
    QAction* byLevel = m_window->menuItem(u"MenuItem_LEIXING_List"_s);
    QVERIFY(byLevel->isEnabled());
    QStringList entries;
    // Has to be set before the menu item is triggered, since the picker is modal and trigger()
    // returns only after OK.
    QTimer::singleShot(0, [&entries] {
        auto* picker = qobject_cast<Tform_filter*>(QApplication::activeModalWidget());
        QVERIFY(picker);
        for (int i = 0; i < picker->ListBox1->count(); ++i)
            entries << picker->ListBox1->item(i)->text();
        // Row 0 is the entry for all levels and the two saved levels follow, so row 2 is the
        // second level. Only member 2 has it.
        picker->ListBox1->setCurrentRow(2);
        picker->BitBtn_OK->click();
    });
    byLevel->trigger();
    QCOMPARE(entries, (QStringList{u"所有类型"_s, u"金卡"_s, u"银卡"_s, QString()}));
    QCOMPARE(m_window->list().rowCount(), 1);
    QCOMPARE(m_window->list().currentValue(u"KA_HAO"_s).toString(), u"A02"_s);
    click(u"SpeedButton_All"_s);
    QCOMPARE(m_window->list().rowCount(), 2);
}

// A long list shows its first 100 members at once and reads on as needed; a reset completes
// the read and zeroes every listed member; an edit reads the member again in place.
void MembersWindowTest::longListInPortions() {
    // Adds members 3 to 252, which is 250 rows and makes 252 in all, well beyond one portion of
    // 100. The photo is the single byte 'x', enough to see later whether a save kept it.
    exec(
        u"EXECUTE BLOCK AS DECLARE I INTEGER = 3; BEGIN WHILE (I <= 252) DO BEGIN "
        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, JI_FEN, TU_PIAN) VALUES (:I, 'L' || :I, 4, 'x'); I = I + 1; "
        "END END"_s);
    exec(u"ALTER SEQUENCE S_HUI_YUAN_BIAO_ID RESTART WITH 252"_s);
    QVERIFY(open());
    TableQuery& q = m_window->list();
    QCOMPARE(q.rowCount(), 100);
    QVERIFY(!q.complete());
    // The list does not read the photos at all, so the editor has to fetch one itself when it
    // opens on a member.
    QCOMPARE(q.fieldIndex(u"TU_PIAN"_s), -1);
    // The locate must reach member 200 although only 100 rows have been read so far.
    QVERIFY(q.locate(u"ID"_s, 200));
    click(u"SpeedButton_Edit"_s);
    type(u"Edit_XING_MING"_s, u"Zhou"_s);
    key(u"Edit_XING_MING"_s, Qt::Key_End);
    QCOMPARE(q.currentValue(u"XING_MING"_s).toString(), u"Zhou"_s);
    // The byte is no valid picture, so the editor cannot show it. Saving a changed name must still
    // leave it as it was.
    QCOMPARE(scalar(u"SELECT TU_PIAN FROM HUI_YUAN_BIAO WHERE ID=200"_s).toByteArray(), QByteArray("x"));
    m_f->prompts.inputAnswers = {u"946"_s};
    m_f->prompts.questionAnswers = {true, true, true};
    m_window->findChild<QAction*>(u"MenuItem_modify_dangqianjifen"_s)->trigger();
    // The reset covers the whole list, so the rows not yet read have to be read first. Afterwards
    // no member has points left, members 1 and 2 included.
    QVERIFY(q.complete());
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE JI_FEN<>0"_s).toInt(), 0);
    QCOMPARE(toMoney(q.currentValue(u"JI_FEN"_s)), Money());
    // Neither the edit nor the reset may move the cursor away from the member being worked on.
    QCOMPARE(q.currentValue(u"ID"_s).toLongLong(), 200);
}

// Takes pictures of the pages at two window sizes and, along the way, checks that each visible
// button lies wholly inside the main window. The smaller size is the harder case, where a button
// would first be pushed out.
void MembersWindowTest::screenshots() {
    exec(u"UPDATE HUI_YUAN_BIAO SET TU_PIAN=?, SHENG_RI='农历 08-15', BEI_ZHU='老顾客' WHERE ID=1"_s,
         {jpeg(QColor(80, 140, 200))});
    Tform_main main(m_f->context);
    QVERIFY(main.openAndShow());
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        // A maximised window would not take the new size, so it is put back to normal first.
        main.showNormal();
        main.resize(size);
        main.openers().Open_Members_Window();
        auto* w = qobject_cast<Tform_members*>(m_f->context.windows().find(u"form_members"_s));
        QVERIFY(w);
        QVERIFY(w->list().locate(u"ID"_s, 1));
        // The order matters: the editor is opened from the list, and it has to be cancelled again
        // before the card page is opened.
        for (const QString& page : {u"list"_s, u"editor"_s, u"card"_s}) {
            if (page == u"editor")
                w->findChild<QAbstractButton*>(u"SpeedButton_Edit"_s)->click();
            if (page == u"card") {
                w->findChild<QAbstractButton*>(u"BitBtn_Close1"_s)->click();
                w->findChild<QAbstractButton*>(u"SpeedButton_Change_Card_ID"_s)->click();
            }
            // Lets the layout settle after the page change; the positions measured below would
            // otherwise be those from before it.
            QApplication::processEvents();
            const QRect inside = main.rect();
            // Buttons on the pages not shown are skipped. The others are mapped to the main
            // window's coordinates, so that nested pages can be compared with one rectangle.
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                if (!b->isVisible())
                    continue;
                const QRect r(b->mapTo(&main, QPoint(0, 0)), b->size());
                QVERIFY2(inside.contains(r),
                         qPrintable(b->objectName() + u" outside at "_s + QString::number(size.width())));
            }
            ShellFixture::screenshot(&main, u"members_"_s + page + u'_' + QString::number(size.width()));
        }
        // Goes back from the card page to the list before the import is opened.
        w->findChild<QAbstractButton*>(u"BitBtn_Cancel_Change_Card"_s)->click();
        w->findChild<QAbstractButton*>(u"BitBtn_Import"_s)->click();
        QWidget* import = m_f->context.windows().find(u"form_import_member"_s);
        QVERIFY(import);
        // Fills the table directly, without the paste dialog, because only its look matters here.
        qobject_cast<BatchImportWindow*>(import)->table().pasteColumn(u"kahao"_s, u"H1\nH2\n"_s);
        QApplication::processEvents();
        ShellFixture::screenshot(&main, u"members_import_"_s + QString::number(size.width()));
        import->close();
        // A deferred delete normally waits until control returns to the event loop, which does not
        // happen inside this function. Sending those events here carries out the pending deletes
        // before the next size opens its windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QTEST_MAIN(MembersWindowTest)
#include "members_window_test.moc"
