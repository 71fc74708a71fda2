/*
 * Turns the text of a line edit into items, with a type-ahead list for typists that stays shut for
 * scanners. Events pass through eventFilter, which measures how long a key was held; textChanged
 * reads that figure to decide whether to search and open the list. The window calls listKey for
 * keys meant for the list and read to enter the text, and gets the outcome through callbacks or
 * signals. Codes waiting in m_pending take the same reading path, ahead of the box's own text.
 */
#include "merchandise/entry/ItemEntryBox.h"

#include "core/app/AppContext.h"
#include "core/app/PendingScans.h"
#include "core/base/LegacyCodec.h"
#include "core/base/StationFile.h"
#include "core/db/DbError.h"
#include "core/windows/InputHelpers.h"
#include "merchandise/entry/ItemEntryLookup.h"
#include "sales/engine/ItemEntry.h"
#include "sales/windows/ItemListPopup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <utility>

// The line edit is the QObject parent, so this object is destroyed with it, and the PendingScans
// made here goes along as a child.
ItemEntryBox::ItemEntryBox(AppContext& context, QLineEdit* box, QListWidget* list, ItemEntrySettings settings)
    : QObject(box),
      m_context(context),
      m_box(box),
      m_list(list),
      m_settings(std::move(settings)),
      m_search(context.db()),
      m_pending(new PendingScans(this)) {
    m_search.setValueColumn(m_settings.valueColumn);
    m_list->hide();
    // A click on the list must not take the focus from the box: the box's FocusOut hides the list,
    // which would happen before the click chose an entry.
    m_list->setFocusPolicy(Qt::NoFocus);
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, InputHelpers::Focus_Color());
    m_list->setPalette(palette);
    m_box->installEventFilter(this);
    connect(m_box, &QLineEdit::textChanged, this, &ItemEntryBox::textChanged);
    connect(m_list, &QListWidget::itemClicked, this, &ItemEntryBox::chooseEntry);
    connect(m_pending, &PendingScans::changed, this, &ItemEntryBox::showPendingScans);
}

// The empty box shows how many scans wait and their codes.
void ItemEntryBox::showPendingScans() {
    const QStringList& codes = m_pending->codes();
    if (codes.isEmpty())
        m_box->setPlaceholderText(QString());
    else
        m_box->setPlaceholderText(PendingScans::Shown_Text(codes, codes.size()));
}

bool ItemEntryBox::refuseWhileScansWait() {
    if (!m_pending->refuse(m_context.prompts()))
        return false;
    // What the cashier typed in the box stays: it is entered after the scans that wait.
    if (m_box->isVisible() && m_box->isEnabled())
        m_box->setFocus();
    return true;
}

bool ItemEntryBox::eventFilter(QObject* watched, QEvent* event) {
    // Ignoring the event keeps the window open; returning true also keeps the event from the
    // window's own close handling.
    if (watched == m_window && event->type() == QEvent::Close && refuseWhileScansWait()) {
        event->ignore();
        return true;
    }
    if (watched != m_box)
        return false;
    switch (event->type()) {
        case QEvent::KeyPress:
            // The text changes after this press but before its release, so the hold that
            // textChanged sees is the previous key's.
            m_keyDown = qint64(static_cast<QKeyEvent*>(event)->timestamp());
            return false;
        case QEvent::KeyRelease:
            // Releases made by auto-repeat are skipped, as the key is still down. Pressed at 1000
            // and released at 1080 gives a hold of 80, which counts as typed.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
                m_keyUp = qint64(static_cast<QKeyEvent*>(event)->timestamp());
                m_keyHold = m_keyUp - m_keyDown;
            }
            return false;
        case QEvent::MouseButtonDblClick:
            emit doubleClicked();
            return true;
        case QEvent::FocusIn:
            if (m_settings.keyFileTooltip) {
                // Read again on each focus, so a changed file shows without a restart; a failed
                // read leaves the earlier tooltip in place.
                const StationFileRead file = Read_Station_File(
                    m_context.paths().path(QStringLiteral("key1.txt")), Station_Files::Settings);
                if (file.ok())
                    m_box->setToolTip(LegacyCodec().decodeUserText(file.bytes));
            }
            return false;
        case QEvent::FocusOut:
            hideList();
            return false;
        case QEvent::Show:
            // The scans left out anywhere in the box's window wait in its list, and the window
            // does not close while they wait.
            if (QWidget* window = m_context.windows().windowOf(m_box);
                m_settings.keepsPendingScans && window != m_window) {
                // Null on the first show, or when the earlier window has been destroyed, since
                // m_window is a QPointer.
                if (m_window)
                    m_window->removeEventFilter(this);
                m_window = window;
                PendingScans::Attach(window, m_pending);
                window->installEventFilter(this);
            }
            return false;
        default:
            return false;
    }
}

void ItemEntryBox::textChanged() {
    const QString trimmed = m_box->text().trimmed();
    // A hold of 30 is below Typed_Key_Ms, so the first character after emptying never opens the
    // list. Type "a": it stays hidden. Release it after 80 ms and type "b": the search runs for
    // "ab".
    if (trimmed.isEmpty()) {
        m_keyDown = 0;
        m_keyUp = 30;
        m_keyHold = 30;
    }
    // clear() enters this method again with empty text, so nothing is left to do here. The test
    // stands before the Smart_Hints one because command characters go even when that option is
    // off.
    if (m_settings.emptiesCommandCharacters && Is_Entry_Command_Leftover(trimmed)) {
        m_box->clear();
        return;
    }
    if (m_settings.followsSmartHints && !m_context.settings().Smart_Hints)
        return;
    if (m_keyHold < Typed_Key_Ms) {
        hideList();
        return;
    }
    hideList();
    if (trimmed.isEmpty()) {
        m_list->clear();
        return;
    }
    QStringList entries;
    // The list is already hidden here, so a failed search or one without matches leaves it closed.
    try {
        entries = m_search.entries(trimmed);
    } catch (const DbError& e) {
        m_context.prompts().message(QStringLiteral("读取商品列表失败：") + e.message(),
                                    QStringLiteral("错误"));
        return;
    }
    if (!entries.isEmpty())
        showEntries(entries);
}

void ItemEntryBox::showEntries(const QStringList& entries) {
    // The list is placed at the box's lower edge, in the coordinates of the list's parent; mapTo
    // needs that parent to be an ancestor of the box.
    ItemListPopup::Show(m_list, entries, m_box,
                        m_box->mapTo(m_list->parentWidget(), QPoint(0, m_box->height())).y());
}

void ItemEntryBox::hideList() {
    m_list->hide();
}

bool ItemEntryBox::listKey(int key) {
    if (!m_list->isVisible())
        return false;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Without a selected entry Enter is reported as unused, so the caller can still read
            // the box's text.
            if (m_list->currentRow() < 0)
                return false;
            chooseEntry();
            return true;
        case Qt::Key_Up:
            // At either end of the list the key does nothing but still counts as used. With no
            // selection the row is -1, so Down selects row 0.
            if (m_list->currentRow() > 0)
                m_list->setCurrentRow(m_list->currentRow() - 1);
            return true;
        case Qt::Key_Down:
            if (m_list->currentRow() < m_list->count() - 1)
                m_list->setCurrentRow(m_list->currentRow() + 1);
            return true;
        default:
            return false;
    }
}

void ItemEntryBox::chooseEntry() {
    const QString reference = ItemListPopup::Picked_Reference(m_list);
    if (!reference.isEmpty())
        emit entryChosen(reference);
}

void ItemEntryBox::clear() {
    m_box->clear();
    if (m_box->isVisible() && m_box->isEnabled())
        m_box->setFocus();
}

void ItemEntryBox::read(const ItemCatalog& catalog, const EntryActions& actions) {
    hideList();
    QString text = m_box->text().trimmed();
    // With A and B waiting and C in the box, C joins the list and A is read first. If B then finds
    // nothing, the run stops and C keeps waiting.
    bool waited = !m_pending->isEmpty();
    if (waited) {
        // The box's text was typed after the scans that wait: it goes behind them.
        if (!text.isEmpty()) {
            // Clearing the box runs textChanged, which overwrites the hold with 30; the measured
            // value is put back so that the next typed key is judged by it.
            const qint64 hold = std::exchange(m_keyHold, 0);
            m_box->clear();
            m_keyHold = hold;
            m_pending->append(text);
        }
        text = m_pending->takeFirst();
    }
    // Each code in turn, with its own questions (a quantity); scans left out meanwhile join the
    // back of the list and are read after it.
    while (readOne(catalog, actions, text, waited) && !m_pending->isEmpty()) {
        text = m_pending->takeFirst();
        // Whatever the first text was, those that follow come from the list, for instance scans
        // added while the window's action was running.
        waited = true;
    }
}

bool ItemEntryBox::readOne(const ItemCatalog& catalog, const EntryActions& actions, const QString& text,
                           bool waited) {
    UserPrompts& prompts = m_context.prompts();
    if (text.isEmpty()) {
        prompts.message(QStringLiteral("请输入商品条码。"));
        clear();
        return false;
    }
    EntryItems found;
    try {
        found = Find_Entry_Items(catalog, text);
    } catch (const DbError& e) {
        // The message names the text because the box is emptied afterwards.
        prompts.message(QStringLiteral("读取商品失败：") + Engine_Error_Text(e) + u'\n' + text,
                        QStringLiteral("错误"));
        clear();
        return false;
    }
    // The one outcome that lets read go on to the next waiting code. The box is not emptied here;
    // that is left to the window's action.
    if (found.items.size() == 1) {
        actions.one(found.items.first());
        return true;
    }
    // An id that gave one item has returned above, so byId here means the look-up failed. "@-7"
    // for a disabled item ends here without a beep and without calling an action.
    if (found.byId ||
        (found.items.size() > 1 && m_context.windows().find(QStringLiteral("form_select_item")))) {
        clear();
        return false;
    }
    if (found.items.size() > 1) {
        actions.several(text);
        return false;
    }
    QApplication::beep();
    clear();
    actions.none(waited ? text : QString());
    return false;
}
