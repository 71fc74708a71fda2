// The daily detail's list commands: find a receipt or a text, go to a line's receipt, member
// information and records, refresh, export, the profit switch and the deletions.
#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "core/lists/WholeList.h"
#include "core/windows/Openers.h"
#include "statistics/daily/logic/DailyPages.h"
#include "statistics/daily/logic/LineFilter.h"
#include "statistics/daily/logic/SaleDeletion.h"
#include "statistics/daily/windows/Tform_end_of_day.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

constexpr int Line_Portion = 500;
constexpr int Receipt_Portion = 250;

const QString Delete_Question = u"删除记录 ？"_s;
const QString Not_Administrator_Text = u"当前用户无执行此操作的权限，请以管理员admin身份登陆执行此操作。"_s;

bool hasRows(const TableQuery& list) {
    return list.isOpen() && !list.isEmpty() && list.currentRow() >= 0;
}

}  // namespace

bool Tform_end_of_day::adminPasswordPasses() {
    return m_context.rights().isAdminCode() || m_context.rights().Confirm_Admin_Password();
}

void Tform_end_of_day::exportList(TableQuery& list, int firstField) {
    if (!list.isOpen())
        return;
    const std::unique_ptr<Dataset> whole = Whole_List(list);
    ListCommands::Export_CSV(m_context.prompts(), whole ? *whole : static_cast<const Dataset&>(list),
                             firstField);
}

// Moves the receipts list to the receipt; a long list reads the portion from that receipt on.
// A NULL number is the row of the lines without a receipt number, which comes first.
bool Tform_end_of_day::goToReceipt(const QVariant& number) {
    TableQuery& list = *ZQuery_XIAO_SHOU_BIAO_GROUP;
    if (!list.isOpen())
        return false;
    const bool unnumbered = number.isNull();
    const QVariant wanted = unnumbered ? QVariant() : QVariant(number.toLongLong());
    auto* pages = dynamic_cast<ReceiptPages*>(list.source());
    if ((!unnumbered || !pages) && list.locate(u"LIU_SHUI_HAO"_s, wanted))
        return true;
    if (!pages)
        return false;
    try {
        QVector<RowSource::Row> rows = unnumbered ? pages->after(nullptr, Receipt_Portion)
                                                  : pages->from(wanted.toLongLong(), Receipt_Portion);
        if (rows.isEmpty())
            return false;
        list.showRows(std::move(rows), -1);
    } catch (const DbError& e) {
        showError(u"读取销售记录失败："_s, e.message());
        return false;
    }
    return list.locate(u"LIU_SHUI_HAO"_s, wanted);
}

void Tform_end_of_day::MenuItem_Find_ReceiptClick() {
    if (!ZQuery_XIAO_SHOU_BIAO_GROUP->isOpen())
        return;
    const auto text = m_context.prompts().inputCode(u"查找"_s, u"请输入小票流水号："_s);
    if (!text || text->trimmed().isEmpty())
        return;
    // Receipt numbers are whole numbers: a text that is none names no receipt.
    bool ok = false;
    const qint64 number = text->trimmed().toLongLong(&ok);
    if (!ok || !goToReceipt(QVariant(number)))
        m_context.prompts().message(u"找不到此小票。"_s);
}

void Tform_end_of_day::MenuItem_View_OrdersClick() {
    TableQuery& lines = *ZQUERY_XIAO_SHOU_BIAO_DETIAL1;
    if (!hasRows(lines))
        return;
    if (goToReceipt(lines.currentValue(u"LIU_SHUI_HAO"_s)))
        PageControl1->setCurrentWidget(TabSheet1);
    else
        m_context.prompts().message(u"未找到此销售单。"_s);
}

// Keeps the lines of which some column equals the text; the totals stay those of the search.
// The list is narrowed, not searched again: profit figures that were revealed stay revealed.
void Tform_end_of_day::MenuItem_Find_ItemClick() {
    TableQuery& list = *ZQUERY_XIAO_SHOU_BIAO_DETIAL1;
    if (!list.isOpen())
        return;
    const auto text = m_context.prompts().input(u"输入"_s, u"请输入查找的文字："_s);
    if (!text)
        return;
    if (text->trimmed().isEmpty()) {
        m_context.prompts().message(u"输入不能为空。"_s);
        return;
    }
    QVector<FieldDef> fields;
    for (int i = 0; i < list.fieldCount(); ++i)
        fields << list.field(i);
    const LineFilter::Condition condition = LineFilter::Build(fields, *text);
    const bool profitShown = m_profitShown;
    list.clearFilter();
    list.setRowReader(DailyReaders::Lines(m_where, m_totals, Line_Portion,
                                          DailyReaders::Condition{condition.sql, condition.values}));
    try {
        list.open();
    } catch (const DbError& e) {
        showError(u"查找失败："_s, e.message());
        return;
    }
    if (profitShown)
        maskProfit(false);
    list.setFilter(
        [fields, t = *text](const QVector<QVariant>& row) { return LineFilter::Matches(fields, row, t); });
    updateLinesStatus(list);
}

// The all-lines list read again as it stands (a content search stays), back on its line.
void Tform_end_of_day::reopenAllLines() {
    TableQuery& list = *ZQUERY_XIAO_SHOU_BIAO_DETIAL1;
    if (!list.isOpen())
        return;
    const QVariant id = list.currentValue(u"ID"_s);
    try {
        list.open();
    } catch (const DbError& e) {
        showError(u"读取销售记录失败："_s, e.message());
        return;
    }
    if (id.isValid())
        list.locate(u"ID"_s, id);
}

void Tform_end_of_day::MenuItem_Refersh_Detail1Click() {
    reopenAllLines();
}

void Tform_end_of_day::showMember(const QVariant& card) {
    TableQuery::ReadRows read;
    try {
        read = TableQuery::Read_Rows(
            m_context.db(),
            u"Select XING_MING, XING_BIE, DIAN_HUA, LEI_XING, SHENG_RI, XIAO_FEI_CI_SHU, XIAO_FEI_SHU_LIANG, "
            "XIAO_FEI_JIN_E, JI_FEN, JIN_E, CI_SHU from HUI_YUAN_BIAO where UPPER(KA_HAO)=UPPER(:KA_HAO)"_s,
            {card.isNull() ? QVariant(QString()) : card});
    } catch (const DbError& e) {
        showError(u"读取会员资料失败："_s, e.message());
        return;
    }
    if (read.rows.size() != 1)
        return;
    MemDataset member(read.fields);
    member.appendRow(read.rows.first());
    m_context.prompts().message(DailyTexts::Member_Information(member, 0));
}

void Tform_end_of_day::MenuItem_Member_Information1Click() {
    if (hasRows(*ZQuery_XIAO_SHOU_BIAO_GROUP))
        showMember(ZQuery_XIAO_SHOU_BIAO_GROUP->currentValue(u"HUI_YUAN_KA_HAO"_s));
}

void Tform_end_of_day::MenuItem_MemberInformation1Click() {
    const TableQuery& lines = *ZQUERY_XIAO_SHOU_BIAO_DETIAL1;
    if (!hasRows(lines))
        return;
    const QVariant card = lines.currentValue(u"HUI_YUAN_KA_HAO"_s);
    if (!card.toString().trimmed().isEmpty())
        showMember(card);
}

void Tform_end_of_day::MenuItem_Member_RecordClick() {
    if (!hasRows(*ZQuery_XIAO_SHOU_BIAO_GROUP))
        return;
    Openers(m_context).Open_Member_Records(
        ZQuery_XIAO_SHOU_BIAO_GROUP->currentValue(u"HUI_YUAN_KA_HAO"_s).toString().trimmed());
}

// The member entries are offered for a receipt with a member card only; the records entry
// only when the member records window is built in.
void Tform_end_of_day::PopupMenu_XIAO_SHOU_BIAO_GROUPPopup() {
    const TableQuery& list = *ZQuery_XIAO_SHOU_BIAO_GROUP;
    const bool member =
        hasRows(list) && !list.currentValue(u"HUI_YUAN_KA_HAO"_s).toString().trimmed().isEmpty();
    QMenu* menu = PopupMenu_XIAO_SHOU_BIAO_GROUP;
    for (const char* entry : {"MenuItem_Member_Information1", "MenuItem_Member_Record", "MenuItem11"})
        menu->findChild<QAction*>(QString::fromLatin1(entry))->setVisible(member);
    menu->findChild<QAction*>(u"MenuItem_Member_Record"_s)
        ->setEnabled(m_context.windows().has(u"form_member_records"_s));
}

// The profit figures and columns are shown behind the admin password (the administrator is
// not asked); hiding them asks nothing.
void Tform_end_of_day::BitBtn_Show_ProfitClick() {
    if (!ZQUERY_XIAO_SHOU_BIAO_DETIAL1->isOpen())
        return;
    if (m_profitShown) {
        maskProfit(true);
        return;
    }
    if (!m_context.rights().Is_Administrator() && !m_context.rights().Confirm_Admin_Password())
        return;
    maskProfit(false);
}

// --- deletions

void Tform_end_of_day::MenuItem_DELETE_DETIALClick() {
    TableQuery& lines = *ZQUERY_XIAO_SHOU_BIAO_DETIAL;
    if (!hasRows(lines))
        return;
    if (!m_context.rights().Is_Administrator()) {
        m_context.prompts().message(Not_Administrator_Text);
        return;
    }
    if (!m_context.prompts().question(Delete_Question, u"确认"_s))
        return;
    const SaleDeletion::Result r =
        SaleDeletion::Delete_Line(m_context.db(), lines.currentValue(u"ID"_s).toLongLong());
    if (!r.deleted)
        m_context.prompts().message(r.message);
    // A receipt without lines leaves the lists: they are searched again. Otherwise the
    // receipt's lines are read again; the receipts list keeps its figures until a search.
    if (r.receiptGone || !r.deleted) {
        BitBtn_SearchClick();
        return;
    }
    try {
        lines.open();
    } catch (const DbError& e) {
        showError(u"读取小票明细失败："_s, e.message());
    }
}

void Tform_end_of_day::MenuItem_DELETE_DETIAL1Click() {
    TableQuery& lines = *ZQUERY_XIAO_SHOU_BIAO_DETIAL1;
    if (!hasRows(lines))
        return;
    const qint64 id = lines.currentValue(u"ID"_s).toLongLong();
    if (!adminPasswordPasses())
        return;
    if (!m_context.prompts().question(Delete_Question, u"确认"_s))
        return;
    const SaleDeletion::Result r = SaleDeletion::Delete_Line(m_context.db(), id);
    if (!r.deleted)
        m_context.prompts().message(r.message);
    if (r.receiptGone || !r.deleted)
        BitBtn_SearchClick();
    else
        reopenAllLines();
}

// The row of the lines without a receipt number deletes those lines of the search.
void Tform_end_of_day::MenuItem_Delete_GroupClick() {
    TableQuery& receipts = *ZQuery_XIAO_SHOU_BIAO_GROUP;
    if (!hasRows(receipts))
        return;
    const QVariant number = receipts.currentValue(u"LIU_SHUI_HAO"_s);
    if (!adminPasswordPasses())
        return;
    if (!m_context.prompts().question(Delete_Question, u"确认"_s))
        return;
    const SaleDeletion::Result r =
        number.isNull() ? SaleDeletion::Delete_Unnumbered_Lines(m_context.db(), m_where.where, m_where.values)
                        : SaleDeletion::Delete_Receipt(m_context.db(), number.toLongLong());
    if (!r.deleted)
        m_context.prompts().message(r.message);
    BitBtn_SearchClick();
}
