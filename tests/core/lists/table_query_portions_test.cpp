#include "core/base/Money.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "support/QueuedEvents.h"
#include "support/TestDb.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// A long list read in portions over SHANG_PIN_BIAO: 23 items, a first portion of 5 and further
// portions of 4, the picture left out.
class TableQueryPortionsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstPortionAtOnceRestWhenIdle();
    void columnListLeavesThePictureOut();
    void wholeListCommandsCompleteTheRead_data();
    void wholeListCommandsCompleteTheRead();
    void sortWhileReadingShowsTheFirstRowsAtOnce_data();
    void sortWhileReadingShowsTheFirstRowsAtOnce();
    void sortsAndCommandsWhileTheSortIsRead();
    void locateReadsOnUntilFound();
    void locateStopsAtAnIdNotThere();
    void locateFarHoldsTheRowsAround_data();
    void locateFarHoldsTheRowsAround();
    void readsOnBothWaysFromTheRowsHeld();
    void commandsAfterAJumpActOnTheirRow();
    void reopenDropsThePortionsOfTheOldRead();
    void statementOfAnotherFormIsReadWhole();
    void conditionHoldsInEveryPortion();
    void deleteWhileReadingKeepsTheCount();
    void exactFilterReadsAgainUnderItsCondition();
    void exactFilterComparesValues_data();
    void exactFilterComparesValues();
    void refreshRowReplacesTheListedRow();
    void refreshRowKeepsTheSortOrder();
    void refreshRowDropsARowTheStatementNoLongerGives();
    void refreshRowAddsANewRow();
    void rowsAddedElsewhereJoinTheCount_data();
    void rowsAddedElsewhereJoinTheCount();

private:
    QList<int> ids() const;
    void addItem(int id, const QVariant& category, double stock, double minimum = 0, double price = 1);

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<TableQuery> m_list;
};

void TableQueryPortionsTest::addItem(int id, const QVariant& category, double stock, double minimum,
                                     double price) {
    m_t->db().exec(
        QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LEI_BIE, KU_CUN_SHU_LIANG, "
                       "KU_CUN_XIA_XIAN, LING_SHOU_JIA, TU_PIAN) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, QStringLiteral("69%1").arg(id), QStringLiteral("商品%1").arg(id), category, stock, minimum,
         price, QByteArray("picture")});
}

void TableQueryPortionsTest::init() {
    m_t = std::make_unique<TestDb>();
    // Ids out of insertion order, so that ID order is not the order stored.
    for (int i = 23; i >= 1; --i)
        addItem(i * 10, i % 3 == 0 ? QVariant(u"饮料"_s) : QVariant(u"食品"_s), i, 5, 100 - i);
    m_list = std::make_unique<TableQuery>(m_t->db(), QStringLiteral("SHANG_PIN_BIAO"));
    QStringList columns;
    for (const QVariant& c : m_t->db().column(QStringLiteral(
             "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='SHANG_PIN_BIAO' "
             "AND RDB$FIELD_NAME<>'TU_PIAN' ORDER BY RDB$FIELD_POSITION")))
        columns << c.toString();
    m_list->setColumns(columns);
    m_list->setPortions(5, 4);
    m_list->setSortField(QStringLiteral("ID"), true);
    m_list->open();
}

void TableQueryPortionsTest::cleanup() {
    m_list.reset();
    m_t.reset();
}

QList<int> TableQueryPortionsTest::ids() const {
    QList<int> list;
    for (int r = 0; r < m_list->rowCount(); ++r)
        list << m_list->value(r, 0).toInt();
    return list;
}

void TableQueryPortionsTest::firstPortionAtOnceRestWhenIdle() {
    QCOMPARE(ids(), (QList<int>{10, 20, 30, 40, 50}));
    QVERIFY(!m_list->complete());
    QCOMPARE(m_list->count(), 23);
    QSignalSpy portions(m_list.get(), &TableQuery::portionRead);
    QTRY_VERIFY(m_list->complete());
    QCOMPARE(portions.size(), 5);  // 4 + 4 + 4 + 4 + 2
    QCOMPARE(m_list->rowCount(), 23);
    QCOMPARE(m_list->count(), 23);
    QCOMPARE(ids().last(), 230);
    QCOMPARE(m_list->currentRow(), 0);
}

void TableQueryPortionsTest::columnListLeavesThePictureOut() {
    QCOMPARE(m_list->fieldIndex(QStringLiteral("TU_PIAN")), -1);
    QCOMPARE(m_list->field(0).name, QStringLiteral("ID"));
    QCOMPARE(toMoney(m_list->value(1, m_list->fieldIndex(QStringLiteral("LING_SHOU_JIA")))),
             Money::fromUnits(98));
}

void TableQueryPortionsTest::wholeListCommandsCompleteTheRead_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("firstIds");
    QTest::newRow("complete read") << u"complete"_s << QList<int>{10, 20, 30};
    QTest::newRow("export after a sort") << u"sort, complete"_s << QList<int>{230, 220, 210};
}

void TableQueryPortionsTest::wholeListCommandsCompleteTheRead() {
    QFETCH(QString, command);
    QFETCH(QList<int>, firstIds);
    if (command.startsWith(u"sort")) {
        m_list->setSortField(QStringLiteral("LING_SHOU_JIA"), true);
        QTRY_VERIFY(!m_list->sorting());
    }
    m_list->completeRead();
    QVERIFY(m_list->complete());
    QCOMPARE(ids().mid(0, 3), firstIds);
    QCOMPARE(m_list->count(), 23);
    // Nothing left to come: no row twice.
    QVERIFY(Run_Queued_Events());
    QCOMPARE(m_list->rowCount(), 23);
}

void TableQueryPortionsTest::sortWhileReadingShowsTheFirstRowsAtOnce_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QList<int>>("whole");
    QList<int> byPrice;
    for (int id = 230; id >= 10; id -= 10)
        byPrice << id;
    // 食品 (U+98DF) before 饮料 (U+996E), ties in ID order.
    QList<int> byCategory;
    for (int id = 10; id <= 230; id += 10) {
        if ((id / 10) % 3 != 0)
            byCategory << id;
    }
    for (int id = 30; id <= 230; id += 30)
        byCategory << id;
    QList<int> byStockDescending = byPrice;
    QTest::newRow("price, a number") << u"LING_SHOU_JIA"_s << true << byPrice;
    QTest::newRow("category, ties") << u"LEI_BIE"_s << true << byCategory;
    QTest::newRow("stock, descending") << u"KU_CUN_SHU_LIANG"_s << false << byStockDescending;
    QTest::newRow("ID descending") << u"ID"_s << false << byPrice;
}

// A sort while the list is read in portions is not waited for: the list goes on answering, its
// first rows in the new order come from the engine, the count stays that of the whole list, and
// once every row is read the whole list is in that order, no row twice.
void TableQueryPortionsTest::sortWhileReadingShowsTheFirstRowsAtOnce() {
    QFETCH(QString, field);
    QFETCH(bool, ascending);
    QFETCH(QList<int>, whole);
    // What the list shows when the sort is shown (the read goes on at once after it).
    int sorted = 0;
    QList<int> shown;
    int count = 0;
    bool complete = true;
    connect(m_list.get(), &TableQuery::sorted, this, [&] {
        ++sorted;
        shown = ids();
        count = m_list->count();
        complete = m_list->complete();
        QCOMPARE(m_list->currentRow(), 0);
    });
    m_list->setSortField(field, ascending);
    QVERIFY(m_list->sorting());
    QVERIFY(!m_list->complete());
    QCOMPARE(ids(), (QList<int>{10, 20, 30, 40, 50}));
    QTRY_COMPARE(sorted, 1);
    QVERIFY(!m_list->sorting());
    QCOMPARE(m_list->sortField(), field);
    QCOMPARE(shown, whole.mid(0, 5));
    QCOMPARE(count, 23);
    QVERIFY(!complete);
    QTRY_VERIFY(m_list->complete());
    QCOMPARE(ids(), whole);
    QCOMPARE(m_list->count(), 23);
    QVERIFY(Run_Queued_Events());
    QCOMPARE(ids(), whole);
}

// A second sort, ID order again, a filter, a find, a reopen or a delete while a sort is read:
// each ends with the list it asked for, in the sort asked for last.
void TableQueryPortionsTest::sortsAndCommandsWhileTheSortIsRead() {
    QList<int> byPrice;
    for (int id = 230; id >= 10; id -= 10)
        byPrice << id;
    QList<int> byId = byPrice;
    std::reverse(byId.begin(), byId.end());

    // A second sort before the first is shown: only the second is shown.
    QSignalSpy sorted(m_list.get(), &TableQuery::sorted);
    m_list->setSortField(QStringLiteral("LEI_BIE"), true);
    m_list->setSortField(QStringLiteral("LING_SHOU_JIA"), true);
    QTRY_VERIFY(!m_list->sorting());
    QCOMPARE(m_list->sortField(), u"LING_SHOU_JIA"_s);
    QCOMPARE(ids().mid(0, 5), byPrice.mid(0, 5));
    QTRY_VERIFY(m_list->complete());
    QCOMPARE(ids(), byPrice);
    QCOMPARE(sorted.size(), 1);

    // Back to ID order before the sort is shown: the rows in ID order, the read going on.
    m_list->setSortField(QStringLiteral("ID"), true);
    m_list->open();
    m_list->setSortField(QStringLiteral("LING_SHOU_JIA"), true);
    m_list->setSortField(QStringLiteral("ID"), true);
    QVERIFY(!m_list->sorting());
    QTRY_VERIFY(m_list->complete());
    QVERIFY(Run_Queued_Events());
    QCOMPARE(ids(), byId);

    // Back to ID order after the first rows of a sort are shown: on the current item, the rows
    // around it held as after a find.
    m_list->open();
    m_list->setSortField(QStringLiteral("LING_SHOU_JIA"), true);
    QTRY_VERIFY(!m_list->sorting());
    m_list->setCurrentRow(2);
    m_list->setSortField(QStringLiteral("ID"), true);
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 210);
    QCOMPARE(m_list->base() + m_list->currentRow(), 20);
    QCOMPARE(m_list->count(), 23);
    QTRY_VERIFY(m_list->complete());
    QCOMPARE(ids(), byId);
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 210);

    // A filter with its condition while the sort is read: the filtered rows in that sort.
    m_list->open();
    m_list->setSortField(QStringLiteral("LING_SHOU_JIA"), true);
    m_list->setExactFilter(QStringLiteral("LEI_BIE"), u"饮料"_s);
    QTRY_VERIFY(!m_list->sorting());
    QTRY_VERIFY(m_list->complete());
    QCOMPARE(m_list->sortField(), u"LING_SHOU_JIA"_s);
    QCOMPARE(ids(), (QList<int>{210, 180, 150, 120, 90, 60, 30}));
    m_list->clearFilter();

    // A find while the first rows of the sort are shown: found in the whole list, which is
    // read first.
    m_list->setSortField(QStringLiteral("ID"), true);
    m_list->open();
    m_list->setSortField(QStringLiteral("LING_SHOU_JIA"), true);
    QTRY_VERIFY(!m_list->sorting());
    QVERIFY(m_list->locate(QStringLiteral("TIAO_MA"), u"6920"_s));
    QVERIFY(m_list->complete());
    QCOMPARE(ids(), byPrice);
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 20);

    // A delete among the first rows of the sort: gone from the whole list too.
    m_list->setSortField(QStringLiteral("ID"), true);
    m_list->open();
    m_list->setSortField(QStringLiteral("LING_SHOU_JIA"), true);
    QTRY_VERIFY(!m_list->sorting());
    m_list->setCurrentRow(1);
    m_list->deleteCurrent();
    QCOMPARE(m_list->count(), 22);
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 210);
    QTRY_VERIFY(m_list->complete());
    byPrice.removeOne(220);
    QCOMPARE(ids(), byPrice);
    QCOMPARE(m_list->count(), 22);
}

void TableQueryPortionsTest::locateReadsOnUntilFound() {
    QVERIFY(m_list->locate(QStringLiteral("TIAO_MA"), u"69170"_s));
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 170);
    QVERIFY(!m_list->complete());
    QCOMPARE(m_list->rowCount(), 17);  // 5 + 4 + 4 + 4
}

void TableQueryPortionsTest::locateStopsAtAnIdNotThere() {
    for (int id : {15, 155, 999}) {
        QVERIFY(!m_list->locate(QStringLiteral("ID"), id));
        QCOMPARE(ids(), (QList<int>{10, 20, 30, 40, 50}));
        QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 10);
    }
}

void TableQueryPortionsTest::locateFarHoldsTheRowsAround_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("just past the first portion") << 60;
    QTest::newRow("middle") << 150;
    QTest::newRow("last") << 230;
}

// An ID beyond the rows read is not read up to: the list holds the rows around it, positions
// and row numbers those of the whole list, and reads the rest both ways when the loop is free.
void TableQueryPortionsTest::locateFarHoldsTheRowsAround() {
    QFETCH(int, id);
    const int position = id / 10 - 1;
    m_list->setRowNumberField(QStringLiteral("ID"));
    QVERIFY(m_list->locate(QStringLiteral("ID"), id));
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), id);
    QCOMPARE(m_list->base() + m_list->currentRow(), position);
    QCOMPARE(m_list->index(m_list->currentRow(), 0).data().toString(), QString::number(position + 1));
    QCOMPARE(m_list->count(), 23);
    QVERIFY(m_list->rowCount() <= 10);
    QVERIFY(!m_list->complete());
    const QList<int> held = ids();
    for (int i = 1; i < held.size(); ++i)
        QCOMPARE(held.at(i), held.at(i - 1) + 10);
    QTRY_VERIFY(m_list->complete());
    QVERIFY(Run_Queued_Events());  // nothing more comes of the reads
    QList<int> all;
    for (int i = 1; i <= 23; ++i)
        all << i * 10;
    QCOMPARE(ids(), all);
    QCOMPARE(m_list->base(), 0);
    QCOMPARE(m_list->currentRow(), position);
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), id);
}

// Without the event loop: the portion before the rows held as the grid reaches their top, the
// one after them at their end, and the list's first and last rows.
void TableQueryPortionsTest::readsOnBothWaysFromTheRowsHeld() {
    QVERIFY(m_list->locate(QStringLiteral("ID"), 150));
    QVERIFY(m_list->hasRowsBefore());
    const QVariant first = m_list->value(0, 0);
    const int held = m_list->rowCount();
    QVERIFY(m_list->fetchBefore());
    QVERIFY(m_list->rowCount() > held);
    QCOMPARE(m_list->value(m_list->rowCount() - held, 0), first);
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 150);
    QCOMPARE(m_list->base() + m_list->currentRow(), 14);
    while (m_list->hasRowsBefore())
        QVERIFY(m_list->fetchBefore());
    QCOMPARE(m_list->base(), 0);
    QCOMPARE(ids().first(), 10);
    while (m_list->canFetchMore(QModelIndex()))
        m_list->fetchMore(QModelIndex());
    QCOMPARE(ids().last(), 230);
    QCOMPARE(m_list->currentRow(), 14);

    QVERIFY(m_list->locate(QStringLiteral("ID"), 60));
    m_list->open();
    QVERIFY(m_list->locate(QStringLiteral("ID"), 120));
    m_list->showLastRows();
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 230);
    QCOMPARE(m_list->base() + m_list->currentRow(), 22);
    QVERIFY(!m_list->hasRowsAfter());
    QVERIFY(m_list->hasRowsBefore());
    m_list->showFirstRows();
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 10);
    QCOMPARE(m_list->base(), 0);
    QCOMPARE(m_list->currentRow(), 0);
    QCOMPARE(m_list->count(), 23);
}

// Delete, a sort and a row saved elsewhere after a jump: each acts on its own row.
void TableQueryPortionsTest::commandsAfterAJumpActOnTheirRow() {
    QVERIFY(m_list->locate(QStringLiteral("ID"), 170));
    m_list->deleteCurrent();
    QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE ID=170")).toInt(), 0);
    QCOMPARE(m_list->count(), 22);
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 180);
    QCOMPARE(m_list->base() + m_list->currentRow(), 16);
    // A row before those held is changed elsewhere: it comes with its portion, changed.
    QVERIFY(m_list->hasRowsBefore());
    m_t->db().exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET PIN_MING='改' WHERE ID=20"));
    m_list->refreshRow(20);
    QCOMPARE(m_list->count(), 22);
    // A sort shows the list's first rows in its order, then the whole list read from its start.
    m_list->setSortField(QStringLiteral("LING_SHOU_JIA"), true);
    QTRY_VERIFY(!m_list->sorting());
    QCOMPARE(ids().mid(0, 5), (QList<int>{230, 220, 210, 200, 190}));
    QCOMPARE(m_list->base(), 0);
    QCOMPARE(m_list->count(), 22);
    QTRY_VERIFY(m_list->complete());
    QCOMPARE(m_list->rowCount(), 22);
    QCOMPARE(ids().first(), 230);
    QCOMPARE(ids().last(), 10);
    QVERIFY(!ids().contains(170));
    const int name = m_list->fieldIndex(QStringLiteral("PIN_MING"));
    QCOMPARE(m_list->value(int(ids().indexOf(20)), name).toString(), u"改"_s);
}

void TableQueryPortionsTest::reopenDropsThePortionsOfTheOldRead() {
    m_list->open();
    m_list->open();
    QTRY_VERIFY(m_list->complete());
    QVERIFY(Run_Queued_Events());  // nothing more comes of the reads
    const QList<int> read = ids();
    QCOMPARE(read.size(), 23);
    QCOMPARE(QSet<int>(read.cbegin(), read.cend()).size(), 23);
}

void TableQueryPortionsTest::statementOfAnotherFormIsReadWhole() {
    m_list->setSql(QStringLiteral("select * from SHANG_PIN_BIAO where ID > ? order by LING_SHOU_JIA"), {100});
    m_list->open();
    QVERIFY(m_list->complete());
    QCOMPARE(m_list->rowCount(), 13);
    QCOMPARE(m_list->fieldIndex(QStringLiteral("TU_PIAN")), -1);
}

void TableQueryPortionsTest::conditionHoldsInEveryPortion() {
    m_list->setSql(QStringLiteral("select * from SHANG_PIN_BIAO Where KU_CUN_SHU_LIANG<=KU_CUN_XIA_XIAN"));
    m_list->setPortions(2, 2);
    m_list->open();
    QCOMPARE(m_list->count(), 5);
    QCOMPARE(m_list->rowCount(), 2);
    QTRY_VERIFY(m_list->complete());
    QCOMPARE(ids(), (QList<int>{10, 20, 30, 40, 50}));
}

void TableQueryPortionsTest::deleteWhileReadingKeepsTheCount() {
    m_list->setCurrentRow(2);
    m_list->deleteCurrent();
    QCOMPARE(m_list->count(), 22);
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 40);
    QTRY_VERIFY(m_list->complete());
    QCOMPARE(m_list->rowCount(), 22);
    QCOMPARE(m_list->count(), 22);
}

// A filter with a condition on an incomplete list reads the list again under it, in portions;
// clearing it reads the whole list again.
void TableQueryPortionsTest::exactFilterReadsAgainUnderItsCondition() {
    m_list->setPortions(3, 2);
    m_list->open();
    m_list->setExactFilter(QStringLiteral("LEI_BIE"), u"饮料"_s);
    QCOMPARE(m_list->count(), 7);
    QCOMPARE(ids(), (QList<int>{30, 60, 90}));
    QTRY_VERIFY(m_list->complete());
    QCOMPARE(ids(), (QList<int>{30, 60, 90, 120, 150, 180, 210}));
    m_list->clearFilter();
    QCOMPARE(m_list->count(), 23);
    QCOMPARE(m_list->rowCount(), 3);
    QTRY_VERIFY(m_list->complete());
    QCOMPARE(m_list->rowCount(), 23);
}

void TableQueryPortionsTest::exactFilterComparesValues_data() {
    QTest::addColumn<bool>("readWhole");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QList<int>>("found");
    const std::tuple<const char*, QVariant, QString, QList<int>> cases[] = {
        {"a quote in the value", QVariant(u"O'Brien's"_s), u"O'Brien's"_s, QList<int>{500}},
        {"letter case counts", QVariant(u"Tea"_s), u"tea"_s, QList<int>{}},
        {"a trailing blank counts", QVariant(u"茶 "_s), u"茶"_s, QList<int>{}},
        {"a leading blank counts", QVariant(u" 茶"_s), u"茶"_s, QList<int>{}},
        {"empty takes NULL and empty", QVariant(), QString(), QList<int>{500, 510}},
        {"a statement stays a value", QVariant(u"x"_s), u"x' or '1'='1"_s, QList<int>{}},
    };
    for (const bool whole : {false, true}) {
        for (const auto& [name, stored, picked, found] : cases)
            QTest::addRow("%s, %s", name, whole ? "in memory" : "by the engine")
                << whole << stored << picked << found;
    }
}

void TableQueryPortionsTest::exactFilterComparesValues() {
    QFETCH(bool, readWhole);
    QFETCH(QVariant, stored);
    QFETCH(QString, picked);
    QFETCH(QList<int>, found);
    addItem(500, stored, 1);
    addItem(510, QString(), 1);
    m_list->open();
    if (readWhole)
        m_list->completeRead();
    m_list->setExactFilter(QStringLiteral("LEI_BIE"), picked);
    m_list->completeRead();
    QCOMPARE(ids(), found);
}

void TableQueryPortionsTest::refreshRowReplacesTheListedRow() {
    m_list->setCurrentRow(3);
    m_t->db().exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET PIN_MING='改名' WHERE ID=20"));
    QSignalSpy changed(m_list.get(), &QAbstractItemModel::dataChanged);
    m_list->refreshRow(20);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_list->currentRow(), 1);
    QCOMPARE(m_list->currentValue(QStringLiteral("PIN_MING")).toString(), u"改名"_s);
    QVERIFY(!m_list->complete());
    QCOMPARE(m_list->rowCount(), 5);
}

void TableQueryPortionsTest::refreshRowKeepsTheSortOrder() {
    m_list->setSortField(QStringLiteral("LING_SHOU_JIA"), true);
    QTRY_VERIFY(!m_list->sorting());
    m_t->db().exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET LING_SHOU_JIA=1000 WHERE ID=230"));
    m_list->refreshRow(230);
    QCOMPARE(ids().last(), 230);
    QCOMPARE(ids().first(), 220);
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 230);
    QCOMPARE(m_list->rowCount(), 23);
}

void TableQueryPortionsTest::refreshRowDropsARowTheStatementNoLongerGives() {
    m_list->setSql(QStringLiteral("select * from SHANG_PIN_BIAO Where KU_CUN_SHU_LIANG<=KU_CUN_XIA_XIAN"));
    m_list->open();
    m_list->setCurrentRow(4);
    m_t->db().exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG=50 WHERE ID=20"));
    m_list->refreshRow(20);
    QCOMPARE(ids(), (QList<int>{10, 30, 40, 50}));
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 50);
    QCOMPARE(m_list->count(), 4);
}

void TableQueryPortionsTest::refreshRowAddsANewRow() {
    addItem(15, u"食品"_s, 1);
    m_list->refreshRow(15);
    QCOMPARE(ids(), (QList<int>{10, 15, 20, 30, 40, 50}));
    QCOMPARE(m_list->currentValue(QStringLiteral("ID")).toInt(), 15);
    QCOMPARE(m_list->count(), 24);
    // One beyond the rows read comes with its portion, once.
    addItem(900, u"食品"_s, 1);
    m_list->refreshRow(900);
    QCOMPARE(m_list->count(), 25);
    QTRY_VERIFY(m_list->complete());
    QCOMPARE(m_list->rowCount(), 25);
    QCOMPARE(ids().last(), 900);
}

void TableQueryPortionsTest::rowsAddedElsewhereJoinTheCount_data() {
    QTest::addColumn<QString>("reach");  // how the list held from the middle reads the rows
    QTest::newRow("read on down to them") << u"down"_s;
    QTest::newRow("last rows") << u"last"_s;
    QTest::newRow("one of them found") << u"found"_s;
    QTest::newRow("a row near the end found") << u"near"_s;
    // Not read yet, they are counted when the rows held are counted from the list's end.
    QTest::newRow("a row before them found") << u"before"_s;
}

// The list held from the middle (a jump to 150) while another connection adds rows 240 and 250:
// once the list reads them, it counts them, and every row held is numbered by its place.
void TableQueryPortionsTest::rowsAddedElsewhereJoinTheCount() {
    QFETCH(QString, reach);
    m_list->setRowNumberField(QStringLiteral("ID"));
    QVERIFY(m_list->locate(QStringLiteral("ID"), 150));
    QVERIFY(m_list->hasRowsBefore());
    Database other(QStringLiteral("portions_other"));
    QVERIFY(other.openLike(m_t->db()));
    for (int id : {240, 250})
        other.exec(QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING) VALUES (?, ?, 'x')"),
                   {id, QString::number(id)});
    if (reach == u"down") {
        while (m_list->canFetchMore(QModelIndex()))
            m_list->fetchMore(QModelIndex());
    } else if (reach == u"last") {
        m_list->showLastRows();
    } else {
        const int id = reach == u"found" ? 250 : reach == u"near" ? 220 : 70;
        QVERIFY(m_list->locate(QStringLiteral("ID"), id));
    }
    QVERIFY(m_list->hasRowsBefore());
    QCOMPARE(ids().contains(250), reach != u"before");
    QCOMPARE(m_list->count(), 25);
    for (int r = 0; r < m_list->rowCount(); ++r)
        QCOMPARE(m_list->index(r, 0).data().toString(), QString::number(m_list->value(r, 0).toInt() / 10));
}

QTEST_GUILESS_MAIN(TableQueryPortionsTest)
#include "table_query_portions_test.moc"
