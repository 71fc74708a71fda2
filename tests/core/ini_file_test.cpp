/*
 * Pins down how IniFile reads, changes and re-encodes ini files, and how StationPaths turns
 * backslashed relative names into paths under one base folder. The reading tests put raw bytes
 * into a temporary folder and open them through IniFile. The writing tests open the same path
 * again with a new IniFile, so that what they compare comes from the disk and not from the memory
 * of the object that wrote it.
 */
#include "core/base/IniFile.h"
#include "core/base/LegacyCodec.h"
#include "core/base/StationPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class IniFileTest : public QObject {
    Q_OBJECT
private slots:
    void readsWithIniRules() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written as raw bytes to control line ends, blanks and quotes exactly. The value of Half
        // opens a quote that its line does not close.
        f.write(
            "; comment\r\n[Connection]\r\nIp =  192.168.1.5  \r\nPort=abc\r\nFile=\"C:\\shop\\data.db\"\r\n"
            "Quoted='it''s'\r\nHalf=\"abc\r\n[cashier]\r\nMoLing=3\r\nEnable=1\r\nName=收银台一\r\n");
        f.close();
        const IniFile ini(path);
        // Section and key are found whatever their case, and the blanks around the value are
        // dropped.
        QCOMPARE(ini.readString(QStringLiteral("CONNECTION"), QStringLiteral("ip")),
                 QStringLiteral("192.168.1.5"));
        // "abc" is no number, so the caller's default 3050 comes back, as it would for a missing
        // key.
        QCOMPARE(ini.readInteger(QStringLiteral("Connection"), QStringLiteral("Port"), 3050), 3050);
        QCOMPARE(ini.readString(QStringLiteral("Connection"), QStringLiteral("File")),
                 QStringLiteral("C:\\shop\\data.db"));
        // Just the outer pair of quotes is taken off; the doubled quote inside stays doubled.
        QCOMPARE(ini.readString(QStringLiteral("Connection"), QStringLiteral("Quoted")),
                 QStringLiteral("it''s"));
        // A quote without its partner belongs to the value and is kept.
        QCOMPARE(ini.readString(QStringLiteral("Connection"), QStringLiteral("Half")),
                 QStringLiteral("\"abc"));
        QCOMPARE(ini.readInteger(QStringLiteral("Cashier"), QStringLiteral("MoLing"), 0), 3);
        QCOMPARE(ini.readBool(QStringLiteral("Cashier"), QStringLiteral("Enable"), false), true);
        QCOMPARE(ini.readBool(QStringLiteral("Cashier"), QStringLiteral("Missing"), true), true);
        QCOMPARE(ini.readString(QStringLiteral("Cashier"), QStringLiteral("Name")),
                 QStringLiteral("收银台一"));
    }

    void writesWholeFileKeepingOthers() {
        QTemporaryDir dir;
        // The folder "sub" does not exist yet, so the first write has to create it.
        const QString path = dir.filePath(QStringLiteral("sub/b.ini"));
        {
            IniFile ini(path);
            QVERIFY(
                ini.writeString(QStringLiteral("Login"), QStringLiteral("User"), QStringLiteral("admin")));
            QVERIFY(ini.writeBool(QStringLiteral("Login"), QStringLiteral("Auto"), true));
            // A line break inside a value would start a new line of the file and be read as
            // another entry, so it is stored as a blank.
            QVERIFY(ini.writeString(QStringLiteral("Other"), QStringLiteral("Key"),
                                    QStringLiteral("line1\nline2")));
        }
        IniFile again(path);
        // Another spelling of the same section and key must change the existing entry. The count
        // of two sections below shows that LOGIN was not added beside Login.
        QVERIFY(again.writeString(QStringLiteral("LOGIN"), QStringLiteral("user"), QStringLiteral("张三")));
        const IniFile third(path);
        QCOMPARE(third.readString(QStringLiteral("Login"), QStringLiteral("User")), QStringLiteral("张三"));
        QCOMPARE(third.readBool(QStringLiteral("Login"), QStringLiteral("Auto"), false), true);
        QCOMPARE(third.readString(QStringLiteral("Other"), QStringLiteral("Key")),
                 QStringLiteral("line1 line2"));
        QCOMPARE(third.sections().size(), 2);
    }

    // Files from the shop's older tills are in the legacy code page. They read right and keep
    // every entry, in their own encoding, when the program writes them.
    void encodings_data() {
        // The values are tags for the encode lambda in encodings(), not codec names looked up
        // elsewhere: "BOM" means UTF-8 with the three mark bytes in front.
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("UTF-8") << QByteArray("UTF-8");
        QTest::newRow("UTF-8 with a byte order mark") << QByteArray("BOM");
        QTest::newRow("GB18030") << QByteArray("GB18030");
    }
    void encodings() {
        QFETCH(QByteArray, encoding);
        // Section names as well as values hold Chinese text, so a wrongly guessed encoding breaks
        // the look-up of a section and not just the text of a value.
        const QString text = QStringLiteral(
            "[Login]\r\nUserName=张三\r\n[张三]\r\nPassword=密码一\r\nSavePassword=1\r\n"
            "[李四]\r\nPassword=\r\nAutoLogin=0\r\n[Company]\r\nName=好又多超市\r\n");
        const LegacyCodec legacy;
        const auto encode = [&](const QString& t) -> QByteArray {
            if (encoding == "GB18030")
                return legacy.encode(t);
            return (encoding == "BOM" ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + t.toUtf8();
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("login.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(encode(text));
        f.close();

        IniFile ini(path);
        QCOMPARE(ini.readProblem(), QString());
        QCOMPARE(ini.readString(QStringLiteral("Login"), QStringLiteral("UserName")), QStringLiteral("张三"));
        QCOMPARE(ini.readString(QStringLiteral("张三"), QStringLiteral("Password")),
                 QStringLiteral("密码一"));
        QCOMPARE(ini.readString(QStringLiteral("Company"), QStringLiteral("Name")),
                 QStringLiteral("好又多超市"));
        ini.setCacheUpdates(true);
        ini.writeString(QStringLiteral("Login"), QStringLiteral("UserName"), QStringLiteral("admin"));
        ini.writeString(QStringLiteral("admin"), QStringLiteral("Password"), QStringLiteral("王五的946"));
        QVERIFY(ini.save());

        // What the file must hold: the changed entry in its old place, the new section at the end
        // and the rest untouched. The pattern includes "UserName=", so the section header [张三] is
        // not replaced.
        QString expected = text;
        expected.replace(QStringLiteral("UserName=张三"), QStringLiteral("UserName=admin"));
        expected += QStringLiteral("[admin]\r\nPassword=王五的946\r\n");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compares bytes, not text: a lost byte order mark, a switch to UTF-8 or changed line ends
        // would fail here although the entries still read right.
        QCOMPARE(f.readAll(), encode(expected));
        const IniFile again(path);
        // Sections keep the order of the file, with the added one last.
        QCOMPARE(again.sections(),
                 (QStringList{QStringLiteral("Login"), QStringLiteral("张三"), QStringLiteral("李四"),
                              QStringLiteral("Company"), QStringLiteral("admin")}));
        QCOMPARE(again.readBool(QStringLiteral("张三"), QStringLiteral("SavePassword"), false), true);
    }

    // A name that differs from a file on disk just in case gives that file's real spelling, which
    // matters on a case-sensitive file system. With no such file, the name comes back in lower
    // case: New.lrf becomes new.lrf.
    void stationPathsFindFilesWithoutCase() {
        QTemporaryDir dir;
        const StationPaths paths(dir.path());
        QVERIFY(paths.ensureFolder(QStringLiteral("reports")));
        QFile f(dir.path() + QStringLiteral("/reports/Gift_Card_Label.lrf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(paths.path(QStringLiteral("reports\\gift_card_label.LRF")), f.fileName());
        QCOMPARE(paths.path(QStringLiteral("reports\\New.lrf")),
                 dir.path() + QStringLiteral("/reports/new.lrf"));
    }

    // Works on names alone, as the paths expected here need not exist. Backslashes become slashes
    // and Privates becomes privates, so both spellings lead to one folder.
    void stationPathsMapOneFolder() {
        const StationPaths paths(QStringLiteral("/srv/till"));
        QCOMPARE(paths.path(QStringLiteral("Privates\\connection.ini")),
                 QStringLiteral("/srv/till/privates/connection.ini"));
        QCOMPARE(paths.path(QStringLiteral("privates\\login.ini")),
                 QStringLiteral("/srv/till/privates/login.ini"));
        // A user's text must stay a single file name inside the folder. The slashes turn into
        // underscores and the leading dots go, so "../../etc/passwd" ends as "_.._etc_passwd".
        QCOMPARE(paths.userFile(QStringLiteral("orders"), QStringLiteral("../../etc/passwd")),
                 QStringLiteral("/srv/till/orders/_.._etc_passwd"));
        // Nothing usable is left of "..", so the result is empty and callers have to expect that.
        QCOMPARE(paths.userFile(QStringLiteral("orders"), QStringLiteral("..")), QString());
        QCOMPARE(paths.userFile(QStringLiteral("orders"), QStringLiteral("张三的单")),
                 QStringLiteral("/srv/till/orders/张三的单"));
    }

    // Writing the value a file already holds leaves the file alone (a full disk cannot empty a
    // file that is only read).
    void unchangedValueIsNotWrittenAgain() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("login.ini"));
        IniFile ini(path);
        QVERIFY(
            ini.writeString(QStringLiteral("Login"), QStringLiteral("UserName"), QStringLiteral("admin")));
        // The word struct is needed, because the function stat hides the type of the same name.
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
        IniFile again(path);
        // Section and key differ in case from what the file holds; this must still count as the
        // same entry with the same value.
        QVERIFY(
            again.writeString(QStringLiteral("login"), QStringLiteral("username"), QStringLiteral("admin")));
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        // A file replaced by a newly written one normally gets another inode, so an equal number
        // shows that the file was left in place.
        QCOMPARE(after.st_ino, before.st_ino);
        // The counterpart: a different value does reach the disk, so the write is skipped for
        // equal values and not for known keys.
        QVERIFY(
            again.writeString(QStringLiteral("Login"), QStringLiteral("UserName"), QStringLiteral("lee")));
        QCOMPARE(IniFile(path).readString(QStringLiteral("Login"), QStringLiteral("UserName")),
                 QStringLiteral("lee"));
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(IniFileTest)
#include "ini_file_test.moc"
