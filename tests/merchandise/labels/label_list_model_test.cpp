/*
 * Puts three rows into a LabelListModel and reads them back two ways: through the item model's
 * roles, as a view does, and through the Dataset it hands to a report. Both reach the same rows,
 * so a row appended to the Dataset turns up in the model. Edits go through setData, which needs
 * edit mode switched on first; an edit whose text is refused returns false, emits one message and
 * leaves the cell as it was.
 */
#include "merchandise/labels/LabelListModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// The label list as the grid and the report see it, and edits in the grid's cells.
class LabelListModelTest : public QObject {
    Q_OBJECT
private slots:
    void gridShowsPositionsAndMoney();
    void reportRowsAreTheLabels();
    void cellEdits_data();
    void cellEdits();
    void cellsEditOnlyInEditModeAndNeverThePosition();
};

namespace {

// The third row is built field by field, not by makeRow, so that it has a stored ID of 7, a null
// name and no price; the tests count on these gaps at index 2.
QList<LabelRow> threeRows() {
    LabelRow fromFile{u"7"_s, u"6903"_s, QString(), std::nullopt};
    return {LabelList::makeRow(u"6901"_s, u"可乐"_s, 3.5), LabelList::makeRow(u"6902"_s, u"雪碧"_s, 12.0),
            fromFile};
}

}  // namespace

void LabelListModelTest::gridShowsPositionsAndMoney() {
    LabelListModel m;
    m.replaceRows(threeRows());
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"序号"_s);
    QCOMPARE(m.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), u"零售价"_s);
    // The stored ID of a file's row is never shown: the column counts the rows.
    QCOMPARE(m.data(m.index(2, 0), Qt::DisplayRole).toInt(), 3);
    QCOMPARE(m.data(m.index(0, 3), Qt::DisplayRole).toString(), u"3.50"_s);
    QCOMPARE(m.data(m.index(0, 3), Qt::EditRole).toString(), u"3.5"_s);
    // A row without a price shows an empty cell, not 0.00.
    QCOMPARE(m.data(m.index(2, 3), Qt::DisplayRole).toString(), QString());
    QCOMPARE(m.data(m.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(m.data(m.index(0, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

void LabelListModelTest::reportRowsAreTheLabels() {
    LabelListModel m;
    m.replaceRows(threeRows());
    Dataset& d = m.dataset();
    QCOMPARE(d.rowCount(), 3);
    QCOMPARE(d.fieldIndex(u"LING_SHOU_JIA"_s), 3);
    QCOMPARE(d.field(3).kind, FieldKind::Float);
    QCOMPARE(d.value(1, d.fieldIndex(u"TIAO_MA"_s)).toString(), u"6902"_s);
    QCOMPARE(d.value(1, 3).toDouble(), 12.0);
    QVERIFY(!d.value(2, 2).isValid());  // a null name stays null
    QVERIFY(!d.value(0, 0).isValid());
    // Values go in field order: ID, barcode, name, price. An empty return means the row was taken.
    QVERIFY(d.appendRow({QVariant(), u"6904"_s, u"茶"_s, 2.0}).isEmpty());
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(m.list().rows.last(), LabelList::makeRow(u"6904"_s, u"茶"_s, 2.0));
}

void LabelListModelTest::cellEdits_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("shown");
    QTest::newRow("barcode trimmed") << 1 << u" 6909 "_s << QString() << u"6909"_s;
    QTest::newRow("barcode emptied") << 1 << u"  "_s << u"请输入条码。"_s << u"6901"_s;
    QTest::newRow("barcode cut to 20 bytes")
        << 1 << u"123456789012345678901234"_s << QString() << u"12345678901234567890"_s;
    // Each of these characters takes 3 bytes in UTF-8, so 13 of the 15 make 39 bytes; a 14th would
    // make 42 and pass the 40 byte limit.
    QTest::newRow("name cut whole") << 2 << u"一二三四五六七八九十一二三四五"_s << QString()
                                    << u"一二三四五六七八九十一二三"_s;
    QTest::newRow("name emptied") << 2 << QString() << u"请输入品名。"_s << u"可乐"_s;
    QTest::newRow("price") << 3 << u"4.2"_s << QString() << u"4.20"_s;
    QTest::newRow("price no number") << 3 << u"abc"_s << u"零售价“abc”不是有效的数字，请重新输入。"_s
                                     << u"3.50"_s;
}

void LabelListModelTest::cellEdits() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, shown);
    LabelListModel m;
    m.replaceRows(threeRows());
    m.setEditable(true);
    QSignalSpy refused(&m, &LabelListModel::editRefused);
    // An empty refusal column marks an edit that must succeed, so it sets both the expected return
    // value and the number of signals.
    QCOMPARE(m.setData(m.index(0, column), typed, Qt::EditRole), refusal.isEmpty());
    QCOMPARE(refused.size(), refusal.isEmpty() ? 0 : 1);
    if (!refusal.isEmpty())
        QCOMPARE(refused.first().first().toString(), refusal);
    QCOMPARE(m.data(m.index(0, column), Qt::DisplayRole).toString(), shown);
    QCOMPARE(m.list().rows.at(1), threeRows().at(1));  // no other row changes
}

void LabelListModelTest::cellsEditOnlyInEditModeAndNeverThePosition() {
    LabelListModel m;
    m.replaceRows(threeRows());
    QVERIFY(!(m.flags(m.index(0, 1)) & Qt::ItemIsEditable));
    // setData has to refuse by itself as well, since a caller can reach it without asking flags
    // first.
    QVERIFY(!m.setData(m.index(0, 1), u"1"_s, Qt::EditRole));
    m.setEditable(true);
    QVERIFY(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!m.setData(m.index(0, 0), 9, Qt::EditRole));
    QCOMPARE(m.list().rows, threeRows());
}

QTEST_APPLESS_MAIN(LabelListModelTest)
#include "label_list_model_test.moc"
