#pragma once

#include "core/db/Database.h"

#include <QThread>

#include <utility>

// One business step, one transaction: starts a transaction or joins the caller's; rolls back
// in its destructor unless committed. Only the outermost guard commits.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits (the outermost guard) or marks this guard done; throws DbError on failure.
    void commit();

private:
    Database& m_db;
    bool m_outer = false;
    bool m_done = false;
};

// Runs `step` inside a transaction and commits it. When another till changed the same rows
// first (update conflict), the step is rolled back and run again, up to `attempts` times, each
// after a longer pause (under a second in all): a posting over items a busy till keeps selling
// can lose several times in a row. Other errors, and the last conflict, are thrown as DbError
// after the rollback.
template <class Step>
auto runPosting(Database& db, Step&& step, int attempts = 10) {
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db);
            if constexpr (std::is_void_v<decltype(step())>) {
                step();
                tx.commit();
                return;
            } else {
                auto result = step();
                tx.commit();
                return result;
            }
        } catch (const DbError& e) {
            if (!e.isUpdateConflict() || attempt >= attempts || db.transactionDepth() > 0)
                throw;
            QThread::msleep(20 * attempt);
        }
    }
}
