#pragma once

#include "core/db/Database.h"
#include "core/db/ReceiptSummary.h"
#include "core/lists/TableQuery.h"
#include "statistics/daily/logic/DailySearch.h"
#include "statistics/daily/logic/DailyTotals.h"

#include <QMap>
#include <QStringList>

using namespace Qt::StringLiterals;

// The receipt summary's rows as text, and the same rows as the plain grouping of the sold
// lines gives them, for comparing the two.
namespace SummaryRows {

inline const QString Keys =
    u"LIU_SHUI_HAO, HUI_YUAN_KA_HAO, GONG_SI_MING_CHENG, SHOU_YIN_YUAN, XIAO_SHOU_YUAN, RI_QI, SHI_JIAN"_s;

inline QString rowText(const QVariantList& row) {
    QStringList parts;
    for (const QVariant& v : row)
        parts << (v.isNull() ? u"NULL"_s : v.toString());
    return parts.join(u'|');
}

inline QStringList texts(const QList<QVariantList>& rows) {
    QStringList t;
    for (const QVariantList& r : rows)
        t << rowText(r);
    t.sort();
    return t;
}

inline const QString Values = u"SHU_LIANG, SHI_SHOU_JIN_E, CHENG_BEN_JIN_E, LI_RUN_JIN_E, YUN_FEI"_s;

// The summary's rows as the plain grouping of the lines gives them; a receipt is marked where
// it has fewer rows by the receipts list's seven columns than with the till.
inline QStringList expectedRows(const Database& db) {
    QString sums;
    for (const QString& c : Values.split(u", "_s))
        sums += u"SUM("_s + c + u"), "_s;
    const QString grouped =
        u"SELECT "_s + Keys + u", SHOU_YIN_TAI, COUNT(*), "_s + sums +
        u"COALESCE(SUM(TAX_VALUE1), 0) + COALESCE(SUM(TAX_VALUE2), 0) + "
        "COALESCE(SUM(TAX_VALUE3), 0), AVG(YUN_FEI), MIN(ID), MAX(ID) FROM XIAO_SHOU_BIAO GROUP BY "_s +
        Keys + u", SHOU_YIN_TAI"_s;
    const QString perReceipt =
        u"SELECT LIU_SHUI_HAO, COUNT(*) FROM (SELECT LIU_SHUI_HAO FROM XIAO_SHOU_BIAO GROUP BY "_s + Keys +
        u") GROUP BY LIU_SHUI_HAO"_s;
    const QString withTill =
        u"SELECT LIU_SHUI_HAO, COUNT(*) FROM (SELECT LIU_SHUI_HAO FROM XIAO_SHOU_BIAO "
        "GROUP BY "_s +
        Keys + u", SHOU_YIN_TAI) GROUP BY LIU_SHUI_HAO"_s;
    QMap<QString, int> rows7, rows8;
    for (const QVariantList& r : db.rows(perReceipt))
        rows7.insert(rowText({r.at(0)}), r.at(1).toInt());
    for (const QVariantList& r : db.rows(withTill))
        rows8.insert(rowText({r.at(0)}), r.at(1).toInt());
    QList<QVariantList> rows = db.rows(grouped);
    for (QVariantList& r : rows) {
        const QString receipt = rowText({r.at(0)});
        r << (rows7.value(receipt) < rows8.value(receipt) ? 1 : 0);
    }
    return texts(rows);
}

inline QStringList summaryRows(const Database& db) {
    return texts(db.rows(u"SELECT "_s + Keys + u", SHOU_YIN_TAI, HANG_SHU, "_s + Values +
                         u", TAX_VALUE, YUN_FEI_PING_JUN, MIN_ID, MAX_ID, KUA_TAI FROM "_s +
                         ReceiptSummary::Table));
}

// The daily detail's totals of a search as the plain statements give them, summed row by row
// as the totals show them; and as the daily detail reads them (DailyTotals).
inline QString plainTotals(const Database& db, const SearchClauses::Statement& w) {
    const TableQuery::ReadRows receipts =
        TableQuery::Read_Rows(db, DailySearch::Receipts_Sql(w.where), w.values);
    Money shipping, tax;
    for (const QVector<QVariant>& r : receipts.rows) {
        shipping += toMoney(r.at(10));
        tax += toMoney(r.at(6)) + toMoney(r.at(7)) + toMoney(r.at(8));
    }
    const QVariantList l =
        db.rows(
              u"SELECT COUNT(*), SUM(SHU_LIANG), SUM(SHI_SHOU_JIN_E), SUM(TAX_VALUE1), SUM(TAX_VALUE2), "
              "SUM(TAX_VALUE3), SUM(CHENG_BEN_JIN_E), SUM(LI_RUN_JIN_E), SUM(YUN_FEI), MIN(ID), MAX(ID), "
              "MIN(LIU_SHUI_HAO), MAX(LIU_SHUI_HAO) FROM XIAO_SHOU_BIAO"_s +
                  w.where,
              w.values, 13)
            .value(0);
    QStringList t{QString::number(receipts.rows.size()), shipping.toPlainString(), tax.toPlainString()};
    t << QString::number(l.at(0).toLongLong());
    for (int i = 1; i <= 8; ++i)
        t << toMoney(l.at(i)).toPlainString();
    for (int i = 9; i <= 12; ++i)
        t << QString::number(l.at(i).toLongLong());
    return t.join(u' ');
}

inline QString summaryTotals(const Database& db, const SearchClauses::Statement& w) {
    const DailyTotals::SearchTotals s = DailyTotals::Read_Search_Totals(db, w);
    const DailyTotals::ListTotals& l = s.lines;
    // The lines' three taxes and the receipts' are the same sum.
    QStringList t{QString::number(s.receipts.count), s.receipts.shipping.toPlainString(),
                  s.receipts.tax.toPlainString(),    QString::number(l.count),
                  l.quantity.toPlainString(),        l.amount.toPlainString()};
    const QVariantList taxes =
        db.rows(u"SELECT SUM(TAX_VALUE1), SUM(TAX_VALUE2), SUM(TAX_VALUE3) FROM XIAO_SHOU_BIAO"_s + w.where,
                w.values, 3)
            .value(0);
    Money lineTax;
    for (const QVariant& v : taxes)
        lineTax += toMoney(v);
    if (lineTax != l.tax)
        return u"lines' tax "_s + l.tax.toPlainString();
    for (const QVariant& v : taxes)
        t << toMoney(v).toPlainString();
    t << l.cost.toPlainString() << l.profit.toPlainString() << l.shipping.toPlainString()
      << QString::number(s.minId) << QString::number(s.maxId) << QString::number(s.minNumber)
      << QString::number(s.maxNumber);
    return t.join(u' ');
}

}  // namespace SummaryRows
