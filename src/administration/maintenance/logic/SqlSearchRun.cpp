/*
 * Runs one SQL search in a background thread and reports its end in the object's own thread. The
 * constructor starts work(), which opens a second connection to the same target, runs the
 * statement and queues one closing signal. cancel() and work() share m_stop and the attachment
 * handle, the latter guarded by m_mutex.
 */
#include "administration/maintenance/logic/SqlSearchRun.h"

#include <QMetaObject>

SqlSearchRun::SqlSearchRun(const Database& db, const QString& statement, int rowLimit, QObject* parent)
    : QObject(parent) {
    m_thread =
        std::thread([this, target = db.target(), statement, rowLimit] { work(target, statement, rowLimit); });
}

SqlSearchRun::~SqlSearchRun() {
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void SqlSearchRun::cancel() {
    // Set before the handle is looked at, while work() stores the handle first and tests the flag
    // afterwards. Whichever side comes second sees the other, so a cancel during the opening is
    // not missed.
    m_stop = true;
    const std::lock_guard lock(m_mutex);
    if (m_attachment) {
        ISC_STATUS_ARRAY status{};
        isc_db_handle attachment = m_attachment;
        fb_cancel_operation(status, &attachment, fb_cancel_raise);
    }
}

void SqlSearchRun::work(const Database::Target& target, const QString& statement, int rowLimit) {
    // Shared by all runs and atomic, so that parallel runs get different connection names:
    // SqlSearch_1, SqlSearch_2.
    static std::atomic_int runs{0};
    enum class Outcome { Finished, Failed, Cancelled };
    Outcome outcome = Outcome::Failed;
    SqlSearch::Result result;
    QString message;
    {
        // A connection belongs to the thread that opens it: opened, used and closed here.
        Database connection(QStringLiteral("SqlSearch_%1").arg(++runs));
        if (!connection.openAt(target, &message)) {
            outcome = m_stop ? Outcome::Cancelled : Outcome::Failed;
        } else {
            try {
                {
                    const std::lock_guard lock(m_mutex);
                    m_attachment = Attachment_Of(connection);
                }
                if (m_stop)
                    throw DbError(SqlSearch::Cancelled_Text);
                result = SqlSearch::Run(connection, statement, rowLimit, &m_stop);
                outcome = Outcome::Finished;
            } catch (const DbError& e) {
                // A cancelled statement ends with the engine's error: it was asked for.
                outcome = m_stop ? Outcome::Cancelled : Outcome::Failed;
                message = e.message();
            }
            // Cleared under the lock while the connection is still open, so cancel() never hands
            // the engine a closed one's handle.
            const std::lock_guard lock(m_mutex);
            m_attachment = 0;
        }
    }
    // isRunning() turns false here, before the queued signal is delivered.
    m_done = true;
    QMetaObject::invokeMethod(
        this,
        [this, outcome, result = std::move(result), message] {
            switch (outcome) {
                case Outcome::Finished:
                    emit finished(result);
                    break;
                case Outcome::Cancelled:
                    emit cancelled();
                    break;
                case Outcome::Failed:
                    emit failed(message);
                    break;
            }
        },
        Qt::QueuedConnection);
}
