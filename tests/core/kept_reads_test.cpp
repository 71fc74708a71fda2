// The till's short reads in the read transaction kept open on the connection (Database::
// lookupRows): the same rows as a statement of its own, what other tills commit seen at the
// next read, a transaction's own writes seen inside it, and a lost connection told and then
// left behind by a reconnect.
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "sales/engine/ItemCatalog.h"
#include "support/CutProxy.h"
#include "support/ServerDb.h"
#include "support/TestDb.h"

#include <QTest>
#include <QUuid>

namespace {

std::unique_ptr<Database> other(const Database& like) {
    auto db = std::make_unique<Database>(QStringLiteral("other-") +
                                         QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!db->openLike(like))
        qFatal("cannot open a second connection");
    return db;
}

void addItem(Database& db, qint64 id, const QString& barcode, double price, bool enabled = true) {
    db.exec(QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, ZHUANG_TAI) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {id, barcode, QStringLiteral("商品%1").arg(id), price, enabled ? 1 : 0});
}

qint64 nextTransaction(Database& monitor) {
    return monitor.scalar(QStringLiteral("SELECT MON$NEXT_TRANSACTION FROM MON$DATABASE")).toLongLong();
}

}  // namespace

class KeptReadsTest : public QObject {
    Q_OBJECT
private slots:
    void sameRowsAsAStatementOfItsOwn_data();
    void sameRowsAsAStatementOfItsOwn();
    void scansStartNoTransactionOfTheirOwn();
    void seesWhatOthersCommit();
    void insideATransactionSeesItsWrites();
    void lostConnectionIsToldAndLeftBehind();
};

void KeptReadsTest::sameRowsAsAStatementOfItsOwn_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("every kind of column")
        << QStringLiteral("SELECT * FROM KR_T ORDER BY ID") << QVariantList{};
    QTest::newRow("by a text") << QStringLiteral("SELECT ID, M FROM KR_T WHERE UPPER(T) = UPPER(?)")
                               << QVariantList{QStringLiteral("ab")};
    QTest::newRow("by a date and a number")
        << QStringLiteral("SELECT T, D FROM KR_T WHERE D >= ? AND ID > ? ORDER BY ID")
        << QVariantList{QDate(2024, 1, 1), 1};
    // A text longer than its column finds nothing by it (it is compared as NULL).
    QTest::newRow("text longer than its column")
        << QStringLiteral("SELECT ID FROM KR_T WHERE T = ? OR ID = ?") << QVariantList{QString(40, u'x'), 2};
    QTest::newRow("NULL value") << QStringLiteral("SELECT ID FROM KR_T WHERE T IS NOT DISTINCT FROM ?")
                                << QVariantList{QVariant(QMetaType::fromType<QString>())};
    QTest::newRow("nothing found") << QStringLiteral("SELECT ID FROM KR_T WHERE ID = ?") << QVariantList{99};
}

void KeptReadsTest::sameRowsAsAStatementOfItsOwn() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    TestDb t;
    Database& db = t.db();
    db.exec(QStringLiteral(
        "CREATE TABLE KR_T (ID INTEGER, T VARCHAR(10), C CHAR(3), M NUMERIC(18,4), N NUMERIC(9,2), "
        "S SMALLINT, B BIGINT, F DOUBLE PRECISION, D DATE, TS TIMESTAMP, TM TIME)"));
    db.exec(
        QStringLiteral("INSERT INTO KR_T VALUES (1, 'Ab', 'x', 12.3456, -7.25, 1, 9000000000, 0.5, "
                       "'2024-02-29', '2024-02-29 13:14:15.678', '08:09:10.5')"));
    db.exec(
        QStringLiteral("INSERT INTO KR_T VALUES (2, '牛奶 ', '中', -0.0001, 0, 0, -1, -2.25, '1999-12-31', "
                       "'2000-01-01 00:00:00', '23:59:59')"));
    db.exec(QStringLiteral("INSERT INTO KR_T (ID) VALUES (3)"));
    const QList<QVariantList> expected = db.rows(sql, values);
    const QList<QVariantList> kept = db.lookupRows(sql, values, -1);
    QCOMPARE(kept.size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        QCOMPARE(kept.at(r).size(), expected.at(r).size());
        for (qsizetype c = 0; c < expected.at(r).size(); ++c) {
            const QVariant& want = expected.at(r).at(c);
            const QVariant& got = kept.at(r).at(c);
            QCOMPARE(got.metaType(), want.metaType());
            QCOMPARE(got.isNull(), want.isNull());
            QCOMPARE(got, want);
        }
    }
    // The same statement again, prepared once: the same rows.
    QCOMPARE(db.lookupRows(sql, values, -1), kept);
}

// Fifty scans in a row start no transaction each: they read in the one kept open.
void KeptReadsTest::scansStartNoTransactionOfTheirOwn() {
    TestDb t;
    addItem(t.db(), 1, QStringLiteral("6901"), 3.5);
    auto monitor = other(t.db());
    ItemCatalog catalog(t.db());
    QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6901")).size(), 1);
    const qint64 before = nextTransaction(*monitor);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6901")).size(), 1);
    // The monitor's own two reads start one each.
    QVERIFY2(nextTransaction(*monitor) - before <= 2,
             qPrintable(QString::number(nextTransaction(*monitor) - before)));
}

// Read committed: a change another till commits is seen at the next scan, one it has not
// committed yet is not.
void KeptReadsTest::seesWhatOthersCommit() {
    TestDb t;
    addItem(t.db(), 1, QStringLiteral("6901"), 3.5);
    addItem(t.db(), 2, QStringLiteral("6902"), 4.5);
    ItemCatalog catalog(t.db());
    QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6901")).value(0).LING_SHOU_JIA,
             Money::fromDouble(3.5));
    QVERIFY(catalog.enabledByBarcodeOrName(QStringLiteral("6903")).isEmpty());
    auto till = other(t.db());
    {
        Transaction open(*till);
        till->exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET LING_SHOU_JIA = 3.8 WHERE ID = 1"));
        QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6901")).value(0).LING_SHOU_JIA,
                 Money::fromDouble(3.5));
        open.commit();
    }
    QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6901")).value(0).LING_SHOU_JIA,
             Money::fromDouble(3.8));
    till->exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET ZHUANG_TAI = 0 WHERE ID = 2"));
    addItem(*till, 3, QStringLiteral("6903"), 5.5);
    QVERIFY(catalog.enabledByBarcodeOrName(QStringLiteral("6902")).isEmpty());
    QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6903")).size(), 1);
}

// Inside a transaction of its own connection a look-up sees what that transaction wrote.
void KeptReadsTest::insideATransactionSeesItsWrites() {
    TestDb t;
    addItem(t.db(), 1, QStringLiteral("6901"), 3.5);
    ItemCatalog catalog(t.db());
    QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6901")).size(), 1);
    {
        Transaction tx(t.db());
        t.db().exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET LING_SHOU_JIA = 9 WHERE ID = 1"));
        QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6901")).value(0).LING_SHOU_JIA,
                 Money::fromUnits(9));
    }
    QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6901")).value(0).LING_SHOU_JIA,
             Money::fromDouble(3.5));
}

// A read whose answer the cut connection lost is made again on a connection opened again; while
// the server does not answer, the read says the connection is lost; once it answers, the reads go
// on (on the new connection, seeing what was committed meanwhile).
void KeptReadsTest::lostConnectionIsToldAndLeftBehind() {
    ServerDb shop;
    auto check = shop.connectTill(QStringLiteral("check"));
    addItem(*check, 1, QStringLiteral("6901"), 3.5);
    CutProxy proxy;
    auto connection = shop.connectTillThrough(proxy.port(), QStringLiteral("till"));
    Database& till = *connection;
    QString error;
    ItemCatalog catalog(till);
    QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6901")).size(), 1);
    proxy.loseNextAnswer();
    QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6901")).size(), 1);
    QCOMPARE(proxy.cuts(), 1);
    proxy.setRefusing(true);
    proxy.cutAll();
    bool lost = false;
    try {
        catalog.enabledByBarcodeOrName(QStringLiteral("6901"));
    } catch (const DbError& e) {
        lost = e.isConnectionLost() && e.message().startsWith(Database::Connection_Lost_Text);
    }
    QVERIFY(lost);
    proxy.setRefusing(false);
    addItem(*check, 2, QStringLiteral("6902"), 4.5);
    QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6901")).size(), 1);
    QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6902")).size(), 1);
    // Connected again by another step of the program (the reads had not failed): the reads
    // go on on the new connection.
    QVERIFY2(till.reconnect(&error), qPrintable(error));
    QCOMPARE(catalog.enabledByBarcodeOrName(QStringLiteral("6902")).size(), 1);
}

QTEST_GUILESS_MAIN(KeptReadsTest)
#include "kept_reads_test.moc"
