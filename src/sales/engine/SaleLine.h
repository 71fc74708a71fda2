#pragma once

#include "core/base/Dataset.h"
#include "core/base/Money.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

// One line of an open sale (Sale_Line_Record): the 50 fields every window builds, changes,
// shows, holds and pays, in their fixed order. The order is part of the contract: the
// return window copies lines field by field by position, held-order files follow it, and the
// grids show their columns in it.
//
// Types: quantity, list price, discount rate, selling price and net amount are doubles; the
// other amounts, the stock figure, points, tax rates and values and the purchase price are
// Money (four decimals: a value assigned from a double is rounded to the nearest 1/10000);
// JIA_GE_LEI_XING is an integer, the three CAN_YU_ flags are booleans, SHI_JIAN a date-time
// and every other field text of at most 255 UTF-8 bytes (SaleLineTable cuts longer texts at a
// whole character when a line is posted). Numeric fields are never null: an unset amount is 0.
struct SaleLine {
    QString ID;  // never written; the grids draw the line number in its place
    QString TIAO_MA;
    QString PIN_MING;
    QString DAN_WEI;
    QString GUI_GE;
    double SHU_LIANG = 0;   // negative on a returned line
    double YUAN_JIA = 0;    // list price: the item's retail price
    double ZHE_KOU_LV = 0;  // rate read by Discount_Type (0: percent off, 1: percent paid)
    double SHOU_JIA = 0;
    double SHI_SHOU_JIN_E = 0;
    Money KU_CUN_SHU_LIANG;  // the item's stock less this line's quantity
    QString ID1;             // item id as text; "-1" on a gift-card line, "0" on a manual line
    QString HUO_HAO;
    QString LEI_BIE;
    QString PIN_PAI;
    QString YAN_SE;
    QString CHI_MA;
    QString CAI_ZHI;
    QString CHAN_DI;
    Money ZONG_JIN_E;
    Money ZHE_KOU_JIN_E;
    Money CHENG_BEN_JIA;
    Money CHENG_BEN_JIN_E;
    Money TI_CHENG_JIN_E;
    Money LI_RUN_JIN_E;
    Money JI_FEN;
    QString Tax_Name1;
    Money Tax_Rate1;
    Money Tax_Value1;
    QString Tax_Name2;
    Money Tax_Rate2;
    Money Tax_Value2;
    QString Tax_Name3;
    Money Tax_Rate3;
    Money Tax_Value3;
    bool CAN_YU_DA_ZHE = false;
    bool CAN_YU_JI_FEN = false;
    bool CAN_YU_TI_CHENG = false;
    QString XIAO_SHOU_YUAN;
    QString SHOU_YIN_YUAN;
    QString SHOU_YIN_TAI;
    QString GONG_YING_SHANG;
    QString GONG_SI_MING_CHENG;
    int JIA_GE_LEI_XING = 0;
    QString YE_WU_LEI_XING;
    QString HUI_YUAN_KA_HAO;
    QDateTime SHI_JIAN;
    QString YOU_HUI_MA;
    QString BEI_ZHU;  // "赠品" gift, "免税" tax-exempt, a promo code, or empty
    Money JIN_JIA;

    // Not among the 50 fields: the receipt a returned line was read from and the line of that
    // receipt it returns (its XIAO_SHOU_BIAO.ID); 0 on any other line. The sale stores both with
    // the returned line and a held order keeps them, so each sold line is returned once.
    qint64 originReceipt = 0;
    qint64 originLine = 0;
    // Not among the 50 fields either: the selling price the line carried of its own (its price
    // type's, or one given by hand) before the order discount priced it, and the price the
    // order discount gave it. While the line carries that price, the order discount prices it
    // from its own price: never dearer than that. Nothing on a line the order discount has not
    // priced. A held order keeps both.
    std::optional<double> ownPrice;
    double orderPrice = 0;
    // Not stored either: on a line read from a receipt (or recalled), its price, quantity, net
    // and taxes as read. Stepped or turned back to that quantity at that price, the line takes
    // that net and those taxes again, so that it pays back exactly what the receipt was paid:
    // the price (kept to 1/10000) times the quantity, or taxes worked out again on the net, can
    // come to a fraction of a cent more. Worked out from the line, so not part of what two
    // lines are compared by.
    struct AsRead {
        bool noted = false;
        double price = 0;
        double quantity = 0;
        Money net;
        std::array<Money, 3> taxes;
        bool operator==(const AsRead&) const { return true; }
    };
    AsRead asRead;
    // Notes the line as it stands as read (nothing on a line of no receipt, of quantity 0 or
    // of price 0).
    void noteAsRead();
    // asRead while the line is at the price and the quantity it was read with, else nullptr.
    const AsRead* backAsRead() const;

    // Not stored either: on a line read from a receipt, the points the receipt's line earned
    // for the quantity read (all of it, or the share left to return). Whatever prices the line
    // afterwards, its points follow its quantity in that proportion: a return takes back what
    // the line earned, never what the member's factor or the till's ratio gives its amount now.
    // A held order keeps it.
    struct Earned {
        Money points;
        Money quantity;  // not 0
        // The points `units` take: their share of those earned, to the nearest 1/10000.
        Money share(double units) const;
        bool operator==(const Earned&) const = default;
    };
    std::optional<Earned> earned;

    // The field at a position (0..49) as a variant: QString, double, Money, int, bool or
    // QDateTime (invalid when unset).
    QVariant value(int field) const;
    // Sets a field from a variant, converting it to the field's type (texts, numbers, money
    // from numbers or money texts); false when the value does not convert.
    bool setValue(int field, const QVariant& value);
    QVariant value(const QString& fieldName) const;
    bool setValue(const QString& fieldName, const QVariant& value);

    // The item's id as a number (0 when ID1 is not a whole number); gift cards give -1.
    qint64 itemId() const;

    // Every text field cut to 255 UTF-8 bytes at a whole character.
    void cutTexts();
    // Every number of the line is one its stored column (NUMERIC(18,4)) holds: a total or a
    // discount of fourteen digits on a sale of a few yuan would price a line past it.
    bool fitsStoredColumns() const;

    bool operator==(const SaleLine&) const = default;
};

// The field list of the record: names in their order, types and the display formats.
namespace SaleLineFields {
constexpr int Count = 50;
constexpr int Text_Bytes = 255;
// Name of the field at a position ("TIAO_MA"); an empty text outside 0..49.
QString name(int field);
// Position of a field by name, compared without case; -1 when there is none.
int indexOf(const QString& name);
// The type the in-memory table declares (Text, Float, Currency, Integer, Boolean, DateTime).
FieldKind kind(int field);
// One of the 19 fields shown with Money_Format ("0.00").
bool showsMoneyFormat(int field);
}  // namespace SaleLineFields
