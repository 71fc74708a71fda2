#pragma once

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

// Bulk loading helpers of the benchmark shop.
namespace ShopBatches {

// Runs `rows` inserts (or updates) of one prepared statement in transactions of 5,000.
template <class Bind>
inline void inBatches(Database& db, const QString& sql, qint64 rows, Bind&& bind,
                      const std::function<void(qint64)>& progress = {}) {
    constexpr qint64 Batch = 5000;
    for (qint64 start = 0; start < rows; start += Batch) {
        Transaction tx(db);
        QSqlQuery q = db.query();
        q.prepare(sql);
        for (qint64 i = start; i < qMin(rows, start + Batch); ++i) {
            bind(q, i);
            if (!q.exec())
                throw DbError(QStringLiteral("生成测试数据失败：") + q.lastError().text(), q.lastError());
        }
        q.clear();
        tx.commit();
        if (progress)
            progress(qMin(rows, start + Batch));
    }
}

// Updates of every row of a table, made as a running shop's tills make them: a few rows of
// each data page at a time. One transaction that changes every row of a full page keeps a back
// version of each on the page until it ends, the page runs out of room, and each row that grows
// meanwhile is split, its tail stored on another page; every later update of such a row then
// writes two pages. (The items and members updated in one go were split for 7 % and 42 % of
// their rows.) The rows go in `Row_Passes` passes, each over every `Row_Passes`-th row (rows of
// neighbouring ids share a page), and after each pass a read of the table collects the pass's
// back versions. `bind(query, i)` binds row `i` of `rows`.
inline constexpr int Row_Passes = 4;

template <class Bind>
inline void updateInPasses(Database& db, const QString& table, const QString& sql, qint64 rows, Bind&& bind) {
    for (int pass = 0; pass < Row_Passes; ++pass) {
        inBatches(db, sql, (rows - pass + Row_Passes - 1) / Row_Passes,
                  [&](QSqlQuery& q, qint64 i) { bind(q, i * Row_Passes + pass); });
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    }
}

// Secondary indexes of a table (not those of its keys), to switch off during a bulk load.
inline QStringList plainIndexes(Database& db, const QString& table) {
    QStringList names;
    for (const QVariant& v : db.column(
             QStringLiteral(
                 "SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME=? AND "
                 "COALESCE(I.RDB$SYSTEM_FLAG,0)=0 AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C "
                 "WHERE C.RDB$INDEX_NAME=I.RDB$INDEX_NAME)"),
             {table}))
        names << v.toString();
    return names;
}

inline void setIndexes(Database& db, const QStringList& names, bool active) {
    for (const QString& n : names)
        db.exec(QStringLiteral("ALTER INDEX %1 %2")
                    .arg(n, active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
}

}  // namespace ShopBatches
