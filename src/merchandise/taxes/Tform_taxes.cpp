/*
 * Sets up the tax rates window on the shared register window and adds the choice of tax mode below
 * the list. Spec() describes list, editor and report; the overrides route the register's save
 * through TaxStore, so that this window and the tax-rate dialog follow the same rules.
 * BitBtn_SaveClick() checks the rate before the base saves, rowValues() supplies the columns, and
 * saveStep() carries a new name into the items. The tax mode stands apart from this and is stored
 * as soon as a button is clicked.
 */
#include "merchandise/taxes/Tform_taxes.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/lists/RegisterEditorPage.h"
#include "core/lists/TableQuery.h"
#include "merchandise/taxes/TaxRateInput.h"
#include "merchandise/taxes/TaxStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

RegisterSpec Tform_taxes::Spec() {
    RegisterSpec s;
    s.formName = QStringLiteral("form_taxes");
    s.table = TaxStore::Table;
    s.keyColumn = QStringLiteral("MING_CHENG");
    s.keyInput = QStringLiteral("Edit_MING_CHENG");
    s.listCaption = QStringLiteral("税率列表");
    s.addCaption = QStringLiteral("添加税率");
    s.editCaption = QStringLiteral("编辑税率");
    // The messages come from TaxStore, so the tax-rate dialog refuses a name in the same words.
    s.emptyKeyMessage = TaxStore::Empty_Name;
    s.duplicateMessage = TaxStore::Duplicate_Name;
    s.columns = {
        {QStringLiteral("ID"), QStringLiteral("序号"), 0.05, Qt::AlignCenter},
        {QStringLiteral("MING_CHENG"), QStringLiteral("名称"), 0.5152},
        {QStringLiteral("SHUI_LV"), QStringLiteral("税率%"), 0.3, Qt::AlignCenter},
        {QStringLiteral("SHI_JIAN"), QStringLiteral("创建时间"), 0.1},
    };
    s.statusFields = {
        {QStringLiteral("名称："), QStringLiteral("MING_CHENG")},
        {QStringLiteral("税率："), QStringLiteral("SHUI_LV"), RegisterStatusField::Percent},
        {QStringLiteral("创建时间："), QStringLiteral("SHI_JIAN")},
    };
    s.locatePrompt = QStringLiteral("请输入查找的税率名称或税率：");
    s.locateColumns = {QStringLiteral("MING_CHENG"), QStringLiteral("SHUI_LV")};
    s.exportFirstField = 1;
    s.report.file = QStringLiteral("taxes.lrf");
    s.report.memos = {
        {QStringLiteral("Memo_MING_CHENG"), QStringLiteral("名称")},
        {QStringLiteral("Memo_SHUI_LV"), QStringLiteral("税率%")},
        {QStringLiteral("Memo_BEI_ZHU"), QStringLiteral("时间")},
        {QStringLiteral("MemoTitle"), QStringLiteral("税率表")},
        {QStringLiteral("MemoDateTime"), QStringLiteral("时间: [Date] [Time]")},
        {QStringLiteral("MemoPage"), QStringLiteral("第 [Page#] 页  共 [TOTALPAGES] 页")},
    };
    s.report.amountMemos = {QStringLiteral("Memo_SHUI_LV_VALUE")};
    s.toolButtons = {
        {QStringLiteral("SpeedButton_Add"), QStringLiteral("点击此按钮，添加新税率信息。快捷键：Alt+A。")},
        {QStringLiteral("SpeedButton_Edit"), QStringLiteral("点击此按钮，编辑当前税率信息。快捷键：Alt+E。")},
        {QStringLiteral("SpeedButton_Delete"),
         QStringLiteral("点击此按钮，删除当前选择税率信息。快捷键：Alt+D。")},
        {QStringLiteral("SpeedButton_Export"),
         QStringLiteral("点击此按钮，导出当前税率资料。快捷键：Alt+T。")},
        {QStringLiteral("SpeedButton_Print"),
         QStringLiteral("点击此按钮，打印当前税率资料。快捷键：Alt+R。")},
        {QStringLiteral("SpeedButton_List"), QStringLiteral("点击此按钮，显示税率列表。快捷键：Alt+L。")},
        {QStringLiteral("SpeedButton_Search"),
         QStringLiteral("点击此按钮，查询搜索税率资料。快捷键：Alt+S。")},
        {QStringLiteral("SpeedButton_All"), QStringLiteral("点击此按钮，显示全部税率资料。快捷键：Alt+X。")},
        {QStringLiteral("SpeedButton_Sort"),
         QStringLiteral("点击此按钮，对当前税率列表进行排序。快捷键：Alt+O。")},
        {QStringLiteral("SpeedButton_Locate"),
         QStringLiteral("点击此按钮，根据税率名称查找定位税率。快捷键：Alt+C。")},
    };
    for (const char* name : {"MenuItem_Add", "MenuItem_Edit", "MenuItem_Delete", "MenuItem_Locate",
                             "MenuItem_Search", "MenuItem_Sort", "MenuItem_Go_To", "MenuItem_Show_All"})
        s.gridMenu.push_back({QString::fromLatin1(name)});
    s.groupBox = QStringLiteral("GroupBox_Add_Tax");
    s.groupBoxTitle = QStringLiteral("添加税率");
    // The rate is marked WhenNotBlank, in line with TaxStore::Row_Values, which leaves a blank
    // rate out of an edit. The note is not shown, but it has to stay in the list because
    // rowValues() reads it and writes it back.
    s.inputs = {
        {QStringLiteral("Edit_MING_CHENG"), QStringLiteral("*  Tax Name:"), QStringLiteral("MING_CHENG"),
         RegisterInput::Text, true, QStringLiteral("在此处输入税率名称。按Tab或Enter键转到下一个输入框。")},
        {QStringLiteral("Edit_SHUI_LV"), QStringLiteral("Tax Rate(%):"), QStringLiteral("SHUI_LV"),
         RegisterInput::Number, true, QStringLiteral("在此处输入税率(如10)。按Shift+Tab键转到上一个输入框。"),
         RegisterInput::WhenNotBlank},
        {QStringLiteral("Edit_BEI_ZHU"), QStringLiteral("备注："), QStringLiteral("BEI_ZHU"),
         RegisterInput::Text, false},
    };
    // The rate is the last input shown; the note after it is hidden.
    s.lastInput = QStringLiteral("Edit_SHUI_LV");
    s.enabledBox.clear();  // the window writes no ZHUANG_TAI of its own
    // This name is used again as the key of the cancel hint below, so change both together.
    s.cancelButton = QStringLiteral("BitBtn_Close1");
    s.buttonHints = {
        {QStringLiteral("BitBtn_Save"),
         QStringLiteral("点击此按钮，保存当前税率资料，并返回税率列表。快捷键：End。")},
        {QStringLiteral("BitBtn_Save_New"),
         QStringLiteral("点击此按钮，保存当前税率资料，并新增下一个税率资料。快捷键：Insert。")},
        {QStringLiteral("BitBtn_Close1"),
         QStringLiteral("点击此按钮，取消保存当前税率资料，并返回税率列表。快捷键：Esc。")},
    };
    return s;
}

Tform_taxes::Tform_taxes(AppContext& context, QWidget* parent)
    : RegisterWindow(context, Spec(), nullptr, parent) {
    RegisterEditorPage* e = editor();
    // The same key filter as in the tax-rate dialog; the input is found by its name in Spec().
    Install_Rate_Key_Filter(e->edit(QStringLiteral("Edit_SHUI_LV")));
    // The mode lives in a hidden check box, as the openers set it; the frame's mode buttons follow it.
    CheckBox_Edit = new QCheckBox(QStringLiteral("编辑状态"), e->inputsPanel());
    CheckBox_Edit->setObjectName(QStringLiteral("CheckBox_Edit"));
    CheckBox_Edit->hide();
    // This connection and the next run in opposite directions without looping, because toggled is
    // sent only on a change. Checking the box selects RadioButton_Bian_Ji, whose signal checks the
    // box again; it is already checked, so nothing more is sent.
    connect(CheckBox_Edit, &QCheckBox::toggled, this,
            [e](bool on) { (on ? e->RadioButton_Bian_Ji : e->RadioButton_Tian_Jia)->setChecked(true); });
    connect(e->RadioButton_Bian_Ji, &QRadioButton::toggled, CheckBox_Edit, &QCheckBox::setChecked);

    RadioButton_Tax_mode0 = new QRadioButton(QStringLiteral("accumulation mode"), listBottom());
    RadioButton_Tax_mode0->setObjectName(QStringLiteral("RadioButton_Tax_mode0"));
    RadioButton_Tax_Mode1 = new QRadioButton(QStringLiteral("accumulate mode"), listBottom());
    RadioButton_Tax_Mode1->setObjectName(QStringLiteral("RadioButton_Tax_Mode1"));
    // The group makes the two buttons exclude each other, and their IDs 0 and 1 equal the stored
    // mode values.
    auto* modes = new QButtonGroup(this);
    modes->addButton(RadioButton_Tax_mode0, 0);
    modes->addButton(RadioButton_Tax_Mode1, 1);
    // The cast is unchecked and relies on the base giving listBottom() a horizontal layout.
    // Positions 0 and 1 put the buttons ahead of what the layout already holds.
    auto* bottom = static_cast<QHBoxLayout*>(listBottom()->layout());
    bottom->insertWidget(0, RadioButton_Tax_mode0);
    bottom->insertWidget(1, RadioButton_Tax_Mode1);
    // Showing the stored mode writes nothing; only a click stores one.
    const std::optional<int> mode = TaxStore::Read_Tax_Mode(context.db());
    (mode.value_or(0) == 1 ? RadioButton_Tax_Mode1 : RadioButton_Tax_mode0)->setChecked(true);
    // idClicked follows a user's click, not a setChecked() call, which is why showing the mode
    // above stores nothing. A missing mode is shown as 0 and stays missing until a button is
    // clicked.
    connect(modes, &QButtonGroup::idClicked, this, &Tform_taxes::RadioButton_Tax_mode0Click);
}

// Serves both buttons. As they exclude each other, the state of RadioButton_Tax_Mode1 is enough to
// tell the mode. A database error is caught here because exceptions must not pass out of a slot
// into Qt's event loop.
void Tform_taxes::RadioButton_Tax_mode0Click() {
    try {
        TaxStore::Write_Tax_Mode(context().db(), RadioButton_Tax_Mode1->isChecked() ? 1 : 0);
    } catch (const DbError& error) {
        context().prompts().message(Engine_Error_Text(error), QStringLiteral("错误"));
    }
}

// The rate shows as plain number text (13, 6.5); a tax without a rate shows none.
void Tform_taxes::SpeedButton_EditClick() {
    // The base fills the inputs first; clearing the rate earlier would be overwritten. editMode()
    // is asked afterwards, as it tells whether an edit was really started.
    RegisterWindow::SpeedButton_EditClick();
    if (editMode() && list().currentValue(QStringLiteral("SHUI_LV")).isNull())
        editor()->edit(QStringLiteral("Edit_SHUI_LV"))->clear();
}

void Tform_taxes::BitBtn_SaveClick(QAbstractButton* pressed) {
    QLineEdit* rate = editor()->edit(QStringLiteral("Edit_SHUI_LV"));
    // With a blank name the rate check is skipped and the base goes on to deal with the name. So a
    // blank name with "1.2.3" is not stopped for its rate, while "A" with "1.2.3" gets the rate
    // message. Save_Tax checks in the same order, name before rate.
    if (!editor()->edit(QStringLiteral("Edit_MING_CHENG"))->text().trimmed().isEmpty() &&
        !TaxStore::Rate_Is_Valid(rate->text())) {
        context().prompts().message(TaxStore::Bad_Rate);
        rate->setFocus();
        rate->selectAll();
        return;
    }
    RegisterWindow::BitBtn_SaveClick(pressed);
}

// ID 0 stands for a new tax, which makes Row_Values add the enabled state and, for a blank rate, a
// NULL.
QVector<std::pair<QString, QVariant>> Tform_taxes::rowValues() const {
    RegisterEditorPage* e = editor();
    return TaxStore::Row_Values(
        {editMode() ? editId() : 0, e->edit(QStringLiteral("Edit_MING_CHENG"))->text(),
         e->edit(QStringLiteral("Edit_SHUI_LV"))->text(), e->edit(QStringLiteral("Edit_BEI_ZHU"))->text()});
}

// Captures nothing from the window; ID and new name come with the row. It can go with any edit,
// since Carry_Rename returns at once when the name has not changed.
RegisterWindow::SaveStep Tform_taxes::saveStep() const {
    return [](Database& db, const RegisterRow& row, StepProgress* progress) {
        TaxStore::Carry_Rename(db, row.id, row.key, progress);
    };
}

// A rename rewrites the items that name the tax.
bool Tform_taxes::carriesRename(const RegisterRow& row) const {
    // Renames() looks only at the ID and the name, so rate and note are left empty.
    return TaxStore::Renames(context().db(), {row.id, row.key, QString(), QString()});
}

// Item lists show the tax names and the settings window lists the taxes too.
void Tform_taxes::listsAfterSave(qint64 id) {
    // The other open lists are refreshed first; the base then finishes with this window's own list
    // and the saved ID.
    Refresh_Open_Lists(context());
    RegisterWindow::listsAfterSave(id);
}
