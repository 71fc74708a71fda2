#include "members/balances/logic/MemberRecords.h"

#include "core/db/Database.h"
#include "core/db/SaleCard.h"
#include "core/lists/TableQuery.h"
#include "members/balances/logic/MemberCardRows.h"

namespace {

// The member's rows are found by the card's index, the date kept off its own, whose range
// covers most of the table for "所有" (SaleCard.h). A blank card lists the sales without a
// member.
QString salesSql(const SaleCard::Condition& card) {
    return QStringLiteral(
               "select TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,SHU_LIANG,SHI_SHOU_JIN_E AS JIN_E,JI_FEN,"
               "CHENG_BEN_JIN_E AS CHENG_BEN,LI_RUN_JIN_E AS LI_RUN,RI_QI from XIAO_SHOU_BIAO  where ") +
           card.sql + QStringLiteral(" and (%1>=? and %1<=?)").arg(card.date);
}
// The table's columns as the window addresses them by position, the member's id left out.
QString exchangesSql(const SaleCard::Condition& own) {
    return QStringLiteral(
               "Select ID,DUI_HUAN_RI_QI,KA_HAO,DUI_HUAN_JI_FEN,DUI_HUAN_NEI_RONG,GONG_SI_MING_CHENG,"
               "CAO_ZUO_REN,SHI_JIAN From JI_FEN_DUI_HUAN_BIAO Where UPPER(KA_HAO)=UPPER(?) ") +
           (own.sql.isEmpty() ? QString() : QStringLiteral("and ") + own.sql) +
           QStringLiteral(" and (DUI_HUAN_RI_QI+0>=? and DUI_HUAN_RI_QI+0<=?) order by SHI_JIAN DESC");
}

}  // namespace

Money Field_Total(const Dataset& rows, const QString& field) {
    Money total;
    const int index = rows.fieldIndex(field);
    if (index < 0)
        return total;
    for (int row = 0; row < rows.rowCount(); ++row)
        total += toMoney(rows.value(row, index));
    return total;
}

MemberRecords::MemberRecords(Database& db, bool withExchanges, QObject* parent)
    : QObject(parent),
      m_db(db),
      m_withExchanges(withExchanges),
      m_sales(new TableQuery(db, QStringLiteral("XIAO_SHOU_BIAO"), this)),
      m_exchanges(new TableQuery(db, QStringLiteral("JI_FEN_DUI_HUAN_BIAO"), this)) {
    m_sales->setObjectName(QStringLiteral("ZQuery_Member_Records"));
    m_exchanges->setObjectName(QStringLiteral("ZQuery_JI_FEN_DUI_HUAN"));
}

void MemberRecords::search(const QString& card, const QDate& first, const QDate& last) {
    const QString trimmed = card.trimmed();
    const QVariantList dates = {MemberCardRows::Search_Date(first), MemberCardRows::Search_Date(last)};
    // The card's holder sees its own rows, not those of a member that had the number before.
    const QVariantMap member = MemberCardRows::Summary_Row(m_db, trimmed);
    const std::optional<SaleCard::Holder> holder = MemberCardRows::Holder_Of(member);
    const SaleCard::Condition rows = SaleCard::Rows_Of(trimmed, holder);
    m_sales->setSql(salesSql(rows), rows.values + dates);
    m_sales->open();
    const TableQuery& s = *m_sales;
    m_salesTotals = {Field_Total(s, QStringLiteral("SHU_LIANG")), Field_Total(s, QStringLiteral("JIN_E")),
                     Field_Total(s, QStringLiteral("CHENG_BEN")), Field_Total(s, QStringLiteral("LI_RUN")),
                     Field_Total(s, QStringLiteral("JI_FEN"))};
    m_memberLine = member.isEmpty() ? QString() : MemberCardRows::Summary_Line(member);

    if (!m_withExchanges)
        return;
    const SaleCard::Condition own = holder ? SaleCard::Holders_Rows(*holder) : SaleCard::Condition();
    m_exchanges->setSql(exchangesSql(own), QVariantList{trimmed} + own.values + dates);
    m_exchanges->open();
    m_exchangeTotals.count = Money::fromUnits(m_exchanges->rowCount());
    m_exchangeTotals.points = Field_Total(*m_exchanges, QStringLiteral("DUI_HUAN_JI_FEN"));
    m_exchangeTotals.available = member.isEmpty() ? Money() : toMoney(member.value(QStringLiteral("JI_FEN")));
}
