/*
 * Fills two report templates, one from the sheet list and one from the lines of a sheet, and
 * previews them. Both prepare methods keep one order: check that the query is open, load the
 * template, set captions and totals, set the number formats, attach the rows. The print methods
 * own the Report and open the preview only when the preparation returned true. Captions and totals
 * are plain texts written into named memos, while the rows come from the attached query.
 */
#include "core/app/AppContext.h"
#include "core/lists/TableQuery.h"
#include "core/report/Report.h"
#include "merchandise/stocktake/StockSheetList.h"
#include "merchandise/stocktake/StockSheetPage.h"
#include "merchandise/stocktake/Tform_stock_taking.h"

#include <QLineEdit>

// The list page's two printouts: the sheet list (stock_taking_group.lrf) and the lines of one
// sheet (stock_taking_detial.lrf).

namespace {

const QString Money_Format = QStringLiteral("0.00");

void setMemos(Report& report, const QList<std::pair<const char*, QString>>& memos) {
    for (const auto& [name, text] : memos)
        report.setMemo(QString::fromLatin1(name), text);
}

// Both templates name their three quantity memos alike, so one helper serves the two reports. A
// memo renamed in one template has to be renamed in the other as well, or here.
void formatValues(Report& report) {
    for (const char* memo :
         {"Memo_PAN_DIAN_SHU_LIANG_VALUE", "Memo_KU_CUN_SHU_LIANG_VALUE", "Memo_PAN_CUN_CHA_E_VALUE"})
        report.setMemoFormat(QString::fromLatin1(memo), Money_Format);
}

}  // namespace

bool StockSheetPage::prepareGroupReport(Report& report) {
    if (!m_group->isOpen())
        return false;
    if (!report.load(f.context().paths(), QStringLiteral("stock_taking_group.lrf"), f.context().prompts()))
        return false;
    // The four totals are copied as text from the page's edits, not summed again, so the printout
    // shows what the edits hold at this moment.
    setMemos(
        report,
        {{"Memo_DAN_HAO", QStringLiteral("单号")},
         {"Memo_PAN_DIAN_SHU_LIANG", QStringLiteral("盘点数量")},
         {"Memo_KU_CUN_SHU_LIANG", QStringLiteral("库存数量")},
         {"Memo_PAN_CUN_CHA_E", QStringLiteral("盘存差额")},
         {"Memo_CAO_ZUO_YUAN", QStringLiteral("操作员")},
         {"Memo_RI_QI", QStringLiteral("日期")},
         {"Memo_Record_Count", QStringLiteral("共有条数：") + Edit_GROUP_Records_Count->text()},
         {"Memo_ZONG_PAN_DIAN_SHU_LIANG", QStringLiteral("总盘点数量：") + Edit_PAN_DIAN_SHU_LIANG1->text()},
         {"Memo_ZONG_KU_CUN_SHU_LIANG", QStringLiteral("总库存数量：") + Edit_KU_CUN_SHU_LIANG1->text()},
         {"Memo_ZONG_PAN_CUN_CHA_E", QStringLiteral("总盘存差额：") + Edit_PAN_CUN_CHA_E1->text()},
         {"Memo_Title", QStringLiteral("盘点信息表")},
         {"MemoDateTime", QStringLiteral("时间: [Date] [Time]")},
         {"MemoPage", QStringLiteral("第 [Page#] 页")}});
    formatValues(report);
    report.setDataset(static_cast<const Dataset*>(m_group));
    return true;
}

// Works on the query it is given instead of m_detail, so that printSheet can pass one of its own.
// The number only goes into the title: 12 gives "盘点详情 单号(12)". It selects no rows, so the caller
// must pass the number the lines belong to.
bool StockSheetPage::prepareDetailReport(Report& report, TableQuery& lines, const QVariant& number) {
    if (!lines.isOpen())
        return false;
    if (!report.load(f.context().paths(), QStringLiteral("stock_taking_detial.lrf"), f.context().prompts()))
        return false;
    // Summed from the lines passed in, because the page's edits may belong to another sheet.
    const StockSheetList::Totals t = StockSheetList::Totals_Of(lines);
    setMemos(report,
             {{"Memo_TIAO_MA", QStringLiteral("条码")},
              {"Memo_PIN_MING", QStringLiteral("品名")},
              {"Memo_DAN_WEI", QStringLiteral("单位")},
              {"Memo_GUI_GE", QStringLiteral("规格")},
              {"Memo_PAN_DIAN_SHU_LIANG", QStringLiteral("盘点数量")},
              {"Memo_KU_CUN_SHU_LIANG", QStringLiteral("库存数量")},
              {"Memo_PAN_CUN_CHA_E", QStringLiteral("盘存差额")},
              {"Memo_Record_Count", QStringLiteral("共有条数：") + Money::fromUnits(t.count).toString(2)},
              {"Memo_ZONG_PAN_DIAN_SHU_LIANG", QStringLiteral("总盘点数量：") + t.counted.toString(2)},
              {"Memo_ZONG_KU_CUN_SHU_LIANG", QStringLiteral("总库存数量：") + t.book.toString(2)},
              {"Memo_ZONG_PAN_CUN_CHA_E", QStringLiteral("总盘存差额：") + t.difference.toString(2)},
              {"Memo_Title", QStringLiteral("盘点详情 单号(") + number.toString() + u')'},
              {"MemoDateTime", QStringLiteral("时间: [Date] [Time]")},
              {"MemoPage", QStringLiteral("第 [Page#] 页")}});
    formatValues(report);
    // The report gets the address of the query, not a copy, so the caller must keep the query
    // alive until the preview is done.
    report.setDataset(static_cast<const Dataset*>(&lines));
    return true;
}

void StockSheetPage::printGroup() {
    Report report;
    if (prepareGroupReport(report))
        report.preview(this);
}

void StockSheetPage::printDetail() {
    Report report;
    // The lines come from the detail list and the number from the current row of the sheet list,
    // so the title is right only while the two lists stand on the same sheet.
    if (prepareDetailReport(report, *m_detail, m_group->currentValue(QStringLiteral("DAN_HAO"))))
        report.preview(this);
}

void StockSheetPage::printSheet(qint64 number) {
    // Declared before the report, so it is destroyed after it.
    TableQuery lines(f.context().db(), QStringLiteral("PAN_DIAN_BIAO"));
    const StockSheetList::Statement s = StockSheetList::Detail_Statement(number);
    lines.setSql(s.sql, s.values);
    Report report;
    // The open has to come first: when it fails, && skips both the preparation and the preview.
    if (guarded(QStringLiteral("读取盘点单明细失败。"), [&] { lines.open(); }) &&
        prepareDetailReport(report, lines, number))
        report.preview(this);
}
