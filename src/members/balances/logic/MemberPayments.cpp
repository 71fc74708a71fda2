#include "members/balances/logic/MemberPayments.h"

#include "core/db/Database.h"
#include "core/db/SaleCard.h"
#include "core/lists/TableQuery.h"
#include "members/balances/logic/MemberCardRows.h"
#include "members/balances/logic/MemberRecords.h"

namespace {

// The member's rows are found by the card's index, the date kept off its own (SaleCard.h); the
// order by "ID+0" keeps the primary key's order (a walk over every payment) out of the plan. A
// blank card lists the rows without a member.
QString listSql(const SaleCard::Condition& card, const char* amount, const char* condition) {
    return QStringLiteral("select ID,LIU_SHUI_HAO,HUI_YUAN_KA_HAO,") + QLatin1String(amount) +
           QStringLiteral(", SHOU_YIN_YUAN,GONG_SI_MING_CHENG,RI_QI FROM ZHI_FU_BIAO where ") + card.sql +
           QStringLiteral(" and (%1>=? and %1<=?)and(YE_WU_LEI_XING=?)").arg(card.date) +
           QLatin1String(condition) + QStringLiteral("  ORDER BY ID+0");
}

}  // namespace

MemberPayments::MemberPayments(Database& db, QObject* parent)
    : QObject(parent),
      m_db(db),
      m_charges(new TableQuery(db, QStringLiteral("ZHI_FU_BIAO"), this)),
      m_payments(new TableQuery(db, QStringLiteral("ZHI_FU_BIAO"), this)) {
    m_charges->setObjectName(QStringLiteral("ZQuery_CHONG_ZHI_JI_LU"));
    m_payments->setObjectName(QStringLiteral("ZQuery_ZHI_FU_JI_LU"));
}

void MemberPayments::search(const QString& card, const QDate& first, const QDate& last) {
    const QString trimmed = card.trimmed();
    const QVariant min = MemberCardRows::Search_Date(first);
    const QVariant max = MemberCardRows::Search_Date(last);
    // The card's holder sees its own rows, not those of a member that had the number before.
    const QVariantMap member = MemberCardRows::Summary_Row(m_db, trimmed);
    const SaleCard::Condition rows = SaleCard::Rows_Of(trimmed, MemberCardRows::Holder_Of(member));
    m_charges->setSql(listSql(rows, "YING_SHOU_JIN_E", ""), rows.values + QVariantList{min, max, 1});
    m_charges->open();
    m_chargeTotals = totals(*m_charges, QStringLiteral("YING_SHOU_JIN_E"));
    m_payments->setSql(listSql(rows, "CHU_ZHI_KA_JIN_E", " and(CHU_ZHI_KA_JIN_E<>0)"),
                       rows.values + QVariantList{min, max, 0});
    m_payments->open();
    m_paymentTotals = totals(*m_payments, QStringLiteral("CHU_ZHI_KA_JIN_E"));
    m_memberLine = member.isEmpty() ? QString() : MemberCardRows::Summary_Line(member);
}

// The balance is looked up through the listed rows: an empty list shows none.
MemberPayments::Totals MemberPayments::totals(const TableQuery& list, const QString& amountField) const {
    Totals t;
    t.count = Money::fromUnits(list.rowCount());
    t.sum = Field_Total(list, amountField);
    const int cardField = list.fieldIndex(QStringLiteral("HUI_YUAN_KA_HAO"));
    // Rows without a member (a blank card) have no balance.
    if (list.rowCount() == 0 || cardField < 0 || list.value(0, cardField).toString().trimmed().isEmpty())
        return t;
    const QList<QVariantList> rows =
        m_db.rows(QStringLiteral("Select JIN_E From HUI_YUAN_BIAO Where UPPER(KA_HAO)=UPPER(?)"),
                  {list.value(0, cardField).toString()});
    if (rows.size() == 1)
        t.balance = toMoney(rows.first().value(0));
    return t;
}
