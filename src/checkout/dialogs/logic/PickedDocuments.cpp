/*
 * Turns the item row a picker hands over into what its opener holds: display texts for an item
 * page or label inputs, or a line of a purchase or count list. The two list targets look for a
 * line to merge with, build the new content from a copy of it and pass it to writeLine, whose
 * answer tells the picker whether the item was taken. A negative index means that no line is
 * merged.
 */
#include "checkout/dialogs/logic/PickedDocuments.h"

#include "core/db/Database.h"

namespace {

// A column the row lacks gives an empty text.
QString text(const QVariantMap& item, const char* column) {
    return item.value(QString::fromLatin1(column)).toString();
}

Money money(const QVariantMap& item, const char* column) {
    return toMoney(item.value(QString::fromLatin1(column)));
}

QString shown(const QVariantMap& item, const char* column) {
    return money(item, column).toString(2);
}

// The item's ID and descriptive texts, which purchase and count lines both carry.
template <class Line>
void copyTexts(Line& l, const QVariantMap& item) {
    // Written on merged lines too, so a line picked again takes the item's current texts and
    // retail price.
    l.ID1 = text(item, "ID");
    l.TIAO_MA = text(item, "TIAO_MA");
    l.PIN_MING = text(item, "PIN_MING");
    l.HUO_HAO = text(item, "HUO_HAO");
    l.LEI_BIE = text(item, "LEI_BIE");
    l.PIN_PAI = text(item, "PIN_PAI");
    l.DAN_WEI = text(item, "DAN_WEI");
    l.GUI_GE = text(item, "GUI_GE");
    l.YAN_SE = text(item, "YAN_SE");
    l.CHI_MA = text(item, "CHI_MA");
    l.CHAN_DI = text(item, "CHAN_DI");
    l.CAI_ZHI = text(item, "CAI_ZHI");
    l.LING_SHOU_JIA = money(item, "LING_SHOU_JIA");
}

}  // namespace

PickedItemTexts PickedItemTexts::fromRow(const QVariantMap& item) {
    PickedItemTexts t;
    t.TIAO_MA = text(item, "TIAO_MA");
    t.PIN_MING = text(item, "PIN_MING");
    t.DAN_WEI = text(item, "DAN_WEI");
    t.GUI_GE = text(item, "GUI_GE");
    t.LEI_BIE = text(item, "LEI_BIE");
    t.GONG_YING_SHANG = text(item, "GONG_YING_SHANG");
    t.PIN_PAI = text(item, "PIN_PAI");
    t.JIN_JIA = shown(item, "JIN_JIA");
    t.LING_SHOU_JIA = shown(item, "LING_SHOU_JIA");
    t.HUI_YUAN_JIA = shown(item, "HUI_YUAN_JIA");
    t.KU_CUN_SHU_LIANG = shown(item, "KU_CUN_SHU_LIANG");
    t.TI_CHENG = shown(item, "TI_CHENG");
    t.JI_FEN = shown(item, "JI_FEN");
    t.KU_CUN_XIA_XIAN = shown(item, "KU_CUN_XIA_XIAN");
    // These three keep the text the row holds, while the figures above are formatted to two
    // decimals.
    t.SHUI_LV1 = text(item, "SHUI_LV1");
    t.SHUI_LV2 = text(item, "SHUI_LV2");
    t.SHUI_LV3 = text(item, "SHUI_LV3");
    return t;
}

bool ItemPagePickTarget::addPickedItem(const QVariantMap& item) {
    m_page.fillPickedItem(PickedItemTexts::fromRow(item));
    return true;
}

PickedLabelTexts PickedLabelTexts::fromRow(const QVariantMap& item) {
    // The values fill the struct by position, so their order must follow its declaration.
    return {text(item, "TIAO_MA"), text(item, "PIN_MING"), shown(item, "LING_SHOU_JIA")};
}

bool LabelPickTarget::addPickedItem(const QVariantMap& item) {
    m_inputs.fillPickedLabel(PickedLabelTexts::fromRow(item));
    return true;
}

namespace PickedDocuments {

// Starts from the merged line, so fields not set here keep their values, while BEI_ZHU is emptied.
// Each pick counts one unit, negative in return mode: a merged quantity of -2 at a purchase price
// of 2.50 becomes -3 with JIN_E -7.50.
OrderLine Order_Line(const QVariantMap& item, const OrderLine* merged, bool returnMode) {
    OrderLine l = merged ? *merged : OrderLine();
    copyTexts(l, item);
    const Money member = money(item, "HUI_YUAN_JIA");
    // An item with no member price takes its retail price instead.
    l.HUI_YUAN_JIA = member.isZero() ? l.LING_SHOU_JIA : member;
    l.JIN_JIA = money(item, "JIN_JIA");
    const Money one = returnMode ? Money::fromUnits(-1) : Money::fromUnits(1);
    l.SHU_LIANG = merged ? merged->SHU_LIANG + one : one;
    l.JIN_E = l.JIN_JIA.times(l.SHU_LIANG.toDouble()).rounded(2);
    l.BEI_ZHU.clear();
    return l;
}

// Adds one to the counted quantity and takes the stock figure afresh from the row, so the
// difference follows the latest pick. With 10 in stock and 3 counted, another pick gives 4 and a
// difference of -6; at a retail price of 2.50 JIN_E is 10.00.
StockLine Stock_Line(const QVariantMap& item, const StockLine* merged, const QDateTime& now) {
    StockLine l = merged ? *merged : StockLine();
    copyTexts(l, item);
    l.KU_CUN_SHU_LIANG = money(item, "KU_CUN_SHU_LIANG");
    l.PAN_DIAN_SHU_LIANG = merged ? merged->PAN_DIAN_SHU_LIANG + Money::fromUnits(1) : Money::fromUnits(1);
    l.KU_CUN_CHA_E = l.PAN_DIAN_SHU_LIANG - l.KU_CUN_SHU_LIANG;
    // Counted quantity × retail price, as the count list's other lines are.
    l.JIN_E = l.LING_SHOU_JIA.times(l.PAN_DIAN_SHU_LIANG.toDouble()).rounded(2);
    // A merged line keeps the time of its first pick.
    if (!merged)
        l.SHI_JIAN = now;
    l.BEI_ZHU.clear();
    return l;
}

}  // namespace PickedDocuments

bool OrderLinesPickTarget::addPickedItem(const QVariantMap& item) {
    const int index = PickedDocuments::Line_To_Merge(m_lines, text(item, "ID"), m_accumulate);
    // A copy, so the line built from it does not depend on the list while writeLine changes that
    // list. The pointer is passed only for a found line, because null is what makes Order_Line
    // start a new one.
    const OrderLine merged = index >= 0 ? m_lines.line(index) : OrderLine();
    return m_lines.writeLine(
        index, PickedDocuments::Order_Line(item, index >= 0 ? &merged : nullptr, m_lines.returnMode()));
}

bool StockLinesPickTarget::addPickedItem(const QVariantMap& item) {
    // Counting asks for a merge whatever the settings, where the purchase list follows
    // m_accumulate.
    const int index = PickedDocuments::Line_To_Merge(m_lines, text(item, "ID"), true);
    const StockLine merged = index >= 0 ? m_lines.line(index) : StockLine();
    return m_lines.writeLine(index, PickedDocuments::Stock_Line(item, index >= 0 ? &merged : nullptr,
                                                                QDateTime::currentDateTime()));
}
