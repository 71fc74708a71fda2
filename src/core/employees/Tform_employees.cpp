/*
 * Sets up the employees window on top of the register frame: a specification describes the table,
 * grid, menus and report, and the constructor adds what is particular to employees. Two hooks on
 * the list's query do the central work: a row check that can refuse a changed row, and a row mask
 * that alters what is shown. Both treat the employee with the lowest ID as the administrator, as
 * does the delete command. The remaining methods answer the list, delete and sales record commands
 * and refill the reference lists when the window is shown.
 */
#include "core/employees/Tform_employees.h"

#include "core/app/AppContext.h"
#include "core/employees/EmployeeEditorPage.h"
#include "core/employees/EmployeeStore.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "core/windows/LookupCombos.h"
#include "core/windows/Openers.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace {

RegisterSpec employeesSpec() {
    RegisterSpec s;
    s.formName = QStringLiteral("form_employees");
    s.table = QStringLiteral("YUAN_GONG_BIAO");
    s.keyColumn = QStringLiteral("DAI_MA");
    s.keyInput = QStringLiteral("Edit_DAI_MA");
    s.listCaption = QStringLiteral("员工列表");
    s.addCaption = QStringLiteral("添加员工");
    s.editCaption = QStringLiteral("编辑员工");
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    s.columns = {
        {QStringLiteral("ID"), QStringLiteral("序号"), 0.05, Qt::AlignCenter},
        {QStringLiteral("DAI_MA"), QStringLiteral("员工编号"), 0.08, left},
        {QStringLiteral("MI_MA"), QStringLiteral("登陆密码"), 0.08, left},
        {QStringLiteral("XING_MING"), QStringLiteral("姓名"), 0.087, left},
        {QStringLiteral("XING_BIE"), QStringLiteral("性别"), 0.08, left},
        {QStringLiteral("ZHI_WU"), QStringLiteral("职务"), 0.08, left},
        {QStringLiteral("YONG_JIN_LV"), QStringLiteral("销售提成率%"), 0.07, right},
        {QStringLiteral("ZHE_KOU_LV"), QStringLiteral("最高折扣率%"), 0.07, right},
        {QStringLiteral("DIAN_HUA"), QStringLiteral("电话"), 0.08, left},
        {QStringLiteral("YOU_XIANG"), QStringLiteral("邮箱"), 0.08, left},
        {QStringLiteral("DI_ZHI"), QStringLiteral("地址"), 0.11, left},
        {QStringLiteral("SHI_JIAN"), QStringLiteral("创建时间"), 0.10, left},
    };
    s.countPrefix = QStringLiteral("共 ");
    using F = RegisterStatusField;
    s.statusFields = {
        {QStringLiteral("员工编号："), QStringLiteral("DAI_MA")},
        {QStringLiteral("密码："), QStringLiteral("MI_MA")},
        {QStringLiteral("姓名："), QStringLiteral("XING_MING")},
        {QStringLiteral("职务："), QStringLiteral("ZHI_WU")},
        {QStringLiteral("提成率："), QStringLiteral("YONG_JIN_LV"), F::Amount},
        {QStringLiteral("打折率："), QStringLiteral("ZHE_KOU_LV"), F::Amount},
        {QStringLiteral("电话："), QStringLiteral("DIAN_HUA")},
        {QStringLiteral("邮箱："), QStringLiteral("YOU_XIANG")},
        {QStringLiteral("地址："), QStringLiteral("DI_ZHI")},
    };
    s.locatePrompt = QStringLiteral("请输入查找的员工编号、姓名或电话：");
    s.locateColumns = {QStringLiteral("DAI_MA"), QStringLiteral("XING_MING"), QStringLiteral("DIAN_HUA")};
    s.exportFirstField = 1;
    s.report.file = QStringLiteral("employee.lrf");
    s.report.memos = {
        {QStringLiteral("Memo_DAI_MA"), QStringLiteral("员工编号")},
        {QStringLiteral("Memo_XING_MING"), QStringLiteral("姓名")},
        {QStringLiteral("Memo_XING_BIE"), QStringLiteral("性别")},
        {QStringLiteral("Memo_ZHI_WU"), QStringLiteral("职务")},
        {QStringLiteral("Memo_DIAN_HUA"), QStringLiteral("电话")},
        {QStringLiteral("Memo_YOU_XIANG"), QStringLiteral("邮箱")},
        {QStringLiteral("Memo_DI_ZHI"), QStringLiteral("地址")},
        {QStringLiteral("MemoTitle"), QStringLiteral("员工资料表")},
        {QStringLiteral("MemoDateTime"), QStringLiteral("时间: [Date] [Time]")},
        {QStringLiteral("MemoPage"), QStringLiteral("第 [Page#] 页  共 [TOTALPAGES] 页")},
    };
    s.toolButtons = {
        {QStringLiteral("SpeedButton_List"), QStringLiteral("点击此按钮，显示员工资料列表。快捷键：Alt+L。")},
        {QStringLiteral("SpeedButton_Add"), QStringLiteral("点击此按钮，添加新员工资料。快捷键：Alt+A。")},
        {QStringLiteral("SpeedButton_Edit"),
         QStringLiteral("点击此按钮，编辑当前选择员工资料。快捷键：Alt+E。")},
        {QStringLiteral("SpeedButton_Delete"),
         QStringLiteral("点击此按钮，删除当前选择员工资料。快捷键：Alt+D。")},
        {QStringLiteral("SpeedButton_Locate"),
         QStringLiteral("点击此按钮，根据员工编号在当前列表中查找定位员工。快捷键：Alt+C。")},
        {QStringLiteral("SpeedButton_Search"),
         QStringLiteral("点击此按钮，在所有员工资料中搜索查询员工资料。快捷键：Alt+S。")},
        {QStringLiteral("SpeedButton_Sort"),
         QStringLiteral("点击此按钮，对当前员工资料列表进行排序。快捷键：Alt+O。")},
        {QStringLiteral("SpeedButton_Export"),
         QStringLiteral("点击此按钮，导出当前员工资料列表。快捷键：Alt+T。")},
        {QStringLiteral("SpeedButton_Print"),
         QStringLiteral("点击此按钮，打印当前员工资料列表。快捷键：Alt+R。")},
        {QStringLiteral("SpeedButton_All"), QStringLiteral("点击此按钮，显示全部员工资料。快捷键：Alt+X。")},
    };
    for (const char* name : {"MenuItem_Add", "MenuItem_Edit", "MenuItem_Delete", "-", "MenuItem_Locate",
                             "MenuItem_Search", "MenuItem_Sort", "MenuItem_Show_All", "MenuItem_Go_To", "-",
                             "MenuItem_Employee_Records", "MenuItem_Edit_Mode"})
        s.gridMenu.push_back({QString::fromLatin1(name)});
    // The index counts the "-" entries too: Add is 0, the dashes are 3 and 9, so 10 is
    // MenuItem_Employee_Records. Inserting a name before it in the list above means changing this
    // number.
    s.gridMenu[10].caption = QStringLiteral("销售记录");
    return s;
}

}  // namespace

Tform_employees::Tform_employees(AppContext& ctx, QWidget* parent)
    : RegisterWindow(ctx, employeesSpec(), new EmployeeEditorPage, parent) {
    // The cast relies on editorPage() handing back the EmployeeEditorPage created in the base
    // initialiser above.
    TabSheet_Add = static_cast<EmployeeEditorPage*>(editorPage());
    // Cell edits and imports keep the editor's rules on codes and on the administrator's row.
    TableQuery* employees = &list();
    // The hooks below capture these pointers by value because they run after the constructor has
    // returned; the context must therefore outlive the query.
    AppContext* context = &ctx;
    // The check answers with a text: an empty one accepts the row, any other is the reason for
    // refusing it. The first value of a row is taken as its ID, here and in the mask.
    employees->setRowCheck([employees, context](const QVector<QVariant>& row) {
        Database& db = context->db();
        const int code = employees->fieldIndex(QStringLiteral("DAI_MA"));
        // A query without the DAI_MA column gives a negative index; the code is then not checked,
        // but the administrator's rule below still is.
        if (code >= 0) {
            if (QString refused =
                    EmployeeStore::Check_Employee_Code(db, row.value(code).toString(), row.value(0));
                !refused.isEmpty())
                return refused;
        }
        QHash<QString, QVariant> values;
        // Starts at 1 because the ID is passed separately, and stops at the shorter of the field
        // list and the row: with 12 fields and a row of 5 values, fields 1 to 4 are collected. The
        // keys are upper case, so lookups must use upper-case column names.
        for (int i = 1; i < employees->fieldCount() && i < row.size(); ++i)
            values.insert(employees->field(i).name.toUpper(), row.at(i));
        // A row without an ID yet arrives as 0, since an invalid or null QVariant converts to 0.
        return EmployeeStore::Check_Administrator_Place(db, row.value(0).toLongLong(), values,
                                                        context->rights().Is_Administrator());
    });
    // Only the administrator sees the administrator's password.
    employees->setRowMask([employees, context]() -> std::function<void(QVector<QVariant>&)> {
        // The outer function does the lookups once and returns the function that treats single
        // rows, so the rights and the lowest ID are not fetched again for each row.
        const int password = employees->fieldIndex(QStringLiteral("MI_MA"));
        // A function that does nothing is returned rather than an empty std::function, which would
        // throw when called.
        if (password < 0 || context->rights().Is_Administrator())
            return [](QVector<QVariant>&) {};
        const qint64 administrator = EmployeeStore::Lowest_Employee_Id(context->db());
        return [password, administrator](QVector<QVariant>& row) {
            // value(0) copes with an empty row, but row[password] writes in place and needs the
            // size test. The text replaces the value in the row handed over, so a reader of that
            // row gets the asterisks.
            if (row.value(0).toLongLong() == administrator && password < row.size())
                row[password] = QStringLiteral("******");
        };
    });
    // The frame read the list before the mask was set.
    employees->open();
    connect(TabSheet_Add->Button_Load_Photo, &QPushButton::clicked, this, &Tform_employees::loadPhoto);
    LookupCombos::Install_Reference_List(TabSheet_Add->ComboBox_XING_BIE, ctx, QStringLiteral("XING_BIE"));
    LookupCombos::Install_Reference_List(TabSheet_Add->ComboBox_ZHI_WU, ctx, QStringLiteral("ZHI_WU"));
    // The action is looked up by name, which has to match the entry in the grid menu of
    // employeesSpec().
    connect(menuItem(QStringLiteral("MenuItem_Employee_Records")), &QAction::triggered, this,
            &Tform_employees::MenuItem_Employee_RecordsClick);
}

void Tform_employees::showEvent(QShowEvent* event) {
    RegisterWindow::showEvent(event);
    // Values added to the reference lists while the window was hidden appear at the next showing.
    // Nothing is refilled while the database is closed.
    refreshReferenceLists();
}

// Going back to the list drops what was typed in the editor without asking. The inputs are cleared
// before the page changes, so the next visit does not start with the old entries.
void Tform_employees::SpeedButton_ListClick() {
    TabSheet_Add->clearInputs();
    showListPage();
}

void Tform_employees::SpeedButton_DeleteClick() {
    TableQuery& q = list();
    if (!q.isOpen() || q.isEmpty())
        return;
    // With the IDs 1, 4 and 7 in the table, the row with ID 1 is refused here and the other two go
    // on to the confirmation. The lowest ID is read afresh at each click, not taken from the rows
    // in the list, which may show only a part of the table.
    if (q.currentValue(QStringLiteral("ID")).toLongLong() ==
        EmployeeStore::Lowest_Employee_Id(context().db())) {
        context().prompts().message(EmployeeStore::Admin_Not_Deletable);
        return;
    }
    ListCommands::Delete_With_Confirm(context().prompts(), q);
}

void Tform_employees::MenuItem_Employee_RecordsClick() {
    const TableQuery& q = list();
    // The current row is tested as well because a list with rows can still have none selected, and
    // there would be no code to pass on.
    if (!q.isOpen() || q.isEmpty() || q.currentRow() < 0)
        return;
    // The records are opened by the employee's code, not by the ID.
    Openers(context()).Open_Employee_Records(QString(), q.currentValue(QStringLiteral("DAI_MA")).toString());
}
