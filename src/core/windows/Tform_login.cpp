/*
 * Runs the login: it fills the inputs from the station's settings, opens a database connection of
 * its own, checks the employee and password, and records who logged in and when. The first
 * showEvent chooses the start: mending the connection settings, waiting for the server, a hint
 * about starting it, or the remembered login. BitBtn_OKClick makes each attempt; when this
 * computer serves several tills and its server is silent, a timer polls and clicks the button
 * again once the server answers. Accepting and rejecting both pass through done(), which stops the
 * timer, saves the settings and closes the connection.
 */
#include "core/windows/Tform_login.h"

#include "core/app/AppContext.h"
#include "core/base/Formats.h"
#include "core/base/IniFile.h"
#include "core/db/Database.h"
#include "core/db/ServerProbe.h"
#include "core/logic/LoginCheck.h"
#include "core/logic/LoginSettings.h"
#include "core/logic/ProductTexts.h"
#include "core/logic/Shortcuts.h"
#include "core/windows/InputHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <climits>
#include <utility>

namespace {

// The notes wrap because the window's width is fixed and a long line could not widen it.
QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    return label;
}

}  // namespace

// Both pages are built before anything is connected, since the connections, hints and event
// filters below use the inputs those pages create. The station's settings are read last, when
// every input exists.
Tform_login::Tform_login(AppContext& context, bool reloginMode, QWidget* parent)
    : QDialog(parent), m_context(context), m_reloginMode(reloginMode) {
    setObjectName(QStringLiteral("form_login"));
    setWindowTitle(reloginMode ? QStringLiteral("注销登陆") : QStringLiteral("用户登陆"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_statusText = ProductTexts::Product_Name + u' ' + ProductTexts::Vendor_Web_Site + QStringLiteral(" v") +
                   ProductTexts::Version_Text;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet_User = new QWidget;
    TabSheet_User->setObjectName(QStringLiteral("TabSheet_User"));
    TabSheet_Server = new QWidget;
    TabSheet_Server->setObjectName(QStringLiteral("TabSheet_Server"));
    PageControl1->addTab(TabSheet_User, QStringLiteral("用户信息(Home)"));
    PageControl1->addTab(TabSheet_Server, QStringLiteral("连接信息(End)"));
    buildUserTab(TabSheet_User);
    buildServerTab(TabSheet_Server);

    BitBtn_OK = new QPushButton(QStringLiteral("登陆(Enter)"), this);
    BitBtn_OK->setObjectName(QStringLiteral("BitBtn_OK"));
    BitBtn_OK->setDefault(true);
    BitBtn_Cancel =
        new QPushButton(reloginMode ? QStringLiteral("取消(Esc)") : QStringLiteral("退出(Esc)"), this);
    BitBtn_Cancel->setObjectName(QStringLiteral("BitBtn_Cancel"));
    BitBtn_Cancel->setAutoDefault(false);
    for (QPushButton* b : {BitBtn_OK, BitBtn_Cancel})
        b->setMinimumSize(120, 36);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* title =
        new QLabel(ProductTexts::Product_Name + QStringLiteral("  v") + ProductTexts::Version_Text, this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral(
        "font-size: 22px; font-weight: bold; color: white; background: #2d6cc0; padding: 14px;"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_OK);
    buttons->addWidget(BitBtn_Cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 8);
    body->addWidget(PageControl1);
    body->addLayout(buttons);
    layout->addLayout(body);
    layout->addWidget(StatusBar1);
    // showServerWait() returns to this size whenever the waiting text comes or goes.
    setFixedSize(Designed_Size);

    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_login::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &Tform_login::BitBtn_CancelClick);
    // activated is sent for a choice of the user only. Replacing the list or setting the text in
    // code therefore does not load remembered settings over what has been typed.
    connect(ComboBox_Login_Name, &QComboBox::activated, this, &Tform_login::applyRememberedEmployee);
    // This connection and the next keep one rule: automatic login implies a remembered password.
    // Ticking the first box ticks the second, and unticking the second unticks the first. They
    // cannot chase each other, as toggled is sent only when a state really changes.
    connect(CheckBox_Auto_Login, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CheckBox_Save_Password->setChecked(true);
    });
    connect(CheckBox_Save_Password, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            CheckBox_Auto_Login->setChecked(false);
    });
    // Index 0 is the user page because it was added first; changing the order of the addTab calls
    // would send the focus to an input on the hidden page.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        (index == 0 ? static_cast<QWidget*>(Edit_Login_Password) : Edit_Ip_Address)->setFocus();
    });

    const QList<std::pair<QWidget*, QString>> hints = {
        {BitBtn_OK, QStringLiteral("点击此按钮或按回车键，登陆收银系统。")},
        {CheckBox_Auto_Login, QStringLiteral("选中此复选框自动登陆。")},
        {CheckBox_Save_Password, QStringLiteral("选中此复选框记住密码。")},
        {ComboBox_Login_Name, QStringLiteral("在此选择要登陆的员工编号，如果没有任何员工，则为空。")},
        {Edit_Login_Password, QStringLiteral("在此输入登陆员工的登陆密码，系统初始密码为946。")},
        {Edit_Ip_Address,
         QStringLiteral("在此输入服务器IP，局域网IP或ADSL动态IP,单机用或服务器端请填写为空。")},
        {Edit_Ip_Port, QStringLiteral("在此输入要连接的服务器端口号，默认端口号为：3050。")},
        {Edit_Database_File, QStringLiteral("在此输入要连接的数据库文件路径，单机使用请保持默认。")},
    };
    // The hint travels with the widget as a dynamic property, and eventFilter() reads it when the
    // mouse enters. The cancel button has no entry, since its hint depends on its caption.
    for (const auto& [w, hint] : hints)
        w->setProperty("hintText", hint);
    for (QWidget* w :
         {static_cast<QWidget*>(BitBtn_OK), static_cast<QWidget*>(BitBtn_Cancel),
          static_cast<QWidget*>(CheckBox_Auto_Login), static_cast<QWidget*>(CheckBox_Save_Password),
          static_cast<QWidget*>(ComboBox_Login_Name), static_cast<QWidget*>(Edit_Login_Password),
          static_cast<QWidget*>(Edit_Ip_Address), static_cast<QWidget*>(Edit_Ip_Port),
          static_cast<QWidget*>(Edit_Database_File)})
        w->installEventFilter(this);
    InputHelpers::Install_Input_Colors(this);
    m_serverWait = new QTimer(this);
    // While waiting, the server is probed once a second.
    m_serverWait->setInterval(1000);
    connect(m_serverWait, &QTimer::timeout, this, &Tform_login::checkServer);

    QDir().mkpath(m_context.paths().path(QStringLiteral("settings")));
    readStationFiles();
}

// Database is a complete type here, which deleting m_loginDb needs.
Tform_login::~Tform_login() = default;

void Tform_login::buildUserTab(QWidget* page) {
    ComboBox_Login_Name = new QComboBox(page);
    ComboBox_Login_Name->setObjectName(QStringLiteral("ComboBox_Login_Name"));
    ComboBox_Login_Name->setEditable(true);
    // Without this, pressing Enter on a typed code would add it to the list, which is meant to
    // hold codes from the database.
    ComboBox_Login_Name->setInsertPolicy(QComboBox::NoInsert);
    Edit_Login_Password = new QLineEdit(page);
    Edit_Login_Password->setObjectName(QStringLiteral("Edit_Login_Password"));
    Edit_Login_Password->setEchoMode(QLineEdit::Password);
    Edit_Ip_Port = new QLineEdit(page);
    Edit_Ip_Port->setObjectName(QStringLiteral("Edit_Ip_Port"));
    // The port input is never laid out or shown, but it is not idle: it carries the port from
    // connection.ini to the probes, the connection and back into the file.
    Edit_Ip_Port->setVisible(false);
    CheckBox_Save_Password = new QCheckBox(QStringLiteral("记住密码(&P)"), page);
    CheckBox_Save_Password->setObjectName(QStringLiteral("CheckBox_Save_Password"));
    CheckBox_Auto_Login = new QCheckBox(QStringLiteral("自动登陆(&L)"), page);
    CheckBox_Auto_Login->setObjectName(QStringLiteral("CheckBox_Auto_Login"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("员工编号(F1)："), ComboBox_Login_Name);
    form->addRow(QStringLiteral("登陆密码(F2)："), Edit_Login_Password);
    auto* checks = new QHBoxLayout;
    checks->addWidget(CheckBox_Save_Password);
    checks->addWidget(CheckBox_Auto_Login);
    checks->addStretch();
    form->addRow(QString(), checks);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(note(QStringLiteral("初始登陆密码为946,登陆后可在员工管理模块中进行修改。"), page));
    layout->addWidget(note(QStringLiteral("在员工管理中，可根据需要添加或修改员工的相应操作权限。"), page));
    // The waiting text is long and its wording may change: it takes the room below the notes,
    // the window grows for it (showServerWait), and what the screen has no room for scrolls.
    Label_Server_Wait = new QLabel;
    Label_Server_Wait->setObjectName(QStringLiteral("Label_Server_Wait"));
    Label_Server_Wait->setWordWrap(true);
    Label_Server_Wait->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_Server_Wait->setStyleSheet(QStringLiteral("color: #c00000;"));
    ScrollBox_Server_Wait = new QScrollArea(page);
    ScrollBox_Server_Wait->setObjectName(QStringLiteral("ScrollBox_Server_Wait"));
    ScrollBox_Server_Wait->setFrameShape(QFrame::NoFrame);
    ScrollBox_Server_Wait->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox_Server_Wait->setWidgetResizable(true);
    ScrollBox_Server_Wait->setWidget(Label_Server_Wait);  // which shows it
    Label_Server_Wait->hide();
    ScrollBox_Server_Wait->viewport()->setAutoFillBackground(false);
    ScrollBox_Server_Wait->hide();
    // The stretch gives the waiting text the spare height of the page; showServerWait() measures
    // this area to find how much the window must grow.
    layout->addWidget(ScrollBox_Server_Wait, 1);
    layout->addStretch();
}

void Tform_login::buildServerTab(QWidget* page) {
    Edit_Ip_Address = new QLineEdit(page);
    Edit_Ip_Address->setObjectName(QStringLiteral("Edit_Ip_Address"));
    Edit_Database_File = new QLineEdit(page);
    Edit_Database_File->setObjectName(QStringLiteral("Edit_Database_File"));
    // A relogin stays with the connection already in use. saveConnectionFile() and the browsing in
    // eventFilter() respect this as well.
    if (m_reloginMode) {
        Edit_Ip_Address->setReadOnly(true);
        Edit_Database_File->setReadOnly(true);
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("服务器IP(F1)："), Edit_Ip_Address);
    form->addRow(QStringLiteral("数据库文件(F2)："), Edit_Database_File);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(note(QStringLiteral("此页为网络版登陆信息，单机使用或服务器端建议保持默认。"), page));
    layout->addWidget(note(QStringLiteral("只有在客户端登陆时，才需要在此输入服务器IP和文件地址。"), page));
    Label_Connection_Problem = new QLabel(page);
    Label_Connection_Problem->setObjectName(QStringLiteral("Label_Connection_Problem"));
    Label_Connection_Problem->setWordWrap(true);
    Label_Connection_Problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label_Connection_Problem->setStyleSheet(QStringLiteral("color: #c00000;"));
    Label_Connection_Problem->hide();
    layout->addWidget(Label_Connection_Problem);
    layout->addStretch();
    // Leaving an input or pressing Enter in it saves the connection, so no save button is needed.
    // A text set in code does not send editingFinished, which is why the browsing in eventFilter()
    // saves by itself.
    for (QLineEdit* e : {Edit_Ip_Address, Edit_Database_File})
        connect(e, &QLineEdit::editingFinished, this, &Tform_login::saveConnectionFile);
}

// Fills the inputs in two passes: first the plain values of the file, then a check of the whole
// file, whose result may take them back. An empty File entry is replaced by data.db of this
// program, but only when that file exists; otherwise the input stays empty and BitBtn_OKClick asks
// for it.
void Tform_login::readStationFiles() {
    const IniFile ini(m_context.paths().path(QStringLiteral("Privates\\connection.ini")));
    const QString sec = QStringLiteral("Connection");
    Edit_Ip_Address->setText(ini.readString(sec, QStringLiteral("Ip")));
    Edit_Ip_Port->setText(ini.readString(sec, QStringLiteral("Port"), QStringLiteral("3050")));
    Edit_Database_File->setText(ini.readString(sec, QStringLiteral("File")));
    const QString dataDb = m_context.paths().path(QStringLiteral("data.db"));
    // A file that cannot be read says nothing about where the database is: the inputs stay
    // empty (this computer's data.db is not proposed) until the user fills them in.
    const QString problem = ConnectionSettings::read(m_context.paths()).problem;
    m_connectionFileDamaged = !problem.isEmpty();
    if (m_connectionFileDamaged) {
        Label_Connection_Problem->setText(
            problem + QStringLiteral("\n请重新填写服务器IP和数据库文件，程序会用它们替换这个文件。"));
        Label_Connection_Problem->show();
        // setText, unlike clear(), leaves the inputs unmodified: nothing entered yet.
        Edit_Ip_Address->setText(QString());
        Edit_Ip_Port->setText(QString::number(ConnectionSettings::Default_Port));
        Edit_Database_File->setText(QString());
    } else if (Edit_Database_File->text().trimmed().isEmpty() && QFile::exists(dataDb)) {
        Edit_Database_File->setText(dataDb);
    }
    ComboBox_Login_Name->setCurrentText(LoginSettings(m_context.paths()).lastUserName());
}

// Later shows only centre the window. The first one tries the cases in a fixed order: a damaged
// connection file comes before any probe, because its settings are not known, and the wait for a
// host's server comes before the general hint, because that server is expected to come up by
// itself.
void Tform_login::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    InputHelpers::Center_On_Screen(this);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    PageControl1->setCurrentWidget(TabSheet_User);
    Edit_Login_Password->setFocus();
    StatusBar1->showMessage(m_statusText);
    if (m_connectionFileDamaged) {
        // The connection inputs are where the file is mended; the page says what is wrong.
        PageControl1->setCurrentWidget(TabSheet_Server);
        Edit_Ip_Address->setFocus();
        return;
    }
    if (hostOfSeveralTills() && !localServerAnswers()) {
        // The check boxes must be loaded before the next line reads the automatic login from them.
        // In relogin mode the wait ends without a login, so the user presses the button.
        loadRememberedSettings();
        waitForServer(!m_reloginMode && CheckBox_Auto_Login->isChecked());
        return;
    }
    if (!serverRunsHere() && !m_context.startedWithParameter()) {
        Shortcuts::Create_Server_Shortcut();
        // The message is put off until control is back in the event loop, so that showEvent() can
        // finish and the window appear behind it.
        QTimer::singleShot(0, this, [this] { m_context.prompts().message(Server_Hint()); });
        return;
    }
    loadRememberedSettings();
    // The click is queued for the same reason: a quick login would otherwise accept and close the
    // dialog while it is still being shown.
    if (!m_reloginMode && CheckBox_Auto_Login->isChecked())
        QTimer::singleShot(0, BitBtn_OK, &QPushButton::click);
}

// Works from the text of the employee box, so readStationFiles() must have set it before.
void Tform_login::loadRememberedSettings() {
    LoginSettings(m_context.paths()).setLastUserName(ComboBox_Login_Name->currentText());
    applyRememberedEmployee();
}

// The remembered check boxes of the chosen employee and, when remembered, the password; a
// password not remembered leaves the input as it is.
void Tform_login::applyRememberedEmployee() {
    const LoginSettings login(m_context.paths());
    const auto e = login.employee(ComboBox_Login_Name->currentText(), CheckBox_Save_Password->isChecked(),
                                  CheckBox_Auto_Login->isChecked());
    // The order matters, because each change can move the other box. A stored pair of "do not
    // save" and "log in automatically" first clears both boxes, then ticks automatic login, which
    // ticks saving again. The test below therefore asks the box and not e.savePassword.
    CheckBox_Save_Password->setChecked(e.savePassword);
    CheckBox_Auto_Login->setChecked(e.autoLogin);
    if (CheckBox_Save_Password->isChecked())
        Edit_Login_Password->setText(e.password);
}

// The database server counts as running here when the embedded engine can open the file or
// a Firebird server answers on this computer.
bool Tform_login::serverRunsHere() const {
    // An existing file is enough only where the embedded engine may open it. For a host of several
    // tills a file proves nothing, so only an answering server counts.
    if (Edit_Ip_Address->text().trimmed().isEmpty() && QFile::exists(Edit_Database_File->text().trimmed()) &&
        !hostOfSeveralTills())
        return true;
    return localServerAnswers();
}

// A blank address means the database is on this computer; ServerOnly then means its file is
// reached through a server and not by the embedded engine. Both are read from the inputs at each
// call, so the answer follows what the user types.
bool Tform_login::hostOfSeveralTills() const {
    return Edit_Ip_Address->text().trimmed().isEmpty() &&
           Database::Resolve_Local_Mode(m_context.localMode(), Edit_Database_File->text().trimmed()) ==
               Database::LocalMode::ServerOnly;
}

// Probes this computer only, whatever address is typed. An answer shows that the port is served,
// not that a login will succeed: a hung server answers too, which checkServer() allows for.
bool Tform_login::localServerAnswers() const {
    return Server_Port_Answers(QStringLiteral("127.0.0.1"),
                               ConnectionSettings::parsePort(Edit_Ip_Port->text()), 500);
}

void Tform_login::waitForServer(bool thenLogIn, bool hung) {
    // A login once asked for stays asked for: a later call with false does not cancel it.
    // checkServer() takes the request when the server answers.
    m_loginWhenServerAnswers = m_loginWhenServerAnswers || thenLogIn;
    PageControl1->setCurrentWidget(TabSheet_User);
    m_serverHung = hung;
    const QString text =
        Database::Host_Server_Silent_Text(ConnectionSettings::parsePort(Edit_Ip_Port->text()), hung);
    // A hung server brings control back here after each failed attempt. With the same text already
    // shown, the window is not laid out again and the log gets no repeated line.
    if (ScrollBox_Server_Wait->isHidden() || Label_Server_Wait->text() != text) {
        Label_Server_Wait->setText(text);
        showServerWait(true);
        qInfo("%s", qUtf8Printable(text));
    }
    m_serverWait->start();
}

// Shows or hides the waiting text and fits the window to it. The size is first set back to the
// designed one, so hiding shrinks the window and a new text is measured from the same start, not
// from the height an earlier one needed.
void Tform_login::showServerWait(bool shown) {
    Label_Server_Wait->setVisible(shown);
    ScrollBox_Server_Wait->setVisible(shown);
    setFixedSize(Designed_Size);
    if (!shown)
        return;
    // The window grows by the height the text lacks, as far as the screen has room; each step
    // lays the page out again, since a scroll bar takes width from the text.
    const QScreen* s = screen();
    // Before the window manager has framed the window its title bar is not known yet.
    const int frame = qMax(frameGeometry().height() - geometry().height(),
                           style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 8);
    // The limit is never below the designed height, even on a very low screen. For example, 768
    // available pixels and a frame of 38 allow 730. Without a screen there is no limit.
    const int most = s ? qMax(Designed_Size.height(), s->availableGeometry().height() - frame) : INT_MAX;
    for (int step = 0; step < 3; ++step) {
        layout()->activate();
        TabSheet_User->layout()->activate();
        const QWidget* view = ScrollBox_Server_Wait->viewport();
        // If the text needs 180 pixels at this width and the view has 60, 120 are missing, and a
        // window 400 high grows to 520 if the limit allows. The loop ends when nothing is missing
        // or the limit is reached; the rest is scrolled.
        const int missing = Label_Server_Wait->heightForWidth(view->width()) - view->height();
        const int wanted = qMin(height() + missing, most);
        if (missing <= 0 || wanted <= height())
            break;
        setFixedSize(width(), wanted);
    }
    if (isVisible())
        InputHelpers::Center_On_Screen(this);
}

// Each tick of the waiting timer comes here. Timers go on running while a message box is open, so
// without this first test a login could start underneath a question the user has not answered.
void Tform_login::checkServer() {
    // A message or question of this window is answered first.
    if (QWidget* top = QApplication::activeModalWidget(); top && top != this)
        return;
    if (!localServerAnswers())
        return;
    // Stopped before the click below, because a failing login may call waitForServer() and start
    // the timer again; stopping it afterwards would end that new wait.
    m_serverWait->stop();
    // A hung server takes the connection at once: its text stays while the login tries again.
    if (!m_serverHung)
        showServerWait(false);
    // The request is cleared before the click for the same reason: the login may set it anew, and
    // clearing it later would lose that. Without a request only the text goes, and the user logs
    // in by hand.
    if (std::exchange(m_loginWhenServerAnswers, false))
        BitBtn_OK->click();
}

// Opens the login's own connection from what the inputs hold now. The Database object is made once
// and closed before each use, so changed inputs take effect. It exists after this call even when
// opening failed, and callers rely on that to ask for the kind of failure; the text of the failure
// is left in m_connectError.
bool Tform_login::Configure_Login_Connection() {
    // The fresh UUID keeps the name apart from other connections, including that of another login
    // window.
    if (!m_loginDb)
        m_loginDb = std::make_unique<Database>(QStringLiteral("login-") +
                                               QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_loginDb->close();
    m_loginDb->setLocalMode(m_context.localMode());
    ConnectionSettings s;
    s.ip = Edit_Ip_Address->text().trimmed();
    s.file = Edit_Database_File->text().trimmed();
    // A port that is not a number counts as the default port, as an empty one does.
    s.port = ConnectionSettings::parsePort(Edit_Ip_Port->text());
    return m_loginDb->open(s, &m_connectError);
}

// Runs whenever the employee box gets the focus and reads the codes through a new connection. A
// failure is silent here, since the user has only moved to an input. An empty table empties the
// box and the session's user code; a single employee is chosen at once.
void Tform_login::fillEmployeeList() {
    if (!Configure_Login_Connection())
        return;
    try {
        const QStringList codes = LoginCheck::All_Employee_Codes(*m_loginDb);
        if (codes.isEmpty()) {
            ComboBox_Login_Name->clear();
            m_context.session().Current_User_Code.clear();
            return;
        }
        setEmployeeList(codes);
        if (codes.size() == 1)
            ComboBox_Login_Name->setCurrentIndex(0);
    } catch (const DbError&) {
        // The list stays as it was; the login itself reports connection problems.
    }
}

// The list of the box replaced: it stands on the employee the box shows (the code compared as
// the login compares it), so that Up and Down move from there; the text stays as it is.
void Tform_login::setEmployeeList(const QStringList& codes) {
    // Kept first, because clear() also empties the text of an editable box.
    const QString shown = ComboBox_Login_Name->currentText();
    ComboBox_Login_Name->clear();
    ComboBox_Login_Name->addItems(codes);
    int at = -1;
    // Stops at the first match, with blanks at the ends and letter case ignored: a shown " a01 "
    // finds "A01". Without a match the index stays -1, which selects nothing.
    for (int i = 0; i < codes.size() && at < 0; ++i) {
        if (codes.at(i).trimmed().compare(shown.trimmed(), Qt::CaseInsensitive) == 0)
            at = i;
    }
    ComboBox_Login_Name->setCurrentIndex(at);
    // Comes last, as setting the index overwrites the text: in the example the list stands on
    // "A01" while the box still shows " a01 ".
    ComboBox_Login_Name->setEditText(shown);
}

// One login attempt, started by the button, by Enter or by checkServer(). It connects, sorts out
// connection failures, checks the employee, and only then writes the session, the login time and
// the settings, so a refused attempt records none of these.
void Tform_login::BitBtn_OKClick() {
    // Set before the first return, so a failed attempt leaves it true; the two paths that accept
    // clear it just before accept().
    m_quitOnClose = true;
    if (Edit_Database_File->text().trimmed().isEmpty()) {
        m_context.prompts().message(QStringLiteral("请输入数据库文件地址。"));
        PageControl1->setCurrentWidget(TabSheet_Server);
        Edit_Database_File->setFocus();
        return;
    }
    const bool connected = Configure_Login_Connection();
    // Read at once, since each further call of Configure_Login_Connection() opens again and may
    // change it.
    const Database::OpenFailure failure = m_loginDb->lastOpenFailure();
    if (!connected && hostOfSeveralTills() &&
        (failure == Database::OpenFailure::Network || failure == Database::OpenFailure::TimedOut)) {
        // Only a network failure or a timeout means a silent server that is worth waiting for. A
        // timeout is passed on as hung: the port may answer although the login got no reply. Other
        // failures go to connectionFailed().
        waitForServer(true, failure == Database::OpenFailure::TimedOut);
        return;
    }
    // Anything but a silent server of the host: its waiting text goes.
    if (!ScrollBox_Server_Wait->isHidden())
        showServerWait(false);
    if (!connected) {
        connectionFailed();
        return;
    }
    const QString typed = ComboBox_Login_Name->currentText();
    const LoginCheck::Outcome out = LoginCheck::Check_Login(*m_loginDb, typed, Edit_Login_Password->text());
    // With no employees there is nobody to check: the dialog is accepted with an empty user code,
    // and no login time or employee settings are written.
    if (out.kind == LoginCheck::Outcome::NoEmployees) {
        m_context.session().Current_User_Code.clear();
        ComboBox_Login_Name->clear();
        m_quitOnClose = false;
        accept();
        return;
    }
    // The list is refreshed only if it was filled before; a box whose list is still empty keeps
    // just its text.
    if (ComboBox_Login_Name->count() > 0)
        setEmployeeList(out.enabledCodes);
    // Each refusal shows its message, puts the focus where the correction belongs and returns. An
    // unknown code empties the employee box, a wrong password only the password, and a blank code
    // leaves both as they are.
    switch (out.kind) {
        case LoginCheck::Outcome::BlankCode:
        case LoginCheck::Outcome::UnknownCode:
            m_context.prompts().message(out.message);
            PageControl1->setCurrentWidget(TabSheet_User);
            if (out.kind == LoginCheck::Outcome::UnknownCode) {
                ComboBox_Login_Name->clear();
                ComboBox_Login_Name->setCurrentText(QString());
            }
            ComboBox_Login_Name->setFocus();
            return;
        case LoginCheck::Outcome::WrongPassword:
            m_context.prompts().message(out.message);
            PageControl1->setCurrentWidget(TabSheet_User);
            Edit_Login_Password->clear();
            Edit_Login_Password->setFocus();
            return;
        default:
            break;
    }
    Edit_Login_Password->setText(out.password);  // an empty input logged in with the initial password
    Session& session = m_context.session();
    session.Current_User_Code = typed.trimmed();
    // A sales window that is already open shows its cashier, so the new code is put there too.
    // Going through the object names and the "text" property spares this dialog the class of that
    // window; renaming either object there would quietly end the update.
    if (QWidget* sales = m_context.windows().find(QStringLiteral("form_sales"))) {
        if (auto* cashier = sales->findChild<QWidget*>(QStringLiteral("Edit_Cashier")))
            cashier->setProperty("text", session.Current_User_Code);
    }
    // Taken once, so the database and the session hold the same login time.
    const QString now = Login_Server_Now_Text();
    LoginCheck::Record_Login_Time(*m_loginDb, session.Current_User_Code, now);
    session.Login_Time = now;
    LoginSettings login(m_context.paths());
    login.setLastUserName(typed);
    LoginSettings::Employee e;
    e.savePassword = CheckBox_Save_Password->isChecked();
    e.autoLogin = CheckBox_Auto_Login->isChecked();
    e.password = Edit_Login_Password->text().trimmed();
    // Has to come before accept(), which runs done(): there the entry is corrected for boxes that
    // are not ticked.
    login.writeEmployee(typed, e);
    m_quitOnClose = false;
    accept();
}

void Tform_login::BitBtn_CancelClick() {
    // Set by mode at each cancel, replacing what an earlier failed attempt left there.
    m_quitOnClose = !m_reloginMode;
    reject();
}

// What really failed is shown, in Chinese with what to do and the engine's text below it; the
// hint about starting a server is kept for a station of its own with no server here.
void Tform_login::connectionFailed() {
    // Chooses message, page and focus by going from the most certain cause to the least: what the
    // server itself reported, then a server named by address, then no server on this computer, and
    // last a file that could not be opened.
    const Database::OpenFailure failure = m_loginDb->lastOpenFailure();
    // The server answered that the database is shut down, that another program holds it, or
    // that it may not read or write the file: what to do is said in the message, on the login
    // page; the connection settings are right.
    if (failure == Database::OpenFailure::ShutDown || failure == Database::OpenFailure::InUse ||
        failure == Database::OpenFailure::FileDenied) {
        m_context.prompts().message(m_connectError);
        PageControl1->setCurrentWidget(TabSheet_User);
        Edit_Login_Password->setFocus();
        return;
    }
    // Made before any hint is shown, because Server_Hint() tells the user to double-click this
    // shortcut on the desktop.
    Shortcuts::Create_Server_Shortcut();
    // A server named by its address was not reached, or did not open the file: the message
    // says which and what to check (the server here or on the host, the address, port and file).
    if (!Edit_Ip_Address->text().trimmed().isEmpty()) {
        m_context.prompts().message(m_connectError);
        PageControl1->setCurrentWidget(TabSheet_Server);
        return;
    }
    if (!serverRunsHere()) {
        m_context.prompts().message(Server_Hint());
        Edit_Login_Password->setFocus();
        return;
    }
    // The server is available here, so the file is the likely cause: a missing one gets a message
    // of its own, otherwise the text of the failed connection is shown.
    PageControl1->setCurrentWidget(TabSheet_Server);
    if (!QFile::exists(Edit_Database_File->text()))
        m_context.prompts().message(QStringLiteral("数据库文件不存在，请重新输入。"));
    else
        m_context.prompts().message(m_connectError);
}

void Tform_login::saveConnectionFile() {
    if (m_reloginMode)
        return;
    // A damaged file stays as it was until the user enters the connection anew.
    if (m_connectionFileDamaged && !Edit_Ip_Address->isModified() && !Edit_Database_File->isModified())
        return;
    IniFile ini(m_context.paths().path(QStringLiteral("Privates\\connection.ini")));
    // Holds the three values back until save(), so they are written together and one result tells
    // whether it worked.
    ini.setCacheUpdates(true);
    // Nothing of the damaged content is kept; the file then holds only the values written below.
    if (m_connectionFileDamaged)
        ini.clear();
    ini.writeString(QStringLiteral("Connection"), QStringLiteral("Ip"), Edit_Ip_Address->text().trimmed());
    ini.writeString(QStringLiteral("Connection"), QStringLiteral("Port"), Edit_Ip_Port->text().trimmed());
    ini.writeString(QStringLiteral("Connection"), QStringLiteral("File"),
                    Edit_Database_File->text().trimmed());
    // A file that cannot be written keeps its old settings, and the user learns why.
    if (!ini.save())
        m_context.prompts().message(QStringLiteral("无法保存连接设置：") + ini.errorString());
    else if (m_connectionFileDamaged) {
        // Cleared only after a successful save. If saving fails, the file still counts as damaged
        // and the next attempt replaces it as a whole again.
        m_connectionFileDamaged = false;
        Label_Connection_Problem->hide();
    }
}

// Prefers the database server's clock, so tills with differing clocks record comparable login
// times. Without an open connection, or when the query fails, this computer's time is used and the
// login goes on.
QString Tform_login::Login_Server_Now_Text() const {
    QDateTime now = QDateTime::currentDateTime();
    if (m_loginDb && m_loginDb->isOpen()) {
        try {
            now = m_loginDb->Server_Now();
        } catch (const DbError&) {
        }
    }
    return now.toString(Formats::Long_Time);
}

// The common end of accepting, cancelling and closing. The timer stops first, so no tick can click
// the login button of a closed window.
void Tform_login::done(int result) {
    m_serverWait->stop();
    // Repeated here because the dialog can close while an input still has the focus and has not
    // sent editingFinished.
    saveConnectionFile();
    LoginSettings login(m_context.paths());
    login.setLastUserName(ComboBox_Login_Name->currentText());
    const QString code = ComboBox_Login_Name->currentText();
    // Unticked boxes are stored even when the user cancels, while ticked ones are stored only by a
    // successful login. Unticking "remember" and then cancelling thus forgets the password;
    // ticking it and cancelling changes nothing.
    if (!code.trimmed().isEmpty()) {
        if (!CheckBox_Auto_Login->isChecked())
            login.setAutoLogin(code, false);
        if (!CheckBox_Save_Password->isChecked())
            login.forgetPassword(code);
    }
    // The connection serves the login only and does not outlive the dialog's run.
    if (m_loginDb)
        m_loginDb->close();
    QDialog::done(result);
}

// An empty text brings back the product line, which is how leaving a widget ends its hint.
void Tform_login::setHint(const QString& text) {
    StatusBar1->showMessage(text.isEmpty() ? m_statusText : text);
}

// Returning true keeps an event from the widget. Hints and the filling of the employee list let
// theirs through, so the widget still reacts as usual.
bool Tform_login::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    if (event->type() == QEvent::Enter) {
        QString hint = w->property("hintText").toString();
        // The caption set by the constructor tells the mode: "退出" means the first login, otherwise
        // the button cancels a relogin.
        if (w == BitBtn_Cancel)
            hint = BitBtn_Cancel->text().contains(QStringLiteral("退出"))
                       ? QStringLiteral("点击此按钮或按Esc键，退出收银系统。")
                       : QStringLiteral("点击此按钮或按Esc键，取消注销交班。");
        setHint(hint);
    } else if (event->type() == QEvent::Leave) {
        setHint(QString());
    } else if (event->type() == QEvent::MouseButtonDblClick && w == Edit_Database_File) {
        // Browsing for the file makes sense only for a database on this computer.
        if (!Edit_Database_File->isReadOnly() && Database::hostIsLocal(Edit_Ip_Address->text())) {
            if (const auto file = m_context.prompts().openFileName(QStringLiteral("打开"),
                                                                   QStringLiteral("所有文件 (*)"))) {
                Edit_Database_File->setText(*file);
                // setText() has just marked the input as unmodified, and saveConnectionFile()
                // would then leave a damaged file alone. The mark makes the chosen file count as
                // entered by the user.
                Edit_Database_File->setModified(true);
                saveConnectionFile();
            }
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && w == ComboBox_Login_Name) {
        fillEmployeeList();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // The window sees Home and End before its inputs, which would move their cursor.
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            PageControl1->setCurrentWidget(key == Qt::Key_End ? TabSheet_User : TabSheet_Server);
            return true;
        }
        if (w == Edit_Login_Password && enter) {
            BitBtn_OK->click();
            // The key ends here; passed on, it would also reach the dialog's default button and
            // click a second time.
            return true;
        }
        if (w == ComboBox_Login_Name || w == Edit_Ip_Address || w == Edit_Database_File ||
            w == Edit_Ip_Port) {
            if (key == Qt::Key_F4) {
                PageControl1->setCurrentWidget(TabSheet_User);
                // Needed when the user page is already shown: the page does not change then, and
                // the focus does not follow by itself.
                Edit_Login_Password->setFocus();
                return true;
            }
            if (enter) {
                if (w == ComboBox_Login_Name)
                    Edit_Login_Password->setFocus();
                else
                    InputHelpers::Move_Focus_By_Key(this, key, true);
                // Enter moves on from these inputs instead of logging in, as it would if the key
                // reached the default button.
                return true;
            }
        }
        // The employee box is left out on purpose of this test: there Up and Down go through the
        // list, from the entry setEmployeeList() selected.
        if ((w == Edit_Login_Password || w == BitBtn_OK) && (key == Qt::Key_Up || key == Qt::Key_Down))
            return InputHelpers::Move_Focus_By_Key(this, key, false);
    }
    return false;
}

// Gets the keys that neither eventFilter() nor the focused input has used up. F1 and F2 go to the
// first and second input of whichever page is shown.
void Tform_login::keyPressEvent(QKeyEvent* event) {
    const bool onUser = PageControl1->currentWidget() == TabSheet_User;
    switch (event->key()) {
        case Qt::Key_F1:
            (onUser ? static_cast<QWidget*>(ComboBox_Login_Name) : Edit_Ip_Address)->setFocus();
            return;
        case Qt::Key_F2:
            (onUser ? Edit_Login_Password : Edit_Database_File)->setFocus();
            return;
        case Qt::Key_F3:
            // Saving the password is not touched, and done() stores the unticked state when the
            // dialog closes.
            CheckBox_Auto_Login->setChecked(false);
            return;
        case Qt::Key_End:
            PageControl1->setCurrentWidget(TabSheet_User);
            return;
        case Qt::Key_Home:
            PageControl1->setCurrentWidget(TabSheet_Server);
            return;
        case Qt::Key_Escape:
            // Goes through the button so that BitBtn_CancelClick() sets m_quitOnClose first;
            // QDialog's own handling of Esc would call reject() directly and skip that.
            BitBtn_Cancel->click();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

// Refers to the shortcut on the desktop, so callers run Create_Server_Shortcut() before showing
// it.
QString Tform_login::Server_Hint() {
    return QStringLiteral(
               "\r\n1.初次使用前，需要按如下提示启动数据服务器。启动完毕后再点[登陆]"
               "按钮，进行登陆。\r\n\r\n\r\n\r\n"
               "2.双击桌面上的\"启动服务器\"，启动一下数据服务器。此操作仅做一次即可，以后无需再做。\r\n\r\n"
               "3.根据上面的提示启动后，仍然不能登陆系统，请联系客服 QQ：") +
           ProductTexts::Support_Contact + QStringLiteral(" 。\r\n");
}
