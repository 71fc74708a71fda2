/*
 * Drives the employee list and its editor page through their real controls, then checks the three
 * places a result can show: the window, the prompts recorded by the fixture, and the rows in the
 * database. QtTest calls init() and cleanup() around each test function and each data row, so
 * every run starts from a new ShellFixture. A test first sets up rows and the session user, then
 * calls open(), which leaves the window in m_window for the helpers child(), click() and
 * selectCode(). The helpers use m_window without a check, so open() has to succeed before them.
 * Queued answers in the prompts must be in place before the click that asks for them.
 */
#include "core/base/CsvExchange.h"
#include "core/employees/EmployeeEditorPage.h"
#include "core/employees/EmployeeStore.h"
#include "core/employees/EmployeeWindows.h"
#include "core/employees/Tform_employees.h"
#include "core/lists/ListCommands.h"
#include "core/lists/SaveApart.h"
#include "core/lists/TableQuery.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "support/KeyWalk.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// The employees window driven through its controls, with the logged-in employee's rights.
class EmployeesWindowTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest finds these two by name and runs them around each test, and around each row of a
    // data-driven one.
    void init();
    void cleanup();
    void openerNeedsTheRight();
    void addEditRenameDelete();
    void duplicateCodeIsRefused();
    void administratorIsLocked();
    void adminCannotBeShadowed();
    // QtTest pairs a slot ending in _data with the test of the same name; the test then runs once
    // for each row and reads it with QFETCH.
    void administratorPlace_data();
    void administratorPlace();
    void administratorPasswordHidden();
    void editorKeysAndLengths();
    void editorKeysMoveOnce_data();
    void editorKeysMoveOnce();
    void rightsInScreenOrder_data();
    void rightsInScreenOrder();
    void locateAndShowAll();
    void searchThroughTheWindow();
    void photoIsStoredAsJpeg();
    void printsTheListToPdf();

private:
    // Gives null when the opener refuses; the tests check the result before they touch a control.
    Tform_employees* open();
    template <class T>
    T* child(const QString& name) {
        // findChild matches by object name and also accepts subclasses of T, so QAbstractButton
        // finds push buttons and tool buttons alike. A wrong name ends the whole run through
        // qFatal with the name printed, instead of a crash on a null pointer.
        T* w = m_window->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    // QAbstractButton::click() does nothing on a disabled button, so a test that cares about the
    // enabled state has to check it separately.
    void click(const QString& name) { child<QAbstractButton>(name)->click(); }
    // Makes the row current, which the edit, delete and grid steps work on. By default a failed
    // QVERIFY leaves only this helper: the failure is recorded, but the calling test runs on.
    void selectCode(const QString& code) { QVERIFY(m_window->list().locate(QStringLiteral("DAI_MA"), code)); }
    // Reads the database directly, past the window's list, so a check through it shows what was
    // really stored.
    QVariant scalar(const QString& sql) { return m_f->context.db().scalar(sql); }

    // Holds the context, its database and the recorded prompts for one test; it must outlive the
    // window.
    std::unique_ptr<ShellFixture> m_f;
    // A QPointer turns null when the window is deleted elsewhere, so cleanup() can delete it
    // without knowing whether it still exists.
    QPointer<Tform_employees> m_window;
};

void EmployeesWindowTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    // Most tests run as the administrator; a test about another user changes this before it calls
    // open().
    m_f->context.session().Current_User_Code = QStringLiteral("admin");
    // The reports go into the fixture's own folders, so printsTheListToPdf() can remove one
    // without touching the next test, which gets them again here.
    installDefaultReports(m_f->context.paths());
    registerEmployeeWindows(m_f->context);
}

void EmployeesWindowTest::cleanup() {
    // The window goes before the fixture whose context it was opened from. When it was never
    // opened, or a test has already deleted it, the pointer is null and the delete does nothing.
    delete m_window;
    m_f.reset();
}

Tform_employees* EmployeesWindowTest::open() {
    // Goes through the opener, so the rights check runs as it does for a user. The window is then
    // looked up by name; if it was refused, the cast of null gives null and the caller sees that.
    Openers(m_f->context).Open_Employees_Window();
    m_window = qobject_cast<Tform_employees*>(m_f->context.windows().find(QStringLiteral("form_employees")));
    if (m_window)
        m_window->resize(1100, 650);
    return m_window;
}

void EmployeesWindowTest::openerNeedsTheRight() {
    // The clerk exists as an employee and has the right set to 0, so the refusal comes from the
    // right itself and not from an unknown user.
    m_f->context.db().exec(
        QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, Q_YUAN_GONG_GUAN_LI) VALUES "
                       "(30, 'clerk', 0)"));
    m_f->context.session().Current_User_Code = QStringLiteral("clerk");
    QVERIFY(!open());
    // Comparing the whole list also proves that the refusal was shown once and that nothing else
    // was reported.
    QCOMPARE(m_f->prompts.messages, QStringList{Rights::Refused_Text});
}

// One chain on a single employee: added as c1, opened again, renamed to c2, then deleted. Each
// part needs the row the part before it left.
void EmployeesWindowTest::addEditRenameDelete() {
    QVERIFY(open());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("员工列表"));
    click(QStringLiteral("SpeedButton_Add"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("添加员工"));
    // For a new employee the rights can be set; administratorIsLocked() checks the opposite for
    // the administrator's row.
    QVERIFY(child<QWidget>(QStringLiteral("GroupBox_Quan_Xian"))->isEnabled());
    Type_Keys(child<QLineEdit>(QStringLiteral("Edit_DAI_MA")), QStringLiteral("c1"));
    child<QLineEdit>(QStringLiteral("Edit_XING_MING"))->insert(QStringLiteral("张三"));
    child<QComboBox>(QStringLiteral("ComboBox_ZHI_WU"))->setCurrentText(QStringLiteral("保安"));
    auto* rate = child<QLineEdit>(QStringLiteral("Edit_YONG_JIN_LV"));
    // Selecting first makes the typed 3.5 replace whatever the box holds; otherwise it would be
    // added to that text.
    rate->selectAll();
    Type_Keys(rate, QStringLiteral("3.5"));
    // The only right the test touches. Below it must be stored as 0, while the untouched
    // Q_XIAO_SHOU_KAI_DAN must be 1, so a new employee starts with that one ticked.
    child<QCheckBox>(QStringLiteral("CheckBox_Q_XIU_GAI_JIA_GE"))->setChecked(false);
    Press_Key(child<QLineEdit>(QStringLiteral("Edit_DAI_MA")), Qt::Key_End);  // the save key
    // An empty list means the save was not refused; the title on the next line shows that the
    // editor has given way to the list.
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("员工列表"));
    QCOMPARE(scalar(QStringLiteral("SELECT XING_MING FROM YUAN_GONG_BIAO WHERE DAI_MA='c1'")).toString(),
             u"张三"_s);
    QCOMPARE(scalar(QStringLiteral("SELECT Q_XIU_GAI_JIA_GE FROM YUAN_GONG_BIAO WHERE DAI_MA='c1'")).toInt(),
             0);
    QCOMPARE(
        scalar(QStringLiteral("SELECT Q_XIAO_SHOU_KAI_DAN FROM YUAN_GONG_BIAO WHERE DAI_MA='c1'")).toInt(),
        1);
    // Both sides are turned into Money, so the check does not hang on how many decimals the
    // database returns.
    QCOMPARE(toMoney(scalar(QStringLiteral("SELECT YONG_JIN_LV FROM YUAN_GONG_BIAO WHERE DAI_MA='c1'"))),
             Money::parseOrZero(u"3.5"));
    // A position typed into the combo joins its list.
    const QStringList jobs =
        scalar(QStringLiteral("SELECT ZHI_WU FROM SHU_XING_BIAO")).toString().split(u"\r\n"_s);
    // The positions are one text with CR LF between them. The second name was not typed here, so
    // finding it shows that adding a position keeps the earlier ones.
    QVERIFY(jobs.contains(u"保安"_s) && jobs.contains(u"收银员"_s));
    QCOMPARE(scalar(QStringLiteral("SELECT ZHI_WU FROM YUAN_GONG_BIAO WHERE DAI_MA='c1'")).toString(),
             u"保安"_s);
    // The administrator's row and c1.
    QCOMPARE(m_window->list().rowCount(), 2);
    ShellFixture::screenshot(m_window, QStringLiteral("employees_list"));

    // Rename the employee who is logged in: sales and payments follow, and so does the session.
    m_f->context.db().exec(
        QStringLiteral("INSERT INTO XIAO_SHOU_BIAO (ID, XIAO_SHOU_YUAN, SHOU_YIN_YUAN) "
                       "VALUES (1, 'C1', 'c1')"));
    m_f->context.db().exec(QStringLiteral("INSERT INTO ZHI_FU_BIAO (ID, SHOU_YIN_YUAN) VALUES (1, 'c1')"));
    // The session and one sales column hold C1 while the employee's row says c1, so the rename
    // only passes if it matches codes in any letter case.
    m_f->context.session().Current_User_Code = QStringLiteral("C1");
    selectCode(QStringLiteral("c1"));
    auto* grid = child<QTableView>(QStringLiteral("DBGrid_YUAN_GONG_BIAO"));
    // Emits the grid's signal in place of a mouse double-click; it carries the current index,
    // which selectCode() has just set.
    emit grid->doubleClicked(grid->currentIndex());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("编辑员工"));
    QCOMPARE(child<QLineEdit>(QStringLiteral("Edit_XING_MING"))->text(), QStringLiteral("张三"));
    // The right stored as 0 has to come back unticked, which checks the way from the database to
    // the page as well.
    QVERIFY(!child<QCheckBox>(QStringLiteral("CheckBox_Q_XIU_GAI_JIA_GE"))->isChecked());
    // Saving and going on to a new employee belongs to adding, so the button is off while an
    // existing one is edited.
    QVERIFY(!child<QPushButton>(QStringLiteral("BitBtn_Save_New"))->isEnabled());
    ShellFixture::screenshot(m_window, QStringLiteral("employees_editor"));
    auto* code = child<QLineEdit>(QStringLiteral("Edit_DAI_MA"));
    code->setText(QStringLiteral("c2"));
    click(QStringLiteral("BitBtn_Save"));
    QCOMPARE(m_f->prompts.messages, QStringList());
    // The sales lines and payments were rewritten apart from the window, with progress.
    QCOMPARE(m_f->prompts.progressTexts, QStringList{SaveApart::Progress_Text});
    QCOMPARE(scalar(QStringLiteral("SELECT XIAO_SHOU_YUAN FROM XIAO_SHOU_BIAO WHERE ID=1")).toString(),
             u"c2"_s);
    QCOMPARE(scalar(QStringLiteral("SELECT SHOU_YIN_YUAN FROM XIAO_SHOU_BIAO WHERE ID=1")).toString(),
             u"c2"_s);
    QCOMPARE(scalar(QStringLiteral("SELECT SHOU_YIN_YUAN FROM ZHI_FU_BIAO WHERE ID=1")).toString(), u"c2"_s);
    // If the session kept C1, the logged-in user would have a code that no row holds any more.
    QCOMPARE(m_f->context.session().Current_User_Code, QStringLiteral("c2"));
    // The list stays on the employee after the save, found under the new code.
    QCOMPARE(m_window->list().currentValue(QStringLiteral("DAI_MA")).toString(), QStringLiteral("c2"));

    // Delete: No keeps the row, Yes deletes it.
    m_f->context.session().Current_User_Code = QStringLiteral("admin");
    // The answers are used in order: the first click gets No and the count stays at 2, the second
    // gets Yes and it falls to 1.
    m_f->prompts.questionAnswers << false << true;
    click(QStringLiteral("SpeedButton_Delete"));
    QCOMPARE(m_window->list().rowCount(), 2);
    click(QStringLiteral("SpeedButton_Delete"));
    QCOMPARE(m_f->prompts.questions.size(), 2);
    QCOMPARE(m_window->list().rowCount(), 1);
    // An invalid value means no row matched, so the employee is gone from the table and not just
    // from the list.
    QVERIFY(!scalar(QStringLiteral("SELECT ID FROM YUAN_GONG_BIAO WHERE DAI_MA='c2'")).isValid());
}

void EmployeesWindowTest::duplicateCodeIsRefused() {
    QVERIFY(open());
    click(QStringLiteral("SpeedButton_Add"));
    // The stored code is admin; the capitals check that a duplicate is found in any letter case.
    child<QLineEdit>(QStringLiteral("Edit_DAI_MA"))->setText(QStringLiteral("ADMIN"));
    click(QStringLiteral("BitBtn_Save_New"));
    // Blanks alone count as no code and get their own message, not the one for duplicates.
    child<QLineEdit>(QStringLiteral("Edit_DAI_MA"))->setText(QStringLiteral("  "));
    click(QStringLiteral("BitBtn_Save"));
    QCOMPARE(m_f->prompts.messages,
             QStringList({QStringLiteral("此员工编号已存在。"), QStringLiteral("请输入员工编号。")}));
    // After both refusals the editor is still open for adding, and the count below shows that
    // nothing was written.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("添加员工"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM YUAN_GONG_BIAO")).toInt(), 1);
    // Save-and-add empties the page; copy-and-add keeps everything but the code.
    child<QLineEdit>(QStringLiteral("Edit_DAI_MA"))->setText(QStringLiteral("a1"));
    child<QLineEdit>(QStringLiteral("Edit_XING_MING"))->setText(QStringLiteral("李四"));
    // Saves a1 and stays in the editor with the name filled in; the 2 in the title counts the
    // employee now being entered.
    click(QStringLiteral("BitBtn_Copy_One"));
    QCOMPARE(child<QLineEdit>(QStringLiteral("Edit_DAI_MA"))->text(), QString());
    QCOMPARE(child<QLineEdit>(QStringLiteral("Edit_XING_MING"))->text(), QStringLiteral("李四"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("添加员工 - 2"));
    child<QLineEdit>(QStringLiteral("Edit_DAI_MA"))->setText(QStringLiteral("a2"));
    // Insert saves and starts an empty page. The title goes on to 3 and the copied name is gone
    // from the box.
    Press_Key(child<QLineEdit>(QStringLiteral("Edit_DAI_MA")), Qt::Key_Insert);
    QCOMPARE(child<QLineEdit>(QStringLiteral("Edit_XING_MING"))->text(), QString());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("添加员工 - 3"));
    // The name was typed for a1 only, so finding it on a2 shows that the copied text is stored and
    // not just displayed.
    QCOMPARE(scalar(QStringLiteral("SELECT XING_MING FROM YUAN_GONG_BIAO WHERE DAI_MA='a2'")).toString(),
             u"李四"_s);
    Press_Key(child<QLineEdit>(QStringLiteral("Edit_DAI_MA")), Qt::Key_Escape);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("员工列表"));
}

void EmployeesWindowTest::administratorIsLocked() {
    QVERIFY(open());
    selectCode(QStringLiteral("admin"));
    click(QStringLiteral("SpeedButton_Delete"));
    QCOMPARE(m_f->prompts.messages, QStringList{QStringLiteral("管理员账号不能删除。")});
    // The refusal comes before the confirmation, so the user is never asked about a deletion that
    // cannot happen.
    QVERIFY(m_f->prompts.questions.isEmpty());
    click(QStringLiteral("SpeedButton_Edit"));
    QVERIFY(!child<QLineEdit>(QStringLiteral("Edit_DAI_MA"))->isEnabled());
    QVERIFY(!child<QWidget>(QStringLiteral("GroupBox_Quan_Xian"))->isEnabled());
    // Opened with Alt+E from a toolbar button, the editor's first box that takes keys has the
    // focus: the code is locked, so the password.
    Press_Key(child<QLineEdit>(QStringLiteral("Edit_DAI_MA")), Qt::Key_Escape);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("员工列表"));
    // The key goes to a toolbar button, not to the grid, so the shortcut has to work wherever the
    // focus is in the list.
    Press_Key(child<QWidget>(QStringLiteral("SpeedButton_Add")), Qt::Key_E, Qt::AltModifier);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("编辑员工"));
    // The next line dereferences the focus widget, which is null when nothing has the focus.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit_MI_MA"));
}

// Another row may never take the administrator's code in any letter case: the rights check
// would then refuse the administrator everything.
void EmployeesWindowTest::adminCannotBeShadowed() {
    Database& db = m_f->context.db();
    db.exec(QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA) VALUES (40, 'clerk')"));
    QVERIFY(open());
    TableQuery& list = m_window->list();
    // Grid edit mode.
    selectCode(QStringLiteral("clerk"));
    m_window->findChild<QAction*>(QStringLiteral("MenuItem_Edit_Mode"))->trigger();
    // The row comes from the selection made above and the column is looked up by name, so the test
    // does not depend on the order of the columns.
    const QModelIndex code = list.index(list.currentRow(), list.fieldIndex(QStringLiteral("DAI_MA")));
    // setData() gives false when the change is refused. The duplicate and the 300 characters are
    // turned down, each with its message, and clerk2 is taken and stored at once: the table is
    // read below with no save in between.
    QVERIFY(!list.setData(code, QStringLiteral("ADMIN"), Qt::EditRole));
    QVERIFY(!list.setData(code, QString(300, u'x'), Qt::EditRole));
    QVERIFY(list.setData(code, QStringLiteral("clerk2"), Qt::EditRole));
    QCOMPARE(m_f->prompts.messages,
             QStringList({QStringLiteral("此员工编号已存在。"), QStringLiteral("“员工编号”最多255个字。")}));
    QCOMPARE(scalar(QStringLiteral("SELECT DAI_MA FROM YUAN_GONG_BIAO WHERE ID=40")).toString(), u"clerk2"_s);
    // Import: a file whose second row is ADMIN imports nothing.
    const QString file = m_f->t.folder() + QStringLiteral("/employees.csv");
    // An empty result means the export succeeded; otherwise it holds text.
    QVERIFY(Save_Dataset_CSV(list, file, 1, true).isEmpty());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString text = LegacyCodec().decode(f.readAll());
    f.close();
    // The tab before and the comma after tie each replacement to a whole code field, so the same
    // letters elsewhere in the file stay as they are. The text is decoded with LegacyCodec but
    // written back as UTF-8, so the import has to read that too.
    text.replace(u"\tclerk2,"_s, u"\tnew1,"_s).replace(u"\tadmin,"_s, u"\tADMIN,"_s);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    // Closing writes out what is still buffered; the import opens the file by name and would
    // otherwise miss it.
    f.close();
    const CsvLoadResult result =
        ListCommands::Load_Table_CSV(db, list, file, QStringLiteral("YUAN_GONG_BIAO"));
    QCOMPARE(result.message,
             QStringLiteral("文件“employees.csv”：第2行导入失败：此员工编号已存在。没有导入任何记录。"));
    // The row with new1 comes before the refused one, yet the table still holds only admin and
    // clerk2: a failed import leaves none of its rows behind.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM YUAN_GONG_BIAO")).toInt(), 2);
    // A session made by hand for admin checks the rule itself: the lookup by code still reaches
    // the administrator's own rights.
    Session session{QStringLiteral("admin"), {}};
    QVERIFY(Rights(db, session, m_f->prompts).Has_Right(QStringLiteral("Q_YUAN_GONG_GUAN_LI")));
}

// The ways to the administrator's place, tried by an employee manager and by the administrator:
// only the administrator changes the administrator's row, never its code, state or rights, and
// no other row takes the administrator's code in any form (letter case, blanks, full-width),
// also after the administrator's code was changed in an older database.
void EmployeesWindowTest::administratorPlace_data() {
    QTest::addColumn<bool>("renamed");    // an older database gave the administrator another code
    QTest::addColumn<QString>("user");    // admin (the administrator) or mgr (employee manager)
    QTest::addColumn<QString>("way");     // editor, add, grid, import
    QTest::addColumn<QString>("target");  // the row worked on: admin (the administrator) or mgr
    // Only the grid way reads this column; the editor always writes the password, and the add and
    // import ways always write the code.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    // Empty means that the change must succeed; otherwise it is the refusal expected.
    QTest::addColumn<QString>("message");
    // The three refusals: own when a manager touches the administrator's row, locked when the
    // administrator changes its own code, state or rights, taken when another row would get the
    // administrator's code.
    const QString own = EmployeeStore::Admin_Own_Row;
    const QString locked = EmployeeStore::Admin_Locked;
    const QString taken = EmployeeStore::Duplicate_Code;
    const QString a = u"admin"_s;
    const QString m = u"mgr"_s;
    const QString code = u"DAI_MA"_s;
    QTest::newRow("editor: manager opens the administrator") << false << m << "editor" << a << "MI_MA"
                                                             << "x1" << own;
    // Together with the same change in the grid, the only rows with an empty message: its own
    // password is what the administrator may change here.
    QTest::newRow("editor: administrator's own password") << false << a << "editor" << a << "MI_MA"
                                                          << "x1" << QString();
    QTest::newRow("add: ADMIN") << false << m << "add" << m << code << "ADMIN" << taken;
    QTest::newRow("add: with blanks") << false << m << "add" << m << code << " ad min " << taken;
    QTest::newRow("add: full-width") << false << m << "add" << m << code << u"ａｄｍｉｎ"_s << taken;
    // Mixes three disguises: full-width letters, a capital first letter and the ideographic blank
    // U+3000 in the middle. All have to be folded away before the codes are compared.
    QTest::newRow("add: full-width blank")
        << false << m << "add" << m << code << u"Ａｄ\u3000ｍｉｎ"_s << taken;
    QTest::newRow("add: by the administrator too") << false << a << "add" << m << code << "Admin" << taken;
    // The administrator's row now says boss, so no row holds admin. The code must be refused all
    // the same, which a plain search for duplicates would not do.
    QTest::newRow("add: after the administrator was renamed")
        << true << m << "add" << m << code << "admin" << taken;
    QTest::newRow("grid: manager renames the administrator")
        << false << m << "grid" << a << code << "old" << own;
    QTest::newRow("grid: manager sets its password") << false << m << "grid" << a << "MI_MA"
                                                     << "x1" << own;
    QTest::newRow("grid: manager switches it off") << false << m << "grid" << a << "ZHUANG_TAI"
                                                   << "0" << own;
    QTest::newRow("grid: administrator renames himself")
        << false << a << "grid" << a << code << "old" << locked;
    QTest::newRow("grid: administrator switches himself off") << false << a << "grid" << a << "ZHUANG_TAI"
                                                              << "0" << locked;
    QTest::newRow("grid: administrator takes a right away")
        << false << a << "grid" << a << "Q_YUAN_GONG_GUAN_LI"
        << "0" << locked;
    QTest::newRow("grid: administrator's own password") << false << a << "grid" << a << "MI_MA"
                                                        << "x1" << QString();
    QTest::newRow("grid: manager becomes ADMIN ") << false << m << "grid" << m << code << "ADMIN " << taken;
    QTest::newRow("grid: manager becomes full-width admin")
        << false << m << "grid" << m << code << u"ａｄｍｉｎ"_s << taken;
    QTest::newRow("grid: manager becomes admin after the rename")
        << true << m << "grid" << m << code << "admin" << taken;
    QTest::newRow("import: admin") << false << m << "import" << m << code << "admin" << taken;
    QTest::newRow("import: full-width") << false << m << "import" << m << code << u"ａｄｍｉｎ"_s << taken;
    QTest::newRow("import: after the rename") << true << m << "import" << m << code << "ADMIN" << taken;
}

void EmployeesWindowTest::administratorPlace() {
    QFETCH(bool, renamed);
    QFETCH(QString, user);
    QFETCH(QString, way);
    QFETCH(QString, target);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Database& db = m_f->context.db();
    // The administrator is the employee with the lowest ID, not the one whose code is admin; that
    // is why it can still be told apart after the rename. It is read before mgr is added.
    const qint64 adminId = EmployeeStore::Lowest_Employee_Id(db);
    const QString adminCode = renamed ? u"boss"_s : u"admin"_s;
    // Written straight to the table before the window opens, past the rules under test, to stand
    // for a database in which the rename has already happened.
    db.exec(u"UPDATE YUAN_GONG_BIAO SET DAI_MA=? WHERE ID=?"_s, {adminCode, adminId});
    // The manager is active and holds the right to manage employees, so the window opens and a
    // refusal can only come from the rules about the administrator.
    db.exec(
        u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, MI_MA, ZHUANG_TAI, Q_YUAN_GONG_GUAN_LI) VALUES "
        "(40, 'mgr', '1', 1, 1)"_s);
    // In the data rows admin means the role, not the code: it becomes boss when the row was
    // renamed, while mgr is used as it stands. The target is treated the same way below.
    m_f->context.session().Current_User_Code = user == u"admin" ? adminCode : user;
    const QString sql =
        u"SELECT DAI_MA, MI_MA, ZHUANG_TAI, Q_YUAN_GONG_GUAN_LI FROM YUAN_GONG_BIAO WHERE ID=?"_s;
    // A snapshot of the four guarded columns, taken before the window can change anything.
    const QList<QVariantList> before = db.rows(sql, {adminId});
    QVERIFY(open());
    TableQuery& list = m_window->list();
    const QString row = target == u"admin" ? adminCode : target;
    if (way == u"editor") {
        selectCode(row);
        click(u"SpeedButton_Edit"_s);
        // When a message is expected, the Edit click itself is refused and there is no page to
        // fill in.
        if (message.isEmpty()) {
            child<QLineEdit>(u"Edit_MI_MA"_s)->setText(value);
            click(u"BitBtn_Save"_s);
        }
    } else if (way == u"add") {
        click(u"SpeedButton_Add"_s);
        child<QLineEdit>(u"Edit_DAI_MA"_s)->setText(value);
        click(u"BitBtn_Save"_s);
    } else if (way == u"grid") {
        selectCode(row);
        m_window->findChild<QAction*>(u"MenuItem_Edit_Mode"_s)->trigger();
        const QModelIndex cell = list.index(list.currentRow(), list.fieldIndex(column));
        // The return value has to agree with the message: true just when no refusal is expected.
        QCOMPARE(list.setData(cell, value, Qt::EditRole), message.isEmpty());
    } else {
        // A file of one employee, as exported, with the code changed.
        const QString file = m_f->t.folder() + u"/employees.csv"_s;
        // The export follows the list's filter, so the file holds only the manager's row; the
        // count makes sure of that. The filter is cleared again before the import.
        list.setExactFilter(u"DAI_MA"_s, row);
        QCOMPARE(list.rowCount(), 1);
        QVERIFY(Save_Dataset_CSV(list, file, 1, true).isEmpty());
        list.clearFilter();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString text = LegacyCodec().decode(f.readAll());
        f.close();
        // replace() gives no sign when it finds nothing, so without this check the file could be
        // imported with the code unchanged.
        QVERIFY(text.contains(u"\tmgr,"_s));
        text.replace(u"\tmgr,"_s, u"\t"_s + value + u","_s);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        const CsvLoadResult result = ListCommands::Load_Table_CSV(db, list, file, u"YUAN_GONG_BIAO"_s);
        // The import wraps the refusal in a sentence with the file and the row number, so it is
        // searched for rather than compared whole.
        QVERIFY2(result.message.contains(message), qPrintable(result.message));
        QCOMPARE(result.rowsAdded, 0);
    }
    // The import hands its refusal back in the result, so only the other ways are checked against
    // the prompts.
    if (way != u"import")
        QCOMPARE(m_f->prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    const QList<QVariantList> after = db.rows(sql, {adminId});
    if (message.isEmpty()) {
        // The positions follow the SELECT above: 0 is the code, 1 the password, 2 the state. Both
        // successful cases set the password, so that alone may differ.
        QCOMPARE(after.first().at(1).toString(), value);
        QCOMPARE(after.first().at(0), before.first().at(0));
        QCOMPARE(after.first().at(2).toInt(), 1);
    } else {
        // A refusal must leave all four columns as they were, with no part of the change written.
        QCOMPARE(after, before);
    }
    // No other employee reads as the administrator.
    int alike = 0;
    // Folds each stored code before comparing, so a disguised admin counts as well. One match is
    // right normally, the administrator itself; after the rename it is boss and there must be
    // none.
    for (const QVariant& stored : db.column(u"SELECT DAI_MA FROM YUAN_GONG_BIAO"_s))
        alike += EmployeeStore::Folded_Code(stored.toString()) == u"admin" ? 1 : 0;
    QCOMPARE(alike, renamed ? 0 : 1);
}

// The list shows the administrator's password to the administrator only.
void EmployeesWindowTest::administratorPasswordHidden() {
    Database& db = m_f->context.db();
    db.exec(
        u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, MI_MA, ZHUANG_TAI, Q_YUAN_GONG_GUAN_LI) VALUES "
        "(40, 'mgr', 'm1', 1, 1)"_s);
    // The same list is opened once for each user, with only the session changed in between.
    for (const QString& user : {u"mgr"_s, u"admin"_s}) {
        m_f->context.session().Current_User_Code = user;
        QVERIFY(open());
        TableQuery& list = m_window->list();
        const int password = list.fieldIndex(u"MI_MA"_s);
        selectCode(u"admin"_s);
        QCOMPARE(list.currentValue(u"MI_MA"_s).toString(), user == u"admin" ? u"946"_s : u"******"_s);
        selectCode(u"mgr"_s);
        // The masking covers the administrator's row only: both users see the manager's password
        // as stored.
        QCOMPARE(list.value(list.currentRow(), password).toString(), u"m1"_s);
        // Deleted here so that the next pass opens a window for the other user; m_window turns
        // null, and cleanup() has nothing left to delete after the last pass.
        delete m_window;
    }
}

// Enter moves on from every input, combo boxes included; Delete works in the rate inputs;
// no input takes more text than its column holds.
void EmployeesWindowTest::editorKeysAndLengths() {
    QVERIFY(open());
    m_window->show();
    // Focus is only given in a window that is on the screen, and the checks below read
    // QApplication::focusWidget().
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    click(QStringLiteral("SpeedButton_Add"));
    auto* name = child<QLineEdit>(QStringLiteral("Edit_XING_MING"));
    name->setFocus();
    const QStringList order = {u"ComboBox_XING_BIE"_s, u"ComboBox_ZHI_WU"_s, u"Edit_YONG_JIN_LV"_s};
    for (const QString& next : order) {
        // Each press goes to whichever input has the focus now, so the three steps form a chain:
        // name, the two combo boxes, then the rate.
        Press_Key(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    auto* rate = child<QLineEdit>(QStringLiteral("Edit_YONG_JIN_LV"));
    rate->setText(QStringLiteral("12.50"));
    // With the cursor in front, Delete takes the first character: 12.50 becomes 2.50.
    rate->setCursorPosition(0);
    Press_Key(rate, Qt::Key_Delete);
    QCOMPARE(rate->text(), QStringLiteral("2.50"));
    // X11 sends Delete with the character U+007F.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
    // The event carries a character as well as the key, so an input that sifts typed characters
    // could refuse it. It must still delete, giving .50. sendEvent() returns after the event is
    // handled, so the text can be read at once.
    QApplication::sendEvent(rate, &del);
    QCOMPARE(rate->text(), QStringLiteral(".50"));
    QCOMPARE(child<QLineEdit>(QStringLiteral("Edit_DAI_MA"))->maxLength(), 255);
    QCOMPARE(child<QComboBox>(QStringLiteral("ComboBox_ZHI_WU"))->lineEdit()->maxLength(), 255);
    child<QLineEdit>(QStringLiteral("Edit_DAI_MA"))->setText(QStringLiteral("c9"));
    // The box cuts the 300 characters to its limit, so the save passes without a message and 255
    // are stored. CHAR_LENGTH counts characters, not bytes, which matters for Chinese text.
    child<QLineEdit>(QStringLiteral("Edit_BEI_ZHU"))->setText(QString(300, u'备'));
    click(QStringLiteral("BitBtn_Save"));
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(scalar(u"SELECT CHAR_LENGTH(BEI_ZHU) FROM YUAN_GONG_BIAO WHERE DAI_MA='c9'"_s).toInt(), 255);
}

void EmployeesWindowTest::editorKeysMoveOnce_data() {
    QTest::addColumn<int>("key");
    // The two lists go in pairs: the key pressed on from[i] must leave the focus on to[i], so they
    // need the same length.
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QStringList>("to");
    const QStringList inputs{u"Edit_DAI_MA"_s,
                             u"Edit_MI_MA"_s,
                             u"Edit_XING_MING"_s,
                             u"ComboBox_XING_BIE"_s,
                             u"ComboBox_ZHI_WU"_s,
                             u"Edit_YONG_JIN_LV"_s,
                             u"Edit_ZHE_KOU_LV"_s,
                             u"Edit_DIAN_HUA"_s,
                             u"Edit_YOU_XIANG"_s,
                             u"Edit_DI_ZHI"_s,
                             u"CheckBox_Q_XIAO_SHOU_KAI_DAN"_s};
    // The first ten inputs against the same list moved on by one: Edit_DAI_MA leads to Edit_MI_MA,
    // and the tenth, Edit_DI_ZHI, to the first rights box.
    QTest::newRow("Enter") << int(Qt::Key_Return) << inputs.mid(0, 10) << inputs.mid(1);
    // The position combo keeps Down for itself, so the focus stays there. From Cancel the order
    // wraps round to the code.
    QTest::newRow("Down") << int(Qt::Key_Down)
                          << QStringList{u"Edit_DAI_MA"_s, u"ComboBox_ZHI_WU"_s, u"Edit_DI_ZHI"_s,
                                         u"BitBtn_Cancel"_s}
                          << QStringList{u"Edit_MI_MA"_s, u"ComboBox_ZHI_WU"_s,
                                         u"CheckBox_Q_XIAO_SHOU_KAI_DAN"_s, u"Edit_DAI_MA"_s};
    // Up from the Save button goes back into the rights, to Q_KU_CUN_PAN_DIAN.
    QTest::newRow("Up") << int(Qt::Key_Up) << QStringList{u"Edit_MI_MA"_s, u"Edit_DI_ZHI"_s, u"BitBtn_Save"_s}
                        << QStringList{u"Edit_DAI_MA"_s, u"Edit_YOU_XIANG"_s,
                                       u"CheckBox_Q_KU_CUN_PAN_DIAN"_s};
    // The four boxes named apart keep Enter (it does not move on from them).
    QTest::newRow("Enter on a box kept apart")
        << int(Qt::Key_Return) << QStringList{u"CheckBox_Q_QIAN_ZHANG_XIAO_SHOU"_s}
        << QStringList{u"CheckBox_Q_QIAN_ZHANG_XIAO_SHOU"_s};
}

// In the editor Enter and Down go on to the next input once, Up back, as the input order says.
void EmployeesWindowTest::editorKeysMoveOnce() {
    QFETCH(int, key);
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    QVERIFY(open());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The page for a new employee is used because its code box takes the focus; on the
    // administrator's row it is disabled.
    click(QStringLiteral("SpeedButton_Add"));
    // A key handled both by the input and by the window would move two places, and the names would
    // no longer match.
    QCOMPARE(Focus_After_Each(m_window, from, Qt::Key(key)), to);
    // No message means that moving the focus did not set off a save of the empty page.
    QCOMPARE(m_f->prompts.messages, QStringList());
}

void EmployeesWindowTest::rightsInScreenOrder_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

// Tab and Enter visit the rights row by row, left then right, as they stand on the screen, so
// that ticking them in turn gives the rights meant.
void EmployeesWindowTest::rightsInScreenOrder() {
    QFETCH(int, key);
    QVERIFY(open());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    click(QStringLiteral("SpeedButton_Add"));
    QList<const QWidget*> boxes;
    for (const QCheckBox* box : child<QGroupBox>(u"GroupBox_Quan_Xian"_s)->findChildren<QCheckBox*>()) {
        // Boxes that are hidden cannot be reached by key, so they are left out. The window must be
        // shown by now, or every box would count as hidden.
        if (box->isVisible())
            boxes << box;
    }
    // Pairs compare y first and x second: a box at y 30, x 5 comes after one at y 10, x 200. Boxes
    // of one row must therefore have exactly the same y.
    std::sort(boxes.begin(), boxes.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    QStringList onScreen;
    for (const QWidget* box : boxes)
        onScreen << box->objectName();
    // A right added to the page or hidden from it changes this number.
    QCOMPARE(onScreen.size(), 26);
    // Enter does not move on from the two credit boxes: Tab goes on from there.
    child<QCheckBox>(u"CheckBox_Q_XIAO_SHOU_KAI_DAN"_s)->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Each pass adds one name whether or not the focus moved, so the loop ends even when a key
    // gets stuck, and the comparison then shows where.
    while (visited.size() < onScreen.size()) {
        const bool keptApart = visited.last() == u"CheckBox_Q_QIAN_ZHANG_XIAO_SHOU" ||
                               visited.last() == u"CheckBox_Q_YING_SHOU_GUAN_LI";
        // In the Tab run both choices are Tab; the exception only matters for Enter.
        Press_At_Focus(keptApart ? Qt::Key_Tab : Qt::Key(key));
        visited << QApplication::focusWidget()->objectName();
    }
    // Compares the whole path, so a box skipped, visited twice or out of turn fails here.
    QCOMPARE(visited, onScreen);
}

void EmployeesWindowTest::locateAndShowAll() {
    Database& db = m_f->context.db();
    db.exec(QStringLiteral(
        "INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING, DIAN_HUA) VALUES (40, 'p1', 'x', '555')"));
    db.exec(QStringLiteral(
        "INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING, DIAN_HUA) VALUES (41, 'p2', 'y''z', '666')"));
    db.exec(QStringLiteral(
        "INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING, DIAN_HUA) VALUES (42, 'p3', 'z', '555')"));
    QVERIFY(open());
    selectCode(QStringLiteral("p2"));
    // One answer for each of the three clicks below. The quote in y'z checks that the text reaches
    // the database without breaking the query.
    m_f->prompts.inputAnswers << QStringLiteral("555") << QStringLiteral("y'z") << QStringLiteral("  ");
    click(QStringLiteral("SpeedButton_Locate"));
    // 555 is the phone of p1 and p3; the next answer is a name, so the same input is looked for in
    // more than one column.
    QCOMPARE(m_window->list().rowCount(), 2);
    // The grid shows the row's position, not its id.
    QCOMPARE(m_window->list().data(m_window->list().index(1, 0), Qt::DisplayRole).toString(),
             QStringLiteral("2"));
    click(QStringLiteral("SpeedButton_Locate"));
    QCOMPARE(m_window->list().rowCount(), 1);
    // p2 has the phone 666 and was not in the first result, so each search starts from the whole
    // table and not from the rows shown.
    QCOMPARE(m_window->list().currentValue(QStringLiteral("DAI_MA")).toString(), QStringLiteral("p2"));
    click(QStringLiteral("SpeedButton_Locate"));
    QCOMPARE(m_f->prompts.messages, QStringList{QStringLiteral("输入不能为空。")});
    click(QStringLiteral("SpeedButton_All"));
    // The administrator and the three added rows; the current row is still p2 after the filter is
    // gone.
    QCOMPARE(m_window->list().rowCount(), 4);
    QCOMPARE(m_window->list().currentValue(QStringLiteral("DAI_MA")).toString(), QStringLiteral("p2"));
    // Sorting by the phone keeps the row numbers 1, 2, 3, ...
    m_window->findChild<QAction*>(QStringLiteral("MenuItem_Sort__DIAN_HUA"))->trigger();
    QCOMPARE(m_window->list().currentValue(QStringLiteral("DAI_MA")).toString(), QStringLiteral("p2"));
    // 666 is the highest phone, so p2 moves to the last of the four rows, index 3, and its row
    // number reads 4.
    QCOMPARE(m_window->list().value(3, m_window->list().fieldIndex(QStringLiteral("DAI_MA"))).toString(),
             u"p2"_s);
    QCOMPARE(m_window->list().data(m_window->list().index(3, 0), Qt::DisplayRole).toString(),
             QStringLiteral("4"));
    QVERIFY(child<QLabel>(QStringLiteral("StatusBar1_Panel0"))->text().contains(QStringLiteral("共 4 项")));
}

void EmployeesWindowTest::searchThroughTheWindow() {
    Database& db = m_f->context.db();
    db.exec(
        QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING) VALUES (40, 'q1', 'O''Neil')"));
    db.exec(QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING) VALUES (41, 'q2', '赵六')"));
    QVERIFY(open());
    QStringList offered;
    // Queued before the click, because the click does not return while the modal dialog is open.
    // The timer fires inside the dialog's own event loop; offered is captured by reference and
    // still exists, as the click ends before this test does.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("form_search"));
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("CheckListBox1"));
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // A quote and a small n have to find O'Neil, so the search must cope with the quote and
        // ignore letter case.
        Type_Keys(dialog->findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("'n"));
        // Enter runs the search and closes the dialog, which lets the click below return.
        Press_Key(dialog, Qt::Key_Return);
    });
    click(QStringLiteral("SpeedButton_Search"));
    QCOMPARE(offered.size(), 11);
    // The row number is not a stored value to search by, so it is not offered.
    QVERIFY(offered.contains(u"员工编号"_s) && !offered.contains(u"序号"_s));
    QCOMPARE(m_window->list().rowCount(), 1);
    QCOMPARE(m_window->list().currentValue(QStringLiteral("DAI_MA")).toString(), QStringLiteral("q1"));
    click(QStringLiteral("SpeedButton_All"));
    QCOMPARE(m_window->list().rowCount(), 3);
}

void EmployeesWindowTest::photoIsStoredAsJpeg() {
    QVERIFY(open());
    const QString file = m_f->t.folder() + QStringLiteral("/face.png");
    QImage face(60, 80, QImage::Format_RGB32);
    face.fill(Qt::darkCyan);
    QVERIFY(face.save(file));
    click(QStringLiteral("SpeedButton_Add"));
    child<QLineEdit>(QStringLiteral("Edit_DAI_MA"))->setText(QStringLiteral("ph"));
    // Stands in for the file dialog, so it has to be queued before the button is clicked.
    m_f->prompts.fileAnswers << file;
    click(QStringLiteral("Button_Load_Photo"));
    click(QStringLiteral("BitBtn_Save"));
    const QByteArray stored =
        scalar(QStringLiteral("SELECT TU_PIAN FROM YUAN_GONG_BIAO WHERE DAI_MA='ph'")).toByteArray();
    // FF D8 opens every JPEG, so the PNG was converted and not stored as it came.
    QVERIFY(stored.startsWith(QByteArray::fromHex("ffd8")));
    // Only the size is compared: JPEG is lossy, and the colours need not come back exactly.
    QCOMPARE(QImage::fromData(stored, "JPG").size(), QSize(60, 80));
}

void EmployeesWindowTest::printsTheListToPdf() {
    m_f->context.db().exec(QStringLiteral(
        "INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING, DIAN_HUA) VALUES (40, 'r1', '钱七', '13800')"));
    QVERIFY(open());
    Report report;
    QVERIFY(m_window->prepareReport(report));
    const QString pdf = m_f->t.folder() + QStringLiteral("/employees.pdf");
    QString error;
    QVERIFY2(report.renderPdf(pdf, &error), qPrintable(error));
    QProcess text;
    // Needs the pdftotext program on the machine; if it cannot be started, waitForFinished() gives
    // false and the test fails. The last argument, a dash, sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    QString out = QString::fromUtf8(text.readAllStandardOutput());
    // The layout mode pads columns with blanks, and these may fall inside a phrase; without them,
    // 第1页共1页 can be searched for as one piece.
    out.remove(u' ');
    // Covers the title, the column headings, the row added above and the page line, so both the
    // template and the data must have reached the PDF.
    for (const char16_t* expected : {u"员工资料表", u"员工编号", u"姓名", u"性别", u"职务", u"电话", u"邮箱",
                                     u"地址", u"钱七", u"13800", u"第1页共1页", u"时间:"})
        QVERIFY2(out.contains(QString::fromUtf16(expected)),
                 qPrintable(QString::fromUtf16(expected) + QStringLiteral("\n") + out));
    // A missing template is reported.
    QFile::remove(m_f->context.paths().path(QStringLiteral("reports\\employee.lrf")));
    Report missing;
    // A second Report is used, so nothing loaded for the first can hide the missing template.
    QVERIFY(!m_window->prepareReport(missing));
    QCOMPARE(m_f->prompts.messages.last(), QStringLiteral("找不到报表文件employee.lrf。"));
}

// Creates the QApplication that widgets need and runs the tests. The moc file comes after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(EmployeesWindowTest)
#include "employees_window_test.moc"
