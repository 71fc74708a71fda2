#include "core/db/PostingMark.h"
#include "core/db/PostingTurn.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/TakenKeys.h"
#include "core/db/Transaction.h"
#include "support/OldSchema.h"
#include "support/TestDb.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

int indexOf(const QStringList& columns, const char* name) {
    return int(columns.indexOf(QString::fromLatin1(name)));
}

}  // namespace

class SchemaUpgradeTest : public QObject {
    Q_OBJECT
private slots:
    void upToDateDatabaseIsLeftAlone() {
        TestDb t;
        const auto before = schemaSnapshot(t.db());
        SchemaUpgrade upgrade(t.db());
        upgrade.run();
        QCOMPARE(upgrade.changes(), 0);
        QCOMPARE(schemaSnapshot(t.db()), before);
    }

    void bringsAnOlderDatabaseUpToDate() {
        TestDb fresh;
        const auto target = schemaSnapshot(fresh.db());

        TestDb t;
        Database& db = t.db();
        makeOldSchema(db);
        SchemaUpgrade first(db);
        first.run();
        QVERIFY(first.changes() > 0);
        const auto after = schemaSnapshot(db);

        QCOMPARE(after.keys(), target.keys());
        for (auto it = target.begin(); it != target.end(); ++it) {
            QStringList expected = it.value();
            if (it.key() == u"HUI_YUAN_BIAO")
                expected << QStringLiteral("EXTRA_NOTE");
            QCOMPARE(sorted(after.value(it.key())), sorted(expected));
        }

        const QStringList members = after.value(QStringLiteral("HUI_YUAN_BIAO"));
        QCOMPARE(members.mid(members.size() - 2),
                 QStringList({QStringLiteral("BEI_ZHU"), QStringLiteral("ZHUANG_TAI")}));
        QCOMPARE(indexOf(members, "MI_MA"), indexOf(members, "KA_HAO") + 1);
        QCOMPARE(indexOf(members, "JI_FEN_BI"), indexOf(members, "ZHE_KOU_LV") + 1);

        const QStringList items = after.value(QStringLiteral("SHANG_PIN_BIAO"));
        QCOMPARE(indexOf(items, "PI_FA_JIA"), indexOf(items, "HUI_YUAN_JIA") + 1);
        QCOMPARE(indexOf(items, "GONG_YING_SHANG"), indexOf(items, "LEI_BIE") + 1);

        const QStringList sales = after.value(QStringLiteral("XIAO_SHOU_BIAO"));
        QCOMPARE(indexOf(sales, "TI_CHENG_JIN_E"), indexOf(sales, "CHENG_BEN_JIN_E") + 1);

        const QStringList moves = after.value(QStringLiteral("YI_DONG_BIAO"));
        QCOMPARE(indexOf(moves, "ID1"), 1);
        QCOMPARE(moves.last(), QStringLiteral("RI_QI"));
        QCOMPARE(indexOf(moves, "JIN_E"), indexOf(moves, "DAN_JIA") + 1);

        const QStringList payments = after.value(QStringLiteral("ZHI_FU_BIAO"));
        QCOMPARE(indexOf(payments, "XIAO_SHOU_YUAN") + 1, indexOf(payments, "SHI_JIAN"));
        // A payment stored before its posting's token was kept has none.
        QCOMPARE(db.scalar(QStringLiteral(
                               "SELECT COUNT(*) FROM ZHI_FU_BIAO WHERE ID=1 AND JIE_ZHANG_BIAO_SHI IS NULL"))
                     .toInt(),
                 1);

        // New columns are filled on existing rows; the old debt rows keep their data.
        QCOMPARE(toMoney(db.scalar(QStringLiteral("SELECT JI_FEN FROM SHANG_PIN_BIAO WHERE ID=1"))), Money());
        QVERIFY(!db.scalar(QStringLiteral("SELECT JI_FEN FROM SHANG_PIN_BIAO WHERE ID=1")).isNull());
        QVERIFY(!db.scalar(QStringLiteral("SELECT LI_RUN_LV FROM SHANG_PIN_BIAO WHERE ID=1")).isNull());
        QVERIFY(!db.scalar(QStringLiteral("SELECT JI_FEN_BI FROM HUI_YUAN_BIAO WHERE ID=1")).isNull());
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT KE_HU_XING_MING FROM QIAN_ZHANG_BIAO WHERE ID=1")).toString(),
            QStringLiteral("王五"));
        QCOMPARE(toMoney(db.scalar(QStringLiteral("SELECT ZONG_JIN_E FROM QIAN_ZHANG_BIAO WHERE ID=1"))),
                 *Money::parse(u"-25.5"));
        QVERIFY(db.Index_Exists(QStringLiteral("IX_PDB_DAN_HAO")));
        // The empty tables of the postings' turns.
        for (int turn = 0; turn < PostingTurn::Turn_Tables; ++turn)
            QVERIFY(db.Table_Exists(PostingTurn::Table(turn)));
        // A second start changes nothing.
        SchemaUpgrade second(db);
        second.run();
        QCOMPARE(second.changes(), 0);
        QCOMPARE(schemaSnapshot(db), after);
    }

    // A shop of the previous release whose payments hold receipt numbers twice: two tills'
    // sales stored under one number (with their tokens, and without, by an older release) and
    // recharges all under 0. The upgrade keeps every row as it is, and from then on a sale
    // stored with a token takes its number once.
    void receiptNumbersStoredTwiceAreKept() {
        TestDb t;
        Database& db = t.db();
        db.exec(u"DROP TRIGGER "_s + Sale_Numbers_Trigger);
        db.exec(u"DROP TABLE "_s + Sale_Numbers_Table);
        const QString payment =
            u"INSERT INTO ZHI_FU_BIAO (ID, YE_WU_LEI_XING, LIU_SHUI_HAO, JIE_ZHANG_BIAO_SHI) VALUES (?, ?, ?, ?)"_s;
        const QVariant none(QMetaType::fromType<QString>());
        const QList<QVariantList> stored = {{1, 0, 7, u"t1"_s}, {2, 0, 7, u"t2"_s}, {3, 0, 8, none},
                                            {4, 0, 8, none},    {5, 1, 0, none},    {6, 1, 0, none}};
        for (const QVariantList& row : stored)
            db.exec(payment, row);
        SchemaUpgrade upgrade(db);
        upgrade.run();
        QCOMPARE(upgrade.changes(), 2);
        QCOMPARE(db.rows(u"SELECT ID, LIU_SHUI_HAO FROM ZHI_FU_BIAO ORDER BY ID"_s),
                 (QList<QVariantList>{{1, 7}, {2, 7}, {3, 8}, {4, 8}, {5, 0}, {6, 0}}));
        // A recharge and a sale without a token (an older release's) take no number.
        db.exec(payment, {7, 1, 0, none});
        db.exec(payment, {8, 0, 8, none});
        db.exec(payment, {9, 0, 9, u"t9"_s});
        try {
            db.exec(payment, {10, 0, 9, u"t10"_s});
            QFAIL("a second sale was stored under number 9");
        } catch (const DbError& e) {
            const std::optional<TakenKey> taken = Taken_Key(e);
            QVERIFY2(taken, qPrintable(e.message()));
            QCOMPARE(taken->table, Sale_Numbers_Table);
            QCOMPARE(taken->value, 9);
        }
        QCOMPARE(db.column(u"SELECT LIU_SHUI_HAO FROM "_s + Sale_Numbers_Table), QVariantList{9});
    }

    // A shop whose sold lines record their member already, its payments and points exchanges
    // not: the payment rows of a sale take the member its lines name (not where two sales under
    // one number name two, nor a top-up or lines that name none). From then on a card changed
    // by a plain update (another till) records when, and a member deleted or given another
    // card records itself on the rows of its card that name none, from its registration on.
    void paymentsTakeTheirMemberFromTheirLines() {
        TestDb t;
        Database& db = t.db();
        for (const char* sql :
             {"DROP TRIGGER HUI_YUAN_XIAO_SHOU_GUI_SHU", "ALTER TABLE ZHI_FU_BIAO DROP HUI_YUAN_ID",
              "ALTER TABLE JI_FEN_DUI_HUAN_BIAO DROP HUI_YUAN_ID",
              "ALTER TABLE HUI_YUAN_BIAO DROP HUAN_KA_SHI_JIAN"})
            db.exec(QString::fromLatin1(sql));
        // The trigger as the earlier upgrade made it: the sold lines alone.
        db.exec(
            u"CREATE TRIGGER HUI_YUAN_XIAO_SHOU_GUI_SHU FOR HUI_YUAN_BIAO ACTIVE BEFORE UPDATE OR DELETE "
            "POSITION 0 AS\nBEGIN\n  IF (DELETING) THEN\n    UPDATE XIAO_SHOU_BIAO SET HUI_YUAN_ID = OLD.ID\n"
            "      WHERE UPPER(HUI_YUAN_KA_HAO) = UPPER(OLD.KA_HAO) AND HUI_YUAN_ID IS NULL;\nEND"_s);
        const QDateTime joined(QDate(2024, 3, 1), QTime(9, 0));
        const QString member =
            u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, SHI_JIAN) VALUES (?, ?, ?, ?)"_s;
        db.exec(member, {1, u"M1"_s, u"甲"_s, joined});
        db.exec(member, {2, u"M2"_s, u"乙"_s, joined});
        const QVariant none(QMetaType::fromType<qint64>());
        const QString line =
            u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, HUI_YUAN_KA_HAO, HUI_YUAN_ID, SHU_LIANG, "
            u"SHI_JIAN) "
            "VALUES (?, ?, ?, ?, 1, ?)"_s;
        const QString payment =
            u"INSERT INTO ZHI_FU_BIAO (ID, YE_WU_LEI_XING, LIU_SHUI_HAO, HUI_YUAN_KA_HAO, "
            "SHI_JIAN) VALUES (?, ?, ?, ?, ?)"_s;
        const QDateTime sold = joined.addDays(1);
        const QDateTime before = joined.addDays(-1);  // by a member deleted before M2 joined
        for (const QVariantList& row : QList<QVariantList>{{1, 11, u"m1"_s, 1, sold},
                                                           {2, 12, u"M2"_s, none, sold},
                                                           {3, 13, u"M1"_s, 1, sold},
                                                           {4, 13, u"M2"_s, 2, sold},
                                                           {5, 14, u"M2"_s, none, before}})
            db.exec(line, row);
        for (const QVariantList& row : QList<QVariantList>{{1, 0, 11, u"M1"_s, sold},
                                                           {2, 0, 12, u"M2"_s, sold},
                                                           {3, 0, 13, u"M1"_s, sold},
                                                           {4, 1, 0, u"M1"_s, sold},
                                                           {5, 0, 14, u"M2"_s, before}})
            db.exec(payment, row);
        db.exec(
            u"INSERT INTO JI_FEN_DUI_HUAN_BIAO (ID, KA_HAO, DUI_HUAN_JI_FEN, SHI_JIAN) VALUES (1, 'm2', 5, ?)"_s,
            {sold});
        SchemaUpgrade upgrade(db);
        upgrade.run();
        const QString members = u"SELECT ID, COALESCE(HUI_YUAN_ID, 0) FROM %1 ORDER BY ID"_s;
        QCOMPARE(db.rows(members.arg(u"ZHI_FU_BIAO"_s)),
                 (QList<QVariantList>{{1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
        SchemaUpgrade again(db);
        again.run();
        QCOMPARE(again.changes(), 0);

        db.exec(u"UPDATE HUI_YUAN_BIAO SET KA_HAO = 'M9' WHERE ID = 1"_s);
        QVERIFY(!db.scalar(u"SELECT HUAN_KA_SHI_JIAN FROM HUI_YUAN_BIAO WHERE ID = 1"_s).isNull());
        QVERIFY(db.scalar(u"SELECT HUAN_KA_SHI_JIAN FROM HUI_YUAN_BIAO WHERE ID = 2"_s).isNull());
        db.exec(u"DELETE FROM HUI_YUAN_BIAO WHERE ID = 2"_s);
        QCOMPARE(db.rows(members.arg(u"XIAO_SHOU_BIAO"_s)),
                 (QList<QVariantList>{{1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 0}}));
        QCOMPARE(db.rows(members.arg(u"ZHI_FU_BIAO"_s)),
                 (QList<QVariantList>{{1, 1}, {2, 2}, {3, 1}, {4, 1}, {5, 0}}));
        QCOMPARE(db.rows(members.arg(u"JI_FEN_DUI_HUAN_BIAO"_s)), (QList<QVariantList>{{1, 2}}));
    }

    // Indexes that served no statement and cost every sale synchronous page writes: a database
    // that has them loses them at the next start, and no other index on the column is left.
    void unusedIndexIsDropped_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("sold lines by item id")
            << QStringLiteral("IX_XSB_ID1") << QStringLiteral("XIAO_SHOU_BIAO") << QStringLiteral("ID1");
        QTest::newRow("sold lines by plain member card")
            << QStringLiteral("IX_XSB_HUI_YUAN_KA_HAO") << QStringLiteral("XIAO_SHOU_BIAO")
            << QStringLiteral("HUI_YUAN_KA_HAO");
        QTest::newRow("payments by plain member card")
            << QStringLiteral("IX_ZFB_HUI_YUAN_KA_HAO") << QStringLiteral("ZHI_FU_BIAO")
            << QStringLiteral("HUI_YUAN_KA_HAO");
    }
    void unusedIndexIsDropped() {
        QFETCH(QString, name);
        QFETCH(QString, table);
        QFETCH(QString, column);
        TestDb t;
        Database& db = t.db();
        if (!db.Index_Exists(name))
            db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(name, table, column));
        SchemaUpgrade(db).run();
        QVERIFY(!db.Index_Exists(name));
        QVERIFY(!db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM RDB$INDEX_SEGMENTS s JOIN RDB$INDICES i "
                                          "ON i.RDB$INDEX_NAME = s.RDB$INDEX_NAME "
                                          "WHERE i.RDB$RELATION_NAME = ? AND s.RDB$FIELD_NAME = ?"),
                           {table, column})
                     .isValid());
        // The upper-cased look-ups keep their index.
        if (column == QStringLiteral("HUI_YUAN_KA_HAO"))
            QVERIFY(db.Index_Exists(name + QStringLiteral("_U")));
    }

    // The threshold of the last fill of the kept summaries of the sold lines is let go at a
    // start once no transaction that began before it is left; one that stands above every
    // transaction without a fill pending (the program stopped right after the fill) is set to
    // the transactions of that start first.
    void fillThresholdLetGo_data() {
        QTest::addColumn<QString>("threshold");  // relative to the next transaction, or "all"
        QTest::addColumn<bool>("olderRunning");  // a transaction older than the threshold runs
        QTest::addColumn<int>("startsToGo");     // starts until it is 0
        QTest::newRow("an older fill") << QStringLiteral("-1") << false << 1;
        QTest::newRow("an older fill, a transaction from before it still running")
            << QStringLiteral("1") << true << 0;
        QTest::newRow("above the transaction numbers (a restored copy)")
            << QStringLiteral("1000000000") << false << 1;
        QTest::newRow("above every transaction, no fill pending") << QStringLiteral("all") << false << 2;
    }
    void fillThresholdLetGo() {
        QFETCH(QString, threshold);
        QFETCH(bool, olderRunning);
        QFETCH(int, startsToGo);
        TestDb t;
        Database& db = t.db();
        Database other(QStringLiteral("older"));
        QVERIFY(other.openLike(db));
        std::optional<Transaction> older;
        if (olderRunning) {
            older.emplace(other);
            other.scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO"));
        }
        const qint64 next =
            db.scalar(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).toLongLong();
        const qint64 value = threshold == u"all" ? (qint64(1) << 62) : next + threshold.toLongLong();
        const QString generator = QStringLiteral("S_XIAO_SHOU_TIAN_CHONG_ID");
        const auto current = [&] {
            return db.scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(generator))
                .toLongLong();
        };
        db.scalar(QStringLiteral("SELECT GEN_ID(%1, %2 - GEN_ID(%1, 0)) FROM RDB$DATABASE")
                      .arg(generator)
                      .arg(value));
        for (int start = 1; start <= 2; ++start) {
            SchemaUpgrade(db).run();
            if (start >= startsToGo && startsToGo > 0)
                QCOMPARE(current(), 0);
            else
                QVERIFY(current() > 0 && current() < (qint64(1) << 62));
        }
        if (older) {
            older->commit();
            SchemaUpgrade(db).run();
            QCOMPARE(current(), 0);
        }
    }

    // Schema statements committed together make what they make with a commit each: the same
    // objects, positions, and indexes numbered in the order they were made (a commit numbers a
    // table's plain indexes before its computed ones).
    void statementsTogetherMakeWhatOneByOneMakes_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("plain and computed indexes of a table, mixed") << QStringList{
            u"CREATE TABLE T_A (A VARCHAR(10), B VARCHAR(10), C INTEGER NOT NULL, CONSTRAINT PK_T_A PRIMARY KEY (C))"_s,
            u"CREATE INDEX IX_T_A_AU ON T_A COMPUTED BY (UPPER(A))"_s,
            u"CREATE INDEX IX_T_A_B ON T_A (B)"_s,
            u"CREATE DESCENDING INDEX IX_T_A_BD ON T_A (B)"_s,
            u"CREATE INDEX IX_T_A_BU ON T_A COMPUTED BY (UPPER(B))"_s,
            u"CREATE UNIQUE INDEX IX_T_A_A ON T_A (A, B)"_s,
            u"CREATE INDEX IX_SPB_HH_U ON SHANG_PIN_BIAO COMPUTED BY (UPPER(HUO_HAO))"_s,
            u"create index IX_SPB_HH on SHANG_PIN_BIAO (HUO_HAO)"_s,
            u"CREATE INDEX IX_T_A_C ON T_A (C)"_s};
        QTest::newRow("objects that name each other") << QStringList{
            u"CREATE DOMAIN D_T AS VARCHAR(20) DEFAULT 'x' NOT NULL"_s,
            u"CREATE GENERATOR S_T_B_ID"_s,
            u"CREATE TABLE T_B (ID INTEGER NOT NULL PRIMARY KEY, N D_T, M D_MONEY DEFAULT 0)"_s,
            u"CREATE TABLE T_C (ID INTEGER, B_ID INTEGER REFERENCES T_B (ID))"_s,
            u"ALTER TABLE XIAO_SHOU_LAN_SHE_ZHI_BIAO ADD K INTEGER"_s,
            u"ALTER TABLE JIAO_BAN_BIAO ALTER CAO_ZUO_YUAN POSITION 2"_s,
            u"ALTER TABLE PAN_DIAN_BIAO DROP BEI_ZHU"_s,
            u"CREATE TRIGGER T_B_AI FOR T_B AFTER INSERT AS BEGIN "
            u"INSERT INTO T_C (ID, B_ID) VALUES (GEN_ID(S_T_B_ID, 1), NEW.ID); END"_s,
            u"CREATE PROCEDURE T_B_ADD (N INTEGER) AS BEGIN INSERT INTO T_B (ID) VALUES (:N); END"_s,
            u"CREATE INDEX IX_T_C_ID ON T_C (ID)"_s};
    }
    void statementsTogetherMakeWhatOneByOneMakes() {
        QFETCH(QStringList, statements);
        TestDb together;
        TestDb apart;
        const QStringList before = catalogueSnapshot(together.db());
        Run_Schema_Statements(together.db(), statements);
        for (const QString& sql : statements)
            Run_Schema_Statements(apart.db(), {sql});
        const QStringList made = catalogueSnapshot(together.db());
        QVERIFY(made != before);
        QCOMPARE(made, catalogueSnapshot(apart.db()));
    }

    // A statement that fails at the commit (a unique index over rows that repeat a value) takes
    // the others of its call with it; its own error is thrown, and nothing of the failed call
    // stands in the way of the next one on the connection.
    void failedSchemaCommitLeavesNothing() {
        TestDb t;
        Database& db = t.db();
        for (int i = 0; i < 2; ++i)
            db.exec(u"INSERT INTO XIAO_SHOU_LAN_SHE_ZHI_BIAO (HANG_HAO) VALUES (1)"_s);
        const QStringList before = catalogueSnapshot(db);
        const QString table = u"CREATE TABLE T_NEW (ID INTEGER NOT NULL PRIMARY KEY)"_s;
        try {
            Run_Schema_Statements(
                db,
                {table, u"CREATE UNIQUE INDEX IX_XSLSZ_HANG_HAO ON XIAO_SHOU_LAN_SHE_ZHI_BIAO (HANG_HAO)"_s});
            QFAIL("a unique index over repeated values was made");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(u"duplicate value"_s), qPrintable(e.message()));
        }
        QCOMPARE(catalogueSnapshot(db), before);
        Run_Schema_Statements(
            db, {table, u"CREATE INDEX IX_XSLSZ_HANG_HAO ON XIAO_SHOU_LAN_SHE_ZHI_BIAO (HANG_HAO)"_s});
        QVERIFY(db.Table_Exists(u"T_NEW"_s));
        QVERIFY(db.Index_Exists(u"IX_XSLSZ_HANG_HAO"_s));
    }

    void supplierColumnPosition() {
        TestDb t;
        Database& db = t.db();
        const QString items = QStringLiteral("SHANG_PIN_BIAO");
        // Sixth: left alone, though not next to the category.
        SchemaUpgrade(db).run();
        QCOMPARE(db.Column_Position(QStringLiteral("GONG_YING_SHANG"), items), 6);
        QVERIFY(db.Column_Position(QStringLiteral("LEI_BIE"), items) != 5);
        // Elsewhere: moved directly behind the category.
        db.exec(QStringLiteral("ALTER TABLE SHANG_PIN_BIAO ALTER GONG_YING_SHANG POSITION 2"));
        SchemaUpgrade(db).run();
        QCOMPARE(db.Column_Position(QStringLiteral("GONG_YING_SHANG"), items),
                 db.Column_Position(QStringLiteral("LEI_BIE"), items) + 1);
    }
};

QTEST_GUILESS_MAIN(SchemaUpgradeTest)
#include "schema_upgrade_test.moc"
