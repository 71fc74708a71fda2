#include "core/db/DaySummaryFolder.h"

#include "core/db/CarriedRename.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/ItemNumberPacks.h"
#include "core/db/ItemSaleLines.h"
#include "core/db/ItemSaleMonths.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QUuid>

DaySummaryFolder::DaySummaryFolder(const Database& like, int stepRows) : m_like(like), m_stepRows(stepRows) {}

DaySummaryFolder::~DaySummaryFolder() {
    if (m_thread) {
        *m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void DaySummaryFolder::start() {
    if (m_thread || !m_like.isOpen())
        return;
    m_thread = QThread::create([this, cancel = m_cancel, steps = m_steps] {
        Database worker(QStringLiteral("day-summary-fold-") +
                        QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!worker.openLike(m_like))
            return;
        try {
            // Renames a till left halfway (it ended, or lost its connection) are finished first:
            // reports read the names.
            if (!*cancel)
                CarriedRename::Finish(worker);
        } catch (const DbError& e) {
            qWarning("Renames not carried: %s", qPrintable(e.message()));
        }
        try {
            if (worker.Table_Exists(SalesDaySummary::Table)) {
                while (!*cancel && SalesDaySummary::Fold_Past_Days(worker, m_stepRows))
                    ++*steps;
            }
        } catch (const DbError& e) {
            // Another fold took the same rows (a search, another till): the next one folds them.
            qWarning("Day summary not folded: %s", qPrintable(e.message()));
        }
        try {
            if (!*cancel && ItemSaleLines::Exists(worker) && ItemSaleLines::Fold_Totals(worker))
                ++*steps;
        } catch (const DbError& e) {
            // Another till folding, or a line changed meanwhile: the next fold takes the rows.
            qWarning("Item totals not folded: %s", qPrintable(e.message()));
        }
        try {
            // Months whose pack a changed line dropped (or an upgrade left).
            if (!*cancel)
                ItemSaleMonths::Build_Missing(worker, [&] { return bool(*cancel); });
        } catch (const DbError& e) {
            qWarning("Months of item sales not packed: %s", qPrintable(e.message()));
        }
        try {
            if (!*cancel && ItemNumberPacks::Exists(worker))
                ItemNumberPacks::Pack_New(worker);
        } catch (const DbError& e) {
            // The numbers not packed are read from their table until the next time.
            qWarning("Item numbers not packed: %s", qPrintable(e.message()));
        }
        worker.close();
    });
    m_thread->start(QThread::LowPriority);
}

bool DaySummaryFolder::wait(int ms) {
    return !m_thread || m_thread->wait(QDeadlineTimer(ms));
}
