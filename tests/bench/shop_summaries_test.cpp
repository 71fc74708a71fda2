// The check of a generated shop's kept summaries: passes on the shop as made, and fails, naming
// the summary, when any one row of any summary differs from what the fill makes of the lines.
#include "bench/ShopGenerator.h"
#include "core/db/DbError.h"
#include "support/TestDb.h"

#include <QTest>

// The shop is generated once, in initTestCase, and each row of rowChangedByHand works on a fresh
// copy of it, so a change made by one row never reaches the next. checkedOnRequest has ensure make
// a shop in a folder of its own and leaves that first one alone.
class ShopSummariesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rowChangedByHand_data();
    void rowChangedByHand();
    void checkedOnRequest();

private:
    static ShopSize tinySize();
    QTemporaryDir m_dir;
    QString m_shop;  // a tiny shop, copied for each case
};

ShopSize ShopSummariesTest::tinySize() {
    ShopSize size;
    size.items = 300;
    size.weighedItems = 10;
    size.members = 50;
    size.giftCards = 20;
    size.days = 4;
    size.soldLines = 400;
    size.purchaseLines = 100;
    size.debtors = 5;
    size.debtRows = 20;
    return size;
}

void ShopSummariesTest::initTestCase() {
    TestDb test;
    ShopGenerator(test.db(), tinySize()).run();
    // Closed before its file is copied, so that this connection no longer holds the database while
    // the copy is taken.
    test.db().close();
    m_shop = m_dir.filePath(QStringLiteral("shop.db"));
    QVERIFY(QFile::copy(test.file(), m_shop));
}

void ShopSummariesTest::rowChangedByHand_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("differs");  // the summary named, empty when the check passes
    QTest::newRow("as made") << QString() << QString();
    // A changed row counts on both sides: its new form is a kept row the fill does not make, and
    // its old form is a row of the fill no longer kept. The other updates in this table give 1 and
    // 1 for the same reason.
    QTest::newRow("a day's quantity off by 0.0001")
        << "UPDATE XIAO_SHOU_RI_HUI_ZONG_BIAO SET SHU_LIANG=SHU_LIANG+0.0001 ROWS 1"
        << "XIAO_SHOU_RI_HUI_ZONG_BIAO: 1 kept rows the fill does not make, 1 rows of the fill not kept";
    // A second copy of a right row has to count as one too many. A comparison that only asked
    // which rows exist on each side, not how often, would find nothing here.
    QTest::newRow("a day's row twice")
        << "INSERT INTO XIAO_SHOU_RI_HUI_ZONG_BIAO SELECT * FROM XIAO_SHOU_RI_HUI_ZONG_BIAO ROWS 1"
        << "XIAO_SHOU_RI_HUI_ZONG_BIAO: 1 kept rows the fill does not make, 0 rows of the fill not kept";
    // IIF turns a NULL into 0 and any other value into NULL, so the row changes whichever of the
    // two it holds.
    QTest::newRow("a narrow line's NULL made 0")
        << "UPDATE XIAO_SHOU_ZHAI_BIAO SET YUN_FEI=IIF(YUN_FEI IS NULL,0,NULL) ROWS 1"
        << "XIAO_SHOU_ZHAI_BIAO: 1 kept rows the fill does not make, 1 rows of the fill not kept";
    QTest::newRow("an item's total counted once more")
        << "UPDATE XIAO_SHOU_PIN_LEI_JI_BIAO SET HANG_SHU=HANG_SHU+1 ROWS 1"
        << "XIAO_SHOU_PIN_LEI_JI_BIAO: 1 kept rows the fill does not make, 1 rows of the fill not kept";
    QTest::newRow("a history text empty instead of NULL")
        << "UPDATE XIAO_SHOU_JI_LU_BIAO SET PIN_MING='' ROWS 1"
        << "XIAO_SHOU_JI_LU_BIAO: 1 kept rows the fill does not make, 1 rows of the fill not kept";
    QTest::newRow("a receipt's time a second later")
        << "UPDATE XIAO_SHOU_DAN_HUI_ZONG_BIAO SET SHI_JIAN=DATEADD(1 SECOND TO SHI_JIAN) ROWS 1"
        << "XIAO_SHOU_DAN_HUI_ZONG_BIAO: 1 kept rows the fill does not make, 1 rows of the fill not kept";
    QTest::newRow("a month's pack a byte longer")
        << "UPDATE XIAO_SHOU_YUE_BAO SET NEI_RONG=NEI_RONG||'x' ROWS 1"
        << "XIAO_SHOU_YUE_BAO: 1 kept rows the fill does not make, 1 rows of the fill not kept";
    QTest::newRow("a receipt missing")
        << "DELETE FROM XIAO_SHOU_DAN_HUI_ZONG_BIAO ROWS 1"
        << "XIAO_SHOU_DAN_HUI_ZONG_BIAO: 0 kept rows the fill does not make, 1 "
           "rows of the fill not kept";
}

void ShopSummariesTest::rowChangedByHand() {
    QFETCH(QString, change);
    QFETCH(QString, differs);
    const QString file = m_dir.filePath(QStringLiteral("case.db"));
    // QFile::copy does not overwrite, so the copy left by the previous row has to go first. On the
    // first row there is none, and remove just returns false.
    QFile::remove(file);
    QVERIFY(QFile::copy(m_shop, file));
    Database shop(QStringLiteral("shop"));
    shop.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings settings;
    settings.file = file;
    QString error;
    QVERIFY2(shop.open(settings, &error), qPrintable(error));
    if (!change.isEmpty())
        shop.exec(change);
    QString found;
    try {
        ShopGenerator::checkSummaries(shop);
    } catch (const DbError& e) {
        found = e.message();
    }
    // The message is compared whole, so the check must name the changed summary with its two
    // counts and nothing more; a second summary reported along with it would fail the row.
    if (differs.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QCOMPARE(found, QStringLiteral("生成的汇总与重新汇总的不同：") + differs);
    shop.close();
}

// A shop made before is checked again when asked (as the full shop, which is not checked as it
// is made), and only then.
void ShopSummariesTest::checkedOnRequest() {
    const QString folder = m_dir.filePath(QStringLiteral("station"));
    ShopSize size = tinySize();
    QString file, error;
    QVERIFY2(ShopGenerator::ensure(folder, size, &file, &error), qPrintable(error));
    Database shop(QStringLiteral("shop"));
    shop.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings settings;
    settings.file = file;
    QVERIFY2(shop.open(settings, &error), qPrintable(error));
    shop.exec(QStringLiteral(
        "UPDATE XIAO_SHOU_DAN_HUI_ZONG_BIAO SET SHI_JIAN=DATEADD(1 SECOND TO SHI_JIAN) ROWS 1"));
    shop.close();
    // With the same folder and size, ensure must hand back the altered shop without looking at its
    // summaries. A shop made anew here would have right summaries again, and the refusal expected
    // below would not come.
    QVERIFY2(ShopGenerator::ensure(folder, size, &file, &error), qPrintable(error));
    size.checkSummaries = true;
    QVERIFY(!ShopGenerator::ensure(folder, size, &file, &error));
    QCOMPARE(error,
             QStringLiteral("生成的汇总与重新汇总的不同：XIAO_SHOU_DAN_HUI_ZONG_BIAO: 1 kept rows the fill "
                            "does not make, 1 rows of the fill not kept"));
    // The failed check left the shop as the benchmarks measure it, with forced writes on.
    QVERIFY2(shop.open(settings, &error), qPrintable(error));
    // MON$DATABASE describes the database of the current connection, so the shop has to be open
    // again to read it.
    QCOMPARE(shop.scalar(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
    shop.close();
}

QTEST_GUILESS_MAIN(ShopSummariesTest)
#include "shop_summaries_test.moc"
