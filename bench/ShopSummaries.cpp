#include "bench/ShopSummaries.h"

#include "bench/ShopBatches.h"
#include "core/db/Database.h"
#include "core/db/IscApi.h"
#include "core/db/ItemSaleHistory.h"
#include "core/db/ItemSaleLines.h"
#include "core/db/ItemSaleMonths.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/SalesDaySummary.h"
#include "core/db/Transaction.h"

#include <QCryptographicHash>
#include <QDate>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace ShopSummaries {

namespace {

// A digest of each row's values, sorted: the table's rows as a multiset.
using Rows = std::vector<std::array<quint64, 2>>;

// Read through the client library, each row's values (with their lengths, NULL apart from an
// empty text) digested as fetched: Qt's driver spent microseconds on every value.
Rows rowsOf(const Database& db, const QString& table) {
    IscRows rows(db, QStringLiteral("SELECT * FROM ") + table, {});
    QCryptographicHash md5(QCryptographicHash::Md5);
    std::string values;
    Rows out;
    while (rows.next()) {
        values.clear();
        for (int i = 0; i < rows.columns(); ++i) {
            // A blob by its bytes, not by its id.
            const QByteArray blob = !rows.isNull(i) && rows.isBlob(i) ? rows.blob(i) : QByteArray();
            const std::string_view bytes = rows.isNull(i) ? std::string_view()
                                           : rows.isBlob(i)
                                               ? std::string_view(blob.constData(), size_t(blob.size()))
                                               : rows.bytes(i);
            const qint32 length = rows.isNull(i) ? -1 : qint32(bytes.size());
            values.append(reinterpret_cast<const char*>(&length), sizeof length);
            values.append(bytes);
        }
        md5.reset();
        md5.addData(QByteArrayView(values.data(), qsizetype(values.size())));
        std::array<quint64, 2> digest;
        std::memcpy(digest.data(), md5.resultView().data(), sizeof digest);
        out.push_back(digest);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Rows of `a` that `b` lacks, counted with their repetitions.
qint64 missing(const Rows& a, const Rows& b) {
    Rows only;
    std::set_difference(a.cbegin(), a.cend(), b.cbegin(), b.cend(), std::back_inserter(only));
    return qint64(only.size());
}

// The tables' rows as kept against those `fill` makes of the lines (one fill for them all).
QStringList compare(Database& db, const QStringList& tables, const std::function<void()>& fill) {
    QVector<Rows> kept;
    for (const QString& table : tables)
        kept << rowsOf(db, table);
    {
        // Committed, to be read as the kept rows were: the copy is thrown away, and undoing
        // millions of rows costs as much as the fill.
        Transaction filling(db);
        fill();
        filling.commit();
    }
    QStringList out;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const Rows filled = rowsOf(db, tables.at(i));
        const qint64 onlyKept = missing(kept.at(i), filled), onlyFilled = missing(filled, kept.at(i));
        if (onlyKept != 0 || onlyFilled != 0)
            out << QStringLiteral("%1: %2 kept rows the fill does not make, %3 rows of the fill not kept")
                       .arg(tables.at(i))
                       .arg(onlyKept)
                       .arg(onlyFilled);
    }
    return out;
}

}  // namespace

void Fold_All(Database& db) {
    while (SalesDaySummary::Fold_Past_Days(db)) {
    }
    // As a till's background fold after the login: the day's lines go into the item totals and,
    // in item order, into the item history's copy.
    ItemSaleLines::Fold_Totals(db);
}

void Unfold_Last_Days(Database& db, int days) {
    const QString keys = QStringLiteral("RI_QI,GONG_SI_MING_CHENG,LEI_BIE,XIAO_SHOU_YUAN");
    QStringList columns{QStringLiteral("HANG_SHU")}, values{QStringLiteral("1")};
    for (const QString& c : SalesDaySummary::Summed_Columns()) {
        columns << c << c + QStringLiteral("_HANG");
        values << c << QStringLiteral("IIF(%1 IS NULL,0,1)").arg(c);
    }
    const QDate from = db.Server_Now().date().addDays(-days);
    runPosting(db, [&] {
        db.exec(QStringLiteral("DELETE FROM %1 WHERE RI_QI>=? AND RI_QI<CURRENT_DATE")
                    .arg(SalesDaySummary::Table),
                {from});
        db.exec(QStringLiteral(
                    "INSERT INTO %1 (%2,WEI_HE_BING,%3) SELECT %2,1,%4 FROM XIAO_SHOU_BIAO WHERE RI_QI>=? "
                    "AND RI_QI<CURRENT_DATE")
                    .arg(SalesDaySummary::Table, keys, columns.join(u','), values.join(u',')),
                {from});
    });
}

QStringList Differences(Database& db) {
    // A snapshot older than every fill, held to the end: the rows each fill deletes stay as
    // back versions instead of being collected (with their index entries) by the reads after it.
    isc_db_handle attachment = Attachment_Of(db);
    const IscReadTransaction keepVersions(&attachment, true);
    QStringList out = compare(db, {SalesDaySummary::Table}, [&] { SalesDaySummary::Refill_All(db); });
    if (ItemSaleLines::Exists(db)) {
        // Lines changed since the last fold wait outside the totals until the next one.
        ItemSaleLines::Fold_Totals(db);
        // The months' packs the folds kept against packs made anew from the folded rows (before
        // the copy's fill, which drops them); a month whose pack a changed line dropped stays
        // without one.
        if (ItemSaleMonths::Exists(db))
            out << compare(db, {ItemSaleMonths::Table}, [&] {
                const QString months = QStringLiteral("SELECT YUE FROM ") + ItemSaleMonths::Table;
                const QVariantList packed = db.column(months);
                db.exec(QStringLiteral("DELETE FROM ") + ItemSaleMonths::Table);
                ItemSaleMonths::Build_Missing(db);
                for (const QVariant& month : db.column(months)) {
                    if (!packed.contains(month))
                        db.exec(QStringLiteral("DELETE FROM %1 WHERE YUE=?").arg(ItemSaleMonths::Table),
                                {month});
                }
            });
        // The copy's and the history's millions of rows are written without keeping up their
        // indexes (none a key, none read by the fills): the copy is thrown away.
        ShopBatches::setIndexes(db, ShopBatches::plainIndexes(db, ItemSaleLines::Table), false);
        out << compare(db, {ItemSaleLines::Table, ItemSaleLines::Totals_Table},
                       [&] { ItemSaleLines::Fill(db); });
        if (db.Table_Exists(ItemSaleHistory::Table)) {
            ShopBatches::setIndexes(db, ShopBatches::plainIndexes(db, ItemSaleHistory::Table), false);
            out << compare(db, {ItemSaleHistory::Table}, [&] {
                for (const QString& sql : ItemSaleHistory::Fill_Statements())
                    db.exec(sql);
            });
        }
    }
    out << compare(db, {ReceiptSummary::Table}, [&] { ReceiptSummary::Fill(db); });
    return out;
}

}  // namespace ShopSummaries
