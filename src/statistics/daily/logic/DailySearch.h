#pragma once

#include "statistics/query/SearchClauses.h"

#include <QDate>
#include <QString>

// The daily sales detail's search: the four pick-list filters and the two dates give one WHERE
// text that the receipts list, the all-lines list and the payment figures share.
namespace DailySearch {

// The filters as the window's inputs hold them when a search runs.
struct Filters {
    QString shop;      // ComboBox_Company_Name
    QString till;      // ComboBox_Cashier_ID
    QString cashier;   // ComboBox_Cashier
    QString salesman;  // ComboBox_Salesman
    QDate min;         // DateEdit_Min; invalid reads as the null date 1899-12-30
    QDate max;         // DateEdit_Max
};

// The date an empty or unreadable date input stands for.
QDate Null_Date();

// "WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI ...)" with the clauses of the filters that
// are off cut out, and the values of the placeholders left, in order.
SearchClauses::Statement Where(const Filters& filters);

// The three lists' statements over that WHERE text (as Where gives it, framed by blanks).
QString Receipts_Sql(const QString& where);
QString All_Lines_Sql(const QString& where);
// The lines of one receipt; bound to the receipt number.
inline const QString Receipt_Lines_Sql =
    QStringLiteral("Select * from XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO=:LIU_SHUI_HAO");
// The lines of the search without a receipt number, which the receipts list shows as one
// receipt; bound to the search's values.
QString Unnumbered_Lines_Sql(const QString& where);

// The receipts list's select list and grouping (one row per receipt), for statements built
// around them.
QString Receipts_Select_List();
QString Receipts_Group_By();

}  // namespace DailySearch
