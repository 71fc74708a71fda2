#include "ShellFixture.h"
#include "core/base/LegacyCodec.h"
#include "core/windows/Tform_login.h"
#include "core/windows/Tform_main.h"
#include "support/ModalStep.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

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
    void damagedConnectionFileIsNotReplacedByThisComputersDatabase_data();
    void damagedConnectionFileIsNotReplacedByThisComputersDatabase();
    void legacyLoginIniKeepsTheOtherEmployees();
    void employeeListStandsOnTheEmployeeShown_data();
    void employeeListStandsOnTheEmployeeShown();
    void serverWaitTextShownWhole_data();
    void serverWaitTextShownWhole();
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

void LoginWindowTest::damagedConnectionFileIsNotReplacedByThisComputersDatabase_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");  // what the window says is wrong with the file
    QByteArray random(300, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 151 + 7) % 256);
    const QString text =
        QStringLiteral("[Connection]\r\nIp=192.168.1.5\r\nPort=3050\r\nFile=/srv/data.db\r\n");
    const QByteArray utf16 =
        QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("cut off") << QByteArray("[Connection]\r\nIp=192.168.1.5\r\nPo")
                             << QStringLiteral("第3行不是设置项");
    QTest::newRow("random bytes") << random << QStringLiteral("不是可以读取的文本文件");
    QTest::newRow("UTF-16") << utf16 << QStringLiteral("不是可以读取的文本文件");
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("文件是空的");
}

// A client till whose connection file is damaged, with a data.db of its own beside it and
// the administrator's auto-login remembered: it neither logs in by itself nor proposes this
// computer's database; the window names the file and what is wrong with it, and closing the
// window leaves the file for the user to mend.
void LoginWindowTest::damagedConnectionFileIsNotReplacedByThisComputersDatabase() {
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    ShellFixture f;
    const QString iniPath = f.t.paths().path(QStringLiteral("privates\\connection.ini"));
    {
        QFile ini(iniPath);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(content);
    }
    IniFile login(f.t.paths().path(QStringLiteral("privates\\login.ini")));
    login.setCacheUpdates(true);
    login.writeString(QStringLiteral("admin"), QStringLiteral("Password"), QStringLiteral("946"));
    login.writeBool(QStringLiteral("admin"), QStringLiteral("SavePassword"), true);
    login.writeBool(QStringLiteral("admin"), QStringLiteral("AutoLogin"), true);
    QVERIFY(login.save());

    Tform_login window(f.context, false);
    window.show();
    // A login by itself would be queued on showing: it has had its turn.
    QVERIFY(Run_Queued_Events());
    QVERIFY(window.isVisible());
    QVERIFY(f.context.session().Current_User_Code.isEmpty());
    QCOMPARE(window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentWidget()->objectName(),
             QStringLiteral("TabSheet_Server"));
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("Edit_Ip_Address"))->text(), QString());
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("Edit_Database_File"))->text(), QString());
    const auto* report = window.findChild<QLabel*>(QStringLiteral("Label_Connection_Problem"));
    QVERIFY(report->isVisible());
    QVERIFY2(
        report->text().startsWith(QStringLiteral("连接设置文件") + iniPath + QStringLiteral("无法读取：")),
        qPrintable(report->text()));
    QVERIFY2(report->text().contains(problem), qPrintable(report->text()));
    window.findChild<QPushButton*>(QStringLiteral("BitBtn_Cancel"))->click();
    QFile ini(iniPath);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), content);
    // Nor does the main connection take this computer's database in its place.
    QString error;
    QVERIFY(!f.context.openMainConnection(&error));
    QVERIFY2(error.contains(iniPath), qPrintable(error));

    // The connection entered anew replaces the damaged file whole.
    Tform_login again(f.context, false);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    auto* ip = again.findChild<QLineEdit*>(QStringLiteral("Edit_Ip_Address"));
    auto* file = again.findChild<QLineEdit*>(QStringLiteral("Edit_Database_File"));
    ip->setFocus();
    Type_Keys(ip, QStringLiteral("192.168.1.5"));
    file->setFocus();
    Type_Keys(file, QStringLiteral("/srv/shop/data.db"));
    QVERIFY(!again.findChild<QLabel*>(QStringLiteral("Label_Connection_Problem"))->isVisible());
    again.findChild<QPushButton*>(QStringLiteral("BitBtn_Cancel"))->click();
    const ConnectionSettings mended = ConnectionSettings::read(f.t.paths());
    QCOMPARE(mended.problem, QString());
    QCOMPARE(mended.ip, QStringLiteral("192.168.1.5"));
    QCOMPARE(mended.file, QStringLiteral("/srv/shop/data.db"));
}

// The login writes the administrator's remembered settings into a login.ini that the shop's
// older tills wrote in the legacy code page: the other employees' entries stay as they were.
void LoginWindowTest::legacyLoginIniKeepsTheOtherEmployees() {
    ShellFixture f;
    const QString path = f.t.paths().path(QStringLiteral("privates\\login.ini"));
    {
        QFile ini(path);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(LegacyCodec().encode(QStringLiteral(
            "[Login]\r\nUserName=张三\r\n[张三]\r\nPassword=三三\r\nSavePassword=1\r\nAutoLogin=0\r\n")));
    }
    Tform_login login(f.context, false);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    auto* combo = login.findChild<QComboBox*>(QStringLiteral("ComboBox_Login_Name"));
    auto* edit = login.findChild<QLineEdit*>(QStringLiteral("Edit_Login_Password"));
    // The last user's name reads right.
    QCOMPARE(combo->currentText(), QStringLiteral("张三"));
    combo->setFocus();
    combo->lineEdit()->selectAll();
    Type_Keys(combo->lineEdit(), QStringLiteral("admin"));
    edit->setFocus();
    edit->clear();
    Type_Keys(edit, QStringLiteral("946"));
    login.findChild<QCheckBox*>(QStringLiteral("CheckBox_Save_Password"))->setChecked(true);
    Press_Key(edit, Qt::Key_Return);
    QCOMPARE(f.context.session().Current_User_Code, QStringLiteral("admin"));
    const IniFile ini(path);
    QVERIFY(ini.isLegacyEncoded());
    QCOMPARE(ini.readString(QStringLiteral("Login"), QStringLiteral("UserName")), QStringLiteral("admin"));
    QCOMPARE(ini.readString(QStringLiteral("admin"), QStringLiteral("Password")), QStringLiteral("946"));
    QCOMPARE(ini.readString(QStringLiteral("张三"), QStringLiteral("Password")), QStringLiteral("三三"));
    QVERIFY(ini.readBool(QStringLiteral("张三"), QStringLiteral("SavePassword"), false));
}

void LoginWindowTest::employeeListStandsOnTheEmployeeShown_data() {
    QTest::addColumn<QString>("last");     // the cashier logged in before
    QTest::addColumn<QString>("shows");    // the employee box's text (privates\login.ini) then
    QTest::addColumn<QList<int>>("keys");  // pressed in the employee box
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("user");
    QTest::newRow("Up") << u"c01"_s << u"c01"_s << QList<int>{Qt::Key_Up} << u"946"_s << u"admin"_s;
    QTest::newRow("Down") << u"c01"_s << u"c01"_s << QList<int>{Qt::Key_Down} << u"2"_s << u"c02"_s;
    QTest::newRow("Down twice") << u"c01"_s << u"c01"_s << QList<int>{Qt::Key_Down, Qt::Key_Down} << u"3"_s
                                << u"c03"_s;
    QTest::newRow("Down and Up") << u"c02"_s << u"c02"_s << QList<int>{Qt::Key_Down, Qt::Key_Up} << u"2"_s
                                 << u"c02"_s;
    // As written by hand or by an older till, in other letters.
    QTest::newRow("shown in capitals")
        << u"c01"_s << u"C01"_s << QList<int>{Qt::Key_Down} << u"2"_s << u"c02"_s;
    QTest::newRow("no key") << u"c01"_s << u"c01"_s << QList<int>() << u"1"_s << u"c01"_s;
}

// A cashier logs in, works, and logs out with F11; the next one opens the employee box with Up
// from the password and moves with Up and Down from the employee the box shows, then types
// the password: the login is the employee chosen.
void LoginWindowTest::employeeListStandsOnTheEmployeeShown() {
    QFETCH(QString, last);
    QFETCH(QString, shows);
    QFETCH(QList<int>, keys);
    QFETCH(QString, password);
    QFETCH(QString, user);
    ShellFixture f;
    for (const auto& [id, code, secret] : {std::tuple{11, "c01", "1"}, {12, "c02", "2"}, {13, "c03", "3"}})
        f.t.db().exec(u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, MI_MA, ZHUANG_TAI) VALUES (?, ?, ?, 1)"_s,
                      {id, QString::fromLatin1(code), QString::fromLatin1(secret)});
    IniFile ini(f.t.paths().path(u"privates\\login.ini"_s));
    ini.writeString(u"admin"_s, u"Password"_s, u"946"_s);
    ini.writeBool(u"admin"_s, u"SavePassword"_s, true);
    ini.writeBool(u"admin"_s, u"AutoLogin"_s, true);
    Tform_main main(f.context);
    QVERIFY(main.start());
    QVERIFY(Wait_Until_Active(&main));
    // The cashier of the shift logs in (typing the code as it is written here) and out again.
    const auto first = Run_On_Modal<Tform_login>([&](Tform_login* login) {
        Press_At_Focus(Qt::Key_F1);
        Press_At_Focus(Qt::Key_A, Qt::ControlModifier);
        Type_At_Focus(last);
        Press_At_Focus(Qt::Key_Return);
        Press_At_Focus(Qt::Key_A, Qt::ControlModifier);
        Type_At_Focus(last.right(1));
        Press_At_Focus(Qt::Key_Return);
        if (login->isVisible())
            Press_At_Focus(Qt::Key_Escape);
    });
    Press_At_Focus(Qt::Key_F11);
    QVERIFY(*first);
    QCOMPARE(f.prompts.messages, QStringList());
    QCOMPARE(f.context.session().Current_User_Code, last);
    IniFile(f.t.paths().path(u"privates\\login.ini"_s)).writeString(u"Login"_s, u"UserName"_s, shows);
    QString shown;
    const auto ran = Run_On_Modal<Tform_login>([&](Tform_login* login) {
        auto* combo = login->findChild<QComboBox*>(u"ComboBox_Login_Name"_s);
        Press_At_Focus(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(combo));
        QCOMPARE(combo->currentText(), shows);
        for (int key : keys)
            Press_At_Focus(Qt::Key(key));
        shown = combo->currentText();
        Press_At_Focus(Qt::Key_Return);
        Press_At_Focus(Qt::Key_A, Qt::ControlModifier);
        Type_At_Focus(password);
        Press_At_Focus(Qt::Key_Return);
        // A login refused leaves the window open: it is cancelled, and the checks below fail.
        if (login->isVisible())
            Press_At_Focus(Qt::Key_Escape);
    });
    Press_At_Focus(Qt::Key_F11);
    QVERIFY(*ran);
    QCOMPARE(shown, user);
    QCOMPARE(f.prompts.messages, QStringList());
    QCOMPARE(f.context.session().Current_User_Code, user);
}

void LoginWindowTest::serverWaitTextShownWhole_data() {
    QTest::addColumn<double>("fontScale");
    QTest::newRow("the program's font") << 1.0;
    // Longer wording, or a larger font: the text is measured, the window grows or scrolls.
    QTest::newRow("a font twice as large") << 2.0;
}

// The host set up for several tills, started while its server does not answer: the login page's
// waiting text is shown whole on the screen (offscreen, 800 x 600; the window is no larger on a
// 1366 x 768 one): every line of it inside its label and, when the screen has room, inside the
// page without scrolling.
void LoginWindowTest::serverWaitTextShownWhole() {
    QFETCH(double, fontScale);
    // A port held bound and not listening: refused, and taken by nothing else meanwhile.
    const int held = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(held >= 0);
    const auto release = qScopeGuard([held] { ::close(held); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QVERIFY(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    const quint16 port = ntohs(address.sin_port);
    ShellFixture f;
    IniFile ini(f.t.paths().path(u"Privates\\connection.ini"_s));
    ini.writeString(u"Connection"_s, u"Ip"_s, QString());
    ini.writeString(u"Connection"_s, u"Port"_s, QString::number(port));
    f.context.setLocalMode(Database::LocalMode::ServerOnly);
    const QFont programFont = QApplication::font();
    QFont font = programFont;
    font.setPixelSize(qRound(QFontInfo(programFont).pixelSize() * fontScale));
    QApplication::setFont(font);
    const auto restore = qScopeGuard([&] { QApplication::setFont(programFont); });

    Tform_login login(f.context, false);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    auto* text = login.findChild<QLabel*>(u"Label_Server_Wait"_s);
    QVERIFY(text);
    QTRY_VERIFY(text->isVisible());
    QVERIFY(text->text().startsWith(u"本机的数据库服务器没有运行"_s));
    QApplication::processEvents();
    ShellFixture::screenshot(&login, u"login_wait_%1"_s.arg(fontScale));
    QVERIFY2(text->height() >= text->heightForWidth(text->width()),
             qPrintable(u"%1 of %2 pixels"_s.arg(text->height()).arg(text->heightForWidth(text->width()))));
    // On the screen, and with the program's font small enough for an 800 x 600 one.
    QVERIFY(login.screen()->availableGeometry().contains(login.frameGeometry()));
    if (fontScale == 1.0)
        QVERIFY(login.frameGeometry().width() <= 800 && login.frameGeometry().height() <= 600);
    auto* box = login.findChild<QScrollArea*>(u"ScrollBox_Server_Wait"_s);
    QVERIFY(box);
    const bool whole = text->height() <= box->viewport()->height();
    if (fontScale == 1.0)
        QVERIFY2(whole,
                 qPrintable(u"%1 of %2 pixels shown"_s.arg(box->viewport()->height()).arg(text->height())));
    else
        QVERIFY(whole || box->verticalScrollBar()->isVisible());
}

QTEST_MAIN(LoginWindowTest)
#include "login_window_test.moc"
