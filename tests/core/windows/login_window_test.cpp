#include "ShellFixture.h"
#include "core/windows/Tform_login.h"
#include "core/windows/Tform_main.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

class LoginWindowTest : public QObject {
    Q_OBJECT
private slots:
    void password_data();
    void password();
    void homeEndSwitchTabsFromAnyInput();
    void keysActOnceInEveryInput_data();
    void keysActOnceInEveryInput();
    void autoLoginFromLoginIni();
    void leavingAtStartEndsTheProgram();
    void doubleClickBrowsesForALocalFile();
};

void LoginWindowTest::password_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("right password") << "admin"
                                    << "946"
                                    << "admin" << QStringList();
    QTest::newRow("code in capitals keeps its spelling") << " ADMIN"
                                                         << "946"
                                                         << "ADMIN" << QStringList();
    QTest::newRow("initial password may stay empty") << "admin"
                                                     << ""
                                                     << "admin" << QStringList();
    QTest::newRow("wrong password") << "admin"
                                    << "123"
                                    << ""
                                    << QStringList{QStringLiteral("密码错误，请重新输入(初始密码为：946)。")};
    QTest::newRow("unknown code") << "nobody"
                                  << "946"
                                  << ""
                                  << QStringList{
                                         QStringLiteral("员工编号不存在，请重新选择(默认员工：admin)。")};
    // Longer than the code column: not found, as any other code the shop does not have.
    QTest::newRow("code longer than its column")
        << QString(300, u'a') << "946"
        << "" << QStringList{QStringLiteral("员工编号不存在，请重新选择(默认员工：admin)。")};
}

void LoginWindowTest::password() {
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, user);
    QFETCH(QStringList, messages);
    ShellFixture f;
    Tform_login login(f.context, false);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QCOMPARE(login.windowTitle(), QStringLiteral("用户登陆"));
    auto* combo = login.findChild<QComboBox*>(QStringLiteral("ComboBox_Login_Name"));
    auto* edit = login.findChild<QLineEdit*>(QStringLiteral("Edit_Login_Password"));
    QVERIFY(combo && edit);
    combo->setFocus();
    combo->lineEdit()->selectAll();
    Type_Keys(combo->lineEdit(), code);
    edit->setFocus();
    Type_Keys(edit, password);
    login.findChild<QCheckBox*>(QStringLiteral("CheckBox_Save_Password"))->setChecked(true);
    ShellFixture::screenshot(&login, QStringLiteral("login"));
    Press_Key(edit, Qt::Key_Return);
    QCOMPARE(f.prompts.messages, messages);
    QCOMPARE(f.context.session().Current_User_Code, user);
    QCOMPARE(login.result(), user.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
    if (!user.isEmpty()) {
        QVERIFY(!login.quitRequested());
        QCOMPARE(IniFile(f.t.paths().path(QStringLiteral("privates\\login.ini")))
                     .readString(QStringLiteral("Login"), QStringLiteral("UserName")),
                 code.trimmed());
        // The password remembered is the one logged in with, also when the initial one was left out.
        QCOMPARE(IniFile(f.t.paths().path(QStringLiteral("privates\\login.ini")))
                     .readString(code.trimmed(), QStringLiteral("Password")),
                 QStringLiteral("946"));
        QVERIFY(!f.t.db()
                     .scalar(QStringLiteral("SELECT KAI_SHI_SHI_JIAN FROM YUAN_GONG_BIAO"))
                     .toString()
                     .isEmpty());
    } else if (code == u"admin") {
        QVERIFY(edit->text().isEmpty());
    }
}

// The window sees Home and End before its inputs: they switch the tabs also from the
// password box and the employee box. The window opens in the middle of the screen.
void LoginWindowTest::homeEndSwitchTabsFromAnyInput() {
    ShellFixture f;
    QWidget hiddenMain;  // at start the login's parent, the main window, is not shown yet
    hiddenMain.setGeometry(0, 0, 300, 200);
    Tform_login login(f.context, false, &hiddenMain);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    const QPoint screenCentre = login.screen()->availableGeometry().center();
    QVERIFY2((login.frameGeometry().center() - screenCentre).manhattanLength() < 4,
             qPrintable(QStringLiteral("login at %1,%2").arg(login.x()).arg(login.y())));
    auto* tabs = login.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* combo = login.findChild<QComboBox*>(QStringLiteral("ComboBox_Login_Name"));
    auto* edit = login.findChild<QLineEdit*>(QStringLiteral("Edit_Login_Password"));
    Type_Keys(edit, QStringLiteral("94"));
    Press_Key(edit, Qt::Key_Home);
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TabSheet_Server"));
    QCOMPARE(edit->cursorPosition(), 2);
    Press_Key(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TabSheet_User"));
    combo->setFocus();
    Press_Key(combo, Qt::Key_Home);
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TabSheet_Server"));
}

void LoginWindowTest::keysActOnceInEveryInput_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect");  // "focus NAME", "click NAME" or "no auto login"
    const auto row = [](const char* control, int key, const char* effect) {
        QTest::newRow(qPrintable(QString::fromLatin1(control) + u' ' + QKeySequence(key).toString()))
            << QString::fromLatin1(control) << key << QString::fromLatin1(effect);
    };
    row("Edit_Login_Password", Qt::Key_F1, "focus ComboBox_Login_Name");
    row("CheckBox_Save_Password", Qt::Key_F1, "focus ComboBox_Login_Name");
    row("ComboBox_Login_Name", Qt::Key_F2, "focus Edit_Login_Password");
    row("BitBtn_Cancel", Qt::Key_F2, "focus Edit_Login_Password");
    row("Edit_Database_File", Qt::Key_F1, "focus Edit_Ip_Address");
    row("Edit_Ip_Address", Qt::Key_F2, "focus Edit_Database_File");
    row("Edit_Database_File", Qt::Key_F4, "focus Edit_Login_Password");
    row("ComboBox_Login_Name", Qt::Key_F3, "no auto login");
    row("Edit_Login_Password", Qt::Key_F3, "no auto login");
    row("ComboBox_Login_Name", Qt::Key_Return, "focus Edit_Login_Password");
    row("Edit_Ip_Address", Qt::Key_Return, "focus Edit_Database_File");  // the port is hidden
    row("Edit_Login_Password", Qt::Key_Return, "click BitBtn_OK");
    row("Edit_Login_Password", Qt::Key_Up, "focus ComboBox_Login_Name");
    for (const char* control : {"ComboBox_Login_Name", "Edit_Login_Password", "Edit_Ip_Address", "BitBtn_OK"})
        row(control, Qt::Key_Escape, "click BitBtn_Cancel");
}

// Each key of the login window, pressed once in an input, acts once.
void LoginWindowTest::keysActOnceInEveryInput() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, effect);
    ShellFixture f;
    QWidget hiddenMain;
    Tform_login login(f.context, false, &hiddenMain);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QVERIFY(Wait_Until_Active(&login));
    auto* autoLogin = login.findChild<QCheckBox*>(QStringLiteral("CheckBox_Auto_Login"));
    autoLogin->setChecked(true);
    QMap<QString, int> clicks;
    for (QPushButton* b : login.findChildren<QPushButton*>()) {
        b->disconnect(b, &QPushButton::clicked, nullptr, nullptr);  // counted only
        connect(b, &QPushButton::clicked, &login, [&clicks, b] { ++clicks[b->objectName()]; });
    }
    auto* target = login.findChild<QWidget*>(control);
    QVERIFY(target);
    // An input of the other tab is reached by showing its tab first.
    auto* tabs = login.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->isAncestorOf(target))
            tabs->setCurrentIndex(i);
    }
    Press_Key(target, Qt::Key(key));
    QMap<QString, int> expected;
    if (effect.startsWith(u"click "))
        expected.insert(effect.mid(6), 1);
    QCOMPARE(clicks, expected);
    if (effect.startsWith(u"focus "))
        QCOMPARE(QApplication::focusWidget()->objectName(), effect.mid(6));
    QCOMPARE(autoLogin->isChecked(), effect != u"no auto login");
}

void LoginWindowTest::autoLoginFromLoginIni() {
    ShellFixture f;
    IniFile ini(f.t.paths().path(QStringLiteral("privates\\login.ini")));
    ini.writeString(QStringLiteral("Login"), QStringLiteral("UserName"), QStringLiteral("admin"));
    ini.writeString(QStringLiteral("admin"), QStringLiteral("Password"), QStringLiteral("946"));
    ini.writeBool(QStringLiteral("admin"), QStringLiteral("SavePassword"), true);
    ini.writeBool(QStringLiteral("admin"), QStringLiteral("AutoLogin"), true);
    Tform_main main(f.context);
    QVERIFY(main.start());
    QCOMPARE(f.context.session().Current_User_Code, QStringLiteral("admin"));
    QVERIFY(f.prompts.messages.isEmpty());
    QVERIFY(main.isVisible());
    QVERIFY(f.context.windows().find(QStringLiteral("form_home")));
    QVERIFY(!f.context.session().Login_Time.isEmpty());
}

void LoginWindowTest::leavingAtStartEndsTheProgram() {
    ShellFixture f;
    Tform_login login(f.context, false);
    login.show();
    login.findChild<QCheckBox*>(QStringLiteral("CheckBox_Save_Password"))->setChecked(false);
    login.findChild<QPushButton*>(QStringLiteral("BitBtn_Cancel"))->click();
    QVERIFY(login.quitRequested());
    QVERIFY(f.context.session().Current_User_Code.isEmpty());
    const IniFile ini(f.t.paths().path(QStringLiteral("privates\\login.ini")));
    QVERIFY(!ini.readBool(QStringLiteral("admin"), QStringLiteral("AutoLogin"), true));

    Tform_login relogin(f.context, true);
    relogin.show();
    QCOMPARE(relogin.windowTitle(), QStringLiteral("注销登陆"));
    relogin.findChild<QPushButton*>(QStringLiteral("BitBtn_Cancel"))->click();
    QVERIFY(!relogin.quitRequested());
}

void LoginWindowTest::doubleClickBrowsesForALocalFile() {
    ShellFixture f;
    Tform_login login(f.context, false);
    login.show();
    auto* ip = login.findChild<QLineEdit*>(QStringLiteral("Edit_Ip_Address"));
    auto* file = login.findChild<QLineEdit*>(QStringLiteral("Edit_Database_File"));
    const QString chosen = f.t.folder() + QStringLiteral("/shop.db");
    f.prompts.fileAnswers << chosen;
    ip->setText(QString());
    QTest::mouseDClick(file, Qt::LeftButton);
    QCOMPARE(file->text(), chosen);
    const IniFile ini(f.t.paths().path(QStringLiteral("privates\\connection.ini")));
    QCOMPARE(ini.readString(QStringLiteral("Connection"), QStringLiteral("File")), chosen);
    // A database on another computer is not browsed for.
    f.prompts.fileAnswers << QStringLiteral("/elsewhere.db");
    ip->setText(QStringLiteral("192.168.1.9"));
    QTest::mouseDClick(file, Qt::LeftButton);
    QCOMPARE(file->text(), chosen);
}

QTEST_MAIN(LoginWindowTest)
#include "login_window_test.moc"
