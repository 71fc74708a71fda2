#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;
class TableQuery;

// The pieces the two member records windows share: the date and card strip, the totals
// boxes, the lists' grids and pop-up menus, and the hover hints.
namespace RecordsParts {

// The grid over a list with its pop-up menu "导出数据" / "打印报表".
QTableView* Make_Grid(QWidget* window, const QString& name, TableQuery& list);
QMenu* Grid_Menu(QWidget* window, QTableView* grid, const QString& menuName, const QString& exportName,
                 const QString& printName, const std::function<void()>& exportList,
                 const std::function<void()>& printList);

// The date range and card inputs of the top strip: "日期：" presets "从" first "到" last
// "会员卡号：" card, with their hints.
struct DateStrip {
    QWidget* panel;
    QComboBox* ComboBox_Date;
    QDateEdit* DateEdit_Min;
    QDateEdit* DateEdit_Max;
    QLineEdit* Edit_Card_Id;
    QHBoxLayout* buttons;  // right of the inputs
};
DateStrip Make_Date_Strip(QWidget* window, const QString& panelName);
// The presets at "本月" with this month's first and last day.
void Start_This_Month(const DateStrip& strip);

QPushButton* Make_Button(QWidget* parent, const QString& name, const QString& caption, const QString& help);
// A read-only total in the colour of a button face, bold unless told otherwise, "0.00".
QLineEdit* Total_Box(QWidget* parent, const QString& name, const QString& help, bool bold = true);
QLabel* Named_Label(QWidget* parent, const QString& name, const QString& caption);

// The member summary panel: the line, left-aligned; hidden when no line.
QLabel* Member_Panel(QWidget* parent);
void Show_Member_Line(QLabel* panel, const QString& line);

}  // namespace RecordsParts
