/*
 * Describes the supplier register to the shared register window and adds what a description cannot
 * express. Spec() fills a RegisterSpec that the constructor hands to RegisterWindow; later code
 * finds inputs and menu items again by the names given there, so both places have to agree. For a
 * save, saveStep() packs the chosen sex text into a step for SupplierStore, carriesRename() asks
 * the store whether the new name must reach other tables, and carryStep() supplies that work.
 * listsAfterSave() then brings the lists and the sex choices up to date.
 */
#include "merchandise/suppliers/Tform_suppliers.h"

#include "core/app/AppContext.h"
#include "core/lists/ListCommands.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/lists/RegisterEditorPage.h"
#include "core/lists/TableQuery.h"
#include "core/windows/LookupCombos.h"
#include "core/windows/Openers.h"
#include "merchandise/suppliers/SupplierStore.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The true marks the input as shown. Labels and hints are UTF-16 literals because they hold
// Chinese text, while input and column names are plain ASCII and go through fromLatin1.
RegisterInput shownInput(const char* name, const char16_t* label, const char* column, const char16_t* hint,
                         RegisterInput::Kind kind = RegisterInput::Text) {
    return {QString::fromLatin1(name), QString::fromUtf16(label), QString::fromLatin1(column), kind, true,
            QString::fromUtf16(hint)};
}

// Differs from shownInput in the false, and in leaving the hint at its default, since nobody can
// point at a hidden input.
RegisterInput hiddenInput(const char* name, const char16_t* label, const char* column,
                          RegisterInput::Kind kind = RegisterInput::Text) {
    return {QString::fromLatin1(name), QString::fromUtf16(label), QString::fromLatin1(column), kind, false};
}

}  // namespace

// Static, because the constructor calls it in its initializer list, before the window object
// exists.
RegisterSpec Tform_suppliers::Spec() {
    RegisterSpec s;
    s.formName = QStringLiteral("form_suppliers");
    s.table = SupplierStore::Table;
    // The name is the key of the register, not the ID. Changing it in an edit is therefore a
    // rename, which carriesRename() and carryStep() deal with.
    s.keyColumn = QStringLiteral("MING_CHENG");
    s.keyInput = QStringLiteral("Edit_MING_CHENG");
    s.listCaption = QStringLiteral("供应商列表");
    s.addCaption = QStringLiteral("添加供应商");
    s.editCaption = QStringLiteral("编辑供应商");
    s.emptyKeyMessage = SupplierStore::Empty_Name;
    s.duplicateMessage = SupplierStore::Duplicate_Name;
    s.emptyKeyOnDuplicate = false;  // the typed name stays, selected
    // Fields are given by database column name. MING_CHENG, XING_MING and DIAN_HUA come back in
    // the status fields and the locate columns below, so a renamed column has to be changed in
    // each of these lists.
    s.columns = {
        {QStringLiteral("ID"), QStringLiteral("序号"), 0.05, Qt::AlignCenter},
        {QStringLiteral("MING_CHENG"), QStringLiteral("供应商名称"), 0.15},
        {QStringLiteral("XING_MING"), QStringLiteral("联系人"), 0.0841},
        {QStringLiteral("XING_BIE"), QStringLiteral("性别"), 0.05},
        {QStringLiteral("DIAN_HUA"), QStringLiteral("电话"), 0.1},
        {QStringLiteral("CHUAN_ZHEN"), QStringLiteral("传真"), 0.1},
        {QStringLiteral("YOU_XIANG"), QStringLiteral("邮箱"), 0.1},
        {QStringLiteral("DI_ZHI"), QStringLiteral("地址"), 0.1},
        {QStringLiteral("ZHANG_HU"), QStringLiteral("银行账户"), 0.11},
        {QStringLiteral("SHI_JIAN"), QStringLiteral("创建时间"), 0.12},
    };
    s.statusFields = {
        {QStringLiteral("名称："), QStringLiteral("MING_CHENG")},
        {QStringLiteral("联系人："), QStringLiteral("XING_MING")},
        {QStringLiteral("电话："), QStringLiteral("DIAN_HUA")},
        {QStringLiteral("传真："), QStringLiteral("CHUAN_ZHEN")},
        {QStringLiteral("邮箱："), QStringLiteral("YOU_XIANG")},
        {QStringLiteral("银行账户："), QStringLiteral("ZHANG_HU")},
        {QStringLiteral("地址："), QStringLiteral("DI_ZHI")},
    };
    // The prompt names the same three fields as locateColumns, in the same order; change the two
    // together.
    s.locatePrompt = QStringLiteral("请输入查找的供应商名称、联系人或电话：");
    s.locateColumns = {QStringLiteral("MING_CHENG"), QStringLiteral("XING_MING"), QStringLiteral("DIAN_HUA")};
    // Counted from zero in the columns above, 1 is MING_CHENG, so the ID in front of it is left
    // out.
    s.exportFirstField = 1;
    s.report.file = QStringLiteral("supplier.lrf");
    // The bracketed parts such as [Date] and [TOTALPAGES] are stored here exactly as written; they
    // are placeholders for the report, not text to translate.
    s.report.memos = {
        {QStringLiteral("Memo_MING_CHENG"), QStringLiteral("公司名称")},
        {QStringLiteral("Memo_LIAN_XI_REN"), QStringLiteral("联系人")},
        {QStringLiteral("Memo_DIAN_HUA"), QStringLiteral("电话")},
        {QStringLiteral("Memo_YOU_XIANG"), QStringLiteral("电子邮箱")},
        {QStringLiteral("Memo_ZHANG_HU"), QStringLiteral("银行账户")},
        {QStringLiteral("MemoTitle"), QStringLiteral("供应商资料表")},
        {QStringLiteral("MemoDateTime"), QStringLiteral("时间: [Date] [Time]")},
        {QStringLiteral("MemoPage"), QStringLiteral("第 [Page#] 页  共 [TOTALPAGES] 页")},
    };
    // SpeedButton_Locate is the one entry with a name alone; its hint stays at the default. The
    // shortcuts quoted in the other hints are only text, so a changed key needs its hint changed
    // too.
    s.toolButtons = {
        {QStringLiteral("SpeedButton_List"),
         QStringLiteral("点击此按钮，显示供应商资料列表。快捷键：Alt+L。")},
        {QStringLiteral("SpeedButton_Add"), QStringLiteral("点击此按钮，添加新供应商。快捷键：Alt+A。")},
        {QStringLiteral("SpeedButton_Edit"),
         QStringLiteral("点击此按钮，编辑当前选择供应商。快捷键：Alt+E。")},
        {QStringLiteral("SpeedButton_Delete"),
         QStringLiteral("点击此按钮，删除当前选择供应商。快捷键：Alt+D。")},
        {QStringLiteral("SpeedButton_Locate")},
        {QStringLiteral("SpeedButton_Search"),
         QStringLiteral("点击此按钮，在所有供应商中查询搜索供应商资料。快捷键：Alt+S。")},
        {QStringLiteral("SpeedButton_Sort"),
         QStringLiteral("点击此按钮，对当前供应商列表进行排序。快捷键：Alt+O。")},
        {QStringLiteral("SpeedButton_Print"),
         QStringLiteral("点击此按钮，打印当前供应商资料。快捷键：Alt+R。")},
        {QStringLiteral("SpeedButton_Export"),
         QStringLiteral("点击此按钮，导出当前供应商资料列表。快捷键：Alt+T。")},
        {QStringLiteral("SpeedButton_All"),
         QStringLiteral("点击此按钮，显示所有供应商资料。快捷键：Alt+X。")},
    };
    // The order counts, because one entry is addressed by its index right after the loop. A "-"
    // takes up an index like any other entry.
    for (const char* name :
         {"MenuItem_Add", "MenuItem_Edit", "MenuItem_Delete", "MenuItem_Locate", "MenuItem_Search",
          "MenuItem_Sort", "MenuItem_Go_To", "MenuItem_Supplier_Records", "-", "MenuItem_Edit_Mode", "-",
          "MenuItem_Show_All"})
        s.gridMenu.push_back({QString::fromLatin1(name)});
    // Counting from zero, MenuItem_Add is 0, MenuItem_Go_To is 6 and MenuItem_Supplier_Records is
    // 7. An entry inserted before it would move this caption onto the wrong item.
    s.gridMenu[7].caption = QStringLiteral("供货记录");
    // The hints depend on this order: the first shown input speaks only of the next one, the last
    // only of the previous one, and those between of both. Moving an input means rewriting the
    // hints around it.
    s.inputs = {
        shownInput("Edit_MING_CHENG", u"*  供应商名称：", "MING_CHENG",
                   u"在此输入供应商名称。按Tab或Enter键转到下一个输入框。"),
        shownInput(
            "Edit_XING_MING", u"联系人：", "XING_MING",
            u"在此输入供应商联系人姓名。按Tab或Enter键转到下一个输入框，按Shift+Tab转到上一个输入框。"),
        shownInput("ComboBox_XING_BIE", u"性别：", "XING_BIE",
                   u"在此选择添加联系人性别。按Tab或Enter键转到下一个输入框，按Shift+Tab转到上一个输入框。",
                   RegisterInput::Combo),
        shownInput("Edit_DIAN_HUA", u"电话：", "DIAN_HUA",
                   u"在此输入供应商电话号码。按Tab或Enter键转到下一个输入框，按Shift+Tab转到上一个输入框。"),
        shownInput("Edit_CHUAN_ZHEN", u"传真：", "CHUAN_ZHEN",
                   u"在此输入供应商传真号码。按Tab或Enter键转到下一个输入框，按Shift+Tab转到上一个输入框。"),
        shownInput("Edit_YOU_XIANG", u"邮箱：", "YOU_XIANG",
                   u"在此输入供应商电子邮箱。按Tab或Enter键转到下一个输入框，按Shift+Tab转到上一个输入框。"),
        shownInput("Edit_DI_ZHI", u"地址：", "DI_ZHI",
                   u"在此输入供应商地址。按Tab或Enter键转到下一个输入框，按Shift+Tab转到上一个输入框。"),
        shownInput("Edit_ZHANG_HU", u"账户：", "ZHANG_HU",
                   u"在此输入供应商银行账户。按Shift+Tab转到上一个输入框。"),
        // Never shown here, but loaded by an edit and written back, so other programs' values stay.
        hiddenInput("Edit_WANG_ZHI", u"网址：", "WANG_ZHI"),
        hiddenInput("Edit_YOU_BIAN", u"邮编：", "YOU_BIAN"),
        hiddenInput("ComboBox_GUO_JIA", u"国家：", "GUO_JIA", RegisterInput::Combo),
        hiddenInput("ComboBox_SHENG_FEN", u"省份：", "SHENG_FEN", RegisterInput::Combo),
        hiddenInput("ComboBox_CHENG_SHI", u"城市：", "CHENG_SHI", RegisterInput::Combo),
        hiddenInput("Edit_BEI_ZHU", u"备  注：", "BEI_ZHU"),
        hiddenInput("Edit_IM_HAO", u"IM 号：", "IM_HAO"),
    };
    // The last of the shown inputs, not of the whole list: the seven hidden ones come after it.
    s.lastInput = QStringLiteral("Edit_ZHANG_HU");
    s.enabledBox = QStringLiteral("CheckBox_Zhuang_Tai");
    s.enabledCaption = QStringLiteral("启用供应商");
    s.pictureColumn = QStringLiteral("TU_PIAN");
    s.copyButton = true;
    s.buttonHints = {
        {QStringLiteral("BitBtn_Save"),
         QStringLiteral("点击此按钮，保存当前供应商信息，并返回供应商列表。快捷键：End。")},
        {QStringLiteral("BitBtn_Save_New"),
         QStringLiteral("点击此按钮，保存当前供应商信息，并新增下一个供应商信息。快捷键：Insert。")},
        {QStringLiteral("BitBtn_Cancel"),
         QStringLiteral("点击此按钮，取消保存当前供应商信息，返回供应商列表。快捷键：Esc。")},
    };
    return s;
}

// The base class is built from Spec() first, so the editor page and its named inputs are there
// when the body looks them up.
Tform_suppliers::Tform_suppliers(AppContext& context, QWidget* parent)
    : RegisterWindow(context, Spec(), nullptr, parent) {
    RegisterEditorPage* e = editor();
    e->RadioButton_Tian_Jia->setText(QStringLiteral("添加"));
    e->RadioButton_Bian_Ji->setText(QStringLiteral("编辑"));
    // The picture is kept through edits but not shown in this window.
    e->GroupBox1->hide();
    // The combo is found by the name Spec() gave it. showEvent() and listsAfterSave() refill this
    // same combo, which relies on the list having been installed here.
    LookupCombos::Install_Reference_List(e->combo(QStringLiteral("ComboBox_XING_BIE")), context,
                                         QStringLiteral("XING_BIE"));
    // The action is looked up by name, so this string has to match the gridMenu entry in Spec().
    connect(menuItem(QStringLiteral("MenuItem_Supplier_Records")), &QAction::triggered, this,
            &Tform_suppliers::MenuItem_Supplier_RecordsClick);
}

// A show event comes each time the window is shown, not just the first time, so sex choices
// changed while it was hidden are picked up.
void Tform_suppliers::showEvent(QShowEvent* event) {
    RegisterWindow::showEvent(event);
    LookupCombos::Refill(editor()->combo(QStringLiteral("ComboBox_XING_BIE")));
}

// The save-and-add and copy buttons are there only while adding.
void Tform_suppliers::TabSheet_AddShow() {
    // The base goes first, so that the visibility set below is the one that stays.
    RegisterWindow::TabSheet_AddShow();
    const bool adding = !editMode();
    for (QPushButton* b : {editor()->BitBtn_Save_New, editor()->BitBtn_Copy_One}) {
        b->setVisible(adding);
        // Enabled in both modes; while editing the buttons are hidden, so visibility alone decides
        // whether they can be clicked.
        b->setEnabled(true);
    }
}

// The sex text is read from the combo now and captured by value. The step itself touches neither
// the window nor a widget and works on the database it is handed, so it does not depend on the
// window when it runs.
RegisterWindow::SaveStep Tform_suppliers::saveStep() const {
    return [sex = editor()->combo(QStringLiteral("ComboBox_XING_BIE"))->currentText()](
               Database& db, const RegisterRow& row, StepProgress* progress) {
        SupplierStore::Save_Step(db, row, sex, progress);
    };
}

// A rename rewrites the supplier's items, purchase lines and sold lines, after the save (and so
// does a rename that waits to be carried).
bool Tform_suppliers::carriesRename(const RegisterRow& row) const {
    return SupplierStore::Carries(context().db(), row);
}

// No row or name is passed along: the store gets only the database and the progress, so it has to
// find the waiting renames itself.
RegisterWindow::CarryStep Tform_suppliers::carryStep() const {
    return [](Database& db, StepProgress* progress) { SupplierStore::Carry_Renames(db, progress); };
}

// Items, purchases and sales show supplier names: every open list is reopened.
void Tform_suppliers::listsAfterSave(qint64 id) {
    Refresh_Open_Lists(context());
    // A window that find() knows is left to the refresh above. One that is not registered under
    // its object name would keep its old rows, so its list is reopened here.
    if (!context().windows().find(objectName()))
        ListCommands::Reopen_Query(list());
    // Done after the reopening, which reads the rows anew. The row is sought by ID because the
    // save may have changed its name.
    list().locate(QStringLiteral("ID"), id);
    // The save step was given the sex text as well, so the choices are read again after it.
    LookupCombos::Refill(editor()->combo(QStringLiteral("ComboBox_XING_BIE")));
}

void Tform_suppliers::MenuItem_Supplier_RecordsClick() {
    const TableQuery& q = list();
    // Without a current row the click does nothing. isOpen() is tested first, so the other
    // questions are put only to an open list.
    if (!q.isOpen() || q.isEmpty() || q.currentRow() < 0)
        return;
    // The records are opened by supplier name rather than ID, since items and purchase lines refer
    // to a supplier by name.
    Openers(context()).Open_Supplier_Records(QString(),
                                             q.currentValue(QStringLiteral("MING_CHENG")).toString());
}
