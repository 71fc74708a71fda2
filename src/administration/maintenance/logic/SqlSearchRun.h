#pragma once

#include "administration/maintenance/logic/SqlSearch.h"
#include "core/db/Database.h"
#include "core/db/IscApi.h"

#include <QObject>

#include <atomic>
#include <mutex>
#include <thread>

// A checked statement of the SQL search run on a connection of its own in a thread of its
// own, so that the program keeps answering while the engine works. cancel() stops it: the
// engine is told to cancel the statement running on that connection (fb_cancel_operation),
// and the rows are not read further. The outcome arrives in the creating thread as one of
// the three signals.
class SqlSearchRun : public QObject {
    Q_OBJECT
public:
    SqlSearchRun(const Database& db, const QString& statement, int rowLimit = SqlSearch::Row_Limit,
                 QObject* parent = nullptr);
    // Cancels a run still going and waits for its thread.
    ~SqlSearchRun() override;

    void cancel();
    bool isRunning() const { return !m_done; }

signals:
    void finished(const SqlSearch::Result& result);
    void failed(const QString& message);
    void cancelled();

private:
    void work(const Database::Target& target, const QString& statement, int rowLimit);

    std::mutex m_mutex;
    isc_db_handle m_attachment = 0;  // while the statement runs
    std::atomic_bool m_stop{false};
    std::atomic_bool m_done{false};
    std::thread m_thread;
};
