// The main window's function keys and the home panel's letter keys.
#include "core/app/AppContext.h"
#include "core/windows/Tform_home.h"
#include "core/windows/Tform_main.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// Acts like a click on the menu item: a checkable item flips its mark before its handler runs, and
// a disabled one does nothing.
void trigger(QAction* item) {
    if (item && item->isEnabled())
        item->trigger();
}

bool isInside(const QWidget* w, const QWidget* ancestor) {
    return ancestor && (w == ancestor || ancestor->isAncestorOf(w));
}

}  // namespace

// The visibility test matters because click() also works on a hidden button. A name that is not
// found is passed over, so a key does nothing when its button is absent.
void Tform_main::clickIfUsable(QWidget* window, const QString& button) {
    if (auto* b = window->findChild<QAbstractButton*>(button); b && b->isVisible() && b->isEnabled())
        b->click();
}

void Tform_main::focusIfUsable(QWidget* window, const QString& control) {
    if (auto* w = window->findChild<QWidget*>(control); w && w->isVisible() && w->isEnabled())
        w->setFocus();
}

// Keys typed in the main window itself or in the home panel; the other embedded windows
// handle their own keys. A page that hides leaves the page under it in front.
bool Tform_main::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide) {
        // Hide events arrive from widgets of every depth; only direct children of m_client are
        // pages.
        if (auto* page = qobject_cast<QWidget*>(watched); page && page->parentWidget() == m_client)
            pageHidden(page);
        return false;
    }
    return m_keyPreview.filter(watched, event, [this](QKeyEvent* key, QWidget* w) {
        // The filter also sees keys of other top-level windows, so the target's window is compared
        // with this one. Nothing runs during closing or behind a modal dialog.
        if (m_closing || QApplication::activeModalWidget() || w->window() != this)
            return false;
        QWidget* home = m_context.windows().find(QStringLiteral("form_home"));
        // A key typed in a page other than the home panel is declined here, so FormKeyDown sees
        // only targets in the home panel or outside the pages.
        for (QWidget* page : pages()) {
            if (page != home && isInside(w, page))
                return false;
        }
        return FormKeyDown(key, w);
    });
}

// Function keys are tried first and letters last. Several keys have two meanings: with form_sales
// present they act on its controls, otherwise they trigger a menu item. Apart from Escape, the
// function keys return false and so still reach the control they were typed into.
bool Tform_main::FormKeyDown(QKeyEvent* event, QWidget* target) {
    // Without the home panel none of the keys below work, the function keys included.
    auto* home = qobject_cast<Tform_home*>(m_context.windows().find(QStringLiteral("form_home")));
    if (!home)
        return false;
    QWidget* sales = m_context.windows().find(QStringLiteral("form_sales"));
    switch (event->key()) {
        case Qt::Key_F10:
            // As the menu's drawer command: the drawer opens without a sale only with the
            // password.
            m_openers.Open_Drawer_With_Password();
            return false;
        case Qt::Key_F11:
            m_openers.Relogin();
            return false;
        case Qt::Key_F12:
            m_openers.Lock_System();
            return false;
        case Qt::Key_F1:
            if (sales)
                focusIfUsable(sales, QStringLiteral("Edit_Barcode"));
            else
                trigger(menuItem(QStringLiteral("MenuItem_Startup_Windows")));
            return false;
        case Qt::Key_F2:
            if (sales)
                focusIfUsable(sales, QStringLiteral("Edit_Card_Id"));
            else
                trigger(menuItem(QStringLiteral("MenuItem_Auto_Cashier")));
            return false;
        case Qt::Key_Home:
            m_openers.Open_Home_Window();
            return false;
        case Qt::Key_PageUp:
            if (sales)
                clickIfUsable(sales, QStringLiteral("BitBtn_Show_Receipt"));
            else
                trigger(menuItem(QStringLiteral("MenuItem_Print_Up_Receipt")));
            return false;
        case Qt::Key_PageDown:
            m_openers.Open_Modify_Password();
            return false;
        case Qt::Key_F8:
            // Without the sales window this key does nothing.
            if (sales)
                clickIfUsable(sales, QStringLiteral("BitBtn_Unhold_Order"));
            return false;
        case Qt::Key_Escape:
            // Escape closes one level at a time: first the sales window, and only without it the
            // main window. It is consumed, so it does not travel on to a control after the close.
            if (sales)
                sales->close();
            else
                close();
            return true;
        case Qt::Key_End:
            if (sales)
                clickIfUsable(sales, QStringLiteral("BitBtn_Payment"));
            else
                trigger(menuItem(QStringLiteral("MenuItem_Quick_Helps")));
            return false;
        default:
            break;
    }
    // Letters are left alone while a sales window exists, since they may be text for it, and while
    // the home panel is hidden or disabled.
    if (sales || isInside(target, home) || !home->isVisible() || !home->isEnabled())
        return false;
    // Letter keys typed outside the home panel click its buttons (inside it, it does so itself).
    if (QToolButton* button = home->buttonForKey(event->key())) {
        button->click();
        return true;
    }
    return false;
}
