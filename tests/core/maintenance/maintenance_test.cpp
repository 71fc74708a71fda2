/*
 * Exercises backups of the program's database and the file tools beneath them, on throwaway
 * databases and folders. Settings written to auto_backup.ini decide whether a day is due and where
 * Run_Auto_Backup puts its time-named file, while Run_Exit_Copy writes to a drive under the
 * program's name. Copies of a live database are opened again and queried, to prove them complete
 * and usable. The remaining tests take the plain file functions one at a time: copying, cache use,
 * listing, and the choice of a drive. Each test builds its own data, so nothing has to run before
 * it.
 */
#include "core/base/IniFile.h"
#include "core/maintenance/AutoBackup.h"
#include "core/maintenance/DatabaseCopy.h"
#include "core/maintenance/FileCopy.h"
#include "support/TestDb.h"

#include <QDir>
#include <QLockFile>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Creates missing parent folders first, so callers can name a file in a folder that does not exist
// yet. A failed QVERIFY returns from this helper alone: the test is marked failed, but its caller
// runs on. The content reaches the disk when f closes at the end of the scope.
void touch(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Names come back without their extension. Sorting frees the comparisons from the order of the
// listing, and since names like 20260105_090000 have a fixed width with the year first, their text
// order is also their order in time.
QStringList sortedNames(const QString& folder, const QString& ext) {
    QStringList l = List_Files_By_Extension(folder, ext);
    l.sort();
    return l;
}

}  // namespace

// Qt Test calls each private slot as a test, and one with a matching _data slot once per row of
// that table. The class has no members, so a single test or row can be run by itself.
class MaintenanceTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the rules switched on, a day, and whether a backup is due then. The days sit
    // on or just beside a boundary, so a rule that is off by one day fails a row.
    void schedule_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("due");
        const QStringList none;
        QTest::newRow("every day") << QStringList{QStringLiteral("EveryDay")} << QDate(2026, 3, 17) << true;
        QTest::newRow("no rule") << none << QDate(2026, 3, 17) << false;
        QTest::newRow("Tuesday on a Tuesday")
            << QStringList{QStringLiteral("Tuesday")} << QDate(2026, 3, 17) << true;
        // 17 March 2026 is a Tuesday, so the 18th checks that a weekday rule does not carry over
        // to the next day.
        QTest::newRow("Tuesday on a Wednesday")
            << QStringList{QStringLiteral("Tuesday")} << QDate(2026, 3, 18) << false;
        QTest::newRow("Sunday") << QStringList{QStringLiteral("Sunday")} << QDate(2026, 3, 22) << true;
        QTest::newRow("month first") << QStringList{QStringLiteral("MonthFirst")} << QDate(2026, 5, 1)
                                     << true;
        QTest::newRow("month center")
            << QStringList{QStringLiteral("MonthCenter")} << QDate(2026, 5, 15) << true;
        QTest::newRow("month last 28 Feb")
            << QStringList{QStringLiteral("MonthLast")} << QDate(2026, 2, 28) << true;
        // 2028 is a leap year, so 28 February is not the end of its month. With the next row, this
        // catches a rule that takes 28 as February's last day.
        QTest::newRow("month last 28 Feb of a leap year")
            << QStringList{QStringLiteral("MonthLast")} << QDate(2028, 2, 28) << false;
        QTest::newRow("month last 29 Feb")
            << QStringList{QStringLiteral("MonthLast")} << QDate(2028, 2, 29) << true;
        QTest::newRow("month last 30 Apr")
            << QStringList{QStringLiteral("MonthLast")} << QDate(2026, 4, 30) << true;
        QTest::newRow("month last 31 May")
            << QStringList{QStringLiteral("MonthLast")} << QDate(2026, 5, 31) << true;
        // May has 31 days: the 30th, which ends April in the row above, must not count here.
        QTest::newRow("month last 30 May")
            << QStringList{QStringLiteral("MonthLast")} << QDate(2026, 5, 30) << false;
        QTest::newRow("season first 1 Apr")
            << QStringList{QStringLiteral("SeasonFirst")} << QDate(2026, 4, 1) << true;
        // 1 May begins a month but not a quarter, which sets this rule apart from MonthFirst; the
        // quarters begin in January, April, July and October.
        QTest::newRow("season first 1 May")
            << QStringList{QStringLiteral("SeasonFirst")} << QDate(2026, 5, 1) << false;
        QTest::newRow("season last 30 Sep")
            << QStringList{QStringLiteral("SeasonLast")} << QDate(2026, 9, 30) << true;
        QTest::newRow("season last 31 Dec")
            << QStringList{QStringLiteral("SeasonLast")} << QDate(2026, 12, 31) << true;
        QTest::newRow("year first") << QStringList{QStringLiteral("YearFirst")} << QDate(2027, 1, 1) << true;
        QTest::newRow("year center") << QStringList{QStringLiteral("YearCenter")} << QDate(2026, 6, 30)
                                     << true;
        QTest::newRow("year last on 30 Dec")
            << QStringList{QStringLiteral("YearLast")} << QDate(2026, 12, 30) << false;
    }
    void schedule() {
        QFETCH(QStringList, keys);
        QFETCH(QDate, day);
        QFETCH(bool, due);
        QTemporaryDir dir;
        const StationPaths paths(dir.path());
        IniFile ini(paths.path(QStringLiteral("privates\\auto_backup.ini")));
        // Written out as false so that a default for this key cannot make the other rows due. In
        // the "every day" row the loop below writes true over it.
        ini.writeBool(QStringLiteral("Backup"), QStringLiteral("EveryDay"), false);
        for (const QString& k : keys)
            ini.writeBool(QStringLiteral("Backup"), k, true);
        QCOMPARE(Backup_Due(AutoBackupSettings::read(paths), day), due);
    }

    // Writes no settings at all, so what happens here comes from the defaults. The old file from
    // 2020 is there to show that nothing is cleared unless asked.
    void defaultsBackUpAtEveryExitAndKeepAll() {
        TestDb t;
        const QString folder = t.paths().path(QStringLiteral("backups"));
        QDir().mkpath(folder);
        touch(folder + QStringLiteral("/20200101_000000.bak"));
        const ExitCopyResult r =
            Run_Auto_Backup(t.db(), t.paths(), QDateTime(QDate(2026, 12, 1), QTime(18, 30, 5)));
        QVERIFY2(r.copied, qPrintable(r.error));
        // The name is the time passed in: 1 December 2026, 18:30:05 becomes 20261201_183005.bak.
        QCOMPARE(r.target, folder + QStringLiteral("/20261201_183005.bak"));
        QCOMPARE(sortedNames(folder, QStringLiteral(".bak")),
                 QStringList({QStringLiteral("20200101_000000"), QStringLiteral("20261201_183005")}));
        // No partial file may stay beside a finished backup.
        QVERIFY(!QFile::exists(r.target + QStringLiteral(".part")));
    }

    // Four old backups and the new one make five. Keeping 3 leaves those of 3, 4 and 5 January; 0
    // means no limit, not an empty folder.
    void clearKeepsTheNewest_data() {
        QTest::addColumn<int>("keep");
        QTest::addColumn<int>("left");
        QTest::newRow("keep 3 of 5") << 3 << 3;
        QTest::newRow("keep 0 removes nothing") << 0 << 5;
    }
    void clearKeepsTheNewest() {
        QFETCH(int, keep);
        QFETCH(int, left);
        TestDb t;
        const QString folder = t.folder() + QStringLiteral("/archive");
        // The extension is in capitals on purpose: the old files must be counted and cleared along
        // with the new .bak, whatever the case of their letters.
        for (const char* n : {"20260101_080000", "20260102_080000", "20260103_080000", "20260104_080000"})
            touch(folder + u'/' + QString::fromLatin1(n) + QStringLiteral(".BAK"));
        // A file of another kind in the same folder, which clearing must leave alone.
        touch(folder + QStringLiteral("/keep-me.txt"));
        IniFile ini(t.paths().path(QStringLiteral("privates\\auto_backup.ini")));
        ini.writeString(QStringLiteral("Backup"), QStringLiteral("Path"), folder);
        ini.writeBool(QStringLiteral("Backup"), QStringLiteral("Clear"), true);
        ini.writeInteger(QStringLiteral("Backup"), QStringLiteral("Backups"), keep);
        const ExitCopyResult r =
            Run_Auto_Backup(t.db(), t.paths(), QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
        QVERIFY2(r.copied, qPrintable(r.error));
        const QStringList names = sortedNames(folder, QStringLiteral(".bak"));
        QCOMPARE(names.size(), left);
        // The count alone would also pass if the new backup had been removed in place of an old
        // one, so the newest name is checked too.
        QCOMPARE(names.last(), QStringLiteral("20260105_090000"));
        QVERIFY(QFile::exists(folder + QStringLiteral("/keep-me.txt")));
    }

    void noBackupWhenOffOrFolderMissing() {
        TestDb t;
        // No backups folder: nothing is made, and the folder is not created.
        QVERIFY(!Run_Auto_Backup(t.db(), t.paths(), QDateTime::currentDateTime()).copied);
        QVERIFY(!QDir(t.paths().path(QStringLiteral("backups"))).exists());
        // With the folder in place, a missing folder can no longer explain the second refusal,
        // which leaves the Enable switch to cause it.
        QDir().mkpath(t.paths().path(QStringLiteral("backups")));
        IniFile ini(t.paths().path(QStringLiteral("privates\\auto_backup.ini")));
        ini.writeBool(QStringLiteral("Backup"), QStringLiteral("Enable"), false);
        QVERIFY(!Run_Auto_Backup(t.db(), t.paths(), QDateTime::currentDateTime()).copied);
    }

    // A copy taken while rows are being added must be a consistent state of the database: all that
    // was committed before it began, and no gaps after that.
    void exitCopyWhileAnotherConnectionWrites() {
        TestDb t;
        Database& db = t.db();
        // Both are shared with the writer thread, hence atomic. They live on this stack, as does
        // all the lambda captures by reference, so each way out of the test has to stop, wait for
        // and delete the thread first.
        std::atomic<bool> stop{false};
        std::atomic<int> committed{0};
        // The thread opens a connection of its own and inserts the IDs 1, 2, 3 and so on without a
        // gap. The row limit ends the loop even if stop is never set.
        QThread* writer = QThread::create([&] {
            Database other(QStringLiteral("writer"));
            if (!other.openLike(db))
                return;
            for (int i = 1; !stop && i < 100000; ++i) {
                other.exec(QStringLiteral("INSERT INTO RI_ZHI_BIAO (ID, NEI_RONG) VALUES (?, ?)"),
                           {i, QStringLiteral("第%1行").arg(i)});
                // Set after the insert has returned, so the number never runs ahead of the rows
                // written.
                committed = i;
            }
        });
        writer->start();
        // The copy starts once the writer is under way.
        if (!QTest::qWaitFor([&] { return committed >= 50 || writer->isFinished(); }, 120000) ||
            committed < 50) {
            stop = true;
            writer->wait();
            delete writer;
            QFAIL("the writer did not get going");
        }
        // Read before the copy starts, as the lowest number of rows it must hold. Read afterwards,
        // it would count rows the copy may rightly lack.
        const int before = committed;
        QTemporaryDir drive;
        const ExitCopyResult r = Run_Exit_Copy(db, drive.path(), QStringLiteral("/opt/shop/shoppos"));
        stop = true;
        writer->wait();
        delete writer;
        QVERIFY2(r.copied, qPrintable(r.error));
        // The file is named after the program: /opt/shop/shoppos gives shoppos.db on the drive.
        QCOMPARE(r.target, drive.path() + QStringLiteral("/shoppos.db"));

        Database copy(QStringLiteral("copy"));
        copy.setLocalMode(Database::LocalMode::EmbeddedOnly);
        ConnectionSettings s;
        s.file = r.target;
        QString error;
        QVERIFY2(copy.open(s, &error), qPrintable(error));
        const int rows = copy.scalar(QStringLiteral("SELECT COUNT(*) FROM RI_ZHI_BIAO")).toInt();
        QVERIFY(rows >= before);
        // As the IDs run from 1 without gaps, the highest equals the count: 57 rows must end at ID
        // 57. If the copy had lost a row in between, the count would fall below the highest ID.
        QCOMPARE(copy.scalar(QStringLiteral("SELECT MAX(ID) FROM RI_ZHI_BIAO")).toInt(), rows);
        // The original works on after the copy.
        db.exec(QStringLiteral("INSERT INTO RI_ZHI_BIAO (ID) VALUES (-1)"));
    }

    // The copy is left as a running database is: the transaction that took the backup lock,
    // which never ends in the copy, does not hold its oldest interesting transaction back.
    void copyLeavesNoTransactionUnended() {
        TestDb t;
        t.db().exec(QStringLiteral("INSERT INTO RI_ZHI_BIAO (ID, NEI_RONG) VALUES (1, 'x')"));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("copy.db"));
        QString error;
        QVERIFY2(Copy_Database_File(t.db(), target, &error), qPrintable(error));

        Database copy(QStringLiteral("copy"));
        copy.setLocalMode(Database::LocalMode::EmbeddedOnly);
        ConnectionSettings s;
        s.file = target;
        QVERIFY2(copy.open(s, &error), qPrintable(error));
        // Several transactions ended in the copy: the oldest interesting one follows them.
        for (int id = 2; id <= 6; ++id)
            copy.exec(QStringLiteral("INSERT INTO RI_ZHI_BIAO (ID, NEI_RONG) VALUES (?, 'y')"), {id});
        // value(0) gives an empty row if the query returns nothing, and the size check below then
        // fails the test before at() could read past the end.
        const QVariantList row =
            copy.rows(QStringLiteral("SELECT MON$OLDEST_TRANSACTION, MON$OLDEST_ACTIVE FROM MON$DATABASE"))
                .value(0);
        QCOMPARE(row.size(), 2);
        const qint64 oldest = row.at(0).toLongLong();
        const qint64 active = row.at(1).toLongLong();
        // Had the copy kept an unended transaction as its oldest interesting one, the five inserts
        // above would have moved the oldest active one at least five ahead. A gap of at most 1
        // shows that it moved along with them.
        QVERIFY2(
            active - oldest <= 1,
            qPrintable(QStringLiteral("oldest interesting %1, oldest active %2").arg(oldest).arg(active)));
        QCOMPARE(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM RI_ZHI_BIAO")).toInt(), 6);
    }

    // Another copy of the file runs on this computer (another program's): a copy that may wait
    // is made once the other has ended; when the owner stops waiting none is made, and there is
    // nothing more to tell him. A copy that may not wait fails at once (the backup window's).
    void copyWaitsForAnotherCopy_data() {
        QTest::addColumn<int>("waitUntil");  // 1: may not wait; the other copy ends, or the owner stops
        QTest::addColumn<bool>("ownerStops");
        // With waitUntil at 0 no wait function is passed. The 3 in the other rows is the call on
        // which the waiting ends.
        QTest::newRow("may not wait: refused") << 0 << false;
        QTest::newRow("the other copy ends: copied") << 3 << false;
        QTest::newRow("the owner stops waiting: not copied") << 3 << true;
    }
    void copyWaitsForAnotherCopy() {
        QFETCH(int, waitUntil);
        QFETCH(bool, ownerStops);
        TestDb t;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("exit.db"));
        // Takes the same lock a copy takes, standing in for the other program. The lock is held as
        // long as this pointer owns it.
        std::unique_ptr<QLockFile> other = Lock_Database_Copies(Database_File(t.db()));
        QVERIFY(other);
        int waited = 0;
        // Stands in for the question whether to go on waiting. Calls 1 and 2 answer true with the
        // lock still held; call 3 frees the lock and answers true, or false when the owner stops.
        // In that last row the lock is free, yet no copy may be made.
        const auto wait = [&] {
            if (++waited < waitUntil)
                return true;
            other.reset();
            return !ownerStops;
        };
        QString error;
        // The explicit std::function gives both branches of the choice a common type, which a
        // lambda and nullptr do not have. It holds a copy of the lambda, but the captures are
        // references, so waited is still counted here.
        const bool copied = Copy_Database_File(t.db(), target, &error, {},
                                               waitUntil > 0 ? std::function<bool()>(wait) : nullptr);
        const bool made = waitUntil > 0 && !ownerStops;
        QCOMPARE(copied, made);
        QCOMPARE(QFile::exists(target), made);
        // Exactly three calls: the copy must neither ask again once the lock is free nor give up
        // earlier.
        QCOMPARE(waited, waitUntil);
        QCOMPARE(error,
                 waitUntil > 0 ? QString() : QStringLiteral("备份失败：另一个备份正在进行，请稍后再试。"));
    }

    // A DATA.DB on the drive that is larger than the station's database stops the copy. One byte
    // more is enough to refuse; cut down to 10 bytes, the same file no longer stands in the way.
    void exitCopyComparesWithDataDb() {
        TestDb t;
        QTemporaryDir drive;
        touch(drive.path() + QStringLiteral("/DATA.DB"), QByteArray(File_Size(t.file()) + 1, 'x'));
        QVERIFY(!Run_Exit_Copy(t.db(), drive.path(), QStringLiteral("pos")).copied);
        QFile::resize(drive.path() + QStringLiteral("/DATA.DB"), 10);
        QVERIFY(Run_Exit_Copy(t.db(), drive.path(), QStringLiteral("pos")).copied);
    }

    // A copy whose source cannot be read must leave the target as it was, so that a failed backup
    // does not cost the earlier good one.
    void failedCopyKeepsTheEarlierFile() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("t.bak"));
        touch(target, "good");
        QVERIFY(!Copy_File(dir.filePath(QStringLiteral("missing")), target));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("good"));
        // Small files still copy (no zero-sized steps).
        touch(dir.filePath(QStringLiteral("small")), "abc");
        QVERIFY(Copy_File(dir.filePath(QStringLiteral("small")), target));
        // The target held the four bytes of "good" before, so a size of 3 shows that nothing of
        // the old content is left at its end.
        QCOMPARE(File_Size(target), 3);
        // A missing file gives -1, which keeps it apart from an empty one.
        QCOMPARE(File_Size(dir.filePath(QStringLiteral("none"))), -1);
    }

    // A copy (a backup, a database restored) passes the system's cache by: the copy leaves it
    // once it is on the disk, and the file copied is read past it. Kept there, their pages
    // would sit in the large blocks they were read and written in, which make every later
    // 16 KB page write into the database dearer, and push out the pages the engine reads.
    void copyPassesTheCacheBy() {
        QTemporaryDir dir;
        struct statfs fs {};
        QVERIFY(::statfs(QFile::encodeName(dir.path()).constData(), &fs) == 0);
        // On tmpfs the cached pages are the file itself and cannot be dropped, so the checks below
        // would mean nothing there.
        if (fs.f_type == TMPFS_MAGIC)
            QSKIP("the temporary folder is in memory");
        // Returns an empty string when the file is as good as out of the cache, otherwise the
        // reason, which QCOMPARE then prints. Mapping a file does not read it in, so the
        // measurement does not add the pages it counts.
        const auto cachedPages = [](const QString& path) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return QStringLiteral("unreadable");
            const size_t size = static_cast<size_t>(file.size());
            const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
            void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file.handle(), 0);
            if (mapped == MAP_FAILED)
                return QStringLiteral("not mapped");
            // One byte per page, rounded up: with 4096-byte pages, 16 MiB and 1000 bytes take 4097
            // entries, the last for the partial page.
            std::vector<unsigned char> resident((size + page - 1) / page);
            const bool known = ::mincore(mapped, size, resident.data()) == 0;
            ::munmap(mapped, size);
            const auto cached =
                std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
            // Less than a tenth may be resident, since a few stray pages prove nothing: of 4097
            // pages, 409 pass and 410 fail.
            return !known ? QStringLiteral("unknown")
                   : size_t(cached) * 10 < resident.size()
                       ? QString()
                       : QStringLiteral("%1 of %2 pages cached").arg(cached).arg(resident.size());
        };
        const QString source = dir.filePath(QStringLiteral("data.db"));
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Not a whole number of blocks: the last step reads what is left.
            QCOMPARE(f.write(QByteArray((16 << 20) + 1000, 'd')), qint64((16 << 20) + 1000));
            // flush hands Qt's buffer to the system and fsync puts it on the disk. The system
            // cannot drop pages that are still waiting to be written, so without this the next
            // step could leave them cached.
            QVERIFY(f.flush() && ::fsync(f.handle()) == 0);
        }
        Drop_Cached_Pages(source);
        // Confirms the starting point: if the source were still cached here, the checks at the end
        // could not be put down to the copy.
        QCOMPARE(cachedPages(source), QString());
        const QString target = dir.filePath(QStringLiteral("copy.db"));
        QVERIFY(Copy_File(source, target));
        QCOMPARE(File_Size(target), qint64((16 << 20) + 1000));
        QFile copied(target);
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QVERIFY(copied.readAll() == QByteArray((16 << 20) + 1000, 'd'));
        copied.close();
        // Reading the target back for the comparison has filled the cache with it, so it is
        // dropped again before the copy that is measured.
        Drop_Cached_Pages(target);
        // Copies back the other way, so the two checks below cover both sides of one copy: source
        // is now the file written and target the file read.
        QVERIFY(Copy_File(target, source));
        QCOMPARE(cachedPages(source), QString());
        QCOMPARE(cachedPages(target), QString());
    }

    void listFiles() {
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("a.BAK")));
        touch(dir.filePath(QStringLiteral("b.bak")));
        touch(dir.filePath(QStringLiteral("c.txt")));
        touch(dir.filePath(QStringLiteral("sub/d.bak")));
        // Three rules in one result: the case of the extension does not matter, subfolders are
        // searched too (d lies in sub), and names lose folder and extension.
        QCOMPARE(sortedNames(dir.path(), QStringLiteral(".bak")),
                 QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")}));
        // The pattern .* takes in all four files, and a slash at the end of the folder makes no
        // difference.
        QCOMPARE(sortedNames(dir.path() + u'/', QStringLiteral(".*")).size(), 4);
        QVERIFY(
            List_Files_By_Extension(dir.filePath(QStringLiteral("none")), QStringLiteral(".bak")).isEmpty());
        QCOMPARE(Right_Chars(QStringLiteral("abcdef"), 3), QStringLiteral("def"));
        // Text shorter than the number asked for comes back whole.
        QCOMPARE(Right_Chars(QStringLiteral("ab"), 3), QStringLiteral("ab"));
    }

    // Each row describes a mount at /zz beside a system disk at /. Where counts is true, /zz is a
    // fixed local disk and must win as the higher name; otherwise the choice must stay with /.
    void highestDrive_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("subtree");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<bool>("counts");
        const QString whole = QStringLiteral("/");
        QTest::newRow("local disk") << QStringLiteral("/dev/sdb1") << QStringLiteral("ext4") << whole << false
                                    << true;
        QTest::newRow("xfs disk") << QStringLiteral("/dev/nvme0n1p2") << QStringLiteral("xfs") << whole
                                  << false << true;
        // A disk device and an ordinary file system, but the mount shows just a folder of that
        // disk and not its root, so it is no drive of its own.
        QTest::newRow("folder bound from a disk (ip netns)")
            << QStringLiteral("/dev/sda1") << QStringLiteral("ext4") << QStringLiteral("/run/netns") << false
            << false;
        QTest::newRow("namespace file system")
            << QStringLiteral("nsfs") << QStringLiteral("nsfs") << whole << false << false;
        QTest::newRow("memory") << QStringLiteral("tmpfs") << QStringLiteral("tmpfs") << whole << false
                                << false;
        QTest::newRow("overlay") << QStringLiteral("overlay") << QStringLiteral("overlay") << whole << false
                                 << false;
        QTest::newRow("network") << QStringLiteral("server:/export") << QStringLiteral("nfs4") << whole
                                 << false << false;
        QTest::newRow("USB stick") << QStringLiteral("/dev/sdc1") << QStringLiteral("vfat") << whole << true
                                   << false;
        QTest::newRow("loop image") << QStringLiteral("/dev/loop0") << QStringLiteral("squashfs") << whole
                                    << false << false;
    }
    void highestDrive() {
        QFETCH(QString, device);
        QFETCH(QString, type);
        QFETCH(QString, subtree);
        QFETCH(bool, removable);
        QFETCH(bool, counts);
        // The fields not given here keep their defaults, and with those the system disk must count
        // as a fixed drive, since the rows that turn down /zz expect / back.
        MountPoint system{QStringLiteral("/dev/sda1"), QStringLiteral("/"), true, QStringLiteral("ext4")};
        MountPoint candidate{device, QStringLiteral("/zz"), true, type, subtree, removable};
        QCOMPARE(Highest_Fixed_Drive({system, candidate}),
                 counts ? QStringLiteral("/zz") : QStringLiteral("/"));
        // Nothing writable: the home folder.
        system.writable = false;
        QCOMPARE(Highest_Fixed_Drive({system}), QDir::homePath());
    }
};

// Supplies main with a core application and no window system, so the tests run without a display.
QTEST_GUILESS_MAIN(MaintenanceTest)
#include "maintenance_test.moc"
