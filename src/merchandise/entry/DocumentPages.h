#pragma once

#include "core/windows/FormControls.h"

#include <QItemSelectionModel>
#include <QString>
#include <QTableView>

#include <functional>
#include <initializer_list>
#include <optional>

class QBoxLayout;
class ItemEntryBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QDateEdit;
class QMenu;
class QPushButton;
class QWidget;
class TableQuery;
class UserPrompts;

// The parts the document windows' pages share (purchase, stock taking): the list page's
// filters, buttons, panes and commands, and the entry page's save buttons.
namespace DocumentPages {

// ComboBox_Select_Date, DateEdit_Min and DateEdit_Max, on this month.
struct Date_Range {
    QComboBox* preset;
    QDateEdit* min;
    QDateEdit* max;
};
Date_Range Make_Date_Range(QWidget* panel);
// Back to this month (no search runs).
void Reset_To_This_Month(const Date_Range& range);

// The list buttons beside the filters; the import button is hidden.
struct List_Buttons {
    QPushButton* search;
    QPushButton* find;
    QPushButton* print;
    QPushButton* remove;
    QPushButton* exportList;
    QPushButton* import;
};
List_Buttons Make_List_Buttons(QWidget* panel);

// The filter panel's layout: the captioned inputs, then the buttons at the right. Gives the
// outer layout, which Fit_Width turns to put the buttons under the inputs on a narrow page.
QBoxLayout* Lay_Out_Filters(QWidget* panel, std::initializer_list<FormControls::Captioned> inputs,
                            std::initializer_list<QPushButton*> buttons);
void Fit_Width(QBoxLayout* filters, int width, int narrowBelow);

// Panel5: the caption of the lines at the left, the buttons at the right.
QWidget* Button_Bar(QWidget* parent, const QString& caption, std::initializer_list<QPushButton*> buttons);

// The list page: the filters over Splitter1, which holds the documents over their lines.
void Lay_Out_List_Page(QWidget* page, QWidget* filters, QWidget* groupPane, QWidget* detailPane);

// The grid menu's "最前" and "最后" entries.
void Add_Move_Items(QMenu* menu, QTableView* grid, QObject* receiver, const char* firstName,
                    const char* lastName);

// Runs a list command; a database error is shown with `failed` in front and gives false.
bool Guarded(UserPrompts& prompts, const QString& failed, const std::function<void()>& step);
// Exports an open list to CSV.
void Export_List(UserPrompts& prompts, TableQuery& list);
// Asks for a document number and moves the open list to it; `notFound` when it is not listed.
void Find_Number(UserPrompts& prompts, TableQuery& list, const QString& field, const QString& notFound);

// The current row's value as the status bar shows it: as text, as a two-decimal amount.
QString Current_Text(const TableQuery& list, const char* field);
QString Current_Money(const TableQuery& list, const char* field);
// "共 N 项" over a list's rows.
QString Count_Text(int rows);
QString Count_Text(const TableQuery& list);
// The start of a line's status: "  序号：N    条码：…  品名：…  单位：…  规格：…  类别：…".
struct Line_Head {
    QString barcode;
    QString name;
    QString unit;
    QString size;
    QString category;
};
QString Line_Text(int row, const Line_Head& line);
// The same for the current row of a list of lines.
QString Line_Text(const TableQuery& lines);

// BitBtn_Save, BitBtn_Save_Print and BitBtn_Cancel of the entry page.
struct Save_Buttons {
    QPushButton* save;
    QPushButton* savePrint;
    QPushButton* cancel;
};
Save_Buttons Make_Save_Buttons(QWidget* panel);

// The entry box's keys on an entry page: the type-ahead list's keys; Enter presses `read`; F2
// runs `f2`; Up and Down move in the grid (taken when `moveTaken`); Delete runs `remove` and
// goes on to the box; the menu key runs `menu`. Nothing for other keys, else whether the key
// is taken.
struct Entry_Keys {
    ItemEntryBox* entry;
    QPushButton* read;
    std::function<void()> f2;
    QTableView* grid;
    std::function<void()> remove;
    std::function<void()> menu;
};
std::optional<bool> Entry_Key(const Entry_Keys& keys, int key, bool moveTaken);

// The line commands a character typed into the empty entry box runs: the space opens the
// picker (the key is taken), "*" edits the quantity, "~" the price and "$" the amount where
// the page has them, "-" and "_" take one off, "=" and "+" add one (the box drops them).
struct Line_Commands {
    std::function<void()> pick;
    std::function<void()> quantity;
    std::function<void()> price;
    std::function<void()> amount;
    std::function<void()> less;
    std::function<void()> more;
};
bool Typed_Command(const QLineEdit* box, const QKeyEvent* key, const Line_Commands& commands);

// Keeps a page's lines and their grid on one current row; `status` shows the current line.
template <class Lines>
void Follow_Lines(Lines* lines, QTableView* grid, QObject* receiver, const std::function<void()>& status) {
    QObject::connect(lines, &Lines::currentChanged, receiver, [grid, status](int row) {
        if (row >= 0)
            grid->selectRow(row);
        status();
    });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, receiver,
                     [lines](const QModelIndex& current) { lines->setCurrentRow(current.row()); });
}

}  // namespace DocumentPages
