#pragma once

#include "core/db/Database.h"

#include <QString>

#include <functional>
#include <memory>

// Tills that start at once upgrade one after the other: each holds the row of the lock table
// XI_TONG_SUO_BIAO in an open transaction of a second connection while it upgrades. Firebird
// does not keep concurrent schema changes of one table apart reliably, so they must not
// overlap. The wait for another till is bounded: after `waitMs` the lock is given up and
// DbError says so. The embedded engine serves one program only and takes no lock.
class UpgradeLock {
public:
    // The first start after an update fills the kept summaries once, which takes minutes on a
    // shop with millions of sold lines; the other tills wait that long with the notice shown.
    static constexpr int Default_Wait_Ms = 600000;
    static inline const QString Waiting_Text = QStringLiteral("正在等待其他收银机升级数据库...");

    // `notice` gets Waiting_Text once the wait has lasted a moment, and an empty text when it
    // ends.
    UpgradeLock(Database& db, int waitMs = Default_Wait_Ms,
                const std::function<void(const QString&)>& notice = {});
    ~UpgradeLock();
    UpgradeLock(const UpgradeLock&) = delete;
    UpgradeLock& operator=(const UpgradeLock&) = delete;

private:
    struct Holder;
    std::unique_ptr<Holder> m_holder;
};
