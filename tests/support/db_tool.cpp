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
#include "core/db/Database.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "core/maintenance/DatabaseCopy.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

#include <csignal>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        QTextStream(stderr) << "usage: pos_db_tool upgrade|add HOST FILE ...\n";
        return 2;
    }
    Database db;
    ConnectionSettings s;
    s.ip = args.at(2);
    s.file = args.at(3);
    QString error;
    if (!db.open(s, &error)) {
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
        } else {
            return 2;
        }
    } catch (const DbError& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
