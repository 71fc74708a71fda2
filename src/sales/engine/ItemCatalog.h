#pragma once

#include "core/base/Money.h"
#include "core/db/Database.h"
#include "sales/engine/LineRecompute.h"
#include "sales/engine/OrderDiscount.h"

#include <QString>
#include <QVector>

#include <optional>

// The columns of an item (SHANG_PIN_BIAO) that make a sale line.
struct ItemRow {
    qint64 ID = 0;
    QString TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, HUO_HAO, LEI_BIE, PIN_PAI, YAN_SE, CHI_MA, CAI_ZHI, CHAN_DI;
    QString GONG_YING_SHANG;
    Money LING_SHOU_JIA, HUI_YUAN_JIA, PI_FA_JIA, YUAN_GONG_JIA, JIN_JIA;
    Money KU_CUN_SHU_LIANG;
    QString SHUI_LV1, SHUI_LV2, SHUI_LV3;
    bool CAN_YU_DA_ZHE = true, CAN_YU_JI_FEN = true, CAN_YU_TI_CHENG = true;
    Money TI_CHENG;  // commission per unit
    Money JI_FEN;    // points per money unit; 0: the till's ratio
    // The rates of SHUI_LV1..3 among the enabled taxes, read with the row: nothing where the
    // name is blank or not exactly one enabled tax has it. taxRatesRead is false for a row
    // made elsewhere, whose rates are then looked up by name.
    bool taxRatesRead = false;
    std::optional<Money> taxRates[3];
};

// A gift card (LI_PIN_KA_BIAO): its number and remaining value.
struct GiftCardRow {
    QString KA_HAO;
    Money JIN_E;
};

// The look-ups of the till on the main connection, with bound values only. Database errors
// reach the caller as DbError. An item is read with its commission, points and tax rates,
// so that a scan costs one round trip.
class ItemCatalog : public ItemFacts {
public:
    explicit ItemCatalog(const Database& db) : m_db(db) {}

    // Enabled items whose id or barcode (at most 100) equals the text, letter case ignored. An
    // id text that is not a whole number finds nothing.
    QVector<ItemRow> enabledById(const QString& idText) const;
    QVector<ItemRow> enabledByBarcode(const QString& barcode) const;
    // The barcode matches (at most 100) or, when there are none, the whole-name matches: both
    // look-ups of item entry in one statement.
    QVector<ItemRow> enabledByBarcodeOrName(const QString& text) const;
    // Any item by id, enabled or not (re-pricing reads items that were disabled meanwhile).
    QVector<ItemRow> byId(qint64 id) const;
    // Gift cards with this number, letter case ignored, in any state.
    QVector<GiftCardRow> giftCards(const QString& number) const;
    // Enabled promo codes with this code, letter case ignored.
    QVector<PromoCodeRow> promoCodes(const QString& code) const;

    Money commission(const QString& itemId) override;
    Money points(const QString& itemId) override;
    std::optional<Money> taxRate(const QString& name, bool enabledOnly) override;

private:
    QVector<ItemRow> items(const QString& where, const QVariantList& values) const;

    const Database& m_db;
};
