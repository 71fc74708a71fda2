/*
 * Checks the rules behind the history lists without a window or a database: how item entries are
 * written and read back, how dates become bounds, how averages and totals are rounded, and how
 * filters turn into SQL and bound values. A FilterState filled by hand takes the place of the
 * inputs, each given as its text and its list index. The statement tests look for the clauses in
 * the SQL and also count the values, since each placeholder needs its value in the right order.
 * Most tests are tables in which a row stands for one edge case.
 */
#include "core/base/Dataset.h"
#include "statistics/history/logic/HistoryList.h"

#include <QtTest>

using namespace HistoryList;
using namespace Qt::StringLiterals;

// The history lists as data: item entries and keys, whole days, totals, and which clauses a
// search keeps for the filters set.
class HistoryListTest : public QObject {
    Q_OBJECT
private slots:
    void itemEntry_data();
    void itemEntry();
    void itemKeyAndClause_data();
    void itemKeyAndClause();
    void wholeDays();
    void averagePrice_data();
    void averagePrice();
    void totalsOfRows();
    void supplierFilters_data();
    void supplierFilters();
    void handoverFiltersNeedAListEntry_data();
    void handoverFiltersNeedAListEntry();
    void reportMemosTakeTheInputs();
};

// The form is "id < barcode name >". Without a barcode its separating blank stays, hence the two
// blanks after the mark; without barcode and name the marks are dropped and only the ID is left.
void HistoryListTest::itemEntry_data() {
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QVariant>("barcode");
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QString>("entry");
    QTest::newRow("whole") << QVariant(12) << QVariant(u"690123"_s) << QVariant(u"可乐"_s)
                           << u"12 < 690123 可乐 >"_s;
    QTest::newRow("no barcode") << QVariant(7) << QVariant() << QVariant(u"散装糖"_s) << u"7 <  散装糖 >"_s;
    QTest::newRow("neither") << QVariant(3) << QVariant() << QVariant(u""_s) << u"3"_s;
}

void HistoryListTest::itemEntry() {
    QFETCH(QVariant, id);
    QFETCH(QVariant, barcode);
    QFETCH(QVariant, name);
    QFETCH(QString, entry);
    QCOMPARE(Item_Entry(id, barcode, name), entry);
}

// The key is the trimmed text before the "<", or the whole trimmed text if there is no mark. A key
// that is a number small enough for an ID is also searched as one, so a typed 690123 may mean an
// ID or a barcode. 6901234567890 is beyond the 32-bit limit of 2147483647 and must not be compared
// with the ID column.
void HistoryListTest::itemKeyAndClause_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("byId");
    QTest::newRow("entry") << u" 12 < 690123 可乐 > "_s << u"12"_s << true;
    QTest::newRow("typed barcode") << u"690123"_s << u"690123"_s << true;
    QTest::newRow("typed name") << u"  可乐 "_s << u"可乐"_s << false;
    QTest::newRow("too large for an id") << u"6901234567890"_s << u"6901234567890"_s << false;
    QTest::newRow("empty before the mark") << u"< x >"_s << QString() << false;
}

// An ID adds one value in front of the two others. For "12 < 690123 可乐 >" there are three values,
// the first being the number 12 and the last the text "12"; for a name there are two. An empty key
// still yields a clause with two values.
void HistoryListTest::itemKeyAndClause() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(bool, byId);
    QCOMPARE(Item_Key(text), key);
    QVariantList values;
    const QString clause = Item_Clause(key, values);
    QCOMPARE(clause.contains(u"ID1=?"_s), byId);
    QCOMPARE(values.size(), byId ? 3 : 2);
    if (byId)
        QCOMPARE(values.first().toLongLong(), key.toLongLong());
    QCOMPARE(values.last().toString(), key);
}

// The range is half open: it runs from midnight of the first day up to, but not including,
// midnight after the last. For March 2024 that is 1 March to 1 April, so a sale at 23:59 on the
// 31st counts. After 9999-12-31 there is no next day to use, and the last millisecond of that day
// serves as the bound.
void HistoryListTest::wholeDays() {
    const auto [from, before] = Whole_Days(QDate(2024, 3, 1), QDate(2024, 3, 31));
    QCOMPARE(from, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    QCOMPARE(before, QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    // "所有" ends on the last day a time stamp can hold.
    const auto [allFrom, allBefore] = Whole_Days(QDate(1999, 1, 1), QDate(9999, 12, 31));
    QCOMPARE(allFrom.date(), QDate(1999, 1, 1));
    QCOMPARE(allBefore, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
}

void HistoryListTest::averagePrice_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("average");
    QTest::newRow("even") << u"100"_s << u"4"_s << u"25"_s;
    QTest::newRow("rounded up") << u"1"_s << u"6"_s << u"0.1667"_s;
    QTest::newRow("rounded away from zero") << u"-1"_s << u"6"_s << u"-0.1667"_s;
    QTest::newRow("net return") << u"-30"_s << u"-4"_s << u"7.5"_s;
    QTest::newRow("net quantity 0") << u"12.5"_s << u"0"_s << u"0"_s;
    // In ten-thousandths the amount is 9 * 10^15. Scaling it by 10000 once more before dividing
    // would give 9 * 10^19, more than a 64-bit integer holds.
    QTest::newRow("large amounts") << u"900000000000"_s << u"3"_s << u"300000000000"_s;
}

void HistoryListTest::averagePrice() {
    QFETCH(QString, amount);
    QFETCH(QString, quantity);
    QFETCH(QString, average);
    QCOMPARE(Average_Price(Money::parseOrZero(amount), Money::parseOrZero(quantity)),
             Money::parseOrZero(average));
}

// A total without a field counts the rows, one with a field sums it, and one with a divisor
// divides the two sums. Here the quantity is 3 - 1 = 2 and the amount 10.005, shown as 10.01. The
// average must come from the unrounded sum: 10.01 / 2 = 5.005 would be shown as 5.01.
void HistoryListTest::totalsOfRows() {
    MemDataset rows(
        {{u"SHU_LIANG"_s, QString(), FieldKind::Currency}, {u"JIN_E"_s, QString(), FieldKind::Currency}});
    rows.appendRow(
        {QVariant::fromValue(Money::fromUnits(3)), QVariant::fromValue(Money::parseOrZero(u"10.005"))});
    rows.appendRow({QVariant::fromValue(Money::fromUnits(-1)), QVariant()});  // a NULL amount counts 0
    const QVector<Total> totals = {
        {.edit = u"Count"_s},
        {.edit = u"Quantity"_s, .field = u"SHU_LIANG"_s},
        {.edit = u"Amount"_s, .field = u"JIN_E"_s},
        {.edit = u"Average"_s, .field = u"JIN_E"_s, .divisor = u"SHU_LIANG"_s},
    };
    const TotalTexts texts = Total_Texts(rows, totals);
    QCOMPARE(texts.value(u"Count"_s), u"2.00"_s);
    QCOMPARE(texts.value(u"Quantity"_s), u"2.00"_s);
    QCOMPARE(texts.value(u"Amount"_s), u"10.01"_s);
    QCOMPARE(texts.value(u"Average"_s), u"5.00"_s);  // 10.005 / 2 = 5.0025
    // Without rows the divisor's sum is 0, and the average must still be a number.
    QCOMPARE(Total_Texts(MemDataset(rows.fields()), totals).value(u"Average"_s), u"0.00"_s);
}

// In this list the text alone decides, and the index is -1 throughout. Just the exact text of
// entry 0 switches a filter off: one trailing blank is enough to make it a filter, and so is an
// emptied box.
void HistoryListTest::supplierFilters_data() {
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("bySupplier");
    QTest::addColumn<bool>("byItem");
    QTest::newRow("entry 0 of both") << u"所有供应商"_s << u"所有商品"_s << false << false;
    QTest::newRow("emptied combos filter the empty value") << u""_s << u"  "_s << true << true;
    QTest::newRow("a supplier") << u" 甲公司 "_s << u"所有商品"_s << true << false;
    QTest::newRow("entry 0 is compared exactly") << u"所有供应商 "_s << u"所有商品x"_s << false << true;
}

void HistoryListTest::supplierFilters() {
    QFETCH(QString, supplier);
    QFETCH(QString, item);
    QFETCH(bool, bySupplier);
    QFETCH(bool, byItem);
    FilterState state;
    state.min = QDate(2024, 5, 1);
    state.max = QDate(2024, 5, 31);
    state.inputs.insert(u"ComboBox_Supplier"_s, {supplier, -1});
    state.inputs.insert(u"ComboBox_Barcode"_s, {item, -1});
    const Statement s = Supplier_Records().statement(state);
    QCOMPARE(s.sql.contains(u"GONG_YING_SHANG"_s), bySupplier);
    QCOMPARE(s.sql.contains(u"TIAO_MA"_s), byItem);
    // The two date bounds come first, then one value for the supplier and two for the item; with
    // both filters set that makes five.
    QCOMPARE(s.values.size(), 2 + (bySupplier ? 1 : 0) + (byItem ? 2 : 0));
    // The upper bound is the midnight after 31 May.
    QCOMPARE(s.values.at(1).toDateTime(), QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    // The supplier's value follows the dates and is bound trimmed, although the comparison with
    // entry 0 uses the text as it stands.
    if (bySupplier)
        QCOMPARE(s.values.at(2).toString(), supplier.trimmed());
}

// Unlike the supplier filters, these need an index above 0 and a text that is not empty. The same
// "zhang" filters as entry 2 but not when typed with index -1.
void HistoryListTest::handoverFiltersNeedAListEntry_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("filtered");
    QTest::newRow("entry 0") << u"所有收银员"_s << 0 << false;
    QTest::newRow("typed, no entry") << u"zhang"_s << -1 << false;
    QTest::newRow("an entry") << u"zhang"_s << 2 << true;
    QTest::newRow("an empty entry") << u""_s << 1 << false;
}

// Only the cashier is put into the state; inputs that are absent must add neither clause nor
// value. The name is compared through UPPER on both sides, which makes the match ignore case.
void HistoryListTest::handoverFiltersNeedAListEntry() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(bool, filtered);
    FilterState state;
    state.min = QDate(2024, 5, 1);
    state.max = QDate(2024, 5, 31);
    state.inputs.insert(u"ComboBox_Cashier"_s, {text, index});
    const Statement s = Handovers().statement(state);
    QVERIFY(s.sql.startsWith(u"Select ID,"_s));
    QVERIFY(s.sql.endsWith(u" order by id"_s));
    QCOMPARE(s.sql.contains(u"SHOU_YIN_YUAN)=UPPER(?)"_s), filtered);
    QCOMPARE(s.values.size(), filtered ? 3 : 2);
}

// Memos print the inputs as text: the dates come from minText and maxText, so the date fields can
// stay unset, and names are trimmed. Entry 0 is printed like any other choice. Totals are looked
// up by the name of their edit, so the number in the report is the one on screen.
void HistoryListTest::reportMemosTakeTheInputs() {
    FilterState state;
    state.minText = u"2024-05-01"_s;
    state.maxText = u"2024-05-31"_s;
    state.inputs.insert(u"Edit_Barcode"_s, {u" 690123 "_s, -1});
    state.inputs.insert(u"ComboBox_Company_Name"_s, {u" 一店 "_s, 1});
    state.inputs.insert(u"ComboBox_Cashier"_s, {u"所有收银员"_s, 0});
    auto memo = [](const QVector<Memo>& memos, const QString& name) {
        for (const Memo& m : memos)
            if (m.name == name)
                return m.text;
        // A memo that is not there then fails with a readable text instead of comparing as empty.
        return u"(missing)"_s;
    };
    const auto item = Item_Records().memos(state, {{u"Edit_Sales_Quantity"_s, u"3.00"_s}});
    QCOMPARE(memo(item, u"Memo_Title"_s), u"商品销售记录表 690123"_s);
    QCOMPARE(memo(item, u"Memo_RI_QI_FAN_WEI"_s), u"日期：2024-05-01-2024-05-31"_s);
    QCOMPARE(memo(item, u"Memo_ZONG_SHU_LIANG"_s), u"总销售数量：3.00"_s);
    const auto handovers = Handovers().memos(state, {{u"Edit_JIAO_BAN_CI_SHU"_s, u"2.00"_s}});
    QCOMPARE(memo(handovers, u"Memo_RI_QI_FAN_WEI"_s),
             u"日期：2024-05-01-2024-05-31   店铺名称：一店   收银员：所有收银员"_s);
    QCOMPARE(memo(handovers, u"Memo_ZONG_CI_SHU"_s), u"交班次数：2.00"_s);
}

// No application object is created, so code tested here must not rely on an event loop or widgets.
QTEST_APPLESS_MAIN(HistoryListTest)
#include "history_list_test.moc"
