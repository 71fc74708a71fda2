// The daily detail's search, its three lists and their totals, status lines and columns.
#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/TableQuery.h"
#include "statistics/daily/logic/DailyPages.h"
#include "statistics/daily/logic/PaymentFigures.h"
#include "statistics/daily/windows/Tform_end_of_day.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

#include <span>

using namespace Qt::StringLiterals;

namespace {

// The portions the long lists read at a time: receipts, lines.
constexpr int Receipt_Portion = 250;
// The same 250 and 500 stand in EndOfDayCommands.cpp and in the setWindowSize calls of the
// window's constructor. Nothing ties them together, so a new portion size has to be entered in
// each of those places to stay the same everywhere.
constexpr int Line_Portion = 500;

struct Layout {
    const char* field;
    const char16_t* label;
    double width;  // share of the window's width; 0 keeps the grid's default
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool green = false;
};

constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment Centre = Qt::AlignCenter;

// The receipts grid: eight fields shown.
const Layout Group_Columns[] = {
    {"LIU_SHUI_HAO", u"小票号", 0.08, Centre}, {"HUI_YUAN_KA_HAO", u"会员卡号", 0.182},
    {"SHU_LIANG", u"数量", 0.1, Right},        {"SHI_SHOU_JIN_E", u"金额", 0.1, Right},
    {"YUN_FEI", u"运费", 0.1, Right},          {"JI_FEN", u"积分", 0.1, Right},
    {"GONG_SI_MING_CHENG", u"店铺名称", 0.2},  {"RI_QI", u"销售日期", 0.1}};

// The line grids: the columns of XIAO_SHOU_BIAO that are shown, with their places in the
// table's column order turned into names once (alignment, width and colour go by place).
const Layout Detail_Columns[] = {
    {"ID", u"序号", 0.05, Centre},
    {"LIU_SHUI_HAO", u"小票号", 0.08},
    {"HUI_YUAN_KA_HAO", u"会员卡号", 0.08},
    {"TIAO_MA", u"条码", 0.1},
    {"PIN_MING", u"品名", 0.15},
    {"LEI_BIE", u"类别", 0.1},
    {"DAN_WEI", u"单位", 0.06},
    {"GUI_GE", u"规格", 0.06},
    {"YUAN_JIA", u"零售价", 0.06, Right},
    {"SHU_LIANG", u"数量", 0.06, Right},
    {"ZHE_KOU_LV", u"折扣%", 0.06, Right},
    {"SHOU_JIA", u"售价", 0.06, Right},
    {"CHENG_BEN_JIA", u"进价", 0},
    {"SHI_SHOU_JIN_E", u"实收金额", 0, Right, true},
    {"CHENG_BEN_JIN_E", u"成本金额", 0, Right, true},
    {"LI_RUN_JIN_E", u"利润金额", 0.06, Right, true},
    {"JI_FEN", u"积分", 0, Right},
    {"XIAO_SHOU_YUAN", u"销售员", 0.07},
    {"SHOU_YIN_YUAN", u"收银员", 0.07},
    {"SHOU_YIN_TAI", u"收银台", 0.07},
    {"GONG_SI_MING_CHENG", u"店铺名称", 0},  // the share of its place goes to the hidden supplier
    {"BEI_ZHU", u"备注", 0},
    {"RI_QI", u"销售日期", 0.1},
    {"SHI_JIAN", u"销售时间", 0.095},
};
// Hidden in both line grids by default. layoutDetailColumns passes an empty list instead only for
// the all-lines grid while the profit is revealed, so the grid of a single receipt's lines never
// shows these three.
const QStringList Profit_Fields{u"CHENG_BEN_JIA"_s, u"LI_RUN_JIN_E"_s, u"CHENG_BEN_JIN_E"_s};

// The amounts the grids draw in green.
class GreenColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option from the model first, so the green set afterwards wins over a
    // text colour the model may supply. Only the Text role is changed; the palette's highlighted
    // text keeps its own colour.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->palette.setColor(QPalette::Text, QColor(0, 128, 0));
    }
};

// The list's labels, alignment and shown fields (all of the layout but `hidden`); once it is
// open, the grid's columns: hidden as the fields, widths as shares of `width`, green amounts.
void applyLayout(QTableView* grid, TableQuery& list, std::span<const Layout> columns,
                 const QStringList& hidden, int width) {
    // The layout is applied in two halves. Labels, alignments and visible fields belong to the
    // list and can be set while it is closed; the grid's columns can only be matched to fields
    // once the list is open.
    QStringList shownFields;
    for (const Layout& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        list.setDisplayLabel(field, QString::fromUtf16(c.label));
        list.setAlignment(field, c.alignment);
        if (!hidden.contains(field))
            shownFields << field;
    }
    list.setVisibleFields(shownFields);
    if (!list.isOpen())
        return;
    // The visible flags read here are those setVisibleFields has just set, so this loop has to
    // come after that call. A field that is not in the layout table is hidden as well, because it
    // was not added to shownFields.
    for (int i = 0; i < list.fieldCount(); ++i)
        grid->setColumnHidden(i, !list.field(i).visible);
    for (const Layout& c : columns) {
        const int column = list.fieldIndex(QString::fromLatin1(c.field));
        // A layout entry whose field the opened statement does not return has no column and is
        // skipped.
        if (column < 0)
            continue;
        // A window 1000 pixels wide gives a share of 0.06 a column of 60 pixels and 0.182 one of
        // 182.
        if (c.width > 0)
            grid->setColumnWidth(column, qRound(width * c.width));
        // The layout runs again on each opening and resize, so the check keeps one delegate per
        // column instead of adding another each time. The view does not take ownership of a column
        // delegate; the grid passed as parent deletes it.
        if (c.green && !grid->itemDelegateForColumn(column))
            grid->setItemDelegateForColumn(column, new GreenColumn(grid));
    }
}

// Returns null when the list's rows do not come from a DailyPages source. The callers then leave
// the total boxes as they are.
const DailyPages* pagesOf(const TableQuery& list) {
    return dynamic_cast<const DailyPages*>(list.source());
}

QString countText(qint64 rows) {
    return u"共 "_s + QString::number(rows) + u" 条"_s;
}

}  // namespace

void Tform_end_of_day::showError(const QString& what, const QString& message) {
    m_context.prompts().message(what + message, u"错误"_s);
}

// Reads the totals before touching anything the window shows. If that read fails, the method
// returns with the lists, m_where, m_totals and the figures still those of the last search that
// succeeded, so they keep belonging together.
void Tform_end_of_day::BitBtn_SearchClick() {
    const SearchClauses::Statement where = DailySearch::Where(filters());
    PaymentFigures::Figures figures;
    DailyTotals::SearchTotals totals;
    try {
        totals = DailyTotals::Read_Search_Totals(m_context.db(), where, &figures);
    } catch (const DbError& e) {
        showError(u"查询销售明细失败："_s, e.message());
        return;
    }
    // Must be set before the lists open: opening the receipts leads through receiptsOpened to
    // receiptChanged, which takes the condition for the lines without a receipt number from
    // m_where.
    m_where = where;
    m_totals = totals;
    openLongLists(where, totals);
    writeFigures(figures);
}

// The receipts list (its first receipt's lines follow) and the all-lines list, its content
// search ended, both read from the search's totals.
void Tform_end_of_day::openLongLists(const SearchClauses::Statement& where,
                                     const DailyTotals::SearchTotals& totals) {
    TableQuery* receipts = ZQuery_XIAO_SHOU_BIAO_GROUP;
    TableQuery* lines = ZQUERY_XIAO_SHOU_BIAO_DETIAL1;
    receipts->close();
    receipts->setSql(DailySearch::Receipts_Sql(where.where), where.values);
    receipts->setRowReader(DailyReaders::Receipts(where, totals, Receipt_Portion));
    // A content search leaves both a filter and a narrowed row reader behind. The filter is
    // dropped here and the reader is replaced below by one without the extra condition.
    lines->clearFilter();
    lines->close();
    lines->setSql(DailySearch::All_Lines_Sql(where.where), where.values);
    lines->setRowReader(DailyReaders::Lines(where, totals, Line_Portion));
    // Each list has its own try block, so a receipts list that fails to open does not keep the
    // all-lines list from opening.
    for (TableQuery* list : {receipts, lines}) {
        try {
            list->open();
        } catch (const DbError& e) {
            showError(u"查询销售明细失败："_s, e.message());
        }
    }
}

// The boxes are looked up without a null check because buildSummaryPage creates one for each entry
// of the same PaymentFigures::Edits() table.
void Tform_end_of_day::writeFigures(const PaymentFigures::Figures& figures) {
    for (const PaymentFigures::Edit& e : PaymentFigures::Edits())
        m_edits.value(QString::fromLatin1(e.edit))->setText(figures[e.figure].toString(2));
}

// The suffix picks the set of boxes: none for the receipts, "1" for the lines of one receipt, "2"
// for all lines. "Sales_Amount" with suffix "2" becomes Edit_Sales_Amount2. A name without a box
// is skipped, which is needed because the table of boxes for one receipt's lines has no cost or
// profit entries.
void Tform_end_of_day::writeTotals(const QString& suffix, const DailyTotals::ListTotals& t) {
    auto set = [&](const char* name, const QString& text) {
        if (QLineEdit* edit = m_edits.value(u"Edit_"_s + QString::fromLatin1(name) + suffix))
            edit->setText(text);
    };
    set("Orders_Count", DailyTotals::Count_Text(t.count));
    set("Sales_Quantity", t.quantity.toString(2));
    set("Sales_Amount", t.amount.toString(2));
    set("Sales_Tax", t.tax.toString(2));
    set("Sales_Shipping", t.shipping.toString(2));
    set("Total_Amount", t.total().toString(2));
    set("Cost_Amount", t.cost.toString(2));
    set("Profit_Amount", t.profit.toString(2));
    set("Profit_Rate", DailyTotals::Profit_Rate_Text(t.profit, t.amount));
}

// The totals come from the source, which carries them from the search, and not from the loaded
// rows, which may be only a portion. receiptChanged is called directly so that the lines below the
// list follow the newly opened receipts.
void Tform_end_of_day::receiptsOpened() {
    layoutGroupColumns();
    if (const DailyPages* pages = pagesOf(*ZQuery_XIAO_SHOU_BIAO_GROUP))
        writeTotals(QString(), pages->totals().receipts);
    receiptChanged();
}

// Each opening ends with the profit hidden again. A caller that wants it to stay revealed has to
// remember m_profitShown beforehand and unmask after open(), as the content search does. The
// columns are laid out explicitly because maskProfit does so only when the state changes.
void Tform_end_of_day::allLinesOpened() {
    layoutDetailColumns(DBGrid_XIAO_SHOU_BIAO_DETIAL1, *ZQUERY_XIAO_SHOU_BIAO_DETIAL1);
    if (const DailyPages* pages = pagesOf(*ZQUERY_XIAO_SHOU_BIAO_DETIAL1))
        writeTotals(u"2"_s, pages->totals().lines);
    maskProfit(true);
}

// A move to another receipt reads its lines; the status line tells the receipt.
void Tform_end_of_day::receiptChanged() {
    TableQuery* receipts = ZQuery_XIAO_SHOU_BIAO_GROUP;
    if (!receipts->isOpen())
        return;
    TableQuery* lines = ZQUERY_XIAO_SHOU_BIAO_DETIAL;
    lines->close();
    // A null number alone does not identify the row of unnumbered lines, as there may be no
    // current row at all. Only a null number on a real row selects the statement for the
    // unnumbered lines.
    const QVariant number = receipts->currentValue(u"LIU_SHUI_HAO"_s);
    // The row of the lines without a receipt number lists those of the search.
    if (receipts->currentRow() >= 0 && number.isNull())
        lines->setSql(DailySearch::Unnumbered_Lines_Sql(m_where.where), m_where.values);
    else
        lines->setSql(DailySearch::Receipt_Lines_Sql, {number});
    try {
        lines->open();
    } catch (const DbError& e) {
        showError(u"读取小票明细失败："_s, e.message());
    }
    // Comes last because opening the lines has already written a line's text into the status bar
    // through receiptLinesOpened; the receipt's text is meant to replace it.
    updateReceiptsStatus();
}

// These totals are summed from the list's own rows, unlike those of the two long lists, which come
// from the search.
void Tform_end_of_day::receiptLinesOpened() {
    TableQuery* lines = ZQUERY_XIAO_SHOU_BIAO_DETIAL;
    layoutDetailColumns(DBGrid_XIAO_SHOU_BIAO_DETIAL, *lines);
    writeTotals(u"1"_s, DailyTotals::Sum_Lines(*lines));
    updateLinesStatus(*lines);
}

void Tform_end_of_day::updateReceiptsStatus() {
    const TableQuery& r = *ZQuery_XIAO_SHOU_BIAO_GROUP;
    if (!r.isOpen())
        return;
    if (r.isEmpty() || r.currentRow() < 0) {
        restoreHint();
        return;
    }
    m_statusCount->setText(countText(r.total()));
    m_statusText->setText(DailyTexts::Receipt_Status(r, r.currentRow()));
}

void Tform_end_of_day::updateLinesStatus(TableQuery& list) {
    if (!list.isOpen())
        return;
    const bool rows = !list.isEmpty();
    // The print button and the entry in the receipts menu follow the lines of the selected
    // receipt: without lines both are disabled.
    if (&list == ZQUERY_XIAO_SHOU_BIAO_DETIAL) {
        BitBtn_Print_Receipt->setEnabled(rows);
        PopupMenu_XIAO_SHOU_BIAO_GROUP->findChild<QAction*>(u"MenuItem_Print_Receipt"_s)->setEnabled(rows);
    } else {
        PopupMenu_XIAO_SHOU_BIAO_DETIAL->findChild<QAction*>(u"MenuItem_Print_Receipt1"_s)->setEnabled(rows);
    }
    if (!rows || list.currentRow() < 0) {
        restoreHint();
        return;
    }
    m_statusCount->setText(countText(list.total()));
    // The last argument is the line's place in the whole list, counted from 1. With a base of 500
    // and current row 3 it is 500 + 3 + 1 = 504; a negative base counts as 0, which gives 4.
    m_statusText->setText(DailyTexts::Line_Status(list, list.currentRow(),
                                                  qMax<qint64>(0, list.base()) + list.currentRow() + 1));
}

// The profit figures under the all-lines list show as stars until revealed; the grid shows the
// profit columns only while they are revealed.
void Tform_end_of_day::maskProfit(bool masked) {
    // The boxes are looked up without a null check, so they must exist before the first call. The
    // echo mode changes only what is drawn: text() still returns the real figure.
    for (const char* name : {"Edit_Cost_Amount2", "Edit_Profit_Amount2", "Edit_Profit_Rate2"}) {
        QLineEdit* edit = m_edits.value(QString::fromLatin1(name));
        edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
        edit->update();
    }
    // m_profitShown is the opposite of masked, so equality here means that the state already fits.
    // With m_profitShown false and masked true, both sides are true and the columns are not laid
    // out again.
    if (!m_profitShown == masked)
        return;
    m_profitShown = !masked;
    layoutDetailColumns(DBGrid_XIAO_SHOU_BIAO_DETIAL1, *ZQUERY_XIAO_SHOU_BIAO_DETIAL1);
}

void Tform_end_of_day::layoutGroupColumns() {
    applyLayout(DBGrid_XIAO_SHOU_BIAO_GROUP, *ZQuery_XIAO_SHOU_BIAO_GROUP, Group_Columns, {}, width());
}

void Tform_end_of_day::layoutDetailColumns(QTableView* grid, TableQuery& list) {
    // Comparing addresses limits the reveal to the all-lines list, although both line grids share
    // this method and one column table. The width is that of the window, not of the grid.
    const bool profit = m_profitShown && &list == ZQUERY_XIAO_SHOU_BIAO_DETIAL1;
    applyLayout(grid, list, Detail_Columns, profit ? QStringList() : Profit_Fields, width());
}
