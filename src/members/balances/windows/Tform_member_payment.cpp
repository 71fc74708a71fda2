/*
 * Shows the top-ups and the stored-value payments found by one search, one list above the other.
 * MemberPayments holds the two queries and their totals; the window mirrors them in grids and
 * boxes. buildList makes both halves by the same steps and keeps their widgets in m_charges and
 * m_paid, which searching, column layout and printing then use. The first show sets the current
 * month and clicks the search button, and a search that succeeds rewrites totals, member line, top
 * panel height and column widths. Printing takes its totals from the labels and boxes on screen.
 */
#include "members/balances/windows/Tform_member_payment.h"

#include "core/app/AppContext.h"
#include "core/base/Formats.h"
#include "core/db/DbError.h"
#include "core/lists/ListCommands.h"
#include "core/lists/ListGridColumns.h"
#include "core/lists/TableQuery.h"
#include "core/report/Report.h"
#include "members/balances/logic/MemberPayments.h"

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

// The fractions add up to 0.96; layoutGrids passes them on together with the window's width.
const ListGridColumn Charge_Columns[] = {
    {"ID", u"序号", 0.10, Centre},
    {"LIU_SHUI_HAO", u"充值流水号", 0.15, Left},
    {"HUI_YUAN_KA_HAO", u"会员卡号", 0.12, Left},
    {"YING_SHOU_JIN_E", u"充值金额", 0.15, Right},
    {"SHOU_YIN_YUAN", u"收银员", 0.15, Left},
    {"GONG_SI_MING_CHENG", u"店铺名称", 0.15, Left},
    {"RI_QI", u"充值日期", 0.14, Left},
};

// Same fractions as the charges, so the columns of the two lists line up under each other.
const ListGridColumn Payment_Columns[] = {
    {"ID", u"序号", 0.10, Centre},
    {"LIU_SHUI_HAO", u"小票流水号", 0.15, Left},
    {"HUI_YUAN_KA_HAO", u"会员卡号", 0.12, Left},
    {"CHU_ZHI_KA_JIN_E", u"储值卡支付金额", 0.15, Right},
    {"SHOU_YIN_YUAN", u"收银员", 0.15, Left},
    {"GONG_SI_MING_CHENG", u"店铺名称", 0.15, Left},
    {"RI_QI", u"支付日期", 0.14, Left},
};

// Height of the top panel with and without the member line.
constexpr int With_Member_Line = 85;
// The difference, 85 - 42 = 43, is the room for the member line, which asks for at least 38.
constexpr int Without_Member_Line = 42;

}  // namespace

// MemberPayments is made in the initialiser list because the column setup and the grids in the
// body need its two queries.
Tform_member_payment::Tform_member_payment(AppContext& context, QWidget* parent)
    : RecordsFrame(context, QStringLiteral("Panel_Date"), QStringLiteral("BitBtn2"), parent),
      m_payments(new MemberPayments(context.db(), this)) {
    setObjectName(QStringLiteral("form_member_payment"));
    setWindowTitle(QStringLiteral("会员充值记录及储值卡消费记录"));
    // The first element spells out std::pair so that the list's type can be deduced; the bare
    // braces of the second then convert to that type.
    for (auto [list, columns] :
         {std::pair{&m_payments->ZQuery_CHONG_ZHI_JI_LU(), ListGridColumns(Charge_Columns)},
          {&m_payments->ZQuery_ZHI_FU_JI_LU(), Payment_Columns}}) {
        ListGrid::Setup_Columns(*list, columns);
        list->setRowNumberField(QStringLiteral("ID"));
    }

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // textChanged fires for text set by code as well as for typing, so clearing the card either
    // way reaches the handler.
    connect(m_strip.Edit_Card_Id, &QLineEdit::textChanged, this, &Tform_member_payment::Edit_Card_IdChange);
    Panel_Member_Information = RecordsParts::Member_Panel(Panel1);
    auto* top = new QVBoxLayout(Panel1);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    // The frame made the strip as a child of the window; adding it to this layout moves it into
    // Panel1, together with the member line below it.
    top->addWidget(m_strip.panel);
    top->addWidget(Panel_Member_Information);
    // A fixed height keeps the top panel from taking a share of the lists' space;
    // BitBtn_SearchClick and Edit_Card_IdChange switch it between the two values.
    Panel1->setFixedHeight(Without_Member_Line);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    // Neither list can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(buildList(List::Charges));
    splitter->addWidget(buildList(List::Payments));

    setUpLayout(Panel1, splitter);
}

// Called once per list from the constructor. It fills the list's ListWidgets, whose pointers are
// null until then, so it has to run before a search or a column layout.
QWidget* Tform_member_payment::buildList(List list) {
    const bool charges = list == List::Charges;
    auto* panel = new QWidget(this);
    panel->setObjectName(charges ? QStringLiteral("Panel2") : QStringLiteral("Panel3"));
    // A reference on purpose: what is stored through it lands in m_charges or m_paid.
    ListWidgets& w = widgets(list);
    TableQuery& q = charges ? m_payments->ZQuery_CHONG_ZHI_JI_LU() : m_payments->ZQuery_ZHI_FU_JI_LU();
    // Forms the object names: the charges get DBGrid_CHONG_ZHI_JI_LU, PopupMenu_CHONG_ZHI_JI_LU,
    // MenuItem_Export_CHONG_ZHI_JI_LU and MenuItem_Print_CHONG_ZHI_JI_LU.
    const QString suffix = charges ? QStringLiteral("CHONG_ZHI_JI_LU") : QStringLiteral("ZHI_FU_JI_LU");
    w.grid = RecordsParts::Make_Grid(this, QStringLiteral("DBGrid_") + suffix, q);
    // The lambdas take the list's kind by value, as they run from the menu long after this method
    // has returned.
    RecordsParts::Grid_Menu(
        this, w.grid, QStringLiteral("PopupMenu_") + suffix, QStringLiteral("MenuItem_Export_") + suffix,
        QStringLiteral("MenuItem_Print_") + suffix, [this, list] { exportList(list); },
        [this, list] { printList(list); });
    auto* totals = new QWidget(panel);
    totals->setObjectName(charges ? QStringLiteral("Panel4") : QStringLiteral("Panel5"));
    using RecordsParts::Named_Label;
    using RecordsParts::Total_Box;
    // These captions serve the printout too: prepareReport joins label and box, so a new wording
    // here changes the report as well.
    if (charges) {
        w.countLabel = Named_Label(totals, QStringLiteral("Label5"), QStringLiteral("总充值次数："));
        w.sumLabel = Named_Label(totals, QStringLiteral("Label6"), QStringLiteral("总充值金额："));
        w.balanceLabel = Named_Label(totals, QStringLiteral("Label7"), QStringLiteral("总可用金额："));
        w.count = Total_Box(totals, QStringLiteral("Edit_CHONG_ZHI_CI_SHU"),
                            QStringLiteral("此处显示总充值次数。"));
        w.sum =
            Total_Box(totals, QStringLiteral("Edit_CHONG_ZHI_JIN_E"), QStringLiteral("此处显示总充值金额。"));
        w.balance =
            Total_Box(totals, QStringLiteral("Edit_KE_YONG_JIN_E"), QStringLiteral("此处显示总可用金额。"));
    } else {
        w.countLabel = Named_Label(totals, QStringLiteral("Label8"), QStringLiteral("总支付次数："));
        w.sumLabel = Named_Label(totals, QStringLiteral("Label9"), QStringLiteral("总支付金额："));
        w.balanceLabel = Named_Label(totals, QStringLiteral("Label10"), QStringLiteral("可用余额："));
        w.count =
            Total_Box(totals, QStringLiteral("Edit_ZHI_FU_CI_SHU"), QStringLiteral("此处显示总支付次数。"));
        w.sum =
            Total_Box(totals, QStringLiteral("Edit_ZHI_FU_JIN_E"), QStringLiteral("此处显示总支付金额。"));
        w.balance =
            Total_Box(totals, QStringLiteral("Edit_KE_YONG_JIN_E1"), QStringLiteral("此处显示总可用余额。"));
    }
    auto* row = new QHBoxLayout(totals);
    row->setContentsMargins(4, 2, 4, 2);
    // The leading stretch pushes the totals to the right edge.
    row->addStretch();
    for (auto [label, edit] :
         {std::pair{w.countLabel, w.count}, {w.sumLabel, w.sum}, {w.balanceLabel, w.balance}}) {
        row->addWidget(label);
        row->addWidget(edit);
    }
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(w.grid, 1);
    l->addWidget(totals);
    return panel;
}

void Tform_member_payment::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show: a window brought forward again keeps its inputs and lists.
    if (m_shown)
        return;
    // Set before the search, which may stop at an error message; a show event arriving meanwhile
    // starts no second search.
    m_shown = true;
    restoreHint();
    // The dates must stand before the click, because the search runs within click() and reads them
    // from the strip.
    RecordsParts::Start_This_Month(m_strip);
    BitBtn_Search->click();
}

void Tform_member_payment::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutGrids();
}

void Tform_member_payment::layoutGrids() {
    ListGrid::Layout_Columns(m_charges.grid, m_payments->ZQuery_CHONG_ZHI_JI_LU(), Charge_Columns, width());
    ListGrid::Layout_Columns(m_paid.grid, m_payments->ZQuery_ZHI_FU_JI_LU(), Payment_Columns, width());
}

void Tform_member_payment::BitBtn_SearchClick() {
    try {
        m_payments->search(m_strip.Edit_Card_Id->text(), m_strip.DateEdit_Min->date(),
                           m_strip.DateEdit_Max->date());
    } catch (const DbError& e) {
        m_context.prompts().message(QStringLiteral("查询充值记录失败：") + e.message(),
                                    QStringLiteral("错误"));
        // A failed search leaves the earlier totals, member line and panel height in place.
        return;
    }
    // Pairs each set of boxes with its totals. The count is written with two decimals like the
    // amounts, in keeping with the 0.00 the boxes start with.
    for (auto [w, t] :
         {std::pair{&m_charges, &m_payments->chargeTotals()}, {&m_paid, &m_payments->paymentTotals()}}) {
        w->count->setText(t->count.toString(2));
        w->sum->setText(t->sum.toString(2));
        w->balance->setText(t->balance.toString(2));
    }
    RecordsParts::Show_Member_Line(Panel_Member_Information, m_payments->memberLine());
    // isVisibleTo tells whether the label itself is hidden, whatever the state of the window;
    // isVisible would also be false for a window not on screen. Show_Member_Line has to come
    // first.
    Panel1->setFixedHeight(Panel_Member_Information->isVisibleTo(Panel1) ? With_Member_Line
                                                                         : Without_Member_Line);
    layoutGrids();
}

// An emptied card hides the member line at once; another card waits for the search.
void Tform_member_payment::Edit_Card_IdChange() {
    // Blanks alone count as an emptied card.
    if (!m_strip.Edit_Card_Id->text().trimmed().isEmpty())
        return;
    Panel_Member_Information->hide();
    // Hiding the line and lowering the panel go together, otherwise an empty strip of 43 would
    // remain.
    Panel1->setFixedHeight(Without_Member_Line);
}

void Tform_member_payment::exportList(List list) {
    ListCommands::Export_CSV(
        m_context.prompts(),
        list == List::Charges ? m_payments->ZQuery_CHONG_ZHI_JI_LU() : m_payments->ZQuery_ZHI_FU_JI_LU(), 1);
}

void Tform_member_payment::printList(List list) {
    Report report;
    if (prepareReport(list, report))
        report.preview(this);
}

bool Tform_member_payment::prepareReport(List list, Report& report) {
    const bool charges = list == List::Charges;
    TableQuery& q = charges ? m_payments->ZQuery_CHONG_ZHI_JI_LU() : m_payments->ZQuery_ZHI_FU_JI_LU();
    // A list that is not open gives false as well, with no message from here; printList then
    // simply shows no preview.
    if (!q.isOpen())
        return false;
    // The template comes first, since the memos and formats below are set by name on what it
    // loaded.
    if (!report.load(m_context.paths(),
                     charges ? QStringLiteral("member_charges.lrf") : QStringLiteral("member_payments.lrf"),
                     m_context.prompts()))
        return false;
    const ListWidgets& w = widgets(list);
    const QString card = m_strip.Edit_Card_Id->text().trimmed();
    // Both templates use the same memo names and only the texts differ. A total is caption plus
    // box, such as 总充值次数： and 3.00. An emptied date leaves its side of the hyphen blank. The
    // bracketed words are placeholders for the report to fill in.
    const std::pair<const char*, QString> memos[] = {
        {"Memo_LIU_SHUI_HAO", charges ? QStringLiteral("充值流水号") : QStringLiteral("小票流水号")},
        {"Memo_KA_HAO", QStringLiteral("会员卡号")},
        {"Memo_JIN_E", charges ? QStringLiteral("充值金额") : QStringLiteral("支付金额")},
        {"Memo_SHOU_YIN_YUAN", QStringLiteral("收银员")},
        {"Memo_GONG_SI", QStringLiteral("店铺名称")},
        {"Memo_RI_QI", QStringLiteral("日期")},
        {"Memo_RI_QI_FAN_WEI", QStringLiteral("日期：") + m_strip.DateEdit_Min->text().trimmed() + u'-' +
                                   m_strip.DateEdit_Max->text().trimmed()},
        {"Memo_ZONG_CI_SHU", w.countLabel->text() + w.count->text()},
        {"Memo_ZONG_JIN_E", w.sumLabel->text() + w.sum->text()},
        {"Memo_KE_YONG_JIN_E", w.balanceLabel->text() + w.balance->text()},
        {"Memo_Title",
         (charges ? QStringLiteral("会员充值记录表 ") : QStringLiteral("会员卡支付记录表 ")) + card},
        {"MemoDateTime", QStringLiteral("打印时间: [Date] [Time]")},
        {"MemoPage", QStringLiteral("第 [PAGE#] 页  共 [TOTALPAGES] 页")},
    };
    for (const auto& [name, text] : memos)
        report.setMemo(QString::fromLatin1(name), text);
    report.setMemoFormat(QStringLiteral("Memo_JIN_E_VALUE"), Formats::Money_Format);
    // The report is given a pointer to the window's own list, not rows of its own, so the list has
    // to stay alive while the report is in use.
    report.setDataset(static_cast<const Dataset*>(&q));
    return true;
}
