#pragma once

#include "core/db/Database.h"
#include "core/db/TakenKeys.h"

#include <QElapsedTimer>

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

// Within a transaction: throws DbError unless it is a snapshot (what a fold of a kept summary
// needs: the rows it sums are exactly those it then replaces or marks).
void Require_Snapshot(const Database& db);

// After an update conflict: whether the posting runs again. A posting runs again at least
// Min_Posting_Attempts times in all and after that as long as Conflict_Retry_Ms have not
// passed since it began: tills selling the same best sellers to the same regular customers
// can meet many times in a row. The first attempts run again at once (the conflict came when
// the till that held the row committed); later ones after a random pause of up to
// Late_Retry_Pause_Ms, so that a conflict that comes back at once (not another till's) does
// not keep a processor busy.
inline constexpr int Min_Posting_Attempts = 10;
inline constexpr int Conflict_Retry_Ms = 20000;
inline constexpr int Late_Retry_Pause_Ms = 2;
bool Pause_Before_Retry(int attempt, const QElapsedTimer& since);

// How often a posting runs again after an id its generator drew was found stored (TakenKeys.h).
// Each run meets one generator that went back (the payment's, the lines', ...), and a till
// selling on while the generators go back again and again meets more: a run that moved a
// generator past stored ids runs again while Conflict_Retry_Ms have not passed since the
// posting began, however many runs that takes. A run whose generator already stood past the id
// (another till passed it first, or an id the posting did not draw, met at every run) counts
// towards Taken_Id_Attempts.
inline constexpr int Taken_Id_Attempts = 20;

// Runs `step` inside a transaction and commits it. When another till changed the same rows
// first (update conflict), the step is rolled back and run again (Pause_Before_Retry); when the
// connection was lost before the commit (nothing is stored: the server rolls back what the lost
// connection did), it runs again on the connection opened again; when an id a generator drew
// was stored already (the generator went back), the generator is passed over the stored ids
// and the step runs again. Other errors, the last conflict and a connection lost at the commit
// (DbError::outcomeUnknown) are thrown as DbError after the rollback.
template <class Step>
auto runPosting(Database& db, Step&& step) {
    QElapsedTimer since;
    since.start();
    int lost = 0;
    int taken = 0;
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
            if (db.transactionDepth() > 0)
                throw;
            if (e.isConnectionLost() && !e.outcomeUnknown()) {
                // Once more, unless the server could not be reached again (the connection is
                // then closed): waiting for it a second time tells the cashier nothing new.
                if (++lost < Database::Lost_Attempts && db.isOpen())
                    continue;
                throw Database::Lost_Error(e);
            }
            if (!e.isUpdateConflict()) {
                const IdsPassed passed = Pass_Stored_Ids(db, e);
                if (passed == IdsPassed::Raised && since.elapsed() < Conflict_Retry_Ms)
                    continue;
                if (passed != IdsPassed::No && ++taken < Taken_Id_Attempts)
                    continue;
                throw;
            }
            db.noteConflict(e);
            if (!Pause_Before_Retry(attempt, since))
                throw;
        }
    }
}
