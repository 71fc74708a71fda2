/*
 * Shows a card's sales lines above and its points exchanges below, both read by a single
 * MemberRecords search. A search that succeeds rewrites the totals, the member line, the column
 * widths and the status bar; it runs on the first show, from the search button and after the
 * exchange dialog closes. Whether the exchange table exists is asked once, at construction:
 * without it the lower panel is built but hidden, and its totals and column layout are skipped.
 * Printing takes captions and figures from the labels and boxes on screen.
 */
#include "members/balances/windows/Tform_member_records.h"

#include "core/app/AppContext.h"
#include "core/base/Formats.h"
#include "core/db/DbError.h"
#include "core/lists/ListCommands.h"
#include "core/lists/ListGridColumns.h"
#include "core/lists/TableQuery.h"
#include "core/report/Report.h"
#include "members/balances/logic/MemberRecords.h"
#include "members/balances/windows/Tform_point_change.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>

namespace {

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment Centre = Qt::AlignCenter;

// Cost and profit have 0 where the other columns have a fraction, in line with their hidden totals
// below the grid. The other fractions add up to 0.95.
const ListGridColumn Sales_Columns[] = {
    {"TIAO_MA", u"条码", 0.10, Left},   {"PIN_MING", u"品名", 0.21, Left},   {"DAN_WEI", u"单位", 0.10, Left},
    {"GUI_GE", u"规格", 0.10, Left},    {"SHU_LIANG", u"数量", 0.10, Right}, {"JIN_E", u"金额", 0.10, Right},
    {"JI_FEN", u"积分", 0.10, Right},   {"CHENG_BEN", u"成本", 0, Right},    {"LI_RUN", u"利润", 0, Right},
    {"RI_QI", u"销售日期", 0.14, Left},
};

// These fractions add up to 0.97; layoutGrids passes them on only when the exchange table exists.
const ListGridColumn Exchange_Columns[] = {
    {"ID", u"序号", 0.08, Centre},
    {"DUI_HUAN_RI_QI", u"兑换日期", 0.12, Left},
    {"KA_HAO", u"会员卡号", 0.08, Left},
    {"DUI_HUAN_JI_FEN", u"兑换积分", 0.08, Right},
    {"DUI_HUAN_NEI_RONG", u"兑换商品", 0.18, Left},
    {"GONG_SI_MING_CHENG", u"店铺名称", 0.16, Left},
    {"CAO_ZUO_REN", u"操作员", 0.12, Left},
    {"SHI_JIAN", u"操作时间", 0.15, Left},
};

// Quantities, points and counts go through here as well as amounts, so the figures in the totals
// and the status bar all have two decimals.
QString money(Money m) {
    return m.toString(2);
}

}  // namespace

// The answer of Table_Exists is handed to MemberRecords and read back through withExchanges(); a
// table created later is noticed only by a window opened after that.
Tform_member_records::Tform_member_records(AppContext& context, QWidget* parent)
    : RecordsFrame(context, QStringLiteral("Panel_Top"), QStringLiteral("BitBtn_Close"), parent),
      m_records(new MemberRecords(context.db(),
                                  context.db().Table_Exists(QStringLiteral("JI_FEN_DUI_HUAN_BIAO")), this)) {
    setObjectName(QStringLiteral("form_member_records"));
    setWindowTitle(QStringLiteral("会员消费记录和积分记录"));
    ListGrid::Setup_Columns(m_records->ZQuery_Member_Records(), Sales_Columns);
    // Done with or without the exchange table, because the grid over this list is built in both
    // cases.
    ListGrid::Setup_Columns(m_records->ZQuery_JI_FEN_DUI_HUAN(), Exchange_Columns);
    m_records->ZQuery_JI_FEN_DUI_HUAN().setRowNumberField(QStringLiteral("ID"));

    // addButton places a button just before the close button, so the order of these calls is the
    // order in the row: search, exchange, print, export, close.
    BitBtn_Change_Point = addButton(QStringLiteral("BitBtn_Change_Point"), QStringLiteral("兑换积分(F2)"),
                                    QStringLiteral("点击此按钮开始积分兑换。快捷键：F2。"));
    connect(BitBtn_Change_Point, &QPushButton::clicked, this,
            &Tform_member_records::BitBtn_Change_PointClick);
    // Present without commands of their own: the lists' menus print and export.
    addButton(QStringLiteral("BitBtn_Print"), QStringLiteral("打印"), QString())->hide();
    addButton(QStringLiteral("BitBtn_Export"), QStringLiteral("导出"), QString())->hide();

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    // Both panels are built in any case. The labels, boxes and grid of the exchanges are therefore
    // valid pointers even when their panel is not shown.
    Panel1 = buildSalesPanel();
    Panel3 = buildExchangePanel();
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(Panel3);
    // Without the exchange table the sales lines fill the window.
    Panel3->setVisible(m_records->withExchanges());

    // The strip goes in without a panel around it. The member line sits in the sales panel here,
    // so showing it takes height from the sales grid and leaves the strip alone.
    setUpLayout(m_strip.panel, Splitter1);
    // Keeps the status bar on the current sales line as the user moves through the grid; the
    // exchange list has no such link.
    connect(&m_records->ZQuery_Member_Records(), &TableQuery::currentRowChanged, this,
            &Tform_member_records::Datasource_Member_RecordsDataChange);
}

// Creates the sales half and stores its widgets in members, so it must run before showTotals,
// layoutGrids or prepareReport touches them.
QWidget* Tform_member_records::buildSalesPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    Panel_Member_Information = RecordsParts::Member_Panel(panel);
    DBGrid_Member_Records = RecordsParts::Make_Grid(this, QStringLiteral("DBGrid_Member_Records"),
                                                    m_records->ZQuery_Member_Records());
    // The lambdas name the list outright, so the menu works on the sales lines whichever grid has
    // the focus.
    RecordsParts::Grid_Menu(
        this, DBGrid_Member_Records, QStringLiteral("PopupMenu_DBGrid_Member_Records"),
        QStringLiteral("MenuItem_Export"), QStringLiteral("MenuItem_Print"),
        [this] { exportList(List::Sales); }, [this] { printList(List::Sales); });

    auto* totals = new QWidget(panel);
    totals->setObjectName(QStringLiteral("Panel_Center"));
    // This label and the next two are members because prepareReport prints their captions; the
    // cost and profit labels stay local, as the report has no use for them.
    Label_Sales_Quantity =
        RecordsParts::Named_Label(totals, QStringLiteral("Label_Sales_Quantity"), QStringLiteral("总数量："));
    Label_Sales_Amount =
        RecordsParts::Named_Label(totals, QStringLiteral("Label_Sales_Amount"), QStringLiteral("总金额："));
    Label_Point_Amount =
        RecordsParts::Named_Label(totals, QStringLiteral("Label_Point_Amount"), QStringLiteral("消费积分："));
    Edit_Sales_Quantity = RecordsParts::Total_Box(totals, QStringLiteral("Edit_Sales_Quantity"),
                                                  QStringLiteral("此处显示销售总数量。"));
    Edit_Sales_Amount = RecordsParts::Total_Box(totals, QStringLiteral("Edit_Sales_Amount"),
                                                QStringLiteral("此处显示销售总金额。"));
    // The last argument turns off the bold type Total_Box uses by default.
    Edit_Cost_Amount = RecordsParts::Total_Box(totals, QStringLiteral("Edit_Cost_Amount"),
                                               QStringLiteral("此处显示销售总成本。"), false);
    Edit_Profit_Amount = RecordsParts::Total_Box(totals, QStringLiteral("Edit_Profit_Amount"),
                                                 QStringLiteral("此处显示销售总利润。"), false);
    Edit_Point_Amount = RecordsParts::Total_Box(totals, QStringLiteral("Edit_Point_Amount"),
                                                QStringLiteral("此处显示消费总积分。"));
    QLabel* costLabel =
        RecordsParts::Named_Label(totals, QStringLiteral("Label_Cost_Amount"), QStringLiteral("总成本："));
    QLabel* profitLabel =
        RecordsParts::Named_Label(totals, QStringLiteral("Label_Profit_Amount"), QStringLiteral("总利润："));
    // Cost and profit are summed but not shown.
    for (QWidget* w :
         std::initializer_list<QWidget*>{costLabel, profitLabel, Edit_Cost_Amount, Edit_Profit_Amount})
        w->hide();
    auto* row = new QHBoxLayout(totals);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(
        RecordsParts::Named_Label(totals, QStringLiteral("Label5"), QStringLiteral("会员消费积分记录↑：")));
    row->addStretch();
    // The hidden cost and profit pairs join the row too. A layout gives hidden widgets no room, so
    // the points follow the amount without a gap.
    for (auto [label, edit] : {std::pair{Label_Sales_Quantity, Edit_Sales_Quantity},
                               {Label_Sales_Amount, Edit_Sales_Amount},
                               {costLabel, Edit_Cost_Amount},
                               {profitLabel, Edit_Profit_Amount},
                               {Label_Point_Amount, Edit_Point_Amount}}) {
        row->addWidget(label);
        row->addWidget(edit);
    }
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    // The member line stands on top and is hidden at first. The grid alone has a stretch, so it
    // gives up the height when the line appears and gets it back afterwards.
    l->addWidget(Panel_Member_Information);
    l->addWidget(DBGrid_Member_Records, 1);
    l->addWidget(totals);
    return panel;
}

// Creates the lower half: grid, menu and totals as in the sales panel, but no member line, since
// the one above serves both lists.
QWidget* Tform_member_records::buildExchangePanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel3"));
    DBGrid_JI_FEN_DUI_HUAN = RecordsParts::Make_Grid(this, QStringLiteral("DBGrid_JI_FEN_DUI_HUAN"),
                                                     m_records->ZQuery_JI_FEN_DUI_HUAN());
    RecordsParts::Grid_Menu(
        this, DBGrid_JI_FEN_DUI_HUAN, QStringLiteral("PopupMenu_DBGrid_JI_FEN_DUI_HUAN"),
        QStringLiteral("MenuItem_Export_JI_FEN_BIAO"), QStringLiteral("MenuItem_Print_JI_FEN_BIAO"),
        [this] { exportList(List::Exchanges); }, [this] { printList(List::Exchanges); });
    auto* totals = new QWidget(panel);
    totals->setObjectName(QStringLiteral("Panel_Bottom"));
    // These three captions are printed with their boxes by prepareReport, so they are members like
    // those of the sales panel.
    Label_Sales_Quantity1 = RecordsParts::Named_Label(totals, QStringLiteral("Label_Sales_Quantity1"),
                                                      QStringLiteral("总兑换次数："));
    Label_Sales_Amount1 = RecordsParts::Named_Label(totals, QStringLiteral("Label_Sales_Amount1"),
                                                    QStringLiteral("总兑换积分："));
    Label_Point_Amount1 = RecordsParts::Named_Label(totals, QStringLiteral("Label_Point_Amount1"),
                                                    QStringLiteral("总可用积分："));
    Edit_Dui_Huan_Ci_Shu = RecordsParts::Total_Box(totals, QStringLiteral("Edit_Dui_Huan_Ci_Shu"),
                                                   QStringLiteral("此处显示会员总兑换次数。"));
    Edit_Dui_Huan_Ji_Fen = RecordsParts::Total_Box(totals, QStringLiteral("Edit_Dui_Huan_Ji_Fen"),
                                                   QStringLiteral("此处显示会员总兑换积分。"));
    Edit_Ke_Yong_Ji_Fen = RecordsParts::Total_Box(totals, QStringLiteral("Edit_Ke_Yong_Ji_Fen"),
                                                  QStringLiteral("此处显示会员总可用积分。"));
    auto* row = new QHBoxLayout(totals);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(
        RecordsParts::Named_Label(totals, QStringLiteral("Label6"), QStringLiteral("会员积分兑换记录↑：")));
    row->addStretch();
    for (auto [label, edit] : {std::pair{Label_Sales_Quantity1, Edit_Dui_Huan_Ci_Shu},
                               {Label_Sales_Amount1, Edit_Dui_Huan_Ji_Fen},
                               {Label_Point_Amount1, Edit_Ke_Yong_Ji_Fen}}) {
        row->addWidget(label);
        row->addWidget(edit);
    }
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(DBGrid_JI_FEN_DUI_HUAN, 1);
    l->addWidget(totals);
    return panel;
}

void Tform_member_records::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show: a window brought forward again keeps its inputs and lists.
    if (!m_shown) {
        // Set before FormShow, whose search may stop at an error message; a second show event in
        // that time does not start it again.
        m_shown = true;
        FormShow();
    }
}

void Tform_member_records::FormShow() {
    // The dates are set first because the click runs the search at once and reads them from the
    // strip.
    RecordsParts::Start_This_Month(m_strip);
    BitBtn_Search->click();
    // A successful search has laid out the columns already; this call covers a search that failed
    // and returned before doing so.
    layoutGrids();
    // The two lists start with equal heights.
    const int half = Splitter1->height() / 2;
    Splitter1->setSizes({half, half});
}

void Tform_member_records::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The widths depend on the window's width, so they are worked out again whenever it changes.
    layoutGrids();
}

void Tform_member_records::layoutGrids() {
    ListGrid::Layout_Columns(DBGrid_Member_Records, m_records->ZQuery_Member_Records(), Sales_Columns,
                             width());
    // Without the exchange table the lower grid is hidden and needs no widths.
    if (m_records->withExchanges())
        ListGrid::Layout_Columns(DBGrid_JI_FEN_DUI_HUAN, m_records->ZQuery_JI_FEN_DUI_HUAN(),
                                 Exchange_Columns, width());
}

// Reads the strip and refreshes everything that shows the result. Besides the button,
// BitBtn_Change_PointClick calls it directly, so it must not rely on having been clicked.
void Tform_member_records::BitBtn_SearchClick() {
    try {
        m_records->search(m_strip.Edit_Card_Id->text(), m_strip.DateEdit_Min->date(),
                          m_strip.DateEdit_Max->date());
    } catch (const DbError& e) {
        m_context.prompts().message(QStringLiteral("查询会员记录失败：") + e.message(),
                                    QStringLiteral("错误"));
        // After a failed search the boxes, the member line and the status bar keep what they
        // showed before.
        return;
    }
    showTotals();
    RecordsParts::Show_Member_Line(Panel_Member_Information, m_records->memberLine());
    layoutGrids();
    // Called directly as well as by signal: the new list may stand on the same row number as the
    // old one while the line behind it is another.
    Datasource_Member_RecordsDataChange();
}

// Copies the figures MemberRecords keeps from its last search into the boxes; nothing is added up
// here.
void Tform_member_records::showTotals() {
    const MemberRecords::SalesTotals& s = m_records->salesTotals();
    Edit_Sales_Quantity->setText(money(s.quantity));
    Edit_Sales_Amount->setText(money(s.amount));
    Edit_Cost_Amount->setText(money(s.cost));
    Edit_Profit_Amount->setText(money(s.profit));
    Edit_Point_Amount->setText(money(s.points));
    // Without the exchange table the lower boxes keep their initial 0.00.
    if (!m_records->withExchanges())
        return;
    const MemberRecords::ExchangeTotals& e = m_records->exchangeTotals();
    Edit_Dui_Huan_Ci_Shu->setText(money(e.count));
    Edit_Dui_Huan_Ji_Fen->setText(money(e.points));
    Edit_Ke_Yong_Ji_Fen->setText(money(e.available));
}

// The status bar follows the current sales line: the count and the line's main values.
void Tform_member_records::Datasource_Member_RecordsDataChange() {
    const TableQuery& q = m_records->ZQuery_Member_Records();
    // Before the list has been opened the status bar is left as it is.
    if (!q.isOpen())
        return;
    // An open list with no rows or no current row brings back the default hint, so values of an
    // earlier line do not linger.
    if (q.isEmpty() || q.currentRow() < 0) {
        restoreHint();
        return;
    }
    // text shows a field as it is stored; figure takes it through toMoney first, so quantity,
    // amount and points look the same here as in the totals.
    auto text = [&q](const char* field) { return q.currentValue(QString::fromLatin1(field)).toString(); };
    auto figure = [&q](const char* field) {
        return money(toMoney(q.currentValue(QString::fromLatin1(field))));
    };
    // With 12 lines this reads 共 12 条. The hover hints of the frame write to these labels too, so
    // the texts stand until a hint or the next row change replaces them.
    m_statusCount->setText(QStringLiteral("共 ") + QString::number(q.rowCount()) + QStringLiteral(" 条"));
    // The parts are joined by two blanks. Cost and profit are left out here as they are below the
    // grid.
    m_statusText->setText(
        QStringList{QStringLiteral("条码：") + text("TIAO_MA"), QStringLiteral("品名：") + text("PIN_MING"),
                    QStringLiteral("单位：") + text("DAN_WEI"), QStringLiteral("规格：") + text("GUI_GE"),
                    QStringLiteral("数量：") + figure("SHU_LIANG"),
                    QStringLiteral("金额：") + figure("JIN_E"), QStringLiteral("积分：") + figure("JI_FEN")}
            .join(QStringLiteral("  ")));
}

// The dialog for the card shown; both lists, the totals and the member line are read again
// when it closes, whatever was done in it.
void Tform_member_records::BitBtn_Change_PointClick() {
    // With a window of that name already open the click does nothing, so no second exchange dialog
    // appears.
    if (m_context.windows().find(QStringLiteral("form_point_change")))
        return;
    Tform_point_change dialog(m_context, this);
    // Filled in before exec(), which returns only when the dialog has closed.
    dialog.Edit_Dui_Huan_Ka_Hao->setText(m_strip.Edit_Card_Id->text().trimmed());
    dialog.exec();
    // Called directly and not through the search button, because click() does nothing on a
    // disabled button.
    BitBtn_SearchClick();
}

bool Tform_member_records::extraKey(int key) {
    // F2 counts only while the button could be clicked with the mouse. Otherwise false hands the
    // key back to FormKeyDown, which goes on to the focus moves.
    if (key != Qt::Key_F2 || !BitBtn_Change_Point->isVisible() || !BitBtn_Change_Point->isEnabled())
        return false;
    // Goes through click() so that key and mouse take the same path.
    BitBtn_Change_Point->click();
    return true;
}

void Tform_member_records::exportList(List list) {
    if (list == List::Sales)
        ListCommands::Export_CSV(m_context.prompts(), m_records->ZQuery_Member_Records(), 0);
    else
        ListCommands::Export_CSV(m_context.prompts(), m_records->ZQuery_JI_FEN_DUI_HUAN(), 1);
}

void Tform_member_records::printList(List list) {
    Report report;
    // A false result means no preview; printList adds no message of its own.
    if (prepareReport(list, report))
        report.preview(this);
}

bool Tform_member_records::prepareReport(List list, Report& report) {
    const bool sales = list == List::Sales;
    TableQuery& q = sales ? m_records->ZQuery_Member_Records() : m_records->ZQuery_JI_FEN_DUI_HUAN();
    // False without a message when the list has not been opened; a search has to succeed before
    // there is anything to print.
    if (!q.isOpen())
        return false;
    // Each list has its own template. It is loaded before the memos and formats, which are set by
    // name on it.
    if (!report.load(m_context.paths(),
                     sales ? QStringLiteral("member_records.lrf") : QStringLiteral("point_records.lrf"),
                     m_context.prompts()))
        return false;
    const QString card = m_strip.Edit_Card_Id->text().trimmed();
    // The two templates differ in their memo names, so each branch fills its own set; what both
    // share is appended after the branches.
    QList<std::pair<const char*, QString>> memos;
    if (sales) {
        // Column headings first, then the totals as caption plus box, such as 总数量： and 3.00. The
        // title ends with the card: for card 1001 it reads 会员消费积分记录表 1001.
        memos = {{"Memo_TIAO_MA", QStringLiteral("条码")},
                 {"Memo_PIN_MING", QStringLiteral("品名")},
                 {"Memo_DAN_WEI", QStringLiteral("单位")},
                 {"Memo_GUI_GE", QStringLiteral("规格")},
                 {"Memo_SHU_LIANG", QStringLiteral("数量")},
                 {"Memo_JIN_E", QStringLiteral("金额")},
                 {"Memo_JI_FEN", QStringLiteral("积分")},
                 {"Memo_ZONG_SHU_LIANG", Label_Sales_Quantity->text() + Edit_Sales_Quantity->text()},
                 {"Memo_ZONG_JIN_E", Label_Sales_Amount->text() + Edit_Sales_Amount->text()},
                 {"Memo_ZONG_JI_FEN", Label_Point_Amount->text() + Edit_Point_Amount->text()},
                 {"Memo_Title", QStringLiteral("会员消费积分记录表 ") + card}};
    } else {
        // The totals come from the lower panel's labels and boxes, the same pairs showTotals keeps
        // up to date.
        memos = {{"Memo_RI_QI", QStringLiteral("兑换日期")},
                 {"Memo_KA_HAO", QStringLiteral("会员卡号")},
                 {"Memo_JI_FEN", QStringLiteral("兑换积分")},
                 {"Memo_NEI_RONG", QStringLiteral("兑换商品")},
                 {"Memo_SHI_JIAN", QStringLiteral("操作时间")},
                 {"Memo_DUI_HUAN_CI_SHU", Label_Sales_Quantity1->text() + Edit_Dui_Huan_Ci_Shu->text()},
                 {"Memo_DUI_HUAN_JI_FEN", Label_Sales_Amount1->text() + Edit_Dui_Huan_Ji_Fen->text()},
                 {"Memo_KE_YONG_JI_FEN", Label_Point_Amount1->text() + Edit_Ke_Yong_Ji_Fen->text()},
                 {"Memo_Title", QStringLiteral("会员积分兑换记录表 ") + card}};
    }
    // An emptied date leaves its side of the hyphen blank. The bracketed words are placeholders
    // the report fills in when it is shown.
    memos << std::pair{"Memo_RI_QI_FAN_WEI", QStringLiteral("日期：") +
                                                 m_strip.DateEdit_Min->text().trimmed() + u'-' +
                                                 m_strip.DateEdit_Max->text().trimmed()}
          << std::pair{"MemoDateTime", QStringLiteral("打印时间: [Date] [Time]")}
          << std::pair{"MemoPage", QStringLiteral("第 [PAGE#] 页  共 [TOTALPAGES] 页")};
    for (const auto& [name, text] : memos)
        report.setMemo(QString::fromLatin1(name), text);
    // Names the memos that hold figures, as opposed to headings: three for the sales lines, one
    // for the exchanges. They get the common money format, so a new figure column in a template
    // needs its memo named here.
    const QStringList values =
        sales ? QStringList{QStringLiteral("Memo_SHU_LIANG_VALUE"), QStringLiteral("Memo_JIN_E_VALUE"),
                            QStringLiteral("Memo_JI_FEN_VALUE")}
              : QStringList{QStringLiteral("Memo_JI_FEN_VALUE")};
    for (const QString& name : values)
        report.setMemoFormat(name, Formats::Money_Format);
    // The report is given a pointer to the list behind the grid, so it prints the rows of the last
    // search without a query of its own, and the list must outlive its use of them.
    report.setDataset(static_cast<const Dataset*>(&q));
    return true;
}
