#pragma once

#include "bench/BenchReport.h"
#include "bench/ShopGenerator.h"
#include "core/app/AppContext.h"
#include "core/base/UserPrompts.h"
#include "core/db/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <memory>

#include <fcntl.h>

// The benchmark shop opened as the program opens it: a station context on the embedded engine
// over the shop's folder, its schema brought up to date (the indexes included).
class BenchStation {
public:
    explicit BenchStation(const QString& folder) : m_folder(folder) {}

    // A fresh context and connection. `cold` first drops the database file from the
    // system's file cache, so every page the searches read comes from the disk.
    bool open(bool cold, QString* error) {
        m_context.reset();
        if (cold)
            Drop_File_Cache(m_file);
        m_context = std::make_unique<AppContext>(StationPaths(m_folder), m_prompts);
        m_context->setLocalMode(Database::LocalMode::EmbeddedOnly);
        if (!m_context->openMainConnection(error))
            return false;
        m_file = m_context->db().file();
        m_context->session().Current_User_Code = QStringLiteral("admin");
        return true;
    }
    // Makes the shop of `size` in the station's folder when it is missing, then opens it; false
    // (the reason printed) when either fails.
    bool openShop(const ShopSize& size) {
        QString file, error;
        if (!ShopGenerator::ensure(m_folder, size, &file, &error) || !open(false, &error)) {
            BenchReport::out() << error << '\n';
            return false;
        }
        return true;
    }
    // Runs the schema upgrade once (it creates missing indexes); the time it took in ms.
    double upgrade() {
        QElapsedTimer t;
        t.start();
        SchemaUpgrade(m_context->db()).run();
        return double(t.nsecsElapsed()) / 1e6;
    }
    AppContext& context() { return *m_context; }
    Database& db() { return m_context->db(); }
    ScriptedPrompts& prompts() { return m_prompts; }
    void close() { m_context.reset(); }

    // Asks the system to forget the cached pages of a file (clean pages only; the file's
    // data stays as it is).
    static void Drop_File_Cache(const QString& file) {
        if (file.isEmpty())
            return;
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            posix_fadvise(f.handle(), 0, 0, POSIX_FADV_DONTNEED);
    }

private:
    QString m_folder;
    QString m_file;
    ScriptedPrompts m_prompts;
    std::unique_ptr<AppContext> m_context;
};

// One timed run: wall and processor time (the embedded engine's threads included).
struct Sample {
    qint64 wallNs = 0;
    qint64 cpuNs = 0;
};

template <class F>
Sample Time_Run(F&& run) {
    QElapsedTimer clock;
    clock.start();
    const qint64 cpu = Timings::processCpuNs();
    run();
    return {clock.nsecsElapsed(), Timings::processCpuNs() - cpu};
}

// A measurement's first, cold run and its warm runs (when any), each against the budget.
inline void Check_Cold_Warm(BenchReport& report, const QString& what, double budgetMs, const Sample& cold,
                            const QVector<Sample>& warm) {
    Timings coldWall, coldCpu, warmWall, warmCpu;
    coldWall.add(cold.wallNs);
    coldCpu.add(cold.cpuNs);
    for (const Sample& s : warm) {
        warmWall.add(s.wallNs);
        warmCpu.add(s.cpuNs);
    }
    report.check(qPrintable(what + QStringLiteral(", cold")), coldWall, budgetMs, &coldCpu);
    if (!warm.isEmpty())
        report.check(qPrintable(what + QStringLiteral(", warm")), warmWall, budgetMs, &warmCpu);
}

// Runs the event loop until `done` holds or `ms` have passed.
template <class F>
bool Process_Events_Until(F&& done, int ms = 600000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
