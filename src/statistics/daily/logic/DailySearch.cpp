/*
 * Builds the SQL texts of the daily detail without running them. The filters and dates become a
 * WHERE text with its values, and the list statements put that text between a select list and an
 * ordering. The pieces are joined as they stand, so the WHERE text must bring a blank at both
 * ends.
 */
#include "statistics/daily/logic/DailySearch.h"

using namespace Qt::StringLiterals;

namespace DailySearch {

QDate Null_Date() {
    return QDate(1899, 12, 30);
}

SearchClauses::Statement Where(const Filters& f) {
    SearchClauses::Search search;
    search.whereTemplate =
        u"WHERE (RI_QI>=:MIN_RI_QI and RI_QI<=:MAX_RI_QI and GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG  AND "
        "SHOU_YIN_TAI=:SHOU_YIN_TAI AND SHOU_YIN_YUAN=:SHOU_YIN_YUAN AND XIAO_SHOU_YUAN=:XIAO_SHOU_YUAN)"_s;
    // The template writes "and" before the shop condition where the filter's clause says "AND"; in
    // upper case the two match.
    search.upperCaseTemplate = true;
    search.filters = {
        {u"AND GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG"_s, u"GONG_SI_MING_CHENG"_s, f.shop},
        {u"AND SHOU_YIN_TAI=:SHOU_YIN_TAI"_s, u"SHOU_YIN_TAI"_s, f.till},
        {u"AND SHOU_YIN_YUAN=:SHOU_YIN_YUAN"_s, u"SHOU_YIN_YUAN"_s, f.cashier},
        {u"AND XIAO_SHOU_YUAN=:XIAO_SHOU_YUAN"_s, u"XIAO_SHOU_YUAN"_s, f.salesman},
    };
    // Mends what cutting leaves behind: an opening bracket followed by AND, or a WHERE with empty
    // brackets.
    search.cleanUps = {{u"( AND "_s, u"("_s}, {u"WHERE (     )"_s, QString()}};
    search.minDate = f.min;
    search.maxDate = f.max;
    search.minFallback = Null_Date();
    search.maxFallback = Null_Date();
    return SearchClauses::Build(search);
}

// One row per receipt, whatever its lines carry: lines of one receipt may name different
// salesmen (the line salesman command), and the row shows the greatest of each column.
QString Receipts_Select_List() {
    // Shipping is averaged because the receipt's fee stands on each of its lines: a fee of 10 on
    // three lines must show 10, not 30.
    return u"LIU_SHUI_HAO,MAX(HUI_YUAN_KA_HAO) AS HUI_YUAN_KA_HAO,SUM(SHU_LIANG) AS "
           u"SHU_LIANG,SUM(ZONG_JIN_E) AS "
           "ZONG_JIN_E, SUM(ZHE_KOU_JIN_E) AS ZHE_KOU_JIN_E,SUM(SHI_SHOU_JIN_E) AS "
           "SHI_SHOU_JIN_E,SUM(TAX_VALUE1) "
           "AS TAX1,SUM(TAX_VALUE2) AS TAX2,SUM(TAX_VALUE3) AS TAX3,SUM(JI_FEN)AS JI_FEN,AVG(YUN_FEI)AS "
           "YUN_FEI,MAX(GONG_SI_MING_CHENG) AS GONG_SI_MING_CHENG,MAX(SHOU_YIN_YUAN) AS SHOU_YIN_YUAN,"
           "MAX(XIAO_SHOU_YUAN) AS XIAO_SHOU_YUAN,MAX(RI_QI) AS RI_QI,MAX(SHI_JIAN) AS SHI_JIAN FROM "
           "XIAO_SHOU_BIAO"_s;
}

QString Receipts_Group_By() {
    return u" GROUP BY LIU_SHUI_HAO"_s;
}

QString Receipts_Sql(const QString& where) {
    return u"select "_s + Receipts_Select_List() + where + Receipts_Group_By() + u" Order By LIU_SHUI_HAO"_s;
}

QString All_Lines_Sql(const QString& where) {
    return u"select * FROM XIAO_SHOU_BIAO"_s + where + u"Order BY ID"_s;
}

QString Unnumbered_Lines_Sql(const QString& where) {
    // The added AND continues the search's conditions, so the WHERE text must hold at least one.
    return u"select * FROM XIAO_SHOU_BIAO"_s + where + u"AND LIU_SHUI_HAO IS NULL Order BY ID"_s;
}

}  // namespace DailySearch
