// A long session of a shop with several tills, as tools/host_session.sh runs it: the host till
// (the database on this computer, served by the Firebird server on loopback) and two client
// tills, each the built program on an X display of its own, sell with keys only; the host makes
// backups from its backup window; a client's connection is cut while it is idle and a client is
// killed in the middle of a sale; all three end with the main window's question. Then
// everything stored is checked against what the tills were told: the database, each backup,
// the exit copy and the automatic backup. Exits 1 on any mismatch or unexpected message.
#include "SessionCheck.h"
#include "SessionJournal.h"
#include "SessionShop.h"
#include "TillDriver.h"
#include "core/base/IniFile.h"
#include "core/base/StationPaths.h"
#include "core/db/ConnectionSettings.h"
#include "core/db/Database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <functional>
#include <latch>
#include <thread>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

QSize screenOf(const QString& text) {
    const QStringList p = text.split(u'x');
    return p.size() == 2 ? QSize(p.at(0).toInt(), p.at(1).toInt()) : QSize();
}

// The database folder as the README sets it up: the server's own, with the database in it.
bool giveToServer(const QString& folder, const QString& file, QString* error) {
    const passwd* pw = getpwnam("firebird");
    if (!pw) {
        *error = QStringLiteral("no user firebird: is the Firebird server installed?");
        return false;
    }
    for (const QString& path : {folder, file}) {
        if (chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            *error = QStringLiteral("cannot give %1 to the server").arg(path);
            return false;
        }
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ExeGroup);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return true;
}

bool writeStation(const QString& home, const QString& ip, const QString& database, const QString& till) {
    const StationPaths paths(home);
    paths.ensureFolder(QStringLiteral("privates"));
    ConnectionSettings s;
    s.ip = ip;
    s.file = database;
    return s.write(paths) &&
           IniFile(paths.path(QStringLiteral("privates/cashier_id.ini")))
               .writeString(QStringLiteral("Cashier"), QStringLiteral("ID"), till) &&
           // The shortcut-key list beside the grid stays hidden: the barcode box has the keys.
           IniFile(paths.path(QStringLiteral("privates/showkeylist.ini")))
               .writeString(QStringLiteral("set"), QStringLiteral("show"), QStringLiteral("0"));
}

QDateTime at(const QDateTime& from, qint64 seconds, double fraction) {
    return from.addSecs(qint64(double(seconds) * fraction));
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A long session of a host till and two client tills."));
    parser.addHelpOption();
    const QCommandLineOption durationOption(QStringLiteral("duration"), QStringLiteral("Seconds of selling."),
                                            QStringLiteral("SECONDS"), QStringLiteral("1800"));
    const QCommandLineOption workOption(
        QStringLiteral("work"), QStringLiteral("An empty folder for the session."), QStringLiteral("DIR"));
    const QCommandLineOption programOption(QStringLiteral("program"), QStringLiteral("The built program."),
                                           QStringLiteral("FILE"));
    const QCommandLineOption hostScreenOption(QStringLiteral("host-screen"),
                                              QStringLiteral("The host's screen (the clients take 800x600 "
                                                             "and 1366x768)."),
                                              QStringLiteral("WxH"), QStringLiteral("1366x768"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Random seed."),
                                        QStringLiteral("N"),
                                        QString::number(QDateTime::currentSecsSinceEpoch() % 100000));
    parser.addOptions({durationOption, workOption, programOption, hostScreenOption, seedOption});
    parser.process(app);
    const qint64 duration = parser.value(durationOption).toLongLong();
    const QString work = QDir(parser.value(workOption)).absolutePath();
    const quint32 seed = parser.value(seedOption).toUInt();
    if (duration < 60 || parser.value(workOption).isEmpty() || !QFile::exists(parser.value(programOption))) {
        parser.showHelp(2);
    }
    QDir().mkpath(work);
    if (!QDir(work).isEmpty()) {
        out() << "the work folder " << work << " is not empty" << Qt::endl;
        return 2;
    }
    // The server (running as its own user) must reach the database folder.
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                    QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const SessionFolders folders{QDir(parser.value(programOption)).absolutePath(),
                                 work + QStringLiteral("/shots"), work + QStringLiteral("/logs"),
                                 work + QStringLiteral("/kept-backups"), work + QStringLiteral("/exit-copy")};
    for (const QString& d : {folders.shots, folders.logs, folders.kept, folders.exitCopy})
        QDir().mkpath(d);

    // The shop's database in a folder of its own, the server's.
    const SessionShop shop = SessionShop::standard();
    const QString dbFolder = work + QStringLiteral("/srv/shop");
    const QString dbFile = dbFolder + QStringLiteral("/data.db");
    QDir().mkpath(dbFolder);
    QFile::setPermissions(work + QStringLiteral("/srv"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                              QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    QString error;
    if (!shop.createDatabase(dbFile, &error) || !giveToServer(dbFolder, dbFile, &error)) {
        out() << "the shop's database: " << error << Qt::endl;
        return 2;
    }
    {
        Database probe(QStringLiteral("probe"));
        ConnectionSettings s;
        s.ip = QStringLiteral("127.0.0.1");
        s.file = dbFile;
        if (!probe.open(s, &error)) {
            out() << "the Firebird server on 127.0.0.1:3050 does not open the database: " << error
                  << Qt::endl;
            return 2;
        }
        probe.close();
    }

    // The host: no Ip, the file as the server sees it. The clients: the server on 127.0.0.1.
    const QStringList tills{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    const QList<QSize> screens{screenOf(parser.value(hostScreenOption)), QSize(800, 600), QSize(1366, 768)};
    SessionJournal journal;
    std::vector<std::unique_ptr<TillDriver>> drivers;
    for (int i = 0; i < 3; ++i) {
        const QString home = work + QStringLiteral("/till") + tills[i];
        if (!writeStation(home, i == 0 ? QString() : QStringLiteral("127.0.0.1"), dbFile, tills[i])) {
            out() << "cannot write the station " << home << Qt::endl;
            return 2;
        }
        TillPlan plan;
        plan.till = tills[i];
        plan.home = home;
        plan.screen = screens[i];
        plan.host = i == 0;
        drivers.push_back(std::make_unique<TillDriver>(plan, shop, journal, folders, seed * 3 + quint32(i)));
    }
    out() << "session in " << work << ", seed " << seed << ", " << duration << " s of selling" << Qt::endl;

    // Each till on a thread of its own. Once all three sell, the plan's times are set. At the
    // end, once every till has finished the sale it was in (on a busy machine the last one ends
    // well after the selling time), the tills end one after the other, the clients first: every
    // exit copy then holds every sale (and no two programs on this computer copy the database at
    // once).
    std::latch started(4), go(2), soldOut(3);
    std::latch tillEnded[3] = {std::latch(1), std::latch(1), std::latch(1)};
    const int endsAfter[3] = {2, -1, 1};
    QDateTime sellFrom, sellUntil;
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&, i] {
            TillDriver& d = *drivers[size_t(i)];
            const bool up = d.start();
            started.arrive_and_wait();
            go.wait();
            if (up)
                d.sell(sellUntil);
            soldOut.arrive_and_wait();
            if (endsAfter[i] >= 0)
                tillEnded[endsAfter[i]].wait();
            if (up)
                d.exit();
            tillEnded[i].count_down();
        });
    }
    started.arrive_and_wait();
    sellFrom = QDateTime::currentDateTime();
    sellUntil = sellFrom.addSecs(duration);
    {
        // Backups minutes apart, two of them long after the one before; a client cut off while
        // idle; a client killed with its payment window open, and again while it stores a sale.
        TillPlan& host = drivers[0]->plan();
        const double backupsAt[] = {0.07, 0.16, 0.25, 0.58, 0.93};
        for (double f : backupsAt)
            host.backups << at(sellFrom, duration, f);
        TillPlan& second = drivers[1]->plan();
        second.cuts << at(sellFrom, duration, 0.35) << at(sellFrom, duration, 0.8);
        TillPlan& third = drivers[2]->plan();
        third.killsOpen << at(sellFrom, duration, 0.45);
        third.killsPaying << at(sellFrom, duration, 0.7);
    }
    go.count_down(2);
    for (std::thread& t : threads)
        t.join();
    const QDateTime ended = QDateTime::currentDateTime();

    // The checks.
    QStringList problems;
    QStringList checked;
    StoredShop final;
    {
        Database db(QStringLiteral("final"));
        ConnectionSettings s;
        s.ip = QStringLiteral("127.0.0.1");
        s.file = dbFile;
        if (!db.open(s, &error)) {
            problems << QStringLiteral("the database does not open at the end: ") + error;
        } else {
            final = StoredShop::read(db);
            db.close();
        }
    }
    problems << SessionCheck::Consistent(final, shop, QStringLiteral("the database"));
    QStringList outcomes;
    problems << SessionCheck::Matches_Journal(final, journal, shop, &outcomes);
    checked << QStringLiteral("the database: %1 receipts stored").arg(final.sales.size());

    const QString scratch = work + QStringLiteral("/scratch");
    const QList<BackupMade> backups = journal.backups();
    QDateTime previous = sellFrom;
    for (const BackupMade& b : backups) {
        const QString which = QStringLiteral("backup %1").arg(b.name);
        StoredShop copy;
        if (b.file.isEmpty() || !SessionCheck::Read_Copy(b.file, scratch, &copy, &error)) {
            problems << which + QStringLiteral(" does not open: ") + (b.file.isEmpty() ? b.message : error);
            continue;
        }
        problems << SessionCheck::Consistent(copy, shop, which);
        problems << SessionCheck::Backup_Holds(copy, final, journal, b.startSeq, b.endSeq, which);
        checked << QStringLiteral("%1: made %2 (%3 s after the one before, took %4 s), %5 receipts")
                       .arg(which, b.started.toString(QStringLiteral("HH:mm:ss")))
                       .arg(previous.secsTo(b.started))
                       .arg(b.started.secsTo(b.ended))
                       .arg(copy.sales.size());
        previous = b.started;
    }
    if (backups.size() < 4)
        problems << QStringLiteral("only %1 backups were made from the backup window").arg(backups.size());

    // Every till with the database on this computer (the clients reach it at 127.0.0.1 too)
    // made an exit copy and an automatic backup as it ended, after the last sale.
    QStringList manual;
    for (const BackupMade& b : backups)
        manual << b.name;
    for (const QString& till : tills) {
        const QString copyFile = folders.exitCopy + QStringLiteral("/till%1/shoppos.db").arg(till);
        const QString which = QStringLiteral("the exit copy of till ") + till;
        StoredShop copy;
        if (!SessionCheck::Read_Copy(copyFile, scratch, &copy, &error)) {
            problems << which + QStringLiteral(" does not open: ") + error;
        } else {
            problems << SessionCheck::Consistent(copy, shop, which);
            problems << SessionCheck::Same_Sales(copy, final, which);
            checked << QStringLiteral("%1: %2 receipts").arg(which).arg(copy.sales.size());
        }
        // Only the host has a backups folder (its backup window made it); the automatic backup
        // of a till without one is not made.
        const QDir folder(work + QStringLiteral("/till%1/backups").arg(till));
        if (!folder.exists())
            continue;
        const QStringList names =
            folder.entryList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name | QDir::Reversed);
        const QString newest = names.isEmpty() ? QString() : names.first();
        const QString automatic = QStringLiteral("the automatic backup of till %1 (%2)").arg(till, newest);
        if (newest.isEmpty() || manual.contains(newest)) {
            problems << QStringLiteral("till %1 made no automatic backup at exit").arg(till);
            continue;
        }
        if (!SessionCheck::Read_Copy(folder.filePath(newest), scratch, &copy, &error)) {
            problems << automatic + QStringLiteral(" does not open: ") + error;
        } else {
            problems << SessionCheck::Consistent(copy, shop, automatic);
            problems << SessionCheck::Same_Sales(copy, final, automatic);
            checked << QStringLiteral("%1: %2 receipts").arg(automatic).arg(copy.sales.size());
        }
        // The settings keep the newest three: the automatic one and the two last from the window.
        QStringList kept = manual;
        std::sort(kept.begin(), kept.end(), std::greater<>());
        kept = (QStringList{newest} + kept).mid(0, 3);
        if (names != kept)
            problems << QStringLiteral("till %1 keeps the backups %2, the settings keep %3")
                            .arg(till, names.join(u' '), kept.join(u' '));
        else
            checked << QStringLiteral("the backups kept after the exit: %1").arg(names.join(u' '));
    }

    // The report.
    QFile file(work + QStringLiteral("/report.txt"));
    file.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream report(&file);
    const auto both = [&](const QString& line) {
        report << line << Qt::endl;
        out() << line << Qt::endl;
    };
    both(QStringLiteral("session %1 to %2 (%3 min of selling, seed %4)")
             .arg(sellFrom.toString(QStringLiteral("HH:mm:ss")), ended.toString(QStringLiteral("HH:mm:ss")))
             .arg(double(duration) / 60, 0, 'f', 1)
             .arg(seed));
    for (const auto& d : drivers)
        both(QStringLiteral("till %1 (%2x%3%4): %5 sales paid")
                 .arg(d->plan().till)
                 .arg(d->plan().screen.width())
                 .arg(d->plan().screen.height())
                 .arg(d->plan().host ? QStringLiteral(", host") : QString())
                 .arg(d->sales()));
    {
        // What the tills sold, by kind.
        int members = 0, held = 0, returns = 0, exchanges = 0;
        QMap<QString, int> tenders;
        for (const PaidSale& s : journal.paidSales()) {
            members += s.intent.member.isEmpty() ? 0 : 1;
            held += s.intent.held ? 1 : 0;
            returns += s.intent.returnOf != 0 ? 1 : 0;
            exchanges += s.intent.exchange ? 1 : 0;
            ++tenders[Tenders_Text(s.intent.tenders)];
        }
        QStringList byTenders;
        for (auto it = tenders.cbegin(); it != tenders.cend(); ++it)
            byTenders << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
        both(QStringLiteral("%1 receipts told paid: %2 with a member, %3 held and recalled, %4 returns of a "
                            "whole receipt (%5 with a new item); tenders: %6")
                 .arg(journal.paidSales().size())
                 .arg(members)
                 .arg(held)
                 .arg(returns)
                 .arg(exchanges)
                 .arg(byTenders.join(QStringLiteral(", "))));
    }
    both(QStringLiteral("sales whose outcome the till could not tell: %1")
             .arg(journal.uncertainSales().size()));
    for (const QString& o : outcomes)
        both(QStringLiteral("  ") + o);
    for (const QString& c : checked)
        both(QStringLiteral("checked ") + c);
    for (const QString& n : journal.notes())
        report << QStringLiteral("note ") << n << Qt::endl;
    const QList<Finding> findings = journal.findings();
    for (const Finding& f : findings)
        both(QStringLiteral("FINDING %1 till %2: %3 %4")
                 .arg(f.when.toString(QStringLiteral("HH:mm:ss")), f.till, f.what, f.screenshot));
    for (const QString& p : problems)
        both(QStringLiteral("MISMATCH ") + p);
    both(QStringLiteral("%1 mismatches, %2 findings; screenshots in %3")
             .arg(problems.size())
             .arg(findings.size())
             .arg(folders.shots));
    return problems.isEmpty() && findings.isEmpty() ? 0 : 1;
}
