#include "bench/ShopSummaries.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"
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

QString compare(Database& db, const QString& table, const std::function<void()>& fill) {
    Transaction check(db);
    const Rows kept = rowsOf(db, table);
    fill();
    const Rows filled = rowsOf(db, table);
    // Rolled back: the shop keeps the rows its triggers wrote.
    const qint64 onlyKept = missing(kept, filled), onlyFilled = missing(filled, kept);
    if (onlyKept == 0 && onlyFilled == 0)
        return {};
    return QStringLiteral("%1: %2 kept rows the fill does not make, %3 rows of the fill not kept")
        .arg(table)
        .arg(onlyKept)
        .arg(onlyFilled);
}

}  // namespace

void Fold_All(Database& db) {
    while (SalesDaySummary::Fold_Past_Days(db)) {
    }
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
    QStringList out;
    const QString days = compare(db, SalesDaySummary::Table, [&] { SalesDaySummary::Refill_All(db); });
    if (!days.isEmpty())
        out << days;
    const QString receipts = compare(db, ReceiptSummary::Table, [&] { ReceiptSummary::Fill(db); });
    if (!receipts.isEmpty())
        out << receipts;
    return out;
}

}  // namespace ShopSummaries
