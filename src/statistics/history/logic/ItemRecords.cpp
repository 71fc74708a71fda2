#include "core/base/Dataset.h"
#include "core/db/IscApi.h"
#include "core/db/ItemSaleHistory.h"
#include "statistics/history/logic/HistoryList.h"

#include <optional>

// The item sales history: the sold lines of one item (barcode, unit and size) over a
// range of business dates, newest first.
namespace HistoryList {

namespace {

const QString Quantity_Label = QStringLiteral("总销售数量：");
const QString Amount_Label = QStringLiteral("总销售金额：");

// Without the copy in item order, over a range this long the lines are read in their stored
// order: the date index would list every line of the range first.
constexpr qint64 Date_Index_Days = 92;

Statement itemStatement(const FilterState& state) {
    // A line whose unit or size is NULL matches an empty one.
    return {QStringLiteral(
                "select TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,SHU_LIANG AS SHU_LIANG,SHI_SHOU_JIN_E AS JIN_E,"
                "JI_FEN AS JI_FEN,CHENG_BEN_JIN_E AS CHENG_BEN,LI_RUN_JIN_E AS LI_RUN,RI_QI "
                "from XIAO_SHOU_BIAO where UPPER(TIAO_MA)=UPPER(?) "
                "and UPPER(COALESCE(DAN_WEI,''))=UPPER(?) and UPPER(COALESCE(GUI_GE,''))=UPPER(?) "
                "and (RI_QI>=? and RI_QI<=?) ORDER BY SHI_JIAN DESC"),
            {state.trimmed(QStringLiteral("Edit_Barcode")), state.trimmed(QStringLiteral("Edit_DAN_WEI")),
             state.trimmed(QStringLiteral("Edit_GUI_GE")), state.min, state.max}};
}

// The statement's rows, read without its sort: ordered in the engine, each line is sorted with
// its texts at their declared length (4 KB a line; temporary files for a much sold item). The
// lines come unsorted through the client library and are put in the statement's order here:
// newest time stamp first (none last), equal ones by line, newest first. `values` are the
// statement's: barcode, unit, size, first and last day. Where the copy of the lines in item
// order can be read, the rows come from it (a much sold item's lines lie on a few hundred of
// its pages instead of tens of thousands of the lines' pages) and from the lines not in it yet.
TableQuery::ReadRows itemRows(Database& db, const QString&, const QVariantList& values) {
    const QDate min = values.value(3).toDate(), max = values.value(4).toDate();
    std::optional<IscRows> read;
    if (ItemSaleHistory::Usable(db)) {
        read.emplace(db, ItemSaleHistory::Rows_Sql(), values + values, true);
    } else {
        const bool longRange = !min.isValid() || !max.isValid() || min.daysTo(max) > Date_Index_Days;
        const QString date = longRange ? QStringLiteral("RI_QI+0") : QStringLiteral("RI_QI");
        read.emplace(db,
                     QStringLiteral("select TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,SHU_LIANG,SHI_SHOU_JIN_E,JI_FEN,"
                                    "CHENG_BEN_JIN_E,LI_RUN_JIN_E,RI_QI,SHI_JIAN,ID from XIAO_SHOU_BIAO "
                                    "where UPPER(TIAO_MA)=UPPER(?) and UPPER(COALESCE(DAN_WEI,''))=UPPER(?) "
                                    "and UPPER(COALESCE(GUI_GE,''))=UPPER(?) and (%1>=? and %1<=?)")
                         .arg(date),
                     values);
    }
    IscRows& rows = *read;
    constexpr int Texts = 4, Sums = 5, Date = Texts + Sums, Stamp = Date + 1, Id = Stamp + 1;
    struct Line {
        bool stamped;
        qint64 stamp, id;
        QVector<QVariant> values;
    };
    QVector<Line> lines;
    while (rows.next()) {
        Line line{!rows.isNull(Stamp), rows.isNull(Stamp) ? 0 : rows.timestampTicks(Stamp), rows.integer(Id),
                  QVector<QVariant>(Date + 1)};
        for (int i = 0; i < Texts; ++i)
            line.values[i] = rows.isNull(i) ? QVariant() : QVariant(rows.sharedText(i));
        for (int i = Texts; i < Date; ++i)
            line.values[i] = rows.isNull(i) ? QVariant() : QVariant::fromValue(rows.money(i));
        line.values[Date] = rows.isNull(Date) ? QVariant() : QVariant(rows.date(Date));
        lines << std::move(line);
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        if (a.stamped != b.stamped)
            return a.stamped;
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.id > b.id;
    });
    TableQuery::ReadRows out;
    for (const char* name : {"TIAO_MA", "PIN_MING", "DAN_WEI", "GUI_GE"})
        out.fields << FieldDef{QString::fromLatin1(name), QString(), FieldKind::Text};
    for (const char* name : {"SHU_LIANG", "JIN_E", "JI_FEN", "CHENG_BEN", "LI_RUN"})
        out.fields << FieldDef{QString::fromLatin1(name), QString(), FieldKind::Currency};
    out.fields << FieldDef{QStringLiteral("RI_QI"), QString(), FieldKind::Date};
    out.rows.reserve(lines.size());
    for (Line& line : lines)
        out.rows << std::move(line.values);
    return out;
}

QString itemRowText(const Dataset& rows, int row) {
    auto f = [&](const char* field) { return Field_Text(rows, row, QString::fromLatin1(field)); };
    return QStringLiteral("条码：") + f("TIAO_MA") + QStringLiteral("  品名：") + f("PIN_MING") +
           QStringLiteral("  单位：") + f("DAN_WEI") + QStringLiteral("  规格：") + f("GUI_GE") +
           QStringLiteral("  数量：") + f("SHU_LIANG") + QStringLiteral("  金额：") + f("JIN_E") +
           QStringLiteral("  积分：") + f("JI_FEN");
}

QVector<Memo> itemMemos(const FilterState& state, const TotalTexts& totals) {
    return {
        {QStringLiteral("Memo_TIAO_MA"), QStringLiteral("条码")},
        {QStringLiteral("Memo_PIN_MING"), QStringLiteral("品名")},
        {QStringLiteral("Memo_DAN_WEI"), QStringLiteral("单位")},
        {QStringLiteral("Memo_GUI_GE"), QStringLiteral("规格")},
        {QStringLiteral("Memo_SHU_LIANG"), QStringLiteral("数量")},
        {QStringLiteral("Memo_JIN_E"), QStringLiteral("金额")},
        {QStringLiteral("Memo_RI_QI_FAN_WEI"),
         QStringLiteral("日期：") + state.minText + u'-' + state.maxText},
        {QStringLiteral("Memo_ZONG_SHU_LIANG"),
         Quantity_Label + totals.value(QStringLiteral("Edit_Sales_Quantity"))},
        {QStringLiteral("Memo_ZONG_JIN_E"), Amount_Label + totals.value(QStringLiteral("Edit_Sales_Amount"))},
        {QStringLiteral("Memo_Title"),
         QStringLiteral("商品销售记录表 ") + state.trimmed(QStringLiteral("Edit_Barcode"))},
        {QStringLiteral("MemoDateTime"), QStringLiteral("打印时间: [Date] [Time]")},
        {QStringLiteral("MemoPage"), QStringLiteral("第 [PAGE#] 页  共 [TOTALPAGES] 页")},
    };
}

Spec makeItemRecords() {
    Spec s;
    s.objectName = QStringLiteral("form_item_records");
    s.caption = QStringLiteral("商品销售记录");
    s.table = QStringLiteral("XIAO_SHOU_BIAO");
    s.queryName = QStringLiteral("ZQuery_Item_Records");
    s.gridName = QStringLiteral("DBGrid_Item_Records");
    s.popupName = QStringLiteral("PopupMenu_DBGrid_Item_Records");
    s.topPanelName = QStringLiteral("Panel3");
    s.bottomPanelName = QStringLiteral("Panel2");
    s.exportMenuName = QStringLiteral("MenuItem_Export");
    s.printMenuName = QStringLiteral("MenuItem_Print");
    s.filters = {
        {.name = QStringLiteral("Edit_Barcode"),
         .label = QStringLiteral("商品条码："),
         .kind = Filter::Kind::Edit,
         .help = QStringLiteral("在此输入要查询的商品条码。按Shift+Tab转到上一个输入框。"),
         .width = 160},
        {.name = QStringLiteral("Edit_GUI_GE"), .kind = Filter::Kind::HiddenEdit},
        {.name = QStringLiteral("Edit_DAN_WEI"), .kind = Filter::Kind::HiddenEdit},
    };
    s.columns = {
        {QStringLiteral("TIAO_MA"), QStringLiteral("条码"), 0.15},
        {QStringLiteral("PIN_MING"), QStringLiteral("品名"), 0.25},
        {QStringLiteral("DAN_WEI"), QStringLiteral("单位"), 0.1},
        {QStringLiteral("GUI_GE"), QStringLiteral("规格"), 0.1},
        {QStringLiteral("SHU_LIANG"), QStringLiteral("销售数量"), 0.1, Right_Aligned},
        {QStringLiteral("JIN_E"), QStringLiteral("销售金额"), 0.1, Right_Aligned},
        {QStringLiteral("RI_QI"), QStringLiteral("销售日期"), 0.15},
    };
    s.totals = {
        {.edit = QStringLiteral("Edit_Sales_Quantity"),
         .label = Quantity_Label,
         .field = QStringLiteral("SHU_LIANG"),
         .help = QStringLiteral("此处显示商品销售总数量。"),
         .bold = true},
        {.edit = QStringLiteral("Edit_Sales_Amount"),
         .label = Amount_Label,
         .field = QStringLiteral("JIN_E"),
         .help = QStringLiteral("此处显示商品销售总金额。"),
         .bold = true},
        {.edit = QStringLiteral("Edit_Cost_Amount"),
         .label = QStringLiteral("总成本："),
         .field = QStringLiteral("CHENG_BEN"),
         .help = QStringLiteral("此处显示商品销售总成本。"),
         .visible = false},
        {.edit = QStringLiteral("Edit_Profit_Amount"),
         .label = QStringLiteral("总利润："),
         .field = QStringLiteral("LI_RUN"),
         .help = QStringLiteral("此处显示商品销售总利润。"),
         .visible = false},
    };
    s.searchHelp = QStringLiteral("点击此按钮，开始查询。 快捷键：F1。");
    s.closeHelp = QStringLiteral("点击此按钮，关闭窗口。 快捷键：ESC。");
    s.minHelp =
        QStringLiteral("在此选择要查询的开始日期。按Shift+Tab转到上一个输入框，按Tab转到下一个输入框。");
    s.maxHelp =
        QStringLiteral("在此选择要查询的结束日期。按Shift+Tab转到上一个输入框，按Tab转到下一个输入框。");
    s.reportFile = QStringLiteral("Item_Records.lrf");
    s.valueMemos = {QStringLiteral("Memo_SHU_LIANG_VALUE"), QStringLiteral("Memo_JIN_E_VALUE")};
    s.statement = itemStatement;
    s.rows = itemRows;
    s.rowText = itemRowText;
    s.memos = itemMemos;
    return s;
}

}  // namespace

const Spec& Item_Records() {
    static const Spec spec = makeItemRecords();
    return spec;
}

}  // namespace HistoryList
