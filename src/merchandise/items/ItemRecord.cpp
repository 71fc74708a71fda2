/*
 * Turns a row of SHANG_PIN_BIAO into an ItemRecord and holds the small rules that go with items.
 * Load_Item reads one row, keys its values by column name and passes them to fromRow, which
 * converts each by kind: text, money, flag or bytes. The other functions make and take apart tax
 * entries, decide when a price is red, and count items by barcode.
 */
#include "merchandise/items/ItemRecord.h"

#include "core/db/Database.h"
#include "core/lists/TableQuery.h"

namespace {

// A column that is not in the map gives an empty text, not an error.
QString text(const QVariantMap& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toString();
}

Money money(const QVariantMap& row, const char* column) {
    return toMoney(row.value(QString::fromLatin1(column)));
}

// A NULL flag counts as set, as the columns' defaults are.
bool flag(const QVariantMap& row, const char* column) {
    const QVariant v = row.value(QString::fromLatin1(column));
    return !v.isValid() || v.isNull() || v.toInt() != 0;
}

}  // namespace

// Each money field gets a value here, so a record read from the table has none of its optional
// numbers empty.
ItemRecord ItemRecord::fromRow(const QVariantMap& row) {
    ItemRecord r;
    r.id = row.value(QStringLiteral("ID")).toLongLong();
    r.TIAO_MA = text(row, "TIAO_MA");
    r.PIN_MING = text(row, "PIN_MING");
    r.LING_SHOU_JIA = money(row, "LING_SHOU_JIA");
    r.HUI_YUAN_JIA = money(row, "HUI_YUAN_JIA");
    r.PI_FA_JIA = money(row, "PI_FA_JIA");
    r.YUAN_GONG_JIA = money(row, "YUAN_GONG_JIA");
    r.JIN_JIA = money(row, "JIN_JIA");
    r.TI_CHENG = money(row, "TI_CHENG");
    r.JI_FEN = money(row, "JI_FEN");
    r.KU_CUN_SHU_LIANG = money(row, "KU_CUN_SHU_LIANG");
    r.KU_CUN_XIA_XIAN = money(row, "KU_CUN_XIA_XIAN");
    r.LI_RUN_LV = money(row, "LI_RUN_LV");
    // Keeps the stock as it was when read, apart from the field that may be edited.
    r.loadedStock = r.KU_CUN_SHU_LIANG;
    r.GONG_YING_SHANG = text(row, "GONG_YING_SHANG");
    r.DAN_WEI = text(row, "DAN_WEI");
    r.GUI_GE = text(row, "GUI_GE");
    r.LEI_BIE = text(row, "LEI_BIE");
    r.PIN_PAI = text(row, "PIN_PAI");
    r.YAN_SE = text(row, "YAN_SE");
    r.CHI_MA = text(row, "CHI_MA");
    r.CHAN_DI = text(row, "CHAN_DI");
    r.CAI_ZHI = text(row, "CAI_ZHI");
    r.HUO_HAO = text(row, "HUO_HAO");
    r.BEI_ZHU = text(row, "BEI_ZHU");
    r.SHUI_LV1 = text(row, "SHUI_LV1");
    r.SHUI_LV2 = text(row, "SHUI_LV2");
    r.SHUI_LV3 = text(row, "SHUI_LV3");
    r.CAN_YU_DA_ZHE = flag(row, "CAN_YU_DA_ZHE");
    r.CAN_YU_JI_FEN = flag(row, "CAN_YU_JI_FEN");
    r.CAN_YU_TI_CHENG = flag(row, "CAN_YU_TI_CHENG");
    r.ZHUANG_TAI = flag(row, "ZHUANG_TAI");
    r.TU_PIAN = row.value(QStringLiteral("TU_PIAN")).toByteArray();
    return r;
}

namespace ItemRecords {

std::optional<ItemRecord> Load_Item(const Database& db, qint64 id) {
    const TableQuery::ReadRows read =
        TableQuery::Read_Rows(db, QStringLiteral("SELECT * FROM SHANG_PIN_BIAO WHERE ID=?"), {id});
    if (read.rows.isEmpty())
        return std::nullopt;
    QVariantMap row;
    // Field i names value i of the row; the map lets fromRow work without knowing the column order
    // of SELECT *.
    for (int i = 0; i < read.fields.size(); ++i)
        row.insert(read.fields.at(i).name, read.rows.first().at(i));
    return ItemRecord::fromRow(row);
}

// "ABC ( 13% ) " gives "ABC"; a text without a bracket is only trimmed, and one that starts with a
// bracket gives an empty name.
QString Tax_Name_Of_Typed(const QString& text) {
    const qsizetype bracket = text.indexOf(u'(');
    return (bracket < 0 ? text : text.left(bracket)).trimmed();
}

// The result, with its trailing blank, is used as a lookup key by the item page, so a change of
// format affects both the display and the lookup.
QString Tax_Entry(const QString& name, Money rate) {
    return name + QStringLiteral(" ( ") + rate.toPlainString() + QStringLiteral("% ) ");
}

// Zero counts as no price and is not red. A price equal to the purchase price is red, as only a
// higher one passes.
bool Price_Is_Red(Money price, Money purchase) {
    return !price.isZero() && !(price > purchase);
}

// Ignores case on both sides, but trims only the given barcode, not the stored ones. No item is
// left out, so an item already stored under this barcode counts itself.
int Items_With_Barcode(const Database& db, const QString& barcode) {
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE UPPER(TIAO_MA)=UPPER(?)"),
                {barcode.trimmed()})
        .toInt();
}

}  // namespace ItemRecords
