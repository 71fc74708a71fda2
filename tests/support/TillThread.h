#pragma once

#include "core/db/Database.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// Another till in the test's process: a connection of its own (made by `connect` on the till's
// thread, where alone it is used), which runs the steps it is handed one after another while
// the test's thread goes on. A step may block, waiting for the test's till, as a till on
// another computer would. A DbError a step throws is kept as the till's failure.
class TillThread {
public:
    using Step = std::function<void(Database&)>;

    explicit TillThread(std::function<std::unique_ptr<Database>()> connect)
        : m_thread([this, connect = std::move(connect)] { run(connect); }) {}
    ~TillThread() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    TillThread(const TillThread&) = delete;
    TillThread& operator=(const TillThread&) = delete;

    // Hands the till a step; returns at once.
    void post(Step step) {
        {
            std::lock_guard lock(m_mutex);
            m_steps.push_back(std::move(step));
            ++m_posted;
        }
        m_changed.notify_all();
    }
    // Whether every step handed over has ended.
    bool idle() {
        std::lock_guard lock(m_mutex);
        return m_done == m_posted;
    }
    // Waits until every step handed over has ended; false when `ms` passed first.
    bool wait(int ms = 120000) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done == m_posted; });
    }
    // Runs `step` on the till and waits for it.
    bool run(Step step, int ms = 120000) {
        post(std::move(step));
        return wait(ms);
    }
    // The errors of the steps so far, taken.
    QStringList takeFailures() {
        std::lock_guard lock(m_mutex);
        QStringList f = m_failures;
        m_failures.clear();
        return f;
    }
    // The engine's number of the till's connection (0 until it is open) as its last step left it.
    qint64 attachmentId() {
        std::lock_guard lock(m_mutex);
        return m_attachment;
    }

private:
    void run(const std::function<std::unique_ptr<Database>()>& connect) {
        std::unique_ptr<Database> db = connect();
        {
            std::lock_guard lock(m_mutex);
            m_attachment = db->attachmentId();
        }
        for (;;) {
            Step step;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stop || !m_steps.empty(); });
                if (m_steps.empty())
                    break;
                step = std::move(m_steps.front());
                m_steps.pop_front();
            }
            QString failure;
            try {
                step(*db);
            } catch (const DbError& e) {
                failure = e.message();
            }
            {
                std::lock_guard lock(m_mutex);
                if (!failure.isEmpty())
                    m_failures << failure;
                // Opened again when the step found it lost (a server started again).
                m_attachment = db->attachmentId();
                ++m_done;
            }
            m_changed.notify_all();
        }
        db.reset();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Step> m_steps;
    int m_posted = 0;
    int m_done = 0;
    bool m_stop = false;
    QStringList m_failures;
    qint64 m_attachment = 0;
    std::thread m_thread;  // last: it starts once the rest is made
};

// A flag one thread raises and another waits for.
class Signal {
public:
    void raise() {
        {
            std::lock_guard lock(m_mutex);
            m_raised = true;
        }
        m_changed.notify_all();
    }
    bool raised() {
        std::lock_guard lock(m_mutex);
        return m_raised;
    }
    bool wait(int ms = 120000) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_raised; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_raised = false;
};

// A commit hook (Database::setCommitHook) that holds the till at the commit of its next
// posting, before anything is committed, until `goOn` is raised; it raises `atCommit` first.
inline std::function<void(Database::CommitStep)> Hold_At_Commit(Signal& atCommit, Signal& goOn) {
    return [&atCommit, &goOn, held = false](Database::CommitStep step) mutable {
        if (step != Database::CommitStep::Before || std::exchange(held, true))
            return;
        atCommit.raise();
        goOn.wait();
    };
}
