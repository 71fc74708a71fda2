#include "bench/ShopSummaries.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/ItemSaleHistory.h"
#include "core/db/ItemSaleLines.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/SalesDaySummary.h"
#include "core/db/Transaction.h"

#include <QCryptographicHash>
#include <QDate>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace ShopSummaries {

namespace {

using Rows = QHash<QByteArray, int>;  // a digest of each row's values, with how often it occurs

Rows rowsOf(Database& db, const QString& table) {
    QSqlQuery q = db.query();
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM ") + table))
        throw DbError(QStringLiteral("读取汇总失败：") + q.lastError().text(), q.lastError());
    const int columns = q.record().count();
    Rows rows;
    while (q.next()) {
        QByteArray text;
        for (int i = 0; i < columns; ++i) {
            const QVariant v = q.value(i);
            text += v.isNull() ? QByteArray("\x01") : v.toString().toUtf8();
            text += '\x02';
        }
        ++rows[QCryptographicHash::hash(text, QCryptographicHash::Md5)];
    }
    q.clear();
    return rows;
}

// Rows of `a` that `b` lacks, counted with their repetitions.
qint64 missing(const Rows& a, const Rows& b) {
    qint64 n = 0;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        n += qMax(0, it.value() - b.value(it.key()));
    return n;
}

// The tables' rows as kept against those `fill` makes of the lines (one fill for them all).
QStringList compare(Database& db, const QStringList& tables, const std::function<void()>& fill) {
    Transaction check(db);
    QVector<Rows> kept;
    for (const QString& table : tables)
        kept << rowsOf(db, table);
    fill();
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
    // Committed: the copy is thrown away, and undoing millions of rows costs as much as the fill.
    check.commit();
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
    QStringList out = compare(db, {SalesDaySummary::Table}, [&] { SalesDaySummary::Refill_All(db); });
    if (ItemSaleLines::Exists(db)) {
        // Lines changed since the last fold wait outside the totals until the next one.
        ItemSaleLines::Fold_Totals(db);
        out << compare(db, {ItemSaleLines::Table, ItemSaleLines::Totals_Table},
                       [&] { ItemSaleLines::Fill(db); });
        if (db.Table_Exists(ItemSaleHistory::Table))
            out << compare(db, {ItemSaleHistory::Table}, [&] {
                for (const QString& sql : ItemSaleHistory::Fill_Statements())
                    db.exec(sql);
            });
    }
    out << compare(db, {ReceiptSummary::Table}, [&] { ReceiptSummary::Fill(db); });
    return out;
}

}  // namespace ShopSummaries
