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
