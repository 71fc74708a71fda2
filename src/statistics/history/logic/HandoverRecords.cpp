/*
 * Describes the hand-over list as data for the shared list frame, with three functions attached to
 * its Spec. handoverStatement builds the query from the dates and the three combos,
 * handoverRowText words one result row for the status line, and handoverMemos fills the report
 * from the inputs and totals. They depend on the same names: combo names link the filters to the
 * statement and memos, box names link the totals to the memos, and field names must occur in the
 * statement's select list.
 */
#include "statistics/history/logic/HistoryList.h"

// The hand-over records: the rows of JIAO_BAN_BIAO over a range of work dates, optionally of
// one shop, cashier and till.
namespace HistoryList {

namespace {

// A totals box's component name and its label, used for the window's box and again for the printed
// total.
struct TotalBox {
    const char* edit;
    QString label;
};
// Has no field to go with it: this box shows the number of rows, each row being one hand-over.
const TotalBox Count{"Edit_JIAO_BAN_CI_SHU", QStringLiteral("交班次数：")};
const TotalBox Expected{"Edit_YING_JIAO_JIN_E", QStringLiteral("应交金额：")};
const TotalBox Handed{"Edit_SHI_JIAO_JIN_E", QStringLiteral("实交金额：")};
const TotalBox OverShort{"Edit_CHANG_DUAN_KUAN_JIN_E", QStringLiteral("长短款金额：")};

// Both ends of the range are included. RI_QI receives a plain work date when a hand-over is
// posted, so the last day needs no step to the following midnight as time stamps do.
Statement handoverStatement(const FilterState& state) {
    // ID comes first and stays hidden: a deletion removes exactly the row chosen.
    Statement s{
        QStringLiteral("Select ID,RI_QI,SHOU_YIN_YUAN,SHOU_YIN_TAI,YING_JIAO_JIN_E,SHI_JIAO_JIN_E,"
                       "CHANG_DUAN_KUAN_JIN_E,KAI_SHI_SHI_JIAN,JIE_SHU_SHI_JIAN,CAO_ZUO_YUAN,SHI_JIAN "
                       "from JIAO_BAN_BIAO Where (RI_QI>=? AND RI_QI<=?)"),
        {state.min, state.max}};
    // A filter applies when one of its list entries after "所有..." is chosen.
    const std::pair<const char*, const char*> filters[] = {
        {"ComboBox_Company_Name", " and(UPPER(GONG_SI_MING_CHENG)=UPPER(?)) "},
        {"ComboBox_Cashier", " and(UPPER(SHOU_YIN_YUAN)=UPPER(?)) "},
        {"ComboBox_Cashier_ID", " and(UPPER(SHOU_YIN_TAI)=UPPER(?)) "},
    };
    // Clause and value are added in the same pass, which keeps the question marks and the bound
    // values in step. With only cashier "A01" chosen, one clause is added and the values are the
    // two dates and A01.
    for (const auto& [combo, clause] : filters) {
        const QString name = QString::fromLatin1(combo);
        const QString value = state.trimmed(name);
        // An index of 0 is the "all" entry and -1 is a text that equals no entry; neither filters.
        // The empty test covers a blank entry, which the list can hold when a stored name is
        // blank.
        if (state.index(name) > 0 && !value.isEmpty()) {
            s.sql += QString::fromLatin1(clause);
            s.values << value;
        }
    }
    // Has to come after the loop, since the filter clauses extend the WHERE part.
    s.sql += QStringLiteral(" order by id");
    return s;
}

// Field_Text gives an empty text for a row outside the result or a field it does not hold, so with
// no current row the line shows its labels alone.
QString handoverRowText(const Dataset& rows, int row) {
    // The names passed in must be columns the statement selects; a misspelt one leaves a blank
    // after its label and raises no error.
    auto f = [&](const char* field) { return Field_Text(rows, row, QString::fromLatin1(field)); };
    return QStringLiteral("交班日期：") + f("RI_QI") + QStringLiteral("  收银员：") + f("SHOU_YIN_YUAN") +
           QStringLiteral("  应交金额：") + f("YING_JIAO_JIN_E") + QStringLiteral("  实交金额：") +
           f("SHI_JIAO_JIN_E") + QStringLiteral("  长短款金额：") + f("CHANG_DUAN_KUAN_JIN_E") +
           QStringLiteral("  开始时间：") + f("KAI_SHI_SHI_JIAN") + QStringLiteral("  结束时间：") +
           f("JIE_SHU_SHI_JIAN") + QStringLiteral("  操 作 员：") + f("CAO_ZUO_YUAN");
}

// The shop and cashier are printed as the combos show them, so an unfiltered report reads 所有店铺 and
// 所有收银员.
QVector<Memo> handoverMemos(const FilterState& state, const TotalTexts& totals) {
    // Looks the text up by the box's edit name, the key Total_Texts stored it under; an unknown
    // name prints the label alone.
    auto total = [&totals](const TotalBox& box) -> QString {
        return box.label + totals.value(QString::fromLatin1(box.edit));
    };
    return {
        {QStringLiteral("Memo_RI_QI"), QStringLiteral("交班日期")},
        {QStringLiteral("Memo_SHOU_YIN_YUAN"), QStringLiteral("收银员")},
        {QStringLiteral("Memo_YING_JIAO_JIN_E"), QStringLiteral("应交金额")},
        {QStringLiteral("Memo_SHI_JIAO_JIN_E"), QStringLiteral("实交金额")},
        {QStringLiteral("Memo_CHANG_DUAN_KUAN_JIN_E"), QStringLiteral("长短款")},
        {QStringLiteral("Memo_KAI_SHI_SHI_JIAN"), QStringLiteral("开始时间")},
        {QStringLiteral("Memo_JIE_SHU_SHI_JIAN"), QStringLiteral("结束时间")},
        {QStringLiteral("Memo_CAO_ZUO_YUAN"), QStringLiteral("操作员")},
        {QStringLiteral("Memo_RI_QI_FAN_WEI"),
         QStringLiteral("日期：") + state.minText + u'-' + state.maxText + QStringLiteral("   店铺名称：") +
             state.trimmed(QStringLiteral("ComboBox_Company_Name")) + QStringLiteral("   收银员：") +
             state.trimmed(QStringLiteral("ComboBox_Cashier"))},
        {QStringLiteral("Memo_ZONG_CI_SHU"), total(Count)},
        {QStringLiteral("Memo_ZONG_YING_JIAO"), total(Expected)},
        {QStringLiteral("Memo_ZONG_SHI_JIAO"), total(Handed)},
        {QStringLiteral("Memo_CHANG_DUAN_KUAN"), total(OverShort)},
        {QStringLiteral("Memo_Title"), QStringLiteral("交班记录表")},
        {QStringLiteral("MemoDateTime"), QStringLiteral("打印时间: [Date] [Time]")},
        {QStringLiteral("MemoPage"), QStringLiteral("第 [PAGE#] 页  共 [TOTALPAGES] 页")},
    };
}

// Makes a summing box: the divisor stays empty, so Total_Texts adds up the field, and no help text
// is set.
Total box(const TotalBox& b, const char* field) {
    return {.edit = QString::fromLatin1(b.edit), .label = b.label, .field = QString::fromLatin1(field)};
}

Spec makeHandovers() {
    Spec s;
    s.objectName = QStringLiteral("form_handovers");
    s.caption = QStringLiteral("交班管理");
    s.table = QStringLiteral("JIAO_BAN_BIAO");
    s.queryName = QStringLiteral("ZQuery_JIAO_BAN_BIAO");
    s.gridName = QStringLiteral("DBGrid_JIAO_BAN_BIAO");
    s.popupName = QStringLiteral("PopupMenu_DBGrid_JIAO_BAN_BIAO");
    // The names must match those in handoverStatement, where an unknown name reads as index -1 and
    // its filter is silently skipped. The lists come from the hand-over table itself, so they
    // offer only shops, cashiers and tills that have a record.
    s.filters = {
        {.name = QStringLiteral("ComboBox_Company_Name"),
         .label = QStringLiteral("店铺名称："),
         .allEntry = QStringLiteral("所有店铺"),
         .listSql = QStringLiteral("SELECT DISTINCT GONG_SI_MING_CHENG FROM JIAO_BAN_BIAO"),
         .help = QStringLiteral("在此选择要查询的店铺。"),
         .width = 130},
        {.name = QStringLiteral("ComboBox_Cashier"),
         .label = QStringLiteral("收银员："),
         .allEntry = QStringLiteral("所有收银员"),
         .listSql = QStringLiteral("SELECT DISTINCT SHOU_YIN_YUAN FROM JIAO_BAN_BIAO"),
         .help = QStringLiteral("在此选择要查询的收银员。"),
         .width = 110},
        {.name = QStringLiteral("ComboBox_Cashier_ID"),
         .label = QStringLiteral("收银台："),
         .allEntry = QStringLiteral("所有收银台"),
         .listSql = QStringLiteral("SELECT DISTINCT SHOU_YIN_TAI FROM JIAO_BAN_BIAO"),
         .help = QStringLiteral("在此选择要查询的收银台。"),
         .width = 110},
    };
    // ID is left out on purpose: the statement selects it, and a field that is not listed here
    // stays hidden.
    s.columns = {
        {QStringLiteral("RI_QI"), QStringLiteral("日期"), 0.1},
        {QStringLiteral("SHOU_YIN_YUAN"), QStringLiteral("收银员"), 0.1},
        {QStringLiteral("SHOU_YIN_TAI"), QStringLiteral("收银台"), 0.1},
        {QStringLiteral("YING_JIAO_JIN_E"), QStringLiteral("应交金额"), 0.08, Right_Aligned},
        {QStringLiteral("SHI_JIAO_JIN_E"), QStringLiteral("实交金额"), 0.08, Right_Aligned},
        {QStringLiteral("CHANG_DUAN_KUAN_JIN_E"), QStringLiteral("长短款金额"), 0.08, Right_Aligned},
        {QStringLiteral("KAI_SHI_SHI_JIAN"), QStringLiteral("开始时间"), 0.1},
        {QStringLiteral("JIE_SHU_SHI_JIAN"), QStringLiteral("结束时间"), 0.1},
        {QStringLiteral("CAO_ZUO_YUAN"), QStringLiteral("操作员"), 0.1},
        {QStringLiteral("SHI_JIAN"), QStringLiteral("操作时间"), 0.25},
    };
    // Written out rather than made by box(), because an empty field is what turns a total into the
    // row count.
    s.totals = {
        {.edit = QString::fromLatin1(Count.edit), .label = Count.label},
        box(Expected, "YING_JIAO_JIN_E"),
        box(Handed, "SHI_JIAO_JIN_E"),
        box(OverShort, "CHANG_DUAN_KUAN_JIN_E"),
    };
    s.reportFile = QStringLiteral("hand_overs.lrf");
    s.valueMemos = {QStringLiteral("Memo_YING_JIAO_JIN_E_VALUE"), QStringLiteral("Memo_SHI_JIAO_JIN_E_VALUE"),
                    QStringLiteral("Memo_CHANG_DUAN_KUAN_JIN_E_VALUE")};
    // The frame calls these three with the state of the current search, so they keep nothing
    // between calls and work from their arguments alone.
    s.statement = handoverStatement;
    s.rowText = handoverRowText;
    s.memos = handoverMemos;
    return s;
}

}  // namespace

// Built on the first call and shared afterwards; callers hold a reference to the one object, which
// lives until the program ends.
const Spec& Handovers() {
    static const Spec spec = makeHandovers();
    return spec;
}

}  // namespace HistoryList
