// The database host's till that works through the Firebird server on this computer: its copies
// are fixed up by the embedded engine inside the program, which it uses for nothing else. The
// client library lets go of an engine that no attachment uses a minute after the last one
// ended; every backup must still work after that, and a failure is told as what it is.
#include "core/base/StationPaths.h"
#include "core/db/DatabaseHeader.h"
#include "core/maintenance/AutoBackup.h"
#include "core/maintenance/DatabaseCopy.h"
#include "core/maintenance/DatabaseService.h"
#include "support/CopyFault.h"
#include "support/ServerDb.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include <firebird/Interface.h>

namespace {

// A timer in the Firebird client library's own timer queue. The library lets go of an unused
// engine from that queue when the engine's release delay (a minute) has passed since its last
// attachment ended; one thread runs the queue in the order the timers are due, so a timer
// started after that attachment ended and due later fires only after the engine was let go
// (or kept).
class ClientTimer final : public Firebird::ITimerImpl<ClientTimer, Firebird::CheckStatusWrapper> {
public:
    static constexpr ISC_UINT64 Engine_Release_Delay_Us = 60'000'000;

    // Starts a timer due `microseconds` from now; the caller holds one reference.
    static ClientTimer* Start(ISC_UINT64 microseconds) {
        auto* timer = new ClientTimer;
        Firebird::IMaster* master = Firebird::fb_get_master_interface();
        Firebird::IStatus* status = master->getStatus();
        Firebird::CheckStatusWrapper wrapper(status);
        master->getTimerControl()->start(&wrapper, timer, microseconds);
        timer->m_started = !(wrapper.getState() & Firebird::IStatus::STATE_ERRORS);
        status->dispose();
        return timer;
    }
    bool started() const { return m_started; }
    bool fired() const { return m_fired; }

    void handler() override { m_fired = true; }
    void addRef() override { ++m_references; }
    int release() override {
        if (--m_references == 0) {
            delete this;
            return 0;
        }
        return 1;
    }

private:
    ClientTimer() = default;
    std::atomic<int> m_references{1};
    std::atomic<bool> m_fired{false};
    bool m_started = false;
};

// The files this process holds open in the embedded engine's lock folder: the engine keeps some
// open from its first use until it is let go.
int engineFilesOpen() {
    const QString lockFolder =
        QDir(qEnvironmentVariable("FIREBIRD_LOCK", QStringLiteral("/tmp/firebird"))).canonicalPath();
    int open = 0;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System)) {
        if (!lockFolder.isEmpty() && fd.symLinkTarget().startsWith(lockFolder + u'/'))
            ++open;
    }
    return open;
}

struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// The tool opens the database with the embedded engine of its own process.
ToolRun dbTool(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("POS_LOCAL_MODE"), QStringLiteral("embedded"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("POS_DB_TOOL"), args);
    ToolRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("the tool did not end");
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace

class HostBackupsTest : public QObject {
    Q_OBJECT
private slots:
    void backupsLongAfterTheFirst();
    void shutDownToldOnlyWhenTheHeaderSaysSo_data();
    void shutDownToldOnlyWhenTheHeaderSaysSo();
    void headerOfTheFile_data();
    void headerOfTheFile();
};

// The host set up as the README's several-tills section says (its Ip empty, the server
// answering): a backup from the backup window, then, once the engine's release delay has passed,
// another backup, the exit copy and the automatic backup at exit.
void HostBackupsTest::backupsLongAfterTheFirst() {
    ServerDb shop;
    shop.giveFolderToServer();
    auto db = shop.connectHost();
    QVERIFY(!db->isEmbedded());
    QVERIFY(db->Database_Is_Local());
    QTemporaryDir home;
    QTemporaryDir drive;
    const StationPaths paths(home.path());
    QVERIFY(paths.ensureFolder(QStringLiteral("backups")));
    const QString first = paths.path(QStringLiteral("backups/first.bak"));
    QString error;
    QVERIFY2(Copy_Database_File(*db, first, &error), qPrintable(error));

    // Nothing of this program uses the embedded engine from here on until the next backup.
    ClientTimer* released = ClientTimer::Start(ClientTimer::Engine_Release_Delay_Us + 5'000'000);
    const auto dropTimer = qScopeGuard([released] { released->release(); });
    QVERIFY(released->started());
    QTRY_VERIFY_WITH_TIMEOUT(released->fired(), 5 * 60 * 1000);
    // The engine was kept, not shut down (or unloaded to be loaded again).
    QVERIFY(engineFilesOpen() > 0);

    const QString second = paths.path(QStringLiteral("backups/second.bak"));
    QVERIFY2(Copy_Database_File(*db, second, &error), qPrintable(error));
    const ExitCopyResult exitCopy = Run_Exit_Copy(*db, drive.path(), QStringLiteral("shoppos"));
    QVERIFY2(exitCopy.copied, qPrintable(exitCopy.error));
    const ExitCopyResult autoBackup = Run_Auto_Backup(*db, paths, QDateTime::currentDateTime());
    QVERIFY2(autoBackup.copied, qPrintable(autoBackup.error));
    for (const QString& copy : {first, second, exitCopy.target, autoBackup.target})
        QCOMPARE(Copy_Fault(copy), QString());
}

// An open that the engine refuses with "shutdown" in its words is told as a database shut down
// by an interrupted restore only when the database's header says so. A program whose engine
// has ended gets "connection shutdown" for a healthy database.
void HostBackupsTest::shutDownToldOnlyWhenTheHeaderSaysSo_data() {
    QTest::addColumn<bool>("shutDown");     // the database is shut down first
    QTest::addColumn<bool>("engineEnded");  // the program's engine has ended before the open
    QTest::addColumn<QString>("failure");   // Database::OpenFailure as a number
    QTest::addColumn<QString>("says");      // the message starts so
    const QString shutDown = QString::number(int(Database::OpenFailure::ShutDown));
    const QString database = QString::number(int(Database::OpenFailure::Database));
    QTest::newRow("database shut down")
        << true << false << shutDown << QStringLiteral("数据库处于关闭状态：上次的数据恢复在完成前中断了。");
    QTest::newRow("engine ended, database healthy")
        << false << true << database << QStringLiteral("打开数据库失败：本程序内的数据库引擎已经停止工作");
    QTest::newRow("engine ended, database shut down")
        << true << true << shutDown << QStringLiteral("数据库处于关闭状态：");
}

void HostBackupsTest::shutDownToldOnlyWhenTheHeaderSaysSo() {
    QFETCH(bool, shutDown);
    QFETCH(bool, engineEnded);
    QFETCH(QString, failure);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shop.db"));
    QVERIFY(QFile::copy(qEnvironmentVariable("POS_TEST_TEMPLATE_DB"), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QString error;
    if (shutDown)
        QVERIFY2(DatabaseService::Shutdown(QString(), 0, file, &error), qPrintable(error));
    QStringList args{QStringLiteral("open"), QString(), file};
    if (engineEnded)
        args << QStringLiteral("engine-ended");
    const ToolRun run = dbTool(args);
    QCOMPARE(run.code, 1);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == 2, qPrintable(run.out + run.err));
    QCOMPARE(lines.at(0), QStringLiteral("failure ") + failure);
    const QString message = lines.at(1).mid(QStringLiteral("error ").size());
    QVERIFY2(message.startsWith(says), qPrintable(message));
    if (!shutDown)
        QVERIFY2(!message.contains(QStringLiteral("数据恢复")), qPrintable(message));
}

// The shutdown state as the header page of the file says it.
void HostBackupsTest::headerOfTheFile_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("shutDown");
    QTest::newRow("healthy") << QStringLiteral("healthy") << true << false;
    QTest::newRow("shut down") << QStringLiteral("shut down") << true << true;
    QTest::newRow("back on line") << QStringLiteral("back on line") << true << false;
    QTest::newRow("not a database") << QStringLiteral("not a database") << false << false;
    QTest::newRow("missing") << QStringLiteral("missing") << false << false;
}

void HostBackupsTest::headerOfTheFile() {
    QFETCH(QString, how);
    QFETCH(bool, read);
    QFETCH(bool, shutDown);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shop.db"));
    if (how == u"not a database") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(16384, 'x'));
    } else if (how != u"missing") {
        QVERIFY(QFile::copy(qEnvironmentVariable("POS_TEST_TEMPLATE_DB"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    QString error;
    if (how == u"shut down" || how == u"back on line")
        QVERIFY2(DatabaseService::Shutdown(QString(), 0, file, &error), qPrintable(error));
    if (how == u"back on line")
        QVERIFY2(DatabaseService::Bring_Online(QString(), 0, file, &error), qPrintable(error));
    const DatabaseHeaderState header = Read_Database_Header(file);
    QCOMPARE(header.read, read);
    QCOMPARE(header.shutDown, shutDown);
}

QTEST_GUILESS_MAIN(HostBackupsTest)
#include "host_backups_test.moc"
