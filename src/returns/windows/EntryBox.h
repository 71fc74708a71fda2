#pragma once

#include "returns/windows/LineGridView.h"

#include <QObject>

class AppContext;
class ItemCatalog;
class ItemSearch;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;

// How long the keys of the entry boxes are held, shared by the boxes of one window: a list of
// matching items opens while a person types (each key held 35 ms or more), not while a
// scanner does. Measured by the keyboard's time stamps, so a busy window handling a key late
// does not change it.
struct KeyTiming {
    qint64 down = 0;
    qint64 up = 36;
    qint64 hold = 36;
};

// The entry box above a grid of the return window: item entry on Enter or its read button,
// the incremental item list under the box and picking from it, the command characters typed
// into the empty box, Up and Down through the list or the lines, Delete, the menu key, Enter
// in the empty box for OK, the item picker (space, double click, several matches) and the
// tooltip read from key1.txt each time the box is entered.
class EntryBox : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QLineEdit* box;
        QListWidget* list;
        QPushButton* readButton;
        QPushButton* okButton;
    };
    EntryBox(AppContext& context, LineGridView& view, ItemCatalog& catalog, ItemSearch& search,
             KeyTiming& timing, Controls controls);

    QLineEdit* box() const { return c.box; }
    void hideList();
    // The box emptied and focused.
    void finish();
    // BitBtn_Read_BarcodeClick: item entry of the box's text.
    void readBox();
    // ListBox_BarcodesClick: "@-" and the picked item's id into the box, then item entry.
    void pickFromList();
    // The item picker on the grid; `search` is run first when given.
    void openPicker(const std::optional<QString>& search);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyDown(QKeyEvent* event);
    bool keyPress(QKeyEvent* event);
    void textChanged();
    void showList(const QStringList& entries);
    void entered();

    AppContext& m_context;
    LineGridView& m_view;
    ItemCatalog& m_catalog;
    ItemSearch& m_search;
    KeyTiming& m_timing;
    Controls c;
};
