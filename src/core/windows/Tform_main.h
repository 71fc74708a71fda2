#pragma once

#include "core/app/WindowRegistry.h"
#include "core/windows/KeyPreview.h"
#include "core/windows/Openers.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class AppContext;
class LocalServerMove;
class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;
class Tform_home;

// The main window form_main: the menus, the client area where the home panel and the
// management windows live (one in front at a time), the station's function keys, start-up
// after the login and the shutdown sequence.
class Tform_main : public QMainWindow, public EmbeddedHost {
    Q_OBJECT
public:
    explicit Tform_main(AppContext& context, QWidget* parent = nullptr);
    ~Tform_main() override;

    // Start: the login, the main connection, the first showing. False when the user left the
    // login or the database cannot be opened; the program then ends.
    bool start();
    // The steps after a successful login (tests that log in themselves start here).
    bool openAndShow();
    // A termination signal: closes as the exit command does, without asking, and ends every
    // event loop (also a modal dialog's).
    void endOnSignal();
    bool endedBySignal() const { return m_endedBySignal; }

    Openers& openers() { return m_openers; }
    // A menu entry by its component name ("MenuItem_Exit").
    QAction* menuItem(const QString& name) const { return m_items.value(name); }

    // The window's minimum size on a screen with `available` room for windows whose frame
    // (title bar and borders) takes `frame`: 800 x 600, or less where the screen has less.
    static QSize Minimum_Size(const QSize& available, const QSize& frame);

    // EmbeddedHost
    void embed(QWidget* window) override;
    void bringToFront(QWidget* window) override;
    QList<QWidget*> pages() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void fitMinimumToScreen();
    void showPage(QWidget* page);
    void pageHidden(QWidget* page);
    // Page layout (this file)
    void buildClientArea();
    void deleteScratchFiles();
    void FormShow();
    void FormActivate();
    void IdleTimer1Timer();
    void FormDestroy();
    void sendToDisplay(const QString& text, int mode);
    // Menus and tool bar (MainWindowMenus.cpp)
    void buildMenus();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     const std::function<void()>& action, const QString& window = QString());
    void buildToolBar();
    void updateMenuAvailability();
    void MenuItem_FileClick();
    void MenuItem_Show_WindowClick();
    void MenuItem_Startup_WindowsClick();
    void MenuItem_Auto_CashierClick();
    void MenuItem_Form_On_TopClick();
    void MenuItem_Receipt_CopiesClick();
    void MenuItem_UpdatesClick();
    void MenuItem_Close_Auto_LoginClick();
    void MenuItem_Close_Save_PasswordClick();
    QString startupShortcutFile() const;
    // Keys (MainWindowKeys.cpp)
    bool FormKeyDown(QKeyEvent* event, QWidget* target);
    void clickIfUsable(QWidget* window, const QString& button);
    void focusIfUsable(QWidget* window, const QString& control);

    AppContext& m_context;
    Openers m_openers;
    QWidget* Panel1 = nullptr;
    QStackedWidget* m_client = nullptr;
    QLabel* Panel_Bottom = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QHash<QString, QAction*> m_items;
    QHash<QAction*, QString> m_itemWindow;  // the window an entry opens
    QMenu* m_showWindowMenu = nullptr;
    bool m_shown = false;
    bool m_closing = false;
    // The schema upgrade of the first showing runs (its progress shown); the window is not
    // closed meanwhile.
    bool m_upgrading = false;
    KeyPreview m_keyPreview;
    QList<QPointer<QWidget>> m_recent;  // the pages by when they came to the front, last the latest
    bool m_switchingPages = false;
    bool m_endedBySignal = false;
    // A station on the embedded engine moves to the server on this computer once it answers.
    std::unique_ptr<LocalServerMove> m_serverMove;
};
