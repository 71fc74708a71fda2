#pragma once

#include "core/db/DbError.h"

#include <QString>
#include <QtGlobal>

#include <atomic>

// How far a long business step has come and whether the user asked to stop it, shared by the
// thread that runs the step and the window that shows it.
class StepProgress {
public:
    inline static const QString Stopped_Text = QStringLiteral("已取消，没有修改任何资料。");

    // The step has done `done` of `total`; throws DbError (Stopped_Text) once a stop was asked,
    // so that the step's transaction is rolled back.
    void report(qint64 done, qint64 total) {
        show(done, total);
        if (m_stop)
            throw DbError(Stopped_Text);
    }
    // The same for a step that cannot be stopped any more (what it carries is saved already).
    void show(qint64 done, qint64 total) {
        if (total > 0)
            m_percent = int(qBound(qint64(0), done * 100 / total, qint64(100)));
    }
    int percent() const { return m_percent; }
    void stop() { m_stop = true; }
    bool stopRequested() const { return m_stop; }

private:
    std::atomic_int m_percent{0};
    std::atomic_bool m_stop{false};
};
