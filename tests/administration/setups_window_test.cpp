/*
 * Drives the settings window as a user would, by key presses, clicks and focus changes, then
 * checks what reached the database, the station's ini files, the live settings and the scripted
 * prompts. For each test a new fixture opens a database and registers the window, and the tests
 * reach its controls by object name. Messages and questions land in the fixture's prompts, where
 * answers must be queued before the key or click that asks. The window deletes itself on closing,
 * so tests hold it through a guarded pointer and wait for that to turn null. The client test
 * builds its own context against a second database instead of using the fixture's.
 */
#include "administration/windows/SetupsWindows.h"
#include "administration/windows/Tform_setups.h"
#include "core/app/FocusChain.h"
#include "core/base/IniFile.h"
#include "core/employees/EmployeeWindows.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "core/windows/Tform_main.h"
#include "support/KeyWalk.h"
#include "support/ServerDb.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// The settings window driven through its controls on the database host (the embedded
// engine): pages, keys, saving, the unified settings, the enable boxes and the default template.
class SetupsWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this pair around each test function, and around each row of a data-driven one,
    // so no settings, files or prompts carry over.
    void init();
    void cleanup();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // per row, so the two names must change together.
    void opensOnThePageAsked_data();
    void opensOnThePageAsked();
    void openedByItsLetterTakesTheKeys();
    void newStationAsksTheDrawerPassword();
    void previewTitleShowsTheShopName();
    void endSavesAndStaysOpen();
    void escSavesAndCloses();
    void aFailedCheckKeepsTheWindowOpen();
    void leavingSavesOnlyWhatChanged();
    void anotherWindowInFrontSaves();
    void closingTheProgramSaves();
    void enableBoxGreysItsDevice();
    void printerChoiceFollowsInTheDrawerList();
    void f3KeepsTheTemplateOnlyOnTheReceiptPage();
    void defaultTemplateButton();
    void insertBringsBackTheSharedSettings();
    void aClientKeepsItsOwnCopies();
    void everyKeyActsOnce();
    void enterAndDownMoveOnceOnEveryPage_data();
    void enterAndDownMoveOnceOnEveryPage();
    void tabStopsOnlyOnControls_data();
    void tabStopsOnlyOnControls();
    void screenshots();

private:
    Tform_setups* open(int page = 0);
    // Finds a control by both object name and class. A missing name or a wrong T aborts the whole
    // run through qFatal, so callers use the result without a null check.
    template <class T>
    T* child(const QString& name) {
        T* w = m_window->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QLineEdit* edit(const QString& name) { return child<QLineEdit>(name); }
    // Focuses the widget before sending the key, because the effect of a key depends on where the
    // focus is. Where a step must prove that the focus moved by itself, the tests call Press_Key
    // directly.
    void press(QWidget* w, int key) {
        w->setFocus();
        Press_Key(w, Qt::Key(key));
    }
    // Reads one column of the first row, which suits the settings tables. The names are joined
    // straight into the SQL, so pass only fixed identifiers.
    QVariant column(const QString& table, const QString& name) {
        return m_f->context.db().scalar(u"SELECT FIRST 1 "_s + name + u" FROM "_s + table);
    }

    // Owns the context, database, station folder and scripted prompts. It must outlive the
    // settings window, so cleanup deletes the window first.
    std::unique_ptr<ShellFixture> m_f;
    // Kept so that a test can add printers while the window is open. The catalog is freed in
    // cleanup, not through this pointer.
    FixedPrinterCatalog* m_printers = nullptr;
    // Turns null by itself when the window is destroyed, which is how the tests see that it closed
    // and why cleanup may delete it without asking.
    QPointer<Tform_setups> m_window;
    // Captions the window reported through the callback given at registration, oldest first.
    QStringList m_captions;
};

// Opens the database first, then installs the printer catalog and registers the window, so that
// both are in place before a test opens it.
void SetupsWindowTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    m_printers = new FixedPrinterCatalog;
    // The order matters: the hardware page test expects the first name to be selected at the start
    // and the third to be reached with two Down presses.
    m_printers->printers = {u"Receipt80"_s, u"Office"_s, u"Kitchen"_s};
    m_f->context.setPrinterCatalog(m_printers);
    m_captions.clear();
    // The callback captures this and appends to m_captions, so the list is cleared before
    // registering.
    registerSetupWindows(m_f->context, [this](const QString& caption) { m_captions << caption; });
}

// Tears down in order of dependence: the window, then the context, then the printer catalog the
// context refers to.
void SetupsWindowTest::cleanup() {
    delete m_window;
    // The address is taken while the context still exists, and the catalog is deleted only after
    // the fixture has gone, so the context never holds a dangling catalog.
    const PrinterCatalog* printers = &m_f->context.printers();
    m_f.reset();
    delete printers;
}

// Opens the window the way the program does, then looks it up by its registered name. Returns null
// when it is not found, so tests wrap the call in QVERIFY. Failing to become active only warns,
// and a test that depends on the keyboard would then fail at its own check.
Tform_setups* SetupsWindowTest::open(int page) {
    Openers(m_f->context).Open_Setups_Window(page);
    m_window = qobject_cast<Tform_setups*>(m_f->context.windows().find(u"form_setups"_s));
    if (m_window) {
        m_window->resize(1100, 650);
        m_window->activateWindow();
        if (!Wait_Until_Active(m_window))
            qWarning("the settings window did not become active");
    }
    return m_window;
}

// Fixes the page numbers that callers of Open_Setups_Window rely on, with the sheet and caption
// belonging to each.
void SetupsWindowTest::opensOnThePageAsked_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("caption");
    QTest::newRow("company") << 0 << "TabSheet_Company"
                             << "店铺信息";
    QTest::newRow("hardware") << 1 << "TabSheet_Hardware"
                              << "硬件设置";
    QTest::newRow("receipt") << 2 << "TabSheet_Receipt"
                             << "小票设置";
    QTest::newRow("till") << 3 << "TabSheet_Cashier"
                          << "收银台设置";
    QTest::newRow("tax") << 4 << "TabSheet_Tax"
                         << "税率设置";
}

void SetupsWindowTest::opensOnThePageAsked() {
    QFETCH(int, page);
    QFETCH(QString, sheet);
    QFETCH(QString, caption);
    QVERIFY(open(page));
    auto* pages = child<QTabWidget>(u"PageControl1"_s);
    QCOMPARE(pages->currentWidget()->objectName(), sheet);
    // The tabs stay hidden, so pages change only through the page buttons or the opener.
    QVERIFY(!pages->tabBar()->isVisible());
    QCOMPARE(m_window->windowTitle(), caption);
    QCOMPARE(m_captions.last(), caption);
    // Opening again finds the window and switches the page; the page buttons switch too.
    const QPointer<Tform_setups> first = m_window;
    // Picks a page other than the one already open: row 1 goes on to page 3, the others to page 1.
    QVERIFY(open(page == 1 ? 3 : 1));
    // The same object must come back, since a second window would hold its own unsaved values.
    QCOMPARE(m_window, first);
    child<QPushButton>(u"SpeedButton_Receipt_Set"_s)->click();
    QCOMPARE(pages->currentWidget()->objectName(), u"TabSheet_Receipt"_s);
    QCOMPARE(m_captions.last(), u"小票设置"_s);
}

// T on the home panel opens the settings with the shop's name box taking the keys typed next,
// none of them lost (T's own repeats included).
void SetupsWindowTest::openedByItsLetterTakesTheKeys() {
    Tform_main main(m_f->context);
    QVERIFY(main.openAndShow());
    QVERIFY(Wait_Until_Active(&main));
    // The key goes to whatever holds the focus in the main window, so this also checks that the
    // home panel has it after start.
    Press_At_Focus(Qt::Key_T);
    m_window = qobject_cast<Tform_setups*>(m_f->context.windows().find(u"form_setups"_s));
    QVERIFY(m_window);
    Type_At_Focus(u"Tea"_s);
    QCOMPARE(child<QLineEdit>(u"Edit_Company_Name"_s)->text(), u"Tea"_s);
    // The window lives inside the local main window, which frees it, so the pointer is dropped
    // before cleanup could delete it.
    m_window = nullptr;
}

// A station without its files: the drawer asks for the password (the file's default), and the
// box says so.
void SetupsWindowTest::newStationAsksTheDrawerPassword() {
    // Confirms the starting point: with the file present, the boxes below would show stored values
    // rather than defaults.
    QVERIFY(!QFile::exists(m_f->t.paths().path(u"Privates\\cashier.ini"_s)));
    QVERIFY(open(3));
    QVERIFY(child<QCheckBox>(u"CheckBox_Open_CashBox_By_Password"_s)->isChecked());
    QVERIFY(child<QCheckBox>(u"CheckBox_ShowKeys"_s)->isChecked());
}

// The receipt page's preview shows the shop name its title asks for, the one the company page
// holds, whenever the page is shown.
void SetupsWindowTest::previewTitleShowsTheShopName() {
    // Two substitutions are traced here. The template's first line [小票标题] becomes the title, and
    // the title's own [店铺名称] becomes the name typed on the company page, so the first preview line
    // reads 一号店. The name is not saved in between, so the preview must take it from the edit box.
    QVERIFY(open(0));
    child<QLineEdit>(u"Edit_Company_Name"_s)->setText(u"一号店"_s);
    child<QPlainTextEdit>(u"Memo_Receipt_Title"_s)->setPlainText(u"[店铺名称]"_s);
    child<QPlainTextEdit>(u"Memo_Receipt_template"_s)->setPlainText(u"[小票标题]\n单号:[单号]"_s);
    child<QPushButton>(u"SpeedButton_Receipt_Set"_s)->click();
    QCOMPARE(child<QPlainTextEdit>(u"Memo_Print_Preview"_s)->toPlainText().split(u'\n').first(), u"一号店"_s);
}

// End must write the table, update the running station's settings and show the message, all
// without closing the window.
void SetupsWindowTest::endSavesAndStaysOpen() {
    QVERIFY(open());
    QLineEdit* name = edit(u"Edit_Company_Name"_s);
    name->setText(u"Corner Shop"_s);
    press(name, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList{u"系统设置保存成功,请重启[销售开单]。"_s});
    QCOMPARE(column(u"GONG_SI_XIN_XI_BIAO"_s, u"MING_CHENG"_s).toString(), u"Corner Shop"_s);
    // The station follows at once.
    QCOMPARE(m_f->context.settings().Company_Name, u"Corner Shop"_s);
    QVERIFY(m_window && m_window->isVisible());
}

void SetupsWindowTest::escSavesAndCloses() {
    QVERIFY(open(3));
    edit(u"Edit_Cashier_ID"_s)->setText(u"A7"_s);
    child<QCheckBox>(u"CheckBox_HUI_YUAN_TOU_ZHI"_s)->setChecked(true);
    press(edit(u"Edit_Cashier_ID"_s), Qt::Key_Escape);
    // The window is destroyed through the event loop after the key returns, so the check retries
    // until the guarded pointer is null.
    QTRY_VERIFY(!m_window);
    // One save reaches three places: the till number goes to the station's own file, the overdraft
    // option to the shared table, and both to the settings in memory.
    QCOMPARE(
        IniFile(m_f->context.paths().path(u"Privates\\cashier_id.ini"_s)).readString(u"Cashier"_s, u"ID"_s),
        u"A7"_s);
    QCOMPARE(column(u"SHOU_YIN_TAI_SHE_ZHI_BIAO"_s, u"HUI_YUAN_TOU_ZHI"_s).toInt(), 1);
    QCOMPARE(m_f->context.settings().Cashier_Id, u"A7"_s);
    QCOMPARE(m_f->context.settings().Allow_Member_Overdraft, true);
}

// Validation must come before any writing. With the points ratio at 1.5 the close is refused, and
// the valid till number B2 on the same page must not reach its file either.
void SetupsWindowTest::aFailedCheckKeepsTheWindowOpen() {
    QVERIFY(open(3));
    edit(u"Edit_Money"_s)->setText(u"1.5"_s);
    edit(u"Edit_Cashier_ID"_s)->setText(u"B2"_s);
    child<QPushButton>(u"BitBtn_Cancel"_s)->click();
    QCOMPARE(m_f->prompts.messages, QStringList{u"会员积分比必须是整数。"_s});
    QVERIFY(m_window && m_window->isVisible());
    QVERIFY(!QFile::exists(m_f->context.paths().path(u"Privates\\cashier_id.ini"_s)));
    // The check is on the value, not the spelling: 2.00 is a whole number, so it passes and is
    // stored as 2.
    edit(u"Edit_Money"_s)->setText(u"2.00"_s);
    child<QPushButton>(u"BitBtn_Cancel"_s)->click();
    QTRY_VERIFY(!m_window);
    QCOMPARE(column(u"SHOU_YIN_TAI_SHE_ZHI_BIAO"_s, u"JI_FEN_BI"_s).toInt(), 2);
}

// Saving on focus loss needs a place outside the window for the focus to go, so the window is put
// in a plain shell beside a separate line edit.
void SetupsWindowTest::leavingSavesOnlyWhatChanged() {
    // The window inside a main window, beside another input of the program.
    QWidget shell;
    auto* elsewhere = new QLineEdit(&shell);
    QVERIFY(open());
    m_window->setParent(&shell);
    m_window->move(0, 30);
    shell.resize(1200, 700);
    shell.show();
    m_window->show();
    QApplication::setActiveWindow(&shell);
    QVERIFY(Wait_Until_Active(&shell));
    // Creating or removing a file changes its folder's modification time, so comparing this later
    // catches writes that the two file checks would not name.
    const QDateTime before = QFileInfo(m_f->context.paths().path(u"privates"_s)).lastModified();
    edit(u"Edit_Company_City"_s)->setFocus();
    elsewhere->setFocus();
    QVERIFY(elsewhere->hasFocus());
    QVERIFY(m_f->prompts.messages.isEmpty());
    // Nothing changed, nothing written.
    QVERIFY(!QFile::exists(m_f->context.paths().path(u"Privates\\cashier_id.ini"_s)));
    QVERIFY(!QFile::exists(m_f->context.paths().path(u"Privates\\showkeylist.ini"_s)));
    QCOMPARE(QFileInfo(m_f->context.paths().path(u"privates"_s)).lastModified(), before);
    // Coming back into the window fills the printer lists again.
    m_printers->printers << u"Added"_s;
    // The printer was added after the lists were first filled, so finding it proves that they are
    // read again when the focus enters.
    edit(u"Edit_Company_City"_s)->setFocus();
    for (const QString& combo : {u"ComboBox_Printer_Name"_s, u"ComboBox_Cash_Drawer_Printer_Name"_s})
        QVERIFY(child<QComboBox>(combo)->findText(u"Added"_s) >= 0);
    elsewhere->setFocus();
    // A changed value is written when the window loses the focus, without a message.
    edit(u"Edit_Company_City"_s)->setFocus();
    edit(u"Edit_Company_City"_s)->setText(u"Ningbo"_s);
    elsewhere->setFocus();
    QCOMPARE(column(u"GONG_SI_XIN_XI_BIAO"_s, u"CHENG_SHI"_s).toString(), u"Ningbo"_s);
    QVERIFY(m_f->prompts.messages.isEmpty());
    // Detached before the shell leaves scope, because a parent destroys its children. Cleanup
    // deletes the window instead.
    m_window->setParent(nullptr);
}

void SetupsWindowTest::anotherWindowInFrontSaves() {
    // The fixture registers only the settings window, so the employees window needs its own
    // registration before it can be opened.
    registerEmployeeWindows(m_f->context);
    Tform_main main(m_f->context);
    QVERIFY(main.openAndShow());
    QVERIFY(open(1));
    child<QComboBox>(u"ComboBox_Customer_Display_Bit_Rate"_s)->setCurrentText(u"9600"_s);
    // The settings window is neither closed nor told to save. Bringing another page to the front
    // must be enough to write the changed bit rate.
    main.openers().Open_Employees_Window();
    QCOMPARE(column(u"XIAN_SHI_PING_SHE_ZHI_BIAO"_s, u"BO_TE_LV"_s).toString(), u"9600"_s);
    QCOMPARE(m_f->context.settings().Display_Bit_Rate, u"9600"_s);
    m_window = nullptr;  // the main window frees its pages
}

// Closing the main window has to pass the settings check first. A ratio of 2.5 makes close()
// return false with both windows kept, and after the change to 3 the second attempt goes through.
void SetupsWindowTest::closingTheProgramSaves() {
    Tform_main main(m_f->context);
    QVERIFY(main.openAndShow());
    QVERIFY(open(3));
    edit(u"Edit_Money"_s)->setText(u"2.5"_s);
    // A single answer covers both attempts, since the exit question is expected once in all.
    m_f->prompts.questionAnswers << true;
    QVERIFY(!main.close());
    QCOMPARE(m_f->prompts.messages, QStringList{u"会员积分比必须是整数。"_s});
    QVERIFY(main.isVisible() && m_window);
    edit(u"Edit_Money"_s)->setText(u"3"_s);
    QVERIFY(main.close());
    QCOMPARE(m_f->prompts.questions, QStringList{u"确认退出收银系统 ？"_s});
    QCOMPARE(column(u"SHOU_YIN_TAI_SHE_ZHI_BIAO"_s, u"JI_FEN_BI"_s).toInt(), 3);
    QCOMPARE(m_f->prompts.messages.size(), 1);
}

void SetupsWindowTest::enableBoxGreysItsDevice() {
    QVERIFY(open(1));
    auto* enable = child<QCheckBox>(u"CheckBox_Enable_Customer_Display"_s);
    QVERIFY(!enable->isChecked());
    QVERIFY(!child<QComboBox>(u"ComboBox_Customer_Display_Port"_s)->isEnabled());
    QVERIFY(!child<QPushButton>(u"BitBtn_Test_Customer_Display"_s)->isEnabled());
    QVERIFY(!child<QCheckBox>(u"CheckBox_Print_Receipt"_s)->isEnabled());
    QVERIFY(enable->isEnabled());
    // A real click runs the handler that enables the device's inputs. The enable box itself must
    // stay usable throughout, or the device could not be turned on again.
    enable->click();
    for (const char* name : {"ComboBox_Customer_Display_Port", "ComboBox_Customer_Display_Bit_Rate",
                             "Edit_Customer_Display_Test_Text", "BitBtn_Test_Customer_Display"})
        QVERIFY2(m_window->findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
    enable->click();
    QVERIFY(!child<QPushButton>(u"BitBtn_Test_Customer_Display"_s)->isEnabled());
    QVERIFY(enable->isEnabled());
    // Greyed values are still saved.
    child<QCheckBox>(u"CheckBox_Print_Receipt"_s)->setChecked(true);
    // click() does nothing on a disabled button, which is why the greyed box above was set with
    // setChecked. Saving must read its value regardless of its enabled state.
    child<QPushButton>(u"BitBtn_OK"_s)->click();
    QCOMPARE(column(u"SHOU_YIN_TAI_SHE_ZHI_BIAO"_s, u"DA_YIN_XIAO_PIAO"_s).toInt(), 1);
}

void SetupsWindowTest::printerChoiceFollowsInTheDrawerList() {
    QVERIFY(open(1));
    auto* printer = child<QComboBox>(u"ComboBox_Printer_Name"_s);
    auto* drawer = child<QComboBox>(u"ComboBox_Cash_Drawer_Printer_Name"_s);
    QCOMPARE(printer->count(), 3);
    QCOMPARE(printer->currentText(), u"Receipt80"_s);
    // The printer list is greyed until its device is enabled, and a disabled widget cannot take
    // the focus or keys.
    child<QCheckBox>(u"CheckBox_Enable_Printer"_s)->click();
    printer->setFocus();
    // The third printer picked from the list.
    Press_Key(printer, Qt::Key_Down);
    Press_Key(printer, Qt::Key_Down);
    // From index 0, two Down presses give index 2, Kitchen, and the drawer's list must have
    // followed to the same name.
    QCOMPARE(printer->currentIndex(), 2);
    QCOMPARE(drawer->currentText(), u"Kitchen"_s);
}

void SetupsWindowTest::f3KeepsTheTemplateOnlyOnTheReceiptPage() {
    QVERIFY(open(0));
    auto* memo = child<QPlainTextEdit>(u"Memo_Receipt_template"_s);
    memo->setPlainText(u"[单号]\n[合计]"_s);
    // Queued before the first F3 although that press must not ask. The answer is then still there
    // for the F3 on the receipt page.
    m_f->prompts.questionAnswers << true;
    press(edit(u"Edit_Company_Name"_s), Qt::Key_F3);
    QVERIFY(m_f->prompts.questions.isEmpty());
    child<QPushButton>(u"SpeedButton_Receipt_Set"_s)->click();
    // The page button must put the focus in the template by itself, so the next key is sent
    // without press().
    QVERIFY(memo->hasFocus());
    Press_Key(memo, Qt::Key_F3);
    QCOMPARE(m_f->prompts.questions, QStringList{u"保存当前模板为默认模板 ？"_s});
    QCOMPARE(m_f->prompts.messages, QStringList{u"保存默认模板成功。"_s});
    QCOMPARE(m_window->store().defaultTemplate().value_or(QString()), u"[单号]\n[合计]"_s);
}

void SetupsWindowTest::defaultTemplateButton() {
    // Clears the stored default before the window opens, so that the button meets a shop without
    // one.
    m_f->t.db().exec(u"UPDATE XIAO_PIAO_SHE_ZHI_BIAO SET MO_REN_MO_BAN = NULL"_s);
    QVERIFY(open(2));
    auto* memo = child<QPlainTextEdit>(u"Memo_Receipt_template"_s);
    memo->setPlainText(u"[合计]"_s);
    // No default yet: the template shown becomes it, and No loads nothing.
    m_f->prompts.questionAnswers << false;
    child<QPushButton>(u"BitBtn_Default_Template"_s)->click();
    QCOMPARE(m_f->prompts.questions, QStringList{u"确认要恢复加载默认小票模板吗 ？"_s});
    // The default is stored even though the question was answered No. The answer decides only
    // whether it is loaded back into the box.
    QCOMPARE(m_window->store().defaultTemplate().value_or(QString()), u"[合计]"_s);
    memo->setPlainText(u"broken"_s);
    m_f->prompts.questionAnswers << true;
    child<QPushButton>(u"BitBtn_Default_Template"_s)->click();
    QCOMPARE(memo->toPlainText(), u"[合计]"_s);
    // The preview fills the template with the sample sale.
    child<QPushButton>(u"BitBtn_Receipt_Preview"_s)->click();
    // With the template holding only [合计], the last preview line is the sample sale's total.
    QCOMPARE(child<QPlainTextEdit>(u"Memo_Print_Preview"_s)->toPlainText().split(u'\n').last(), u"120.00"_s);
}

void SetupsWindowTest::insertBringsBackTheSharedSettings() {
    // On the host the station's copies are not read; Insert removes them all the same.
    const QString company = m_f->context.paths().path(u"settings\\company.ini"_s);
    // The file and the table get different names before the window opens, so the text shown later
    // tells which one was read.
    IniFile(company).writeString(u"Company"_s, u"Name"_s, u"Mine"_s);
    m_f->t.db().exec(u"UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG = 'Shop'"_s);
    QVERIFY(open(2));
    edit(u"Edit_Company_Name"_s)->setText(u"Typed"_s);
    m_f->prompts.questionAnswers << false;
    // The key is refused and the button confirmed, so both routes to the same action are covered.
    // After No, the typed name and the file must be untouched.
    press(child<QPlainTextEdit>(u"Memo_Receipt_template"_s), Qt::Key_Insert);
    QCOMPARE(m_f->prompts.questions, QStringList{u"确认要加载恢复服务器统一设置吗 ？"_s});
    QCOMPARE(edit(u"Edit_Company_Name"_s)->text(), u"Typed"_s);
    QVERIFY(QFile::exists(company));
    m_f->prompts.questionAnswers << true;
    child<QPushButton>(u"BitBtn_Default"_s)->click();
    QCOMPARE(edit(u"Edit_Company_Name"_s)->text(), u"Shop"_s);
    QVERIFY(!QFile::exists(company));
    QCOMPARE(m_f->prompts.messages, QStringList{u"服务器统一默认设置恢复成功！"_s});
}

// A till that reaches the shop's database through the server on another host ("127.1" is
// this machine's loopback, but not a name the host test counts as local).
void SetupsWindowTest::aClientKeepsItsOwnCopies() {
    // Declared first and so destroyed last: the client context closes before the prompts, folder
    // and database it uses go away.
    ServerDb shop;
    QTemporaryDir home;
    ScriptedPrompts prompts;
    AppContext client(StationPaths(home.path()), prompts);
    ConnectionSettings c;
    c.ip = u"127.1"_s;
    c.file = shop.file();
    // The connection settings are read from the station's files, so they must be written before
    // the connection is opened.
    c.write(client.paths());
    QString error;
    QVERIFY2(client.openMainConnection(&error), qPrintable(error));
    // Everything below depends on this. If the connection counted as local, the station's copies
    // would not be read.
    QVERIFY(!client.db().Database_Is_Local());
    client.session().Current_User_Code = u"admin"_s;
    registerSetupWindows(client);
    const QString company = client.paths().path(u"settings\\company.ini"_s);
    IniFile(company).writeString(u"Company"_s, u"Name"_s, u"Till Two"_s);
    client.db().exec(u"UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG = 'Shop'"_s);

    Openers(client).Open_Setups_Window(0);
    // A local guarded pointer, because this window belongs to the client context. The child() and
    // column() helpers work on the fixture's window and database and cannot be used here.
    QPointer<Tform_setups> window = qobject_cast<Tform_setups*>(client.windows().find(u"form_setups"_s));
    QVERIFY(window);
    auto* name = window->findChild<QLineEdit*>(u"Edit_Company_Name"_s);
    QCOMPARE(name->text(), u"Till Two"_s);
    name->setText(u"Till 2"_s);
    window->findChild<QCheckBox*>(u"CheckBox_DI_YU_JIN_JIA"_s)->setChecked(true);
    window->findChild<QPushButton*>(u"BitBtn_OK"_s)->click();
    QCOMPARE(prompts.messages, QStringList{u"系统设置保存成功,请重启[销售开单]。"_s});
    // The shop name stays in the station's file, the till option goes to the shared table.
    QCOMPARE(IniFile(company).readString(u"Company"_s, u"Name"_s), u"Till 2"_s);
    // The shared name must still be Shop: a client that wrote it here would rename the shop for
    // every station.
    QCOMPARE(client.db().scalar(u"SELECT MING_CHENG FROM GONG_SI_XIN_XI_BIAO"_s).toString(), u"Shop"_s);
    QCOMPARE(client.db().scalar(u"SELECT DI_YU_JIN_JIA FROM SHOU_YIN_TAI_SHE_ZHI_BIAO"_s).toInt(), 1);
    QCOMPARE(client.settings().Company_Name, u"Till 2"_s);

    // The shop-wide settings replace the station's copies, which the next save writes again.
    prompts.questionAnswers << true;
    window->findChild<QPushButton*>(u"BitBtn_Default"_s)->click();
    QCOMPARE(name->text(), u"Shop"_s);
    QVERIFY(!QFile::exists(company));
    // Closing saves, so the company file that was just removed is created again, now with the
    // shop-wide name.
    window->close();
    QTRY_VERIFY(!window);
    QCOMPARE(IniFile(company).readString(u"Company"_s, u"Name"_s), u"Shop"_s);
    QVERIFY(QFile::exists(client.paths().path(u"receipts\\receipt_template.txt"_s)));
}

// Each of the window's keys, pressed once, acts once.
void SetupsWindowTest::everyKeyActsOnce() {
    QVERIFY(open(2));
    auto* memo = child<QPlainTextEdit>(u"Memo_Receipt_template"_s);
    press(memo, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages.size(), 1);
    press(memo, Qt::Key_Insert);
    QCOMPARE(m_f->prompts.questions.size(), 1);
    press(memo, Qt::Key_F3);
    QCOMPARE(m_f->prompts.questions.size(), 2);
    // Enter moves from one input to the next, once.
    child<QPushButton>(u"SpeedButton_Company_Info"_s)->click();
    press(edit(u"Edit_Company_Name"_s), Qt::Key_Return);
    QVERIFY(edit(u"Edit_Company_Address"_s)->hasFocus());
    // Plain Press_Key calls from here on: pressing Down on the address must itself move the focus
    // to the city, and Up must bring it back.
    Press_Key(edit(u"Edit_Company_Address"_s), Qt::Key_Down);
    QVERIFY(edit(u"Edit_Company_City"_s)->hasFocus());
    Press_Key(edit(u"Edit_Company_City"_s), Qt::Key_Up);
    QVERIFY(edit(u"Edit_Company_Address"_s)->hasFocus());
    QCOMPARE(m_f->prompts.messages.size(), 1);
    // Alt and a page button's letter shows its page.
    Press_Key(edit(u"Edit_Company_Address"_s), Qt::Key_H, Qt::AltModifier);
    // Retried because the page may change only after the event loop has run.
    QTRY_COMPARE(child<QTabWidget>(u"PageControl1"_s)->currentWidget()->objectName(), u"TabSheet_Hardware"_s);
}

// The receipt page is left out here and added by the tab-stop test, which reuses these rows.
void SetupsWindowTest::enterAndDownMoveOnceOnEveryPage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("company") << 0 << "TabSheet_Company";
    QTest::newRow("hardware") << 1 << "TabSheet_Hardware";
    QTest::newRow("till") << 3 << "TabSheet_Cashier";
}

// In every input of a page, Enter goes on to the next control once, as Tab would; Down too,
// but in a list, where it chooses.
void SetupsWindowTest::enterAndDownMoveOnceOnEveryPage() {
    QFETCH(int, page);
    QFETCH(QString, sheet);
    QVERIFY(open(page));
    // Every device in use, so that its inputs take the focus.
    for (const char* name : {"CheckBox_Enable_Printer", "CheckBox_Enable_Cash_Drawer",
                             "CheckBox_Enable_Customer_Display", "CheckBox_Enable_Barcode_Scale"}) {
        // click() toggles, so a box that is already ticked is skipped, or its device would be
        // turned off.
        if (auto* box = child<QCheckBox>(QString::fromLatin1(name)); !box->isChecked())
            box->click();
    }
    QWidget* tab = child<QWidget>(sheet);
    // Collected after the devices are enabled, and required to be non-empty, since an empty list
    // would let the comparisons below pass without testing anything.
    const QStringList inputs = Shown_Inputs(tab);
    QVERIFY(!inputs.isEmpty());
    QCOMPARE(Not_Moving_Like_Tab(m_window, inputs, Qt::Key_Return), QStringList());
    QStringList edits;
    // In a combo box Down changes the selection instead of moving on, so those names are kept out
    // of the Down check.
    for (const QString& name : inputs) {
        if (!m_window->findChild<QComboBox*>(name))
            edits << name;
    }
    QCOMPARE(Not_Moving_Like_Tab(m_window, edits, Qt::Key_Down), QStringList());
    // Walking through the inputs must not set off a save or a failed check.
    QCOMPARE(m_f->prompts.messages, QStringList());
}

void SetupsWindowTest::tabStopsOnlyOnControls_data() {
    enterAndDownMoveOnceOnEveryPage_data();
    QTest::newRow("receipt") << 2 << "TabSheet_Receipt";
}

// Tab goes round a page through its controls and the window's buttons, and stops nowhere the
// focus cannot be seen (the page itself).
void SetupsWindowTest::tabStopsOnlyOnControls() {
    QFETCH(int, page);
    QFETCH(QString, sheet);
    QVERIFY(open(page));
    QCOMPARE(child<QTabWidget>(u"PageControl1"_s)->currentWidget()->objectName(), sheet);
    // Starts from a button that belongs to the window rather than to a page, so the round has the
    // same starting point on each page.
    child<QWidget>(u"BitBtn_OK"_s)->setFocus();
    const Tab_Round round = Tab_Round_Of(m_window);
    const QString visited = round.stops.join(u", ");
    // The round must come back to its start. An unclosed one means that Tab got stuck or left the
    // window, and the stops visited are printed to show where.
    QVERIFY2(round.closed, qPrintable(visited));
    for (const QString& stop : round.stops) {
        auto* control = child<QWidget>(stop);
        // Buttons and text boxes are accepted besides what the program counts as an input.
        // Anything else, such as a page or a bare container, would take the focus without showing
        // it.
        const bool shows = FocusChain::Is_Input(control) || qobject_cast<QAbstractButton*>(control) ||
                           qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control);
        QVERIFY2(shows, qPrintable(stop + u" in " + visited));
    }
}

// Pictures of the pages inside the main window, when asked for.
void SetupsWindowTest::screenshots() {
    // Skipped unless the variable is set, so ordinary runs write no pictures.
    if (qEnvironmentVariableIsEmpty("POS_SCREENSHOT_DIR"))
        QSKIP("POS_SCREENSHOT_DIR names no folder");
    Tform_main main(m_f->context);
    QVERIFY(main.openAndShow());
    main.showNormal();
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        main.resize(size);
        // One main window is reused for both sizes, and each call switches the page already open,
        // giving ten pictures named by page and size.
        for (const int page : {0, 1, 2, 3, 4}) {
            main.openers().Open_Setups_Window(page);
            QVERIFY(Run_Queued_Events());  // the layout settled
            ShellFixture::screenshot(
                &main, QStringLiteral("setups-page%1-%2x%3").arg(page).arg(size.width()).arg(size.height()));
        }
    }
}

// Supplies main() with a QApplication. The class is declared in a source file, so its generated
// moc code has to be included below it.
QTEST_MAIN(SetupsWindowTest)
#include "setups_window_test.moc"
