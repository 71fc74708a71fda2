// A small program the multi-till tests start several times at once: it opens a database
// through the Firebird server like a till does and runs one step.
//   pos_db_tool upgrade HOST FILE [KILL_AFTER]   (with KILL_AFTER, a step such as
//                                                 SHANG_PIN_BIAO.KU_CUN_XIA_XIAN, the tool kills
//                                                 itself once that column is added)
//   pos_db_tool add HOST FILE ROW_ID TIMES   (adds 1 to LI_PIN_KA_BIAO.JIN_E TIMES times)
//   pos_db_tool hold HOST FILE   (stays attached; for each line read, counts the tax
//                                 rates on the same connection and prints "rows N" or
//                                 "error ...")
//   pos_db_tool backup HOST FILE TARGET [KILL_AT]   (copies the database; with KILL_AT the
//                                                    tool kills itself when the copy passes
//                                                    that percentage)
//   pos_db_tool restore HOST FILE BACKUP   (restores the backup over the database)
//   pos_db_tool rename HOST FILE ID NAME   (saves the supplier ID under the name NAME, as the
//                                           supplier window saves it, and carries the name)
//   pos_db_tool open HOST FILE [engine-ended]   (opens the database and prints "opened", or
//                                               "failure N" (Database::OpenFailure) and
//                                               "error MESSAGE"; engine-ended: the Firebird
//                                               client library of the tool is shut down first,
//                                               as an engine that has ended)
//   pos_db_tool start HOME   (the program's start on the station folder HOME: the steps before
//                             the login, the main connection, the schema upgrade, then the
//                             exit's automatic backup; prints "notice ...", "rates 1,2",
//                             "backup-state N", "backup FILE" or "backup-failed ...")
// POS_KILL_AT_STEP names a step of the backup, restore or rename (see Step_Reached) at which the
// tool kills itself; POS_FREEZE_AT_STEP one at which it stops itself (SIGSTOP), as a program
// that froze, until it is sent SIGCONT or killed; POS_LOCAL_MODE=embedded|server chooses how an empty HOST is
// served; POS_FAIL_AFTER_FIRST_RENAME makes a restore fail after the database was moved aside.
#include "core/base/StepHook.h"
#include "core/db/Database.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "core/maintenance/AutoBackup.h"
#include "core/maintenance/DatabaseCopy.h"
#include "core/maintenance/DatabaseRestore.h"
#include "core/maintenance/StationStart.h"
#include "merchandise/suppliers/SupplierStore.h"
#include "support/OpenTestConnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <QThread>

#include <csignal>

#include <ibase.h>

namespace {

QByteArray killStep, freezeStep;

void killAtStep(const char* step) {
    if (killStep == step)
        std::raise(SIGKILL);
    if (freezeStep == step)
        std::raise(SIGSTOP);
}

Database::LocalMode localMode() {
    const QByteArray mode = qgetenv("POS_LOCAL_MODE");
    return mode == "embedded" ? Database::LocalMode::EmbeddedOnly
           : mode == "server" ? Database::LocalMode::ServerOnly
                              : Database::LocalMode::Auto;
}

// What the program does from its start to its end on a station, without windows.
int startStation(const QString& home) {
    QTextStream out(stdout);
    const StationPaths paths(home);
    const StationStartResult start = Prepare_Station(paths);
    for (const QString& notice : start.notices)
        out << "notice " << QString(notice).replace(u'\n', u' ') << Qt::endl;
    if (!start.error.isEmpty()) {
        out << "error " << start.error << Qt::endl;
        return 1;
    }
    Database db;
    db.setLocalMode(localMode());
    QString error;
    if (!Open_Station_Database(db, paths, &error)) {
        out << "error " << QString(error).replace(u'\n', u' ') << Qt::endl;
        return 1;
    }
    SchemaUpgrade(db).run();
    QStringList rates;
    for (const QVariant& id : db.column(QStringLiteral("SELECT ID FROM SHUI_LV_BIAO ORDER BY ID")))
        rates << id.toString();
    out << "rates " << rates.join(u',') << Qt::endl;
    out << "backup-state " << db.scalar(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt()
        << Qt::endl;
    const ExitCopyResult backup = Run_Auto_Backup(db, paths, QDateTime::currentDateTime());
    if (backup.copied)
        out << "backup " << backup.target << Qt::endl;
    else
        out << "backup-failed " << QString(backup.error).replace(u'\n', u' ') << Qt::endl;
    return 0;
}

int openOnly(const QString& host, const QString& file, bool engineEnded) {
    if (engineEnded)
        fb_shutdown(0, fb_shutrsn_app_stopped);
    Database db;
    db.setLocalMode(localMode());
    ConnectionSettings s;
    s.ip = host;
    s.file = file;
    QString error;
    if (db.open(s, &error)) {
        QTextStream(stdout) << "opened" << Qt::endl;
        return 0;
    }
    QTextStream out(stdout);
    out << "failure " << int(db.lastOpenFailure()) << Qt::endl;
    out << "error " << QString(error).replace(u'\n', u' ') << Qt::endl;
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    killStep = qgetenv("POS_KILL_AT_STEP");
    freezeStep = qgetenv("POS_FREEZE_AT_STEP");
    if (!killStep.isEmpty() || !freezeStep.isEmpty())
        Set_Step_Hook(killAtStep);
    try {
        if (args.size() == 3 && args.at(1) == u"start")
            return startStation(args.at(2));
        if ((args.size() == 4 || args.size() == 5) && args.at(1) == u"open")
            return openOnly(args.at(2), args.at(3), args.value(4) == u"engine-ended");
    } catch (const DbError& e) {
        QTextStream(stdout) << "error " << e.message() << Qt::endl;
        return 1;
    }
    if (args.size() < 4) {
        QTextStream(stderr)
            << "usage: pos_db_tool upgrade|add|hold|backup|restore|rename|open HOST FILE ... | start HOME\n";
        return 2;
    }
    Database db;
    db.setLocalMode(localMode());
    ConnectionSettings s;
    s.ip = args.at(2);
    s.file = args.at(3);
    QString error;
    if (!Open_Test_Connection(db, s, &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    try {
        if (args.at(1) == u"upgrade") {
            SchemaUpgrade upgrade(db);
            const QString killAfter = args.value(4);
            upgrade.setAfterAdd([killAfter](const QString& step) {
                if (step == killAfter)
                    std::raise(SIGKILL);
            });
            upgrade.run();
        } else if (args.at(1) == u"add" && args.size() == 6) {
            const int id = args.at(4).toInt();
            const int times = args.at(5).toInt();
            for (int i = 0; i < times; ++i) {
                runPosting(db, [&] {
                    db.scalar(QStringLiteral("SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=?"), {id});
                    QThread::msleep(2);
                    db.exec(QStringLiteral("UPDATE LI_PIN_KA_BIAO SET JIN_E = JIN_E + 1 WHERE ID=?"), {id});
                });
            }
        } else if (args.at(1) == u"hold") {
            QTextStream out(stdout);
            QTextStream in(stdin);
            out << "ready" << Qt::endl;
            while (!in.readLine().isNull()) {
                try {
                    const int rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHUI_LV_BIAO")).toInt();
                    out << "rows " << rows << Qt::endl;
                } catch (const DbError& e) {
                    out << "error " << e.message().simplified() << Qt::endl;
                }
            }
        } else if (args.at(1) == u"backup" && args.size() >= 5) {
            const int killAt = args.size() > 5 ? args.at(5).toInt() : 101;
            QString copyError;
            const bool ok = Copy_Database_File(db, args.at(4), &copyError, [killAt](int percent) {
                if (percent >= killAt)
                    std::raise(SIGKILL);
            });
            if (!ok) {
                QTextStream(stderr) << copyError << '\n';
                return 1;
            }
        } else if (args.at(1) == u"restore" && args.size() == 5) {
            DatabaseRestore restore(db);
            if (qEnvironmentVariableIsSet("POS_FAIL_AFTER_FIRST_RENAME"))
                restore.setAfterFirstRename([] { return QStringLiteral("磁盘出错"); });
            QString restoreError;
            if (!restore.Restore(args.at(4), &restoreError)) {
                QTextStream(stderr) << restoreError << '\n';
                return 1;
            }
        } else if (args.at(1) == u"rename" && args.size() == 6) {
            const RegisterStore::Result saved =
                SupplierStore::Save_Supplier(db, RegisterRow{args.at(4).toLongLong(), args.at(5), {}},
                                             QDateTime::currentDateTime(), QString());
            if (saved.outcome != RegisterStore::Outcome::Saved) {
                QTextStream(stderr) << "not saved\n";
                return 1;
            }
        } else {
            return 2;
        }
    } catch (const DbError& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
