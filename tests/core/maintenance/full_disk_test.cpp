/*
 * Checks what happens when a disk fills up, on real tmpfs mounts small enough to fill. The rows of
 * the write test share a 256 KB mount that initTestCase sets up and cleanupTestCase takes down; a
 * row puts down an old file, fills the remaining space, runs one writer and compares error text,
 * file and folder. The first-start test mounts a disk of its own per row and lets the making of
 * the database use it up. Mounting needs root, and a skip in initTestCase skips the test functions
 * as well.
 */
#include "core/base/CsvExchange.h"
#include "core/base/IniFile.h"
#include "core/base/StationPaths.h"
#include "core/base/WholeFile.h"
#include "core/db/ConnectionSettings.h"
#include "core/maintenance/FileCopy.h"
#include "core/maintenance/StationStart.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, so a lost target also fails the comparison with the
// non-empty old text.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// False also when the program cannot be started or crashes, since execute then returns a negative
// number.
bool run(const QString& program, const QStringList& args) {
    return QProcess::execute(program, args) == 0;
}

}  // namespace

// Writers on a small file system that is full: each fails with "磁盘空间不足" and leaves the
// file it was to replace as it was.
class FullDiskTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (getuid() != 0)
            QSKIP("mounting the small file system needs root");
        QVERIFY(m_mount.isValid());
        QVERIFY(run(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=256k"), QStringLiteral("tmpfs"), m_mount.path()}));
        // Set before the next check, so a failure there still gets the mount removed;
        // cleanupTestCase runs after a skip or failure too and must not unmount what was never
        // mounted.
        m_mounted = true;
        // Must follow the mount, which would hide a folder made earlier.
        QVERIFY(QDir().mkpath(m_mount.filePath(QStringLiteral("privates"))));
    }
    void cleanupTestCase() {
        if (m_mounted)
            run(QStringLiteral("umount"), {m_mount.path()});
    }

    void writeFailsAndKeepsTheOldFile_data() {
        QTest::addColumn<QString>("writer");
        QTest::newRow("settings file") << QStringLiteral("ini");
        QTest::newRow("connection file") << QStringLiteral("connection");
        QTest::newRow("csv export") << QStringLiteral("csv");
        QTest::newRow("file copy") << QStringLiteral("copy");
    }
    void writeFailsAndKeepsTheOldFile() {
        QFETCH(QString, writer);
        const StationPaths paths(m_mount.path());
        // ConnectionSettings::write is given the station paths and not a file, so this row's
        // target has to be the connection file under them; the others use names such as old.csv.
        const QString target = writer == u"connection"
                                   ? paths.path(QStringLiteral("Privates\\connection.ini"))
                                   : m_mount.filePath(QStringLiteral("old.") + writer);
        const QByteArray old = "[Connection]\r\nIp=192.168.1.10\r\nPort=3050\r\nFile=/srv/shop/data.db\r\n";
        QVERIFY(Write_Whole_File(target, old));
        // Fill the file system to the last byte.
        const QString filler = m_mount.filePath(QStringLiteral("filler"));
        {
            // Unbuffered, so a block the disk refuses shows at once as a short or failed write and
            // ends the loop. At 256 KB that is after 64 blocks of 4096 bytes at most.
            QFile f(filler);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (f.write(block) == block.size()) {
            }
        }
        const QByteArray big(64 * 1024, 'y');
        QString error;
        bool ok = true;
        if (writer == u"ini") {
            IniFile ini(target);
            ok =
                ini.writeString(QStringLiteral("Connection"), QStringLiteral("Port"), QStringLiteral("3051"));
            error = ini.errorString();
        } else if (writer == u"connection") {
            ConnectionSettings s = ConnectionSettings::read(paths);
            s.ip = QStringLiteral("192.168.1.11");
            ok = s.write(paths, &error);
        } else if (writer == u"csv") {
            MemDataset ds({{QStringLiteral("ID"), QString(), FieldKind::Integer, true},
                           {QStringLiteral("PIN_MING"), QStringLiteral("品名"), FieldKind::Text, true}});
            // Nine Chinese characters a row, at two bytes or more each, make over 9000 bytes for
            // 500 rows, more than one block.
            for (int i = 0; i < 500; ++i)
                ds.appendRow({i, QStringLiteral("商品名称很长的一行 %1").arg(i)});
            error = Save_Dataset_CSV(ds, target, 0, false);
            // This writer returns its message directly; an empty one means success.
            ok = error.isEmpty();
        } else {
            // Kept outside the mount, where the full disk would refuse its 64 KB.
            const QString source = QDir::temp().filePath(QStringLiteral("pos-full-disk-source"));
            QVERIFY(Write_Whole_File(source, big));
            ok = Copy_File(source, target, &error);
            QFile::remove(source);
        }
        // Goes before the checks, because a failed check returns at once and would leave the disk
        // full for the next row; it would also show up in the listing below.
        QFile::remove(filler);
        QVERIFY(!ok);
        QVERIFY2(error.contains(Disk_Full_Text), qPrintable(error));
        QCOMPARE(readAll(target), old);
        // No temporary file is left behind.
        const QStringList left = QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files);
        QCOMPARE(left, QStringList{QFileInfo(target).fileName()});
        // The next row may use the same folder, and its listing expects just its own target.
        QFile::remove(target);
    }

    // A first start on a disk that fills up while the new database is made: the start says
    // that the disk is full (not what a second try met after the refused write), returns
    // (with forced writes off the engine waited for ever), and leaves no database file.
    void firstStartOnFullDisk_data() {
        QTest::addColumn<QString>("size");
        QTest::newRow("3 MB") << QStringLiteral("3m");
        QTest::newRow("8 MB") << QStringLiteral("8m");
        QTest::newRow("12 MB") << QStringLiteral("12m");
    }
    void firstStartOnFullDisk() {
        QFETCH(QString, size);
        QTemporaryDir station;
        QVERIFY(station.isValid());
        QVERIFY(run(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=") + size, QStringLiteral("tmpfs"), station.path()}));
        const StationStartResult start = Prepare_Station(StationPaths(station.path()));
        // Listed while still mounted: afterwards the path shows the empty folder underneath, and
        // the check for leftovers would always pass.
        const QStringList left = QDir(station.path()).entryList(QDir::Files);
        // Unmounted ahead of the checks, since a failed one returns and the QTemporaryDir would
        // then try to delete a folder still in use as a mount point.
        run(QStringLiteral("umount"), {station.path()});
        QVERIFY2(start.error.contains(QStringLiteral("No space left on device")), qPrintable(start.error));
        QVERIFY2(!start.error.contains(QStringLiteral("UNIQUE KEY")), qPrintable(start.error));
        QCOMPARE(left, QStringList());
    }

private:
    QTemporaryDir m_mount;
    bool m_mounted = false;
};

QTEST_GUILESS_MAIN(FullDiskTest)
#include "full_disk_test.moc"
