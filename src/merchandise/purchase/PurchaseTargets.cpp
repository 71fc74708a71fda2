/*
 * Connects the purchase lines to the item picker and the line editor. A picked row is turned into
 * an ItemRow and read in as one unit, while the editor target copies a line's values out and
 * writes the confirmed ones back. Both targets hold a reference to the same PurchaseLines, which
 * must outlive them.
 */
#include "merchandise/purchase/PurchaseTargets.h"

#include "core/db/Database.h"

ItemRow Item_From_Picked_Row(const QVariantMap& row) {
    ItemRow item;
    const auto text = [&](const char* column) { return row.value(QString::fromLatin1(column)).toString(); };
    const auto money = [&](const char* column) { return toMoney(row.value(QString::fromLatin1(column))); };
    item.ID = row.value(QStringLiteral("ID")).toLongLong();
    item.TIAO_MA = text("TIAO_MA");
    item.PIN_MING = text("PIN_MING");
    item.DAN_WEI = text("DAN_WEI");
    item.GUI_GE = text("GUI_GE");
    item.HUO_HAO = text("HUO_HAO");
    item.LEI_BIE = text("LEI_BIE");
    item.PIN_PAI = text("PIN_PAI");
    item.YAN_SE = text("YAN_SE");
    item.CHI_MA = text("CHI_MA");
    item.CAI_ZHI = text("CAI_ZHI");
    item.CHAN_DI = text("CHAN_DI");
    item.GONG_YING_SHANG = text("GONG_YING_SHANG");
    item.LING_SHOU_JIA = money("LING_SHOU_JIA");
    item.HUI_YUAN_JIA = money("HUI_YUAN_JIA");
    item.JIN_JIA = money("JIN_JIA");
    item.KU_CUN_SHU_LIANG = money("KU_CUN_SHU_LIANG");
    return item;
}

bool PurchasePickTarget::addPickedItem(const QVariantMap& item) {
    // The accumulation callback is asked at each pick, so a changed choice applies from the next
    // item. Without a callback, each pick makes a new line.
    m_lines.addItem(Item_From_Picked_Row(item), Money::fromUnits(1), m_accumulate && m_accumulate());
    return true;
}

std::optional<LineEditStart> PurchaseLineEditTarget::start() {
    if (m_row < 0 || m_row >= m_lines.count())
        return std::nullopt;
    const PurchaseLine& line = m_lines.at(m_row);
    LineEditStart s;
    s.quantity = line.SHU_LIANG;
    s.price = line.JIN_JIA;
    s.amount = line.JIN_E;
    // The list price starts out equal to the line's own purchase price, not the retail price.
    s.listPrice = line.JIN_JIA;
    s.itemId = line.ID1;
    s.purchase = true;
    return s;
}

bool PurchaseLineEditTarget::apply(const LineEditValues& values) {
    // Checked again because lines may have been removed since start().
    if (m_row < 0 || m_row >= m_lines.count())
        return false;
    m_lines.applyEdit(m_row, values.quantity, values.price, values.amount);
    return true;
}
