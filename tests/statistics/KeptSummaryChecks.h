#pragma once

#include "core/db/Database.h"
#include "core/db/ItemSaleHistory.h"
#include "core/db/ItemSaleLines.h"
#include "core/db/SalesDaySummary.h"
#include "statistics/daily/SummaryRows.h"
#include "statistics/reports/PageRowChecks.h"
#include "statistics/reports/logic/ReportPages.h"

#include <QDate>
#include <QStringList>

// Every kept summary of the sold lines against its statement over the lines as they stand:
// the narrow copy line by line and its totals, the item history's copy, the receipt summary, the day summary,
// and the statistics pages that read them against the pages' own statements. Empty when all agree; otherwise
// one text per difference.
namespace KeptSummaryChecks {

using namespace Qt::StringLiterals;

// A value as compared: texts without trailing blanks (the engine compares them so), NULL as
// "<null>".
inline QString cell(const QVariant& v) {
    return PageRowChecks::cellText(v.metaType().id() == QMetaType::Double ? QVariant::fromValue(toMoney(v))
                                                                          : v);
}

inline QStringList rowTexts(const QList<QVariantList>& rows) {
    QStringList out;
    for (const QVariantList& r : rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << cell(v);
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

// The first rows of each side that the other lacks.
inline QString mismatch(const QString& what, const QStringList& statement, const QStringList& kept) {
    QStringList onlyStatement, onlyKept;
    for (const QString& r : statement)
        if (!kept.contains(r) && onlyStatement.size() < 5)
            onlyStatement << r;
    for (const QString& r : kept)
        if (!statement.contains(r) && onlyKept.size() < 5)
            onlyKept << r;
    return what + u": "_s + QString::number(statement.size()) + u" rows by the statement, "_s +
           QString::number(kept.size()) + u" kept\n  only the statement's: "_s +
           onlyStatement.join(u" / "_s) + u"\n  only kept: "_s + onlyKept.join(u" / "_s);
}

inline void compare(QStringList& out, const QString& what, const QStringList& statement,
                    const QStringList& kept) {
    if (statement != kept)
        out << mismatch(what, statement, kept);
}

// The copy: one row per line with the line's texts and summed values; the totals: the sums
// of the copy's folded rows by item number.
inline void itemCopy(Database& db, QStringList& out) {
    const QStringList texts = ItemSaleLines::Numbered_Columns();
    const QStringList sums = ItemSaleLines::Summed_Columns();
    compare(out, u"item copy"_s,
            rowTexts(db.rows(u"SELECT ID,RI_QI,"_s + texts.join(u',') + u',' + sums.join(u',') +
                             u" FROM XIAO_SHOU_BIAO"_s)),
            rowTexts(db.rows(u"SELECT C.ID,C.RI_QI,I."_s + texts.join(u",I."_s) + u",C."_s +
                             sums.join(u",C."_s) + u" FROM "_s + ItemSaleLines::Table + u" C JOIN "_s +
                             ItemSaleLines::Item_Table + u" I ON I.ID=C.PIN_ID"_s)));
    QStringList folded, totals;
    for (const QString& c : sums) {
        folded << u"SUM(%1),COUNT(%1)"_s.arg(c);
        totals << u"IIF(%1=0,NULL,%2),%1"_s.arg(ItemSaleLines::Counted(c), c);
    }
    compare(out, u"item totals"_s,
            rowTexts(db.rows(u"SELECT PIN_ID,COUNT(*),"_s + folded.join(u',') + u" FROM "_s +
                             ItemSaleLines::Table + u" WHERE HE_BING=1 GROUP BY PIN_ID"_s)),
            rowTexts(db.rows(u"SELECT PIN_ID,HANG_SHU,"_s + totals.join(u',') + u" FROM "_s +
                             ItemSaleLines::Totals_Table + u" WHERE HANG_SHU<>0"_s)));
}

// The item history's copy: the lines whose row of the narrow copy is folded, each with its
// number, values and texts (NULL in the copy standing for its number's).
inline void itemHistory(Database& db, QStringList& out) {
    const QString values =
        u"ID,PIN_ID,RI_QI,SHI_JIAN,SHU_LIANG,SHI_SHOU_JIN_E,JI_FEN,CHENG_BEN_JIN_E,LI_RUN_JIN_E"_s;
    const QString lineValues =
        u"L."_s + values.split(u',').join(u",L."_s).replace(u"L.PIN_ID"_s, u"C.PIN_ID"_s);
    QStringList texts;
    for (const QString& c : {u"TIAO_MA"_s, u"PIN_MING"_s, u"DAN_WEI"_s, u"GUI_GE"_s})
        texts << u"COALESCE(H.%1,I.%1)"_s.arg(c);
    compare(out, u"item history copy"_s,
            rowTexts(db.rows(u"SELECT "_s + lineValues + u",L.TIAO_MA,L.PIN_MING,L.DAN_WEI,L.GUI_GE FROM "_s +
                             u"XIAO_SHOU_BIAO L JOIN "_s + ItemSaleLines::Table +
                             u" C ON C.ID=L.ID WHERE C.HE_BING IS NOT NULL"_s)),
            rowTexts(db.rows(u"SELECT H."_s + values.split(u',').join(u",H."_s) + u',' + texts.join(u',') +
                             u" FROM "_s + ItemSaleHistory::Table + u" H LEFT JOIN "_s +
                             ItemSaleLines::Item_Table + u" I ON I.ID=H.PIN_ID"_s)));
}

inline void daySummary(Database& db, QStringList& out) {
    const QString keys = u"RI_QI,GONG_SI_MING_CHENG,LEI_BIE,XIAO_SHOU_YUAN"_s;
    QStringList lines, kept;
    for (const QString& c : SalesDaySummary::Summed_Columns()) {
        lines << u"SUM(%1),COUNT(%1)"_s.arg(c);
        kept << u"IIF(SUM(%1_HANG)=0,NULL,SUM(%1)),SUM(%1_HANG)"_s.arg(c);
    }
    compare(
        out, u"day summary"_s,
        rowTexts(db.rows(u"SELECT "_s + keys + u",COUNT(*),"_s + lines.join(u',') +
                         u" FROM XIAO_SHOU_BIAO GROUP BY "_s + keys)),
        rowTexts(db.rows(u"SELECT "_s + keys + u",SUM(HANG_SHU),"_s + kept.join(u',') + u" FROM "_s +
                         SalesDaySummary::Table + u" GROUP BY "_s + keys + u" HAVING SUM(HANG_SHU)<>0"_s)));
}

// The pages that read the kept summaries, over all dates and today.
inline QVector<PageRowChecks::Check> pageChecks() {
    using namespace ReportPages;
    using PageRowChecks::inputs;
    const QDate today = QDate::currentDate();
    QVector<PageRowChecks::Check> checks;
    for (const int page : {int(Top_Sale_Items), int(Profits), int(Top_Employees)}) {
        const QString name = Pages().at(page).caption;
        checks.append({name + u", 所有"_s, page, inputs(page, QDate(1999, 1, 1), QDate(9999, 12, 31))});
        checks.append({name + u", no dates"_s, page, inputs(page, {}, {})});
        checks.append({name + u", today"_s, page, inputs(page, today, today)});
    }
    return checks;
}

inline QStringList Differences(Database& db) {
    QStringList out;
    itemCopy(db, out);
    itemHistory(db, out);
    daySummary(db, out);
    compare(out, u"receipt summary"_s, SummaryRows::expectedRows(db), SummaryRows::summaryRows(db));
    out << PageRowChecks::Differences(db, pageChecks());
    return out;
}

}  // namespace KeptSummaryChecks
