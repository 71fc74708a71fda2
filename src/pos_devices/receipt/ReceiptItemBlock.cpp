/*
 * Repeats a block of template lines for each item by joining it into one text, replacing its
 * placeholders with the item's '!'-separated fields, and splitting each trimmed copy back into
 * lines between the unchanged head and tail.
 */
#include "pos_devices/receipt/ReceiptItemBlock.h"

#include "core/base/TextHelpers.h"

namespace {

// Item placeholders in the order they are replaced, with the item field (0-based) each takes.
struct ItemPlaceholder {
    const char16_t* form;
    int field;
};

// Several forms may share a field, but each index must stay below FieldCount, the length to which
// the fields are padded.
const ItemPlaceholder Placeholders[] = {
    {u"[Desc]", 0},    {u"[Price]", 1},    {u"[Qty]", 2},      {u"[SalePrice]", 4}, {u"[DiscountRate]", 5},
    {u"[DisRate]", 5}, {u"[Discount]", 6}, {u"[Dis]", 6},      {u"[Amount]", 3},    {u"[品名]", 0},
    {u"[单价]", 1},    {u"[售价]", 1},     {u"[数量]", 2},     {u"[金额]", 3},      {u"[原价]", 4},
    {u"[折率]", 5},    {u"[折扣率]", 5},   {u"[折扣]", 6},     {u"[折扣额]", 6},    {u"[折扣金额]", 6},
    {u"[单位]", 7},    {u"[unit]", 7},     {u"[规格]", 8},     {u"[spec]", 8},      {u"[备注]", 9},
    {u"[note]", 9},    {u"[条码]", 10},    {u"[barcode]", 10}, {u"[序号]", 11},     {u"[id]", 11},
};
constexpr int FieldCount = 12;

QString fillBlock(QString block, const QString& itemLine) {
    // A line "Tea!2.00!3" gives 3 fields and gains 9 empty ones, so fields.at() holds up to index
    // 11 and unmatched placeholders become blank.
    QStringList fields = itemLine.split(u'!');
    while (fields.size() < FieldCount)
        fields << QString();
    for (const ItemPlaceholder& p : Placeholders)
        block.replace(QString::fromUtf16(p.form), fields.at(p.field));
    return Trim_Blanks_Right(block);
}

}  // namespace

QStringList Expand_Receipt_Item_Block(const QStringList& lines, qsizetype first, qsizetype last,
                                      const QStringList& itemLines) {
    if (first < 0 || last < first || last >= lines.size())
        return lines;

    // With five lines, first 1 and last 2, mid(1, 2) is the block, mid(0, 1) the head and mid(3)
    // the tail.
    const QString block = lines.mid(first, last - first + 1).join(QStringLiteral("\r\n"));
    QStringList result = lines.mid(0, first);
    for (const QString& itemLine : itemLines) {
        const QString copy = fillBlock(block, itemLine);
        if (copy.isEmpty())
            result << QString();
        else
            result << Split_Text_Lines(copy);
    }
    if (itemLines.isEmpty())
        result << QString();
    result << lines.mid(last + 1);
    return result;
}
