/*
 * Describes the employee sales list as data: makeEmployeeRecords fills one Spec, which
 * Employee_Records builds on its first call and returns from then on. The Spec carries two
 * functions: employeeStatement turns the filter inputs into SQL with bound values, and
 * employeeMemos turns the same inputs and the finished totals into report texts. Names tie the
 * parts together. A filter's name is the key its input is looked up by, and a box's edit name is
 * the key of its text in TotalTexts, so a name changed in one place must change in the other.
 */
#include "statistics/history/logic/HistoryList.h"

// The employee sales history: sold lines entered over a range of days, optionally those where
// one employee is the salesman or the cashier, and of one item.
namespace HistoryList {

namespace {

// Each text is both entry 0 of its combo and the value employeeStatement tests for "no filter".
// With two separate literals, a change to one would make the statement search for the entry's own
// text.
const QString All_Employees = QStringLiteral("所有员工");
const QString All_Items = QStringLiteral("所有商品");

// Keeps a box's name and label together, since the window's totals and the report's memos both
// need them.
struct TotalBox {
    const char* edit;
    QString label;
};
const TotalBox Quantity{"Edit_Zong_Shu_Liang", QStringLiteral("总销售数量：")};
const TotalBox Amount{"Edit_Zong_Jin_E", QStringLiteral("总销售金额：")};
const TotalBox Cost{"Edit_Zong_Cheng_Ben", QStringLiteral("总成本金额：")};
const TotalBox Commission{"Edit_Zong_Ti_Cheng", QStringLiteral("总提成金额：")};
const TotalBox Profit{"Edit_Zong_Li_Run", QStringLiteral("总利润金额：")};

// Placeholders are positional, so each clause must add its values in the order it adds its
// question marks. Employee "A01" with item "12 < 690 Tea >" binds seven values: the two time
// stamps, A01 twice, then 12 as a number and twice as text.
Statement employeeStatement(const FilterState& state) {
    // The upper bound is exclusive, so sales late on the last day count and those at the next
    // midnight do not.
    const auto [from, before] = Whole_Days(state.min, state.max);
    Statement s{QStringLiteral("select * from XIAO_SHOU_BIAO where (SHI_JIAN>=? and SHI_JIAN<?) "),
                {from, before}};
    const QString employee = state.trimmed(QStringLiteral("ComboBox_Employee"));
    if (employee != All_Employees) {
        // The inner parentheses keep the "or" within the date condition; without them a cashier
        // match would bring in rows of any date.
        s.sql += QStringLiteral(" and (UPPER(XIAO_SHOU_YUAN)=UPPER(?) or UPPER(SHOU_YIN_YUAN)=UPPER(?)) ");
        s.values << employee << employee;
    }
    const QString item = state.trimmed(QStringLiteral("ComboBox_Barcode"));
    if (item != All_Items)
        s.sql += Item_Clause(Item_Key(item), s.values);
    return s;
}

QVector<Memo> employeeMemos(const FilterState& state, const TotalTexts& totals) {
    // A box name that is not in the totals gives the label alone, because QHash::value returns an
    // empty text for an unknown key.
    auto total = [&totals](const TotalBox& box) -> QString {
        return box.label + totals.value(QString::fromLatin1(box.edit));
    };
    return {
        {QStringLiteral("Memo_LIU_SHUI_HAO"), QStringLiteral("流水号")},
        {QStringLiteral("Memo_TIAO_MA"), QStringLiteral("条码")},
        {QStringLiteral("Memo_PIN_MING"), QStringLiteral("品名")},
        {QStringLiteral("Memo_SHOU_JIA"), QStringLiteral("售价")},
        {QStringLiteral("Memo_SHU_LIANG"), QStringLiteral("数量")},
        {QStringLiteral("Memo_JIN_E"), QStringLiteral("金额")},
        {QStringLiteral("Memo_CHENG_BEN"), QStringLiteral("成本")},
        {QStringLiteral("Memo_TI_CHENG"), QStringLiteral("提成")},
        {QStringLiteral("Memo_LI_RUN"), QStringLiteral("利润")},
        {QStringLiteral("Memo_ZONG_SHU_LIANG"), total(Quantity)},
        {QStringLiteral("Memo_ZONG_JIN_E"), total(Amount)},
        {QStringLiteral("Memo_ZONG_CHENG_BEN"), total(Cost)},
        {QStringLiteral("Memo_ZONG_TI_CHENG"), total(Commission)},
        {QStringLiteral("Memo_ZONG_LI_RUN"), total(Profit)},
        {QStringLiteral("Memo_Title"), QStringLiteral("员工销售记录表")},
        {QStringLiteral("Memo_DAN_HAO"),
         QStringLiteral("销售员：") + state.trimmed(QStringLiteral("ComboBox_Employee"))},
        {QStringLiteral("Memo_RI_QI"),
         QStringLiteral("日期：") + state.minText + QStringLiteral(" - ") + state.maxText},
        {QStringLiteral("MemoPage"), QStringLiteral("第 [Page#] 页  共 [TOTALPAGES] 页")},
    };
}

// Leaves the divisor empty, which makes Total_Texts add up the field rather than compute an
// average. The help text is Chinese and must be read as UTF-8; the box and field names are plain
// ASCII, so Latin-1 is enough.
Total sumBox(const TotalBox& box, const char* field, const char* help, bool bold) {
    return {.edit = QString::fromLatin1(box.edit),
            .label = box.label,
            .field = QString::fromLatin1(field),
            .help = QString::fromUtf8(help),
            .bold = bold};
}

Spec makeEmployeeRecords() {
    Spec s;
    s.objectName = QStringLiteral("form_employee_records");
    s.caption = QStringLiteral("员工销售记录");
    s.table = QStringLiteral("XIAO_SHOU_BIAO");
    s.queryName = QStringLiteral("ZQuery_YUAN_GONG_JI_LU_BIAO");
    s.gridName = QStringLiteral("DBGrid_YUAN_GONG_JI_LU_BIAO");
    s.popupName = QStringLiteral("PopupMenu_DBGrid_YUAN_GONG_JI_LU_BIAO");
    s.filters = {
        {.name = QStringLiteral("ComboBox_Employee"),
         .label = QStringLiteral("员工："),
         .allEntry = All_Employees,
         .listSql = QStringLiteral("Select DISTINCT DAI_MA FROM YUAN_GONG_BIAO"),
         .help = QStringLiteral("在此选择要查询的员工。按Tab转到下一个输入框,按Shift+Tab转到上一个输入框。"),
         .width = 110},
        {.name = QStringLiteral("ComboBox_Barcode"),
         .label = QStringLiteral("商品："),
         .allEntry = All_Items,
         // Every item once, by id: the rows of DISTINCT over the key and two columns, without
         // sorting the whole catalogue.
         .listSql = QStringLiteral("Select ID,TIAO_MA,PIN_MING FROM SHANG_PIN_BIAO ORDER BY ID"),
         .itemEntries = true,
         .help = QStringLiteral("在此选择要查询的商品。按Tab转到下一个输入框,按Shift+Tab转到上一个输入框。"),
         .width = 200},
    };
    // The statement selects every column of the table, so this list alone decides what is seen.
    // The shares given add up to 0.72 of the width; the remaining columns keep the grid's default.
    s.columns = {
        {QStringLiteral("ID"), QStringLiteral("序号"), 0.05, Qt::AlignCenter},
        {QStringLiteral("LIU_SHUI_HAO"), QStringLiteral("小票号"), 0.1, Qt::AlignCenter},
        {QStringLiteral("TIAO_MA"), QStringLiteral("条码"), 0.1},
        {QStringLiteral("PIN_MING"), QStringLiteral("品名"), 0.15},
        {QStringLiteral("SHU_LIANG"), QStringLiteral("数量"), 0.06, Right_Aligned},
        {QStringLiteral("SHOU_JIA"), QStringLiteral("售价"), 0.06, Right_Aligned},
        {QStringLiteral("SHI_SHOU_JIN_E"), QStringLiteral("总金额"), 0, Right_Aligned},
        {QStringLiteral("CHENG_BEN_JIN_E"), QStringLiteral("成本"), 0, Right_Aligned},
        {QStringLiteral("LI_RUN_JIN_E"), QStringLiteral("利润"), 0, Right_Aligned},
        {QStringLiteral("TI_CHENG_JIN_E"), QStringLiteral("提成"), 0.06, Right_Aligned},
        {QStringLiteral("XIAO_SHOU_YUAN"), QStringLiteral("销售员"), 0.07},
        {QStringLiteral("SHOU_YIN_YUAN"), QStringLiteral("收银员"), 0.07},
        {QStringLiteral("SHI_JIAN"), QStringLiteral("销售时间")},
    };
    // The ID column therefore shows 1, 2, 3 and so on in place of the stored id, as its title 序号
    // says.
    s.rowNumberField = QStringLiteral("ID");
    // The first box names no field, which makes it the row count; the others each sum one field of
    // the result.
    s.totals = {
        {.edit = QStringLiteral("Edit_Zong_Ji_Lu"),
         .label = QStringLiteral("总记录数："),
         .help = QStringLiteral("此处显示当前销售总记录数。")},
        sumBox(Quantity, "SHU_LIANG", "此处显示当前销售总数量。", false),
        sumBox(Amount, "SHI_SHOU_JIN_E", "此处显示当前销售总金额。", true),
        sumBox(Cost, "CHENG_BEN_JIN_E", "此处显示当前销售总成本。", false),
        sumBox(Commission, "TI_CHENG_JIN_E", "此处显示当前销售总提成。", true),
        sumBox(Profit, "LI_RUN_JIN_E", "此处显示当前销售总利润。", false),
    };
    s.exportFirstField = 1;
    s.reportFile = QStringLiteral("employee_records.lrf");
    s.valueMemos = {QStringLiteral("Memo_SHU_LIANG_VALUE"), QStringLiteral("Memo_JIN_E_VALUE"),
                    QStringLiteral("Memo_SHOU_JIA_VALUE"),  QStringLiteral("Memo_CHENG_BEN_VALUE"),
                    QStringLiteral("Memo_TI_CHENG_VALUE"),  QStringLiteral("Memo_LI_RUN_VALUE")};
    s.statement = employeeStatement;
    s.memos = employeeMemos;
    return s;
}

}  // namespace

// The local static is built once, even with several threads calling, and the reference stays valid
// until the program ends. Its texts come from constants set up at start-up, so it must not be
// called while another file's globals are being initialised.
const Spec& Employee_Records() {
    static const Spec spec = makeEmployeeRecords();
    return spec;
}

}  // namespace HistoryList
