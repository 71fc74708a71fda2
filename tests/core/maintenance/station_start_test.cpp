#include "core/base/LegacyCodec.h"
#include "core/maintenance/StationStart.h"
#include "support/BigFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void copyTemplate(const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    QVERIFY(QFile::copy(qEnvironmentVariable("POS_TEST_TEMPLATE_DB"), to));
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

// The start before the login: what it makes of the connection settings file and of a
// database that is not where the settings say.
class StationStartTest : public QObject {
    Q_OBJECT
private slots:
    void connectionFile_data();
    void connectionFile();
    void oversizedConnectionFile();
    void missingDatabaseWithKeptFiles();
    void copiesLeftWithoutJournalAreRemoved();
};

void StationStartTest::connectionFile_data() {
    QTest::addColumn<QByteArray>("ini");  // "@DB@" stands for the database's path; null: no file
    QTest::addColumn<bool>("legacy");     // the file is written in the legacy code page
    QTest::addColumn<QString>("folder");  // the database's folder in the station folder
    QTest::addColumn<bool>("database");   // the database file exists before the start
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("notice");  // a text the start says

    const QByteArray good = "[Connection]\r\nIp=\r\nPort=3050\r\nFile=@DB@\r\n";
    QByteArray random(512, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 151 + 7) % 256);
    const QString text = QStringLiteral("[Connection]\r\nIp=\r\nPort=3050\r\nFile=@DB@\r\n");
    QByteArray utf16("\xFF\xFE");
    utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);

    QTest::newRow("first start: no settings, no database")
        << QByteArray() << false << QString() << false << false << true << QString();
    QTest::newRow("no settings, the database there")
        << QByteArray() << false << QString() << true << false << false << QString();
    QTest::newRow("settings and database")
        << good << false << QString() << true << false << false << QString();
    QTest::newRow("settings in the legacy code page naming a Chinese folder")
        << good << true << u"店铺数据"_s << true << false << false << QString();
    QTest::newRow("settings in UTF-8 naming a Chinese folder")
        << good << false << u"店铺数据"_s << true << false << false << QString();
    QTest::newRow("settings written, the database gone")
        << good << false << QString() << false << false << false << u"找不到数据库文件"_s;
    QTest::newRow("random bytes") << random << false << QString() << false << true << false
                                  << u"不是可以读取的文本文件"_s;
    QTest::newRow("random bytes beside this computer's database")
        << random << false << QString() << true << true << false << u"不是可以读取的文本文件"_s;
    QTest::newRow("UTF-16") << utf16 << false << QString() << true << true << false
                            << u"不是可以读取的文本文件"_s;
    QTest::newRow("empty") << QByteArray("") << false << QString() << false << true << false
                           << u"文件是空的"_s;
    QTest::newRow("blank lines") << QByteArray("\r\n  \r\n") << false << QString() << true << true << false
                                 << u"文件是空的"_s;
    QTest::newRow("cut off after Ip")
        << QByteArray("[Connection]\r\nIp=192.168.1.5\r\n") << false << QString() << true << true << false
        << u"没有[Connection]节的File项"_s;
    QTest::newRow("cut off in the section name")
        << QByteArray("[Conne") << false << QString() << true << true << false << u"第1行不是设置项"_s;
    QTest::newRow("cut off inside a character of the path")
        << QByteArray("[Connection]\r\nIp=192.168.1.5\r\nPort=3050\r\nFile=/srv/\xE5\xBA") << false
        << QString() << true << true << false << u"文件末尾不完整"_s;
}

// A settings file that cannot be read is reported with its path; a database is created only
// on a first start; the main connection never falls back to this computer's database.
void StationStartTest::connectionFile() {
    QFETCH(QByteArray, ini);
    QFETCH(bool, legacy);
    QFETCH(QString, folder);
    QFETCH(bool, database);
    QFETCH(bool, damaged);
    QFETCH(bool, created);
    QFETCH(QString, notice);
    QTemporaryDir home;
    const StationPaths paths(home.path());
    const QString file = folder.isEmpty() ? paths.path(u"data.db"_s) : home.filePath(folder + u"/data.db"_s);
    const QString iniPath = paths.path(u"privates/connection.ini"_s);
    if (database)
        copyTemplate(file);
    if (!ini.isNull()) {
        ini.replace("@DB@", QFile::encodeName(file));
        if (legacy)
            ini = LegacyCodec().encode(QString::fromUtf8(ini));
        write(iniPath, ini);
    }

    const StationStartResult start = Prepare_Station(paths);
    QVERIFY2(start.error.isEmpty(), qPrintable(start.error));
    QCOMPARE(start.connectionFileDamaged, damaged);
    const QString said = start.notices.join(u'\n');
    if (notice.isEmpty()) {
        QVERIFY2(start.notices.isEmpty(), qPrintable(said));
    } else {
        QVERIFY2(said.contains(notice), qPrintable(said));
        QVERIFY2(said.contains(damaged ? iniPath : file), qPrintable(said));
    }
    QCOMPARE(QFileInfo::exists(file), database || created);
    // The settings file is left for the user to see and mend.
    if (!ini.isNull())
        QCOMPARE(readAll(iniPath), ini);

    Database db(u"start-"_s + QString::fromLatin1(QTest::currentDataTag()));
    db.setLocalMode(Database::LocalMode::EmbeddedOnly);
    QString error;
    const bool opened = Open_Station_Database(db, paths, &error);
    QCOMPARE(opened, !damaged && (database || created));
    if (damaged)
        QVERIFY2(error.contains(iniPath), qPrintable(error));
    if (opened)
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM YUAN_GONG_BIAO WHERE DAI_MA='admin'"_s).toInt(), 1);
    if (created) {
        // The database is handed over with forced writes on, as a till keeps it, and nothing
        // of its making is left beside it.
        QCOMPARE(db.scalar(u"SELECT MON$FORCED_WRITES FROM MON$DATABASE"_s).toInt(), 1);
        QVERIFY(!QFileInfo::exists(file + u".new"_s));
    }
}

// A connection file far larger than any settings file (here the right entries followed by
// comment lines) is refused with its path and size before it is read: the start never takes
// the till's memory for it, and no database is used or made.
void StationStartTest::oversizedConnectionFile() {
    QTemporaryDir home;
    const StationPaths paths(home.path());
    const QString file = paths.path(u"data.db"_s);
    copyTemplate(file);
    const QString iniPath = paths.path(u"privates/connection.ini"_s);
    QVERIFY(QDir().mkpath(QFileInfo(iniPath).absolutePath()));
    QVERIFY(BigFiles::Write_Big_File(
        iniPath, "[Connection]\r\nIp=\r\nPort=3050\r\nFile=" + QFile::encodeName(file) + "\r\n",
        "; " + QByteArray(60, 'x') + "\r\n", qint64(100) << 20));
    StationStartResult start;
    const qint64 growth = BigFiles::Peak_Growth([&] { start = Prepare_Station(paths); });
    QVERIFY2(growth >= 0 && growth < (qint64(16) << 20), qPrintable(QString::number(growth)));
    QVERIFY(start.connectionFileDamaged);
    const QString said = start.notices.join(u'\n');
    QVERIFY2(said.startsWith(u"连接设置文件"_s + iniPath + u"无法读取：大小为10"_s) &&
                 said.contains(u" MB，超过了设置文件的上限1 MB"_s),
             qPrintable(said));
    Database db(u"oversized"_s);
    db.setLocalMode(Database::LocalMode::EmbeddedOnly);
    QString error;
    QVERIFY(!Open_Station_Database(db, paths, &error));
    QVERIFY2(error.contains(iniPath) && error.contains(u"超过了设置文件的上限1 MB"_s), qPrintable(error));
}

// A database that went missing beside files that hold the shop's data (a restore's kept
// file and its copy, an older program's leftovers without a journal) is never replaced by a
// new one; the start names what it found.
void StationStartTest::missingDatabaseWithKeptFiles() {
    QTemporaryDir home;
    const StationPaths paths(home.path());
    const QString file = paths.path(u"data.db"_s);
    copyTemplate(file + u".20261210_090000.old"_s);
    copyTemplate(file + u".restore"_s);
    const StationStartResult start = Prepare_Station(paths);
    QVERIFY(start.error.isEmpty());
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(start.notices.size(), 1);
    QVERIFY2(start.notices[0].contains(file + u".20261210_090000.old"_s), qPrintable(start.notices[0]));
    QVERIFY(start.notices[0].contains(file + u".restore"_s));
    QVERIFY(start.notices[0].contains(u"程序没有创建新的数据库"_s));
}

// Half-made copies that no journal names (a program killed before journals were written, a
// database folder the till may not write) go at the next start, which names the backups'
// ones; whole backups stay.
void StationStartTest::copiesLeftWithoutJournalAreRemoved() {
    QTemporaryDir home;
    const StationPaths paths(home.path());
    const QString file = paths.path(u"data.db"_s);
    copyTemplate(file);
    write(file + u".restore"_s, "copy");
    write(file + u".20261210_090000.old"_s, "kept");
    const QString backups = paths.path(u"backups"_s);
    write(backups + u"/20261210_090000.bak"_s, "whole");
    write(backups + u"/20261211_090000.bak.part"_s, "half");
    write(backups + u"/20261211_090000.bak.part.a1B2c3"_s, "half");
    write(backups + u"/notes.part"_s, "the user's");
    const StationStartResult start = Prepare_Station(paths);
    QCOMPARE(start.notices,
             QStringList{u"中断的备份留下的不完整文件已删除：\n"_s + backups +
                         u"/20261211_090000.bak.part\n"_s + backups + u"/20261211_090000.bak.part.a1B2c3"_s});
    QCOMPARE(QDir(home.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{u"data.db"_s, u"data.db.20261210_090000.old"_s}));
    QCOMPARE(QDir(backups).entryList(QDir::Files, QDir::Name),
             (QStringList{u"20261210_090000.bak"_s, u"notes.part"_s}));
}

QTEST_GUILESS_MAIN(StationStartTest)
#include "station_start_test.moc"
