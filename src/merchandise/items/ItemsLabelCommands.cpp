/*
 * Prints barcode labels for the current item of the list. Two menus offer the label layouts, and
 * the grid's submenu passes its clicks on to the popup menu, so both take the same path: ask for a
 * number, repeat the item's label that often, fill the layout's template and show the preview.
 */
#include "core/app/AppContext.h"
#include "core/db/Database.h"
#include "core/lists/RegisterRules.h"
#include "core/lists/TableQuery.h"
#include "core/report/Report.h"
#include "merchandise/items/Tform_items.h"
#include "merchandise/labels/LabelListModel.h"
#include "merchandise/labels/LabelSheetPrinting.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

// "打印条码" in the grid's menu clicks the entry of the same layout in PopupMenu_Print_Barcodes,
// whose entries print.
void Tform_items::buildLabelMenus() {
    // Built first, because the submenu's handler below keeps a pointer to it.
    QMenu* printing = Make_Label_Sheet_Menu(
        this, u"PopupMenu_Print_Barcodes"_s, [](const LabelSheet& s) { return s.menuItem; },
        [this](const LabelSheet& s) { MenuItem_Barcode_Click(s); });
    QMenu* submenu = Make_Label_Sheet_Menu(
        this, u"MenuItem_Print_Barcode_Menu"_s, [](const LabelSheet& s) { return s.itemMenuItem; },
        [printing](const LabelSheet& s) {
            // The entry is looked up by object name at the click; without a match nothing happens.
            if (auto* entry = printing->findChild<QAction*>(s.menuItem))
                entry->trigger();
        });
    menuItem(u"MenuItem_Print_Barcode"_s)->setMenu(submenu);
}

// Reads the current row without checking that there is one, so the caller must do that first. A
// count of 3 gives three equal rows, 0 or less none.
QList<LabelRow> Tform_items::currentItemLabels(int count) {
    const TableQuery& q = list();
    const LabelRow label =
        LabelList::makeRow(q.currentValue(u"TIAO_MA"_s).toString(), q.currentValue(u"PIN_MING"_s).toString(),
                           toMoney(q.currentValue(u"LING_SHOU_JIA"_s)).toDouble());
    QList<LabelRow> rows;
    for (int i = 0; i < count; ++i)
        rows << label;
    return rows;
}

void Tform_items::MenuItem_Barcode_Click(const LabelSheet& sheet) {
    const TableQuery& q = list();
    if (!q.isOpen())
        return;
    UserPrompts& prompts = context().prompts();
    if (q.isEmpty() || q.currentRow() < 0) {
        prompts.message(u"请添加要打印的条码。"_s);
        return;
    }
    const auto answer = prompts.inputNumber(u"打印条码"_s, u"请输入要打印的条码数量："_s);
    if (!answer)
        return;
    // Declared before the report, so it is destroyed after the report that gets its dataset.
    LabelListModel labels;
    labels.replaceRows(currentItemLabels(RegisterRules::Label_Count(*answer)));
    Report report;
    if (Prepare_Label_Sheet(report, context().paths(), prompts, sheet.itemTemplate, labels.dataset()))
        report.preview(this);
}
