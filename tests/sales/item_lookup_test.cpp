/*
 * Tests how an item is found by typed text, both in the list shown while typing and on entry into
 * a sale. The list tests hold an index-backed answer against a plain query for the same text, so
 * the query acts as the reference and fixed row counts guard the query itself. Each of them calls
 * startLoading and then waitForIndex before trusting the index. Later changes are written through
 * a second connection, and the next call for entries has to show them. The last two tests cover
 * the stricter look-ups, which pass over disabled items, and the tax, commission and points a
 * found item brings to its sale line.
 */
#include "core/db/Transaction.h"
#include "sales/engine/ItemCatalog.h"
#include "sales/engine/ItemEntry.h"
#include "sales/engine/ItemSearch.h"
#include "support/TestDb.h"

#include <QTest>
#include <QUuid>

// The look-ups of item entry and the incremental item list on a real database.
class ItemLookupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listMatchesTheQuery_data();
    void listMatchesTheQuery();
    void listKeepsTheFirstFiftyInIdOrder();
    void listFollowsChangesOfOtherConnections();
    void listSeesAChangeCommittedLate();
    void barcodeBeforeName();
    void entryTakesEnabledTaxesOnly();

private:
    // Price 12.5 and the unit are the same for every item added here; the list entry and tax tests
    // compute their expected values from them.
    void add(qint64 id, const QString& barcode, const QString& name, bool enabled = true) {
        m_t->db().exec(
            QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, DAN_WEI, "
                           "ZHUANG_TAI) VALUES (?,?,?,12.5,'个',?)"),
            {id, barcode, name, enabled ? 1 : 0});
    }
    // Qt Test runs init and cleanup around each test function and each data row, so changes made
    // by one do not reach the next.
    std::unique_ptr<TestDb> m_t;
};

// The rows overlap on purpose: 69 begins three barcodes, two names share 牛奶, and milk occurs in
// two letter cases, once in a disabled item. Changing a row shifts the counts in the data table.
void ItemLookupTest::init() {
    m_t = std::make_unique<TestDb>();
    add(1, QStringLiteral("6901234567892"), QStringLiteral("伊利纯牛奶250ml"));
    add(2, QStringLiteral("6920202888883"), QStringLiteral("Milk Tea 奶茶"));
    add(3, QStringLiteral("4006381333931"), QStringLiteral("mILK powder"), false);
    add(4, QStringLiteral("abc123"), QStringLiteral("Straße Äpfel"));
    add(5, QStringLiteral("69xyz"), QStringLiteral("牛奶饼干"));
}

void ItemLookupTest::cleanup() {
    m_t.reset();
}

void ItemLookupTest::listMatchesTheQuery_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::newRow("barcode digits") << "6901" << 1;
    QTest::newRow("common digits") << "69" << 3;
    QTest::newRow("chinese") << "牛奶" << 2;
    QTest::newRow("letters, other case") << "milk" << 2;  // a disabled item is listed too
    QTest::newRow("upper case") << "MILK TEA" << 1;
    QTest::newRow("accented") << "äPFEL" << 1;
    QTest::newRow("barcode letters") << "ABC" << 1;
    // Item 4 has barcode abc123 and a name starting with S, so a search over the two texts joined
    // without a separator would wrongly find it.
    QTest::newRow("not across barcode and name") << "123S" << 0;
    QTest::newRow("nothing") << "xyz999" << 0;
}

void ItemLookupTest::listMatchesTheQuery() {
    QFETCH(QString, text);
    QFETCH(int, rows);
    ItemSearch search(m_t->db());
    search.startLoading();
    search.waitForIndex();
    // Without a ready index, entries answers from the query, and the comparison below would only
    // hold the query against itself.
    QVERIFY(search.indexReady());
    const QStringList expected = search.entriesByQuery(text);
    QCOMPARE(expected.size(), rows);
    QCOMPARE(search.entries(text), expected);
}

void ItemLookupTest::listKeepsTheFirstFiftyInIdOrder() {
    // Seventy more matches, 100 to 169, join items 1, 2 and 5, which also contain 奶, so the limit
    // of 50 really cuts the list.
    for (int id = 100; id < 170; ++id)
        add(id, QStringLiteral("X%1").arg(id), QStringLiteral("散装奶糖%1").arg(id));
    ItemSearch search(m_t->db());
    QCOMPARE(search.entries(QStringLiteral("奶")).size(), 50);  // before the index: the query
    search.startLoading();
    search.waitForIndex();
    const QStringList entries = search.entries(QStringLiteral("奶"));
    QCOMPARE(entries, search.entriesByQuery(QStringLiteral("奶")));
    QCOMPARE(entries.first(),
             Item_List_Entry(1, QStringLiteral("6901234567892"), QStringLiteral("伊利纯牛奶250ml"),
                             QStringLiteral("个"), QString(), Money::fromDouble(12.5)));
    // Items 1, 2 and 5 take three places and the remaining 47 go to 100 through 146, so 146 is
    // last.
    QCOMPARE(entries.last().left(9), u" 146 < X1");
}

// Items added, renamed and deleted through another connection (another till) show in the
// list at the next keystroke; a stock change writes no change record.
void ItemLookupTest::listFollowsChangesOfOtherConnections() {
    ItemSearch search(m_t->db());
    search.startLoading();
    search.waitForIndex();
    Database other(QStringLiteral("other-till-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QVERIFY(other.openLike(m_t->db()));
    other.exec(
        QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, ZHUANG_TAI) VALUES (9, '555', "
                       "'新到酸奶', 1)"));
    other.exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET PIN_MING='燕麦饼干' WHERE ID=5"));
    other.exec(QStringLiteral("DELETE FROM SHANG_PIN_BIAO WHERE ID=1"));
    // Counted after the three changes above, so that only the stock update could alter the number.
    const qint64 before =
        m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAN_DONG_BIAO")).toLongLong();
    other.exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG=KU_CUN_SHU_LIANG-1 WHERE ID=2"));
    QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAN_DONG_BIAO")).toLongLong(),
             before);
    // The texts cover each change: 555 finds the new item, 饼干 the renamed one, and 6901 belonged
    // to the deleted one.
    for (const char* text : {"奶", "饼干", "555", "6901"})
        QCOMPARE(search.entries(QString::fromUtf8(text)), search.entriesByQuery(QString::fromUtf8(text)));
    QCOMPARE(search.entries(QStringLiteral("酸奶")).size(), 1);
    // Both former matches are gone: item 1 was deleted and item 5 renamed.
    QVERIFY(search.entries(QStringLiteral("牛奶")).isEmpty());
}

// A change whose transaction commits after a later one has committed is still picked up.
void ItemLookupTest::listSeesAChangeCommittedLate() {
    ItemSearch search(m_t->db());
    search.startLoading();
    search.waitForIndex();
    Database slow(QStringLiteral("slow-till-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QVERIFY(slow.openLike(m_t->db()));
    {
        // Item 20 is inserted first but stays uncommitted while item 21 is added and committed on
        // the main connection.
        Transaction tx(slow);
        slow.exec(
            QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, ZHUANG_TAI) VALUES (20, "
                           "'777', '晚到的豆奶', 1)"));
        add(21, QStringLiteral("778"), QStringLiteral("早到的豆奶"));
        // Only item 21 is visible yet. This call also makes the list take in the later change
        // first, so a list that merely remembered the newest change seen could miss item 20 after
        // the commit.
        QCOMPARE(search.entries(QStringLiteral("豆奶")).size(), 1);
        tx.commit();
    }
    QCOMPARE(search.entries(QStringLiteral("豆奶")), search.entriesByQuery(QStringLiteral("豆奶")));
    QCOMPARE(search.entries(QStringLiteral("豆奶")).size(), 2);
}

void ItemLookupTest::barcodeBeforeName() {
    add(30, QStringLiteral("可乐"), QStringLiteral("百事可乐"));
    add(31, QStringLiteral("31"), QStringLiteral("可乐"));
    add(32, QStringLiteral("32"), QStringLiteral("可乐"));
    ItemCatalog catalog(m_t->db());
    QVector<ItemRow> rows = catalog.enabledByBarcodeOrName(QStringLiteral("可乐"));
    // Items 31 and 32 bear the text as their whole name, yet the barcode match on item 30 wins
    // alone.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().ID, 30);
    m_t->db().exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET ZHUANG_TAI=0 WHERE ID=30"));
    rows = catalog.enabledByBarcodeOrName(QStringLiteral("可乐"));
    QCOMPARE(rows.size(), 2);  // two names match: the item picker's business
    QCOMPARE(catalog.enabledById(QStringLiteral("31")).size(), 1);
    // The ID must match as text: 031 equals 31 as a number but finds nothing.
    QVERIFY(catalog.enabledById(QStringLiteral("031")).isEmpty());
    QVERIFY(catalog.enabledById(QStringLiteral("3")).isEmpty());  // disabled
}

void ItemLookupTest::entryTakesEnabledTaxesOnly() {
    m_t->db().exec(
        QStringLiteral("INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES "
                       "(1, '增值税', 13, 1)"));
    m_t->db().exec(
        QStringLiteral("INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES "
                       "(2, '消费税', 5, 0)"));
    // The blanks around the first tax name check that it is still matched to its tax row; the
    // second names a tax that is switched off.
    m_t->db().exec(
        QStringLiteral("UPDATE SHANG_PIN_BIAO SET SHUI_LV1=' 增值税 ', SHUI_LV2='消费税', TI_CHENG=0.5, "
                       "JI_FEN=2 WHERE ID=2"));
    StationSettings settings;
    settings.Tax_Mode = 1;
    ItemCatalog catalog(m_t->db());
    SaleEngine engine(settings, catalog);
    const EntryOutcome outcome = Enter_Item_Text(engine, catalog, QStringLiteral("milk tea 奶茶"));
    QCOMPARE(outcome.kind, EntryOutcome::Kind::Added);
    const SaleLine& l = engine.lines().at(0);
    QCOMPARE(l.Tax_Rate1, Money::fromUnits(13));
    // 13 percent of the price 12.5 is 1.625.
    QCOMPARE(l.Tax_Value1, Money::fromDouble(1.625));
    QCOMPARE(l.Tax_Rate2, Money());  // disabled tax: rate and value 0
    QCOMPARE(l.TI_CHENG_JIN_E, Money::fromDouble(0.5));
    // 2 points per unit of money on 12.5 give 25.
    QCOMPARE(l.JI_FEN, Money::fromUnits(25));
    // The list shows this disabled item, but entry refuses it even when its name is typed exactly.
    QCOMPARE(Enter_Item_Text(engine, catalog, QStringLiteral("mILK powder")).kind,
             EntryOutcome::Kind::NotFound);
}

QTEST_GUILESS_MAIN(ItemLookupTest)
#include "item_lookup_test.moc"
