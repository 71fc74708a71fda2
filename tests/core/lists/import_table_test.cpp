#include "core/lists/ImportTable.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The column paste into a batch import table.
class ImportTableTest : public QObject {
    Q_OBJECT
private slots:
    void pastes_data();
    void pastes();
    void longTextCutAtCharacters();
    void removeAndClear();
    void gridEdits();

private:
    static QVector<ImportColumn> columns() {
        return {
            {u"TIAO_MA"_s, u"条码"_s, u"tiaoma"_s, ImportColumn::Key},
            {u"PIN_MING"_s, u"品名"_s, u"pinming"_s},
            {u"LING_SHOU_JIA"_s, u"零售价"_s, u"lingshoujia"_s, ImportColumn::Number, 0.06, true},
        };
    }
};

void ImportTableTest::pastes_data() {
    QTest::addColumn<QStringList>("steps");  // "word|text", applied in order; the last one is checked
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("table");  // rows as "code,name,price" after the last step
    QTest::newRow("keys make rows") << QStringList{u"tiaoma|1\r\n2\r\n3\r\n"_s} << QString()
                                    << QStringList{u"1,,"_s, u"2,,"_s, u"3,,"_s};
    QTest::newRow("names fill in order, extra line ignored")
        << QStringList{u"tiaoma|1\n2\n3"_s, u"pinming| 甲 \n乙\n丙\n丁\n"_s} << QString()
        << QStringList{u"1,甲,"_s, u"2,乙,"_s, u"3,丙,"_s};
    QTest::newRow("fewer lines than rows")
        << QStringList{u"tiaoma|1\n2\n3"_s, u"lingshoujia|1\n2\n"_s} << ImportTable::Paste_Too_Few_Lines
        << QStringList{u"1,,"_s, u"2,,"_s, u"3,,"_s};
    QTest::newRow("key paste shorter than the table")
        << QStringList{u"tiaoma|1\n2\n3\n4\n5"_s, u"tiaoma|6\n7\n8"_s} << ImportTable::Paste_Too_Few_Lines
        << QStringList{u"1,,"_s, u"2,,"_s, u"3,,"_s, u"4,,"_s, u"5,,"_s};
    QTest::newRow("prices: letters and blank give 0, blanks trimmed")
        << QStringList{u"tiaoma|1\n2\n3"_s, u"lingshoujia|abc\n\n 12.5 \n"_s} << QString()
        << QStringList{u"1,,0"_s, u"2,,0"_s, u"3,,12.5"_s};
    // Every text that is no number is 0, whether or not it is made of digits, '-' and '.'.
    QTest::newRow("no number of any kind gives 0, the paste completes")
        << QStringList{u"tiaoma|1\n2\n3\n4\n5"_s, u"lingshoujia|1-2\n1.2.3\nabc\n-\n7.5"_s} << QString()
        << QStringList{u"1,,0"_s, u"2,,0"_s, u"3,,0"_s, u"4,,0"_s, u"5,,7.5"_s};
    QTest::newRow("blank key line gives an empty key")
        << QStringList{u"tiaoma|1\n\n3"_s} << QString() << QStringList{u"1,,"_s, u",,"_s, u"3,,"_s};
    QTest::newRow("empty paste") << QStringList{u"tiaoma| \n \n"_s} << ImportTable::Paste_Empty
                                 << QStringList{};
}

void ImportTableTest::pastes() {
    QFETCH(QStringList, steps);
    QFETCH(QString, message);
    QFETCH(QStringList, table);
    ImportTable t(columns());
    QString last;
    for (const QString& step : steps) {
        const qsizetype bar = step.indexOf(u'|');
        last = t.pasteColumn(step.left(bar), step.mid(bar + 1));
    }
    QCOMPARE(last, message);
    QStringList rows;
    for (int r = 0; r < t.rows(); ++r)
        rows << t.cellText(r, u"TIAO_MA"_s) + u',' + t.cellText(r, u"PIN_MING"_s) + u',' +
                    t.cellText(r, u"LING_SHOU_JIA"_s);
    QCOMPARE(rows, table);
}

void ImportTableTest::longTextCutAtCharacters() {
    ImportTable t(columns());
    t.pasteColumn(u"tiaoma"_s, u"1"_s);
    t.pasteColumn(u"pinming"_s, QString(100, u'汉'));
    QCOMPARE(t.cellText(0, u"PIN_MING"_s), QString(85, u'汉'));  // 255 bytes of 3-byte characters
}

void ImportTableTest::removeAndClear() {
    ImportTable t(columns());
    t.pasteColumn(u"tiaoma"_s, u"1\n2\n3"_s);
    t.removeRow(1);
    QCOMPARE(t.rows(), 2);
    QCOMPARE(t.cellText(1, u"TIAO_MA"_s), u"3"_s);
    QCOMPARE(t.data(t.index(1, 0), Qt::DisplayRole).toInt(), 2);  // the position, not a stored id
    t.clear();
    QCOMPARE(t.rows(), 0);
}

void ImportTableTest::gridEdits() {
    ImportTable t(columns());
    t.pasteColumn(u"tiaoma"_s, u"1"_s);
    QVERIFY(!t.setData(t.index(0, 2), u"x"_s, Qt::EditRole));  // edit mode off
    t.setEditable(true);
    QVERIFY(!(t.flags(t.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(t.setData(t.index(0, 3), u"7.5"_s, Qt::EditRole));
    QCOMPARE(t.data(t.index(0, 3), Qt::DisplayRole).toString(), u"7.50"_s);
    // A price that is no number is refused with a message; the cell keeps its value.
    QSignalSpy refused(&t, &ImportTable::editRefused);
    QVERIFY(!t.setData(t.index(0, 3), u"12abc"_s, Qt::EditRole));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.first().first().toString(), ImportTable::Not_A_Number(u"12abc"_s));
    QCOMPARE(t.cellText(0, u"LING_SHOU_JIA"_s), u"7.5"_s);
    QVERIFY(t.setData(t.index(0, 3), QString(), Qt::EditRole));
    QVERIFY(!t.cell(0, u"LING_SHOU_JIA"_s).isValid());
}

QTEST_GUILESS_MAIN(ImportTableTest)
#include "import_table_test.moc"
