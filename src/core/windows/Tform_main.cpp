#include "core/windows/Tform_main.h"

#include "core/app/AppContext.h"
#include "core/app/LocalServerMove.h"
#include "core/base/Formats.h"
#include "core/db/SchemaUpgrade.h"
#include "core/logic/ProductTexts.h"
#include "core/logic/Shortcuts.h"
#include "core/logic/StationOptions.h"
#include "core/windows/Tform_about.h"
#include "core/windows/Tform_home.h"
#include "core/windows/Tform_login.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

Tform_main::Tform_main(AppContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_openers(context) {
    setObjectName(QStringLiteral("form_main"));
    setWindowTitle(ProductTexts::Product_Name);
    QApplication::setApplicationDisplayName(ProductTexts::Product_Name);
    fitMinimumToScreen();
    buildClientArea();
    buildMenus();
    buildToolBar();
    ToolBar1->hide();
    m_context.windows().setHost(this);
    WindowRegistry& registry = m_context.windows();
    registry.registerWindow(
        QStringLiteral("form_home"), WindowRegistry::Kind::Embedded, [this](AppContext& ctx) -> QWidget* {
            auto* home = new Tform_home(ctx, m_openers);
            connect(home, &Tform_home::pageCaptionChanged, this, [this](const QString& caption) {
                if (QAction* item = menuItem(QStringLiteral("MenuItem_Home_Window")))
                    item->setText(caption);
            });
            return home;
        });
    registry.registerWindow(QStringLiteral("form_about"), WindowRegistry::Kind::Modeless,
                            [](AppContext&) -> QWidget* { return new Tform_about; });
    deleteScratchFiles();
    m_context.paths().ensureFolder(QStringLiteral("orders"));
    m_context.paths().ensureFolder(QStringLiteral("privates"));
    qApp->installEventFilter(this);
    // An employee whose row is gone logs in again once the refused command has returned.
    m_context.rights().setEmployeeGoneHandler(
        [this] { QTimer::singleShot(0, this, [this] { m_openers.Relogin(); }); });
}

Tform_main::~Tform_main() {
    m_context.rights().setEmployeeGoneHandler({});
    qApp->removeEventFilter(this);
    if (m_context.windows().host() == this)
        m_context.windows().setHost(nullptr);
}

void Tform_main::buildClientArea() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    m_client = new QStackedWidget(Panel1);
    m_client->setObjectName(QStringLiteral("Panel_Client"));
    Panel_Bottom = new QLabel(ProductTexts::Bottom_Slogan, Panel1);
    Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    Panel_Bottom->setFixedHeight(32);
    Panel_Bottom->setAlignment(Qt::AlignCenter);
    Panel_Bottom->setFrameShape(QFrame::StyledPanel);
    Panel_Bottom->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_client);
    layout->addWidget(Panel_Bottom);
    setCentralWidget(Panel1);
}

void Tform_main::deleteScratchFiles() {
    for (const char* file :
         {"receipts\\items_list.txt", "receipts\\shipping_information.ini", "receipts\\receipt_text.ini"})
        QFile::remove(m_context.paths().path(QString::fromLatin1(file)));
}

bool Tform_main::start() {
    Tform_login login(m_context, false, this);
    login.exec();
    if (login.quitRequested() || m_endedBySignal)
        return false;
    return openAndShow();
}

bool Tform_main::openAndShow() {
    QString error;
    if (!m_context.db().isOpen() && !m_context.openMainConnection(&error)) {
        m_context.prompts().message(error, QStringLiteral("错误"));
        return false;
    }
    m_context.session().Login_Time = m_context.db().Server_Now().toString(Formats::Long_Time);
    showMaximized();
    FormShow();
    // After the upgrade, which works on a connection of its own beside the main one.
    m_serverMove = std::make_unique<LocalServerMove>(m_context.db());
    QTimer::singleShot(0, this, &Tform_main::IdleTimer1Timer);
    return true;
}

// The first showing: schema upgrade, station settings, customer display, sales window.
// An error ends these steps and is reported; the program keeps running.
void Tform_main::FormShow() {
    if (m_shown)
        return;
    m_shown = true;
    QFile::remove(Shortcuts::Server_Shortcut_File());
    FormActivate();
    bool upgraded = false;
    try {
        // The window repaints meanwhile and shows how far the upgrade (or another till's, which
        // it waits for) has come.
        m_upgrading = true;
        const auto ended = qScopeGuard([this] { m_upgrading = false; });
        Upgrade_Schema(m_context.db(), m_context.prompts(), [this] { return m_endedBySignal; });
        upgraded = true;
    } catch (const DbError& e) {
        if (!m_endedBySignal)
            m_context.prompts().message(Shown_Error_Text(e), QStringLiteral("错误"));
    }
    // A termination signal during the upgrade stopped it at its next step.
    if (m_endedBySignal) {
        close();
        return;
    }
    if (!upgraded)
        return;
    try {
        m_context.Load_Station_Settings();
    } catch (const DbError& e) {
        m_context.prompts().message(Shown_Error_Text(e), QStringLiteral("错误"));
        return;
    }
    if (m_context.settings().Display_Enabled) {
        sendToDisplay(QStringLiteral("fff"), -1);
        sendToDisplay(QStringLiteral("0.00"), 3);
    }
    if (QWidget* sales = m_context.windows().find(QStringLiteral("form_sales"))) {
        bringToFront(sales);
        focusIfUsable(sales, QStringLiteral("Edit_Barcode"));
    }
}

QSize Tform_main::Minimum_Size(const QSize& available, const QSize& frame) {
    return QSize(800, 600).boundedTo(available - frame);
}

// The window's smallest size is 800 x 600, the smallest screen the program supports; on such
// a screen the title bar and a task bar take their part, and the window still fits. A window
// manager frames the window only after it is shown, and keeps a maximised window at least as
// large as its minimum: the minimum follows the frame once the window has moved into it, and
// the manager then fits the window to the screen.
void Tform_main::fitMinimumToScreen() {
    if (QScreen* s = screen())
        setMinimumSize(Minimum_Size(s->availableGeometry().size(), frameGeometry().size() - size()));
}

void Tform_main::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fitMinimumToScreen();
}

void Tform_main::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    fitMinimumToScreen();
}

void Tform_main::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_shown && !m_closing)
        FormActivate();
}

// Every activation brings the home panel back when it was closed.
void Tform_main::FormActivate() {
    if (!m_context.windows().find(QStringLiteral("form_home")))
        m_openers.Open_Home_Window();
}

void Tform_main::IdleTimer1Timer() {
    const QAction* autoCashier = menuItem(QStringLiteral("MenuItem_Auto_Cashier"));
    if (StationOptions(m_context.paths()).autoRun(autoCashier && autoCashier->isChecked()))
        m_openers.Open_Sales_Window();
}

void Tform_main::sendToDisplay(const QString& text, int mode) {
    if (!m_context.devices().Send_To_Customer_Display)
        return;
    const StationSettings& s = m_context.settings();
    m_context.devices().Send_To_Customer_Display(s.Display_Port, text, mode, s.Display_Bit_Rate.toInt());
}

void Tform_main::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    // The schema upgrade runs on; its progress is shown.
    if (m_upgrading) {
        event->ignore();
        return;
    }
    if (!m_endedBySignal &&
        !m_context.prompts().question(QStringLiteral("确认退出收银系统 ？"), QStringLiteral("确认"))) {
        event->ignore();
        return;
    }
    m_closing = true;
    // Not destroyed here: the close may come while it asks the server (a signal).
    if (m_serverMove)
        m_serverMove->stop();
    if (m_context.devices().Release_Display)
        m_context.devices().Release_Display();
    deleteScratchFiles();
    if (QWidget* home = m_context.windows().find(QStringLiteral("form_home")))
        home->close();
    if (m_context.settings().Display_Enabled) {
        QThread::msleep(100);
        sendToDisplay(QStringLiteral("fff"), -1);
        sendToDisplay(QStringLiteral("0.00"), 2);
    }
    sendToDisplay(QStringLiteral("0.00"), 2);
    event->accept();
    FormDestroy();
}

void Tform_main::endOnSignal() {
    if (m_upgrading && !m_endedBySignal) {
        // The upgrade stops at its next step; the window closes then (FormShow).
        m_endedBySignal = true;
        return;
    }
    if (m_endedBySignal || m_closing) {
        QCoreApplication::exit(0);
        return;
    }
    m_endedBySignal = true;
    // Every event loop ends first, so no dialog of the exit steps waits for an answer.
    QCoreApplication::exit(0);
    if (m_shown)
        close();
}

void Tform_main::FormDestroy() {
    if (m_context.devices().Exit_Backup)
        m_context.devices().Exit_Backup();
    sendToDisplay(QStringLiteral("0.00"), 2);
}

void Tform_main::embed(QWidget* window) {
    window->setParent(m_client, Qt::Widget);
    m_client->addWidget(window);
    showPage(window);
    // The window's caption shows in its entry of the window menu.
    for (QAction* item : m_showWindowMenu->actions()) {
        if (item->property("window").toString().compare(window->objectName(), Qt::CaseInsensitive) == 0) {
            item->setText(window->windowTitle());
            connect(window, &QWidget::windowTitleChanged, item, &QAction::setText);
        }
    }
}

void Tform_main::bringToFront(QWidget* window) {
    if (m_client->indexOf(window) >= 0) {
        showPage(window);
        window->show();
        return;
    }
    window->showNormal();
    window->raise();
    window->activateWindow();
}

QList<QWidget*> Tform_main::pages() const {
    QList<QWidget*> list;
    for (int i = 0; i < m_client->count(); ++i)
        list << m_client->widget(i);
    return list;
}

void Tform_main::showPage(QWidget* page) {
    m_recent.removeAll(page);
    m_recent.append(page);
    m_switchingPages = true;
    m_client->setCurrentWidget(page);
    m_switchingPages = false;
}

// A page that closes (or hides itself) leaves the page that was in front before it; the
// stack alone would show its neighbour, and only once the closed page is deleted.
void Tform_main::pageHidden(QWidget* page) {
    if (m_switchingPages || m_closing || !isVisible() || m_client->currentWidget() != page)
        return;
    m_recent.removeAll(page);
    m_recent.removeAll(nullptr);
    if (!page->testAttribute(Qt::WA_DeleteOnClose))
        m_recent.prepend(page);
    for (auto it = m_recent.crbegin(); it != m_recent.crend(); ++it) {
        if (*it != page && m_client->indexOf(*it) >= 0) {
            showPage(*it);
            return;
        }
    }
}
