#include "core/db/UpgradeLock.h"

#include "core/db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QUuid>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <ibase.h>

namespace {
const QString Lock_Table = QStringLiteral("XI_TONG_SUO_BIAO");

// The lock table and its row, for databases made before it existed.
void ensureLockRow(Database& db) {
    if (!db.Table_Exists(Lock_Table)) {
        try {
            db.exec(
                QStringLiteral("CREATE TABLE XI_TONG_SUO_BIAO (ID INTEGER NOT NULL PRIMARY KEY, "
                               "CI_SHU INTEGER)"));
        } catch (const DbError&) {
            if (!db.Table_Exists(Lock_Table))
                throw;
        }
    }
    if (!db.scalar(QStringLiteral("SELECT 1 FROM XI_TONG_SUO_BIAO WHERE ID = 1")).isValid()) {
        try {
            db.exec(QStringLiteral("INSERT INTO XI_TONG_SUO_BIAO (ID, CI_SHU) VALUES (1, 0)"));
        } catch (const DbError&) {
            // Another till has just added it.
        }
    }
}
}  // namespace

// The lock's own connection lives on a thread of its own: a connection belongs to the thread
// that made it, and the thread may sit in the row lock until it is cancelled.
struct UpgradeLock::Holder {
    enum class State { Waiting, Held, Failed };
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Waiting;
    bool release = false;
    QString error;
    std::atomic<isc_db_handle> handle{0};
    std::thread thread;

    void set(State s, const QString& text = QString()) {
        std::lock_guard<std::mutex> guard(mutex);
        state = s;
        error = text;
        changed.notify_all();
    }

    void run(const Database* like) {
        Database db(QStringLiteral("upgrade-lock-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QString openError;
        if (!db.openLike(*like, &openError)) {
            set(State::Failed, openError);
            return;
        }
        // The driver hands its attachment handle over as a number.
        handle = isc_db_handle(db.handle().driver()->handle().toUInt());
        try {
            for (int attempt = 1;; ++attempt) {
                auto lock = std::make_unique<Transaction>(db);
                try {
                    db.exec(QStringLiteral("UPDATE XI_TONG_SUO_BIAO SET CI_SHU = CI_SHU + 1 WHERE ID = 1"));
                } catch (const DbError& e) {
                    // The till before us committed: its row version conflicts; take it anew.
                    if (!e.isUpdateConflict() || attempt >= 100)
                        throw;
                    continue;
                }
                // The waiting tills learn which program upgrades, to name it should it fall silent.
                try {
                    UpgradeProgress::Record_Holder(db);
                } catch (const DbError& e) {
                    qWarning("upgrading connection not recorded: %s", qPrintable(e.message()));
                }
                set(State::Held);
                // Every second a beat tells the waiting tills that this program lives and holds
                // the upgrade.
                std::unique_lock<std::mutex> guard(mutex);
                while (!changed.wait_for(guard, std::chrono::seconds(1), [this] { return release; })) {
                    guard.unlock();
                    try {
                        UpgradeProgress::Beat(db);
                    } catch (const DbError& e) {
                        qWarning("upgrade beat not recorded: %s", qPrintable(e.message()));
                    }
                    guard.lock();
                }
                guard.unlock();
                lock->commit();
                return;
            }
        } catch (const DbError& e) {
            set(State::Failed, e.message());
        }
    }

    // Gives the lock up from the window thread: a wait in the row lock is cancelled (again
    // until it ends, as a cancel that comes before the wait is ignored), a lock that was taken
    // meanwhile is released.
    void abandon() {
        for (;;) {
            {
                std::unique_lock<std::mutex> guard(mutex);
                if (state == State::Held) {
                    release = true;
                    changed.notify_all();
                    break;
                }
                if (state == State::Failed)
                    break;
            }
            isc_db_handle h = handle;
            if (h) {
                ISC_STATUS_ARRAY status{};
                fb_cancel_operation(status, &h, fb_cancel_raise);
            }
            std::unique_lock<std::mutex> guard(mutex);
            changed.wait_for(guard, std::chrono::milliseconds(100),
                             [this] { return state != State::Waiting; });
        }
        thread.join();
    }
};

UpgradeLock::UpgradeLock(Database& db, int waitMs, const std::function<void(const UpgradeProgress&)>& notice,
                         int silentMs) {
    if (db.isEmbedded())
        return;
    ensureLockRow(db);
    UpgradeProgress::Ensure_Generators(db);
    m_holder = std::make_unique<Holder>();
    Holder* h = m_holder.get();
    h->thread = std::thread([h, &db] { h->run(&db); });
    try {
        wait(db, waitMs, silentMs, notice);
    } catch (...) {
        h->abandon();
        m_holder.reset();
        throw;
    }
    if (h->state == Holder::State::Failed) {
        // Without the lock the upgrade still runs; each step tolerates another till's work.
        qWarning("upgrade lock not taken: %s", qPrintable(h->error));
        h->thread.join();
        m_holder.reset();
    }
}

// Waits until the lock is taken (or cannot be): while the till holding it moves on, or beats
// and has moved within `waitMs`. A beat that has not moved since the wait began counts as
// silent as one that stopped: the upgrading till may have frozen before this till started.
void UpgradeLock::wait(Database& db, int waitMs, int silentMs,
                       const std::function<void(const UpgradeProgress&)>& notice) {
    constexpr qint64 Read_Every_Ms = 500;
    Holder* h = m_holder.get();
    QElapsedTimer clock;
    clock.start();
    std::optional<UpgradeProgress::Recorded> seen;
    qint64 lastRead = -Read_Every_Ms, lastMove = 0, lastBeat = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(h->mutex);
            h->changed.wait_for(guard, std::chrono::milliseconds(50),
                                [h] { return h->state != Holder::State::Waiting; });
            if (h->state != Holder::State::Waiting)
                return;
        }
        const qint64 now = clock.elapsed();
        if (now - lastRead >= Read_Every_Ms) {
            lastRead = now;
            if (const std::optional<UpgradeProgress::Recorded> r = UpgradeProgress::Read(db)) {
                if (seen && r->progress != seen->progress)
                    lastMove = now;
                if (seen && r->beat != seen->beat)
                    lastBeat = now;
                seen = r;
            }
            if (notice && now >= Read_Every_Ms) {
                UpgradeProgress p = seen ? UpgradeProgress::Of(seen->progress) : UpgradeProgress();
                p.otherTill = true;
                notice(p);
            }
        }
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        const qint64 silent = qMin(waitMs, silentMs);
        if (now - lastBeat > silent) {
            const QString till = UpgradeProgress::Upgrading_Till(db);
            throw DbError(
                QStringLiteral("升级数据库失败：正在升级数据库的收银机%1已有%2秒没有响应，"
                               "请检查该收银机，稍后重新启动程序。")
                    .arg(till.isEmpty() ? QString() : QStringLiteral("（") + till + QStringLiteral("）"))
                    .arg(silent / 1000));
        }
        if (now - lastMove > waitMs)
            throw DbError(
                QStringLiteral("升级数据库失败：其他收银机升级数据库已有%1秒没有进展，请稍后重新启动程序。")
                    .arg(waitMs / 1000));
    }
}

UpgradeLock::~UpgradeLock() {
    if (!m_holder)
        return;
    {
        std::lock_guard<std::mutex> guard(m_holder->mutex);
        m_holder->release = true;
        m_holder->changed.notify_all();
    }
    m_holder->thread.join();
}
