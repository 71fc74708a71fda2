#include "ShellFixture.h"
#include "core/windows/Openers.h"
#include "core/windows/Tform_home.h"
#include "core/windows/Tform_lock_system.h"
#include "core/windows/Tform_main.h"
#include "core/windows/Tform_modify_password.h"
#include "core/windows/WidgetPrompts.h"
#include "support/ModalStep.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Answers every modal dialog as a cashier would, once it has shown and taken the focus, with a
// person's taps: a message box with Enter (`answer` for a question), the lock screen with the
// password and Enter, any other dialog with Esc. Records what was shown: a message box's text,
// another dialog's name.
class DialogAnswerer : public QObject {
public:
    QStringList shown;
    Qt::Key answer = Qt::Key_Return;

    DialogAnswerer() { qApp->installEventFilter(this); }
    ~DialogAnswerer() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || !dialog->isModal())
            return false;
        auto* box = qobject_cast<QMessageBox*>(dialog);
        shown << (box ? box->text() : dialog->objectName());
        QTimer::singleShot(0, dialog, [this, dialog] {
            QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            if (dialog->objectName() == u"form_lock_system") {
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit_Password"));
                edit->setText(QStringLiteral("946"));
                Tap_Key(edit, Qt::Key_Return);
            } else {
                Tap_Key(focus, qobject_cast<QMessageBox*>(dialog) ? answer : Qt::Key_Escape);
            }
        });
        return false;
    }
};

using RealDialogsFixture = ShellFixtureOf<WidgetPrompts>;

}  // namespace

// Every key of the main window and the home panel runs its command once, also when the
// command shows a modal dialog that takes the focus away and gives it back.
class MainWindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyKeyActsOnce_data();
    void everyKeyActsOnce();
    void aKeyActsAgainAfterItsDialog_data();
    void aKeyActsAgainAfterItsDialog();
    void firstEscAfterTheLoginAsks();
    void keysReachAnOpenSalesWindow_data();
    void keysReachAnOpenSalesWindow();
    void endShowsTheHelpAndHomeTheButtons();
    void homeLettersClickTheirButtonOnce_data();
    void homeLettersClickTheirButtonOnce();
    void passwordDialogEnterMovesOn();
    void enterOnCancelCancels();
    void drawerStaysShutForAGoneEmployee_data();
    void drawerStaysShutForAGoneEmployee();
    void aQuestionBelongsToTheWindowItIsAskedFrom();

private:
    QTemporaryDir m_config;  // the desktop's autostart folder lives here
};

void MainWindowKeysTest::initTestCase() {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void MainWindowKeysTest::everyKeyActsOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("drawer");
    QTest::addColumn<int>("reprints");
    QTest::addColumn<int>("setups");
    QTest::newRow("F1 autostart") << int(Qt::Key_F1) << QStringList{u"开机自启软件设置成功。"_qs} << 0 << 0
                                  << 0;
    QTest::newRow("F2 sales window at start")
        << int(Qt::Key_F2) << QStringList{u"开机自启零售开单设置成功。"_qs} << 0 << 0 << 0;
    // The drawer opens without a sale only with the password, as from the menu.
    QTest::newRow("F10 drawer") << int(Qt::Key_F10) << QStringList{u"form_lock_system"_qs} << 1 << 0 << 0;
    QTest::newRow("F11 login") << int(Qt::Key_F11) << QStringList{u"form_login"_qs} << 0 << 0 << 0;
    QTest::newRow("F12 lock") << int(Qt::Key_F12) << QStringList{u"form_lock_system"_qs} << 0 << 0 << 0;
    QTest::newRow("PageUp last receipt") << int(Qt::Key_PageUp) << QStringList() << 0 << 1 << 0;
    QTest::newRow("PageDown password")
        << int(Qt::Key_PageDown) << QStringList{u"form_modify_password"_qs} << 0 << 0 << 0;
    QTest::newRow("Esc asks before ending")
        << int(Qt::Key_Escape) << QStringList{u"确认退出收银系统 ？"_qs} << 0 << 0 << 0;
    QTest::newRow("T settings (home panel)") << int(Qt::Key_T) << QStringList{u"设置窗口"_qs} << 0 << 0 << 1;
}

void MainWindowKeysTest::everyKeyActsOnce() {
    QFETCH(int, key);
    QFETCH(QStringList, shown);
    QFETCH(int, drawer);
    QFETCH(int, reprints);
    QFETCH(int, setups);
    RealDialogsFixture f;
    int drawerOpened = 0;
    int reprinted = 0;
    int setupsOpened = 0;
    f.context.devices().Open_Cash_Drawer = [&] { ++drawerOpened; };
    f.context.devices().Reprint_Last_Receipt = [&] { ++reprinted; };
    // A settings window that asks something as it opens.
    f.context.windows().registerWindow(QStringLiteral("form_setups"), WindowRegistry::Kind::Embedded,
                                       [&](AppContext& context) {
                                           ++setupsOpened;
                                           context.prompts().message(QStringLiteral("设置窗口"));
                                           auto* w = new QWidget;
                                           w->setObjectName(QStringLiteral("form_setups"));
                                           return w;
                                       });
    Tform_main main(f.context);
    f.prompts.setParent(&main);
    f.context.session().Current_User_Code = QStringLiteral("admin");
    QVERIFY(main.openAndShow());
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    QApplication::processEvents();
    DialogAnswerer answerer;
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &main;
    Press_Key(target, Qt::Key(key));
    QApplication::processEvents();
    QCOMPARE(answerer.shown, shown);
    QCOMPARE(drawerOpened, drawer);
    QCOMPARE(reprinted, reprints);
    QCOMPARE(setupsOpened, setups);
}

void MainWindowKeysTest::aKeyActsAgainAfterItsDialog_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");  // of a question, tapped
    QTest::addColumn<QString>("shown");
    QTest::newRow("F10 drawer") << int(Qt::Key_F10) << int(Qt::Key_Return) << u"form_lock_system"_qs;
    QTest::newRow("F11 login") << int(Qt::Key_F11) << int(Qt::Key_Return) << u"form_login"_qs;
    QTest::newRow("PageDown password")
        << int(Qt::Key_PageDown) << int(Qt::Key_Return) << u"form_modify_password"_qs;
    QTest::newRow("Esc, the question answered N")
        << int(Qt::Key_Escape) << int(Qt::Key_N) << u"确认退出收银系统 ？"_qs;
    QTest::newRow("Esc, the question answered Enter")
        << int(Qt::Key_Escape) << int(Qt::Key_Return) << u"确认退出收银系统 ？"_qs;
}

// A person taps a key whose command shows a dialog (its release comes while the dialog is up)
// and answers the dialog with a tap: the same key tapped again acts again.
void MainWindowKeysTest::aKeyActsAgainAfterItsDialog() {
    QFETCH(int, key);
    QFETCH(int, answer);
    QFETCH(QString, shown);
    RealDialogsFixture f;
    f.context.devices().Open_Cash_Drawer = [] {};
    Tform_main main(f.context);
    f.prompts.setParent(&main);
    f.context.session().Current_User_Code = QStringLiteral("admin");
    QVERIFY(main.openAndShow());
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(Wait_Until_Active(&main));
    DialogAnswerer answerer;
    answerer.answer = Qt::Key(answer);
    for (int i = 1; i <= 2; ++i) {
        Tap_Key(QApplication::focusWidget() ? QApplication::focusWidget() : &main, Qt::Key(key));
        QTRY_COMPARE(answerer.shown, QStringList(i, shown));
        QVERIFY(main.isVisible());
        QVERIFY(Wait_Until_Active(&main));
    }
}

// The first Esc on the main window after logging in asks before ending, as every later one does.
void MainWindowKeysTest::firstEscAfterTheLoginAsks() {
    RealDialogsFixture f;
    Tform_main main(f.context);
    f.prompts.setParent(&main);
    const auto loggedIn = Run_On_Modal<QDialog>([](QDialog* login) {
        QCOMPARE(login->objectName(), u"form_login"_qs);
        auto* password = login->findChild<QLineEdit*>(QStringLiteral("Edit_Login_Password"));
        QVERIFY(password);
        password->setFocus();
        Type_Keys(password, QStringLiteral("946"), Person_Hold_Ms);
        Tap_Key(password, Qt::Key_Return);
    });
    QVERIFY(main.start());
    QVERIFY(*loggedIn);
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(Wait_Until_Active(&main));
    DialogAnswerer answerer;
    answerer.answer = Qt::Key_N;
    Tap_Key(QApplication::focusWidget() ? QApplication::focusWidget() : &main, Qt::Key_Escape);
    QTRY_COMPARE(answerer.shown, QStringList{u"确认退出收银系统 ？"_qs});
    QVERIFY(main.isVisible());
}

void MainWindowKeysTest::keysReachAnOpenSalesWindow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");      // of the sales window, clicked once; empty: none
    QTest::addColumn<QString>("focusAfter");  // empty: not looked at
    QTest::newRow("F1") << int(Qt::Key_F1) << ""
                        << "Edit_Barcode";
    QTest::newRow("F2") << int(Qt::Key_F2) << ""
                        << "Edit_Card_Id";
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << "BitBtn_Show_Receipt"
                            << "";
    QTest::newRow("F8") << int(Qt::Key_F8) << "BitBtn_Unhold_Order"
                        << "";
    QTest::newRow("End") << int(Qt::Key_End) << "BitBtn_Payment"
                         << "";
}

// With the sales window open, the main window's keys typed outside it (the focus on the main
// window itself) act on the sales window, once.
void MainWindowKeysTest::keysReachAnOpenSalesWindow() {
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(QString, focusAfter);
    ShellFixture f;
    // A sales window with the controls the main window's keys reach.
    QPointer<QWidget> sales;
    f.context.windows().registerWindow(
        QStringLiteral("form_sales"), WindowRegistry::Kind::Embedded, [&sales](AppContext&) {
            sales = new QWidget;
            sales->setObjectName(QStringLiteral("form_sales"));
            auto* layout = new QVBoxLayout(sales);
            for (const char* name : {"Edit_Barcode", "Edit_Card_Id"}) {
                auto* edit = new QLineEdit(sales);
                edit->setObjectName(QString::fromLatin1(name));
                layout->addWidget(edit);
            }
            for (const char* name : {"BitBtn_Show_Receipt", "BitBtn_Unhold_Order", "BitBtn_Payment"}) {
                auto* b = new QPushButton(QString::fromLatin1(name), sales);
                b->setObjectName(QString::fromLatin1(name));
                layout->addWidget(b);
            }
            return sales.data();
        });
    Tform_main main(f.context);
    f.context.session().Current_User_Code = QStringLiteral("admin");
    QVERIFY(main.openAndShow());
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    Openers(f.context).Open_Sales_Window();
    QVERIFY(sales && sales->isVisible());
    int clicks = 0;
    if (!button.isEmpty())
        connect(sales->findChild<QPushButton*>(button), &QPushButton::clicked, &main,
                [&clicks] { ++clicks; });
    main.setFocus();
    Press_Key(&main, Qt::Key(key));
    QCOMPARE(clicks, button.isEmpty() ? 0 : 1);
    if (!focusAfter.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    QCOMPARE(sales->findChild<QLineEdit*>(QStringLiteral("Edit_Barcode"))->text(), QString());
}

// Without a sales window, End shows the quick-start page of the home panel (快速入门 End) and
// Home its buttons again.
void MainWindowKeysTest::endShowsTheHelpAndHomeTheButtons() {
    ShellFixture f;
    Tform_main main(f.context);
    f.context.session().Current_User_Code = QStringLiteral("admin");
    QVERIFY(main.openAndShow());
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* home = qobject_cast<Tform_home*>(f.context.windows().find(QStringLiteral("form_home")));
    QVERIFY(home);
    auto* pages = home->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    QVERIFY(pages);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet_Nav"));
    main.setFocus();
    Press_Key(&main, Qt::Key_End);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet_Help"));
    Press_Key(QApplication::focusWidget() ? QApplication::focusWidget() : &main, Qt::Key_Home);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet_Nav"));
    QCOMPARE(f.prompts.messages, QStringList());
}

void MainWindowKeysTest::homeLettersClickTheirButtonOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    const std::pair<Qt::Key, const char*> rows[] = {
        {Qt::Key_A, "SpeedButton_Add_Item"},     {Qt::Key_I, "SpeedButton_Items"},
        {Qt::Key_S, "SpeedButton_Sales"},        {Qt::Key_D, "SpeedButton_end_of_day"},
        {Qt::Key_C, "SpeedButton_Add_Customer"}, {Qt::Key_M, "SpeedButton_Customers"},
        {Qt::Key_O, "SpeedButton_Add_Order"},    {Qt::Key_L, "SpeedButton_Orders"},
        {Qt::Key_E, "SpeedButton_Add_Employee"}, {Qt::Key_U, "SpeedButton_Employees"},
        {Qt::Key_J, "SpeedButton_Add_Supplier"}, {Qt::Key_K, "SpeedButton_Suppliers"},
        {Qt::Key_B, "SpeedButton_Backup"},       {Qt::Key_R, "SpeedButton_Restore"},
        {Qt::Key_V, "SpeedButton_Report"},       {Qt::Key_T, "SpeedButton_Setups"},
        {Qt::Key_H, "SpeedButton_Helps"},
        // W opens the web browser: left out here.
    };
    for (const auto& [key, button] : rows)
        QTest::newRow(button) << int(key) << QString::fromLatin1(button);
}

// Each letter of the home panel, pressed on another button of the panel, clicks its button once.
void MainWindowKeysTest::homeLettersClickTheirButtonOnce() {
    QFETCH(int, key);
    QFETCH(QString, button);
    ShellFixture f;
    // Every window the panel opens, as an empty stand-in (the two dialogs close at once).
    for (const char* name : {"form_items", "form_sales", "form_end_of_day", "form_members", "form_orders",
                             "form_employees", "form_suppliers", "form_reports", "form_setups"}) {
        f.context.windows().registerWindow(QString::fromLatin1(name), WindowRegistry::Kind::Embedded,
                                           [name](AppContext&) {
                                               auto* w = new QWidget;
                                               w->setObjectName(QString::fromLatin1(name));
                                               return w;
                                           });
    }
    for (const char* name : {"form_backup", "form_restore"}) {
        f.context.windows().registerWindow(QString::fromLatin1(name), WindowRegistry::Kind::Dialog,
                                           [name](AppContext&) {
                                               auto* d = new QDialog;
                                               d->setObjectName(QString::fromLatin1(name));
                                               QTimer::singleShot(0, d, &QDialog::reject);
                                               return d;
                                           });
    }
    Tform_main main(f.context);
    f.context.session().Current_User_Code = QStringLiteral("admin");
    QVERIFY(main.openAndShow());
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* home = qobject_cast<Tform_home*>(f.context.windows().find(QStringLiteral("form_home")));
    QVERIFY(home);
    auto* target = home->findChild<QToolButton*>(button);
    QVERIFY(target && target->isEnabled());
    int clicks = 0;
    connect(target, &QToolButton::clicked, &main, [&clicks] { ++clicks; });
    QToolButton* other = home->buttonForKey(key == Qt::Key_H ? Qt::Key_W : Qt::Key_H);
    QVERIFY(other->isEnabled());
    Press_Key(other, Qt::Key(key));
    QCOMPARE(clicks, 1);
}

// Enter in the old password moves to the new one; only Enter in the new password (or the
// OK button) saves.
void MainWindowKeysTest::passwordDialogEnterMovesOn() {
    ShellFixture f;
    QString error;
    QVERIFY2(f.context.openMainConnection(&error), qPrintable(error));
    f.context.session().Current_User_Code = QStringLiteral("admin");
    Tform_modify_password dialog(f.context);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* oldPassword = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_YUAN_MI_MA"));
    auto* newPassword = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_XIN_MI_MA"));
    oldPassword->setFocus();
    Type_Keys(oldPassword, QStringLiteral("946"));
    Press_Key(oldPassword, Qt::Key_Return);
    QVERIFY(f.prompts.messages.isEmpty());
    QCOMPARE(dialog.focusWidget(), newPassword);
    QVERIFY(dialog.isVisible());
    Press_Key(newPassword, Qt::Key_Up);
    QCOMPARE(dialog.focusWidget(), oldPassword);
    Press_Key(oldPassword, Qt::Key_Down);
    Type_Keys(newPassword, QStringLiteral("k9"));
    Press_Key(newPassword, Qt::Key_Return);
    QCOMPARE(f.prompts.messages, QStringList{QStringLiteral("密码修改成功。")});
    QCOMPARE(f.context.db().scalar(QStringLiteral("SELECT MI_MA FROM YUAN_GONG_BIAO WHERE DAI_MA='admin'")),
             QVariant(QStringLiteral("k9")));
    QVERIFY(!dialog.isVisible());
}

// Enter on a focused Cancel button cancels; it never runs the OK button's check.
void MainWindowKeysTest::enterOnCancelCancels() {
    ShellFixture f;
    QString error;
    QVERIFY2(f.context.openMainConnection(&error), qPrintable(error));
    f.context.session().Current_User_Code = QStringLiteral("admin");
    Tform_lock_system dialog(f.context, QStringLiteral("open_cash_drawer"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn_Cancel"));
    cancel->setFocus();
    Press_Key(cancel, Qt::Key_Return);
    QVERIFY(f.prompts.messages.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

void MainWindowKeysTest::drawerStaysShutForAGoneEmployee_data() {
    QTest::addColumn<bool>("byPassword");
    QTest::newRow("the password asked") << true;
    QTest::newRow("no password asked") << false;
}

// The logged-in employee's row is gone (deleted at another till): F10 leaves the drawer shut,
// whatever password would be typed and also when none is asked; the cashier is told why and
// asked to log in again.
void MainWindowKeysTest::drawerStaysShutForAGoneEmployee() {
    QFETCH(bool, byPassword);
    ShellFixture f;
    QDir().mkpath(f.t.paths().path(QStringLiteral("privates")));
    IniFile(f.t.paths().path(QStringLiteral("Privates\\cashier.ini")))
        .writeBool(QStringLiteral("CashBox"), QStringLiteral("OpenByPassword"), byPassword);
    int drawerOpened = 0;
    f.context.devices().Open_Cash_Drawer = [&] { ++drawerOpened; };
    Tform_main main(f.context);
    f.context.session().Current_User_Code = QStringLiteral("clerk");
    QVERIFY(main.openAndShow());
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    QApplication::processEvents();
    DialogAnswerer answerer;  // types the administrator's password into a drawer question
    Press_Key(QApplication::focusWidget() ? QApplication::focusWidget() : &main, Qt::Key_F10);
    QCOMPARE(drawerOpened, 0);
    QCOMPARE(f.prompts.messages, QStringList{Openers::Drawer_Employee_Gone_Text});
    QTRY_COMPARE(answerer.shown, QStringList{u"form_login"_qs});
    QCOMPARE(drawerOpened, 0);
}

// A question asked from a dialog (the return or the held-order window) belongs to that dialog,
// not to the main window: answered, it leaves the dialog in front.
void MainWindowKeysTest::aQuestionBelongsToTheWindowItIsAskedFrom() {
    QWidget main;
    main.show();
    QVERIFY(Wait_Until_Active(&main));
    WidgetPrompts prompts(&main);
    QDialog dialog(&main);
    QWidget* owner = nullptr;
    bool answer = true;
    const auto asked = Run_On_Modal<QDialog>([&](QDialog* shown) {
        QCOMPARE(shown, &dialog);
        const auto answered = Run_On_Modal<QMessageBox>([&](QMessageBox* box) {
            owner = box->parentWidget();
            Tap_At_Focus(Qt::Key_Escape);
        });
        answer = prompts.question(QStringLiteral("删除记录 ？"));
        QVERIFY(*answered);
        dialog.reject();
    });
    dialog.exec();
    QVERIFY(*asked);
    QCOMPARE(owner, &dialog);
    QVERIFY(!answer);
}

QTEST_MAIN(MainWindowKeysTest)
#include "main_window_keys_test.moc"
