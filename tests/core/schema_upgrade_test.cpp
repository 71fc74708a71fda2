#include "core/db/PostingTurn.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "support/OldSchema.h"
#include "support/TestDb.h"

#include <QTest>

#include <optional>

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
