#include "core/base/Dataset.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/ItemSaleHistory.h"
#include "core/db/ItemSaleLines.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "statistics/history/logic/HistoryList.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace HistoryList;
using namespace Qt::StringLiterals;

// The item history's rows, read without the statement's sort and from the copy of the lines in
// item order, are the statement's rows in its order (equal time stamps by line, newest first),
// over short and long ranges and every way a line can match or miss the item; the copy is what
// its fill makes of the lines after every change, fold, second till and upgrade.
class ItemRecordsRowsTest : public QObject {
    Q_OBJECT
private slots:
    void rowsOfTheStatement_data();
    void rowsOfTheStatement();
    void copyFollowsTheLines_data();
    void copyFollowsTheLines();
    void secondTillAroundAFold_data();
    void secondTillAroundAFold();
    void upgradeFillsTheCopy();
};

namespace {

QVariant nullText() {
    return QVariant(QMetaType(QMetaType::QString));
}

// Each cell with its kind, money to four decimals.
QStringList rowTexts(const TableQuery::ReadRows& read) {
    QStringList out;
    QStringList names;
    for (const FieldDef& f : read.fields)
        names << f.name + u':' + QString::number(int(f.kind));
    out << names.join(u',');
    for (const QVector<QVariant>& row : read.rows) {
        QStringList cells;
        for (int i = 0; i < row.size(); ++i) {
            const QVariant& v = row.at(i);
            if (!v.isValid() || v.isNull())
                cells << u"<null>"_s;
            else if (read.fields.at(i).kind == FieldKind::Currency)
                cells << toMoney(v).toString(4);
            else if (read.fields.at(i).kind == FieldKind::Date)
                cells << v.toDate().toString(Qt::ISODate);
            else
                cells << v.toString();
        }
        out << cells.join(u'|');
    }
    return out;
}

// Lines of the item "Ab01" (unit 个, size 瓶) and of others, on days around June 2024.
void addLines(Database& db) {
    const QDate june(2024, 6, 10);
    const QDateTime noon(june, QTime(12, 0));
    struct Line {
        const char16_t* barcode;
        QVariant unit, size;
        QVariant day;
        QVariant at;
        const char* quantity;
        const char* amount;
    };
    const QVariant none = QVariant(QMetaType(QMetaType::QDate));
    const QVariant noStamp = QVariant(QMetaType(QMetaType::QDateTime));
    const Line lines[] = {
        {u"Ab01", u"个"_s, u"瓶"_s, june, noon, "1", "3.5"},
        {u"AB01", u"个"_s, u"瓶"_s, june, noon, "2", "7"},                            // the same time stamp
        {u"ab01", u"个"_s, u"瓶"_s, june.addDays(1), noon.addDays(1), "-1", "-3.5"},  // a return
        {u"Ab01", u"个"_s, u"瓶"_s, june.addDays(-100), noon.addDays(-100), "1.25", "4.38"},
        {u"Ab01", u"个"_s, u"瓶"_s, june.addDays(400), noon.addDays(400), "3", "10.5"},
        {u"Ab01", u"个"_s, u"瓶"_s, june.addDays(2), noStamp, "1", "3.5"},  // no time stamp
        {u"Ab01", u"个"_s, u"瓶"_s, none, noon.addDays(3), "1", "3.5"},     // no day
        {u"Ab01", u"个"_s, u"瓶"_s, june.addDays(5), noon.addDays(5), nullptr, nullptr},
        {u"Ab01", nullText(), u"瓶"_s, june, noon.addSecs(60), "1", "3.5"},  // no unit
        {u"Ab01", u""_s, nullText(), june, noon.addSecs(120), "1", "3.5"},
        {u"Ab01", u"箱"_s, u"瓶"_s, june, noon.addSecs(180), "1", "40"},     // another unit
        {u"Ab01 ", u"个"_s, u"瓶 "_s, june, noon.addSecs(240), "1", "3.5"},  // trailing blanks
        {u"Ab02", u"个"_s, u"瓶"_s, june, noon, "1", "3.5"},
    };
    runPosting(db, [&] {
        int id = 0;
        for (const Line& l : lines) {
            ++id;
            db.exec(
                u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, "
                u"SHU_LIANG, "
                u"SHI_SHOU_JIN_E, JI_FEN, CHENG_BEN_JIN_E, LI_RUN_JIN_E, RI_QI, SHI_JIAN) "
                u"VALUES (?, ?, ?, '可乐', ?, ?, ?, ?, 1, 2, 0.5, ?, ?)"_s,
                {id, id, QString::fromUtf16(l.barcode), l.unit, l.size,
                 l.quantity ? QVariant(QString::fromLatin1(l.quantity).toDouble()) : QVariant(),
                 l.amount ? QVariant(QString::fromLatin1(l.amount).toDouble()) : QVariant(), l.day, l.at});
        }
    });
}

FilterState search(const QString& barcode, const QString& unit, const QString& size, const QDate& min,
                   const QDate& max) {
    FilterState state;
    state.min = min;
    state.max = max;
    state.inputs.insert(u"Edit_Barcode"_s, {barcode, -1});
    state.inputs.insert(u"Edit_DAN_WEI"_s, {unit, -1});
    state.inputs.insert(u"Edit_GUI_GE"_s, {size, -1});
    return state;
}

// The list's rows and the statement's (equal time stamps taken newest line first).
std::pair<QStringList, QStringList> listAndStatement(Database& db, const FilterState& state) {
    const Spec& spec = Item_Records();
    const Statement s = spec.statement(state);
    return {rowTexts(spec.rows(db, s.sql, s.values)),
            rowTexts(TableQuery::Read_Rows(db, s.sql + u",ID DESC"_s, s.values))};
}

// The searches a sequence is checked with: the item over all dates, a month, another unit, the
// item with trailing blanks typed, a renamed name's barcode.
QStringList differingSearches(Database& db) {
    const QDate all1(1999, 1, 1), all2(9999, 12, 31);
    const FilterState searches[] = {
        search(u"Ab01"_s, u"个"_s, u"瓶"_s, all1, all2),
        search(u"ab01"_s, u"个"_s, u"瓶"_s, QDate(2024, 6, 1), QDate(2024, 6, 30)),
        search(u"Ab01"_s, u"箱"_s, u"瓶"_s, all1, all2),
        search(u"Ab01"_s, u""_s, u""_s, all1, all2),
        search(u"Ab02"_s, u"个"_s, u"瓶"_s, all1, all2),
    };
    QStringList out;
    for (const FilterState& state : searches) {
        const auto [list, statement] = listAndStatement(db, state);
        if (list != statement)
            out << state.trimmed(u"Edit_Barcode"_s) + u'/' + state.trimmed(u"Edit_DAN_WEI"_s) + u": "_s +
                       list.join(u';') + u" <> "_s + statement.join(u';');
    }
    return out;
}

// The copy's rows as text, by line.
QStringList copyRows(Database& db) {
    QStringList out;
    for (const QVariantList& row :
         db.rows(u"SELECT * FROM "_s + ItemSaleHistory::Table + u" ORDER BY ID"_s)) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? u"<null>"_s : v.toString());
        out << cells.join(u'|');
    }
    return out;
}

// What the fill makes of the lines as they are, rolled back.
QStringList filledCopy(Database& db) {
    Transaction fill(db);
    for (const QString& sql : ItemSaleHistory::Fill_Statements())
        db.exec(sql);
    return copyRows(db);
}

int count(Database& db, const QString& table, const QString& where = u"1=1"_s) {
    return db.scalar(u"SELECT COUNT(*) FROM "_s + table + u" WHERE "_s + where).toInt();
}

void addLine(Database& db, int id, const QString& barcode, const QDate& day, const char* amount) {
    db.exec(
        u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, SHU_LIANG, "
        u"SHI_SHOU_JIN_E, JI_FEN, CHENG_BEN_JIN_E, LI_RUN_JIN_E, RI_QI, SHI_JIAN) "
        u"VALUES (?, ?, ?, '可乐', '个', '瓶', 1, ?, 2, 1, 0.5, ?, ?)"_s,
        {id, id, barcode, QString::fromLatin1(amount).toDouble(), day, QDateTime(day, QTime(9, id % 60))});
}

// One change of the lines, as a till, the daily detail or the SQL window makes it.
void change(Database& db, const QString& step) {
    static int next = 100;
    if (step == u"sell") {
        addLine(db, ++next, u"Ab01"_s, QDate(2024, 6, 20), "3.5");
        addLine(db, ++next, u"AB01"_s, QDate(2025, 1, 2), "7");
        addLine(db, ++next, u"Ab02"_s, QDate(2024, 6, 20), "2");
    } else if (step == u"fold") {
        ItemSaleLines::Fold_Totals(db);
    } else if (step == u"copied again") {
        // Rows of the narrow copy unmarked while the copy holds their lines, then folded.
        db.exec(u"UPDATE XIAO_SHOU_ZHAI_BIAO SET HE_BING=NULL WHERE ID IN (1, 2)"_s);
        QVERIFY(ItemSaleLines::Fold_Totals(db));
    } else if (step == u"return") {
        db.exec(
            u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, SHU_LIANG, "
            u"SHI_SHOU_JIN_E, JI_FEN, RI_QI, SHI_JIAN, YUAN_LIU_SHUI_HAO, YUAN_XIAO_SHOU_ID) SELECT ?, ?, "
            u"TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, -SHU_LIANG, -SHI_SHOU_JIN_E, -JI_FEN, RI_QI+1, "
            u"SHI_JIAN+1, LIU_SHUI_HAO, ID FROM XIAO_SHOU_BIAO WHERE ID=1"_s,
            {next + 1, next + 1});
        ++next;
    } else {
        // Changes written as one statement each.
        static const QHash<QString, QStringList> updates = {
            {u"points"_s, {u"UPDATE XIAO_SHOU_BIAO SET JI_FEN=JI_FEN+5 WHERE ID IN (1, 4, 9)"_s}},
            {u"stamp"_s, {u"UPDATE XIAO_SHOU_BIAO SET SHI_JIAN=SHI_JIAN-30 WHERE ID IN (2, 5)"_s}},
            {u"stamp cleared"_s, {u"UPDATE XIAO_SHOU_BIAO SET SHI_JIAN=NULL WHERE ID=1"_s}},
            {u"blanks"_s,
             {u"UPDATE XIAO_SHOU_BIAO SET PIN_MING='可乐  ', TIAO_MA='Ab01 ' WHERE ID IN (1, 3)"_s}},
            {u"blanks off"_s,
             {u"UPDATE XIAO_SHOU_BIAO SET PIN_MING='可乐', TIAO_MA='Ab01' WHERE ID IN (1, 3, 12)"_s}},
            {u"rename"_s, {u"UPDATE XIAO_SHOU_BIAO SET PIN_MING='百事可乐' WHERE ID IN (2, 4)"_s}},
            {u"unit"_s, {u"UPDATE XIAO_SHOU_BIAO SET DAN_WEI='箱' WHERE ID=5"_s}},
            {u"amount"_s,
             {u"UPDATE XIAO_SHOU_BIAO SET SHI_SHOU_JIN_E=99, SHU_LIANG=NULL WHERE ID IN (1, 7)"_s}},
            {u"day"_s,
             {u"UPDATE XIAO_SHOU_BIAO SET RI_QI=NULL WHERE ID=2"_s,
              u"UPDATE XIAO_SHOU_BIAO SET RI_QI='2024-06-15' WHERE ID=7"_s}},
            {u"delete"_s, {u"DELETE FROM XIAO_SHOU_BIAO WHERE ID IN (3, 6)"_s}},

            {u"unrelated"_s,
             {u"UPDATE XIAO_SHOU_BIAO SET XIAO_SHOU_YUAN='s02', BEI_ZHU='x', LIU_SHUI_HAO=LIU_SHUI_HAO"_s}},
        };
        QVERIFY2(updates.contains(step), qPrintable(u"unknown step "_s + step));
        for (const QString& sql : updates.value(step))
            db.exec(sql);
    }
}

}  // namespace

void ItemRecordsRowsTest::rowsOfTheStatement_data() {
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QDate>("min");
    QTest::addColumn<QDate>("max");
    QTest::addColumn<int>("rows");
    const QDate june1(2024, 6, 1), june30(2024, 6, 30);
    const QDate all1(1999, 1, 1), all2(9999, 12, 31);
    QTest::newRow("a month") << u"Ab01"_s << u"个"_s << u"瓶"_s << june1 << june30 << 6;
    QTest::newRow("所有") << u"Ab01"_s << u"个"_s << u"瓶"_s << all1 << all2 << 8;
    QTest::newRow("a year, other letter case")
        << u"aB01"_s << u"个"_s << u"瓶"_s << QDate(2024, 1, 1) << QDate(2024, 12, 31) << 7;
    QTest::newRow("one day") << u"Ab01"_s << u"个"_s << u"瓶"_s << QDate(2024, 6, 11) << QDate(2024, 6, 11)
                             << 1;
    QTest::newRow("no unit, no size") << u"Ab01"_s << u""_s << u""_s << all1 << all2 << 1;
    QTest::newRow("another unit") << u"Ab01"_s << u"箱"_s << u"瓶"_s << june1 << june30 << 1;
    QTest::newRow("no lines in the range")
        << u"Ab01"_s << u"个"_s << u"瓶"_s << QDate(2030, 1, 1) << QDate(2030, 12, 31) << 0;
    QTest::newRow("unknown barcode") << u"6999"_s << u"个"_s << u"瓶"_s << all1 << all2 << 0;
    QTest::newRow("no dates") << u"Ab01"_s << u"个"_s << u"瓶"_s << QDate() << QDate() << 0;
}

void ItemRecordsRowsTest::rowsOfTheStatement() {
    QFETCH(QString, barcode);
    QFETCH(QString, unit);
    QFETCH(QString, size);
    QFETCH(QDate, min);
    QFETCH(QDate, max);
    QFETCH(int, rows);
    TestDb t;
    addLines(t.db());
    const FilterState state = search(barcode, unit, size, min, max);
    const Spec& spec = Item_Records();
    QVERIFY(spec.rows);
    QVERIFY(ItemSaleHistory::Usable(t.db()));
    const Statement s = spec.statement(state);
    QVERIFY(s.sql.endsWith(u"ORDER BY SHI_JIAN DESC"_s));
    // The lines not folded yet, then read from the copy once folded.
    for (const bool folded : {false, true}) {
        if (folded)
            QVERIFY(ItemSaleLines::Fold_Totals(t.db()));
        QCOMPARE(count(t.db(), ItemSaleHistory::Table), folded ? 13 : 0);
        const TableQuery::ReadRows read = spec.rows(t.db(), s.sql, s.values);
        // The statement's order with equal time stamps taken newest line first.
        const QStringList expected = rowTexts(TableQuery::Read_Rows(t.db(), s.sql + u",ID DESC"_s, s.values));
        QCOMPARE(rowTexts(read), expected);
        QCOMPARE(read.rows.size(), rows);
        // The same rows as the statement as it stands.
        QStringList asIs = rowTexts(TableQuery::Read_Rows(t.db(), s.sql, s.values)), found = rowTexts(read);
        asIs.sort();
        found.sort();
        QCOMPARE(found, asIs);
    }
}

void ItemRecordsRowsTest::copyFollowsTheLines_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("sales and folds") << QStringList{u"fold"_s, u"sell"_s, u"sell"_s, u"fold"_s, u"sell"_s};
    QTest::newRow("a return, folded or not")
        << QStringList{u"fold"_s, u"return"_s, u"sell"_s, u"fold"_s, u"return"_s};
    QTest::newRow("points and time stamps of folded and new lines") << QStringList{
        u"fold"_s, u"points"_s, u"stamp"_s, u"sell"_s, u"points"_s, u"fold"_s, u"stamp cleared"_s};
    QTest::newRow("trailing blanks come and go")
        << QStringList{u"blanks"_s, u"fold"_s, u"blanks off"_s, u"blanks"_s, u"fold"_s, u"blanks off"_s};
    QTest::newRow("renamed and moved to another unit")
        << QStringList{u"fold"_s, u"rename"_s, u"unit"_s, u"fold"_s, u"rename"_s};
    QTest::newRow("amounts and days changed")
        << QStringList{u"fold"_s, u"amount"_s, u"day"_s, u"fold"_s, u"amount"_s};
    QTest::newRow("lines deleted") << QStringList{u"fold"_s, u"delete"_s, u"sell"_s, u"fold"_s, u"delete"_s};
    QTest::newRow("lines copied again") << QStringList{u"fold"_s, u"points"_s, u"copied again"_s, u"sell"_s};
    QTest::newRow("unrelated updates") << QStringList{u"fold"_s, u"unrelated"_s, u"sell"_s, u"unrelated"_s};
}

// After every step the copy is what its fill makes of the lines, and the history's rows are the
// statement's.
void ItemRecordsRowsTest::copyFollowsTheLines() {
    QFETCH(QStringList, steps);
    TestDb t;
    Database& db = t.db();
    addLines(db);
    for (const QString& step : steps) {
        change(db, step);
        QCOMPARE(copyRows(db), filledCopy(db));
        const QStringList d = differingSearches(db);
        QVERIFY2(d.isEmpty(), qPrintable(step + u": "_s + d.join(u'\n')));
    }
    ItemSaleLines::Fold_Totals(db);
    QCOMPARE(count(db, ItemSaleLines::Table, u"HE_BING IS NULL"_s), 0);
    QCOMPARE(count(db, ItemSaleHistory::Table), count(db, u"XIAO_SHOU_BIAO"_s));
    QCOMPARE(copyRows(db), filledCopy(db));
}

void ItemRecordsRowsTest::secondTillAroundAFold_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("conflicts");
    QTest::addColumn<bool>("tillFirst");
    const std::pair<const char*, std::pair<const char*, bool>> changes[] = {
        {"points", {"UPDATE XIAO_SHOU_BIAO SET JI_FEN=7 WHERE ID=1", true}},
        {"time stamp", {"UPDATE XIAO_SHOU_BIAO SET SHI_JIAN=SHI_JIAN+1 WHERE ID=1", true}},
        {"trailing blanks", {"UPDATE XIAO_SHOU_BIAO SET PIN_MING='可乐 ' WHERE ID=1", true}},
        {"amount", {"UPDATE XIAO_SHOU_BIAO SET SHI_SHOU_JIN_E=8 WHERE ID=1", true}},
        {"deleted", {"DELETE FROM XIAO_SHOU_BIAO WHERE ID=1", true}},
        {"a new line",
         {"INSERT INTO XIAO_SHOU_BIAO (ID, TIAO_MA, DAN_WEI, GUI_GE, RI_QI, SHI_JIAN, "
          "SHI_SHOU_JIN_E) VALUES (50, 'Ab01', '个', '瓶', '2024-06-12', '2024-06-12 08:00', 1)",
          false}},
        {"a line of no other kept value", {"UPDATE XIAO_SHOU_BIAO SET BEI_ZHU='x' WHERE ID=1", false}},
    };
    for (const auto& [name, c] : changes) {
        QTest::addRow("%s, the till commits while the fold runs", name)
            << QString::fromUtf8(c.first) << c.second << true;
        QTest::addRow("%s, the till's snapshot older than the fold", name)
            << QString::fromUtf8(c.first) << c.second << false;
    }
}

// A second till changes a line that a fold is copying. Either the till committed after the
// fold's snapshot began (the fold fails on an update conflict and the next one copies the line
// as it is), or the till's snapshot is older than the fold it meets (the till's change fails on
// an update conflict and is run again): the copy never keeps a line's old values.
void ItemRecordsRowsTest::secondTillAroundAFold() {
    QFETCH(QString, sql);
    QFETCH(bool, conflicts);
    QFETCH(bool, tillFirst);
    TestDb t;
    Database& db = t.db();
    addLines(db);
    Database till(u"second till"_s), folder(u"folder"_s);
    QVERIFY(till.openLike(db));
    QVERIFY(folder.openLike(db));
    bool conflicted = false;
    if (tillFirst) {
        Transaction fold(folder);
        Require_Snapshot(folder);
        QCOMPARE(count(folder, ItemSaleHistory::Table), 0);
        runPosting(till, [&] { till.exec(sql); });
        try {
            ItemSaleLines::Fold_Totals(folder);
            fold.commit();
        } catch (const DbError& e) {
            QVERIFY2(e.isUpdateConflict(), qPrintable(e.message()));
            conflicted = true;
        }
    } else {
        Transaction change(till);
        QCOMPARE(count(till, ItemSaleHistory::Table), 0);
        QVERIFY(ItemSaleLines::Fold_Totals(folder));
        try {
            till.exec(sql);
            change.commit();
        } catch (const DbError& e) {
            QVERIFY2(e.isUpdateConflict(), qPrintable(e.message()));
            conflicted = true;
        }
    }
    QCOMPARE(conflicted, conflicts);
    if (conflicted && !tillFirst)
        runPosting(till, [&] { till.exec(sql); });
    QCOMPARE(copyRows(db), filledCopy(db));
    QStringList d = differingSearches(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    ItemSaleLines::Fold_Totals(db);
    QCOMPARE(count(db, ItemSaleHistory::Table), count(db, u"XIAO_SHOU_BIAO"_s));
    QCOMPARE(copyRows(db), filledCopy(db));
    d = differingSearches(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

// A database whose lines were written and partly folded before the copy existed (a till of an
// older build folding as it does): the upgrade makes the copy of the folded lines in item order,
// in steps over ranges of lines, its index in item order made once the steps have filled it
// (each step's rows, of items all over the catalogue, rewrote most of that index); an older
// till's fold (marks in no order) and later changes keep it.
void ItemRecordsRowsTest::upgradeFillsTheCopy() {
    TestDb t;
    Database& db = t.db();
    for (const QString& trigger : {ItemSaleHistory::Trigger, ItemSaleHistory::Fold_Trigger})
        db.exec(u"DROP TRIGGER "_s + trigger);
    db.exec(u"DROP INDEX IX_XSPJ_TIAO_MA_U"_s);
    db.exec(u"DROP TABLE "_s + ItemSaleHistory::Table);
    QVERIFY(!ItemSaleHistory::Usable(db));
    addLines(db);
    QVERIFY(ItemSaleLines::Fold_Totals(db));
    change(db, u"sell"_s);
    change(db, u"blanks"_s);
    QStringList d = differingSearches(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    SchemaUpgrade upgrade(db);
    upgrade.setFillSteps(SoldLinesFill::Step_Lines, 4, SoldLinesFill::Step_Lines);
    QString filling;
    upgrade.setAfterAdd([&](const QString& step) { filling = step; });
    QVector<bool> indexedSteps;
    SoldLinesFill::Hooks hooks;
    hooks.stepCommitted = [&] {
        if (filling == ItemSaleHistory::Table)
            indexedSteps << db.Index_Exists(ItemSaleHistory::Item_Order_Index);
    };
    upgrade.setFillHooks(hooks);
    upgrade.run();
    QVERIFY2(indexedSteps.size() > 2, qPrintable(QString::number(indexedSteps.size())));
    QVERIFY(!indexedSteps.contains(true));
    QVERIFY(db.Index_Exists(ItemSaleHistory::Item_Order_Index));
    QVERIFY(ItemSaleHistory::Usable(db));
    QCOMPARE(count(db, ItemSaleHistory::Table), count(db, ItemSaleLines::Table, u"HE_BING IS NOT NULL"_s));
    QVERIFY(count(db, ItemSaleLines::Table, u"HE_BING IS NULL"_s) > 0);
    QCOMPARE(copyRows(db), filledCopy(db));
    d = differingSearches(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    SchemaUpgrade again(db);
    again.run();
    QCOMPARE(again.changes(), 0);
    db.exec(u"UPDATE "_s + ItemSaleLines::Table + u" SET HE_BING=1 WHERE HE_BING IS NULL"_s);
    change(db, u"points"_s);
    QCOMPARE(count(db, ItemSaleHistory::Table), count(db, u"XIAO_SHOU_BIAO"_s));
    QCOMPARE(copyRows(db), filledCopy(db));
    d = differingSearches(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

QTEST_GUILESS_MAIN(ItemRecordsRowsTest)
#include "item_records_rows_test.moc"
