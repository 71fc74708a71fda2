#pragma once

#include "core/db/SalesDaySummary.h"

#include <atomic>
#include <memory>

class Database;
class QThread;

// Finishes the renames a till left halfway (CarriedRename), then folds the day summary's deltas
// of past days, the new sold lines into the item totals (ItemSaleLines) and packs the item
// numbers' texts handed out since (ItemNumberPacks), where nobody waits for them: on a connection of
// its own, in a thread, step after step until none is left (a till starts it once logged in,
// so the searches of the statistics pages seldom meet more than a day of deltas). Destroying it
// stops it between two steps and waits for it.
class DaySummaryFolder {
public:
    explicit DaySummaryFolder(const Database& like, int stepRows = SalesDaySummary::Fold_Step_Rows);
    ~DaySummaryFolder();
    DaySummaryFolder(const DaySummaryFolder&) = delete;
    DaySummaryFolder& operator=(const DaySummaryFolder&) = delete;

    void start();
    // Waits for the folding to end; false when `ms` passed first.
    bool wait(int ms);
    // The steps folded so far.
    int steps() const { return m_steps->load(); }

private:
    const Database& m_like;
    int m_stepRows;
    std::shared_ptr<std::atomic_bool> m_cancel = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<std::atomic_int> m_steps = std::make_shared<std::atomic_int>(0);
    QThread* m_thread = nullptr;
};
