#pragma once

#include "bench/BenchReport.h"
#include "bench/ShopGenerator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QString>

#include <functional>

class Database;

// A benchmark that changes data works on its own copy of the shop, taken under the backup lock
// (so the shared shop stays as generated), upgraded and filled once with what it measures on.
namespace BenchCopy {

// What a benchmark of this kind is made of.
struct Setup {
    QString workSuffix;  // its copy's folder (without --work): the shop's folder with this ending
    QString marker;      // the ini file in that folder recording what the copy was made of
    QString version;     // what the fill makes; another version makes the copy again
    // Fills the fresh copy (once).
    std::function<void(Database& db, const ShopSize& size, BenchReport& report)> fill;
    // Runs the measurements on the copy.
    std::function<void(Database& db, const ShopSize& size, int rounds, BenchReport& report)> measure;
    // The option --rounds: its default and what it counts.
    int rounds = 1000;
    QString roundsHelp = QStringLiteral("Scans measured.");
    // Options of the benchmark's own, and what it takes of them before the copy is made.
    QList<QCommandLineOption> options = {};
    std::function<void(const QCommandLineParser& parser)> readOptions = {};
};

// The benchmark's main: the options --rounds, --work and the shop's size, the shop and the copy
// made when needed, then the measurements; the exit code says whether every budget was met.
int Run(int argc, char* argv[], const Setup& setup);

double Elapsed_Ms(const QElapsedTimer& clock);

// Wall and processor time of one step.
template <class Step>
void Timed(Timings& wall, Timings& cpu, Step step) {
    QElapsedTimer clock;
    clock.start();
    const qint64 start = Timings::processCpuNs();
    step();
    wall.add(clock.nsecsElapsed());
    cpu.add(Timings::processCpuNs() - start);
}

// Wall and processor time of the steps of one measurement.
struct Times {
    Timings wall, cpu;
    template <class Step>
    void time(Step step) {
        Timed(wall, cpu, step);
    }
};

}  // namespace BenchCopy
