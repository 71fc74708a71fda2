/*
 * Prepares a private, upgraded and filled copy of the benchmark shop and runs a benchmark's
 * measurements on it. Run() parses the options, has ShopGenerator make the shop, lets ensureCopy()
 * reuse or rebuild the copy, then opens that copy on a new connection for the measure callback. A
 * marker ini beside the copy decides between reuse and rebuild, so it is written only after the
 * fill has finished. Failures come back through an error string or as a DbError; either way Run()
 * prints the reason and returns 1.
 */
#include "bench/BenchCopy.h"

#include "bench/ShopCopy.h"
#include "core/base/IniFile.h"
#include "core/base/StationPaths.h"
#include "core/db/Database.h"
#include "core/db/SchemaUpgrade.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace BenchCopy {

namespace {

bool openFile(Database& db, const QString& file, QString* error) {
    db.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings connection;
    connection.file = file;
    return db.open(connection, error);
}

// The shop's copy in `work`, made when it is missing or of another shop or version.
bool ensureCopy(const Setup& setup, const QString& shopFolder, const QString& shopFile, const QString& work,
                const ShopSize& size, BenchReport& report, QString* copyFile, QString* error) {
    QDir().mkpath(work);
    const StationPaths paths(work);
    IniFile marker(paths.path(setup.marker));
    const QString of = IniFile(StationPaths(shopFolder).path(QStringLiteral("shop.ini")))
                           .readString(QStringLiteral("Shop"), QStringLiteral("Size")) +
                       u' ' + setup.version;
    *copyFile = paths.path(QStringLiteral("data.db"));
    // Both are needed: a matching marker whose data.db is gone still leads to a new copy.
    if (marker.readString(QStringLiteral("Copy"), QStringLiteral("Of")) == of && QFile::exists(*copyFile)) {
        // A copy made by an earlier build is upgraded as a till's start upgrades the shop.
        Database copy(QStringLiteral("copy"));
        if (!openFile(copy, *copyFile, error))
            return false;
        SchemaUpgrade(copy).run();
        return true;
    }
    // The marker goes first and comes back last, so a run stopped during the copy, the upgrade or
    // the fill leaves none and the next run starts again.
    marker.deleteKey(QStringLiteral("Copy"), QStringLiteral("Of"));
    QFile::remove(*copyFile);
    if (!Ensure_Shop_Copy(shopFile, *copyFile, error))
        return false;
    Database copy(QStringLiteral("copy"));
    if (!openFile(copy, *copyFile, error))
        return false;
    SchemaUpgrade(copy).run();
    // Filled after the upgrade, so the callback works on the upgraded schema.
    setup.fill(copy, size, report);
    marker.writeString(QStringLiteral("Copy"), QStringLiteral("Of"), of);
    return true;
}

}  // namespace

// Taken from nanoseconds to keep the fraction: 1,500,000 ns gives 1.5.
double Elapsed_Ms(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

int Run(int argc, char* argv[], const Setup& setup) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), setup.roundsHelp, QStringLiteral("N"),
                                          QString::number(setup.rounds));
    const QCommandLineOption workOption = Copy_Folder_Option(setup.workSuffix);
    parser.addOptions({roundsOption, workOption});
    parser.addOptions(setup.options);
    ShopSize::addOptions(parser);
    parser.addHelpOption();
    parser.process(app);
    const ShopSize size = ShopSize::fromOptions(parser);
    // Read before the copy is made, so that the fill can depend on these options; calling an empty
    // std::function would throw.
    if (setup.readOptions)
        setup.readOptions(parser);

    BenchReport report;
    QString shopFile;
    QString copyFile;
    QString error;
    const QString shopFolder = ShopSize::folderFromOptions(parser);
    try {
        // The order matters: ensure() sets shopFile, which ensureCopy() copies from, and || skips
        // the copy when the shop could not be made.
        if (!ShopGenerator::ensure(shopFolder, size, &shopFile, &error) ||
            !ensureCopy(setup, shopFolder, shopFile, Copy_Folder(parser, workOption, setup.workSuffix), size,
                        report, &copyFile, &error)) {
            BenchReport::out() << error << '\n';
            return 1;
        }
        Database db;
        if (!openFile(db, copyFile, &error)) {
            BenchReport::out() << error << '\n';
            return 1;
        }
        setup.measure(db, size, parser.value(roundsOption).toInt(), report);
    } catch (const DbError& e) {
        BenchReport::out() << e.message() << '\n';
        return 1;
    }
    return report.finish();
}

}  // namespace BenchCopy
