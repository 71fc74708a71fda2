/*
 * Checks the database side of the till against real tables: finding members, taking uses off a
 * count card, reading promo codes and re-pricing a line from the item table. Most tests fill a
 * TestDb of their own with rows and read them back through MemberLookup or ItemCatalog. The
 * deduction by two tills uses a ServerDb instead, since it needs several connections and a row
 * lock held between them. The last test joins catalog, station settings and engine, so a price and
 * its taxes travel from table to sale line.
 */
#include "core/base/IniFile.h"
#include "core/db/Transaction.h"
#include "sales/engine/ItemCatalog.h"
#include "sales/engine/MemberLookup.h"
#include "sales/engine/SaleEngine.h"
#include "sales/engine/SalesStation.h"
#include "support/LockWait.h"
#include "support/ServerDb.h"
#include "support/TestDb.h"

#include <QDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

// What the till reads of members and promo codes, the count-card deduction with a second till
// deducting at once, and re-pricing from the item table.
class MemberLookupTest : public QObject {
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void listEntries();
    void countCard();
    void concurrentDeduction();
    void promoCodes();
    void repriceFromTheItemTable();
};

namespace {

// Gives each member 12.5 points, a figure the list entries below rely on. The uses default to 0,
// so a count card has to state its own.
void addMember(Database& db, qint64 id, const QString& card, const QString& name, const QString& phone,
               bool enabled = true, double uses = 0) {
    db.exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, XING_BIE, DIAN_HUA, CI_SHU, JI_FEN, ZHUANG_TAI) "
        u"VALUES (?, ?, ?, ?, ?, ?, 12.5, ?)"_s,
        {id, card, name, u"男"_s, phone, uses, enabled ? 1 : 0});
}

// Two enabled members share a name, one member is disabled, and the last two have ids of nine and
// eight digits to try the limit on searching by id.
void seed(Database& db) {
    addMember(db, 1, u"C001"_s, u"张三"_s, u"13800000001"_s);
    addMember(db, 2, u"C002"_s, u"李四"_s, u"13800000002"_s);
    addMember(db, 3, u"C003"_s, u"李四"_s, u"13800000003"_s);
    addMember(db, 4, u"C004"_s, u"王五"_s, u"13800000004"_s, false);
    addMember(db, 123456789, u"X9"_s, u"赵六"_s, QString());
    addMember(db, 12345678, u"X8"_s, u"钱七"_s, QString());
}

}  // namespace

// A text is tried as card, phone, name or id. Member 123456789 exists and is enabled, so its empty
// result comes from the length of the number: eight digits are taken as an id, nine are not.
void MemberLookupTest::find_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cards");
    QTest::newRow("card") << u"C001"_s << QStringList{u"C001"_s};
    QTest::newRow("card, other case") << u"c001"_s << QStringList{};
    QTest::newRow("phone") << u"13800000002"_s << QStringList{u"C002"_s};
    QTest::newRow("a shared name") << u"李四"_s << QStringList{u"C002"_s, u"C003"_s};
    QTest::newRow("disabled") << u"C004"_s << QStringList{};
    QTest::newRow("id") << u"2"_s << QStringList{u"C002"_s};
    QTest::newRow("id of 8 digits") << u"12345678"_s << QStringList{u"X8"_s};
    QTest::newRow("id of 9 digits") << u"123456789"_s << QStringList{};
    QTest::newRow("not a whole number") << u"1-2"_s << QStringList{};
    QTest::newRow("disabled by id") << u"4"_s << QStringList{};
}

void MemberLookupTest::find() {
    QFETCH(QString, text);
    QFETCH(QStringList, cards);
    TestDb t;
    seed(t.db());
    QStringList found;
    for (const QVariantMap& row : MemberLookup(t.db()).find(text))
        found << row.value(u"KA_HAO"_s).toString();
    // Sorted here so that the test does not depend on the order in which the rows arrive.
    found.sort();
    QCOMPARE(found, cards);
}

void MemberLookupTest::listEntries() {
    TestDb t;
    seed(t.db());
    // Part of a name is enough for the list. The entries show the id padded to four places and the
    // points with two decimals.
    const QStringList entries = MemberLookup(t.db()).listEntries(u"李"_s);
    QCOMPARE(entries, (QStringList{u"   2 < C002 李四 男 13800000002 12.50 >"_s,
                                   u"   3 < C003 李四 男 13800000003 12.50 >"_s}));
    // Disabled members are listed too.
    QCOMPARE(MemberLookup(t.db()).listEntries(u"C004"_s).size(), 1);
}

// The uses go 5, 3, 0. Asking for 4 of 3 is refused without taking anything, which the following
// deduction of exactly 3 proves, and an empty card refuses even 1.
void MemberLookupTest::countCard() {
    TestDb t;
    addMember(t.db(), 1, u"C001"_s, u"张三"_s, QString(), true, 5);
    MemberLookup lookup(t.db());
    QCOMPARE(lookup.deductUses(1, 2), MemberLookup::Deduction::Deducted);
    QCOMPARE(Member_Money(*lookup.byId(1), u"CI_SHU"_s), Money::fromUnits(3));
    QCOMPARE(lookup.deductUses(1, 4), MemberLookup::Deduction::TooMany);
    QCOMPARE(lookup.deductUses(1, 3), MemberLookup::Deduction::Deducted);
    QCOMPARE(Member_Money(*lookup.byId(1), u"CI_SHU"_s), Money());
    QCOMPARE(lookup.deductUses(1, 1), MemberLookup::Deduction::TooMany);
    QVERIFY(Count_Card_Summary(*lookup.byId(1)).contains(u"卡内余额:0.00 可用次数:0.00"_s));
}

// Till A deducts 3 of 5 uses and keeps its transaction open; till B deducts 3 meanwhile. B
// waits for A and then finds only 2 left: never below zero.
void MemberLookupTest::concurrentDeduction() {
    ServerDb shop;
    auto a = shop.connectTill(u"till-a"_s);
    // An embedded database would not give the separate server connections this test is about.
    QVERIFY(!a->isEmbedded());
    addMember(*a, 1, u"C001"_s, u"张三"_s, QString(), true, 5);
    // The open transaction keeps till A's change uncommitted, and with it the lock on the member's
    // row that till B has to run into.
    auto held = std::make_unique<Transaction>(*a);
    QCOMPARE(MemberLookup(*a).deductUses(1, 3), MemberLookup::Deduction::Deducted);

    int result = -1;
    QString failure;
    QThread* tillB = QThread::create([&] {
        // Till B connects inside its own thread, so the connection is used by that thread alone.
        auto b = shop.connectTill(u"till-b"_s);
        try {
            result = int(MemberLookup(*b).deductUses(1, 3));
        } catch (const DbError& e) {
            // An exception must not leave the thread function, as that would end the program; the
            // message is kept and checked after the thread has finished.
            failure = e.message();
        }
    });
    tillB->start();
    // A commits once B's deduction is seen waiting for A's row.
    const bool waited = Wait_Until_Waiting(
        *shop.connectTill(u"observer"_s), [tillB] { return tillB->isFinished(); }, u"UPDATE HUI_YUAN_BIAO"_s);
    // The commit has to come before the wait below: till B cannot finish while A holds the row.
    held->commit();
    held.reset();
    // The time limit turns a lock that is never released into a failed test instead of a hang.
    // Once the wait succeeds, result and failure can be read here.
    QVERIFY(tillB->wait(120000));
    delete tillB;
    // Checked after the thread has ended, because a failing check returns at once and would leave
    // the thread using locals that are gone.
    QVERIFY2(waited, "the second till did not wait for the first");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(result, int(MemberLookup::Deduction::TooMany));
    // Only A's deduction counts: 5 - 3 = 2.
    QCOMPARE(Member_Money(*MemberLookup(*a).byId(1), u"CI_SHU"_s), Money::fromUnits(2));
}

void MemberLookupTest::promoCodes() {
    TestDb t;
    for (const char* values : {"1, 'SPRING', 100, 10, 0, 1", "2, 'OLD', 0, 5, 0, 0"})
        t.db().exec(
            u"INSERT INTO YOU_HUI_MA_BIAO (ID, MING_CHENG, TIAO_JIAN, JIN_E, ZHE_KOU_LV, ZHUANG_TAI) "
            u"VALUES ("_s +
            QString::fromLatin1(values) + u')');
    ItemCatalog catalog(t.db());
    // Codes are found whatever their case, unlike card numbers. OLD, stored with ZHUANG_TAI 0, is
    // not found even by its exact name.
    const QVector<PromoCodeRow> found = catalog.promoCodes(u"spring"_s);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().TIAO_JIAN, Money::fromUnits(100));
    QCOMPARE(found.first().JIN_E, Money::fromUnits(10));
    QVERIFY(catalog.promoCodes(u"OLD"_s).isEmpty());
}

// Re-pricing reads the item's prices and taxes again; its tax mode comes from
// settings\tax.ini when that file exists.
void MemberLookupTest::repriceFromTheItemTable() {
    TestDb t;
    Database& db = t.db();
    for (const char* values : {"1, 'A', 10, 1", "2, 'B', 10, 0"})
        db.exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES ("_s +
                QString::fromLatin1(values) + u')');
    // The item is stored with ZHUANG_TAI 0, and looking it up by id still finds it for re-pricing.
    db.exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, HUI_YUAN_JIA, SHUI_LV1, "
        u"SHUI_LV2, "
        u"ZHUANG_TAI) VALUES (7, '6907', 'X', 10, 8, 'A', 'B', 0)"_s);
    const SalesStation station(db, t.paths());
    // With no tax.ini the caller's own mode is returned.
    QCOMPARE(station.repriceTaxMode(1), 1);
    QDir().mkpath(t.paths().path(u"settings"_s));
    IniFile(t.paths().path(u"settings\\tax.ini"_s)).writeString(u"Other"_s, u"Key"_s, u"1"_s);
    QCOMPARE(station.repriceTaxMode(1), 0);  // the file without the key: simple taxes
    IniFile(t.paths().path(u"settings\\tax.ini"_s)).writeString(u"Tax"_s, u"Mode"_s, u"1"_s);
    // The value in the file wins over the argument, 1 against 0.
    QCOMPARE(station.repriceTaxMode(0), 1);

    StationSettings settings;
    settings.Points_Ratio = 0;
    ItemCatalog catalog(db);
    SaleEngine engine(settings, catalog);
    SaleLine l;
    // The line refers to the item by id as text; it must match the 7 in the table for the lookup
    // to find a price.
    l.ID1 = u"7"_s;
    l.YUAN_JIA = 10;
    l.SHOU_JIA = 10;
    l.SHU_LIANG = 1;
    l.CAN_YU_DA_ZHE = true;
    QVERIFY(engine.lines().append(l));
    engine.header().priceType = 1;
    engine.repriceLines([&](qint64 id) { return catalog.byId(id); }, station.repriceTaxMode(0), true);
    const SaleLine& r = engine.lines().at(0);
    // Price type 1 takes the member price 8 from the table. The first tax is then 8 x 10 % = 0.8,
    // and the second (8 + 0.8) x 10 % = 0.88.
    QCOMPARE(r.SHOU_JIA, 8.0);
    QCOMPARE(r.Tax_Value1, Money::parseOrZero(u"0.8"));
    QCOMPARE(r.Tax_Value2, Money::parseOrZero(u"0.88"));  // compound; a disabled tax is found too
}

QTEST_MAIN(MemberLookupTest)
#include "member_lookup_test.moc"
