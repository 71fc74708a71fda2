/*
 * Runs the database layer against a real Firebird engine and checks the rules its callers depend
 * on: how settings are read, how generators advance, how query results become rows, and when a
 * transaction commits or rolls back. Tests that need a database make their own TestDb, so rows
 * stored by one do not reach the next. Data goes in by plain SQL and is read back by a separate
 * query. Some tests also compare the engine's own counters of rows read or transactions begun, so
 * a change that keeps the results but costs more work fails as well.
 */
#include "core/db/Database.h"

#include "core/base/IniFile.h"
#include "core/base/NumberHelpers.h"
#include "core/db/ConnectionSettings.h"
#include "core/db/IscApi.h"
#include "core/db/TakenKeys.h"
#include "core/db/Transaction.h"
#include "support/TestDb.h"

#include <QRandomGenerator>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test calls the private slots by name. A slot ending in _data is no test of its own: it fills
// the table for the slot of the same name, which then runs once per row, so the two names have to
// be changed together.
class DatabaseTest : public QObject {
    Q_OBJECT
private slots:
    // The directory is empty, so every setting comes from its default: a blank host, port 3050 and
    // data.db inside the station's directory. Changing only the file in a copy is enough to make
    // isDefaultFile false.
    void missingConnectionIniGivesEmbeddedDefault() {
        QTemporaryDir dir;
        const StationPaths paths(dir.path());
        const ConnectionSettings s = ConnectionSettings::read(paths);
        QCOMPARE(s.ip, QString());
        QCOMPARE(s.port, 3050);
        QCOMPARE(s.file, dir.path() + QStringLiteral("/data.db"));
        QVERIFY(s.isDefaultFile(paths));
        ConnectionSettings typed = s;
        typed.file = dir.path() + QStringLiteral("/other.db");
        QVERIFY(!typed.isDefaultFile(paths));
    }

    void portThatIsNotANumberFallsBack() {
        QTemporaryDir dir;
        const StationPaths paths(dir.path());
        // ini is still in scope when the settings are read below, so what writeString stores has
        // to be readable before the object is destroyed.
        IniFile ini(paths.path(QStringLiteral("Privates\\connection.ini")));
        ini.writeString(QStringLiteral("Connection"), QStringLiteral("Port"), QStringLiteral("x1"));
        ini.writeString(QStringLiteral("Connection"), QStringLiteral("Ip"), QStringLiteral("10.0.0.2"));
        const ConnectionSettings s = ConnectionSettings::read(paths);
        // One unusable key costs only itself: "x1" gives way to 3050 while the Ip from the same
        // section is still taken.
        QCOMPARE(s.port, 3050);
        QCOMPARE(s.ip, QStringLiteral("10.0.0.2"));
    }

    void hostIsLocal_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("local");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("blanks") << "   " << true;
        QTest::newRow("LOCALHOST") << "LOCALHOST" << true;
        QTest::newRow("localhost with blanks") << "  localhost " << true;
        QTest::newRow("127.0.0.1 and a blank") << "127.0.0.1 " << true;
        QTest::newRow("127.0.0.2") << "127.0.0.2" << false;
        QTest::newRow("shop host") << "192.168.1.10" << false;
    }
    void hostIsLocal() {
        QFETCH(QString, host);
        QFETCH(bool, local);
        QCOMPARE(Database::hostIsLocal(host), local);
    }

    void generators() {
        TestDb t;
        Database& db = t.db();
        // Next advances the generator, while Current and Peek only look. If the first call gives
        // 1, the second gives 2, Current then says 2 and Peek 3. A Peek that took the number would
        // leave a gap at each look.
        const qint64 a = db.Next_Generator_Id(QStringLiteral("ZHI_FU_BIAO"));
        const qint64 b = db.Next_Generator_Id(QStringLiteral("ZHI_FU_BIAO"));
        QCOMPARE(b, a + 1);
        QCOMPARE(db.Current_Generator_Id(QStringLiteral("ZHI_FU_BIAO")), b);
        QCOMPARE(db.Peek_Next_Generator_Id(QStringLiteral("ZHI_FU_BIAO")), b + 1);
        // A generator that cannot be read aborts the step; it never hands out 1.
        try {
            db.Next_Generator_Id(QStringLiteral("NO_SUCH_TABLE"));
            QFAIL("expected an error");
        } catch (const DbError& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("生成子加1错误")));
        }
        // The argument is one table's name and nothing more: text that carries a second statement
        // has to end in a DbError as an unknown name does.
        QVERIFY_THROWS_EXCEPTION(DbError, db.Next_Generator_Id(QStringLiteral("X; DROP TABLE Y")));
    }

    // A generator that went back hands out a value stored rows hold: it is raised past every
    // value stored from that one on, found through the column's index by a few probes, however
    // many rows lie above it (MAX read each of them).
    void generatorPassesStoredValues_data() {
        // The list is flat, three numbers to a range, and a case may hold several ranges. "taken"
        // is the number the generator has just handed out; "highest" is the larger of it and the
        // greatest stored value.
        QTest::addColumn<QList<qint64>>("stored");  // ranges: first, last, step
        QTest::addColumn<qint64>("taken");
        QTest::addColumn<qint64>("highest");  // the generator's value after
        QTest::newRow("back to the first of 20,000")
            << QList<qint64>{1, 20000, 1} << qint64(1) << qint64(20000);
        QTest::newRow("back halfway") << QList<qint64>{1, 20000, 1} << qint64(10000) << qint64(20000);
        // The first range stores 5, 8, 11 and so on up to 29999, then 900000000 stands alone. A
        // search that stopped at the first free number would end at 5, so the probes have to look
        // for any value above, not for the next one.
        QTest::newRow("gaps, and one far above")
            << QList<qint64>{5, 30000, 3, 900000000, 900000000, 1} << qint64(5) << qint64(900000000);
        // 2147483647 is the top of a 32-bit INTEGER, so here the search has to end at a value
        // above which the column can hold nothing.
        QTest::newRow("the highest an INTEGER holds")
            << QList<qint64>{1, 10000, 1, 2147483647, 2147483647, 1} << qint64(1) << qint64(2147483647);
        // 3 itself is free, but counting on from it would run into 100 later. The generator
        // therefore has to pass the stored rows even when the taken value collides with none of
        // them.
        QTest::newRow("below every stored value")
            << QList<qint64>{100, 20000, 1} << qint64(3) << qint64(20000);
        QTest::newRow("none stored from it on")
            << QList<qint64>{1, 20000, 1} << qint64(20001) << qint64(20001);
    }
    void generatorPassesStoredValues() {
        QFETCH(QList<qint64>, stored);
        QFETCH(qint64, taken);
        QFETCH(qint64, highest);
        TestDb t;
        Database& db = t.db();
        db.exec(u"CREATE TABLE T_PASSED (ID INTEGER NOT NULL PRIMARY KEY)"_s);
        db.exec(u"CREATE GENERATOR S_T_PASSED_ID"_s);
        for (qsizetype i = 0; i + 2 < stored.size(); i += 3)
            db.exec(
                u"EXECUTE BLOCK AS DECLARE I BIGINT = %1; BEGIN WHILE (I <= %2) DO BEGIN "
                "INSERT INTO T_PASSED (ID) VALUES (:I); I = I + %3; END END"_s.arg(stored.at(i))
                    .arg(stored.at(i + 1))
                    .arg(stored.at(i + 2)));
        // Adds the rows this connection read in table order and those it read through an index, so
        // neither way of scanning goes unnoticed. The engine keeps one snapshot of its monitoring
        // tables per transaction, so the two calls must not share one, or their difference would
        // be 0.
        const auto recordsRead = [&db] {
            return db
                .scalar(
                    u"SELECT r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS FROM MON$ATTACHMENTS a "
                    "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = a.MON$STAT_ID "
                    "WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"_s)
                .toLongLong();
        };
        const qint64 before = recordsRead();
        // A new generator stands at 0. In the last case nothing is stored from 20001 on, yet the
        // generator still has to be moved up to 20001 itself.
        QCOMPARE(Pass_Stored(db, u"S_T_PASSED_ID"_s, u"T_PASSED"_s, u"ID"_s, taken), highest);
        const qint64 read = recordsRead() - before;
        // Reading each row from 1 on would cost some 20,000 reads in the first case; the limit of
        // 200 leaves room for probes and the engine's own look-ups but not for a scan.
        QVERIFY2(read < 200, qPrintable(QString::number(read)));
        // Pass_Stored is given the generator's full name, while this call takes the table's name
        // and reaches the same generator: T_PASSED stands for S_T_PASSED_ID.
        QCOMPARE(db.Current_Generator_Id(u"T_PASSED"_s), highest);
        // A generator already above them is left alone.
        QCOMPARE(Pass_Stored(db, u"S_T_PASSED_ID"_s, u"T_PASSED"_s, u"ID"_s, taken), highest);
    }

    void serverClock() {
        TestDb t;
        // Five seconds of slack keep a small difference between the two clocks from failing the
        // test.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
        QVERIFY(t.db().Server_Now() >= before);
        // With the connection closed Server_Now still has to answer, and with a time close to this
        // machine's. The difference is taken without its sign, since the clock read second may
        // fall in a later second.
        t.db().close();
        QVERIFY(qAbs(t.db().Server_Now().secsTo(QDateTime::currentDateTime())) < 2);
    }

    void probesBindNames() {
        TestDb t;
        Database& db = t.db();
        QVERIFY(db.Table_Exists(QStringLiteral("shang_pin_biao")));
        // Put straight into the SQL text, this name would close the quotes and make the condition
        // true for every table. As a bound value it is just a name that no table has.
        QVERIFY(!db.Table_Exists(QStringLiteral("X') OR ('1'='1")));
        // The column comes first and the table second. Names are found whatever their case, and
        // the same column asked for in another table is not found, so both arguments take part in
        // the search.
        QVERIFY(db.Field_Exists(QStringLiteral("tiao_ma"), QStringLiteral("SHANG_PIN_BIAO")));
        QVERIFY(!db.Field_Exists(QStringLiteral("TIAO_MA"), QStringLiteral("HUI_YUAN_BIAO")));
        QVERIFY(db.Generator_Exists(QStringLiteral("s_liu_shui_hao_id")));
        QCOMPARE(db.Column_Position(QStringLiteral("GONG_YING_SHANG"), QStringLiteral("SHANG_PIN_BIAO")), 6);
        QCOMPARE(db.Column_Position(QStringLiteral("NOPE"), QStringLiteral("SHANG_PIN_BIAO")), -1);
        QCOMPARE(db.Column_Count(QStringLiteral("NO_TABLE")), -1);
        // Positions count from 1, so the last column's position equals the number of columns;
        // counted from 0 it would be one less. A missing column or table gives -1, which no real
        // position or count can be.
        QCOMPARE(db.Column_Position(QStringLiteral("ZHUANG_TAI"), QStringLiteral("HUI_YUAN_BIAO")),
                 db.Column_Count(QStringLiteral("HUI_YUAN_BIAO")));
    }

    void rowsAreReadWholeAndReadErrorsThrow() {
        TestDb t;
        Database& db = t.db();
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT DAI_MA, MI_MA FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?)"),
                    {QStringLiteral("Admin")});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first(), (QVariantList{QStringLiteral("admin"), QStringLiteral("946")}));
        // A query that finds nothing gives an empty list and no error, which is why the failing
        // read below must throw: an empty list would look the same to the caller.
        QVERIFY(db.column(QStringLiteral("SELECT ID FROM YUAN_GONG_BIAO WHERE ID < 0")).isEmpty());
        // Text that cannot become a number fails while the rows are read, not when the
        // statement runs: that must not look like "no rows".
        QVERIFY_THROWS_EXCEPTION(
            DbError,
            db.column(QStringLiteral("SELECT ID FROM YUAN_GONG_BIAO WHERE ID = CAST(? AS VARCHAR(10))"),
                      {QStringLiteral("中文")}));
    }

    // The columns of a query as the statement describes them are the driver's record (names,
    // types, scales, values), without the driver's look-up of each NUMERIC column in the system
    // tables, which outside a transaction began a transaction per column.
    void resultRecordIsTheDriversWithoutItsLookups() {
        TestDb t;
        Database& db = t.db();
        // Reading the counter takes a transaction as well. It adds the same amount to both
        // differences below, so it cancels out when they are compared.
        const auto nextTransaction = [&] {
            return db.scalar(QStringLiteral("SELECT MON$NEXT_TRANSACTION FROM MON$DATABASE")).toLongLong();
        };
        const QString employee = QStringLiteral("SELECT * FROM YUAN_GONG_BIAO WHERE DAI_MA='admin'");
        // RDB$DATABASE has exactly one row, so the query yields one row of made-up values. The two
        // NUMERIC columns differ in scale and size, the CHAR is padded to three places and the
        // BLOB is NULL, so the two records are compared on these edges too.
        const QString types = QStringLiteral(
            "SELECT CAST(-12.3456 AS NUMERIC(18,4)) AS M, CAST(7.5 AS NUMERIC(9,2)) AS N, 2 AS I, "
            "CAST(3 AS BIGINT) AS B, CAST(1.5 AS DOUBLE PRECISION) AS D, DATE '2026-12-15' AS DA, "
            "TIME '10:11:12' AS T, TIMESTAMP '2026-12-15 10:11:12' AS TS, CAST('价' AS VARCHAR(5)) AS V, "
            "CAST('x' AS CHAR(3)) AS C, CAST(NULL AS BLOB SUB_TYPE 0) AS BL, TRUE AS BO FROM RDB$DATABASE");
        for (const QString& sql : {employee, types}) {
            const qint64 before = nextTransaction();
            QSqlQuery q = db.exec(sql);
            QVERIFY(q.next());
            // Taken while q stands on its row, because the record carries the row's values and not
            // only names and types.
            const QSqlRecord described = Result_Record(q);
            // Ends the first read before the counter is looked at, so its cost falls between
            // "before" and "between" and not into the driver's share.
            q.clear();
            const qint64 between = nextTransaction();
            QSqlQuery d = db.exec(sql);
            QVERIFY(d.next());
            const QSqlRecord driver = d.record();
            d.clear();
            const qint64 after = nextTransaction();
            QVERIFY(driver.count() > 1);
            QCOMPARE(described.count(), driver.count());
            int numeric = 0;
            for (int i = 0; i < driver.count(); ++i) {
                const QSqlField a = described.field(i), b = driver.field(i);
                QCOMPARE(a.name(), b.name());
                QCOMPARE(a.metaType(), b.metaType());
                QCOMPARE(a.precision(), b.precision());
                QCOMPARE(a.value(), b.value());
                // Only columns with decimals are looked up by the driver, and a precision above 0
                // marks them.
                if (b.precision() > 0)
                    ++numeric;
            }
            // The driver's record began a transaction for each NUMERIC column.
            QVERIFY(numeric >= 2);
            // With two such columns, a read that costs 2 transactions together with the counter
            // costs 4 through the driver's record. If a new driver stops looking columns up, this
            // line fails although the records still agree.
            QCOMPARE(after - between, between - before + numeric);
        }
    }

    // Rows by their columns' names: upper-cased whatever the statement's case, at most as many
    // as asked for, the columns taken without a transaction for each NUMERIC one, and a row that
    // cannot be read throws instead of ending the list early.
    void rowMapsNameTheirColumns() {
        TestDb t;
        Database& db = t.db();
        const auto nextTransaction = [&] {
            return db.scalar(QStringLiteral("SELECT MON$NEXT_TRANSACTION FROM MON$DATABASE")).toLongLong();
        };
        // The quoted alias reaches the client in lower case, so the key CODE shows that the
        // upper-casing is done by rowMaps and not by the engine.
        const QString sql = QStringLiteral(
            "SELECT dai_ma AS \"code\", YONG_JIN_LV, ZHE_KOU_LV FROM YUAN_GONG_BIAO WHERE DAI_MA='admin'");
        const qint64 before = nextTransaction();
        const QList<QVariantMap> rows = db.rowMaps(sql);
        const qint64 after = nextTransaction();
        QCOMPARE(rows.size(), 1);
        // A QVariantMap keeps its keys sorted, so the expected names are in alphabetical order and
        // say nothing about the order of the columns.
        QCOMPARE(rows.first().keys(), (QStringList{u"CODE"_s, u"YONG_JIN_LV"_s, u"ZHE_KOU_LV"_s}));
        QCOMPARE(rows.first().value(u"CODE"_s), QVariant(u"admin"_s));
        // The read's own transaction and the counter's.
        QCOMPARE(after - before, 2);
        // UNION ALL keeps repeated rows, so the list is three times the table: with one employee
        // it has 3 rows, and a maximum of 2 cuts it short.
        const QString three = QStringLiteral(
            "SELECT ID FROM YUAN_GONG_BIAO UNION ALL SELECT ID FROM "
            "YUAN_GONG_BIAO UNION ALL SELECT ID FROM YUAN_GONG_BIAO");
        QCOMPARE(db.rowMaps(three).size(), 3 * db.rows(u"SELECT ID FROM YUAN_GONG_BIAO"_s).size());
        QCOMPARE(db.rowMaps(three, {}, 2).size(), 2);
        QVERIFY(db.rowMaps(u"SELECT ID FROM YUAN_GONG_BIAO WHERE ID < 0"_s).isEmpty());
        QVERIFY_THROWS_EXCEPTION(
            DbError,
            db.rowMaps(QStringLiteral("SELECT ID FROM YUAN_GONG_BIAO WHERE ID = CAST(? AS VARCHAR(10))"),
                       {QStringLiteral("中文")}));
    }

    // A text longer than the column it is looked up in finds nothing, as any text the column
    // does not hold; the read's other conditions still find their rows. A read's other errors,
    // and writes, still fail.
    void overlongLookupTextFindsNothing_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");  // bound to every "?"
        QTest::addColumn<int>("rows");      // -1: the statement fails
        // 256 characters, more than TIAO_MA takes; the engine left to itself would answer such a
        // value with an error instead of no rows.
        const QString code = QString(256, u'6');
        const QString upper = QStringLiteral("SELECT ID FROM SHANG_PIN_BIAO WHERE UPPER(TIAO_MA)=UPPER(?)");
        QTest::newRow("equal") << QStringLiteral("SELECT ID FROM SHANG_PIN_BIAO WHERE TIAO_MA=?") << code
                               << 0;
        QTest::newRow("upper on both sides") << upper << code << 0;
        // Chinese characters take three bytes each in UTF-8, so the 300 characters here make 900
        // bytes: length in characters and length in bytes part ways.
        QTest::newRow("Chinese") << upper << QString(300, u'码') << 0;
        QTest::newRow("more bytes than the parameter holds") << upper << QString(2000, u'6') << 0;
        QTest::newRow("containing") << QStringLiteral(
                                           "SELECT ID FROM SHANG_PIN_BIAO WHERE TIAO_MA CONTAINING ?")
                                    << code << 0;
        QTest::newRow("starting with")
            << QStringLiteral("SELECT ID FROM SHANG_PIN_BIAO WHERE TIAO_MA STARTING WITH ?") << code << 0;
        QTest::newRow("the other condition finds") << upper + QStringLiteral(" OR ID=1") << code << 1;
        // The same 150 digits are bound to both columns. They are too long for MI_MA but fit
        // KA_HAO, so the first condition has to be false on its own without emptying the whole
        // read.
        QTest::newRow("a longer column finds")
            << QStringLiteral("SELECT ID FROM HUI_YUAN_BIAO WHERE MI_MA=? OR KA_HAO=?") << QString(150, u'8')
            << 1;
        QTest::newRow("text that fits") << upper << QStringLiteral("6901") << 1;
        // Finding nothing is a fair answer to a look-up, but a write that quietly stored nothing
        // or a shortened text would lose data, so the error stays.
        QTest::newRow("a write still fails")
            << QStringLiteral("UPDATE SHANG_PIN_BIAO SET BEI_ZHU=? WHERE ID=1") << code << -1;
        // The bound text fits and finds the row; the failure is the name that cannot become an
        // INTEGER. Only errors about overlong text may be turned into "no rows".
        QTest::newRow("a read's own error")
            << QStringLiteral("SELECT CAST(PIN_MING AS INTEGER) FROM SHANG_PIN_BIAO WHERE TIAO_MA=?")
            << QStringLiteral("6901") << -1;
    }
    void overlongLookupTextFindsNothing() {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QFETCH(int, rows);
        TestDb t;
        Database& db = t.db();
        db.exec(
            QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING) VALUES (1, '6901', '水')"));
        db.exec(QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO) VALUES (1, ?)"), {QString(150, u'8')});
        // One copy of the text for each "?" in the statement, so a literal question mark in a
        // test's SQL would upset the count.
        const QVariantList values(sql.count(u'?'), text);
        if (rows < 0) {
            QVERIFY_THROWS_EXCEPTION(DbError, db.rows(sql, values));
            return;
        }
        // Caught here so that a failing row reports the engine's message instead of an unhandled
        // exception.
        try {
            QCOMPARE(db.rows(sql, values).size(), rows);
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }

    void newDatabaseHasAdminAndSettings() {
        TestDb t;
        Database& db = t.db();
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT MI_MA, ZHUANG_TAI, Q_XIAO_SHOU_KAI_DAN, Q_DIAN_PU_RI_JI FROM "
                                   "YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?)"),
                    {QStringLiteral("ADMIN")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("946"));
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), 1);
        q.clear();
        // Each of these tables must start with exactly one row: 0 means it was never filled, 2
        // that it was filled twice. A table's name cannot be a bound value, so it is joined to the
        // text, from this fixed list only.
        for (const char* table :
             {"GONG_SI_XIN_XI_BIAO", "SHOU_YIN_TAI_SHE_ZHI_BIAO", "SHUI_LV_SHE_ZHI_BIAO",
              "XIAO_PIAO_SHE_ZHI_BIAO", "DA_YIN_JI_SHE_ZHI_BIAO", "QIAN_XIANG_SHE_ZHI_BIAO",
              "XIAN_SHI_PING_SHE_ZHI_BIAO", "TIAO_MA_CHENG_SHE_ZHI_BIAO", "SHU_XING_BIAO"})
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toInt(),
                     1);
        // The flag leaves out the engine's own generators. The number is exact, so adding a
        // generator to the schema or removing one means changing it here.
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG=0")).toInt(),
            29);  // with the item change log's, the sold items' numbers, the fill threshold, the
                  // supplier renames' records and the upgrade's progress, beat and connection
        QCOMPARE(db.scalar(QStringLiteral("SELECT BIAO_SHI_MA FROM TIAO_MA_CHENG_SHE_ZHI_BIAO")).toString(),
                 QStringLiteral("88"));
    }

    // Amounts such as 2.675 and 0.3 have no exact double, and the others reach the fourth decimal,
    // the last one the column keeps. The negative ones would show a rounding that works in one
    // direction only.
    void moneyRoundTripsExactly_data() {
        QTest::addColumn<QString>("amount");
        for (const char* a :
             {"0.0001", "1.0005", "-1.0005", "2.675", "-0.0001", "12345678.9999", "0.3", "-999.9999"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }
    void moneyRoundTripsExactly() {
        QFETCH(QString, amount);
        TestDb t;
        Database& db = t.db();
        const Money m = *Money::parse(amount);
        db.exec(QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (1, 'G', ?)"),
                {QVariant::fromValue(m)});
        QCOMPARE(toMoney(db.scalar(QStringLiteral("SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=1"))), m);
        // Relative updates add exactly, too.
        db.exec(QStringLiteral("UPDATE LI_PIN_KA_BIAO SET JIN_E = JIN_E + ? WHERE ID=1"),
                {QVariant::fromValue(m)});
        // The server does this addition, so 1.0005 has to become exactly 2.0010. A bound value
        // that arrived slightly off would show up here as a wrong last digit.
        QCOMPARE(toMoney(db.scalar(QStringLiteral("SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=1"))), m + m);
    }

    // Every amount a number box takes (up to Number_Box_Limit) comes back from a NUMERIC(18,4)
    // column to the 1/10000, through the driver's doubles both ways; fourteen digits do not.
    void largestAmountsRoundTripExactly() {
        TestDb t;
        Database& db = t.db();
        db.exec(QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (1, 'G', 0)"));
        const auto roundTrip = [&db](Money m) {
            db.exec(QStringLiteral("UPDATE LI_PIN_KA_BIAO SET JIN_E = ? WHERE ID=1"),
                    {QVariant::fromValue(m)});
            return toMoney(db.scalar(QStringLiteral("SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=1")));
        };
        QList<Money> amounts;
        // Walks down from the limit in steps of 9973 raw units to 1,984,627 below it. The step
        // ends in 3, so the last digit runs through all ten values.
        for (qint64 below = 0; below < 200; ++below)
            amounts << Money::fromRaw(Number_Box_Limit.raw() - below * 9973);
        // The fixed seed gives the same amounts on each run, so a failure can be repeated. bounded
        // leaves out its upper end, hence the + 1 that lets the limit itself be drawn.
        QRandomGenerator random(84);
        for (int i = 0; i < 300; ++i)
            amounts << Money::fromRaw(qint64(random.bounded(quint64(Number_Box_Limit.raw()) + 1)));
        for (const Money m : amounts) {
            QCOMPARE(roundTrip(m).toFixedString(), m.toFixedString());
            QCOMPARE(roundTrip(-m).toFixedString(), (-m).toFixedString());
        }
        // Fourteen digits and four decimals make 18, more than a double can tell apart. This marks
        // why the limit lies lower: before raising Number_Box_Limit, see that the loop above still
        // passes.
        QVERIFY(roundTrip(Money::fromUnits(99999999999999LL)) != Money::fromUnits(99999999999999LL));
    }

    void chineseTextRoundTrips() {
        TestDb t;
        // The name mixes Chinese characters with the euro sign and is bound twice, to be stored
        // and to be searched for, so a wrong conversion in either direction finds no row or
        // returns another text.
        const QString name = QStringLiteral("康师傅红烧牛肉面 €");
        t.db().exec(QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING) VALUES (1, '1', ?)"),
                    {name});
        QCOMPARE(
            t.db()
                .scalar(QStringLiteral("SELECT PIN_MING FROM SHANG_PIN_BIAO WHERE UPPER(PIN_MING)=UPPER(?)"),
                        {name})
                .toString(),
            name);
    }

    void postingRollsBackWhole() {
        TestDb t;
        Database& db = t.db();
        try {
            // The first insert succeeds and the second repeats its key, so the error leaves the
            // lambda with one good change pending. The count of 0 afterwards shows that this
            // change went too, and a depth of 0 that the next posting starts afresh.
            runPosting(db, [&] {
                db.exec(QStringLiteral("INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG) VALUES (1, 'A')"));
                db.exec(QStringLiteral(
                    "INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG) VALUES (1, 'B')"));  // duplicate key
            });
            QFAIL("expected an error");
        } catch (const DbError&) {
        }
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHUI_LV_BIAO")).toInt(), 0);
        // Nested steps join the outer transaction and commit with it.
        runPosting(db, [&] {
            db.exec(QStringLiteral("INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG) VALUES (2, 'C')"));
            runPosting(db, [&] {
                db.exec(QStringLiteral("INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG) VALUES (3, 'D')"));
            });
        });
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHUI_LV_BIAO")).toInt(), 2);
    }

    // A commit the engine refuses (here a unique index over repeated values, made at the commit)
    // ends the transaction: its changes are gone and nothing of it stays open on the server to
    // hold rows another till would wait for.
    void refusedCommitLeavesNothingOpen() {
        TestDb t;
        Database& db = t.db();
        db.exec(QStringLiteral("INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV) VALUES (1, 'A', 5)"));
        db.exec(QStringLiteral("INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV) VALUES (2, 'B', 5)"));
        qint64 refused = 0;
        try {
            Transaction tr(db);
            // Asked inside the transaction, this gives the transaction's own number, which is
            // needed later to look for it from outside. It is kept in a variable declared before
            // the try because tr is gone by then.
            refused = db.scalar(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).toLongLong();
            db.exec(QStringLiteral("UPDATE SHUI_LV_BIAO SET MING_CHENG = 'C' WHERE ID = 1"));
            // The statement itself is accepted, since the engine builds the index at the commit.
            // Both rows hold 5 in SHUI_LV, so the commit is what fails.
            db.exec(QStringLiteral("CREATE UNIQUE INDEX IX_TEST_REFUSED ON SHUI_LV_BIAO (SHUI_LV)"));
            tr.commit();
            QFAIL("expected the commit to be refused");
        } catch (const DbError& e) {
            // A refusal is a definite answer: the caller may rely on nothing having been stored,
            // unlike after a commit whose result never arrived.
            QVERIFY(!e.outcomeUnknown());
        }
        QVERIFY(refused > 0);
        QCOMPARE(db.transactionDepth(), 0);
        // A second connection sees only what is committed, so it can tell whether the change to
        // 'C' is really gone and whether the refused transaction is still listed on the server.
        Database other(QStringLiteral("other-refused"));
        QVERIFY(other.openLike(db));
        const QString stillOpen =
            QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = ?");
        QCOMPARE(other.scalar(stillOpen, {refused}).toInt(), 0);
        const QString name = QStringLiteral("SELECT MING_CHENG FROM SHUI_LV_BIAO WHERE ID = 1");
        QCOMPARE(other.scalar(name).toString(), u"A");
        QVERIFY(!other.Index_Exists(QStringLiteral("IX_TEST_REFUSED")));
        // The connection goes on working.
        db.exec(QStringLiteral("UPDATE SHUI_LV_BIAO SET SHUI_LV = 6 WHERE ID = 1"));
        QCOMPARE(other.scalar(QStringLiteral("SELECT SHUI_LV FROM SHUI_LV_BIAO WHERE ID = 1")).toInt(), 6);
    }
};

// Supplies a main without a GUI, so the tests run where there is no display. The .moc include
// after it is needed because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(DatabaseTest)
#include "database_test.moc"
