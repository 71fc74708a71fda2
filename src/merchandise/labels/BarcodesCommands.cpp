/*
 * Connects the buttons of the label window and carries out its commands: entering, changing,
 * removing, searching, sorting, loading, saving and printing labels. The labels live in the model
 * MemDataset_TIAO_MA, and changes to them go through it, so that its signals can refresh the
 * status. Adding and editing share one page; the radio buttons record which of the two is under
 * way, and the count input is hidden while editing. Picked items only fill the inputs, and nothing
 * reaches the list until BitBtn_SaveClick has checked them.
 */
#include "checkout/dialogs/windows/Tform_select_item.h"
#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/report/Report.h"
#include "core/windows/InputHelpers.h"
#include "merchandise/entry/ItemEntryBox.h"
#include "merchandise/labels/LabelEntry.h"
#include "merchandise/labels/LabelFile.h"
#include "merchandise/labels/LabelListModel.h"
#include "merchandise/labels/LabelSheetPrinting.h"
#include "merchandise/labels/Tform_barcodes.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString List_File_Filter = u"lst文件(*.lst)"_s;
const QString List_File_Suffix = u"lst"_s;
// The order fixes how a search keyword is written: barcode, name, price, as in
// "6901234567890;Cola;3.5".
const QString Search_Fields = u"TIAO_MA;PIN_MING;LING_SHOU_JIA"_s;

}  // namespace

void Tform_barcodes::connectCommands() {
    // Handlers that need no argument are listed as pairs and connected in one loop. The buttons
    // must exist by now, since their pointers are copied into the table.
    const std::pair<QAbstractButton*, void (Tform_barcodes::*)()> commands[] = {
        {SpeedButton_Add, &Tform_barcodes::SpeedButton_AddClick},
        {SpeedButton_Edit, &Tform_barcodes::SpeedButton_EditClick},
        {SpeedButton_Delete, &Tform_barcodes::SpeedButton_DeleteClick},
        {SpeedButton_Open, &Tform_barcodes::SpeedButton_OpenClick},
        {SpeedButton_Save, &Tform_barcodes::SpeedButton_SaveClick},
        {SpeedButton_Print, &Tform_barcodes::SpeedButton_PrintClick},
        {SpeedButton_List, &Tform_barcodes::SpeedButton_ListClick},
        {SpeedButton_Search, &Tform_barcodes::SpeedButton_SearchClick},
        {SpeedButton_Empty, &Tform_barcodes::SpeedButton_EmptyClick},
        {BitBtn_Close1, &Tform_barcodes::BitBtn_Close1Click},
        {BitBtn_Select_Item, &Tform_barcodes::BitBtn_Select_ItemClick},
    };
    for (const auto& [button, command] : commands)
        connect(button, &QAbstractButton::clicked, this, command);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QWidget::close);
    // Both buttons run the same handler; the captured pointer tells it which one was pressed.
    for (QPushButton* save : {BitBtn_Save, BitBtn_Save_New})
        connect(save, &QPushButton::clicked, this, [this, save] { BitBtn_SaveClick(save); });
    // The picker is offered only where the sale dialogs are built in.
    BitBtn_Select_Item->setVisible(m_context.windows().has(u"form_select_item"_s));

    // The type-ahead box hands over a text reference to the item, not the item itself.
    connect(m_entry, &ItemEntryBox::entryChosen, this, &Tform_barcodes::ListBox_BarcodesClick);
    LabelListModel* labels = MemDataset_TIAO_MA;
    connect(labels, &LabelListModel::editRefused, this,
            [this](const QString& m) { m_context.prompts().message(m); });
    // The lambdas drop the arguments of the signals: whatever changed in the model, the status is
    // worked out afresh.
    connect(labels, &QAbstractItemModel::modelReset, this, [this] { updateStatus(); });
    connect(labels, &QAbstractItemModel::layoutChanged, this, [this] { updateStatus(); });
    connect(labels, &QAbstractItemModel::rowsRemoved, this, [this] { updateStatus(); });
    connect(labels, &QAbstractItemModel::dataChanged, this, [this] { updateStatus(); });
    // Setting a model gives a view a new selection model, so the grid must have its model before
    // this line, or the connection would watch the wrong object.
    connect(DBGrid_TIAO_MA->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateStatus(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
}

void Tform_barcodes::SpeedButton_AddClick() {
    clearInputs();
    // This is the mode that BitBtn_SaveClick reads later: checked means a new label, otherwise the
    // current row is changed.
    RadioButton_Tian_Jia->setChecked(true);
    Edit_Da_Yin_Shu_Liang->setEnabled(true);
    Edit_Da_Yin_Shu_Liang->show();
    Label7->show();
    showPage(TabSheet_Add);
    Edit_Tiao_Ma->setFocus();
}

void Tform_barcodes::SpeedButton_EditClick() {
    const int row = currentRow();
    // Without a current row the inputs are left as they are, and the page opens all the same.
    if (row >= 0) {
        const LabelList& list = MemDataset_TIAO_MA->list();
        setBarcodeText(list.fieldText(row, u"TIAO_MA"_s));
        Edit_Pin_Ming->setText(list.fieldText(row, u"PIN_MING"_s));
        Edit_Ling_Shou_Jia->setText(list.fieldText(row, u"LING_SHOU_JIA"_s));
    }
    RadioButton_Bian_Ji->setChecked(true);
    Edit_Da_Yin_Shu_Liang->setEnabled(false);
    // Editing does not ask for a count. Other methods test whether this input is hidden to decide
    // if the focus may go there.
    Edit_Da_Yin_Shu_Liang->hide();
    Label7->hide();
    showPage(TabSheet_Add);
    Edit_Tiao_Ma->setFocus();
}

void Tform_barcodes::SpeedButton_DeleteClick() {
    const int row = currentRow();
    if (MemDataset_TIAO_MA->rowCount() == 0 || row < 0)
        return;
    if (!m_context.prompts().question(u"删除记录 ？"_s, u"确认"_s))
        return;
    MemDataset_TIAO_MA->removeLabel(row);
    // The cursor stays on the same position, which now holds the next label. With 5 rows, deleting
    // row 1 selects row 1 again, while deleting row 4 gives qMin(4, 3) = 3. After the only row is
    // deleted the result is -1.
    selectRow(qMin(row, MemDataset_TIAO_MA->rowCount() - 1));
}

void Tform_barcodes::SpeedButton_EmptyClick() {
    if (!m_context.prompts().question(u"清空条码 ？"_s, u"确认"_s))
        return;
    MemDataset_TIAO_MA->empty();
    Set_Label_Grid_Columns();
}

void Tform_barcodes::SpeedButton_ListClick() {
    showPage(TabSheet_List);
}

void Tform_barcodes::BitBtn_Close1Click() {
    clearInputs();
    showPage(TabSheet_List);
}

void Tform_barcodes::SpeedButton_PrintClick() {
    PopupMenu_Print_Barcodes->popup(SpeedButton_Print->mapToGlobal(QPoint(0, SpeedButton_Print->height())));
}

// The result tells whether the report may be shown; printSheet opens no preview when it is false.
bool Tform_barcodes::prepareLabels(Report& report, const LabelSheet& sheet) {
    return Prepare_Label_Sheet(report, m_context.paths(), m_context.prompts(), sheet.listTemplate,
                               MemDataset_TIAO_MA->dataset());
}

void Tform_barcodes::printSheet(const LabelSheet& sheet) {
    // The report is local to this call, so it exists only until preview returns.
    Report report;
    if (prepareLabels(report, sheet))
        report.preview(this);
}

// The first row whose barcode, name and price texts are exactly the ";"-separated parts of
// the keyword; the cursor stays where it was when none is.
void Tform_barcodes::SpeedButton_SearchClick() {
    if (MemDataset_TIAO_MA->rowCount() == 0)
        return;
    const auto keyword = m_context.prompts().input(u"查询"_s, u"请输入查询关键词："_s);
    // A cancelled prompt and an empty keyword both count as not found, so neither moves the
    // cursor.
    const int found = keyword && !keyword->isEmpty()
                          ? Locate_By_Fields(MemDataset_TIAO_MA->list(), Search_Fields, *keyword)
                          : -1;
    if (found >= 0)
        selectRow(found);
    else
        Set_Label_Grid_Columns();
}

void Tform_barcodes::SpeedButton_SaveClick() {
    UserPrompts& prompts = m_context.prompts();
    // Tested before the file dialog, so that no name is asked for an empty list.
    if (MemDataset_TIAO_MA->rowCount() == 0) {
        prompts.message(u"条码列为空，不能保存。"_s);
        return;
    }
    const auto file = prompts.saveFileName(u"保存"_s, List_File_Filter, List_File_Suffix);
    if (!file)
        return;
    // An empty text means success, which is not reported; anything else is the message to show.
    const QString error = Save_Label_File(*file, MemDataset_TIAO_MA->list().rows);
    if (!error.isEmpty())
        prompts.message(error, u"错误"_s);
}

// The file is read whole into new rows first; a file that is not a label list keeps the list.
void Tform_barcodes::SpeedButton_OpenClick() {
    UserPrompts& prompts = m_context.prompts();
    const auto file = prompts.openFileName(u"打开"_s, List_File_Filter, List_File_Suffix);
    if (!file)
        return;
    const LabelFileRead read = Load_Label_File(*file);
    if (!read.ok) {
        prompts.message(read.error, u"错误"_s);
        return;
    }
    MemDataset_TIAO_MA->replaceRows(read.rows);
    // The former rows are gone, so the cursor is put on the first of the new ones.
    selectRow(0);
    Set_Label_Grid_Columns();
}

void Tform_barcodes::BitBtn_SaveClick(QPushButton* pressed) {
    // Read once at the start, as the check, the writing and the choice of page below must all
    // follow the same mode.
    const bool adding = RadioButton_Tian_Jia->isChecked();
    const LabelEntryCheck check =
        Check_Label_Entry({Edit_Tiao_Ma->text(), Edit_Pin_Ming->text(), Edit_Ling_Shou_Jia->text(),
                           Edit_Da_Yin_Shu_Liang->text(), adding});
    if (!check.ok()) {
        m_context.prompts().message(check.message);
        using Input = LabelEntryCheck::Input;
        // Translates the input named by the check into its widget; whatever is not barcode, name
        // or price means the count.
        QLineEdit* fix = check.focus == Input::Barcode ? Edit_Tiao_Ma
                         : check.focus == Input::Name  ? Edit_Pin_Ming
                         : check.focus == Input::Price ? Edit_Ling_Shou_Jia
                                                       : Edit_Da_Yin_Shu_Liang;
        // With the count selected, the next digit typed replaces the wrong number.
        if (fix == Edit_Da_Yin_Shu_Liang)
            fix->selectAll();
        fix->setFocus();
        return;
    }
    // The current row is passed along because an edit overwrites it. The checked values are in
    // check, so the inputs can be cleared right after. The returned row is the one to select.
    const int written = MemDataset_TIAO_MA->applyEntry(check, adding, currentRow());
    clearInputs();
    selectRow(written);
    // An edit goes back to the list with either button. After an addition only BitBtn_Save does;
    // the other button keeps the emptied page open for the next barcode.
    if (!adding || pressed == BitBtn_Save)
        showPage(TabSheet_List);
    else
        Edit_Tiao_Ma->setFocus();
}

void Tform_barcodes::BitBtn_Select_ItemClick() {
    // Passes a function that makes the target, not a finished one, so each call of it yields a new
    // LabelPickTarget bound to this window.
    Tform_select_item::Pick_For(m_context, [this] { return std::make_unique<LabelPickTarget>(*this); });
}

void Tform_barcodes::fillPickedLabel(const PickedLabelTexts& label) {
    setBarcodeText(label.TIAO_MA);
    Edit_Pin_Ming->setText(label.PIN_MING);
    Edit_Ling_Shou_Jia->setText(label.LING_SHOU_JIA);
}

void Tform_barcodes::finishLabelPicking() {
    m_entry->hideList();
    // isHidden is true only for an input that was hidden itself, as in edit mode; isVisible would
    // also be false when just the page around it is not showing.
    if (!Edit_Da_Yin_Shu_Liang->isHidden()) {
        Edit_Da_Yin_Shu_Liang->selectAll();
        Edit_Da_Yin_Shu_Liang->setFocus();
    }
}

// The chosen type-ahead entry's item ("@-" and its id), read again: its barcode, name and
// price go into the inputs, an item without name or price too.
void Tform_barcodes::ListBox_BarcodesClick(const QString& reference) {
    m_entry->hideList();
    QVector<ItemRow> items;
    try {
        // Skips the two leading characters: "@-57" gives id 57. A text that is no number gives 0.
        items = m_catalog.byId(reference.mid(2).toLongLong());
    } catch (const DbError& e) {
        m_context.prompts().message(u"读取商品失败："_s + Engine_Error_Text(e), u"错误"_s);
        return;
    }
    // If the id no longer yields exactly one item, the inputs keep their texts.
    if (items.size() != 1)
        return;
    setBarcodeText(items.first().TIAO_MA);
    Edit_Pin_Ming->setText(items.first().PIN_MING);
    Edit_Ling_Shou_Jia->setText(items.first().LING_SHOU_JIA.toString());
    if (!Edit_Da_Yin_Shu_Liang->isHidden())
        Edit_Da_Yin_Shu_Liang->setFocus();
}

void Tform_barcodes::MenuItem_Edit_ModeClick() {
    const bool on = MenuItem_Edit_Mode->isChecked();
    // Model and view are switched together, since a cell can be edited only when both the model
    // permits it and the view has a trigger for it. While editing is on, single cells are
    // selected; otherwise whole rows are.
    MemDataset_TIAO_MA->setEditable(on);
    DBGrid_TIAO_MA->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    DBGrid_TIAO_MA->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                             QAbstractItemView::EditKeyPressed |
                                             QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
}

void Tform_barcodes::sortBy(const QString& entryName) {
    if (MemDataset_TIAO_MA->rowCount() == 0)
        return;
    // The field name follows the first double underscore: "Sort__PIN_MING" has it at 4, so mid(6)
    // yields "PIN_MING". An entry name without one sorts nothing.
    const qsizetype split = entryName.indexOf(u"__"_s);
    if (split >= 0)
        MemDataset_TIAO_MA->sortBy(entryName.mid(split + 2), 0);
}
