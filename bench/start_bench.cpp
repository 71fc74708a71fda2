// Start-up and look-up benchmark on a shop-sized database.
//   pos_start_bench [--items N] [--lines N] [--keep DIR]
// Generates a database with N items and N sold lines (once per folder), then measures what a
// till does at every start (open, schema upgrade, station settings) and the look-ups a scan and
// a login make, against the budgets below.
#include "core/base/PrinterCatalog.h"
#include "core/base/StationPaths.h"
#include "core/db/Database.h"
#include "core/db/DatabaseCreator.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "core/logic/StationSettingsLoader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);
int failures = 0;

void report(const char* what, double ms, double budgetMs) {
    const bool ok = ms <= budgetMs;
    failures += ok ? 0 : 1;
    out << QStringLiteral("%1 %2 ms (budget %3 ms) %4\n")
               .arg(QString::fromLatin1(what).leftJustified(34))
               .arg(ms, 9, 'f', 2)
               .arg(budgetMs, 7, 'f', 0)
               .arg(ok ? QStringLiteral("ok") : QStringLiteral("OVER"));
    out.flush();
}

void generate(Database& db, int items, int lines) {
    out << "generating " << items << " items and " << lines << " sold lines...\n";
    out.flush();
    const QDateTime now = db.Server_Now();
    const int batch = 5000;
    for (int start = 0; start < items; start += batch) {
        runPosting(db, [&] {
            QSqlQuery q = db.query();
            q.prepare(
                QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, SHI_JIAN, TIAO_MA, PIN_MING, LING_SHOU_JIA, "
                               "JIN_JIA, KU_CUN_SHU_LIANG, LEI_BIE, DAN_WEI, ZHUANG_TAI) VALUES "
                               "(?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"));
            for (int i = start; i < qMin(items, start + batch); ++i) {
                q.addBindValue(i + 1);
                q.addBindValue(now);
                q.addBindValue(QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')));
                q.addBindValue(QStringLiteral("商品%1号 规格%2").arg(i).arg(i % 97));
                q.addBindValue(moneyValue(Money::fromRaw(10000 + i % 50000)));
                q.addBindValue(moneyValue(Money::fromRaw(8000 + i % 40000)));
                q.addBindValue(moneyValue(Money::fromUnits(100)));
                q.addBindValue(QStringLiteral("类别%1").arg(i % 40));
                q.addBindValue(QStringLiteral("个"));
                if (!q.exec())
                    throw DbError(q.lastError().text(), q.lastError());
            }
        });
    }
    auto* rng = QRandomGenerator::global();
    for (int start = 0; start < lines; start += batch) {
        runPosting(db, [&] {
            QSqlQuery q = db.query();
            q.prepare(QStringLiteral(
                "INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, ID1, TIAO_MA, PIN_MING, SHU_LIANG, "
                "SHOU_JIA, SHI_SHOU_JIN_E, SHOU_YIN_TAI, RI_QI, SHI_JIAN) VALUES "
                "(?, ?, ?, ?, ?, 1, ?, ?, '1', ?, ?)"));
            for (int i = start; i < qMin(lines, start + batch); ++i) {
                const int item = int(rng->bounded(qMax(items, 1)));
                q.addBindValue(i + 1);
                q.addBindValue(i / 4 + 1);
                q.addBindValue(item + 1);
                q.addBindValue(QStringLiteral("69%1").arg(item, 11, 10, QLatin1Char('0')));
                q.addBindValue(QStringLiteral("商品%1号").arg(item));
                q.addBindValue(moneyValue(Money::fromUnits(12)));
                q.addBindValue(moneyValue(Money::fromUnits(12)));
                q.addBindValue(now.date().addDays(-(i % 365)));
                q.addBindValue(now.addDays(-(i % 365)));
                if (!q.exec())
                    throw DbError(q.lastError().text(), q.lastError());
            }
        });
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption itemsOption(QStringLiteral("items"), QStringLiteral("Items."),
                                         QStringLiteral("N"), QStringLiteral("200000"));
    const QCommandLineOption linesOption(QStringLiteral("lines"), QStringLiteral("Sold lines."),
                                         QStringLiteral("N"), QStringLiteral("1000000"));
    const QCommandLineOption keepOption(
        QStringLiteral("keep"), QStringLiteral("Station folder to keep the data in."), QStringLiteral("DIR"));
    parser.addOptions({itemsOption, linesOption, keepOption});
    parser.addHelpOption();
    parser.process(app);

    QTemporaryDir temp;
    const StationPaths paths(parser.isSet(keepOption) ? parser.value(keepOption) : temp.path());
    paths.ensureFolder(QStringLiteral("privates"));
    ConnectionSettings settings;
    settings.file = ConnectionSettings::defaultFile(paths);
    const bool fresh = !QFile::exists(settings.file);
    try {
        QString error;
        QElapsedTimer t;
        t.start();
        if (!DatabaseCreator::ensureDefaultDatabase(paths, settings, &error)) {
            out << error << '\n';
            return 1;
        }
        if (fresh) {
            report("first start: create the database", double(t.nsecsElapsed()) / 1e6, 3000);
            Database db(QStringLiteral("generate"));
            db.setLocalMode(Database::LocalMode::EmbeddedOnly);
            if (!db.open(settings, &error))
                throw DbError(error);
            generate(db, parser.value(itemsOption).toInt(), parser.value(linesOption).toInt());
        }

        Database db;
        db.setLocalMode(Database::LocalMode::EmbeddedOnly);
        t.restart();
        if (!db.open(settings, &error))
            throw DbError(error);
        report("open the database", double(t.nsecsElapsed()) / 1e6, 500);
        t.restart();
        SchemaUpgrade(db).run();
        report("schema upgrade, up to date", double(t.nsecsElapsed()) / 1e6, 1000);
        FixedPrinterCatalog printers;
        StationSettings station;
        t.restart();
        StationSettingsLoader(db, paths, printers).load(station, QStringLiteral("admin"), true);
        report("station settings", double(t.nsecsElapsed()) / 1e6, 200);

        const int rounds = 200;
        t.restart();
        for (int i = 0; i < rounds; ++i) {
            QSqlQuery q = db.exec(
                QStringLiteral("SELECT FIRST 100 * FROM SHANG_PIN_BIAO WHERE UPPER(TIAO_MA)=UPPER(?)"),
                {QStringLiteral("69%1").arg(i * 997 % 200000, 11, 10, QLatin1Char('0'))});
            while (q.next()) {
            }
        }
        report("barcode look-up (each)", double(t.nsecsElapsed()) / 1e6 / rounds, 5);
        t.restart();
        for (int i = 0; i < rounds; ++i) {
            QSqlQuery q = db.exec(
                QStringLiteral("SELECT FIRST 100 * FROM SHANG_PIN_BIAO WHERE UPPER(PIN_MING)=UPPER(?)"),
                {QStringLiteral("商品%1号 规格%2").arg(i * 31).arg(i * 31 % 97)});
            while (q.next()) {
            }
        }
        report("name look-up (each)", double(t.nsecsElapsed()) / 1e6 / rounds, 5);
        t.restart();
        for (int i = 0; i < rounds; ++i)
            db.scalar(QStringLiteral(
                          "SELECT MI_MA FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?) AND ZHUANG_TAI=1"),
                      {QStringLiteral("admin")});
        report("login check (each)", double(t.nsecsElapsed()) / 1e6 / rounds, 5);
        t.restart();
        for (int i = 0; i < rounds; ++i)
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO=?"),
                      {i * 13 + 1});
        report("receipt look-up (each)", double(t.nsecsElapsed()) / 1e6 / rounds, 5);
    } catch (const DbError& e) {
        out << e.message() << '\n';
        return 1;
    }
    out << (failures ? "some budgets were exceeded\n" : "all budgets met\n");
    return failures ? 1 : 0;
}
