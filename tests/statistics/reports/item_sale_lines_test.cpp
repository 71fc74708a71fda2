#include "administration/maintenance/logic/DataInitialiser.h"
#include "core/db/Database.h"
#include "core/db/DaySummaryFolder.h"
#include "core/db/DbError.h"
#include "core/db/ItemNumberPacks.h"
#include "core/db/ItemSaleHistory.h"
#include "core/db/ItemSaleLines.h"
#include "core/db/ItemSaleMonths.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "core/logic/DateRangePresets.h"
#include "statistics/daily/logic/SaleDeletion.h"
#include "statistics/reports/PageRowChecks.h"
#include "statistics/reports/ReportFixture.h"
#include "statistics/reports/logic/ItemSaleRows.h"
#include "statistics/reports/logic/ReportPages.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ReportPages;

namespace {

FilterValues inputs(const QDate& min, const QDate& max, const QHash<QString, QString>& texts = {},
                    const QHash<QString, int>& indexes = {}) {
    return PageRowChecks::inputs(Top_Sale_Items, min, max, texts, indexes);
}

// The top items page's searches compared; "所有" as the window gives it (a range holding every
// line, read from the totals) and with no dates at all.
QVector<PageRowChecks::Check> checks() {
    const QDate june1(2024, 6, 1), june30(2024, 6, 30), today = QDate::currentDate();
    const QDate all1 = DateRangePresets::Min_Date(), all2 = DateRangePresets::Max_Date();
    const QVector<std::pair<QString, FilterValues>> searches = {
        {u"June"_s, inputs(june1, june30)},
        {u"所有"_s, inputs(all1, all2)},
        {u"no dates"_s, inputs({}, {})},
        {u"today"_s, inputs(today, today)},
        {u"one day"_s, inputs(QDate(2024, 6, 5), QDate(2024, 6, 5))},
        {u"a year"_s, inputs(QDate(2024, 1, 1), QDate(2024, 12, 31))},
        {u"a shop, 所有"_s, inputs(all1, all2, {{u"ComboBox_Company_Name"_s, u"一号店"_s}})},
        {u"a category by profit, 所有"_s,
         inputs(all1, all2, {{u"ComboBox_Category"_s, u"零食"_s}}, {{u"ComboBox_Order_By"_s, 3}})},
        {u"a category in a shop by cost"_s,
         inputs(june1, june30,
                {{u"ComboBox_Category"_s, u"饮料"_s}, {u"ComboBox_Company_Name"_s, u"二号店"_s}},
                {{u"ComboBox_Order_By"_s, 2}})},
        {u"first 2 by amount, 所有"_s,
         inputs(all1, all2, {{u"ComboBox_Record_Count"_s, u"2"_s}}, {{u"ComboBox_Order_By"_s, 1}})},
    };
    QVector<PageRowChecks::Check> out;
    for (const auto& [name, values] : searches)
        out.append({name, Top_Sale_Items, values});
    return out;
}

QStringList differences(Database& db) {
    return PageRowChecks::Differences(db, checks());
}

int count(Database& db, const QString& table, const QString& where = u"1=1"_s) {
    return db.scalar(u"SELECT COUNT(*) FROM "_s + table + u" WHERE "_s + where).toInt();
}

int unfolded(Database& db) {
    return count(db, ItemSaleLines::Table, u"HE_BING IS NULL"_s);
}

// The copy and the totals as text, in order: each copied row with its number's texts, each
// number's totals with its texts (a sum without values as NULL, numbers without lines left out).
QStringList keptRows(Database& db) {
    QStringList totals;
    for (const QString& c : ItemSaleLines::Summed_Columns())
        totals << u"IIF(T.%1=0,NULL,T.%2),T.%1"_s.arg(ItemSaleLines::Counted(c), c);
    const QString texts = u"I."_s + ItemSaleLines::Numbered_Columns().join(u",I."_s);
    QStringList out;
    const auto add = [&](const QString& sql) {
        for (const QVariantList& row : db.rows(sql)) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? u"<null>"_s : v.toString());
            out << cells.join(u'|');
        }
    };
    add(u"SELECT 'line',C.ID,C.RI_QI,C.HE_BING,"_s +
        ItemSaleLines::Summed_Columns().join(u",C."_s).prepend(u"C."_s) + u","_s + texts + u" FROM "_s +
        ItemSaleLines::Table + u" C JOIN "_s + ItemSaleLines::Item_Table + u" I ON I.ID=C.PIN_ID"_s);
    add(u"SELECT 'total',T.HANG_SHU,"_s + totals.join(u',') + u","_s + texts + u" FROM "_s +
        ItemSaleLines::Totals_Table + u" T JOIN "_s + ItemSaleLines::Item_Table +
        u" I ON I.ID=T.PIN_ID WHERE T.HANG_SHU<>0"_s);
    out.sort();
    return out;
}

// What the fill makes of the lines, rolled back.
QStringList filledRows(Database& db) {
    Transaction fill(db);
    ItemSaleLines::Fill(db);
    return keptRows(db);
}

void addLine(Database& db, int id, const QString& name, const QDate& day, const char* amount,
             const QString& shop = u"一号店"_s) {
    db.exec(
        u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, TIAO_MA, PIN_MING, LEI_BIE, GUI_GE, DAN_WEI, "
        u"SHU_LIANG, SHI_SHOU_JIN_E, CHENG_BEN_JIN_E, LI_RUN_JIN_E, YUN_FEI, XIAO_SHOU_YUAN, "
        u"GONG_SI_MING_CHENG, "
        u"RI_QI, SHI_JIAN) VALUES (?, ?, '6901', ?, '饮料', '瓶', '个', 1, ?, 1, 0.5, 0.2, 'S1', ?, ?, ?)"_s,
        {id, id, name, ReportFixture::money(amount), shop, day, QDateTime(day, QTime(12, 0))});
}

// Today's sales: the renamed item, and the same item in a shop of its own.
void addToday(Database& db) {
    const QDate today = QDate::currentDate();
    addLine(db, 100, u"可乐"_s, today, "7.25");
    addLine(db, 101, u"可口可乐"_s, today, "3", u"二号店"_s);
    addLine(db, 102, u"可乐"_s, today, "1.5", u"二号店"_s);
}

const QVariant Null_Text = QVariant(QMetaType(QMetaType::QString));

qint64 handedOut(Database& db) {
    return db.scalar(u"SELECT GEN_ID(%1,0) FROM RDB$DATABASE"_s.arg(ItemSaleLines::Item_Generator))
        .toLongLong();
}

// Every packed number with its texts, and the same numbers' texts in their table, as text.
std::pair<QStringList, QStringList> packedAndTable(Database& db) {
    QStringList packed, numbers;
    for (const QVariantList& run : db.rows(u"SELECT NEI_RONG FROM "_s + ItemNumberPacks::Table)) {
        const bool read =
            ItemNumberPacks::Unpack(run.at(0).toByteArray(), [&](const ItemNumberPacks::Texts& t) {
                QStringList cells{QString::number(t.number)};
                for (int i = 0; i < ItemNumberPacks::Packed_Columns; ++i)
                    cells << (t.isNull[i]
                                  ? u"<null>"_s
                                  : QString::fromUtf8(t.texts[i].data(), qsizetype(t.texts[i].size())));
                packed << cells.join(u'|');
                numbers << QString::number(t.number);
            });
        if (!read)
            packed << u"<unreadable run>"_s;
    }
    QStringList table;
    if (!numbers.isEmpty()) {
        for (const QVariantList& row :
             db.rows(u"SELECT ID,"_s + ItemSaleLines::Numbered_Columns().join(u',') + u" FROM "_s +
                     ItemSaleLines::Item_Table + u" WHERE ID IN ("_s + numbers.join(u',') + u')')) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? u"<null>"_s : v.toString());
            table << cells.join(u'|');
        }
    }
    packed.sort();
    table.sort();
    return {packed, table};
}

// Each month's pack against the month's folded rows of the copy summed by number, as text;
// empty when they agree.
QStringList packDifferences(Database& db) {
    QStringList sums;
    for (const QString& c : ItemSaleLines::Summed_Columns())
        sums << u"COUNT(%1),CAST(SUM(%1)*10000 AS BIGINT)"_s.arg(c);
    const int summed = int(ItemSaleLines::Summed_Columns().size());
    QStringList out;
    for (const QVariantList& pack :
         db.rows(u"SELECT YUE,HANG_SHU,NEI_RONG FROM "_s + ItemSaleMonths::Table + u" ORDER BY YUE"_s)) {
        const QDate month = pack.at(0).toDate();
        QStringList packed, rows;
        qint64 lines = 0;
        const bool read =
            ItemSaleMonths::Unpack(pack.at(2).toByteArray(), [&](const ItemSaleMonths::Entry& e) {
                QStringList cells{QString::number(e.number), QString::number(e.lines)};
                for (int i = 0; i < summed; ++i)
                    cells << QString::number(e.counts[i])
                          << (e.counts[i] ? QString::number(e.sums[i]) : u"0"_s);
                packed << cells.join(u'|');
                lines += e.lines;
            });
        if (!read)
            packed << u"<unreadable>"_s;
        for (
            const QVariantList& row : db.rows(
                u"SELECT PIN_ID,COUNT(*),%1 FROM %2 WHERE RI_QI>=? AND RI_QI<? AND HE_BING=1 GROUP BY PIN_ID"_s
                    .arg(sums.join(u','), ItemSaleLines::Table),
                {month, month.addMonths(1)})) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? u"0"_s : v.toString());
            rows << cells.join(u'|');
        }
        packed.sort();
        rows.sort();
        if (packed != rows || lines != pack.at(1).toLongLong())
            out << month.toString(Qt::ISODate) + u": packed "_s + packed.join(u", "_s) + u"; rows "_s +
                       rows.join(u", "_s);
    }
    return out;
}

// The months that have folded rows of the copy, and how many of them have a pack.
std::pair<int, int> foldedAndPackedMonths(Database& db) {
    QSet<QDate> folded;
    for (const QVariant& day :
         db.column(u"SELECT DISTINCT RI_QI FROM %1 WHERE HE_BING=1 AND RI_QI IS NOT NULL"_s.arg(
             ItemSaleLines::Table)))
        folded.insert(ItemSaleMonths::Month_Of(day.toDate()));
    return {int(folded.size()), count(db, ItemSaleMonths::Table)};
}

}  // namespace

class ItemSaleLinesTest : public QObject {
    Q_OBJECT

private slots:
    void pageReadsTheStatementsRows_data();
    void pageReadsTheStatementsRows();
    void unrelatedUpdatesChangeNothing();
    void twoTillsNumberTheSameTextsAndAFoldMeanwhile();
    void searchesSeeTextsNumberedSinceTheLast_data();
    void searchesSeeTextsNumberedSinceTheLast();
    void dataInitialiserClearsARange();
    void upgradeFillsTheCopyFromExistingLines();
    void theFolderFoldsTheTotals();
    void packedTextsGiveTheStatementsRows_data();
    void packedTextsGiveTheStatementsRows();
    void monthPacksStayExactBesideAnotherTill_data();
    void monthPacksStayExactBesideAnotherTill();
};

void ItemSaleLinesTest::pageReadsTheStatementsRows_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("lines inserted") << 0;
    QTest::newRow("a line deleted") << 1;
    QTest::newRow("receipts deleted by the daily detail") << 2;
    QTest::newRow("a line updated: amount and day") << 3;
    QTest::newRow("NULL shop, category and size") << 4;
    QTest::newRow("an item renamed on some lines") << 5;
    QTest::newRow("a value cleared to NULL") << 6;
    QTest::newRow("every line of a day deleted") << 7;
    QTest::newRow("a line turned into a return") << 8;
    QTest::newRow("trailing blanks of a name changed") << 9;
    QTest::newRow("a line without a date") << 10;
    QTest::newRow("texts numbered past 4,194,304") << 11;
}

// The fixture's June lines and today's, folded into the totals, then changed: the rows are the
// statement's before and after the next fold, and the copy and totals are what the fill makes
// of the lines.
void ItemSaleLinesTest::pageReadsTheStatementsRows() {
    QFETCH(int, change);
    TestDb t;
    Database& db = t.db();
    QVERIFY(Pages().at(Top_Sale_Items).itemSaleLines);
    ReportFixture::addLines(db);
    addToday(db);
    QVERIFY(ItemSaleLines::Fold_Totals(db));
    QCOMPARE(unfolded(db), 0);
    QVERIFY(count(db, ItemSaleMonths::Table) > 0);
    QCOMPARE(foldedAndPackedMonths(db).second, foldedAndPackedMonths(db).first);
    QCOMPARE(packDifferences(db), QStringList());
    switch (change) {
        case 1:
            db.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE ID=4"_s);
            break;
        case 2:
            QVERIFY(SaleDeletion::Delete_Receipt(db, 100).deleted);
            QVERIFY(SaleDeletion::Delete_Receipt(db, 3).deleted);
            break;
        case 3:
            db.exec(u"UPDATE XIAO_SHOU_BIAO SET SHI_SHOU_JIN_E=18, LI_RUN_JIN_E=8, RI_QI=? WHERE ID=1"_s,
                    {QDate(2024, 6, 5)});
            break;
        case 4:
            addLine(db, 103, u"雪碧"_s, QDate(2024, 6, 6), "4");
            db.exec(
                u"UPDATE XIAO_SHOU_BIAO SET LEI_BIE=NULL, GONG_SI_MING_CHENG=NULL, GUI_GE=NULL "
                u"WHERE ID IN (7, 101, 103)"_s);
            break;
        case 5:
            db.exec(u"UPDATE XIAO_SHOU_BIAO SET PIN_MING='百事可乐' WHERE ID IN (1, 11, 100)"_s);
            break;
        case 6:
            db.exec(
                u"UPDATE XIAO_SHOU_BIAO SET CHENG_BEN_JIN_E=NULL, TAX_VALUE1=NULL WHERE ID IN (1, 10, 102)"_s);
            break;
        case 7:
            db.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE RI_QI=?"_s, {QDate(2024, 6, 5)});
            break;
        case 8:
            db.exec(
                u"UPDATE XIAO_SHOU_BIAO SET SHU_LIANG=-SHU_LIANG, SHI_SHOU_JIN_E=-SHI_SHOU_JIN_E, "
                u"LI_RUN_JIN_E=-LI_RUN_JIN_E WHERE ID IN (6, 100)"_s);
            break;
        case 9:
            db.exec(u"UPDATE XIAO_SHOU_BIAO SET PIN_MING='薯片  ' WHERE ID=5"_s);
            break;
        case 10:
            db.exec(u"UPDATE XIAO_SHOU_BIAO SET RI_QI=NULL WHERE ID=7"_s);
            break;
        case 11:
            // Numbers the readers find apart from the low ones the generator hands out first.
            db.exec(u"SET GENERATOR %1 TO 5000000"_s.arg(ItemSaleLines::Item_Generator));
            addLine(db, 103, u"雪碧"_s, QDate(2024, 6, 6), "4");
            addLine(db, 104, u"雪碧"_s, QDate::currentDate(), "2.5");
            db.exec(u"UPDATE XIAO_SHOU_BIAO SET PIN_MING='百事可乐' WHERE ID IN (1, 100)"_s);
            break;
        default:
            addLine(db, 104, u"雪碧"_s, QDate(2024, 6, 6), "4");
            break;
    }
    QCOMPARE(packDifferences(db), QStringList());
    QStringList d = differences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    QCOMPARE(ItemSaleLines::Fold_Totals(db), unfolded(db) > 0);
    QCOMPARE(unfolded(db), 0);
    QCOMPARE(packDifferences(db), QStringList());
    d = differences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    // The months whose pack a change dropped and no fold made again are packed from their rows.
    ItemSaleMonths::Build_Missing(db);
    QCOMPARE(foldedAndPackedMonths(db).second, foldedAndPackedMonths(db).first);
    QCOMPARE(packDifferences(db), QStringList());
    d = differences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    QCOMPARE(keptRows(db), filledRows(db));
    QVERIFY(!ItemSaleLines::Fold_Totals(db));
}

// Updates of what the copy does not keep leave it as it is.
void ItemSaleLinesTest::unrelatedUpdatesChangeNothing() {
    TestDb t;
    ReportFixture::addLines(t.db());
    QVERIFY(ItemSaleLines::Fold_Totals(t.db()));
    const QStringList before = keptRows(t.db());
    QCOMPARE(count(t.db(), ItemSaleLines::Table), 12);
    t.db().exec(
        u"UPDATE XIAO_SHOU_BIAO SET BEI_ZHU='x', XIAO_SHOU_YUAN='S9', GONG_SI_MING_CHENG=GONG_SI_MING_CHENG"_s);
    QCOMPARE(keptRows(t.db()), before);
    QCOMPARE(unfolded(t.db()), 0);
}

// Two tills post new texts at once and a fold runs while both are open: both commit (each may
// number the texts), the fold neither waits for them nor takes their rows, the page merges the
// numbers and the next fold takes the rows.
void ItemSaleLinesTest::twoTillsNumberTheSameTextsAndAFoldMeanwhile() {
    TestDb t;
    ReportFixture::addLines(t.db());
    Database other(u"second till"_s);
    QVERIFY(other.openLike(t.db()));
    {
        Transaction a(t.db());
        Transaction b(other);
        addLine(t.db(), 200, u"新品"_s, QDate(2024, 6, 3), "5");
        addLine(other, 201, u"新品"_s, QDate(2024, 6, 3), "6");
        Database folder(u"folder"_s);
        QVERIFY(folder.openLike(t.db()));
        QVERIFY(ItemSaleLines::Fold_Totals(folder));
        b.commit();
        a.commit();
    }
    QCOMPARE(unfolded(t.db()), 2);
    QCOMPARE(count(t.db(), ItemSaleLines::Item_Table, u"PIN_MING='新品'"_s), 2);
    QStringList d = differences(t.db());
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    QVERIFY(ItemSaleLines::Fold_Totals(t.db()));
    d = differences(t.db());
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

void ItemSaleLinesTest::searchesSeeTextsNumberedSinceTheLast_data() {
    QTest::addColumn<int>("newItems");
    QTest::addColumn<bool>("otherShop");
    QTest::newRow("a new item sold by another till") << 1 << false;
    QTest::newRow("2,100 new items sold by another till") << 2100 << false;
    QTest::newRow("the connection opened again on another shop") << 0 << true;
}

// The page's searches on one connection, then sales of texts never sold before by a second till
// (or the connection closed and opened on another shop, whose numbers stand for other texts),
// then the searches again: each time the rows are the statement's.
void ItemSaleLinesTest::searchesSeeTextsNumberedSinceTheLast() {
    QFETCH(int, newItems);
    QFETCH(bool, otherShop);
    TestDb other;
    TestDb t;
    Database& db = t.db();
    ReportFixture::addLines(db);
    addToday(db);
    QStringList d = differences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    if (otherShop) {
        // The same number of texts, numbered in another order.
        addToday(other.db());
        ReportFixture::addLines(other.db());
        db.close();
        QVERIFY(db.openLike(other.db()));
    } else {
        Database till(u"second till"_s);
        QVERIFY(till.openLike(db));
        till.exec(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, TIAO_MA, PIN_MING, DAN_WEI, SHU_LIANG, "
            u"SHI_SHOU_JIN_E, GONG_SI_MING_CHENG, RI_QI) VALUES (1000 + :I, 1000 + :I, '8800' || :I, "
            u"'新品' || :I, '个', 1, 2 + :I, '一号店', '2024-06-0' || (1 + MOD(:I, 9))); "
            u"I = I + 1; END END"_s.arg(newItems));
    }
    d = differences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

// Clearing the sales of a range takes their rows out of the copy and the totals.
void ItemSaleLinesTest::dataInitialiserClearsARange() {
    TestDb t;
    Database& db = t.db();
    ReportFixture::addLines(db);
    QVERIFY(ItemSaleLines::Fold_Totals(db));
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET SHI_JIAN=CAST(RI_QI AS TIMESTAMP) + 0.5 WHERE SHI_JIAN IS NULL"_s);
    DataInitialiser initialiser(db);
    initialiser.setRange(QDate(2024, 6, 4), QDate(2024, 6, 6));
    initialiser.Clear({DataInitialiser::Sales}, {});
    QCOMPARE(count(db, ItemSaleLines::Table, u"RI_QI IN ('2024-06-04', '2024-06-05')"_s), 0);
    QCOMPARE(keptRows(db), filledRows(db));
    const QStringList d = differences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

// A database whose lines were written before the copy existed: the upgrade creates and fills it
// once; later postings keep it.
void ItemSaleLinesTest::upgradeFillsTheCopyFromExistingLines() {
    TestDb t;
    Database& db = t.db();
    // Nor the item history's copy, which reads it.
    for (const QString& trigger : {ItemSaleHistory::Trigger, ItemSaleHistory::Fold_Trigger})
        db.exec(u"DROP TRIGGER "_s + trigger);
    db.exec(u"DROP TABLE "_s + ItemSaleHistory::Table);
    db.exec(u"DROP TRIGGER "_s + ItemSaleLines::Trigger);
    for (const QString& table : {ItemSaleLines::Table, ItemSaleLines::Totals_Table, ItemSaleLines::Item_Table,
                                 ItemNumberPacks::Table, ItemSaleMonths::Table})
        db.exec(u"DROP TABLE "_s + table);
    ReportFixture::addLines(db);
    addToday(db);
    SchemaUpgrade upgrade(db);
    upgrade.run();
    QVERIFY(upgrade.changes() > 0);
    QVERIFY(ItemSaleLines::Exists(db));
    QCOMPARE(unfolded(db), 0);
    // Each shop's texts numbered once (the renamed item twice, "薯片 " as "薯片"; today's lines add
    // 可乐 of the second shop).
    QCOMPARE(count(db, ItemSaleLines::Item_Table), 8);
    QCOMPARE(count(db, ItemSaleMonths::Table), 0);
    QStringList d = differences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));

    addLine(db, 400, u"可乐"_s, QDate(2024, 6, 9), "2");
    SchemaUpgrade again(db);
    again.run();
    QCOMPARE(again.changes(), 0);
    d = differences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    QCOMPARE(count(db, ItemSaleLines::Item_Table), 8);
    QCOMPARE(count(db, ItemNumberPacks::Table), 0);

    // Once a whole run of numbers is handed out, the next upgrade packs it: the 8 numbers there
    // are, the rest of the run never made (as after sales rolled back).
    db.exec(u"SET GENERATOR %1 TO %2"_s.arg(ItemSaleLines::Item_Generator)
                .arg(ItemNumberPacks::Numbers_Per_Pack));
    SchemaUpgrade packing(db);
    packing.run();
    QCOMPARE(count(db, ItemNumberPacks::Table), 1);
    const auto [packed, table] = packedAndTable(db);
    QCOMPARE(packed.size(), 8);
    QCOMPARE(packed, table);
    Database fresh(u"fresh"_s);
    QVERIFY(fresh.openLike(db));
    d = differences(fresh);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));

    // The background fold after the login packs every month folded before.
    {
        DaySummaryFolder folder(db);
        folder.start();
        QVERIFY(folder.wait(60000));
    }
    QVERIFY(foldedAndPackedMonths(db).first >= 2);
    QCOMPARE(foldedAndPackedMonths(db).second, foldedAndPackedMonths(db).first);
    QCOMPARE(packDifferences(db), QStringList());
    d = differences(fresh);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

void ItemSaleLinesTest::theFolderFoldsTheTotals() {
    TestDb t;
    Database& db = t.db();
    ReportFixture::addLines(db);
    QCOMPARE(unfolded(db), 12);
    {
        DaySummaryFolder folder(db);
        folder.start();
        QVERIFY(folder.wait(60000));
    }
    QCOMPARE(unfolded(db), 0);
    QCOMPARE(keptRows(db), filledRows(db));
}

void ItemSaleLinesTest::packedTextsGiveTheStatementsRows_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("every number packed") << 0;
    QTest::newRow("a run packed while a till numbered texts in it") << 1;
    QTest::newRow("runs this build cannot read") << 2;
    QTest::newRow("the background fold packs") << 3;
    QTest::newRow("many runs inflated at once, one damaged") << 4;
}

// The numbers' texts packed by runs of two numbers (and runs that cannot be read): the page's
// rows are the statement's on a connection that searched before and on a new one, and each
// packed number's texts are its row's.
void ItemSaleLinesTest::packedTextsGiveTheStatementsRows() {
    QFETCH(int, kind);
    TestDb t;
    Database& db = t.db();
    ReportFixture::addLines(db);
    addToday(db);
    if (kind == 4) {
        // Enough runs that several threads inflate them.
        db.exec(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 120) DO BEGIN "
            u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, TIAO_MA, PIN_MING, DAN_WEI, SHU_LIANG, "
            u"SHI_SHOU_JIN_E, GONG_SI_MING_CHENG, RI_QI) VALUES (1000 + :I, 1000 + :I, '8800' || :I, "
            u"'新品' || :I, '个', 1, 2 + :I, '一号店', '2024-06-0' || (1 + MOD(:I, 9))); "
            u"I = I + 1; END END"_s);
    }
    // An even number handed out, so that the runs of two end there.
    if (handedOut(db) % 2 != 0)
        db.exec(u"SET GENERATOR %1 TO %2"_s.arg(ItemSaleLines::Item_Generator).arg(handedOut(db) + 1));
    QStringList d = differences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    switch (kind) {
        case 0:
            QCOMPARE(ItemNumberPacks::Pack_New(db, 2), int(handedOut(db) / 2));
            QCOMPARE(ItemNumberPacks::Pack_New(db, 2), 0);
            break;
        case 1: {
            QVERIFY(ItemNumberPacks::Pack_New(db, 2) > 0);
            // A second till sells new texts, numbered but not committed while a run holding that
            // number is packed; this till's new texts take the next number.
            Database till(u"second till"_s);
            QVERIFY(till.openLike(db));
            Transaction sale(till);
            addLine(till, 300, u"新品甲"_s, QDate(2024, 6, 7), "9");
            addLine(db, 301, u"新品乙"_s, QDate(2024, 6, 7), "8");
            QCOMPARE(ItemNumberPacks::Pack_New(db, 2), 1);
            sale.commit();
            QCOMPARE(count(db, ItemSaleLines::Item_Table, u"PIN_MING STARTING WITH '新品'"_s), 2);
            break;
        }
        case 2:
            db.exec(u"INSERT INTO %1 (ID_MIN,ID_MAX,NEI_RONG) VALUES (1,2,?)"_s.arg(ItemNumberPacks::Table),
                    {qCompress(QByteArray("XSPJ1,TIAO_MA,PIN_MING"))});
            db.exec(u"INSERT INTO %1 (ID_MIN,ID_MAX,NEI_RONG) VALUES (3,4,?)"_s.arg(ItemNumberPacks::Table),
                    {QByteArray("not packed")});
            break;
        case 4:
            QVERIFY(ItemNumberPacks::Pack_New(db, 2) > 60);
            db.exec(u"UPDATE %1 SET NEI_RONG=? WHERE ID_MIN=21"_s.arg(ItemNumberPacks::Table),
                    {qCompress(QByteArray("XSPJ1,damaged"))});
            break;
        default: {
            db.exec(u"SET GENERATOR %1 TO %2"_s.arg(ItemSaleLines::Item_Generator)
                        .arg(ItemNumberPacks::Numbers_Per_Pack));
            DaySummaryFolder folder(db);
            folder.start();
            QVERIFY(folder.wait(60000));
            QCOMPARE(count(db, ItemNumberPacks::Table), 1);
            break;
        }
    }
    if (kind != 2 && kind != 4) {
        const auto [packed, table] = packedAndTable(db);
        QVERIFY(!packed.isEmpty());
        QCOMPARE(packed, table);
    }
    d = differences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    Database fresh(u"fresh"_s);
    QVERIFY(fresh.openLike(db));
    d = differences(fresh);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

void ItemSaleLinesTest::monthPacksStayExactBesideAnotherTill_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("a till sells into the month while the fold adds to its pack") << 0;
    QTest::newRow("a till deletes a folded line while the fold packs its month anew") << 1;
    QTest::newRow("a till deletes a folded line while the fold adds to its pack") << 2;
    QTest::newRow("a till whose snapshot began before the month was packed deletes a folded line") << 3;
    QTest::newRow("a pack this build cannot read") << 4;
    QTest::newRow("a row marked folded outside the fold (a till of an older build)") << 5;
}

// June's lines folded and packed, then a June line sold and not folded yet; a second till
// writes a June line while a fold (on a third connection) takes June: the fold or the till
// fails, or both commit, and the packs, the page's rows and the next fold stay exact.
void ItemSaleLinesTest::monthPacksStayExactBesideAnotherTill() {
    QFETCH(int, kind);
    TestDb t;
    Database& db = t.db();
    const QDate june(2024, 6, 1);
    ReportFixture::addLines(db);
    QVERIFY(ItemSaleLines::Fold_Totals(db));
    QCOMPARE(count(db, ItemSaleMonths::Table, u"YUE='2024-06-01'"_s), 1);
    addLine(db, 150, u"可乐"_s, QDate(2024, 6, 8), "2.5");
    if (kind == 1 || kind == 3)
        db.exec(u"DELETE FROM %1 WHERE YUE=?"_s.arg(ItemSaleMonths::Table), {june});
    Database till(u"second till"_s), folder(u"folder"_s);
    QVERIFY(till.openLike(db));
    QVERIFY(folder.openLike(db));
    // The fold's steps in its snapshot, begun before the till writes; a conflict rolls it back.
    const auto foldAfter = [&](const std::function<void()>& meanwhile) {
        try {
            Transaction fold(folder);
            Require_Snapshot(folder);
            meanwhile();
            ItemSaleMonths::Fold_Unmarked(folder);
            fold.commit();
        } catch (const DbError&) {
        }
    };
    switch (kind) {
        case 0: {
            Transaction sale(till);
            addLine(till, 151, u"雪碧"_s, QDate(2024, 6, 9), "4");
            QVERIFY(ItemSaleLines::Fold_Totals(folder));
            sale.commit();
            QCOMPARE(unfolded(db), 1);
            break;
        }
        case 1:
        case 2:
            foldAfter([&] { till.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE ID=4"_s); });
            break;
        case 3:
            try {
                Transaction sale(till);
                till.scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO"_s);
                QVERIFY(ItemSaleLines::Fold_Totals(folder));
                QCOMPARE(count(db, ItemSaleMonths::Table, u"YUE='2024-06-01'"_s), 1);
                till.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE ID=4"_s);
                sale.commit();
            } catch (const DbError&) {
            }
            break;
        case 4:
            QVERIFY(ItemSaleLines::Fold_Totals(db));
            db.exec(u"UPDATE %1 SET NEI_RONG=? WHERE YUE=?"_s.arg(ItemSaleMonths::Table),
                    {qCompress(QByteArray("XSYB1,damaged")), june});
            break;
        default:
            // Marked without being added to the pack (nor to the totals, so only the packs are
            // compared), then unmarked again.
            till.exec(u"UPDATE %1 SET HE_BING=1 WHERE ID=150"_s.arg(ItemSaleLines::Table));
            QCOMPARE(packDifferences(db), QStringList());
            till.exec(u"UPDATE %1 SET HE_BING=NULL WHERE ID=150"_s.arg(ItemSaleLines::Table));
            break;
    }
    if (kind != 4)
        QCOMPARE(packDifferences(db), QStringList());
    QStringList d = differences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    // The line the conflict kept out, deleted now; the next fold.
    db.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE ID=4"_s);
    ItemSaleLines::Fold_Totals(db);
    ItemSaleMonths::Build_Missing(db);
    QCOMPARE(packDifferences(db), QStringList());
    d = differences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    QCOMPARE(keptRows(db), filledRows(db));
}

QTEST_GUILESS_MAIN(ItemSaleLinesTest)
#include "item_sale_lines_test.moc"
