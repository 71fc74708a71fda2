/*
 * Puts items into the lines of a purchase or return document and changes or removes those lines.
 * Text from the entry box is looked up by m_entry in m_catalog and ends in one of three callbacks:
 * an item to add, a search for the picker, or the not-found message. The edits go to
 * MemDataset_Orders and mostly act on its current row. Its changed signal is tied to linesChanged,
 * which renews the totals and the status line, so the commands don't update them themselves.
 */
#include "checkout/dialogs/windows/Tform_edit_sales_item.h"
#include "checkout/dialogs/windows/Tform_select_item.h"
#include "core/app/AppContext.h"
#include "core/app/PendingScans.h"
#include "core/base/NumberHelpers.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/Openers.h"
#include "merchandise/entry/DocumentPages.h"
#include "merchandise/entry/ItemEntryBox.h"
#include "merchandise/purchase/OrderEntryPage.h"
#include "merchandise/purchase/PurchaseTargets.h"
#include "merchandise/purchase/Tform_orders.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>

// Item entry, the item picker and the line commands of the entry page.

void OrderEntryPage::clearEntry() {
    m_entry->clear();
}

// The second callback passes true, so the picker opens with the text already searched; the picker
// button passes an empty text and false.
void OrderEntryPage::BitBtn_Read_BarcodeClick() {
    m_entry->read(m_catalog, {[this](const ItemRow& item) { addItem(item); },
                              [this](const QString& text) { openItemPicker(text, true); },
                              [this](const QString& waited) { itemNotFound(waited); }});
}

// A non-empty waited is worked into the message through With_Code, so the user can tell which code
// it concerns; an empty one leaves the plain text.
void OrderEntryPage::itemNotFound(const QString& waited) {
    const auto named = [&waited](const QString& text) {
        return waited.isEmpty() ? text : PendingScans::With_Code(text, waited);
    };
    AppContext& c = f.context();
    // Without the item catalogue built in there is no item page to offer.
    if (!c.windows().has(QStringLiteral("form_items"))) {
        c.prompts().message(named(QStringLiteral("找不到此商品。")), QStringLiteral("提示"));
        return;
    }
    if (c.prompts().question(named(QStringLiteral("找不到此商品，是否添加 ？")), QStringLiteral("提示")))
        Openers(c).Open_Items_Add();
}

// A cancelled prompt drops the item and empties the entry box. The quantity is passed on as typed
// for returns too, because ComboBox_ModeChange has already told MemDataset_Orders the document
// type.
void OrderEntryPage::addItem(const ItemRow& item) {
    const std::optional<QString> answer = f.context().prompts().inputNumber(
        QStringLiteral("数量"),
        mode() == 0 ? QStringLiteral("请输入进货数量：") : QStringLiteral("请输入退货数量："));
    if (!answer) {
        clearEntry();
        return;
    }
    // The forms shops copy read as the number they show; a text that is no number counts as 1.
    const Money quantity = Read_Number_Text(*answer).value_or(Money::fromUnits(1));
    MemDataset_Orders->addItem(item, quantity, f.context().settings().Accumulate_Quantity);
    clearEntry();
}

void OrderEntryPage::openItemPicker(const QString& search, bool runSearch) {
    AppContext* ctx = &f.context();
    // The target is built by a factory when the picker asks for it. Accumulate_Quantity is handed
    // over as a function, so its value is read at the time of use and not frozen when the picker
    // opens.
    Tform_select_item::Pick_For(
        f.context(),
        [this, ctx] {
            return std::make_unique<PurchasePickTarget>(
                *MemDataset_Orders, [ctx] { return ctx->settings().Accumulate_Quantity; },
                [this] { clearEntry(); });
        },
        search, runSearch);
}

void OrderEntryPage::editLine(EditFocus focus) {
    WindowRegistry& registry = f.context().windows();
    // There must be a line to edit, and a second editor is not opened while one is registered.
    if (MemDataset_Orders->isEmpty() || registry.find(QStringLiteral("form_edit_sales_item")))
        return;
    // exec() runs its own event loop, in which the editor may be deleted. The QPointer then turns
    // null, and the close below is skipped instead of touching a freed object.
    QPointer<QWidget> w = registry.create(QStringLiteral("form_edit_sales_item"), f.context());
    auto* editor = qobject_cast<Tform_edit_sales_item*>(w.data());
    if (!editor) {
        // The widget is of another type or was not created at all; deleting a null pointer does
        // nothing.
        delete w;
        return;
    }
    editor->editLine(
        std::make_unique<PurchaseLineEditTarget>(*MemDataset_Orders, MemDataset_Orders->currentRow()), focus);
    editor->exec();
    if (w)
        w->close();
}

// One method serves both prices: retail picks the caption, the starting value and the setter. The
// row is taken before the prompt and used again after it.
void OrderEntryPage::editPrice(bool retail) {
    const int row = MemDataset_Orders->currentRow();
    if (row < 0)
        return;
    const PurchaseLine& line = MemDataset_Orders->at(row);
    const QString caption = retail ? QStringLiteral("修改零售价") : QStringLiteral("修改会员价");
    const QString prompt =
        retail ? QStringLiteral("请输入商品零售价：") : QStringLiteral("请输入商品会员价：");
    const std::optional<QString> answer = f.context().prompts().inputNumber(
        caption, prompt, (retail ? line.LING_SHOU_JIA : line.HUI_YUAN_JIA).toString(2));
    if (!answer)
        return;
    // Read as the price boxes read it, to the cent; an answer that is no number keeps the price.
    const std::optional<Money> price = Read_Amount_Text(*answer);
    if (!price) {
        f.context().prompts().message(
            Bad_Number_Text(retail ? QStringLiteral("零售价") : QStringLiteral("会员价")));
        return;
    }
    if (retail)
        MemDataset_Orders->setRetailPrice(row, *price);
    else
        MemDataset_Orders->setMemberPrice(row, *price);
}

void OrderEntryPage::stepQuantity(int delta) {
    const std::optional<Money> quantity = MemDataset_Orders->step(MemDataset_Orders->currentRow(), delta);
    // A line whose step ends at zero is only reported and not removed here. When step returns no
    // value, there is nothing to report.
    if (quantity && quantity->isZero())
        f.context().prompts().message(QStringLiteral("提示：当前商品数量为0，请检查。"));
}

void OrderEntryPage::deleteLine() {
    if (MemDataset_Orders->isEmpty())
        return;
    // The current row is read after the question has been answered.
    if (f.context().prompts().question(QStringLiteral("删除记录 ？"), QStringLiteral("确认")))
        MemDataset_Orders->remove(MemDataset_Orders->currentRow());
}

void OrderEntryPage::linesChanged() {
    // Totals are taken afresh from the lines, not adjusted by a difference. Setting Edit_Total
    // also triggers the textChanged connection of the constructor, which passes a changed total to
    // sendToDisplay.
    Edit_Quantity->setText(MemDataset_Orders->totalQuantity().toString(2));
    Edit_Total->setText(MemDataset_Orders->totalAmount().toString(2));
    lineStatus();
}

void OrderEntryPage::lineStatus() {
    const int row = MemDataset_Orders->currentRow();
    // The row is tested as well as the count, because a filled table can be without a current row
    // and at() needs a valid one.
    if (MemDataset_Orders->isEmpty() || row < 0) {
        f.restoreHint();
        return;
    }
    const PurchaseLine& l = MemDataset_Orders->at(row);
    f.setStatus(DocumentPages::Count_Text(MemDataset_Orders->count()),
                DocumentPages::Line_Text(row, {l.TIAO_MA, l.PIN_MING, l.DAN_WEI, l.GUI_GE, l.LEI_BIE}) +
                    QStringLiteral("  进价：") + l.JIN_JIA.toString(2) + QStringLiteral("  数量：") +
                    l.SHU_LIANG.toString(2) + QStringLiteral("  金额：") + l.JIN_E.toString(2));
}
