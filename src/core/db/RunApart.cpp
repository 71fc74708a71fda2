/*
 * Runs a step on a worker thread while the caller waits in a local event loop. The worker opens
 * and closes the connection, sets `done`, then posts the quit. The caller's timer feeds `show` and
 * passes a stop back through the shared progress.
 */
#include "core/db/RunApart.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/StepProgress.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

void Run_Apart(const Database& like, const std::function<bool(int)>& show,
               const std::function<void(Database&, StepProgress&)>& step, bool holdInput) {
    static std::atomic_int runs{0};
    StepProgress progress;
    std::exception_ptr error;
    std::atomic_bool done{false};
    QEventLoop loop;
    std::thread worker([&, target = like.target(), hook = like.commitHook(), run = ++runs] {
        {
            // A connection belongs to the thread that opens it: opened, used and closed here.
            Database connection(QStringLiteral("RunApart_%1").arg(run));
            try {
                QString message;
                if (!connection.openAt(target, &message))
                    throw DbError(message);
                connection.setCommitHook(hook);
                step(connection, progress);
            } catch (...) {
                // An exception leaving the thread's function would terminate the program; `error`
                // is read after the join.
                error = std::current_exception();
            }
        }

        done = true;
        // Queued, so a quit posted between a check of `done` and exec() still ends the loop.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });

    QTimer tick;
    tick.setInterval(RunApart::Tick_Ms);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (!done && !progress.stopRequested() && !show(progress.percent()))
            progress.stop();
    });
    tick.start();
    QTimer hold;
    hold.setSingleShot(true);
    QObject::connect(&hold, &QTimer::timeout, &loop, [&loop] { loop.quit(); });
    if (!holdInput)
        hold.start(RunApart::Hold_Input_Ms);
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The hold timer ended the first loop: a 700 ms step waits its last 200 ms here, with input
    // let through.
    if (!done && !holdInput)
        loop.exec();
    worker.join();
    tick.stop();
    if (error)
        std::rethrow_exception(error);
    show(100);
}
