/*
 * Defines the supplier supply history as data: one Spec that HistoryListFrame turns into a window.
 * The frame reads its inputs into a FilterState, supplierStatement makes the SQL from it, and the
 * rows found feed the status line, the totals and the printed report. The names of inputs, fields
 * and totals tie these parts together, so a name changed in makeSupplierRecords must also change
 * in the functions that look it up.
 */
#include "core/base/Dataset.h"
#include "statistics/history/logic/DistinctValues.h"
#include "statistics/history/logic/HistoryList.h"

// The supplier supply history: purchase and return lines entered over a range of days,
// optionally of one supplier and one item.
namespace HistoryList {

namespace {

// This text is both entry 0 of the combo and the value supplierStatement compares with, so both
// have to use the constant. All_Items works the same way for the items.
const QString All_Suppliers = QStringLiteral("所有供应商");
const QString All_Items = QStringLiteral("所有商品");

// Placeholders are filled by position: the two date bounds first, then the supplier, then the
// item. A new clause must append its values at the same point as its SQL text.
Statement supplierStatement(const FilterState& state) {
    // The upper bound is exclusive: a line stamped exactly at `before` is left out.
    const auto [from, before] = Whole_Days(state.min, state.max);
    Statement s{QStringLiteral("select * from JIN_HUO_BIAO where (SHI_JIAN>=? and SHI_JIAN<?) "),
                {from, before}};
    // Only entry 0 itself means all; any other text, an empty one too, is a filter value.
    const QString supplier = state.trimmed(QStringLiteral("ComboBox_Supplier"));
    // The text decides, not the list index, so typing the entry by hand has the same effect as
    // choosing it.
    if (supplier != All_Suppliers) {
        // The match ignores case. NULL equals nothing in SQL, not even an empty text, so a line
        // without a supplier value appears only when this clause is left out.
        s.sql += QStringLiteral(" and (UPPER(GONG_YING_SHANG)=UPPER(?)) ");
        s.values << supplier;
    }
    const QString item = state.trimmed(QStringLiteral("ComboBox_Barcode"));
    // Item_Key reduces the combo entry to what identifies the item. Item_Clause is handed the
    // value list that already holds the dates and, if chosen, the supplier.
    if (item != All_Items)
        s.sql += Item_Clause(Item_Key(item), s.values);
    return s;
}

// The suppliers of the purchase lines, stepping through the supplier index.
QList<QVariantList> suppliers(const Database& db) {
    QList<QVariantList> rows;
    // Each name is wrapped in a row of one column because the frame takes the entry text from
    // row.value(0).
    for (const QVariant& v :
         Distinct_Values(db, QStringLiteral("JIN_HUO_BIAO"), QStringLiteral("GONG_YING_SHANG"),
                         QStringLiteral("IX_JHB_GONG_YING_SHANG")))
        rows << QVariantList{v};
    return rows;
}

QString supplierRowText(const Dataset& rows, int row) {
    auto f = [&](const char* field) { return Field_Text(rows, row, QString::fromLatin1(field)); };
    return QStringLiteral("序号：") + f("ID") + QStringLiteral("  条码：") + f("TIAO_MA") +
           QStringLiteral("  品名：") + f("PIN_MING") + QStringLiteral("  单位：") + f("DAN_WEI") +
           QStringLiteral("  规格：") + f("GUI_GE") + QStringLiteral("  类别：") + f("LEI_BIE") +
           QStringLiteral("  进价：") + f("JIN_JIA") + QStringLiteral("  数量：") + f("SHU_LIANG") +
           QStringLiteral("  金额：") + f("JIN_E") + QStringLiteral("  日期：") + f("RI_QI");
}

// The totals arrive as the texts shown in the window's total fields, keyed by the edit names in
// makeSupplierRecords, so paper and screen carry the same figures.
QVector<Memo> supplierMemos(const FilterState& state, const TotalTexts& totals) {
    return {
        {QStringLiteral("Memo_TIAO_MA"), QStringLiteral("条码")},
        {QStringLiteral("Memo_PIN_MING"), QStringLiteral("品名")},
        {QStringLiteral("Memo_LEI_BIE"), QStringLiteral("类别")},
        {QStringLiteral("Memo_JIN_JIA"), QStringLiteral("进价")},
        {QStringLiteral("Memo_SHU_LIANG"), QStringLiteral("数量")},
        {QStringLiteral("Memo_JIN_E"), QStringLiteral("金额")},
        {QStringLiteral("Memo_RI_QI"), QStringLiteral("日期")},
        {QStringLiteral("Memo_Title"), QStringLiteral("进货记录表")},
        {QStringLiteral("MemoDateTime"), QStringLiteral("时间: [Date] [Time]")},
        {QStringLiteral("Memo_RI_QI_FAN_WEI"),
         QStringLiteral("日期范围：") + state.minText + QStringLiteral(" - ") + state.maxText},
        {QStringLiteral("Memo_Record_Count"),
         QStringLiteral("共有条数：") + totals.value(QStringLiteral("Edit_DETIAL_Records_Count"))},
        {QStringLiteral("Memo_Avg_Price"),
         QStringLiteral("平均进价：") + totals.value(QStringLiteral("Edit_DETIAL_Avg_Cost_Price"))},
        {QStringLiteral("Memo_Quantity"),
         QStringLiteral("总 数 量：") + totals.value(QStringLiteral("Edit_DETIAL_Quantity"))},
        {QStringLiteral("Memo_Total"),
         QStringLiteral("总 金 额：") + totals.value(QStringLiteral("Edit_DETIAL_Total"))},
        {QStringLiteral("Memo_Barcode"),
         QStringLiteral("商品：") + state.text(QStringLiteral("ComboBox_Barcode"))},
        {QStringLiteral("Memo_Supplier"),
         QStringLiteral("供应商：") + state.text(QStringLiteral("ComboBox_Supplier"))},
    };
}

Spec makeSupplierRecords() {
    Spec s;
    s.objectName = QStringLiteral("form_supplier_records");
    s.caption = QStringLiteral("供应商供货记录");
    s.table = QStringLiteral("JIN_HUO_BIAO");
    s.queryName = QStringLiteral("ZQuery_JIN_HUO_BIAO");
    s.gridName = QStringLiteral("DBGrid_JIN_HUO_BIAO");
    s.popupName = QStringLiteral("PopupMenu_DBGrid_JIN_HUO_BIAO");
    // The frame prefers listRows to listSql, so suppliers() fills the first combo. The second has
    // itemEntries set: its three selected columns are joined into one entry by Item_Entry, and the
    // list is read in the background.
    s.filters = {
        {.name = QStringLiteral("ComboBox_Supplier"),
         .label = QStringLiteral("供应商："),
         .allEntry = All_Suppliers,
         .listSql = QStringLiteral("Select DISTINCT GONG_YING_SHANG FROM JIN_HUO_BIAO"),
         .listRows = suppliers,
         .help =
             QStringLiteral("在此选择要查询的供应商。按Tab转到下一个输入框,按Shift+Tab转到上一个输入框。"),
         .width = 140},
        {.name = QStringLiteral("ComboBox_Barcode"),
         .label = QStringLiteral("商品："),
         .allEntry = All_Items,
         .listSql = QStringLiteral("Select DISTINCT ID1,TIAO_MA,PIN_MING FROM JIN_HUO_BIAO"),
         .itemEntries = true,
         .help = QStringLiteral("在此选择要查询的商品。按Tab转到下一个输入框,按Shift+Tab转到上一个输入框。"),
         .width = 200},
    };
    // The shares add up to 0.965 of the grid's width; at 1000 pixels about 35 stay free.
    s.columns = {
        {QStringLiteral("ID"), QStringLiteral("序号"), 0.05, Qt::AlignCenter},
        {QStringLiteral("TIAO_MA"), QStringLiteral("条码"), 0.12},
        {QStringLiteral("PIN_MING"), QStringLiteral("品名"), 0.18},
        {QStringLiteral("DAN_WEI"), QStringLiteral("单位"), 0.08},
        {QStringLiteral("GUI_GE"), QStringLiteral("规格"), 0.08},
        {QStringLiteral("LEI_BIE"), QStringLiteral("类别"), 0.13},
        {QStringLiteral("JIN_JIA"), QStringLiteral("进价"), 0.07, Right_Aligned},
        {QStringLiteral("SHU_LIANG"), QStringLiteral("数量"), 0.07, Right_Aligned},
        {QStringLiteral("JIN_E"), QStringLiteral("金额"), 0.07, Right_Aligned},
        {QStringLiteral("RI_QI"), QStringLiteral("日期"), 0.115},
    };
    s.rowNumberField = QStringLiteral("ID");
    // The average price is set up as amount over quantity, not as a mean of prices: 10 pieces for
    // 20.00 and 30 for 90.00 give 110 / 40 = 2.75, while the mean of the prices 2.00 and 3.00
    // would be 2.50.
    s.totals = {
        {.edit = QStringLiteral("Edit_DETIAL_Records_Count"),
         .label = QStringLiteral("总记录数："),
         .help = QStringLiteral("此处显示进货总记录数。")},
        {.edit = QStringLiteral("Edit_DETIAL_Avg_Cost_Price"),
         .label = QStringLiteral("平均进价："),
         .field = QStringLiteral("JIN_E"),
         .help = QStringLiteral("此处显示进货商品平均进价。"),
         .divisor = QStringLiteral("SHU_LIANG")},
        {.edit = QStringLiteral("Edit_DETIAL_Quantity"),
         .label = QStringLiteral("总数量："),
         .field = QStringLiteral("SHU_LIANG"),
         .help = QStringLiteral("此处显示进货商品总数量。"),
         .bold = true},
        {.edit = QStringLiteral("Edit_DETIAL_Total"),
         .label = QStringLiteral("总金额："),
         .field = QStringLiteral("JIN_E"),
         .help = QStringLiteral("此处显示进货总金额。"),
         .bold = true},
    };
    s.exportFirstField = 1;
    s.countUnit = QStringLiteral("项");
    s.reportFile = QStringLiteral("supplier_records.lrf");
    s.valueMemos = {QStringLiteral("Memo_JIN_JIA_VALUE"), QStringLiteral("Memo_SHU_LIANG_VALUE"),
                    QStringLiteral("Memo_JIN_E_VALUE")};
    // No rows function is set, unlike in the item history, so the frame installs no reader of its
    // own and TableQuery runs the statement itself.
    s.statement = supplierStatement;
    s.rowText = supplierRowText;
    s.memos = supplierMemos;
    return s;
}

}  // namespace

const Spec& Supplier_Records() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const Spec spec = makeSupplierRecords();
    return spec;
}

}  // namespace HistoryList
