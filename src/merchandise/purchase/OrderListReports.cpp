/*
 * Fills the two report layouts of the order list page and shows them in a preview. Each prepare
 * method checks that its data is open, loads the layout, sets captions and totals, sets the number
 * formats and last hands over the dataset; when one of the first two steps fails it returns false
 * and the print method shows no preview. The document list takes its totals from the page's edits,
 * while the detail report computes them from the rows it is given. That lets the detail report
 * serve both the page's own m_detail and a query opened for a single document number.
 */
#include "core/app/AppContext.h"
#include "core/lists/TableQuery.h"
#include "core/report/Report.h"
#include "merchandise/purchase/OrderList.h"
#include "merchandise/purchase/OrderListPage.h"
#include "merchandise/purchase/Tform_orders.h"

#include <QLineEdit>

// The list page's two printouts: the document list (order_group.lrf) and the lines of one
// document (order_detial.lrf).

namespace {

const QString Money_Format = QStringLiteral("0.00");

// The memo names pass through fromLatin1, so they have to stay plain Latin text; the captions are
// already QString and may hold Chinese.
void setMemos(Report& report, const QList<std::pair<const char*, QString>>& memos) {
    for (const auto& [name, text] : memos)
        report.setMemo(QString::fromLatin1(name), text);
}

}  // namespace

bool OrderListPage::prepareGroupReport(Report& report) {
    if (!m_group->isOpen())
        return false;
    if (!report.load(f.context().paths(), QStringLiteral("order_group.lrf"), f.context().prompts()))
        return false;
    // The four totals are copied as text from the page's edits, so the printout repeats the
    // figures on the page and does not recalculate them from m_group.
    setMemos(report, {{"Memo_DAN_HAO", QStringLiteral("单号")},
                      {"Memo_GONG_YING_SHANG", QStringLiteral("供应商")},
                      {"Memo_SHU_LIANG", QStringLiteral("数量")},
                      {"Memo_JIN_E", QStringLiteral("金额")},
                      {"Memo_LEI_XING", QStringLiteral("类型")},
                      {"Memo_JING_SHOU_REN", QStringLiteral("经手人")},
                      {"Memo_RI_QI", QStringLiteral("日期")},
                      {"Memo_Record_Count", QStringLiteral("共有条数：") + Edit_GROUP_Records_Count->text()},
                      {"Memo_Avg_Price", QStringLiteral("平均进价：") + Edit_GROUP_Avg_Cost_Price->text()},
                      {"Memo_Quantity", QStringLiteral("总 数 量：") + Edit_GROUP_Quantity->text()},
                      {"Memo_Total", QStringLiteral("总 金 额：") + Edit_GROUP_Total->text()},
                      {"Memo_Title", QStringLiteral("订货单信息表")},
                      {"MemoDateTime", QStringLiteral("时间: [Date] [Time]")},
                      {"MemoPage", QStringLiteral("第 [Page#] 页")}});
    for (const char* memo : {"Memo_SHU_LIANG_VALUE", "Memo_JIN_E_VALUE"})
        report.setMemoFormat(QString::fromLatin1(memo), Money_Format);
    report.setDataset(static_cast<const Dataset*>(m_group));
    return true;
}

bool OrderListPage::prepareDetailReport(Report& report, TableQuery& lines) {
    if (!lines.isOpen())
        return false;
    if (!report.load(f.context().paths(), QStringLiteral("order_detial.lrf"), f.context().prompts()))
        return false;
    // These totals come from the rows passed in, not from the page, so they also fit a query that
    // the page never displayed.
    const OrderList::Totals t = OrderList::Totals_Of(lines);
    // Supplier, number and type are stored on every row of a document, so row 0 is enough for the
    // heading. With no rows the heading fields stay empty and row 0 is not read.
    const auto first = [&lines](const char* field) {
        return lines.rowCount() > 0 ? lines.value(0, lines.fieldIndex(QString::fromLatin1(field))).toString()
                                    : QString();
    };
    // The row count goes through Money like the other figures and so prints with two decimals:
    // three rows give 3.00.
    setMemos(report,
             {{"Memo_TIAO_MA", QStringLiteral("条码")},
              {"Memo_PIN_MING", QStringLiteral("品名")},
              {"Memo_LEI_BIE", QStringLiteral("类别")},
              {"Memo_JIN_JIA", QStringLiteral("进价")},
              {"Memo_SHU_LIANG", QStringLiteral("数量")},
              {"Memo_JIN_E", QStringLiteral("金额")},
              {"Memo_RI_QI", QStringLiteral("日期")},
              {"Memo_Title", QStringLiteral("进货单详情")},
              {"MemoDateTime", QStringLiteral("时间: [Date] [Time]")},
              {"Memo_Record_Count", QStringLiteral("共有条数：") + Money::fromUnits(t.count).toString(2)},
              {"Memo_Avg_Price", QStringLiteral("平均进价：") + t.average.toString(2)},
              {"Memo_Quantity", QStringLiteral("总 数 量：") + t.quantity.toString(2)},
              {"Memo_Total", QStringLiteral("总 金 额：") + t.amount.toString(2)},
              {"Memo_Order_Id", QStringLiteral("订货单号：") + first("PI_CI_RI_QI")},
              {"Memo_Supplier", QStringLiteral("供 应 商：") + first("GONG_YING_SHANG")},
              {"Memo_Type", QStringLiteral("订单类型：") + first("LEI_XING")}});
    for (const char* memo : {"Memo_JIN_JIA_VALUE", "Memo_SHU_LIANG_VALUE", "Memo_JIN_E_VALUE"})
        report.setMemoFormat(QString::fromLatin1(memo), Money_Format);
    report.setDataset(static_cast<const Dataset*>(&lines));
    return true;
}

void OrderListPage::printGroup() {
    Report report;
    if (prepareGroupReport(report))
        report.preview(this);
}

void OrderListPage::printDetail() {
    Report report;
    if (prepareDetailReport(report, *m_detail))
        report.preview(this);
}

// Opens a query of its own for the document number, so the rows in m_detail are left as they are.
void OrderListPage::printDocument(qint64 number) {
    TableQuery lines(f.context().db(), QStringLiteral("JIN_HUO_BIAO"));
    const OrderList::Statement s = OrderList::Detail_Statement(number);
    lines.setSql(s.sql, s.values);
    // Declared after lines, so the report is destroyed first and the dataset pointer it received
    // cannot outlive the query.
    Report report;
    // When guarded returns false for the open, the short circuit skips both the layout and the
    // preview.
    if (guarded(QStringLiteral("读取进货单明细失败。"), [&] { lines.open(); }) &&
        prepareDetailReport(report, lines))
        report.preview(this);
}
