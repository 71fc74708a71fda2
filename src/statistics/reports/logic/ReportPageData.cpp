// The seven pages of the statistics window, as the window shows, searches and prints them.
#include "statistics/reports/logic/ReportPages.h"

using namespace Qt::StringLiterals;

namespace ReportPages {

namespace {

using Kind = Input::Kind;

// Help texts shared by several pages. This one mentions only the next field because the date
// preset comes first among the inputs of each dated page, while Shop_Help mentions only the
// previous one because the shop list is the last visible input where it is used. Moving an input
// means checking its help text too.
const QString Date_Help = u"在此选择日期范围。按Tab转到下一个输入框。"_s;
const QString Min_Help = u"在此选择开始日期。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s;
const QString Max_Help = u"在此选择结束日期。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s;
const QString Category_Help = u"在此选择商品分类。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s;
const QString Shop_Help = u"在此选择要查询的店铺名称。按Shift+Tab转到上一个输入框。"_s;
const QString Sort_Help = u"在此选择排序方式。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s;
const QString Count_Help = u"在此选择要显示的记录数。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s;
// The bracketed parts are placeholders for the printout's page number and page count, so they have
// to survive a rewording or translation letter for letter.
const QString Page_Memo = u"第 [PAGE#] 页  共 [TOTALPAGES] 页"_s;

// Deliberately left without its closing bracket, so that a page can add a fixed condition inside
// it. Profits closes it with ")", the returns page with " AND SHU_LIANG<0)". A page that appends
// nothing would send an unbalanced statement.
const QString Date_Where =
    u"WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI AND LEI_BIE=:LEI_BIE AND GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG"_s;
// Pairs of a text to find and its replacement, for what is left of the template once unused
// clauses are taken out. With the leading condition gone, "( AND LEI_BIE=..." becomes
// "(LEI_BIE=...". Matching is by exact text, blanks included, so respacing a template means
// adjusting these pairs.
const QVector<std::pair<QString, QString>> Date_Clean_Ups = {{u"( AND "_s, u"("_s},
                                                             {u"WHERE (     )"_s, QString()}};
// Starts with its own AND, so that dropping the clause takes the connective along. It has to occur
// in the templates character for character, with the same blanks.
const QString Shop_Clause = u"AND GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG"_s;

// The date inputs of a dated page: preset, from, to.
QVector<Input> dateInputs(const QString& suffix) {
    // The suffix goes onto all three control names, and a page has to give the same one in
    // minInput and maxInput. It is "" and "1" on the item pages, then "2", "3" and "4". The other
    // inputs of a page count separately: the employee page has DateEdit_Min2 beside
    // ComboBox_Order_By3.
    return {{u"ComboBox_Date"_s + suffix, u"日期："_s, Kind::DateRange, 0, true, {}, {}, {}, Date_Help},
            {u"DateEdit_Min"_s + suffix, u"从"_s, Kind::MinDate, 0, true, {}, {}, {}, Min_Help},
            {u"DateEdit_Max"_s + suffix, u"到"_s, Kind::MaxDate, 0, true, {}, {}, {}, Max_Help}};
}

// `all` is the text of the entry that stands for no restriction, such as 所有店铺, and `column` is the
// table column the list belongs to. Row 0 is the default; the visible shop lists are put on row 1.
Input propertyList(const QString& name, const QString& label, const QString& all, const QString& column,
                   const QString& help, int row = 0, bool visible = true) {
    // Positional initialization in the order of Input's members: the empty braces skip the fixed
    // items, which only the Items kind fills in here. A member inserted in the middle of Input
    // would shift these values.
    return {name, label, Kind::PropertyList, row, visible, all, column, {}, help};
}

// The position of an item is what counts: the page's sortKeys have to list the matching keys in
// the same order. A hidden sort input gets no help text, as nobody can reach it.
Input sortInput(const QString& name, const QStringList& items, bool visible = true) {
    return {name, u"排序："_s, Kind::Items, 0, visible, {}, {}, items, visible ? Sort_Help : QString()};
}

// Carries no items, unlike the sort input, and like it drops its help text when hidden.
Input countInput(const QString& name, bool visible = true) {
    return {name, u"条数："_s, Kind::Count, 0, visible, {}, {}, {}, visible ? Count_Help : QString()};
}

// Turns pairs of memo name and text into Memo entries. The arguments are plain char16_t literals,
// which keeps the tables below free of the _s suffix; fromUtf16 copies each up to its terminating
// zero, so the returned list owns its texts and does not depend on the argument list.
QVector<Memo> headings(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list) {
    QVector<Memo> memos;
    for (const auto& [name, text] : list)
        memos.append({QString::fromUtf16(name), QString::fromUtf16(text)});
    return memos;
}

// The narrow groupings of the grouped pages: the keys (with the longest value grouped on its
// short copy, in bytes) and the sums of each select list, in its order. Longer values are
// grouped correctly too, only more slowly.
NarrowGrouping::Grouping itemGrouping() {
    // In the sums the first name is the alias used by the select list, the second the table column
    // that is added up: JIN_E is the sum of SHI_SHOU_JIN_E. The keys repeat the GROUP BY of
    // topItems, so a column added to or removed from that statement has to be changed here as
    // well, at the same position.
    return {u"XIAO_SHOU_BIAO"_s,
            {{u"TIAO_MA"_s, 32},
             {u"PIN_MING"_s, 96},
             {u"DAN_WEI"_s, 16},
             {u"GUI_GE"_s, 32},
             {u"LEI_BIE"_s, 48},
             {u"HUO_HAO"_s, 32},
             {u"PIN_PAI"_s, 32},
             {u"YAN_SE"_s, 16},
             {u"CHI_MA"_s, 16},
             {u"CAI_ZHI"_s, 16},
             {u"CHAN_DI"_s, 32}},
            {{u"SHU_LIANG"_s, u"SHU_LIANG"_s},
             {u"JIN_E"_s, u"SHI_SHOU_JIN_E"_s},
             {u"CHENG_BEN"_s, u"CHENG_BEN_JIN_E"_s},
             {u"LI_RUN"_s, u"LI_RUN_JIN_E"_s},
             {u"YUN_FEI"_s, u"YUN_FEI"_s},
             {u"TAX_VALUE1"_s, u"TAX_VALUE1"_s},
             {u"TAX_VALUE2"_s, u"TAX_VALUE2"_s},
             {u"TAX_VALUE3"_s, u"TAX_VALUE3"_s}}};
}

// Keys and sums repeat the select list of topMembers in its order: CI_SHU first, then SHU_LIANG,
// JIN_E and JI_FEN. This is not the order of that page's sort keys, which begin with JIN_E.
NarrowGrouping::Grouping memberGrouping() {
    return {u"HUI_YUAN_BIAO"_s,
            {{u"KA_HAO"_s, 32}, {u"XING_MING"_s, 48}, {u"XING_BIE"_s, 8}, {u"LEI_XING"_s, 32}},
            {{u"CI_SHU"_s, u"XIAO_FEI_CI_SHU"_s},
             {u"SHU_LIANG"_s, u"XIAO_FEI_SHU_LIANG"_s},
             {u"JIN_E"_s, u"XIAO_FEI_JIN_E"_s},
             {u"JI_FEN"_s, u"JI_FEN"_s}}};
}

// Pages 0 and 1 share their columns, search texts and printout; they differ in names, the
// return condition and the sort direction.
Page topItems(bool returns) {
    // Ending of the returns page's input and total names: ComboBox_Category for sales,
    // ComboBox_Category1 for returns. The inputs, clauses, sortInput, countInput, minInput and
    // maxInput below all have to use it, as they refer to one another by name. Buttons, grids and
    // queries have two separate names instead.
    const QString n = returns ? u"1"_s : QString();
    Page p;
    p.index = returns ? Top_Return_Items : Top_Sale_Items;
    p.tabSheet = returns ? u"TabSheet_Top_Return_Items"_s : u"TabSheet_Top_Sale_Items"_s;
    p.caption = returns ? u"  商品退货排行  "_s : u"  商品销售排行  "_s;
    p.button = returns ? u"BitBtn_Top_Returns"_s : u"BitBtn_Top_Sales"_s;
    p.buttonCaption = returns ? u"商品退货排行榜(&R)"_s : u"商品销售排行榜(&S)"_s;
    p.buttonHelp = returns ? u"点击此按钮，显示查看商品退货排行榜。快捷键：Alt+R。"_s
                           : u"点击此按钮，显示查看商品销售排行榜。快捷键：Alt+S。"_s;
    p.query = returns ? u"ZQuery_Top_Return_Items"_s : u"ZQuery_Top_Sale_Items"_s;
    p.table = u"XIAO_SHOU_BIAO"_s;
    p.grid = returns ? u"DBGrid_Top_Return_Items"_s : u"DBGrid_Top_Sale_Items"_s;
    p.popupMenu = returns ? u"PopupMenu_DBGrid_Top_Return_Items"_s : u"PopupMenu_DBGrid_Top_Sale_Items"_s;
    p.searchButton = returns ? u"BitBtn_Search_Top_Returns"_s : u"BitBtn_Search_Top_Sales"_s;
    p.printButton = returns ? u"BitBtn_Print_Return_Sales"_s : u"BitBtn_Print_Top_Sales"_s;
    p.exportButton = returns ? u"BitBtn_Export_Return_Sales"_s : u"BitBtn_Export_Top_Sales"_s;
    p.searchHelp = returns ? u"点击此按钮，查询商品退货排行。"_s : u"点击此按钮，查询商品销售排行。"_s;
    p.printHelp =
        returns ? u"点击此按钮，打印当前商品退货排行列表。"_s : u"点击此按钮，打印当前商品排行资料列表。"_s;
    p.exportHelp =
        returns ? u"点击此按钮，导出当前商品退货排行列表。"_s : u"点击此按钮，导出当前商品销售排行列表。"_s;
    p.inputs = dateInputs(n);
    // The order here is the order the help texts describe for Tab: dates, category, sorting,
    // count, shop. The sort items are listed as quantity, amount, cost, profit, and sortKeys below
    // follows the same sequence.
    p.inputs << propertyList(u"ComboBox_Category"_s + n, u"分类："_s, u"所有类别"_s, u"LEI_BIE"_s,
                             Category_Help)
             << sortInput(u"ComboBox_Order_By"_s + n, {u"数量"_s, u"金额"_s, u"成本"_s, u"利润"_s})
             << countInput(u"ComboBox_Record_Count"_s + n)
             << propertyList(u"ComboBox_Company_Name"_s + n, u"店铺："_s, u"所有店铺"_s,
                             u"GONG_SI_MING_CHENG"_s, Shop_Help, 1);
    // The returns condition tests the single sale line, not the sum, because WHERE is applied
    // before GROUP BY. An item sold 10 times and returned twice therefore appears on the returns
    // page with -2, not with 8.
    p.whereTemplates = {Date_Where + (returns ? u" AND SHU_LIANG<0)"_s : u")"_s)};
    // Each entry ties a piece of the template to its column and to the input that supplies the
    // value. The text has to match the template exactly, otherwise the piece could not be found
    // there and taken out when the input stands at its all entry.
    p.clauses = {{u"AND LEI_BIE=:LEI_BIE"_s, u"LEI_BIE"_s, u"ComboBox_Category"_s + n},
                 {Shop_Clause, u"GONG_SI_MING_CHENG"_s, u"ComboBox_Company_Name"_s + n}};
    p.cleanUps = Date_Clean_Ups;
    // Begins after the word SELECT and ends in the table name with a blank, so that the WHERE text
    // or the tail can follow directly. Adjacent literals are joined without a separator:
    // "SUM(SHU_" and "LIANG)" make one name, and a blank needed between two pieces has to be
    // inside one of them.
    p.selectList =
        u"TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,LEI_BIE,HUO_HAO,PIN_PAI,YAN_SE,CHI_MA,CAI_ZHI,CHAN_DI,SUM(SHU_"
        u"LIANG) AS SHU_LIANG,"
        u"SUM(SHI_SHOU_JIN_E) AS JIN_E,SUM(CHENG_BEN_JIN_E)AS CHENG_BEN,SUM(LI_RUN_JIN_E)AS "
        u"LI_RUN,SUM(YUN_FEI)AS YUN_FEI,SUM(TAX_VALUE1) AS TAX_VALUE1,"
        u"SUM(TAX_VALUE2) AS TAX_VALUE2,SUM(TAX_VALUE3)AS TAX_VALUE3 FROM XIAO_SHOU_BIAO "_s;
    // Ends in "order by " with its blank, because the chosen sort key completes it, for instance
    // "order by SHU_LIANG DESC". The GROUP BY has to name the eleven plain columns of the select
    // list.
    p.tail =
        u"GROUP BY TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,LEI_BIE,HUO_HAO,PIN_PAI,YAN_SE,CHI_MA,CAI_ZHI,CHAN_DI order by "_s;
    p.sortInput = u"ComboBox_Order_By"_s + n;
    // Returned quantities are negative, so the largest return is the smallest number: ascending
    // order puts -12 before -3, as descending order puts 12 before 3 on the sales page.
    const QString dir = returns ? u" ASC"_s : u" DESC"_s;
    // One key for each item of the sort input, by position: the third item, 成本, sorts by
    // CHENG_BEN. The keys are aliases of the select list, so the order is that of the sums, not of
    // single lines.
    p.sortKeys = {u"SHU_LIANG"_s + dir, u"JIN_E"_s + dir, u"CHENG_BEN"_s + dir, u"LI_RUN"_s + dir};
    p.countInput = u"ComboBox_Record_Count"_s + n;
    p.minInput = u"DateEdit_Min"_s + n;
    p.maxInput = u"DateEdit_Max"_s + n;
    // The grouping describes the same keys and sums as selectList, so the two have to be changed
    // together.
    p.grouping = itemGrouping();
    // The returns page reads only the returned lines, through their own index.
    p.itemSaleLines = !returns;
    // Only part of the selected fields is shown. HUO_HAO, PIN_PAI and the like are still needed as
    // grouping keys, and YUN_FEI and the three tax fields feed the totals below, so none of them
    // can leave the select list for not being a column. The last flag is true for the figures and
    // false for the texts.
    p.columns = {{u"TIAO_MA"_s, u"条码"_s, 0.1, false},   {u"PIN_MING"_s, u"品名"_s, 0.195, false},
                 {u"DAN_WEI"_s, u"单位"_s, 0.1, false},   {u"GUI_GE"_s, u"规格"_s, 0.1, false},
                 {u"LEI_BIE"_s, u"类别"_s, 0.14, false},  {u"SHU_LIANG"_s, u"销售数量"_s, 0.08, true},
                 {u"JIN_E"_s, u"销售金额"_s, 0.08, true}, {u"CHENG_BEN"_s, u"销售成本"_s, 0.08, true},
                 {u"LI_RUN"_s, u"销售利润"_s, 0.08, true}};
    // Goes into the middle of the total labels: 总, 退货 and 数量： give 总退货数量： on the returns page.
    const QString kind = returns ? u"退货"_s : u"销售"_s;
    // Picks one of two help texts by page, so that both pages can share one list of totals. It
    // captures the flag by value and takes plain literals, which fromUtf16 copies.
    const auto help = [returns](const char16_t* sale, const char16_t* ret) {
        return QString::fromUtf16(returns ? ret : sale);
    };
    // A total names result fields, that is aliases, and adds up all it names: the tax total takes
    // three fields, so 5, 2 and 1 in a row count as 8. The last value is the memo in the printout;
    // the tax and shipping totals give none, and the member then keeps its default.
    p.totals = {{u"Edit_Sales_Quantity"_s + n,
                 u"总"_s + kind + u"数量："_s,
                 {u"SHU_LIANG"_s},
                 true,
                 true,
                 help(u"此处显示当前销售排行商品销售总数量。", u"此处显示当前退货商品的总数量。"),
                 u"Memo_ZONG_SHU_LIANG"_s},
                {u"Edit_Sales_Amount"_s + n,
                 u"总"_s + kind + u"金额："_s,
                 {u"JIN_E"_s},
                 true,
                 true,
                 help(u"此处显示当前销售排行商品销售总金额。", u"此处显示当前退货商品的总退货金额。"),
                 u"Memo_ZONG_JIN_E"_s},
                {u"Edit_Cost_Amount"_s + n,
                 u"总"_s + kind + u"成本："_s,
                 {u"CHENG_BEN"_s},
                 false,
                 true,
                 help(u"此处显示当前销售排行商品总销售成本。", u""),
                 u"Memo_ZONG_CHENG_BEN"_s},
                {u"Edit_Profit_Amount"_s + n,
                 u"总"_s + kind + u"利润："_s,
                 {u"LI_RUN"_s},
                 false,
                 true,
                 help(u"此处显示当前销售排行商品销售总利润。", u"此处显示当前退货商品的总退货利润。"),
                 u"Memo_ZONG_LI_RUN"_s},
                {u"Edit_Tax_Amount"_s + n,
                 u"总税收金额："_s,
                 {u"TAX_VALUE1"_s, u"TAX_VALUE2"_s, u"TAX_VALUE3"_s},
                 false,
                 false,
                 help(u"此处显示当前销售排行商品税收总金额。", u"此处显示当前退货商品的总税收金额。")},
                {u"Edit_Shipping_Amount"_s + n,
                 returns ? u"运费金额："_s : u"总运费金额："_s,
                 {u"YUN_FEI"_s},
                 false,
                 false,
                 help(u"此处显示当前销售排行商品运费总金额。", u"此处显示当前退货商品的总运费金额。")}};
    // Pairs of label and field for the current row. The fields have to exist in the select list,
    // though not necessarily among the columns.
    p.status = {
        {u"条码："_s, u"TIAO_MA"_s},   {u"品名："_s, u"PIN_MING"_s},      {u"单位："_s, u"DAN_WEI"_s},
        {u"规格："_s, u"GUI_GE"_s},    {u"类别："_s, u"LEI_BIE"_s},       {u"销售数量："_s, u"SHU_LIANG"_s},
        {u"销售金额："_s, u"JIN_E"_s}, {u"销售成本："_s, u"CHENG_BEN"_s}, {u"销售利润："_s, u"LI_RUN"_s}};
    // Set by the two item pages alone; the other pages keep the default of Page.
    p.statusEndsWithBlanks = true;
    p.reportFile = returns ? u"top_returns.lrf"_s : u"top_sales.lrf"_s;
    p.reportTitle = returns ? u"商品退货排行榜"_s : u"商品销售排行榜"_s;
    // The memo names are the same for both item pages although each has its own report file, so a
    // memo renamed in one layout has to be renamed in the other too. The printout has headings for
    // seven fields, fewer than the grid has columns.
    p.headings = headings({{u"Memo_TIAO_MA", u"条码"},
                           {u"Memo_PIN_MING", u"品名"},
                           {u"Memo_LEI_BIE", u"类别"},
                           {u"Memo_SHU_LIANG", u"数量"},
                           {u"Memo_JIN_E", u"金额"},
                           {u"Memo_CHENG_BEN", u"成本"},
                           {u"Memo_LI_RUN", u"利润"}});
    // The item pages put a bare hyphen between the two dates; the employee, profit and income
    // pages have blanks around it.
    p.rangeMemoPrefix = u"日期："_s;
    p.rangeSeparator = u"-"_s;
    p.valueMemos = {u"Memo_SHU_LIANG_VALUE"_s, u"Memo_JIN_E_VALUE"_s, u"Memo_CHENG_BEN_VALUE"_s,
                    u"Memo_LI_RUN_VALUE"_s};
    p.pageMemo = Page_Memo;
    return p;
}

// Ranks members by the consumption figures kept in the member table itself. There are no dates to
// restrict, so minInput, maxInput and the range texts for the printout stay at their defaults.
Page topMembers() {
    Page p;
    p.index = Top_Members;
    p.tabSheet = u"TabSheet_Top_Members"_s;
    p.caption = u"  会员消费排行  "_s;
    p.button = u"BitBtn_Top_Members"_s;
    p.buttonCaption = u"会员消费排行榜(&M)"_s;
    p.buttonHelp = u"点击此按钮，显示查看会员消费排行榜。快捷键：Alt+M。"_s;
    p.query = u"ZQuery_Top_Members"_s;
    p.table = u"HUI_YUAN_BIAO"_s;
    p.grid = u"DBGrid_Top_Members"_s;
    p.popupMenu = u"PopupMenu_DBGrid_Top_Members"_s;
    p.searchButton = u"BitBtn_Search_Top_Members"_s;
    p.printButton = u"BitBtn_Print_Top_Members"_s;
    p.exportButton = u"BitBtn_Export_Top_Members"_s;
    p.searchHelp = u"点击此按钮，查询会员消费排行。"_s;
    p.printHelp = u"点击此按钮，打印当前会员消费排行列表。"_s;
    p.exportHelp = u"点击此按钮，导出当前会员消费排行列表。"_s;
    // The member table has no shop column: the shop filter stays out of view at its all entry.
    p.inputs = {
        propertyList(u"ComboBox_Category2"_s, u"类型："_s, u"所有级别"_s, u"LEI_XING"_s, QString()),
        {u"ComboBox_Sex"_s, u"性别："_s, Kind::Items, 0, true, {}, {}, {u"所有"_s, u"男"_s, u"女"_s}, {}},
        sortInput(u"ComboBox_Order_By2"_s, {u"消费金额"_s, u"消费数量"_s, u"消费次数"_s, u"消费积分"_s}),
        countInput(u"ComboBox_Record_Count2"_s),
        propertyList(u"ComboBox_Company_Name5"_s, u"公司："_s, u"所有店铺"_s, u"GONG_SI_MING_CHENG"_s,
                     QString(), 1, false)};
    // The shop condition is part of the template although HUI_YUAN_BIAO has no such column. It
    // relies on the hidden shop input staying at 所有店铺, which takes the clause out; showing that
    // input would let a condition on a missing column into the statement.
    p.whereTemplates = {
        u"WHERE (LEI_XING=:LEI_XING AND XING_BIE=:XING_BIE AND GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG)"_s};
    // The first clause has no AND because it stands directly after the bracket; the other two
    // bring theirs along.
    p.clauses = {{u"LEI_XING=:LEI_XING"_s, u"LEI_XING"_s, u"ComboBox_Category2"_s},
                 {u"AND XING_BIE=:XING_BIE"_s, u"XING_BIE"_s, u"ComboBox_Sex"_s},
                 {Shop_Clause, u"GONG_SI_MING_CHENG"_s, u"ComboBox_Company_Name5"_s}};
    // The blanks are counted. Dropping the type leaves "( AND XING_BIE", which the first pair
    // mends. Dropping type and sex leaves two blanks, "(  AND GONG_SI", which needs the second
    // pair. Dropping all three leaves "WHERE (  )", which the last pair removes entirely, since an
    // empty bracket is not valid SQL.
    p.cleanUps = {{u"( AND "_s, u"("_s}, {u"(  AND "_s, u"("_s}, {u"WHERE (  )"_s, QString()}};
    p.selectList =
        u"KA_HAO,XING_MING,XING_BIE,LEI_XING,SUM(XIAO_FEI_CI_SHU)AS CI_SHU,SUM(XIAO_FEI_SHU_LIANG) AS "
        u"SHU_LIANG,SUM(XIAO_FEI_JIN_E)AS JIN_E,"
        u"SUM(JI_FEN)AS JI_FEN FROM HUI_YUAN_BIAO "_s;
    p.tail = u"GROUP BY KA_HAO,XING_MING,XING_BIE,LEI_XING order by "_s;
    p.sortInput = u"ComboBox_Order_By2"_s;
    // Follows the items of the sort input: amount, quantity, number of purchases, points. The
    // select list has another order, so take care not to copy that one.
    p.sortKeys = {u"JIN_E DESC"_s, u"SHU_LIANG DESC"_s, u"CI_SHU DESC"_s, u"JI_FEN DESC"_s};
    p.countInput = u"ComboBox_Record_Count2"_s;
    p.grouping = memberGrouping();
    // Set on this page only; the other six keep the default of Page.
    p.showsErrors = true;
    p.columns = {{u"KA_HAO"_s, u"卡号"_s, 0.11, false},   {u"XING_MING"_s, u"姓名"_s, 0.195, false},
                 {u"XING_BIE"_s, u"性别"_s, 0.1, false},  {u"LEI_XING"_s, u"类型"_s, 0.15, false},
                 {u"CI_SHU"_s, u"消费次数"_s, 0.1, true}, {u"SHU_LIANG"_s, u"消费数量"_s, 0.1, true},
                 {u"JIN_E"_s, u"消费金额"_s, 0.1, true},  {u"JI_FEN"_s, u"消费积分"_s, 0.1, true}};
    p.totals = {{u"Edit_XIAO_FEI_CI_SHU"_s,
                 u"总消费次数："_s,
                 {u"CI_SHU"_s},
                 false,
                 true,
                 u"此处显示当前会员排行的总消费次数。"_s,
                 u"Memo_ZONG_CI_SHU"_s},
                {u"Edit_XIAO_FEI_SHU_LIANG"_s,
                 u"总消费数量："_s,
                 {u"SHU_LIANG"_s},
                 true,
                 true,
                 u"此处显示当前会员排行的总消费数量。"_s,
                 u"Memo_ZONG_SHU_LIANG"_s},
                {u"Edit_XIAO_FEI_JIN_E"_s,
                 u"总消费金额："_s,
                 {u"JIN_E"_s},
                 true,
                 true,
                 u"此处显示当前会员排行的总消费金额。"_s,
                 u"Memo_ZONG_JIN_E"_s},
                {u"Edit_XIAO_FEI_JI_FEN"_s,
                 u"总消费积分："_s,
                 {u"JI_FEN"_s},
                 false,
                 true,
                 u"此处显示当前会员排行的总消费积分。"_s,
                 u"Memo_ZONG_JI_FEN"_s}};
    p.status = {{u"卡号："_s, u"KA_HAO"_s},     {u"姓名："_s, u"XING_MING"_s},
                {u"性别："_s, u"XING_BIE"_s},   {u"类型："_s, u"LEI_XING"_s},
                {u"消费金额："_s, u"JIN_E"_s},  {u"消费数量："_s, u"SHU_LIANG"_s},
                {u"消费次数："_s, u"CI_SHU"_s}, {u"消费积分："_s, u"JI_FEN"_s}};
    p.reportFile = u"top_customers.lrf"_s;
    p.reportTitle = u"会员消费排行榜"_s;
    // Entries go by the name of the memo in the report, not by field: the heading for LEI_XING
    // belongs to Memo_JI_BIE.
    p.headings = headings({{u"Memo_KA_HAO", u"卡号"},
                           {u"Memo_XING_MING", u"姓名"},
                           {u"Memo_XING_BIE", u"性别"},
                           {u"Memo_JI_BIE", u"类型"},
                           {u"Memo_JIN_E", u"消费金额"},
                           {u"Memo_SHU_LIANG", u"消费数量"},
                           {u"Memo_CI_SHU", u"消费次数"},
                           {u"Memo_JI_FEN", u"消费积分"}});
    p.valueMemos = {u"Memo_SHU_LIANG_VALUE"_s, u"Memo_JIN_E_VALUE"_s, u"Memo_CI_SHU_VALUE"_s,
                    u"Memo_JI_FEN_VALUE"_s};
    // Not the shared Page_Memo: the placeholder is spelled [Page#] here and the gap between the
    // two halves is one blank wider.
    p.pageMemo = u"第 [Page#] 页   共 [TOTALPAGES] 页"_s;
    return p;
}

// Adds up the sale lines per salesperson. It reads the same table as the item pages, but groups by
// one column and describes its reading by summaryKey and summaryList in place of a NarrowGrouping.
Page topEmployees() {
    Page p;
    p.index = Top_Employees;
    p.tabSheet = u"TabSheet_Top_Employees"_s;
    p.caption = u"  员工业绩排行  "_s;
    p.button = u"BitBtn_Top_Employees"_s;
    p.buttonCaption = u"员工业绩排行榜(&E)"_s;
    p.buttonHelp = u"点击此按钮，显示查看员工销售业绩排行榜。快捷键：Alt+E。"_s;
    p.query = u"ZQuery_Top_Employees"_s;
    p.table = u"XIAO_SHOU_BIAO"_s;
    p.grid = u"DBGrid_Top_Employees"_s;
    p.popupMenu = u"PopupMenu_DBGrid_Top_Employees"_s;
    p.searchButton = u"BitBtn_Search_Top_Employees"_s;
    p.printButton = u"BitBtn_Print_Top_Employees"_s;
    p.exportButton = u"BitBtn_Export_Top_Employees"_s;
    p.searchHelp = u"点击此按钮，查询员工销售业绩排行。"_s;
    p.printHelp = u"点击此按钮，打印当前员工销售业绩排行列表。"_s;
    p.exportHelp = u"点击此按钮，导出当前员工销售业绩排行列表。"_s;
    // Date suffix "2" goes with sort and count suffix "3" and shop suffix "4" on this page. The
    // names are independent of one another, so take them from the inputs and do not derive one
    // from another.
    p.inputs = dateInputs(u"2"_s);
    p.inputs << sortInput(u"ComboBox_Order_By3"_s,
                          {u"销售金额"_s, u"销售数量"_s, u"销售成本"_s, u"销售利润"_s})
             << countInput(u"ComboBox_Record_Count3"_s)
             << Input{u"ComboBox_Salesman"_s,
                      u"员工："_s,
                      Kind::EmployeeCodes,
                      0,
                      true,
                      u"所有员工"_s,
                      {},
                      {},
                      u"在此选择要查询的员工。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s}
             << propertyList(u"ComboBox_Company_Name4"_s, u"店铺："_s, u"所有店铺"_s, u"GONG_SI_MING_CHENG"_s,
                             Shop_Help, 1);
    // Written out in full because Date_Where restricts the category, while this page restricts the
    // salesperson in its place. It opens with the same two date conditions, so Date_Clean_Ups fits
    // it as well.
    p.whereTemplates = {
        u"WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI AND XIAO_SHOU_YUAN=:XIAO_SHOU_YUAN AND GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG)"_s};
    p.clauses = {{u"AND XIAO_SHOU_YUAN=:XIAO_SHOU_YUAN"_s, u"XIAO_SHOU_YUAN"_s, u"ComboBox_Salesman"_s},
                 {Shop_Clause, u"GONG_SI_MING_CHENG"_s, u"ComboBox_Company_Name4"_s}};
    p.cleanUps = Date_Clean_Ups;
    // Shipping is not selected here, and accordingly the page has no shipping total. The tax
    // fields have no column but are needed for the tax total.
    p.selectList =
        u"XIAO_SHOU_YUAN,SUM(SHI_SHOU_JIN_E)AS JIN_E,SUM(SHU_LIANG) AS SHU_LIANG,SUM(CHENG_BEN_JIN_E)AS "
        u"CHENG_BEN,"
        u"SUM(LI_RUN_JIN_E) AS LI_RUN,SUM(TAX_VALUE1)AS TAX_VALUE1,SUM(TAX_VALUE2)AS "
        u"TAX_VALUE2,SUM(TAX_VALUE3)AS TAX_VALUE3"
        u" FROM XIAO_SHOU_BIAO "_s;
    p.tail = u"GROUP BY XIAO_SHOU_YUAN order by "_s;
    p.sortInput = u"ComboBox_Order_By3"_s;
    // Amount comes first here, then quantity, as in this page's sort items. On the item pages the
    // two are the other way round.
    p.sortKeys = {u"JIN_E DESC"_s, u"SHU_LIANG DESC"_s, u"CHENG_BEN DESC"_s, u"LI_RUN DESC"_s};
    p.countInput = u"ComboBox_Record_Count3"_s;
    p.summaryKey = u"XIAO_SHOU_YUAN"_s;
    // The same eight columns as in selectList and in the same order, but by alias and without SUM,
    // for reading from figures already added up by summaryKey. A column added to one list belongs
    // in the other at the same place.
    p.summaryList = u"XIAO_SHOU_YUAN,JIN_E,SHU_LIANG,CHENG_BEN,LI_RUN,TAX_VALUE1,TAX_VALUE2,TAX_VALUE3"_s;
    p.minInput = u"DateEdit_Min2"_s;
    p.maxInput = u"DateEdit_Max2"_s;
    p.columns = {{u"XIAO_SHOU_YUAN"_s, u"销售员"_s, 0.317, false},
                 {u"JIN_E"_s, u"销售金额"_s, 0.16, true},
                 {u"SHU_LIANG"_s, u"销售数量"_s, 0.16, true},
                 {u"CHENG_BEN"_s, u"销售成本"_s, 0.16, true},
                 {u"LI_RUN"_s, u"销售利润"_s, 0.16, true}};
    p.totals = {{u"Edit_Tax_Amount2"_s,
                 u"总销售税收："_s,
                 {u"TAX_VALUE1"_s, u"TAX_VALUE2"_s, u"TAX_VALUE3"_s},
                 false,
                 false,
                 u"此处显示当前员工排行的总销售税收。"_s},
                {u"Edit_Sales_Quantity2"_s,
                 u"总销售数量："_s,
                 {u"SHU_LIANG"_s},
                 true,
                 true,
                 u"此处显示当前员工排行的总销售数量。"_s,
                 u"Memo_ZONG_SHU_LIANG"_s},
                {u"Edit_Sales_Amount2"_s,
                 u"总销售金额："_s,
                 {u"JIN_E"_s},
                 true,
                 true,
                 u"此处显示当前员工排行的总销售金额。"_s,
                 u"Memo_ZONG_JIN_E"_s},
                {u"Edit_Cost_Amount2"_s,
                 u"总销售成本："_s,
                 {u"CHENG_BEN"_s},
                 false,
                 true,
                 u"此处显示当前员工排行的总销售成本。"_s,
                 u"Memo_ZONG_CHENG_BEN"_s},
                {u"Edit_Profit_Amount2"_s,
                 u"总销售利润："_s,
                 {u"LI_RUN"_s},
                 false,
                 true,
                 u"此处显示当前员工排行的总销售利润。"_s,
                 u"Memo_ZONG_LI_RUN"_s}};
    p.status = {{u"销售员："_s, u"XIAO_SHOU_YUAN"_s},
                {u"销售金额："_s, u"JIN_E"_s},
                {u"销售数量："_s, u"SHU_LIANG"_s},
                {u"销售成本："_s, u"CHENG_BEN"_s},
                {u"销售利润："_s, u"LI_RUN"_s}};
    p.reportFile = u"top_employees.lrf"_s;
    p.reportTitle = u"员工业绩排行榜"_s;
    p.headings = headings({{u"Memo_XIAO_SHOU_YUAN", u"销售员"},
                           {u"Memo_SHU_LIANG", u"销售数量"},
                           {u"Memo_JIN_E", u"销售金额"},
                           {u"Memo_CHENG_BEN", u"销售成本"},
                           {u"Memo_LI_RUN", u"销售利润"}});
    p.rangeMemoPrefix = u"日期："_s;
    p.rangeSeparator = u" - "_s;
    p.valueMemos = {u"Memo_SHU_LIANG_VALUE"_s, u"Memo_JIN_E_VALUE"_s, u"Memo_CHENG_BEN_VALUE"_s,
                    u"Memo_LI_RUN_VALUE"_s};
    p.pageMemo = Page_Memo;
    return p;
}

// Pages 4 and 5 keep their hidden sort and count inputs; neither changes the statement.
Page profits() {
    // One row per day of sales. The day order is fixed in the tail, so sortInput and sortKeys are
    // left empty even though a hidden sort input exists.
    Page p;
    p.index = Profits;
    p.tabSheet = u"TabSheet_Profits"_s;
    p.caption = u"  销售利润统计  "_s;
    p.button = u"BitBtn_Profits"_s;
    p.buttonCaption = u"销售利润统计(&P)"_s;
    p.buttonHelp = u"点击此按钮，显示查看商品销售利润统计。快捷键：Alt+P。"_s;
    p.query = u"ZQuery_Profits"_s;
    p.table = u"XIAO_SHOU_BIAO"_s;
    p.grid = u"DBGrid_Profits"_s;
    p.popupMenu = u"PopupMenu_DBGrid_Profits"_s;
    p.searchButton = u"BitBtn_Search_Profits"_s;
    p.printButton = u"BitBtn_Print_Profits"_s;
    p.exportButton = u"BitBtn_Export_Profits"_s;
    p.searchHelp = u"点击此按钮，查询销售利润统计。"_s;
    p.printHelp = u"点击此按钮，打印当前销售利润统计列表。"_s;
    p.exportHelp = u"点击此按钮，导出当前销售利润统计。"_s;
    p.inputs = dateInputs(u"3"_s);
    p.inputs << propertyList(u"ComboBox_Category3"_s, u"分类："_s, u"所有类别"_s, u"LEI_BIE"_s, Category_Help)
             << propertyList(u"ComboBox_Company_Name2"_s, u"店铺："_s, u"所有店铺"_s, u"GONG_SI_MING_CHENG"_s,
                             Shop_Help, 1)
             << sortInput(u"ComboBox_Order_By4"_s,
                          {u"销售利润"_s, u"销售数量"_s, u"销售金额"_s, u"销售成本"_s}, false)
             << countInput(u"ComboBox_Record_Count4"_s, false);
    // Needs nothing beyond the closing bracket: sales and returned lines both count, so a return
    // lowers the figures of its day.
    p.whereTemplates = {Date_Where + u")"_s};
    // The templates and clause texts of the pages with this flag are written in capitals
    // throughout. Keep new ones so: a clause in mixed case would no longer match an upper-cased
    // template.
    p.upperCaseTemplate = true;
    p.clauses = {{u"AND LEI_BIE=:LEI_BIE"_s, u"LEI_BIE"_s, u"ComboBox_Category3"_s},
                 {Shop_Clause, u"GONG_SI_MING_CHENG"_s, u"ComboBox_Company_Name2"_s}};
    p.cleanUps = Date_Clean_Ups;
    // The margin is worked out from the sums of the day, not averaged over the lines: a profit of
    // 50 on 200 gives 25. The CASE covers a day whose sales and returns cancel out to 0, where the
    // division would fail, and gives 0 instead. TI_CHENG is selected but is neither a column nor
    // part of a total.
    p.selectList =
        u"RI_QI,SUM(SHU_LIANG) AS SHU_LIANG,"
        u"SUM(SHI_SHOU_JIN_E) AS JIN_E,SUM(CHENG_BEN_JIN_E)AS CHENG_BEN,SUM(TI_CHENG_JIN_E)AS "
        u"TI_CHENG,SUM(LI_RUN_JIN_E)AS LI_RUN,"
        u"case when sum(SHI_SHOU_JIN_E) <> 0 then sum(LI_RUN_JIN_E) / sum(SHI_SHOU_JIN_E)*100 else 0 end AS "
        u"LI_RUN_LV,SUM(TAX_VALUE1) AS TAX_VALUE1,"
        u"SUM(TAX_VALUE2) AS TAX_VALUE2,SUM(TAX_VALUE3)AS TAX_VALUE3 FROM XIAO_SHOU_BIAO "_s;
    // A complete ORDER BY, unlike the tails that end in "order by " and wait for a sort key.
    // Nothing may be appended to it.
    p.tail = u"GROUP BY RI_QI order by RI_QI"_s;
    p.countInput = u"ComboBox_Record_Count4"_s;
    p.summaryKey = u"RI_QI"_s;
    // JIN_E and LI_RUN are already sums here, so the margin is computed from them directly, with
    // the same guard against 0. Adding up margins stored per part would be wrong. The ten columns
    // keep the order of selectList.
    p.summaryList =
        u"RI_QI,SHU_LIANG,JIN_E,CHENG_BEN,TI_CHENG,LI_RUN,"
        u"case when JIN_E <> 0 then LI_RUN / JIN_E*100 else 0 end AS LI_RUN_LV,TAX_VALUE1,TAX_VALUE2,TAX_VALUE3"_s;
    p.minInput = u"DateEdit_Min3"_s;
    p.maxInput = u"DateEdit_Max3"_s;
    p.columns = {{u"RI_QI"_s, u"销售日期"_s, 0.16, false}, {u"SHU_LIANG"_s, u"销售数量"_s, 0.16, true},
                 {u"JIN_E"_s, u"销售金额"_s, 0.16, true},  {u"CHENG_BEN"_s, u"销售成本"_s, 0.16, true},
                 {u"LI_RUN"_s, u"销售利润"_s, 0.16, true}, {u"LI_RUN_LV"_s, u"利润率"_s, 0.16, true}};
    // The one percentage column. It has no total because percentages do not add up: 50 on 200 and
    // 10 on 100 are 25 and 10 percent, yet together 60 on 300, which is 20 percent and not 35.
    p.percentField = u"LI_RUN_LV"_s;
    p.totals = {{u"Edit_Tax_Amount3"_s,
                 u"总税收金额："_s,
                 {u"TAX_VALUE1"_s, u"TAX_VALUE2"_s, u"TAX_VALUE3"_s},
                 false,
                 false,
                 u"此处显示当前商品利润排行的总税收金额。"_s},
                {u"Edit_Sales_Quantity3"_s,
                 u"总销售数量："_s,
                 {u"SHU_LIANG"_s},
                 false,
                 true,
                 u"此处显示当前商品利润排行的总销售数量。"_s,
                 u"Memo_ZONG_SHU_LIANG"_s},
                {u"Edit_Sales_Amount3"_s,
                 u"总销售金额："_s,
                 {u"JIN_E"_s},
                 true,
                 true,
                 u"此处显示当前商品利润排行的总销售金额。"_s,
                 u"Memo_ZONG_JIN_E"_s},
                {u"Edit_Cost_Amount3"_s,
                 u"总销售成本："_s,
                 {u"CHENG_BEN"_s},
                 false,
                 true,
                 u"此处显示当前商品利润排行的总销售成本。"_s,
                 u"Memo_ZONG_CHENG_BEN"_s},
                {u"Edit_Profit_Amount3"_s,
                 u"总销售利润："_s,
                 {u"LI_RUN"_s},
                 true,
                 true,
                 u"此处显示当前商品利润排行的总销售利润。"_s,
                 u"Memo_ZONG_LI_RUN"_s}};
    p.status = {{u"销售日期："_s, u"RI_QI"_s},
                {u"销售数量："_s, u"SHU_LIANG"_s},
                {u"销售金额："_s, u"JIN_E"_s},
                {u"销售成本："_s, u"CHENG_BEN"_s},
                {u"销售利润："_s, u"LI_RUN"_s}};
    p.reportFile = u"profits.lrf"_s;
    p.reportTitle = u"销售利润统计"_s;
    p.headings = headings({{u"Memo_RI_QI", u"销售日期"},
                           {u"Memo_SHU_LIANG", u"销售数量"},
                           {u"Memo_JIN_E", u"销售金额"},
                           {u"Memo_CHENG_BEN", u"销售成本"},
                           {u"Memo_LI_RUN", u"销售利润"}});
    p.rangeMemoPrefix = u"日期："_s;
    p.rangeSeparator = u" - "_s;
    p.valueMemos = {u"Memo_SHU_LIANG_VALUE"_s, u"Memo_JIN_E_VALUE"_s, u"Memo_CHENG_BEN_VALUE"_s,
                    u"Memo_LI_RUN_VALUE"_s};
    p.pageMemo = Page_Memo;
    return p;
}

// Adds up payments per day from ZHI_FU_BIAO, not sale lines, so the fields differ from those of
// the other dated pages. As on the profit page the day order is fixed; neither a grouping nor a
// summary key is given.
Page incomes() {
    Page p;
    p.index = Incomes;
    p.tabSheet = u"TabSheet_incomes"_s;
    p.caption = u"  销售收入统计    "_s;
    p.button = u"BitBtn_Incomes"_s;
    p.buttonCaption = u"销售收入统计(&I)"_s;
    p.buttonHelp = u"点击此按钮，显示查看商品销售收入统计。快捷键：Alt+I。"_s;
    p.query = u"ZQuery_Incomes"_s;
    p.table = u"ZHI_FU_BIAO"_s;
    p.grid = u"DBGrid_Incomes"_s;
    p.popupMenu = u"PopupMenu_DBGrid_Incomes"_s;
    p.searchButton = u"BitBtn_Search_Incomes"_s;
    p.printButton = u"BitBtn_Print_Incomes"_s;
    p.exportButton = u"BitBtn_Export_Incomes"_s;
    p.searchHelp = u"点击此按钮，查询商品销售收入统计。"_s;
    p.printHelp = u"点击此按钮，打印当前收入统计列表。"_s;
    p.exportHelp = u"点击此按钮，导出当前收入统计列表。"_s;
    p.inputs = dateInputs(u"4"_s);
    // The kind of income is a fixed list without a column, since it selects a whole template and
    // not a value for a clause. Its order is tied to whereTemplates below.
    p.inputs << Input{u"ComboBox_Category4"_s,
                      u"分类："_s,
                      Kind::Items,
                      0,
                      true,
                      {},
                      {},
                      {u"所有收入"_s, u"商品销售"_s, u"会员充值"_s},
                      Category_Help}
             << Input{u"ComboBox_Cashier"_s,
                      u"收银员："_s,
                      Kind::EmployeeCodes,
                      0,
                      true,
                      u"所有收银员"_s,
                      {},
                      {},
                      u"在此选择收银员。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s}
             << propertyList(u"ComboBox_Company_Name3"_s, u"店铺："_s, u"所有店铺"_s, u"GONG_SI_MING_CHENG"_s,
                             Shop_Help, 1)
             << sortInput(u"ComboBox_Order_By5"_s,
                          {u"销售利润"_s, u"销售数量"_s, u"销售金额"_s, u"销售成本"_s}, false)
             << countInput(u"ComboBox_Record_Count5"_s, false);
    // Open at the end like Date_Where, so that each kind of income can add its condition before
    // the bracket closes.
    const QString where =
        u"WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI AND SHOU_YIN_YUAN=:SHOU_YIN_YUAN AND GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG"_s;
    // One template per entry of the income kind, by position: all incomes, then sales with
    // YE_WU_LEI_XING=0, then member top-ups with 1. The top-up template adds a condition after the
    // bracket. That holds because the bracket still contains YE_WU_LEI_XING=1 when the cashier and
    // shop clauses drop out, so the WHERE before it stays.
    p.whereTemplates = {where + u")"_s, where + u" AND YE_WU_LEI_XING=0)"_s,
                        where + u" AND YE_WU_LEI_XING=1)AND CHU_ZHI_KA_JIN_E=0"_s};
    // Names the input whose current entry picks the template. This is why the category has no
    // entry among the clauses below.
    p.kindInput = u"ComboBox_Category4"_s;
    p.upperCaseTemplate = true;
    p.clauses = {{u"AND SHOU_YIN_YUAN=:SHOU_YIN_YUAN"_s, u"SHOU_YIN_YUAN"_s, u"ComboBox_Cashier"_s},
                 {Shop_Clause, u"GONG_SI_MING_CHENG"_s, u"ComboBox_Company_Name3"_s}};
    p.cleanUps = Date_Clean_Ups;
    // XIAN_JIN and YING_SHOU are the same expression, cash taken less change given: 100 in cash
    // with 20 back counts 80 in both, and 20 in ZHAO_LING. Cheques, debit cards, gift cards and
    // electronic accounts are selected too, but no column or total of this page uses them.
    p.selectList =
        u"RI_QI,"
        u"SUM(XIAN_JIN_JIN_E-ZHAO_LING_JIN_E)AS XIAN_JIN,"
        u"SUM(ZHI_PIAO_JIN_E)AS ZHI_PIAO,"
        u"SUM(JIE_JI_KA_JIN_E)AS JIE_JI_KA,SUM(LI_PIN_KA_JIN_E)AS LI_PIN_KA,SUM(DIAN_ZI_ZHANG_HU_JIN_E)AS "
        u"DIAN_ZI_ZHANG_HU "
        u",sum(SHI_SHOU_JIN_E)AS SHI_SHOU ,SUM(ZHAO_LING_JIN_E)AS ZHAO_LING,SUM(XIAN_JIN_JIN_E-ZHAO_LING_JIN_E) AS YING_SHOU,SUM(CHU_ZHI_KA_JIN_E)AS CHU_ZHI_KA, SUM(XIN_YONG_KA_JIN_E)AS XIN_YONG_KA FROM ZHI_FU_BIAO "_s;
    p.tail = u"GROUP BY RI_QI order by RI_QI"_s;
    p.countInput = u"ComboBox_Record_Count5"_s;
    p.minInput = u"DateEdit_Min4"_s;
    p.maxInput = u"DateEdit_Max4"_s;
    // The star marks the three income columns: net cash, member card and credit card. The totals
    // further down cover the same three, besides the takings and the change.
    p.columns = {
        {u"RI_QI"_s, u"销售日期"_s, 0.138, false},         {u"XIAN_JIN"_s, u"现金金额"_s, 0.138, true},
        {u"SHI_SHOU"_s, u"总收现金额"_s, 0.138, true},     {u"ZHAO_LING"_s, u"找零金额"_s, 0.138, true},
        {u"YING_SHOU"_s, u"* 现金收入"_s, 0.138, true},    {u"CHU_ZHI_KA"_s, u"* 会员卡收入"_s, 0.138, true},
        {u"XIN_YONG_KA"_s, u"* 信用卡收入"_s, 0.138, true}};
    p.totals = {{u"Edit_YING_SHOU"_s,
                 u"现金收入："_s,
                 {u"YING_SHOU"_s},
                 true,
                 true,
                 u"此处显示当前收入统计列表的现金收入金额。"_s,
                 u"Memo_ZONG_YING_SHOU"_s},
                {u"Edit_SHI_SHOU"_s,
                 u"总收现金额："_s,
                 {u"SHI_SHOU"_s},
                 true,
                 true,
                 u"此处显示当前收入统计列表的总收款金额。"_s,
                 u"Memo_ZONG_SHI_SHOU"_s},
                {u"Edit_ZHAO_LING"_s,
                 u"总找零金额："_s,
                 {u"ZHAO_LING"_s},
                 false,
                 true,
                 u"此处显示当前收入统计列表的总找零金额。"_s,
                 u"Memo_ZONG_ZHAO_LING"_s},
                {u"Edit_HUI_YUAN_KA_XIAO_FEI"_s,
                 u"会员卡收入："_s,
                 {u"CHU_ZHI_KA"_s},
                 true,
                 true,
                 u"此处显示当前收入统计列表的会员卡收入金额。"_s},
                {u"Edit_XIN_YONG_KA_XIAO_FEI"_s,
                 u"信用卡收入："_s,
                 {u"XIN_YONG_KA"_s},
                 true,
                 true,
                 u"此处显示当前收入统计列表的信用卡收入金额。"_s}};
    // Labels differ between places for the same field: YING_SHOU is 现金收入 in the grid and totals
    // but 实收金额 here and in the printout. Go by the field name when changing one of them.
    p.status = {{u"日期："_s, u"RI_QI"_s},
                {u"总收金额："_s, u"SHI_SHOU"_s},
                {u"找零金额："_s, u"ZHAO_LING"_s},
                {u"实收金额："_s, u"YING_SHOU"_s}};
    p.reportFile = u"incomes.lrf"_s;
    p.reportTitle = u"销售收入统计"_s;
    p.headings = headings({{u"Memo_RI_QI", u"日期"},
                           {u"Memo_YING_SHOU", u"实收金额"},
                           {u"Memo_SHI_SHOU", u"总收金额"},
                           {u"Memo_ZHAO_LING", u"找零金额"}});
    p.rangeMemoPrefix = u"销售日期："_s;
    p.rangeSeparator = u" - "_s;
    p.valueMemos = {u"Memo_YING_SHOU_VALUE"_s, u"Memo_SHI_SHOU_VALUE"_s, u"Memo_ZHAO_LING_VALUE"_s};
    p.pageMemo = Page_Memo;
    return p;
}

// Lists the stock item by item from SHANG_PIN_BIAO, without dates, shop or grouping: each result
// row is one table row. That is what allows it to be read in portions by ID.
Page inventorys() {
    Page p;
    p.index = Inventorys;
    p.tabSheet = u"TabSheet_inventorys"_s;
    p.caption = u"  商品库存统计  "_s;
    p.button = u"BitBtn_Inventorys"_s;
    p.buttonCaption = u"商品库存统计(&N)"_s;
    p.buttonHelp = u"点击此按钮，显示查看商品库存统计。快捷键：Alt+N。"_s;
    p.query = u"ZQuery_inventorys"_s;
    p.table = u"SHANG_PIN_BIAO"_s;
    p.grid = u"DBGrid_Inventorys"_s;
    p.popupMenu = u"PopupMenu_DBGrid_inventorys"_s;
    p.searchButton = u"BitBtn_Search_Inventorys"_s;
    p.printButton = u"BitBtn_Print_Inventorys"_s;
    p.exportButton = u"BitBtn_Export_Inventorys"_s;
    p.searchHelp = u"点击此按钮，查询商品库存统计。"_s;
    p.printHelp = u"点击此按钮，打印当前商品库存列表。"_s;
    p.exportHelp = u"点击此按钮，导出当前商品库存列表。"_s;
    p.inputs = {
        propertyList(u"ComboBox_Category5"_s, u"类别："_s, u"所有类别"_s, u"LEI_BIE"_s, Category_Help),
        sortInput(u"ComboBox_Order_By6"_s, {u"默认排列"_s, u"库存数量"_s, u"库存金额"_s, u"会员价库存"_s,
                                            u"库存成本"_s, u"库存利润"_s}),
        countInput(u"ComboBox_Record_Count6"_s)};
    // A single condition, so the clause carries no AND. Without a category "WHERE ()" is left,
    // with no blank inside, and the clean-up below removes it whole.
    p.whereTemplates = {u"WHERE (LEI_BIE=:LEI_BIE)"_s};
    p.upperCaseTemplate = true;
    p.clauses = {{u"LEI_BIE=:LEI_BIE"_s, u"LEI_BIE"_s, u"ComboBox_Category5"_s}};
    p.cleanUps = {{u"WHERE ()"_s, QString()}};
    // Values are computed per row. With 10 in stock, a retail price of 5 and a purchase price of
    // 3, KU_CUN_JIN_E is 50, KU_CUN_CHENG_BEN 30 and KU_CUN_LI_RUN 20. The profit spells out both
    // products again because standard SQL does not let a select list refer to its own aliases.
    p.selectList =
        u"TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,LEI_BIE,GONG_YING_SHANG,HUO_HAO,PIN_PAI,YAN_SE,CHI_MA,CAI_ZHI,CHAN_"
        u"DI,KU_CUN_SHU_LIANG,"
        u"(KU_CUN_SHU_LIANG*LING_SHOU_JIA) AS KU_CUN_JIN_E,(KU_CUN_SHU_LIANG*HUI_YUAN_JIA) AS "
        u"HUI_YUAN_JIA_JIN_E,(KU_CUN_SHU_LIANG*JIN_JIA) AS "
        u"KU_CUN_CHENG_BEN,(KU_CUN_SHU_LIANG*LING_SHOU_JIA-KU_CUN_SHU_LIANG*JIN_JIA)AS KU_CUN_LI_RUN"
        u" FROM SHANG_PIN_BIAO "_s;
    p.tail = u"order by "_s;
    p.sortInput = u"ComboBox_Order_By6"_s;
    // Six keys for the six sort items. The first, 默认排列, is the id order, in which PagePortions can
    // fetch a portion as an id range; for the other five it has to read the ids in the list's
    // order beforehand.
    p.sortKeys = {u"ID ASC"_s,
                  u"KU_CUN_SHU_LIANG DESC"_s,
                  u"KU_CUN_JIN_E DESC"_s,
                  u"HUI_YUAN_JIA_JIN_E DESC"_s,
                  u"KU_CUN_CHENG_BEN DESC"_s,
                  u"KU_CUN_LI_RUN DESC"_s};
    p.countInput = u"ComboBox_Record_Count6"_s;
    // Set on this page only. The grouped pages have no ID per result row by which a row could be
    // placed in the list, so the flag would not suit them.
    p.windowed = true;
    p.columns = {{u"TIAO_MA"_s, u"条码"_s, 0.1, false},
                 {u"PIN_MING"_s, u"品名"_s, 0.15, false},
                 {u"DAN_WEI"_s, u"单位"_s, 0.08, false},
                 {u"GUI_GE"_s, u"规格"_s, 0.08, false},
                 {u"LEI_BIE"_s, u"类别"_s, 0.105, false},
                 {u"GONG_YING_SHANG"_s, u"供应商"_s, 0.1, false},
                 {u"KU_CUN_SHU_LIANG"_s, u"库存数量"_s, 0.07, true},
                 {u"KU_CUN_JIN_E"_s, u"库存金额"_s, 0.07, true},
                 {u"HUI_YUAN_JIA_JIN_E"_s, u"会员价库存"_s, 0.07, true},
                 {u"KU_CUN_CHENG_BEN"_s, u"库存成本"_s, 0.07, true},
                 {u"KU_CUN_LI_RUN"_s, u"库存利润"_s, 0.07, true}};
    // Common beginning of the help texts below; each total appends its own ending, for example
    // 总库存数量。
    const QString stockHelp = u"此处显示当前商品库存统计列表中的"_s;
    p.totals = {{u"Edit_KU_CUN_SHU_LIANG"_s,
                 u"总库存数量："_s,
                 {u"KU_CUN_SHU_LIANG"_s},
                 true,
                 true,
                 stockHelp + u"总库存数量。"_s,
                 u"Memo_ZONG_SHU_LIANG"_s},
                {u"Edit_KU_CUN_CHENG_BEN"_s,
                 u"总库存成本："_s,
                 {u"KU_CUN_CHENG_BEN"_s},
                 true,
                 true,
                 stockHelp + u"总库存成本。"_s,
                 u"Memo_ZONG_CHENG_BEN"_s},
                {u"Edit_KU_CUN_JIN_E"_s,
                 u"总库存金额："_s,
                 {u"KU_CUN_JIN_E"_s},
                 true,
                 true,
                 stockHelp + u"总库存金额。"_s,
                 u"Memo_ZONG_JIN_E"_s},
                {u"Edit_HUI_YUAN_JIA_JIN_E"_s,
                 u"会员价金额："_s,
                 {u"HUI_YUAN_JIA_JIN_E"_s},
                 false,
                 true,
                 stockHelp + u"总库存金额。"_s,
                 u"Memo_HUI_YUAN_JIA_JIN_E"_s},
                {u"Edit_KU_CUN_LI_RUN"_s,
                 u"总库存利润："_s,
                 {u"KU_CUN_LI_RUN"_s},
                 false,
                 true,
                 stockHelp + u"总库存利润。"_s,
                 u"Memo_ZONG_LI_RUN"_s}};
    p.status = {{u"条码："_s, u"TIAO_MA"_s},          {u"品名："_s, u"PIN_MING"_s},
                {u"单位："_s, u"DAN_WEI"_s},          {u"规格："_s, u"GUI_GE"_s},
                {u"类别："_s, u"LEI_BIE"_s},          {u"库存数量："_s, u"KU_CUN_SHU_LIANG"_s},
                {u"库存金额："_s, u"KU_CUN_JIN_E"_s}, {u"库存成本："_s, u"KU_CUN_CHENG_BEN"_s},
                {u"库存利润："_s, u"KU_CUN_LI_RUN"_s}};
    p.reportFile = u"inventorys.lrf"_s;
    p.reportTitle = u"商品库存统计"_s;
    // Sale price values at the member price have a column and a total but no heading in this list,
    // nor a value memo below.
    p.headings = headings({{u"Memo_TIAO_MA", u"条码"},
                           {u"Memo_PIN_MING", u"品名"},
                           {u"Memo_LEI_BIE", u"类别"},
                           {u"Memo_KU_CUN_SHU_LIANG", u"库存数量"},
                           {u"Memo_KU_CUN_CHENG_BEN", u"库存成本"},
                           {u"Memo_KU_CUN_JIN_E", u"库存金额"},
                           {u"Memo_KU_CUN_LI_RUN", u"库存利润"}});
    p.valueMemos = {u"Memo_KU_CUN_SHU_LIANG_VALUE"_s, u"Memo_KU_CUN_JIN_E_VALUE"_s,
                    u"Memo_KU_CUN_CHENG_BEN_VALUE"_s, u"Memo_KU_CUN_LI_RUN_VALUE"_s};
    p.pageMemo = Page_Memo;
    return p;
}

}  // namespace

// The table is built on the first call, which C++ guarantees to happen once even with several
// threads, and the reference stays valid until the program ends. The builders use the QString
// constants at the top of the file, so do not call this from the initializer of a global in
// another file: those constants might not be constructed yet.
const QVector<Page>& Pages() {
    // The order gives the page numbers used in the comments: items sold 0, items returned 1,
    // members 2, employees 3, profits 4, incomes 5, stock 6. Each builder also sets its own index,
    // so a reordering concerns both places.
    static const QVector<Page> pages{topItems(false), topItems(true), topMembers(), topEmployees(),
                                     profits(),       incomes(),      inventorys()};
    return pages;
}

}  // namespace ReportPages
