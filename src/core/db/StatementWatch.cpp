#include "core/db/StatementWatch.h"

#include "core/db/ServerProbe.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

using Clock = std::chrono::steady_clock;

// Shared with the watch's thread, which may outlive the watch by a trial.
struct StatementWatch::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;   // the thread runs
    bool stop = false;      // the watch is gone
    bool idle = false;      // the thread waits for a statement to begin
    quint64 statement = 0;  // counts the statements begun; the running one while `running`
    bool running = false;
    bool gaveUp = false;
    int failedTrials = 0;        // trials of the running statement that found the server silent
    Clock::time_point due;       // when the running statement is asked after
    Clock::time_point holdEnds;  // the running statement's Hold_Ms are over
    bool tried = false;          // the running statement has had a trial
    isc_db_handle attachment;
    QString host;
    int port;
    QString file;
};

StatementWatch::StatementWatch(isc_db_handle attachment, const QString& host, int port, const QString& file)
    : m_state(std::make_shared<State>()) {
    m_state->attachment = attachment;
    m_state->host = host;
    m_state->port = port;
    m_state->file = file;
}

StatementWatch::~StatementWatch() {
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
    }
    m_state->changed.notify_all();
}

void StatementWatch::begin() {
    State& s = *m_state;
    bool wake = false;
    {
        const std::lock_guard lock(s.mutex);
        ++s.statement;
        s.running = true;
        s.gaveUp = false;
        s.failedTrials = 0;
        s.due = Clock::now() + std::chrono::milliseconds(Answer_Grace_Ms);
        s.holdEnds = Clock::now() + std::chrono::milliseconds(Hold_Ms);
        s.tried = false;
        // A thread waiting for a due time finds the new one when it wakes; only an idle one is
        // woken, so that a till's many short statements cost no thread switches.
        wake = s.idle;
        if (!s.started) {
            s.started = true;
            std::thread([state = m_state] { run(state); }).detach();
        }
    }
    if (wake)
        s.changed.notify_all();
}

bool StatementWatch::end() {
    const std::lock_guard lock(m_state->mutex);
    m_state->running = false;
    return std::exchange(m_state->gaveUp, false);
}

void StatementWatch::run(const std::shared_ptr<State>& state) {
    State& s = *state;
    std::unique_lock lock(s.mutex);
    while (!s.stop) {
        if (!s.running || s.gaveUp) {
            s.idle = true;
            s.changed.wait(lock);
            s.idle = false;
            continue;
        }
        if (Clock::now() < s.due) {
            s.changed.wait_until(lock, s.due);
            continue;
        }
        // The statement has not answered: is the server there at all? The first trial by the
        // end of the statement's hold.
        const quint64 statement = s.statement;
        const bool withinHold = !std::exchange(s.tried, true) && Clock::now() < s.holdEnds;
        const QDeadlineTimer deadline(
            withinHold
                ? std::chrono::duration_cast<std::chrono::milliseconds>(s.holdEnds - Clock::now()).count()
                : qint64(Connect_Timeout_Seconds) * 1000);
        lock.unlock();
        const ServerProbeResult probe = Probe_Server_Database(s.host, s.port, s.file, deadline);
        lock.lock();
        if (s.stop || !s.running || s.statement != statement)
            continue;
        // A server that takes the connection but does not answer in time may only be overloaded:
        // it is given a second trial, unless it has answered nothing since the statement began.
        const bool gone = probe.unreachable || (probe.network && (withinHold || s.failedTrials > 0));
        if (!gone) {
            s.failedTrials = probe.ok || !probe.network ? 0 : s.failedTrials + 1;
            s.due = s.failedTrials > 0 ? Clock::now() : Clock::now() + std::chrono::milliseconds(Recheck_Ms);
            continue;
        }
        // Closed under the statement, which fails at once; under the lock, so that the statement
        // cannot have ended (nor the connection closed) meanwhile.
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, &s.attachment, fb_cancel_abort);
        s.gaveUp = true;
    }
}
