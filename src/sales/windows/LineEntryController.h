#pragma once

#include "sales/engine/ItemEntry.h"
#include "sales/engine/ItemSearch.h"

#include <QObject>

class Tform_sales;
class QKeyEvent;

// The barcode box of the sales window: item entry (BitBtn_Read_Barcode), the command
// characters typed into the empty box, Enter, the arrows and Delete, the incremental item list
// that opens while a person types (not while a scanner does), and picking from it.
class LineEntryController : public QObject {
    Q_OBJECT
public:
    explicit LineEntryController(Tform_sales& form);

    // BitBtn_Read_BarcodeClick: the scans that wait, then the box's text.
    void BitBtn_Read_BarcodeClick();
    // Enters the scans that wait, from the front; false when one was not entered (it is told and
    // leaves the list; the rest wait).
    bool enterPendingScans();
    // ListBox_BarcodesClick: "@-" and the picked entry's id into the box, then item entry.
    void ListBox_BarcodesClick();
    // Opens the item picker on the sale, its search run with `search` (null: not run).
    void openItemPicker(const QString& search, bool runSearch);

    ItemSearch& itemSearch() { return m_search; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Edit_BarcodeKeyDown(QKeyEvent* event);
    bool Edit_BarcodeKeyPress(QKeyEvent* event);
    void Edit_BarcodeKeyUp(const QKeyEvent* event);
    void Edit_BarcodeChange();
    void showList(const QStringList& entries);
    void hideList();
    // Enters `text` as one item; false when it was not entered (told to the cashier).
    bool enterText(const QString& text);
    bool readBarcode(const QString& text);
    void tellFailure(const QString& message);
    bool askShopName();
    bool askTillNumber();
    void finishEntry();

    Tform_sales& f;
    ItemSearch m_search;
    // When the last key in the box went down and up, by the keyboard's time stamps: a busy
    // window handling the key later does not make a scanner's key look held.
    qint64 m_keyDown = 0;
    qint64 m_keyUp = 36;
    int m_keyHold = 36;
    QString m_naming;       // the scan from the list being entered, named when it fails
    int m_focusLost = 0;    // times the box lost the focus
    QString m_listFailure;  // the item list's failure, told once the key's hold is known
};
