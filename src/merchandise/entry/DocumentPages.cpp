/*
 * Builds the shared controls and layouts of document pages and runs their common commands, keeping
 * no state of its own. The builders hand back plain structs of pointers; the widgets belong to the
 * panel they were made on. List commands report to the user through the prompts. Keys of the entry
 * box pass through two translators that call the page's callbacks: Entry_Key() goes by key code,
 * Typed_Command() by the character typed.
 */
#include "merchandise/entry/DocumentPages.h"

#include "core/base/Money.h"
#include "core/base/UserPrompts.h"
#include "core/db/DbError.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "core/logic/DateRangePresets.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/GridHelpers.h"
#include "merchandise/entry/ItemEntryBox.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTableView>

using namespace FormControls;

namespace DocumentPages {

Date_Range Make_Date_Range(QWidget* panel) {
    const Date_Range r{Named(new QComboBox(panel), "ComboBox_Select_Date"),
                       Named(new QDateEdit(panel), "DateEdit_Min"),
                       Named(new QDateEdit(panel), "DateEdit_Max")};
    for (QDateEdit* e : {r.min, r.max})
        DatePresetInputs::Setup_Date_Edit(e);
    Reset_To_This_Month(r);
    // Connected last, once the preset and both dates already hold this month.
    DatePresetInputs::Connect(r.preset, r.min, r.max);
    return r;
}

// Fill() is given only the preset box, so the two dates need their own Apply() to match it.
void Reset_To_This_Month(const Date_Range& range) {
    DatePresetInputs::Fill(range.preset, DateRangePresets::ThisMonth);
    DatePresetInputs::Apply(DateRangePresets::ThisMonth, range.min, range.max);
}

List_Buttons Make_List_Buttons(QWidget* panel) {
    // The braces fill List_Buttons by position. All six members have the same type, so the
    // compiler would not notice two swapped buttons.
    const List_Buttons b{Button(panel, "BitBtn_Search", QStringLiteral("查询")),
                         Button(panel, "BitBtn_Find_Order", QStringLiteral("查找")),
                         Button(panel, "BitBtn_Print_Order_Group", QStringLiteral("打印")),
                         Button(panel, "BitBtn_Delete_Order_Group", QStringLiteral("删除")),
                         Button(panel, "BitBtn_Export_Order_Group", QStringLiteral("导出")),
                         Button(panel, "BitBtn_Import_Order_Group", QStringLiteral("导入"))};
    // An explicitly hidden child stays hidden when its panel is shown, and its layout leaves no
    // room for it.
    b.import->hide();
    return b;
}

// Inputs and buttons sit in two rows inside one outer layout. Turning the outer one moves the
// buttons as a block while both rows stay horizontal. The stretch in front of the buttons keeps
// them at the right even when they have the full width under the inputs.
QBoxLayout* Lay_Out_Filters(QWidget* panel, std::initializer_list<Captioned> inputs,
                            std::initializer_list<QPushButton*> buttons) {
    auto* outer = new QBoxLayout(QBoxLayout::LeftToRight, panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* right = new QHBoxLayout;
    outer->addLayout(row, 1);
    outer->addLayout(right);
    Add_Captioned(row, panel, inputs);
    right->addStretch();
    for (QPushButton* b : buttons)
        right->addWidget(b);
    return outer;
}

// With narrowBelow at 900, a width of 899 puts the buttons under the inputs and 900 keeps them
// beside.
void Fit_Width(QBoxLayout* filters, int width, int narrowBelow) {
    filters->setDirection(width < narrowBelow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

QWidget* Button_Bar(QWidget* parent, const QString& caption, std::initializer_list<QPushButton*> buttons) {
    auto* panel = Named(new QWidget(parent), "Panel5");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(caption, panel));
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return panel;
}

void Lay_Out_List_Page(QWidget* page, QWidget* filters, QWidget* groupPane, QWidget* detailPane) {
    auto* splitter = Named(new QSplitter(Qt::Vertical, page), "Splitter1");
    // Neither pane can be dragged down to nothing, so both lists stay in view.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(groupPane);
    splitter->addWidget(detailPane);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(filters);
    layout->addWidget(splitter, 1);
}

// The actions hold the grid by pointer, so the grid must live as long as they can be triggered.
void Add_Move_Items(QMenu* menu, QTableView* grid, QObject* receiver, const char* firstName,
                    const char* lastName) {
    Menu_Item(menu, firstName, QStringLiteral("最前"), receiver,
              [grid] { GridHelpers::Dataset_First(grid); });
    Menu_Item(menu, lastName, QStringLiteral("最后"), receiver, [grid] { GridHelpers::Dataset_Last(grid); });
}

// Only DbError is caught; another exception from the step goes on to the caller. True means that
// the step returned, not that it changed something.
bool Guarded(UserPrompts& prompts, const QString& failed, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const DbError& e) {
        prompts.message(failed + u'\n' + Engine_Error_Text(e), QStringLiteral("错误"));
        return false;
    }
}

void Export_List(UserPrompts& prompts, TableQuery& list) {
    if (list.isOpen())
        ListCommands::Export_CSV(prompts, list, 0);
}

// A closed list, a cancelled prompt and a blank answer all end without a message.
void Find_Number(UserPrompts& prompts, TableQuery& list, const QString& field, const QString& notFound) {
    if (!list.isOpen())
        return;
    const std::optional<QString> answer =
        prompts.input(QStringLiteral("查找"), QStringLiteral("请输入单号："));
    if (!answer || answer->trimmed().isEmpty())
        return;
    // " 12 " is trimmed and located as the number 12. "12a" fails the conversion, so locate() is
    // not called and the user gets the same message as for a number that is not listed.
    bool number = false;
    const qint64 wanted = answer->trimmed().toLongLong(&number);
    if (!number || !list.locate(field, wanted))
        prompts.message(notFound);
}

QString Current_Text(const TableQuery& list, const char* field) {
    return list.currentValue(QString::fromLatin1(field)).toString();
}

// QVariant gives a default Money when the value can't be converted, so such a value raises no
// error here.
QString Current_Money(const TableQuery& list, const char* field) {
    return list.currentValue(QString::fromLatin1(field)).value<Money>().toString(2);
}

QString Count_Text(int rows) {
    return QStringLiteral("共 ") + QString::number(rows) + QStringLiteral(" 项");
}

QString Count_Text(const TableQuery& list) {
    return Count_Text(list.rowCount());
}

// Rows count from 0 and the text from 1: row 0 reads 1.
QString Line_Text(int row, const Line_Head& line) {
    return QStringLiteral("  序号：") + QString::number(row + 1) + QStringLiteral("    条码：") +
           line.barcode + QStringLiteral("  品名：") + line.name + QStringLiteral("  单位：") + line.unit +
           QStringLiteral("  规格：") + line.size + QStringLiteral("  类别：") + line.category;
}

// Line_Head is filled by position with five strings, so the order here must follow the struct:
// barcode, name, unit, size, category.
QString Line_Text(const TableQuery& lines) {
    return Line_Text(lines.currentRow(), {Current_Text(lines, "TIAO_MA"), Current_Text(lines, "PIN_MING"),
                                          Current_Text(lines, "DAN_WEI"), Current_Text(lines, "GUI_GE"),
                                          Current_Text(lines, "LEI_BIE")});
}

// An empty result leaves the key to the caller, true means it is used up, and false means that the
// command ran but the key still goes on. The type-ahead list is asked first, so an Enter or arrow
// it takes does not also press read or move the grid. f2, remove and menu are called unchecked and
// must be set, as an empty std::function throws.
std::optional<bool> Entry_Key(const Entry_Keys& keys, int key, bool moveTaken) {
    if (keys.entry->listKey(key))
        return true;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // click() does nothing on a disabled button, yet the key counts as taken.
            keys.read->click();
            return true;
        case Qt::Key_F2:
            keys.f2();
            return true;
        case Qt::Key_Up:
            GridHelpers::Dataset_Prior(keys.grid);
            return moveTaken;
        case Qt::Key_Down:
            GridHelpers::Dataset_Next(keys.grid);
            return moveTaken;
        case Qt::Key_Delete:
            // Runs whether or not the box holds text, so a condition on that belongs in the
            // callback.
            keys.remove();
            return false;
        case Qt::Key_Menu:
            keys.menu();
            return true;
        default:
            return std::nullopt;
    }
}

bool Typed_Command(const QLineEdit* box, const QKeyEvent* key, const Line_Commands& commands) {
    // Spaces alone count as an empty box. With "12" in the box a "-" is ordinary text; in an empty
    // box it runs less. Keys that give no character, such as the arrows, stop here, which also
    // makes front() below valid.
    if (!box->text().trimmed().isEmpty() || key->text().size() != 1)
        return false;
    const QChar c = key->text().front();
    if (c == u' ') {
        // Unlike the other commands, pick is not tested first, so a page must set it.
        commands.pick();
        return true;
    }
    const std::function<void()>* run = nullptr;
    if (c == u'*')
        run = &commands.quantity;
    else if (c == u'~')
        run = &commands.price;
    else if (c == u'$')
        run = &commands.amount;
    else if (c == u'-' || c == u'_')
        run = &commands.less;
    else if (c == u'=' || c == u'+')
        run = &commands.more;
    // run is null when no command matches the character, and *run is false when the page left that
    // command unset. With price unset, "~" does nothing.
    if (run && *run)
        (*run)();
    return false;
}

// Filled by position, like the list buttons. The keys in the captions are handled in
// EntryWindowFrame::FormKeyDown(), so captions and keys have to change together.
Save_Buttons Make_Save_Buttons(QWidget* panel) {
    return {Button(panel, "BitBtn_Save", QStringLiteral("保存(End)")),
            Button(panel, "BitBtn_Save_Print", QStringLiteral("保存打印(Insert)")),
            Button(panel, "BitBtn_Cancel", QStringLiteral("取消(Esc)"))};
}

}  // namespace DocumentPages
