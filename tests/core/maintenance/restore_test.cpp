#include "core/db/DatabaseCreator.h"
#include "core/maintenance/DatabaseCopy.h"
#include "core/maintenance/DatabaseRestore.h"
#include "core/maintenance/StationStart.h"
#include "support/CutProxy.h"
#include "support/Deadlines.h"
#include "support/ServerDb.h"
#include "support/TestDb.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QVariantList rateIds(Database& db) {
    return db.column(u"SELECT ID FROM SHUI_LV_BIAO ORDER BY ID"_s);
}

void addRate(Database& db, int id) {
    db.exec(u"INSERT INTO SHUI_LV_BIAO (ID, SHUI_LV) VALUES (?, ?)"_s, {id, id});
}

// The files beside the database besides the database itself.
QStringList leftovers(const QString& databaseFile) {
    QStringList names = QFileInfo(databaseFile).dir().entryList(QDir::Files);
    names.removeAll(QFileInfo(databaseFile).fileName());
    return names;
}

// Another till: a process attached through the server that counts the tax rates on its
// connection whenever asked.
class OtherTill {
public:
    explicit OtherTill(const QString& file) {
        m_process.setProgram(QString::fromLocal8Bit(qgetenv("POS_DB_TOOL")));
        m_process.setArguments({u"hold"_s, u"127.0.0.1"_s, file});
        m_process.start();
    }
    ~OtherTill() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    bool ready() { return readLine() == u"ready"; }
    QString ask() {
        m_process.write("count\n");
        return readLine();
    }

private:
    QString readLine() {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(Wait_Deadline_Ms))
                return u"(no answer) "_s + QString::fromLocal8Bit(m_process.readAllStandardError());
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QProcess m_process;
};

}  // namespace

// Restoring a backup over the database: embedded and through the server with another till
// attached, a file that is not this program's database, and a failure after the current file
// was moved aside.
class RestoreTest : public QObject {
    Q_OBJECT
private slots:
    void embedded();
    void notADatabase_data();
    void notADatabase();
    void failureAfterTheFirstRename();
    void throughTheServer();
    void serverFailureAfterTheFirstRename();
    void tillWhileTheHostsRestoreIsInterrupted();
};

void RestoreTest::embedded() {
    TestDb t;
    Database& db = t.db();
    addRate(db, 1);
    const QString backup = t.folder() + u"/backups/20261210_090000.bak"_s;
    QDir().mkpath(t.folder() + u"/backups"_s);
    QString error;
    QVERIFY2(Copy_Database_File(db, backup, &error), qPrintable(error));
    addRate(db, 2);

    DatabaseRestore restore(db);
    int progress = -1;
    restore.setProgress([&](int p) { progress = std::max(progress, p); });
    QVERIFY2(restore.Restore(backup, &error), qPrintable(error));
    QVERIFY(db.isOpen());
    QCOMPARE(rateIds(db), QVariantList{1});
    QVERIFY(progress > 0);
    QVERIFY(QFileInfo::exists(restore.keptFile()));
    QCOMPARE(leftovers(t.file()), QStringList{QFileInfo(restore.keptFile()).fileName()});

    // The kept file restores like any backup: the rows written after the backup come back.
    const QString kept = restore.keptFile();
    QVERIFY2(restore.Restore(kept, &error), qPrintable(error));
    QCOMPARE(rateIds(db), (QVariantList{1, 2}));
    db.exec(u"INSERT INTO SHUI_LV_BIAO (ID) VALUES (3)"_s);
}

void RestoreTest::notADatabase_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a text file") << u"text"_s;
    QTest::newRow("a database of another program") << u"foreign"_s;
}

void RestoreTest::notADatabase() {
    QFETCH(QString, kind);
    TestDb t;
    Database& db = t.db();
    addRate(db, 1);
    QTemporaryDir other;
    const QString file = other.filePath(u"other.bak"_s);
    if (kind == u"text") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(50000, 'x'));
    } else {
        QString error;
        QVERIFY2(DatabaseCreator::createDatabase(file, &error), qPrintable(error));
    }
    const QByteArray before = [&] {
        QFile f(t.file());
        return f.open(QIODevice::ReadOnly) ? f.readAll().left(64) : QByteArray();
    }();
    QString error;
    QVERIFY(!DatabaseRestore(db).Restore(file, &error));
    QVERIFY2(error.startsWith(u"数据恢复失败：所选文件不是本程序的数据库"_s), qPrintable(error));
    QVERIFY(error.endsWith(u"数据没有改变。"_s));
    QVERIFY(db.isOpen());
    QCOMPARE(rateIds(db), QVariantList{1});
    QVERIFY(leftovers(t.file()).isEmpty());
    Q_UNUSED(before);
}

void RestoreTest::failureAfterTheFirstRename() {
    TestDb t;
    Database& db = t.db();
    addRate(db, 1);
    const QString backup = t.folder() + u"/copy.bak"_s;
    QString error;
    QVERIFY2(Copy_Database_File(db, backup, &error), qPrintable(error));
    addRate(db, 2);
    DatabaseRestore restore(db);
    restore.setAfterFirstRename([] { return u"磁盘出错"_s; });
    QVERIFY(!restore.Restore(backup, &error));
    QCOMPARE(error, u"数据恢复失败：磁盘出错。原来的数据库已经放回原处。"_s);
    QVERIFY(db.isOpen());
    QCOMPARE(rateIds(db), (QVariantList{1, 2}));
    addRate(db, 3);
    QCOMPARE(leftovers(t.file()), QStringList{u"copy.bak"_s});
}

void RestoreTest::throughTheServer() {
    ServerDb shop;
    shop.giveFolderToServer();
    auto host = shop.connectHost();
    QVERIFY(!host->isEmbedded());
    addRate(*host, 1);
    QTemporaryDir out;
    const QString backup = out.filePath(u"20261210_090000.bak"_s);
    QString error;
    QVERIFY2(Copy_Database_File(*host, backup, &error), qPrintable(error));
    addRate(*host, 2);

    OtherTill till(shop.file());
    QVERIFY(till.ready());
    QCOMPARE(till.ask(), u"rows 2"_s);
    QVERIFY2(DatabaseRestore(*host).Restore(backup, &error), qPrintable(error));
    QCOMPARE(rateIds(*host), QVariantList{1});
    // The other till's connection has ended: its next statement connects again and sees the
    // backup, as a till that connects anew does.
    QCOMPARE(till.ask(), u"rows 1"_s);
    auto again = shop.connectHost();
    QCOMPARE(rateIds(*again), QVariantList{1});
    addRate(*again, 5);
    QCOMPARE(rateIds(*host), (QVariantList{1, 5}));
}

void RestoreTest::serverFailureAfterTheFirstRename() {
    ServerDb shop;
    shop.giveFolderToServer();
    auto host = shop.connectHost();
    addRate(*host, 1);
    QTemporaryDir out;
    const QString backup = out.filePath(u"copy.bak"_s);
    QString error;
    QVERIFY2(Copy_Database_File(*host, backup, &error), qPrintable(error));
    addRate(*host, 2);
    DatabaseRestore restore(*host);
    restore.setAfterFirstRename([] { return u"磁盘出错"_s; });
    QVERIFY(!restore.Restore(backup, &error));
    QCOMPARE(error, u"数据恢复失败：磁盘出错。原来的数据库已经放回原处。"_s);
    QCOMPARE(rateIds(*host), (QVariantList{1, 2}));
    auto again = shop.connectHost();
    QCOMPARE(rateIds(*again), (QVariantList{1, 2}));
    QVERIFY(leftovers(shop.file()).isEmpty());
}

// The host's restore killed while the database was shut down for the swap: a till that starts
// now is told in Chinese that the host's till must be started to finish the restore (the
// engine's text after it); the host's own connection is told to start the program again.
// Once the host's start has undone the restore, the tills open the shop's data again.
void RestoreTest::tillWhileTheHostsRestoreIsInterrupted() {
    ServerDb shop;
    shop.giveFolderToServer();
    {
        auto host = shop.connectHost();
        addRate(*host, 1);
        QString error;
        QVERIFY2(Copy_Database_File(*host, shop.file() + u".bak"_s, &error), qPrintable(error));
        addRate(*host, 2);
    }
    QProcess restore;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"POS_LOCAL_MODE"_s, u"server"_s);
    env.insert(u"POS_KILL_AT_STEP"_s, u"restore:shut-down"_s);
    restore.setProcessEnvironment(env);
    restore.start(QString::fromLocal8Bit(qgetenv("POS_DB_TOOL")),
                  {u"restore"_s, QString(), shop.file(), shop.file() + u".bak"_s});
    QVERIFY(restore.waitForFinished(120000));
    QCOMPARE(restore.exitStatus(), QProcess::CrashExit);

    // Another computer of the shop reaches the server as 127.0.0.2.
    CutProxy otherComputer(3050, 0x7F000002);
    const struct {
        QString ip;
        int port;
        Database::LocalMode mode;
        QString said;
    } tills[] = {
        {u"127.0.0.2"_s, otherComputer.port(), Database::LocalMode::Auto,
         u"主机上的数据库处于关闭状态：主机上的数据恢复在完成前中断了。请先在主机（数据库所在的电脑）"
         u"上启动收银程序，它会完成或撤销中断的数据恢复，然后再在本机登录。\n"_s},
        {QString(), 3050, Database::LocalMode::ServerOnly,
         u"数据库处于关闭状态：上次的数据恢复在完成前中断了。请关闭本机上所有的收银程序，再重新启动，"
         u"程序启动时会完成或撤销中断的数据恢复。\n"_s},
    };
    for (const auto& till : tills) {
        Database db(QUuid::createUuid().toString(QUuid::WithoutBraces));
        db.setLocalMode(till.mode);
        ConnectionSettings s;
        s.ip = till.ip;
        s.port = till.port;
        s.file = shop.file();
        QString error;
        QVERIFY(!db.open(s, &error));
        QVERIFY2(error.startsWith(till.said) && error.contains(u"shutdown"_s), qPrintable(error));
    }

    QVERIFY(!Recover_Interrupted_Restore(shop.file()).isEmpty());
    auto again = shop.connectTill(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QCOMPARE(rateIds(*again), (QVariantList{1, 2}));
}

QTEST_GUILESS_MAIN(RestoreTest)
#include "restore_test.moc"
