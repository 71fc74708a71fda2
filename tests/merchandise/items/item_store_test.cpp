/*
 * Saves items through ItemStore::Save_Item and reads the tables back by SQL, on a new test
 * database for every test. init() stores one item, 可乐 with barcode 6901 and stock 10, and keeps
 * its ID as the target of the edits. Edits mostly start from ItemRecords::Load_Item, whose record
 * also carries the stock as loaded, and the save needs that to work out the change made. The last
 * tests cover the tax texts, the red price rule and the batch reset of a column over a list of
 * IDs.
 */
#include "core/base/Money.h"
#include "core/db/Database.h"
#include "core/logic/ReferenceLists.h"
#include "merchandise/items/ItemBatchReset.h"
#include "merchandise/items/ItemRecord.h"
#include "merchandise/items/ItemStore.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Outcome = ItemStore::Outcome;

namespace {

// Gives an optional, as the record's number fields are: a field without a value stands for a blank
// input, which differs from a typed 0.
std::optional<Money> m(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

}  // namespace

// The item save without a window: the refusals in their order, the stock rules, blank number
// inputs, the pick lists, suppliers and taxes it adds, the till's member prices, and one
// transaction for all of it; the batch reset.
class ItemStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void newItemColumns();
    void blankNumbersLeaveColumnsAlone_data();
    void blankNumbersLeaveColumnsAlone();
    void editChangesStockByTheChangeMade_data();
    void editChangesStockByTheChangeMade();
    void editKeepsASaleMadeMeanwhile();
    void editWritesTheLoadedItem();
    void editOfAnItemDeletedMeanwhile();
    void suppliersAndTaxesJoinEnabled();
    void memberPriceSwitchesTheTill_data();
    void memberPriceSwitchesTheTill();
    void pickListsAreExtended();
    void refusedByATriggerWritesNothing();
    void failedGeneratorReadWritesNothing();
    void taxTextsAndEntries();
    void batchResetTouchesExactlyTheIds();
    void batchResetIsAllOrNothing();

private:
    Database& db() { return m_t->db(); }
    // The smallest record a save accepts, with price 10 and stock 5; tests set further fields on
    // top of it.
    ItemRecord item(const QString& barcode, const QString& name) {
        ItemRecord r;
        r.TIAO_MA = barcode;
        r.PIN_MING = name;
        r.LING_SHOU_JIA = m("10");
        r.KU_CUN_SHU_LIANG = m("5");
        return r;
    }
    // Without flags this adds an item and refuses a barcode already taken. The time passed in is
    // fixed, so stored times can be compared exactly.
    ItemStore::Result save(const ItemRecord& r, bool edit = false, bool duplicates = false) {
        return ItemStore::Save_Item(db(), r, edit, duplicates, m_now);
    }
    QVariant value(qint64 id, const char* column) {
        // A column name cannot be a statement parameter, so it is joined into the text; the ID is
        // bound.
        return db().scalar(u"SELECT "_s + QLatin1StringView(column) + u" FROM SHANG_PIN_BIAO WHERE ID=?"_s,
                           {id});
    }
    int count(const QString& table) { return db().scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(); }

    std::unique_ptr<TestDb> m_t;
    QDateTime m_now = QDateTime(QDate(2024, 5, 1), QTime(9, 0));
    qint64 m_cola = 0;
};

void ItemStoreTest::init() {
    m_t = std::make_unique<TestDb>();
    // The base item goes through the save itself, so a broken add fails in init() rather than in
    // the tests.
    ItemRecord cola = item(u"6901"_s, u"可乐"_s);
    cola.KU_CUN_SHU_LIANG = m("10");
    m_cola = save(cola).id;
    QVERIFY(m_cola > 0);
}

void ItemStoreTest::cleanup() {
    m_t.reset();
}

void ItemStoreTest::refusals_data() {
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("duplicates");
    QTest::addColumn<int>("outcome");
    // The rows with two faults fix the order of the checks: a blank barcode first, then a taken
    // one, then a blank name.
    QTest::newRow("blank barcode") << u"  "_s << u"x"_s << false << int(Outcome::EmptyBarcode);
    QTest::newRow("blank barcode before blank name")
        << QString() << QString() << false << int(Outcome::EmptyBarcode);
    QTest::newRow("barcode taken") << u"6901"_s << u"x"_s << false << int(Outcome::Duplicate);
    QTest::newRow("taken in other letters, blanks around")
        << u" 6901 "_s << u"x"_s << false << int(Outcome::Duplicate);
    QTest::newRow("taken and no name: the barcode first")
        << u"6901"_s << u" "_s << false << int(Outcome::Duplicate);
    QTest::newRow("blank name") << u"7001"_s << u"  "_s << false << int(Outcome::EmptyName);
    QTest::newRow("shared barcode allowed") << u"6901"_s << u"x"_s << true << int(Outcome::Saved);
}

void ItemStoreTest::refusals() {
    QFETCH(QString, barcode);
    QFETCH(QString, name);
    QFETCH(bool, duplicates);
    QFETCH(int, outcome);
    db().exec(u"UPDATE SHANG_PIN_BIAO SET TIAO_MA='ab6901' WHERE ID=?"_s, {m_cola});
    // Only the cases that trim to 6901 meet a stored 6901; the others run while the item carries
    // another barcode.
    if (barcode.trimmed() == u"6901")
        db().exec(u"UPDATE SHANG_PIN_BIAO SET TIAO_MA='6901' WHERE ID=?"_s, {m_cola});
    const int before = count(u"SHANG_PIN_BIAO"_s);
    const ItemStore::Result r = save(item(barcode, name), false, duplicates);
    QCOMPARE(int(r.outcome), outcome);
    // Only a saved item adds a row; a refusal leaves the count as it was.
    QCOMPARE(count(u"SHANG_PIN_BIAO"_s), before + (outcome == int(Outcome::Saved) ? 1 : 0));
    QCOMPARE(count(u"GONG_YING_SHANG_BIAO"_s), 0);
}

void ItemStoreTest::newItemColumns() {
    // Barcode, name and unit all come with blanks around them and must be stored without.
    ItemRecord r = item(u"  7002 "_s, u" 雪碧 "_s);
    r.DAN_WEI = u" 瓶 "_s;
    r.ZHUANG_TAI = false;
    r.CAN_YU_DA_ZHE = false;
    r.TU_PIAN = QByteArray("jpeg");
    const ItemStore::Result saved = save(r);
    QCOMPARE(int(saved.outcome), int(Outcome::Saved));
    QCOMPARE(value(saved.id, "TIAO_MA").toString(), u"7002"_s);
    QCOMPARE(value(saved.id, "PIN_MING").toString(), u"雪碧"_s);
    QCOMPARE(value(saved.id, "DAN_WEI").toString(), u"瓶"_s);
    QCOMPARE(toMoney(value(saved.id, "KU_CUN_SHU_LIANG")), Money::fromUnits(5));
    QCOMPARE(value(saved.id, "ZHUANG_TAI").toInt(), 0);
    QCOMPARE(value(saved.id, "CAN_YU_DA_ZHE").toInt(), 0);
    // The record never set this flag, so it is stored as 1, while the two flags set to false are
    // stored as 0.
    QCOMPARE(value(saved.id, "CAN_YU_JI_FEN").toInt(), 1);
    QCOMPARE(value(saved.id, "TU_PIAN").toByteArray(), QByteArray("jpeg"));
    QCOMPARE(value(saved.id, "SHI_JIAN").toDateTime(), m_now);
    // IDs go up, so the new item comes after the one from init().
    QVERIFY(saved.id > m_cola);
}

void ItemStoreTest::blankNumbersLeaveColumnsAlone_data() {
    QTest::addColumn<bool>("edit");
    QTest::newRow("add: the column's default") << false;
    QTest::newRow("edit: the stored value") << true;
}

void ItemStoreTest::blankNumbersLeaveColumnsAlone() {
    QFETCH(bool, edit);
    // Values other than 0 are stored first, so that a column kept by the edit can be told from one
    // overwritten with 0.
    db().exec(u"UPDATE SHANG_PIN_BIAO SET JIN_JIA=3, YUAN_GONG_JIA=8, LI_RUN_LV=20 WHERE ID=?"_s, {m_cola});
    ItemRecord r = item(edit ? u"6901"_s : u"7003"_s, u"x"_s);
    // An edit names the stored item by its ID; an add leaves it 0.
    r.id = edit ? m_cola : 0;
    r.loadedStock = m("10");
    // These three inputs count as blank: an edit must keep 10, 3 and 10, and an add must end with
    // 0.
    r.LING_SHOU_JIA.reset();
    r.JIN_JIA.reset();
    r.KU_CUN_SHU_LIANG.reset();
    // A typed 0 is not blank: the edit replaces the stored 20 with it.
    r.LI_RUN_LV = m("0");
    const qint64 id = save(r, edit).id;
    QCOMPARE(toMoney(value(id, "LING_SHOU_JIA")), edit ? Money::fromUnits(10) : Money());
    QCOMPARE(toMoney(value(id, "JIN_JIA")), edit ? Money::fromUnits(3) : Money());
    QCOMPARE(toMoney(value(id, "KU_CUN_SHU_LIANG")), edit ? Money::fromUnits(10) : Money());
    // The employee price input is not shown: never written.
    QCOMPARE(toMoney(value(id, "YUAN_GONG_JIA")), edit ? Money::fromUnits(8) : Money());
    QCOMPARE(toMoney(value(id, "LI_RUN_LV")), Money());
}

void ItemStoreTest::editChangesStockByTheChangeMade_data() {
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The save adds typed minus loaded to the stored stock. Raised: 10 + (15 - 10) = 15. Lowered:
    // 10 + (-2.5 - 10) = -2.5. From NULL: 0 + (4 - 0) = 4.
    QTest::newRow("unchanged") << u"10"_s << u"10.00"_s << u"10"_s;
    QTest::newRow("raised") << u"10"_s << u"15"_s << u"15"_s;
    QTest::newRow("lowered below 0") << u"10"_s << u"-2.5"_s << u"-2.5"_s;
    QTest::newRow("blank input") << u"10"_s << QString() << u"10"_s;
    QTest::newRow("a NULL stock shown as 0") << QString() << u"4"_s << u"4"_s;
}

void ItemStoreTest::editChangesStockByTheChangeMade() {
    QFETCH(QString, loaded);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    if (loaded.isEmpty())
        db().exec(u"UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG=NULL WHERE ID=?"_s, {m_cola});
    ItemRecord r = *ItemRecords::Load_Item(db(), m_cola);
    // The loaded stock is remembered apart from the input, and a NULL in the table is loaded as 0.
    QCOMPARE(r.loadedStock, Money::parse(loaded.isEmpty() ? u"0"_s : loaded));
    r.KU_CUN_SHU_LIANG = Money::parse(typed);
    QCOMPARE(int(save(r, true).outcome), int(Outcome::Saved));
    QCOMPARE(toMoney(value(m_cola, "KU_CUN_SHU_LIANG")), *Money::parse(stored));
}

// Another till sells 3 while the page is open; the edit's change of +5 keeps the sale.
void ItemStoreTest::editKeepsASaleMadeMeanwhile() {
    // Loaded before the sale, so the record still believes in a stock of 10.
    ItemRecord r = *ItemRecords::Load_Item(db(), m_cola);
    // A second connection to the same database plays the other till.
    Database till(u"till2"_s);
    QVERIFY(till.openLike(db()));
    till.exec(
        u"UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG=KU_CUN_SHU_LIANG-3, "
        u"XIAO_SHOU_SHU_LIANG=XIAO_SHOU_SHU_LIANG+3 WHERE ID=?"_s,
        {m_cola});
    r.KU_CUN_SHU_LIANG = m("15");
    r.PIN_MING = u"可乐 330ml"_s;
    QCOMPARE(int(save(r, true).outcome), int(Outcome::Saved));
    // 10 - 3 = 7 in the table, and the change typed is 15 - 10 = 5, so 12. Writing the typed 15 as
    // it stands would lose the sale.
    QCOMPARE(toMoney(value(m_cola, "KU_CUN_SHU_LIANG")), Money::fromUnits(12));
    // The sold quantity belongs to the sale, and the edit must not put back the value it loaded.
    QCOMPARE(toMoney(value(m_cola, "XIAO_SHOU_SHU_LIANG")), Money::fromUnits(3));
    till.close();
}

// The record names the item it was loaded from; the save writes that one, and its own
// barcode is no duplicate.
void ItemStoreTest::editWritesTheLoadedItem() {
    // A second item, to show that the edit leaves other rows alone and to lend its barcode for the
    // duplicate check.
    const qint64 other = save(item(u"7004"_s, u"芬达"_s)).id;
    ItemRecord r = *ItemRecords::Load_Item(db(), m_cola);
    r.PIN_MING = u"可乐 新"_s;
    QCOMPARE(int(save(r, true).outcome), int(Outcome::Saved));
    QCOMPARE(value(m_cola, "PIN_MING").toString(), u"可乐 新"_s);
    QCOMPARE(value(other, "PIN_MING").toString(), u"芬达"_s);
    // An edit may keep its own barcode but not take that of another item.
    r.TIAO_MA = u"7004"_s;
    QCOMPARE(int(save(r, true).outcome), int(Outcome::Duplicate));
}

void ItemStoreTest::editOfAnItemDeletedMeanwhile() {
    ItemRecord r = *ItemRecords::Load_Item(db(), m_cola);
    db().exec(u"DELETE FROM SHANG_PIN_BIAO WHERE ID=?"_s, {m_cola});
    // A new supplier on the record shows whether the save leaves anything behind once the item
    // turns out to be gone.
    r.GONG_YING_SHANG = u"新供应商"_s;
    QCOMPARE(int(save(r, true).outcome), int(Outcome::Gone));
    QCOMPARE(count(u"SHANG_PIN_BIAO"_s), 0);
    QCOMPARE(count(u"GONG_YING_SHANG_BIAO"_s), 0);
}

void ItemStoreTest::suppliersAndTaxesJoinEnabled() {
    db().exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (50, 'Acme')"_s);
    db().exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV) VALUES (60, 'VAT', 13)"_s);
    ItemRecord r = item(u"7005"_s, u"x"_s);
    // Names are matched without regard to case or outer blanks, so this is the stored Acme and no
    // second row appears.
    r.GONG_YING_SHANG = u" ACME "_s;
    r.SHUI_LV1 = u"vat"_s;
    r.SHUI_LV2 = u"消费税"_s;
    // The same new tax in two fields must be added only once, which leaves two taxes with the
    // stored VAT.
    r.SHUI_LV3 = u"消费税"_s;
    QCOMPARE(int(save(r).outcome), int(Outcome::Saved));
    QCOMPARE(count(u"GONG_YING_SHANG_BIAO"_s), 1);
    r = item(u"7006"_s, u"y"_s);
    r.GONG_YING_SHANG = u"Beta"_s;
    QCOMPARE(int(save(r).outcome), int(Outcome::Saved));
    const QList<QVariantList> suppliers = db().rows(
        u"SELECT MING_CHENG, ZHUANG_TAI, SHI_JIAN FROM GONG_YING_SHANG_BIAO ORDER BY MING_CHENG DESC"_s);
    // Descending by name puts the new Beta first and Acme last.
    QCOMPARE(suppliers.size(), 2);
    QCOMPARE(suppliers.last().value(0).toString(), u"Acme"_s);
    QCOMPARE(suppliers.first().value(0).toString(), u"Beta"_s);
    QCOMPARE(suppliers.first().value(1).toInt(), 1);
    QCOMPARE(suppliers.first().value(2).toDateTime(), m_now);
    const QList<QVariantList> taxes =
        db().rows(u"SELECT MING_CHENG, SHUI_LV, ZHUANG_TAI FROM SHUI_LV_BIAO ORDER BY ID DESC"_s);
    QCOMPARE(taxes.size(), 2);
    // VAT was stored with ID 60, above the number the new tax gets, so in descending order the new
    // tax is last. It comes in with rate 0 and enabled.
    QCOMPARE(taxes.last().value(0).toString(), u"消费税"_s);
    QCOMPARE(toMoney(taxes.last().value(1)), Money());
    QCOMPARE(taxes.last().value(2).toInt(), 1);
    QCOMPARE(taxes.first().value(0).toString(), u"VAT"_s);
}

void ItemStoreTest::memberPriceSwitchesTheTill_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("switched");
    QTest::newRow("0 leaves the option") << u"0"_s << false;
    QTest::newRow("blank, stored NULL: counts as 0") << QString() << false;
    QTest::newRow("0.01 switches") << u"0.01"_s << true;
}

void ItemStoreTest::memberPriceSwitchesTheTill() {
    QFETCH(QString, price);
    QFETCH(bool, switched);
    // The option starts at 0, so a 1 afterwards can only come from the save.
    db().exec(u"UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET HUI_YUAN_JIA_GE_LEI_XING=0"_s);
    db().exec(u"UPDATE SHANG_PIN_BIAO SET HUI_YUAN_JIA=NULL WHERE ID=?"_s, {m_cola});
    ItemRecord r = *ItemRecords::Load_Item(db(), m_cola);
    r.HUI_YUAN_JIA = Money::parse(price);
    const ItemStore::Result saved = save(r, true);
    // The result flag and the stored option must agree: only a member price other than 0 switches.
    QCOMPARE(saved.memberPrices, switched);
    QCOMPARE(db().scalar(u"SELECT HUI_YUAN_JIA_GE_LEI_XING FROM SHOU_YIN_TAI_SHE_ZHI_BIAO"_s).toInt(),
             switched ? 1 : 0);
}

void ItemStoreTest::pickListsAreExtended() {
    // The stored unit list has a blank line and blanks around an entry. Extending it writes it
    // back tidied, with the new unit at the end: 个, 箱, 瓶.
    db().exec(u"UPDATE SHU_XING_BIAO SET DAN_WEI=?, LEI_BIE=?"_s, {u"个\r\n\r\n 箱 \r\n"_s, u"饮料"_s});
    ItemRecord r = item(u"7007"_s, u"x"_s);
    r.DAN_WEI = u"瓶"_s;
    r.LEI_BIE = u"饮料"_s;
    r.GUI_GE = u"330ml"_s;
    QCOMPARE(int(save(r).outcome), int(Outcome::Saved));
    QCOMPARE(ReferenceLists::Read_Text(db(), u"DAN_WEI"_s), u"个\r\n箱\r\n瓶"_s);
    // A category already in its list is not added again.
    QCOMPARE(ReferenceLists::Read_Text(db(), u"LEI_BIE"_s), u"饮料"_s);
    QCOMPARE(ReferenceLists::Read_List(db(), u"GUI_GE"_s), QStringList{u"330ml"_s});
}

// A trigger refuses the new supplier: the item, its lists and its taxes are not written either.
void ItemStoreTest::refusedByATriggerWritesNothing() {
    db().exec(u"CREATE EXCEPTION E_NO_SUPPLIER 'no new suppliers'"_s);
    db().exec(
        u"CREATE TRIGGER T_NO_SUPPLIER FOR GONG_YING_SHANG_BIAO BEFORE INSERT AS BEGIN "
        u"EXCEPTION E_NO_SUPPLIER; END"_s);
    // The record asks for every side effect at once: a supplier, a unit, a tax and a member price,
    // so that each can be checked for a trace after the refusal.
    ItemRecord r = item(u"7008"_s, u"x"_s);
    r.GONG_YING_SHANG = u"Gamma"_s;
    r.DAN_WEI = u"盒"_s;
    r.SHUI_LV1 = u"新税"_s;
    r.HUI_YUAN_JIA = m("9");
    const int items = count(u"SHANG_PIN_BIAO"_s);
    const QString units = ReferenceLists::Read_Text(db(), u"DAN_WEI"_s);
    // The trigger's exception must reach the caller as a DbError and not as an outcome.
    QVERIFY_THROWS_EXCEPTION(DbError, save(r));
    QCOMPARE(count(u"SHANG_PIN_BIAO"_s), items);
    QCOMPARE(count(u"SHUI_LV_BIAO"_s), 0);
    QCOMPARE(ReferenceLists::Read_Text(db(), u"DAN_WEI"_s), units);
    // COALESCE reads an option that was never set as 0, so NULL and 0 both count as not switched.
    QCOMPARE(
        db().scalar(u"SELECT COALESCE(HUI_YUAN_JIA_GE_LEI_XING, 0) FROM SHOU_YIN_TAI_SHE_ZHI_BIAO"_s).toInt(),
        0);
    // An edit refused the same way keeps the stored item.
    ItemRecord cola = *ItemRecords::Load_Item(db(), m_cola);
    cola.PIN_MING = u"改"_s;
    cola.GONG_YING_SHANG = u"Gamma"_s;
    QVERIFY_THROWS_EXCEPTION(DbError, save(cola, true));
    QCOMPARE(value(m_cola, "PIN_MING").toString(), u"可乐"_s);
}

void ItemStoreTest::failedGeneratorReadWritesNothing() {
    // Without the generator an add cannot get its ID, so the save fails even though the record
    // itself is in order.
    db().exec(u"DROP GENERATOR S_SHANG_PIN_BIAO_ID"_s);
    const QString units = ReferenceLists::Read_Text(db(), u"DAN_WEI"_s);
    ItemRecord r = item(u"7009"_s, u"x"_s);
    r.DAN_WEI = u"袋"_s;
    QVERIFY_THROWS_EXCEPTION(DbError, save(r));
    // Only the item from init() is left.
    QCOMPARE(count(u"SHANG_PIN_BIAO"_s), 1);
    QCOMPARE(ReferenceLists::Read_Text(db(), u"DAN_WEI"_s), units);
}

void ItemStoreTest::taxTextsAndEntries() {
    // The entry text ends in a blank, and the rate is shown without needless decimals: 13%, but
    // 6.5%.
    QCOMPARE(ItemRecords::Tax_Entry(u"A"_s, Money::fromUnits(13)), u"A ( 13% ) "_s);
    QCOMPARE(ItemRecords::Tax_Entry(u"VAT(food)"_s, *Money::parse(u"6.5")), u"VAT(food) ( 6.5% ) "_s);
    // The way back from an entry: the text before the bracket, trimmed. Text without a bracket is
    // only trimmed, and one that starts with a bracket leaves no name.
    QCOMPARE(ItemRecords::Tax_Name_Of_Typed(u" A ( 13% ) "_s), u"A"_s);
    QCOMPARE(ItemRecords::Tax_Name_Of_Typed(u" B "_s), u"B"_s);
    QCOMPARE(ItemRecords::Tax_Name_Of_Typed(u"(x)"_s), QString());
    // The price rule.
    QVERIFY(ItemRecords::Price_Is_Red(Money::fromUnits(5), Money::fromUnits(5)));
    // The first value is the price, the second the purchase price. A price at or below the
    // purchase price is red, except a price of 0: 5 against 5 is red, 5.01 against 5 and 0 against
    // 5 are not, -1 against 0 is.
    QVERIFY(!ItemRecords::Price_Is_Red(*Money::parse(u"5.01"), Money::fromUnits(5)));
    QVERIFY(!ItemRecords::Price_Is_Red(Money(), Money::fromUnits(5)));
    QVERIFY(!ItemRecords::Price_Is_Red(Money::fromUnits(1), Money()));
    QVERIFY(ItemRecords::Price_Is_Red(Money::fromUnits(-1), Money()));
}

void ItemStoreTest::batchResetTouchesExactlyTheIds() {
    QList<qint64> ids;
    for (int i = 0; i < 450; ++i)
        ids << save(item(u"B%1"_s.arg(i), u"x"_s)).id;
    // Positions 3 to 403 of the 450 items, so unlisted items remain on both sides.
    const QList<qint64> listed = ids.mid(3, 401);
    ItemBatchReset::Reset_Column(db(), u"KU_CUN_SHU_LIANG"_s, listed);
    // No other item has stock 0, since the new ones start at 5 and the base item at 10; the count
    // is therefore exactly the listed ones.
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE KU_CUN_SHU_LIANG=0"_s).toInt(), 401);
    // Positions 2 and 404 are the neighbours just outside the listed range and keep their 5.
    QCOMPARE(toMoney(value(ids.at(2), "KU_CUN_SHU_LIANG")), Money::fromUnits(5));
    QCOMPARE(toMoney(value(ids.at(404), "KU_CUN_SHU_LIANG")), Money::fromUnits(5));
    QCOMPARE(toMoney(value(ids.at(3), "LING_SHOU_JIA")), Money::fromUnits(10));
    // A column that is not meant for the reset, such as the name, is refused with an exception.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ItemBatchReset::Reset_Column(db(), u"PIN_MING"_s, listed));
}

void ItemStoreTest::batchResetIsAllOrNothing() {
    QList<qint64> ids;
    for (int i = 0; i < 250; ++i)
        ids << save(item(u"C%1"_s.arg(i), u"x"_s)).id;
    db().exec(u"CREATE EXCEPTION E_KEEP 'keep'"_s);
    // The trigger refuses an update of one item only, C240, which is among the 250 listed.
    db().exec(
        u"CREATE TRIGGER T_KEEP FOR SHANG_PIN_BIAO BEFORE UPDATE AS BEGIN "
        u"IF (NEW.TIAO_MA = 'C240') THEN EXCEPTION E_KEEP; END"_s);
    // One refused row is enough to fail the whole call.
    QVERIFY_THROWS_EXCEPTION(DbError, ItemBatchReset::Reset_Column(db(), u"JIN_JIA"_s, ids));
    // The connection must still work after the failure: this update and the reset of the first ten
    // items, none of them C240, both have to go through.
    db().exec(u"UPDATE SHANG_PIN_BIAO SET JIN_JIA=1 WHERE ID=?"_s, {ids.first()});
    ItemBatchReset::Reset_Column(db(), u"LING_SHOU_JIA"_s, ids.mid(0, 10));
    // The second reset is on the retail price, so the purchase price set just before it stays 1.
    QCOMPARE(toMoney(value(ids.first(), "JIN_JIA")), Money::fromUnits(1));
}

// No widgets are involved, so the test runs on a plain core application.
QTEST_GUILESS_MAIN(ItemStoreTest)
#include "item_store_test.moc"
