#include "sales/engine/ItemCatalog.h"

#include "core/logic/Lookups.h"

namespace {

const QString Item_Columns = QStringLiteral(
    "ID, TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, HUO_HAO, LEI_BIE, PIN_PAI, YAN_SE, CHI_MA, CAI_ZHI, CHAN_DI, "
    "GONG_YING_SHANG, LING_SHOU_JIA, HUI_YUAN_JIA, PI_FA_JIA, YUAN_GONG_JIA, JIN_JIA, KU_CUN_SHU_LIANG, "
    "SHUI_LV1, SHUI_LV2, SHUI_LV3, CAN_YU_DA_ZHE, CAN_YU_JI_FEN, CAN_YU_TI_CHENG");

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
    return i;
}

}  // namespace

QVector<ItemRow> ItemCatalog::items(const QString& where, const QVariantList& values) const {
    QVector<ItemRow> found;
    const auto rows = m_db.rows(
        QStringLiteral("SELECT ") + Item_Columns + QStringLiteral(" FROM SHANG_PIN_BIAO ") + where, values);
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
    return items(QStringLiteral("WHERE ID=? AND ZHUANG_TAI=1"), {id});
}

QVector<ItemRow> ItemCatalog::enabledByBarcode(const QString& barcode) const {
    QVector<ItemRow> found;
    const auto rows =
        m_db.rows(QStringLiteral("SELECT FIRST 100 ") + Item_Columns +
                      QStringLiteral(" FROM SHANG_PIN_BIAO WHERE UPPER(TIAO_MA)=UPPER(?) AND ZHUANG_TAI=1"),
                  {barcode});
    for (const QVariantList& r : rows)
        found << itemFromRow(r);
    return found;
}

QVector<ItemRow> ItemCatalog::enabledByName(const QString& name) const {
    return items(QStringLiteral("WHERE UPPER(PIN_MING)=UPPER(?) AND ZHUANG_TAI=1"), {name});
}

QVector<ItemRow> ItemCatalog::byId(qint64 id) const {
    return items(QStringLiteral("WHERE ID=?"), {id});
}

QVector<GiftCardRow> ItemCatalog::giftCards(const QString& number) const {
    QVector<GiftCardRow> cards;
    const auto rows = m_db.rows(
        QStringLiteral("SELECT KA_HAO, JIN_E FROM LI_PIN_KA_BIAO WHERE UPPER(KA_HAO)=UPPER(?)"), {number});
    for (const QVariantList& r : rows)
        cards << GiftCardRow{r[0].toString(), toMoney(r[1])};
    return cards;
}

QVector<PromoCodeRow> ItemCatalog::promoCodes(const QString& code) const {
    QVector<PromoCodeRow> codes;
    const auto rows =
        m_db.rows(QStringLiteral("SELECT MING_CHENG, TIAO_JIAN, JIN_E, ZHE_KOU_LV FROM YOU_HUI_MA_BIAO "
                                 "WHERE UPPER(MING_CHENG)=UPPER(?) AND ZHUANG_TAI=1"),
                  {code});
    for (const QVariantList& r : rows)
        codes << PromoCodeRow{r[0].toString(), toMoney(r[1]), toMoney(r[2]), toMoney(r[3])};
    return codes;
}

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
    const QVariantList rates =
        m_db.column(QStringLiteral("SELECT SHUI_LV FROM SHUI_LV_BIAO WHERE UPPER(MING_CHENG)=UPPER(?)") +
                        (enabledOnly ? QStringLiteral(" AND ZHUANG_TAI=1") : QString()),
                    {trimmed});
    if (rates.size() != 1)
        return std::nullopt;
    return toMoney(rates.first());
}
