/*
 * Carries out the user's commands on the count being entered: an item is read or picked into the
 * list, and the current line is stepped, edited, annotated or deleted. Each command changes
 * MemDataset_Stocks and leaves the display alone. The list's `changed` signal then leads back to
 * linesChanged, which refreshes the totals and, through lineStatus, the status line. A cancelled
 * prompt leaves the list untouched.
 */
#include "checkout/dialogs/logic/PickedDocuments.h"
#include "checkout/dialogs/windows/Tform_select_item.h"
#include "core/app/AppContext.h"
#include "core/app/PendingScans.h"
#include "core/base/NumberHelpers.h"
#include "merchandise/entry/DocumentPages.h"
#include "merchandise/entry/ItemEntryBox.h"
#include "merchandise/stocktake/StockCountList.h"
#include "merchandise/stocktake/StockCountPage.h"
#include "merchandise/stocktake/Tform_stock_taking.h"

#include <QLineEdit>

// Item entry, the item picker and the line commands of the entry page.

namespace {

// The count list as the item picker writes into it.
class PickedCountLines : public StockLines {
public:
    // The list is held by reference, so it has to outlive the picker's target.
    PickedCountLines(StockCountList& list, std::function<void()> clearEntry)
        : m_list(list), m_clearEntry(std::move(clearEntry)) {}
    int lineCount() const override { return m_list.count(); }
    int currentLine() const override { return m_list.currentRow(); }
    StockLine line(int index) const override { return m_list.at(index); }
    // Can answer true for every index, because StockCountList::writeLine appends when the index
    // names no line. The line is stored as it comes, without a recount, so its difference and
    // amount must already be filled in.
    bool writeLine(int index, const StockLine& line) override {
        m_list.writeLine(index, line);
        return true;
    }
    void clearEntry() override { m_clearEntry(); }

private:
    StockCountList& m_list;
    std::function<void()> m_clearEntry;
};

// The picker owns its target; the target owns the lines it writes through.
class CountPickTarget : public StockLinesPickTarget {
public:
    // The base takes its reference before the pointer moves into m_lines. Moving a unique_ptr
    // leaves the object at its address, so that reference stays valid.
    explicit CountPickTarget(std::unique_ptr<PickedCountLines> lines)
        : StockLinesPickTarget(*lines), m_lines(std::move(lines)) {}

private:
    std::unique_ptr<PickedCountLines> m_lines;
};

}  // namespace

void StockCountPage::clearEntry() {
    m_entry->clear();
}

void StockCountPage::BitBtn_Read_BarcodeClick() {
    // The look-up answers through callbacks: an item found is counted and the box emptied, a text
    // to choose by goes to the picker with the search started, and a failure becomes a message.
    m_entry->read(
        m_catalog,
        {[this](const ItemRow& item) {
             // The accumulation setting is asked for at each read, not kept by the page.
             MemDataset_Stocks->countItem(item, f.context().settings().Accumulate_Quantity);
             clearEntry();
         },
         [this](const QString& text) { openItemPicker(text, true); },
         [this](const QString& waited) {
             const QString text = QStringLiteral("找不到此商品。");
             f.context().prompts().message(waited.isEmpty() ? text : PendingScans::With_Code(text, waited));
         }});
}

void StockCountPage::openItemPicker(const QString& search, bool runSearch) {
    Tform_select_item::Pick_For(
        f.context(),
        [this] {
            // Each call builds a new target with its own line adapter; both write into the page's
            // one list.
            return std::make_unique<CountPickTarget>(
                std::make_unique<PickedCountLines>(*MemDataset_Stocks, [this] { clearEntry(); }));
        },
        search, runSearch);
}

void StockCountPage::stepQuantity(int delta) {
    // Without a current line step returns nothing, so no row check is needed here. Only a result
    // of exactly zero is reported, as when 1 is stepped by -1.
    const std::optional<Money> counted = MemDataset_Stocks->step(MemDataset_Stocks->currentRow(), delta);
    if (counted && counted->isZero())
        f.context().prompts().message(QStringLiteral("提示：当前盘点数量为0，请检查。"));
}

void StockCountPage::MenuItem_Edit_QuantityClick() {
    // The row is fixed before the prompt opens and used after it closes; setCounted ignores a row
    // that is out of range by then.
    const int row = MemDataset_Stocks->currentRow();
    if (row < 0)
        return;
    const std::optional<QString> answer =
        f.context().prompts().inputNumber(QStringLiteral("修改数量"), QStringLiteral("请输入商品盘点数量："),
                                          MemDataset_Stocks->at(row).PAN_DIAN_SHU_LIANG.toPlainString());
    if (!answer)
        return;
    // The forms shops copy read as the number they show; a text that is no number counts as 1.
    MemDataset_Stocks->setCounted(row, Read_Number_Text(*answer).value_or(Money::fromUnits(1)));
}

void StockCountPage::MenuItem_Add_NoteClick() {
    const int row = MemDataset_Stocks->currentRow();
    if (row < 0)
        return;
    const std::optional<QString> answer =
        f.context().prompts().input(QStringLiteral("修改备注"), QStringLiteral("请输入商品盘点备注："),
                                    MemDataset_Stocks->at(row).BEI_ZHU);
    // An empty answer is still an answer and clears the note; only a cancel keeps the old one.
    if (answer)
        MemDataset_Stocks->setNote(row, *answer);
}

void StockCountPage::MenuItem_Delete_ItemClick() {
    if (MemDataset_Stocks->isEmpty())
        return;
    if (f.context().prompts().question(QStringLiteral("删除记录 ？"), QStringLiteral("确认")))
        MemDataset_Stocks->remove(MemDataset_Stocks->currentRow());
}

void StockCountPage::BitBtn_Locate_BarcodeClick() {
    // The floating list is closed first so that it does not stay open behind the prompt.
    hideItemList();
    const std::optional<QString> answer = f.context().prompts().inputCode(
        QStringLiteral("定位商品"), QStringLiteral("请输入要定位的商品条码："));
    if (!answer || answer->trimmed().isEmpty() || MemDataset_Stocks->isEmpty())
        return;
    const int row = MemDataset_Stocks->findBarcode(*answer);
    if (row >= 0) {
        MemDataset_Stocks->setCurrentRow(row);
        return;
    }
    // The search ends on the last line.
    MemDataset_Stocks->setCurrentRow(MemDataset_Stocks->count() - 1);
    f.context().prompts().message(QStringLiteral("未找到此条码。"));
}

void StockCountPage::MenuItem_Empty_DataClick() {
    if (!f.context().prompts().question(QStringLiteral("确认清空 ？"), QStringLiteral("确认")))
        return;
    if (!MemDataset_Stocks->isEmpty())
        MemDataset_Stocks->clear();
}

void StockCountPage::linesChanged() {
    // The sums are taken afresh from the whole list at each change, so no running total can drift
    // from the lines.
    const StockCountList::Totals t = MemDataset_Stocks->totals();
    Edit_PAN_DIAN_SHU_LIANG->setText(t.counted.toString(2));
    Edit_KU_CUN_SHU_LIANG->setText(t.book.toString(2));
    Edit_PAN_CUN_CHA_E->setText(t.difference.toString(2));
    lineStatus();
}

void StockCountPage::lineStatus() {
    const int row = MemDataset_Stocks->currentRow();
    if (MemDataset_Stocks->isEmpty() || row < 0) {
        // With no line to describe, the status line goes back to the form's hint.
        f.restoreHint();
        return;
    }
    const StockCountLine& l = MemDataset_Stocks->at(row);
    f.setStatus(DocumentPages::Count_Text(MemDataset_Stocks->count()),
                DocumentPages::Line_Text(row, {l.TIAO_MA, l.PIN_MING, l.DAN_WEI, l.GUI_GE, l.LEI_BIE}) +
                    QStringLiteral("  盘点数量：") + l.PAN_DIAN_SHU_LIANG.toString(2) +
                    QStringLiteral("  库存数量：") + l.KU_CUN_SHU_LIANG.toString(2) +
                    QStringLiteral("  盘存差额：") + l.KU_CUN_CHA_E.toString(2));
}
