/*
 * Checks ImportTable, the model of a batch import grid that is filled one column at a time from
 * pasted text, one line per row. The key column makes the rows and must come first; the other
 * columns fill the rows that exist. pasteColumn() returns a message when it refuses a paste and an
 * empty string otherwise. A pasted number that cannot be read is kept as text and reported, while
 * the same text typed into the grid is refused.
 */
#include "core/lists/ImportTable.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The column paste into a batch import table.
class ImportTableTest : public QObject {
    Q_OBJECT
private slots:
    void pastes_data();
    void pastes();
    void numberLines_data();
    void numberLines();
    void unreadRowsMendedOrKept();
    void longTextCutAtCharacters();
    void removeAndClear();
    void gridEdits();

private:
    // The third string is the word that pasteColumn() takes to choose the column. The grid shows
    // the row's position in column 0, so these three stand at grid columns 1 to 3.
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
    // The line break at the end closes the third line and makes no fourth row.
    QTest::newRow("keys make rows") << QStringList{u"tiaoma|1\r\n2\r\n3\r\n"_s} << QString()
                                    << QStringList{u"1,,"_s, u"2,,"_s, u"3,,"_s};
    QTest::newRow("names fill in order, extra line ignored")
        << QStringList{u"tiaoma|1\n2\n3"_s, u"pinming| 甲 \n乙\n丙\n丁\n"_s} << QString()
        << QStringList{u"1,甲,"_s, u"2,乙,"_s, u"3,丙,"_s};
    // Two prices for three rows refuse the whole paste: the first two rows stay blank too, so
    // prices cannot end up beside the wrong goods.
    QTest::newRow("fewer lines than rows")
        << QStringList{u"tiaoma|1\n2\n3"_s, u"lingshoujia|1\n2\n"_s} << ImportTable::Paste_Too_Few_Lines
        << QStringList{u"1,,"_s, u"2,,"_s, u"3,,"_s};
    // The same rule holds for keys once there are rows: three lines against five rows leave the
    // five old keys as they were.
    QTest::newRow("key paste shorter than the table")
        << QStringList{u"tiaoma|1\n2\n3\n4\n5"_s, u"tiaoma|6\n7\n8"_s} << ImportTable::Paste_Too_Few_Lines
        << QStringList{u"1,,"_s, u"2,,"_s, u"3,,"_s, u"4,,"_s, u"5,,"_s};
    // The empty first line counts as the line of row 1. Dropping it would move 12.5 up to the
    // wrong row.
    QTest::newRow("prices: a blank line gives 0, blanks trimmed")
        << QStringList{u"tiaoma|1\n2"_s, u"lingshoujia|\n 12.5 \n"_s} << QString()
        << QStringList{u"1,,0"_s, u"2,,12.5"_s};
    // A line that is no number keeps its text; the paste completes with the other lines.
    QTest::newRow("no number keeps its text, the paste completes")
        << QStringList{u"tiaoma|1\n2\n3\n4\n5"_s, u"lingshoujia|1-2\n1.2.3\nabc\n-\n7.5"_s} << QString()
        << QStringList{u"1,,1-2"_s, u"2,,1.2.3"_s, u"3,,abc"_s, u"4,,-"_s, u"5,,7.5"_s};
    // A blank line between keys keeps its row, so that columns pasted later still line up with it.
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
        // Splits at the first bar; the rest, line breaks included, is the pasted text.
        const qsizetype bar = step.indexOf(u'|');
        // Overwritten by each step, so the message compared is that of the last one.
        last = t.pasteColumn(step.left(bar), step.mid(bar + 1));
    }
    QCOMPARE(last, message);
    QStringList rows;
    for (int r = 0; r < t.rows(); ++r)
        rows << t.cellText(r, u"TIAO_MA"_s) + u',' + t.cellText(r, u"PIN_MING"_s) + u',' +
                    t.cellText(r, u"LING_SHOU_JIA"_s);
    QCOMPARE(rows, table);
}

// One number line in the second of two rows: the number it reads as (as a money box reads
// it) or, for a text that is no number, the text kept and named with its row and column.
void ImportTableTest::numberLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("cell");  // the cell's text afterwards
    QTest::addColumn<bool>("readable");
    QTest::newRow("plain") << u"12.5"_s << u"12.5"_s << true;
    QTest::newRow("blank") << u" "_s << u"0"_s << true;
    // The comma is accepted because three digits follow it; "1,28" further down is not. The cell's
    // text drops the zeros after the point.
    QTest::newRow("thousands separators") << u"1,280.00"_s << u"1280"_s << true;
    QTest::newRow("yuan sign") << u"¥5"_s << u"5"_s << true;
    QTest::newRow("full-width yuan sign") << u"￥5.50"_s << u"5.5"_s << true;
    QTest::newRow("full-width digits") << u"１２"_s << u"12"_s << true;
    QTest::newRow("yuan after") << u"100元"_s << u"100"_s << true;
    QTest::newRow("negative") << u"-3"_s << u"-3"_s << true;
    QTest::newRow("letters") << u"abc"_s << u"abc"_s << false;
    QTest::newRow("exponent") << u"1e3"_s << u"1e3"_s << false;
    QTest::newRow("number then letters") << u"12abc"_s << u"12abc"_s << false;
    QTest::newRow("digits and dash") << u"1-2"_s << u"1-2"_s << false;
    QTest::newRow("two points") << u"1.2.3"_s << u"1.2.3"_s << false;
    QTest::newRow("comma that groups no thousands") << u"1,28"_s << u"1,28"_s << false;
    QTest::newRow("Chinese numerals") << u"八元"_s << u"八元"_s << false;
}

void ImportTableTest::numberLines() {
    QFETCH(QString, line);
    QFETCH(QString, cell);
    QFETCH(bool, readable);
    ImportTable t(columns());
    // The keys go first, as a price line needs a row to land in.
    QCOMPARE(t.pasteColumn(u"tiaoma"_s, u"1\n2"_s), QString());
    QStringList unread;
    // An unreadable line does not make the paste fail: the message stays empty and the line is
    // named through the list passed in.
    QCOMPARE(t.pasteColumn(u"lingshoujia"_s, u"7\n"_s + line, &unread), QString());
    QCOMPARE(t.cellText(0, u"LING_SHOU_JIA"_s), u"7"_s);
    QCOMPARE(t.cellText(1, u"LING_SHOU_JIA"_s), cell);
    QVERIFY(t.rowReadable(0));
    QCOMPARE(t.rowReadable(1), readable);
    // Rows are counted from 1 for the user, so index 1 is named as row 2.
    const QStringList named =
        readable ? QStringList() : QStringList{u"第2行“零售价”的“"_s + cell + u"”不是数字"_s};
    QCOMPARE(unread, named);
    QCOMPARE(t.unreadCells(), named);
    // A readable price is shown with two decimals; text that is no number must appear as it was
    // pasted.
    if (!readable)
        QCOMPARE(t.data(t.index(1, 3), Qt::DisplayRole).toString(), cell);
}

// After an import only the rows to mend stay; one mended in the grid reads again.
void ImportTableTest::unreadRowsMendedOrKept() {
    ImportTable t(columns());
    t.pasteColumn(u"tiaoma"_s, u"1\n2\n3\n4"_s);
    // "3元" reads as 3, while "¥" alone has no digits. Rows 1 and 4 are therefore the ones to mend.
    t.pasteColumn(u"lingshoujia"_s, u"abc\n2\n3元\n¥"_s);
    QCOMPARE(t.unreadCells(),
             (QStringList{u"第1行“零售价”的“abc”不是数字"_s, u"第4行“零售价”的“¥”不是数字"_s}));
    t.keepUnreadableRows();
    QCOMPARE(t.rows(), 2);
    // The fourth row has moved up to index 1 and kept its key.
    QCOMPARE(t.cellText(1, u"TIAO_MA"_s), u"4"_s);
    t.setEditable(true);
    // Full-width digits and a full-width comma read like plain ones, giving 1000.5; the row then
    // leaves the list of unread cells.
    QVERIFY(t.setData(t.index(1, 3), u"１，０００.５"_s, Qt::EditRole));
    QCOMPARE(t.cellText(1, u"LING_SHOU_JIA"_s), u"1000.5"_s);
    QVERIFY(t.rowReadable(1));
    QCOMPARE(t.unreadCells(), QStringList{u"第1行“零售价”的“abc”不是数字"_s});
}

void ImportTableTest::longTextCutAtCharacters() {
    ImportTable t(columns());
    t.pasteColumn(u"tiaoma"_s, u"1"_s);
    // 100 characters take 300 bytes in UTF-8, so a limit of 255 counted in characters would let
    // this name through whole.
    t.pasteColumn(u"pinming"_s, QString(100, u'汉'));
    QCOMPARE(t.cellText(0, u"PIN_MING"_s), QString(85, u'汉'));  // 255 bytes of 3-byte characters
}

void ImportTableTest::removeAndClear() {
    ImportTable t(columns());
    t.pasteColumn(u"tiaoma"_s, u"1\n2\n3"_s);
    // Later rows move up: key 3 goes from index 2 to index 1 and is now shown as position 2.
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
    // The position column stays locked even in edit mode, since its number follows from the row's
    // place.
    QVERIFY(!(t.flags(t.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(t.setData(t.index(0, 3), u"7.5"_s, Qt::EditRole));
    // The grid shows two decimals, whereas cellText() gives the shortest form, 7.5.
    QCOMPARE(t.data(t.index(0, 3), Qt::DisplayRole).toString(), u"7.50"_s);
    // Typed as a price list shows it.
    QVERIFY(t.setData(t.index(0, 3), u"¥1,000.00"_s, Qt::EditRole));
    QCOMPARE(t.data(t.index(0, 3), Qt::DisplayRole).toString(), u"1000.00"_s);
    // Puts a known value back, which the refused edit below must leave in place.
    QVERIFY(t.setData(t.index(0, 3), u"7.5"_s, Qt::EditRole));
    // A price that is no number is refused with a message; the cell keeps its value.
    QSignalSpy refused(&t, &ImportTable::editRefused);
    QVERIFY(!t.setData(t.index(0, 3), u"12abc"_s, Qt::EditRole));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.first().first().toString(), ImportTable::Not_A_Number(u"12abc"_s));
    QCOMPARE(t.cellText(0, u"LING_SHOU_JIA"_s), u"7.5"_s);
    // Emptying a cell in the grid leaves it without a value, unlike a blank pasted line, which
    // gives 0.
    QVERIFY(t.setData(t.index(0, 3), QString(), Qt::EditRole));
    QVERIFY(!t.cell(0, u"LING_SHOU_JIA"_s).isValid());
}

QTEST_GUILESS_MAIN(ImportTableTest)
#include "import_table_test.moc"
