#pragma once

#include "core/base/Money.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

class Database;

// One item as the item page edits it. Number inputs that are blank hold nothing, which leaves
// the column as it is; `loadedStock` is the stock the page showed when it loaded the item, so
// that the save changes the stock only by what the user changed. Taxes are tax names.
struct ItemRecord {
    qint64 id = 0;  // the item loaded; 0 for a new one
    QString TIAO_MA, PIN_MING;
    std::optional<Money> LING_SHOU_JIA, HUI_YUAN_JIA, PI_FA_JIA, YUAN_GONG_JIA, JIN_JIA, TI_CHENG, JI_FEN,
        KU_CUN_SHU_LIANG, KU_CUN_XIA_XIAN, LI_RUN_LV;
    std::optional<Money> loadedStock;
    QString GONG_YING_SHANG, DAN_WEI, GUI_GE, LEI_BIE, PIN_PAI, YAN_SE, CHI_MA, CHAN_DI, CAI_ZHI, HUO_HAO,
        BEI_ZHU;
    QString SHUI_LV1, SHUI_LV2, SHUI_LV3;
    bool CAN_YU_DA_ZHE = true, CAN_YU_JI_FEN = true, CAN_YU_TI_CHENG = true, ZHUANG_TAI = true;
    QByteArray TU_PIAN;  // JPEG; empty for none
    // The register rows the page took the supplier and the tax names from (RegisterNames); 0
    // for a name typed.
    qint64 supplierRow = 0;
    std::array<qint64, 3> taxRows{};

    // An item row by column name (a NULL number reads as 0, a NULL text as empty).
    static ItemRecord fromRow(const QVariantMap& row);
};

namespace ItemRecords {

// The item of that ID read whole, its picture too; nothing when it is gone. Throws DbError.
std::optional<ItemRecord> Load_Item(const Database& db, qint64 id);

// The tax name of a tax input's typed text: the text before the first "(", trimmed; without
// "(" the whole text trimmed.
QString Tax_Name_Of_Typed(const QString& text);
// A tax input's entry: the name, " ( ", the rate in its shortest form, "% ) " ("A ( 13% ) ").
QString Tax_Entry(const QString& name, Money rate);

// The price rule of the item page: a price that is not 0 and not above the purchase price is
// shown red (a price equal to it too; with a purchase price of 0 only a negative one).
bool Price_Is_Red(Money price, Money purchase);

// How many items carry the barcode, letter case ignored (the page's ">>" button).
int Items_With_Barcode(const Database& db, const QString& barcode);

}  // namespace ItemRecords
