#pragma once

#include "returns/logic/LineGrid.h"
#include "sales/engine/LineCommands.h"
#include "sales/windows/SaleLinesModel.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class AppContext;
class QAction;
class QDialog;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

// The controls of one line grid of the return window or the held-order window, wired to its
// LineGrid: the table over the lines, the popup menu with the 23 line commands (named as the
// sales grid's items, with the grid's suffix), the delete and empty buttons with their
// questions, the totals label and the customer display, the grid keys and the double click.
class LineGridView : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QTableView* grid;
        QLabel* totals;
        QPushButton* deleteButton;
        QPushButton* emptyButton;
        QString suffix;           // "" or "1": the names of the menu items
        QStringList separators;   // the names of the menu's seven separators
        SaleGridProfile columns;  // what the table shows
        double nameShare = 0.12;  // the name column's least fraction of the width
    };
    LineGridView(QDialog& window, AppContext& context, LineGrid& grid, Controls controls);

    LineGrid& grid() { return m_grid; }
    QTableView* table() { return c.grid; }
    QMenu* menu() { return m_menu; }
    // A menu item by its name without the suffix ("MenuItem_Edit_Quantity").
    QAction* item(const QString& name) const { return m_items.value(name); }
    // Each command takes the visibility of the sales grid's item of the same name.
    void copyVisibility(QWidget* salesWindow);

    // The grid keys (a key typed into the grid, or previewed by a window for it): true when
    // the key ran a command.
    bool gridKey(QKeyEvent* event);
    // Widths for the columns: every column as wide as its title and texts need, the name
    // column the rest (at least its share); wider than the grid, the grid scrolls sideways.
    void layoutColumns();
    // The totals label as the lines give it, and the customer display's total.
    void showTotals(bool toDisplay);

    // The grid's delete button (删除选择), as the Delete key presses it.
    void clickDelete();

    // The commands that open dialogs or ask questions.
    void editLine(EditFocus focus);
    void showDetails();
    void deleteCurrent();
    void emptyAll();

signals:
    // A line was posted or deleted (after the totals were shown).
    void linesChanged();

private:
    QAction* addItem(const char* name, const QString& caption);
    void addSeparator(int index);
    void buildMenu();

    QDialog& m_window;
    AppContext& m_context;
    LineGrid& m_grid;
    Controls c;
    SaleLinesModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
    QHash<QString, QAction*> m_items;
    int m_separators = 0;
};

// The columns of the return and exchange grids (序号 to 库存) and of the held-order preview
// (序号, 品名, 数量, 售价, 金额).
SaleGridProfile Return_Grid_Columns();
SaleGridProfile Held_Order_Columns();

// Opens a dialog registered under `name`, unless one is open: `prepare` runs on it first
// (false from `prepare`: it is not shown), then it is shown modally and closed. False when
// none was shown.
bool Exec_Registered_Dialog(AppContext& context, const QString& name,
                            const std::function<bool(QWidget*)>& prepare);
