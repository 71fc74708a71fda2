/*
 * Checks the two file rules that need no window: whether a path may be used for a backup, and how
 * a folder of backups is listed. The path rows are judged as text alone, so none of the named
 * folders has to exist. The list test works on real files in a temporary folder that is removed at
 * its end.
 */
#include "administration/maintenance/logic/BackupFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The backup windows' file rules: which chosen paths are taken, and the list of backups.
class BackupFilesTest : public QObject {
    Q_OBJECT
private slots:
    void validFileName_data();
    void validFileName();
    void listNewestFirst();
};

void BackupFilesTest::validFileName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("valid");
    QTest::newRow("folder and file") << u"/home/shop/shop.bak"_s << true;
    QTest::newRow("file in the root") << u"/shop.data"_s << true;
    QTest::newRow("chinese name") << u"/home/店铺/备份.bak"_s << true;
    QTest::newRow("no extension") << u"/home/shop/shop"_s << false;
    QTest::newRow("only an extension") << u"/home/shop/.bak"_s << false;
    // The 7 characters include the dot; ".data" with 5 is accepted above.
    QTest::newRow("extension of 7 characters") << u"/home/shop/shop.backup"_s << false;
    QTest::newRow("not an absolute path") << u"shop/shop.bak"_s << false;
    QTest::newRow("network path") << u"\\\\server\\share\\shop.bak"_s << false;
    QTest::newRow("doubled slash") << u"/home//shop.bak"_s << false;
    QTest::newRow("doubled dot") << u"/home/shop/shop..bak"_s << false;
    QTest::newRow("question mark") << u"/home/shop/sh?p.bak"_s << false;
    QTest::newRow("colon in the name") << u"/home/shop/a:b.bak"_s << false;
    QTest::newRow("backslash in the name") << u"/home/shop/a\\b.bak"_s << false;
    // 221 letters and ".bak" make 225 characters. The folder "/x/" is not counted, so the limit is
    // on the file name and not on the path.
    QTest::newRow("name of 225 characters") << u"/x/"_s + QString(221, u'a') + u".bak"_s << true;
    QTest::newRow("name of 226 characters") << u"/x/"_s + QString(222, u'a') + u".bak"_s << false;
    QTest::newRow("only a folder") << u"/home/shop/"_s << false;
}

void BackupFilesTest::validFileName() {
    QFETCH(QString, path);
    QFETCH(bool, valid);
    QCOMPARE(BackupFiles::Is_Valid_File_Name(path), valid);
}

void BackupFilesTest::listNewestFirst() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(u"old"_s));
    // Capitals in the extension are accepted, while another extension or something after ".bak"
    // keeps a file out. The oldest backup is created last, so an order by time of writing would
    // not give the expected list.
    for (const char* name : {"20261209_080000.bak", "20261210_090000.bak", "old/20261208_070000.BAK",
                             "notes.txt", "20261211_100000.bak.part"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QList<BackupFiles::Entry> entries = BackupFiles::List_Backups(dir.path());
    QStringList names;
    for (const BackupFiles::Entry& e : entries) {
        names << e.name;
        QVERIFY2(QFile::exists(e.file), qPrintable(e.file));
    }
    // Names lose their extension and keep their sub-folder. A plain descending comparison of these
    // names would put "old/" first, since a letter sorts after a digit, so the time in the file
    // name has to decide.
    QCOMPARE(names, (QStringList{u"20261210_090000"_s, u"20261209_080000"_s, u"old/20261208_070000"_s}));
    // The file keeps its extension as it is on disk; rebuilding the path from the name and ".bak"
    // would miss it where case matters.
    QCOMPARE(entries.last().file, dir.filePath(u"old/20261208_070000.BAK"_s));
    // A missing folder counts as one without backups and is no error.
    QVERIFY(BackupFiles::List_Backups(dir.filePath(u"missing"_s)).isEmpty());
}

QTEST_GUILESS_MAIN(BackupFilesTest)
#include "backup_files_test.moc"
