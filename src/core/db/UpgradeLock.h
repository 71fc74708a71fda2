#pragma once

#include "core/db/Database.h"
#include "core/db/UpgradeProgress.h"

#include <QString>

#include <functional>
#include <memory>

// Tills that start at once upgrade one after the other: each holds the row of the lock table
// XI_TONG_SUO_BIAO in an open transaction of a second connection while it upgrades. Firebird
// does not keep concurrent schema changes of one table apart reliably, so they must not
// overlap. A till waits for another till's upgrade as long as it goes on: the upgrading till
// records its progress and beats every second while it holds the lock (UpgradeProgress). An
// upgrade whose progress stands still for `waitMs`, or whose beat has not moved for `silentMs`
// since the wait began or since it last moved, is given up and DbError says so (naming the
// upgrading till); an upgrading till that ended or failed lets the lock go, and this till then
// upgrades itself. The embedded engine serves one program only and takes no lock.
class UpgradeLock {
public:
    // The longest a step of the upgrade runs without its progress moving: one statement of a
    // first fill or an index over millions of sold lines on a busy machine.
    static constexpr int Default_Wait_Ms = 600000;
    // The longest an upgrading program's beat may stop before it counts as gone: longer than
    // the server takes to end the connection of a till that vanished (its keepalive).
    static constexpr int Silent_Ms = 180000;

    // `notice` gets the other till's progress (UpgradeProgress::otherTill) every half second
    // once the wait has lasted that long; it may throw DbError to stop waiting.
    UpgradeLock(Database& db, int waitMs = Default_Wait_Ms,
                const std::function<void(const UpgradeProgress&)>& notice = {}, int silentMs = Silent_Ms);
    ~UpgradeLock();
    UpgradeLock(const UpgradeLock&) = delete;
    UpgradeLock& operator=(const UpgradeLock&) = delete;

    // Whether this till holds the lock (not on the embedded engine, nor when it could not be
    // taken): the other tills then read its progress.
    bool held() const { return bool(m_holder); }

private:
    struct Holder;
    void wait(Database& db, int waitMs, int silentMs,
              const std::function<void(const UpgradeProgress&)>& notice);

    std::unique_ptr<Holder> m_holder;
};
