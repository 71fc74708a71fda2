#pragma once

#include "sales/engine/ItemCatalog.h"
#include "sales/engine/ItemSearch.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AppContext;
class PendingScans;
class QLineEdit;
class QListWidget;

// What differs between the merchandise windows' item entry boxes.
struct ItemEntrySettings {
    // The figure at the end of each type-ahead entry: the purchase price (purchase documents),
    // the book stock (stock count) or the retail price (label list).
    QString valueColumn = QStringLiteral("JIN_JIA");
    // The list opens only while the till option Smart_Hints is on (the label list ignores it).
    bool followsSmartHints = true;
    // A box that holds nothing but one command character is emptied (the line commands typed
    // into the empty box never stay in it).
    bool emptiesCommandCharacters = true;
    // The text of key1.txt in the station folder is the box's tooltip.
    bool keyFileTooltip = true;
    // Scans left out of the window wait to be read (read); a window that reads no code from the
    // box (the label list's barcode is an input like the others) refuses them instead.
    bool keepsPendingScans = true;
};

// What a window does with the items its entry box's text finds.
struct EntryActions {
    std::function<void(const ItemRow& item)> one;      // exactly one item
    std::function<void(const QString& text)> several;  // several: the item picker on the text
    std::function<void()> none;                        // none (after the beep, the box emptied)
};

// The item entry box of the merchandise windows (Edit_Enter, the label list's Edit_Tiao_Ma)
// with its type-ahead list (ListBox_Barcodes): up to 50 items whose barcode or name contains
// the typed text, found the way the sales window's list finds them. The list opens only when
// the previous key was held at least 35 ms (key events' timestamps), so a scanner's fast keys
// never open it. Choosing an entry (a click, or Enter on a selected entry) hands its text to
// the window, which reads the item.
class ItemEntryBox : public QObject {
    Q_OBJECT
public:
    static constexpr int Typed_Key_Ms = 35;

    ItemEntryBox(AppContext& context, QLineEdit* box, QListWidget* list, ItemEntrySettings settings);

    QLineEdit* box() const { return m_box; }
    QListWidget* list() const { return m_list; }
    // Loads the in-memory item index in the background (the window's show).
    void startLoading() { m_search.startLoading(); }

    // Enter, Up and Down while the list is shown: Enter chooses the selected entry, Up and Down
    // move the selection within the list. True when the key was used.
    bool listKey(int key);
    void hideList();
    // Empties the box and gives it the focus (when it can take it).
    void clear();
    // The scans left out of this box's window, shown in the empty box; read enters them.
    PendingScans& pendingScans() { return *m_pending; }
    // Save and close leave no scan behind: refused with a message that names those that wait;
    // true when refused.
    bool refuseWhileScansWait();
    // Reads the scans that wait, from the front, then the box's own text, each as one entry; a
    // code that finds nothing stops the run and the rest wait. Each is read as Enter reads the
    // box's trimmed text ("@-" and a number: that item id; else a
    // barcode, else a whole name): an empty box says "请输入商品条码。"; an id that finds no
    // single enabled item, or several items while the item picker is open, change nothing and
    // empty the box; otherwise the window's action for what was found runs.
    void read(const ItemCatalog& catalog, const EntryActions& actions);
    // ListBox_BarcodesClick: nothing without a selection; an empty list is hidden.
    void chooseEntry();

signals:
    // An entry was chosen: its item as a reference, "@-" and the item's id ("@-7").
    void entryChosen(const QString& reference);
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged();
    // Reads one text; true when it found exactly one item.
    bool readOne(const ItemCatalog& catalog, const EntryActions& actions, const QString& text);
    void showPendingScans();
    void showEntries(const QStringList& entries);

    AppContext& m_context;
    QLineEdit* m_box;
    QListWidget* m_list;
    ItemEntrySettings m_settings;
    ItemSearch m_search;
    qint64 m_keyDown = 0;
    qint64 m_keyUp = 36;
    qint64 m_keyHold = 36;
    PendingScans* m_pending;
    QPointer<QWidget> m_window;  // the window whose scans wait in m_pending
};
