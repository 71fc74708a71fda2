/*
 * Turns look-ups by barcode, name, id and code into typed rows for the sale. The item queries
 * share one column list that itemFromRow reads back by position, so the list, its count and that
 * reader have to change together. Subqueries bring the rates of an item's three tax names along
 * with its row, so that they need no look-up of their own. Text is matched without regard to case
 * by upper-casing both sides in the SQL. The catalog keeps nothing between calls but a reference
 * to the Database, which has to outlive it.
 */
#include "sales/engine/ItemCatalog.h"

#include "core/logic/Lookups.h"

namespace {

// The count and the rate of the enabled taxes named like the item's tax N.
QString taxColumns(int n) {
    // The text starts inside a subquery and ends with the bracket that closes it; the opening
    // bracket is added below, once for the count and once for the rate.
    const QString where = QStringLiteral(
                              " FROM SHUI_LV_BIAO T WHERE UPPER(T.MING_CHENG)=UPPER(TRIM(S.SHUI_LV%1)) "
                              "AND T.ZHUANG_TAI=1)")
                              .arg(n);
    // MAX keeps the second subquery to one value even when several taxes share the name. The count
    // beside it tells whether that value can be used.
    return QStringLiteral(", (SELECT COUNT(*)") + where + QStringLiteral(", (SELECT MAX(T.SHUI_LV)") + where;
}

// 27 columns of the item itself plus a count and a rate for each of three taxes: 27 + 3 * 2 = 33.
constexpr int Item_Column_Count = 33;
const QString Item_Columns = QStringLiteral(
                                 "S.ID, S.TIAO_MA, S.PIN_MING, S.DAN_WEI, S.GUI_GE, S.HUO_HAO, S.LEI_BIE, "
                                 "S.PIN_PAI, S.YAN_SE, S.CHI_MA, "
                                 "S.CAI_ZHI, S.CHAN_DI, S.GONG_YING_SHANG, S.LING_SHOU_JIA, S.HUI_YUAN_JIA, "
                                 "S.PI_FA_JIA, S.YUAN_GONG_JIA, "
                                 "S.JIN_JIA, S.KU_CUN_SHU_LIANG, S.SHUI_LV1, S.SHUI_LV2, S.SHUI_LV3, "
                                 "S.CAN_YU_DA_ZHE, S.CAN_YU_JI_FEN, "
                                 "S.CAN_YU_TI_CHENG, S.TI_CHENG, S.JI_FEN") +
                             taxColumns(1) + taxColumns(2) + taxColumns(3);

// The counter c walks the columns in the order of Item_Columns. A column added or moved there
// without the same change here shifts every value after it into the wrong field.
ItemRow itemFromRow(const QVariantList& r) {
    ItemRow i;
    int c = 0;
    i.ID = r[c++].toLongLong();
    for (QString* text : {&i.TIAO_MA, &i.PIN_MING, &i.DAN_WEI, &i.GUI_GE, &i.HUO_HAO, &i.LEI_BIE, &i.PIN_PAI,
                          &i.YAN_SE, &i.CHI_MA, &i.CAI_ZHI, &i.CHAN_DI, &i.GONG_YING_SHANG})
        *text = r[c++].toString();
    for (Money* m :
         {&i.LING_SHOU_JIA, &i.HUI_YUAN_JIA, &i.PI_FA_JIA, &i.YUAN_GONG_JIA, &i.JIN_JIA, &i.KU_CUN_SHU_LIANG})
        *m = toMoney(r[c++]);
    for (QString* text : {&i.SHUI_LV1, &i.SHUI_LV2, &i.SHUI_LV3})
        *text = r[c++].toString();
    // A flag that is NULL counts as not set, as a boolean field read as an integer does.
    for (bool* flag : {&i.CAN_YU_DA_ZHE, &i.CAN_YU_JI_FEN, &i.CAN_YU_TI_CHENG})
        *flag = r[c++].toInt() == 1;
    i.TI_CHENG = toMoney(r[c++]);
    i.JI_FEN = toMoney(r[c++]);
    const QString* names[] = {&i.SHUI_LV1, &i.SHUI_LV2, &i.SHUI_LV3};
    // Here c is 27, so the pairs of count and rate sit at 27/28, 29/30 and 31/32.
    for (int t = 0; t < 3; ++t, c += 2) {
        // A blank name gets no rate whatever the count says, and a count of 0 or 2 leaves the rate
        // empty as well.
        if (!names[t]->trimmed().isEmpty() && r[c].toInt() == 1)
            i.taxRates[t] = toMoney(r[c + 1]);
    }
    // Set even when no rate was found: Fill_Item_Line then takes the missing rates as 0 and does
    // not look them up by name.
    i.taxRatesRead = true;
    return i;
}

}  // namespace

// The condition is joined into the statement as it stands, so callers pass fixed SQL with a ? for
// each entry in values.
QVector<ItemRow> ItemCatalog::items(const QString& where, const QVariantList& values) const {
    QVector<ItemRow> found;
    const auto rows = m_db.lookupRows(
        QStringLiteral("SELECT ") + Item_Columns + QStringLiteral(" FROM SHANG_PIN_BIAO S ") + where, values,
        Item_Column_Count);
    for (const QVariantList& r : rows)
        found << itemFromRow(r);
    return found;
}

QVector<ItemRow> ItemCatalog::enabledById(const QString& idText) const {
    // The id is compared as the text an integer column gives, so "007" or "7.0" is no id.
    bool ok = false;
    const qint64 id = idText.toLongLong(&ok);
    if (!ok || QString::number(id) != idText)
        return {};
    return items(QStringLiteral("WHERE S.ID=? AND S.ZHUANG_TAI=1"), {id});
}

// Builds its own statement because FIRST 100 has to follow SELECT directly, where items() leaves
// no room for it.
QVector<ItemRow> ItemCatalog::enabledByBarcode(const QString& barcode) const {
    QVector<ItemRow> found;
    const auto rows = m_db.lookupRows(
        QStringLiteral("SELECT FIRST 100 ") + Item_Columns +
            QStringLiteral(" FROM SHANG_PIN_BIAO S WHERE UPPER(S.TIAO_MA)=UPPER(?) AND S.ZHUANG_TAI=1"),
        {barcode}, Item_Column_Count);
    for (const QVariantList& r : rows)
        found << itemFromRow(r);
    return found;
}

QVector<ItemRow> ItemCatalog::enabledByBarcodeOrName(const QString& text) const {
    const QVector<ItemRow> rows = items(
        QStringLiteral("WHERE (UPPER(S.TIAO_MA)=UPPER(?) OR UPPER(S.PIN_MING)=UPPER(?)) AND S.ZHUANG_TAI=1"),
        {text, text});
    const QString upper = text.toUpper();
    // A row that matches by barcode and by name counts as a barcode match. Name matches are
    // returned only when no barcode matched at all.
    QVector<ItemRow> byBarcode;
    QVector<ItemRow> byName;
    for (const ItemRow& i : rows) {
        // The database upper-cases both sides; so does this test, for the same letters.
        if (i.TIAO_MA.toUpper() == upper) {
            // Barcode matches beyond 100 are dropped here and do not fall through to the names,
            // which have no limit.
            if (byBarcode.size() < 100)
                byBarcode << i;
        } else {
            byName << i;
        }
    }
    return byBarcode.isEmpty() ? byName : byBarcode;
}

QVector<ItemRow> ItemCatalog::byId(qint64 id) const {
    return items(QStringLiteral("WHERE S.ID=?"), {id});
}

QVector<GiftCardRow> ItemCatalog::giftCards(const QString& number) const {
    QVector<GiftCardRow> cards;
    const auto rows = m_db.lookupRows(
        QStringLiteral("SELECT KA_HAO, JIN_E FROM LI_PIN_KA_BIAO WHERE UPPER(KA_HAO)=UPPER(?)"), {number}, 2);
    for (const QVariantList& r : rows)
        cards << GiftCardRow{r[0].toString(), toMoney(r[1])};
    return cards;
}

QVector<PromoCodeRow> ItemCatalog::promoCodes(const QString& code) const {
    QVector<PromoCodeRow> codes;
    const auto rows =
        m_db.lookupRows(QStringLiteral("SELECT MING_CHENG, TIAO_JIAN, JIN_E, ZHE_KOU_LV FROM YOU_HUI_MA_BIAO "
                                       "WHERE UPPER(MING_CHENG)=UPPER(?) AND ZHUANG_TAI=1"),
                        {code}, 4);
    // The values go in by position, so the SELECT list has to keep the order of the fields of
    // PromoCodeRow.
    for (const QVariantList& r : rows)
        codes << PromoCodeRow{r[0].toString(), toMoney(r[1]), toMoney(r[2]), toMoney(r[3])};
    return codes;
}

// Looks the figure up by item id. ItemRowFacts spares this look-up for the item whose row is
// already in hand.
Money ItemCatalog::commission(const QString& itemId) {
    return Lookups::Item_Commission(m_db, itemId);
}

Money ItemCatalog::points(const QString& itemId) {
    return Lookups::Item_Points(m_db, itemId);
}

std::optional<Money> ItemCatalog::taxRate(const QString& name, bool enabledOnly) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto rates =
        m_db.lookupRows(QStringLiteral("SELECT SHUI_LV FROM SHUI_LV_BIAO WHERE UPPER(MING_CHENG)=UPPER(?)") +
                            (enabledOnly ? QStringLiteral(" AND ZHUANG_TAI=1") : QString()),
                        {trimmed}, 1);
    // Two taxes of the same name give no rate instead of an arbitrary one. Look_Up_Tax_Rates then
    // writes 0 or keeps the old rate, depending on keepMissing.
    if (rates.size() != 1)
        return std::nullopt;
    return toMoney(rates.first().first());
}
