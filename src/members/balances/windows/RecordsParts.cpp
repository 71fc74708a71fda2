/*
 * Creates the widgets the records windows are put together from and wires the ones that must act
 * together: a grid with its list, a menu with its grid, the preset box with its two dates. What is
 * created here with a parent belongs to that parent, so callers keep plain pointers and delete
 * nothing. Hover texts are stored in the "help" property. A grid comes before its menu, and a
 * strip before Start_This_Month.
 */
#include "members/balances/windows/RecordsParts.h"

#include "core/lists/TableQuery.h"
#include "core/logic/DateRangePresets.h"
#include "core/windows/BlankDateEdit.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/GridHelpers.h"
#include "members/balances/logic/MemberCardRows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace RecordsParts {

// Keeps the current row of the list and of the grid in step in both directions, so code that moves
// the list moves the selection and a click in the grid moves the list.
QTableView* Make_Grid(QWidget* window, const QString& name, TableQuery& list) {
    QTableView* grid = GridHelpers::Make_List_Grid(window, name, &list);
    QObject::connect(&list, &TableQuery::currentRowChanged, grid, [grid](int row) {
        // The comparison ends the echo: the list goes to row 3, the grid selects row 3 and reports
        // it back, and a further signal for row 3 finds the grid already there. A negative row
        // leaves the selection as it is.
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->selectRow(row);
    });
    // Bound to the selection model the grid has now; giving the grid another model later would
    // replace it and cut this link. An invalid index has row -1, which is passed on when nothing
    // is current.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, &list,
                     [&list](const QModelIndex& current) { list.setCurrentRow(current.row()); });
    return grid;
}

QMenu* Grid_Menu(QWidget* window, QTableView* grid, const QString& menuName, const QString& exportName,
                 const QString& printName, const std::function<void()>& exportList,
                 const std::function<void()>& printList) {
    auto* menu = new QMenu(window);
    menu->setObjectName(menuName);
    QAction* exportItem = menu->addAction(QStringLiteral("导出数据"));
    exportItem->setObjectName(exportName);
    // The connection keeps its own copy of the function, so the caller may pass a temporary
    // lambda; with the window as context it ends when the window is destroyed.
    QObject::connect(exportItem, &QAction::triggered, window, exportList);
    menu->addSeparator();
    QAction* printItem = menu->addAction(QStringLiteral("打印报表"));
    printItem->setObjectName(printName);
    QObject::connect(printItem, &QAction::triggered, window, printList);
    // Without this policy the grid would not emit customContextMenuRequested.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the position is in viewport coordinates, hence the mapping from the
    // viewport and not from the grid.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [menu, grid](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    return menu;
}

namespace {

QLabel* plainLabel(QWidget* parent, const char* name, const QString& caption) {
    return Named_Label(parent, QString::fromLatin1(name), caption);
}

// A date input as the dated lists have it, that may also be emptied: an empty input shows
// nothing and holds the input's null date (the lowest it takes).
QDateEdit* dateInput(QWidget* parent, const QString& name, const QString& help) {
    auto* edit = new BlankDateEdit(MemberCardRows::Search_Date(QDate()), parent);
    edit->setObjectName(name);
    edit->setProperty("help", help);
    return edit;
}

}  // namespace

DateStrip Make_Date_Strip(QWidget* window, const QString& panelName) {
    // The struct has no default values, so every pointer in it must be set before it is returned.
    DateStrip s;
    s.panel = new QWidget(window);
    s.panel->setObjectName(panelName);
    s.ComboBox_Date = new QComboBox(s.panel);
    s.ComboBox_Date->setObjectName(QStringLiteral("ComboBox_Date"));
    s.ComboBox_Date->setProperty("help", QStringLiteral("在此选择要查询的日期范围。按Tab转到下一个输入框。"));
    s.DateEdit_Min = dateInput(
        s.panel, QStringLiteral("DateEdit_Min"),
        QStringLiteral("在此选择要查询的开始日期。按Shift+Tab转到上一个输入框，按Tab转到下一个输入框。"));
    s.DateEdit_Max = dateInput(
        s.panel, QStringLiteral("DateEdit_Max"),
        QStringLiteral("在此选择要查询的结束日期。按Shift+Tab转到上一个输入框，按Tab转到下一个输入框。"));
    // Needs both date inputs, so it comes after they are made.
    DatePresetInputs::Connect(s.ComboBox_Date, s.DateEdit_Min, s.DateEdit_Max);
    s.Edit_Card_Id = new QLineEdit(s.panel);
    s.Edit_Card_Id->setObjectName(QStringLiteral("Edit_Card_Id"));
    // Not cut to the column's length: a longer card text finds no member.
    s.Edit_Card_Id->setMinimumWidth(90);
    s.Edit_Card_Id->setProperty("help",
                                QStringLiteral("在此输入要查询的会员卡号。按Shift+Tab转到上一个输入框。"));

    auto* row = new QHBoxLayout(s.panel);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    row->addWidget(plainLabel(s.panel, "Label1", QStringLiteral("日期：")));
    row->addWidget(s.ComboBox_Date);
    row->addWidget(plainLabel(s.panel, "Label2", QStringLiteral("从")));
    row->addWidget(s.DateEdit_Min);
    row->addWidget(plainLabel(s.panel, "Label3", QStringLiteral("到")));
    row->addWidget(s.DateEdit_Max);
    row->addSpacing(6);
    row->addWidget(plainLabel(s.panel, "Label4", QStringLiteral("会员卡号：")));
    row->addWidget(s.Edit_Card_Id, 1);
    // Left empty for the frame to fill. Its buttons are made as children of the strip's panel, the
    // widget this layout ends up in.
    s.buttons = new QHBoxLayout;
    s.buttons->setSpacing(4);
    row->addSpacing(6);
    row->addLayout(s.buttons);
    return s;
}

void Start_This_Month(const DateStrip& strip) {
    // Box and dates are given the same preset, so the range shown agrees with the name chosen.
    DatePresetInputs::Fill(strip.ComboBox_Date, DateRangePresets::ThisMonth);
    DatePresetInputs::Apply(DateRangePresets::ThisMonth, strip.DateEdit_Min, strip.DateEdit_Max);
}

QPushButton* Make_Button(QWidget* parent, const QString& name, const QString& caption, const QString& help) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setProperty("help", help);
    // In a dialog an auto-default button would be pressed by Enter, a key the windows use to move
    // between inputs.
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
    return b;
}

QLineEdit* Total_Box(QWidget* parent, const QString& name, const QString& help, bool bold) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setProperty("help", help);
    e->setReadOnly(true);
    // Tab and mouse clicks pass the box by, so it stays out of the input order.
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumWidth(70);
    e->setMaximumWidth(150);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    e->setPalette(p);
    QFont f = e->font();
    f.setBold(bold);
    e->setFont(f);
    // Shown until the first search writes its figures, which have two decimals as well.
    e->setText(QStringLiteral("0.00"));
    return e;
}

QLabel* Named_Label(QWidget* parent, const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QLabel* Member_Panel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Panel_Member_Information"));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setMinimumHeight(38);
    l->setWordWrap(true);
    l->setFrameShape(QFrame::StyledPanel);
    l->setIndent(6);
    // Hidden until Show_Member_Line gets a line to show.
    l->hide();
    return l;
}

void Show_Member_Line(QLabel* panel, const QString& line) {
    panel->setText(line.isEmpty() ? QStringLiteral("要查询的会员不存在。") : line);
    // The payment window reads this visibility afterwards to choose the height of its top panel.
    panel->setVisible(!line.isEmpty());
}

}  // namespace RecordsParts
