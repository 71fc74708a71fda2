/*
 * Turns keys, clicks and text changes at one entry box into item entry, list moves and grid
 * commands. The event filter sees a key before the line edit does, and what keyDown and keyPress
 * leave unused goes on to the box, whose text change then decides whether the item list opens.
 * Enter, a picked list entry and the read button meet in readBox, which hands the text to the grid
 * and acts on the outcome. The key times are shared state: presses and releases write them, and
 * textChanged reads them and resets them once the box is empty.
 */
#include "returns/windows/EntryBox.h"

#include "checkout/dialogs/logic/PickedSaleLine.h"
#include "checkout/dialogs/windows/Tform_select_item.h"
#include "core/app/AppContext.h"
#include "core/base/LegacyCodec.h"
#include "core/base/StationFile.h"
#include "core/db/DbError.h"
#include "core/windows/GridHelpers.h"
#include "sales/engine/ItemSearch.h"
#include "sales/windows/ItemListPopup.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace {

// A text change comes with the key press, before that key's release, so the hold compared with
// this is the one measured at an earlier release.
constexpr int Typed_Key_Ms = 35;

}  // namespace

// The box is the QObject parent, so this object is deleted with it. The view, catalog, search and
// timing are held as references and must live at least as long.
EntryBox::EntryBox(AppContext& context, LineGridView& view, ItemCatalog& catalog, ItemSearch& search,
                   KeyTiming& timing, Controls controls)
    : QObject(controls.box),
      m_context(context),
      m_view(view),
      m_catalog(catalog),
      m_search(search),
      m_timing(timing),
      c(controls) {
    c.box->installEventFilter(this);
    c.list->hide();
    connect(c.box, &QLineEdit::textChanged, this, &EntryBox::textChanged);
    connect(c.readButton, &QPushButton::clicked, this, &EntryBox::readBox);
    connect(c.list, &QListWidget::itemClicked, this, &EntryBox::pickFromList);
    // A line refused by the grid's checks empties the box and hides the list.
    connect(&view.grid().lines(), &SaleLineTable::refused, this, [this] {
        c.box->clear();
        // Clearing a box that is already empty emits no textChanged, so the list is hidden here
        // too.
        hideList();
    });
}

// Returning true keeps the event from the line edit; false lets it act on the event as usual.
bool EntryBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != c.box)
        return false;
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // keyPress runs only when keyDown has not used up the key.
            return keyDown(key) || keyPress(key);
        }
        case QEvent::KeyRelease:
            // Releases made by auto-repeat are left out. A key pressed at 1000 and released at
            // 1080 gives a hold of 80.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
                m_timing.up = qint64(static_cast<QKeyEvent*>(event)->timestamp());
                m_timing.hold = m_timing.up - m_timing.down;
            }
            return false;
        case QEvent::MouseButtonDblClick:
            // An empty string still counts as a given search, so the picker runs it; the space key
            // passes no value and gets no search.
            openPicker(QString());
            c.box->setFocus();
            return true;
        case QEvent::FocusIn:
            entered();
            return false;
        default:
            return false;
    }
}

// Key-down: the arrows walk the list or the lines, Enter picks, reads or confirms the window,
// Delete deletes the grid's line, the menu key opens its commands. True when used up.
bool EntryBox::keyDown(QKeyEvent* event) {
    m_timing.down = qint64(event->timestamp());
    QListWidget* list = c.list;
    switch (event->key()) {
        case Qt::Key_Up:
            if (!list->isVisible())
                GridHelpers::Dataset_Prior(m_view.table());
            else if (list->currentRow() > 0)
                list->setCurrentRow(list->currentRow() - 1);
            return true;
        case Qt::Key_Down:
            if (!list->isVisible())
                GridHelpers::Dataset_Next(m_view.table());
            else if (list->currentRow() < list->count() - 1)
                list->setCurrentRow(list->currentRow() + 1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A visible list without a current row falls through, so Enter then reads the typed
            // text instead.
            if (list->isVisible() && list->currentRow() >= 0)
                pickFromList();
            else if (!c.box->text().trimmed().isEmpty())
                c.readButton->click();
            else
                c.okButton->click();
            return true;
        case Qt::Key_Delete:
            m_view.clickDelete();
            // Not used up: the line edit handles the Delete key as well.
            return false;
        case Qt::Key_Menu:
            m_view.menu()->popup(QCursor::pos());
            return true;
        default:
            return false;
    }
}

// Characters typed into the empty box: space opens the item picker, the command characters
// run the grid's commands and then land in the box, whose change removes them.
bool EntryBox::keyPress(QKeyEvent* event) {
    const QString text = event->text();
    // Only a blank box takes command characters; once it holds "12", they are plain text.
    if (text.size() != 1 || !c.box->text().trimmed().isEmpty())
        return false;
    const QChar ch = text.front();
    if (ch == u' ') {
        openPicker(std::nullopt);
        return true;
    }
    for (const EntryCommandCharacter& command : Entry_Command_Characters()) {
        if (ch == command.character) {
            m_view.item(QString::fromLatin1(command.menuItem))->trigger();
            break;
        }
    }
    return false;
}

void EntryBox::textChanged() {
    const QString trimmed = c.box->text().trimmed();
    if (trimmed.isEmpty()) {
        // A hold of 30 is below the 35 ms limit, so text arriving before another release opens no
        // list.
        m_timing.down = 0;
        m_timing.up = 30;
        m_timing.hold = 30;
    }
    if (Is_Entry_Command_Leftover(trimmed)) {
        // clear() calls this method again with empty text, which resets the times and hides the
        // list. The return stops the outer call from searching for the removed text.
        c.box->clear();
        return;
    }
    if (!m_view.grid().settings().Smart_Hints || m_timing.hold < Typed_Key_Ms || trimmed.isEmpty()) {
        hideList();
        return;
    }
    // Hidden before the search, so neither an error nor an empty result leaves the previous
    // matches on show.
    hideList();
    QStringList entries;
    try {
        entries = m_search.entries(trimmed);
    } catch (const DbError& e) {
        m_context.prompts().message(QStringLiteral("读取商品列表失败：") + e.message(),
                                    QStringLiteral("错误"));
        return;
    }
    if (!entries.isEmpty())
        showList(entries);
}

// The list lies right under the box.
void EntryBox::showList(const QStringList& entries) {
    // mapTo needs the list's parent to be an ancestor of the box; y is the box's lower edge in
    // that parent's coordinates.
    ItemListPopup::Show(c.list, entries, c.box,
                        c.box->mapTo(c.list->parentWidget(), QPoint(0, c.box->height())).y());
}

void EntryBox::hideList() {
    c.list->hide();
}

void EntryBox::finish() {
    c.box->clear();
    c.box->setFocus();
}

void EntryBox::pickFromList() {
    // Taken as a copy first, because setting the box's text runs textChanged, which can hide or
    // refill the list.
    const QString reference = ItemListPopup::Picked_Reference(c.list);
    if (reference.isEmpty())
        return;
    c.box->setText(reference);
    c.readButton->click();
}

void EntryBox::readBox() {
    const QString text = c.box->text().trimmed();
    UserPrompts& prompts = m_context.prompts();
    if (text.isEmpty()) {
        prompts.message(QStringLiteral("请输入商品条码。"));
        finish();
        return;
    }
    EntryOutcome outcome;
    try {
        // The grid may refuse the line during this call, which empties the box through the refused
        // signal; the local copy of the text stays usable below.
        outcome = m_view.grid().enterText(m_catalog, text);
    } catch (const DbError& e) {
        prompts.message(QStringLiteral("读取商品失败：") + e.message(), QStringLiteral("错误"));
        // The text stays in the box after a database error, so the same entry can be tried again.
        return;
    }
    using Kind = EntryOutcome::Kind;
    switch (outcome.kind) {
        case Kind::Added:
        case Kind::Refused:
            finish();
            break;
        case Kind::SeveralItems:
            hideList();
            openPicker(text);
            break;
        case Kind::NotFound:
            QApplication::beep();
            prompts.message(QStringLiteral("找不到此商品。"));
            finish();
            break;
        case Kind::BadLabelValue:
            prompts.message(QStringLiteral("条码秤标签的金额或重量不是数字：") + outcome.labelValue);
            break;
        case Kind::SeveralGiftCards:
        case Kind::NoSingleItem:
            break;
    }
}

void EntryBox::openPicker(const std::optional<QString>& search) {
    LineGrid& grid = m_view.grid();
    Exec_Registered_Dialog(m_context, QStringLiteral("form_select_item"), [&](QWidget* w) {
        auto* picker = qobject_cast<Tform_select_item*>(w);
        if (!picker)
            return false;
        // The target is set before the search, so it is in place even if the search finishes the
        // dialog at once.
        picker->setPickTarget(
            std::make_unique<SaleLinePickTarget>(grid, m_context.db(), m_context.prompts()));
        if (search)
            picker->search(*search);
        return true;
    });
}

// Entering the box: its tooltip is the text of key1.txt in the station folder, read afresh.
void EntryBox::entered() {
    const StationFileRead file =
        Read_Station_File(m_context.paths().path(QStringLiteral("key1.txt")), Station_Files::Settings);
    // Stays empty when the file can't be read, which removes the tooltip of an earlier entry.
    QString tip;
    if (file.ok()) {
        const QStringList lines = LegacyCodec().decodeUserText(file.bytes).split(u'\n');
        for (const QString& line : lines) {
            QString l = line;
            // Files with either line ending give the same tip: "a\nb" and "a\r\nb" both become
            // "a\r\nb\r\n".
            if (l.endsWith(u'\r'))
                l.chop(1);
            tip += l + QStringLiteral("\r\n");
        }
    }
    c.box->setToolTip(tip);
}
