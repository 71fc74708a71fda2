/*
 * Turns a picked catalog row into a line of a sale document. The picker's target reads the row
 * again by its id, a scale label is split from the entry box, and the line is then appended or
 * written over the one that already holds the item. The table's own answer travels back through
 * the functions here, so a refused line reaches the picker as false.
 */
#include "checkout/dialogs/logic/PickedSaleLine.h"

#include "core/base/UserPrompts.h"
#include "sales/engine/ItemLine.h"

bool Add_Picked_Item(SaleLineDocument& document, const ItemRow& item, QString* badLabel) {
    // A paid sale kept on screen goes first, and with it the box's text.
    if (document.kind() == SaleLineDocument::Kind::Sale)
        document.startNewSaleIfPaid();
    const ScaleLabel label =
        Split_Scale_Label(ScaleLayout::fromSettings(document.settings()), document.entryText().trimmed());
    // `badLabel` is written only on this path, which lets addPickedItem tell an unreadable label
    // value from a line the table refused.
    if (label.isLabel && !label.valueOk) {
        if (badLabel)
            *badLabel = label.valueText;
        return false;
    }
    return Add_Item_Line(document, item, label);
}

bool Add_Item_Line(SaleLineDocument& document, const ItemRow& item, ScaleLabel label) {
    using Kind = SaleLineDocument::Kind;
    const Kind kind = document.kind();
    // Repeated here because callers that have already read the label enter at this function
    // directly.
    if (kind == Kind::Sale)
        document.startNewSaleIfPaid();
    const StationSettings& settings = document.settings();
    // Taking abs() first makes the result negative whatever sign the label had: 2.5 and -2.5 both
    // become -2.5.
    if (kind == Kind::Return) {
        label.amount = -label.amount.abs();
        label.weight = -label.weight.abs();
    }
    // One non-zero value is enough; with both at zero the line counts a single unit, -1 on a
    // return.
    const bool fromLabel = !label.amount.isZero() || !label.weight.isZero();
    const double quantity = fromLabel              ? Entry_Quantity(label, item.LING_SHOU_JIA)
                            : kind == Kind::Return ? -1
                                                   : 1;

    SaleLineTable& table = document.lines();
    const QString id = QString::number(item.ID);
    const int row = Item_Line_Row(table, id, settings.Accumulate_Quantity);
    const PricingRules rules = document.rules();
    ItemRowFacts facts(item, document.facts());
    // A picked line earns the points a scanned one does: by the member's factor too.
    const LineRecompute rc(rules, facts, document.memberPoints());
    const SaleHeader header = document.header();
    const ItemLineInputs in{header,
                            document.orderRate(),
                            kind == Kind::Sale ? document.exemptMember() : nullptr,
                            settings.Accumulate_Quantity,
                            label.amount,
                            quantity,
                            Quantity_On_Sale(table, id, quantity)};
    SaleLine line = row < 0 ? SaleLine{} : table.at(row);
    Fill_Item_Line(line, row < 0, item, in, rc);
    if (kind != Kind::Sale)
        line.YE_WU_LEI_XING = kind == Kind::Exchange ? QStringLiteral("-2") : QStringLiteral("-1");
    if (row < 0)
        return table.append(line);
    // The row becomes current before replace runs, so the move happens even when the table refuses
    // the line.
    table.setCurrent(row);
    return table.replace(row, line);
}

bool SaleLinePickTarget::addPickedItem(const QVariantMap& item) {
    // A missing or non-numeric ID is looked up as 0; anything but exactly one row adds nothing.
    const QVector<ItemRow> rows = m_catalog.byId(item.value(QStringLiteral("ID")).toLongLong());
    if (rows.size() != 1)
        return false;
    QString badLabel;
    if (Add_Picked_Item(m_document, rows.first(), &badLabel))
        return true;
    if (!badLabel.isEmpty())
        m_prompts.message(QStringLiteral("条码秤标签的金额或重量不是数字：") + badLabel);
    return false;
}
