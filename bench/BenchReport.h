#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <ctime>

// Times of one measurement, in nanoseconds.
struct Timings {
    QVector<qint64> ns;
    void add(qint64 n) { ns << n; }
    // The processor time the whole process (the embedded engine's threads included) has used.
    static qint64 processCpuNs() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    // The processor time the calling thread has used (the embedded engine's work for its
    // statements included: the engine runs them on the caller's thread).
    static qint64 threadCpuNs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    // The p-th percentile in milliseconds (nearest rank).
    double percentile(int p) const {
        if (ns.isEmpty())
            return 0;
        QVector<qint64> sorted = ns;
        std::sort(sorted.begin(), sorted.end());
        const int rank = qBound(0, int((p / 100.0) * sorted.size() + 0.5) - 1, int(sorted.size()) - 1);
        return double(sorted[rank]) / 1e6;
    }
};

// The wall and processor time of a step, from when it was made: "12 s, processor time 9 s".
class Spent {
public:
    Spent() { m_wall.start(); }
    QString text() const {
        return QStringLiteral("%1 s, processor time %2 s")
            .arg(m_wall.elapsed() / 1000)
            .arg((Timings::processCpuNs() - m_cpuNs) / 1000000000);
    }

private:
    QElapsedTimer m_wall;
    qint64 m_cpuNs = Timings::processCpuNs();
};

// The lines a benchmark prints: each measurement with its budget, notes, failures; the exit
// code says whether every budget was met.
class BenchReport {
public:
    // The machine's load is printed when the report starts and ends: other work on the same
    // cores lengthens the wall times.
    BenchReport() { out() << "load average at start: " << loadAverage() << '\n'; }
    static QString loadAverage() {
        QFile f(QStringLiteral("/proc/loadavg"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2)
                                           : QStringLiteral("?");
    }
    static QTextStream& out() {
        static QTextStream s(stdout);
        return s;
    }
    // p50, p95 and max of the timings; p95 against the budget. The processor time, when
    // given, tells what the machine's other load added to the wall time.
    void check(const char* what, const Timings& t, double budgetMs, const Timings* cpu = nullptr) {
        const double p95 = t.percentile(95);
        const bool ok = p95 <= budgetMs;
        m_failures += ok ? 0 : 1;
        out() << QStringLiteral("%1 p50 %2 ms  p95 %3 ms  max %4 ms  (n=%5, budget p95 %6 ms) %7\n")
                     .arg(QString::fromUtf8(what).leftJustified(34))
                     .arg(t.percentile(50), 7, 'f', 2)
                     .arg(p95, 7, 'f', 2)
                     .arg(t.percentile(100), 7, 'f', 2)
                     .arg(t.ns.size())
                     .arg(budgetMs)
                     .arg(ok ? QStringLiteral("ok") : QStringLiteral("OVER"));
        if (cpu)
            out() << QStringLiteral("%1 processor time p50 %2 ms  p95 %3 ms\n")
                         .arg(QString().leftJustified(34))
                         .arg(cpu->percentile(50), 7, 'f', 2)
                         .arg(cpu->percentile(95), 7, 'f', 2);
        out().flush();
    }
    void note(const char* what, double ms) {
        out()
            << QStringLiteral("%1 %2 ms\n").arg(QString::fromUtf8(what).leftJustified(34)).arg(ms, 9, 'f', 2);
        out().flush();
    }
    // A figure against its budget: "OVER" and a failed budget when above it.
    void within(const QString& what, double ms, double budgetMs) {
        const bool ok = ms <= budgetMs;
        m_failures += ok ? 0 : 1;
        out() << QStringLiteral("%1 %2 ms  (budget %3 ms) %4\n")
                     .arg(what)
                     .arg(ms, 0, 'f', 1)
                     .arg(budgetMs)
                     .arg(ok ? QStringLiteral("ok") : QStringLiteral("OVER"));
        out().flush();
    }
    void fail(const QString& why) {
        ++m_failures;
        out() << "FAILED: " << why << '\n';
        out().flush();
    }
    int finish() {
        out() << "load average at end: " << loadAverage() << '\n';
        out() << (m_failures ? "some budgets were exceeded\n" : "all budgets met\n");
        out().flush();
        return m_failures ? 1 : 0;
    }

private:
    int m_failures = 0;
};
