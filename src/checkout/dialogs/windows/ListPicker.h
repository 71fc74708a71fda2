#pragma once

#include "checkout/dialogs/logic/PagedRows.h"
#include "checkout/dialogs/logic/PickerQueries.h"
#include "checkout/dialogs/windows/SaleDialogBase.h"

class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;

// What the item and member pickers share: a search row, the list of a table read page by
// page, a side panel of filter lists whose visibility the station keeps, and their keys (F1
// search box, F2 and Enter search, F12 all, Insert choose, Esc close; Up and Down in the
// search box walk the list).
class ListPicker : public SaleDialogBase {
    Q_OBJECT
public:
    struct Setup {
        QString name, caption;
        QString table, gridName;
        QVector<std::pair<PagedRows::Column, double>> columns;  // with their share of the width
        QString panelIni;  // the station file keeping the side panel's visibility
        QString notFound;  // the message of a search without result
    };

    PagedRows& list() { return *m_list; }
    // The list row the cursor is on (0 when none is marked).
    int currentRow() const;

    void BitBtn_SearchClick();
    void BitBtn_Show_AllClick();
    // Hides or shows the side panel and keeps the choice for the station.
    void togglePanel();
    // Hides the side panel while this picker is open, whatever the station chose.
    void hidePanel();

    QLineEdit* Edit_Search_Text = nullptr;
    QPushButton* BitBtn_Search = nullptr;
    QPushButton* BitBtn_Show_All = nullptr;
    QPushButton* BitBtn_Close = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QTableView* grid = nullptr;
    QWidget* Panel_Left = nullptr;

protected:
    ListPicker(AppContext& context, const Setup& setup, PagedRows* list = nullptr);

    // The condition of a search for the trimmed text: any shown column but the first contains
    // it (number columns only for a number).
    virtual PickerQueries::Condition searchCondition(const QString& text) const;
    // Opens the list (the first row current); a failure is shown.
    void openList(const PickerQueries::Condition& condition);
    // The search row (label, box, buttons, close) with room for more widgets before the close.
    QWidget* searchRow(const QList<QWidget*>& more = {});
    // The grid beside the side panel holding the filter lists.
    QSplitter* listArea(const QList<QWidget*>& sideLists);
    // A filter list: entry 0 lists everything, another entry the enabled rows whose column
    // equals it.
    void filterBy(QListWidget* list, const QString& column);
    // A new current row or a new list.
    virtual void listChanged() {}

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool previewKey(QKeyEvent* event) override;

private:
    void layoutColumns();

    Setup m_setup;
    bool m_panelHidden = false;
    PagedRows* m_list = nullptr;
};
