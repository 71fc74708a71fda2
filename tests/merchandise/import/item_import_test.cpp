/*
 * Checks the import without any window: text is pasted into an ImportTable built from
 * ItemImport::Import_Columns, and Import_Rows writes that table to a test database. Barcodes are
 * pasted first because they create the rows which later columns fill. Each test runs on a new
 * TestDb holding one seeded item, and imported items are read back with ID>1. The outcome is
 * checked twice, in the returned counts and message and in the stored rows. Tests with a _data
 * function run once for each row it adds.
 */
#include "core/lists/ImportTable.h"
#include "merchandise/import/ItemImport.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The item batch import: columns pasted into its table, then written all or nothing.
class ItemImportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pastes_data();
    void pastes();
    void skipsExistingAndRepeatedBarcodes_data();
    void skipsExistingAndRepeatedBarcodes();
    void valuesAsPasted();
    void refusedRowImportsNothing();
    void unreadRowsLeftOut_data();
    void unreadRowsLeftOut();

private:
    Database& db() { return m_t->db(); }
    QVariant scalar(const QString& sql, const QVariantList& values = {}) { return db().scalar(sql, values); }
    // For pastes that must succeed: pasteColumn returns its refusal as text, and an empty string
    // means the column was taken.
    void paste(ImportTable& t, const char* word, const QString& text) {
        QCOMPARE(t.pasteColumn(QString::fromLatin1(word), text), QString());
    }
    int items() { return scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO"_s).toInt(); }

    std::unique_ptr<TestDb> m_t;
    // A fixed time handed to Import_Rows, so the stored time stamp can be compared exactly.
    const QDateTime m_now{QDate(2024, 5, 6), QTime(9, 30)};
};

void ItemImportTest::init() {
    m_t = std::make_unique<TestDb>();
    // The ID comes from the generator, so items imported later follow it without a clash. The
    // barcode is in lower case to be matched against AB690001 in the skipping test.
    db().exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING) VALUES (?, 'ab690001', '旧商品')"_s,
              {db().Next_Generator_Id(u"SHANG_PIN_BIAO"_s)});
}

void ItemImportTest::cleanup() {
    m_t.reset();
}

// Each row pastes the barcodes, then one more column; the table is read back as
// "barcode|value" per row.
void ItemImportTest::pastes_data() {
    QTest::addColumn<QString>("barcodes");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("table");
    const QString three = u"A1\nA2\nA3\n"_s;
    QTest::newRow("barcodes trimmed, CR LF")
        << u" A1 \r\nA2\r\n"_s << QString() << QString() << QString() << QStringList{u"A1|"_s, u"A2|"_s};
    // A blank line in the middle keeps its place, since dropping it would shift each later column
    // against the barcodes. A line break at the end adds no row.
    QTest::newRow("blank barcode line gives a row")
        << u"A1\n\nA3"_s << QString() << QString() << QString() << QStringList{u"A1|"_s, u"|"_s, u"A3|"_s};
    QTest::newRow("names trimmed, blank line empty")
        << three << u"pinming"_s << u"  可乐 \n\n薯片"_s << QString()
        << QStringList{u"A1|可乐"_s, u"A2|"_s, u"A3|薯片"_s};
    QTest::newRow("more lines than rows: the rest ignored")
        << three << u"leibie"_s << u"饮料\n零食\n饮料\n日用\n"_s << QString()
        << QStringList{u"A1|饮料"_s, u"A2|零食"_s, u"A3|饮料"_s};
    // The refusal comes before any cell is written: all three prices stay empty, including the two
    // that had a line.
    QTest::newRow("fewer lines than rows refused")
        << three << u"lingshoujia"_s << u"1\n2\n"_s << ImportTable::Paste_Too_Few_Lines
        << QStringList{u"A1|"_s, u"A2|"_s, u"A3|"_s};
    // A blank line in a number column becomes 0, whereas in a text column it stays empty.
    QTest::newRow("prices: spaces, blank, negative")
        << three << u"lingshoujia"_s << u" 12.5 \n\n-3"_s << QString()
        << QStringList{u"A1|12.5"_s, u"A2|0"_s, u"A3|-3"_s};
    QTest::newRow("numbers in the forms a price list shows")
        << three << u"kucunshuliang"_s << u"1,234\n¥5\n１２"_s << QString()
        << QStringList{u"A1|1234"_s, u"A2|5"_s, u"A3|12"_s};
    // Kept as pasted, so that the row is not imported as 0.
    QTest::newRow("texts that are no number stay as they are")
        << three << u"jinjia"_s << u"12abc\n1.2.3\n1e3"_s << QString()
        << QStringList{u"A1|12abc"_s, u"A2|1.2.3"_s, u"A3|1e3"_s};
    QTest::newRow("empty paste refused") << three << u"guige"_s << u" \n\t\n"_s << ImportTable::Paste_Empty
                                         << QStringList{u"A1|"_s, u"A2|"_s, u"A3|"_s};
    // 'a' and 85 three-byte characters are 256 bytes: the last character goes whole.
    QTest::newRow("long text cut at a whole character")
        << u"A1"_s << u"gongyingshang"_s << u"a"_s + QString(85, u'汉') << QString()
        << QStringList{u"A1|a"_s + QString(84, u'汉')};
}

void ItemImportTest::pastes() {
    QFETCH(QString, barcodes);
    QFETCH(QString, word);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QStringList, table);
    ImportTable t(ItemImport::Import_Columns());
    paste(t, "tiaoma", barcodes);
    QString field;
    // pasteColumn takes a column's word but cellText its field name, so the field is looked up
    // here. The check for an empty word keeps barcode-only rows from matching a column that has no
    // word.
    for (const ImportColumn& c : t.columns()) {
        if (!word.isEmpty() && c.word == word)
            field = c.field;
    }
    // Rows without a word test the barcode paste alone.
    if (!word.isEmpty())
        QCOMPARE(t.pasteColumn(word, text), message);
    QStringList rows;
    for (int r = 0; r < t.rows(); ++r)
        rows << t.cellText(r, u"TIAO_MA"_s) + u'|' + (field.isEmpty() ? QString() : t.cellText(r, field));
    QCOMPARE(rows, table);
}

void ItemImportTest::skipsExistingAndRepeatedBarcodes_data() {
    QTest::addColumn<bool>("skipExisting");
    QTest::addColumn<QStringList>("stored");  // barcodes of the new items in id order
    // Pasted: new, existing in other case, blank, the first again in other case, another.
    QTest::newRow("option ticked") << true << QStringList{u"N1"_s, QString(), u"N2"_s};
    // With the option off all five rows go in, even n1 beside N1, so the skipping is done by the
    // import and not by a constraint of the database.
    QTest::newRow("option off") << false << QStringList{u"N1"_s, u"AB690001"_s, QString(), u"n1"_s, u"N2"_s};
}

void ItemImportTest::skipsExistingAndRepeatedBarcodes() {
    QFETCH(bool, skipExisting);
    QFETCH(QStringList, stored);
    ImportTable t(ItemImport::Import_Columns());
    paste(t, "tiaoma", u"N1\nAB690001\n\nn1\nN2\n"_s);
    // With the option on, AB690001 and n1 are skipped whatever their case, giving 3 imported and 2
    // skipped of 5. The blank barcode is no duplicate and is stored.
    const ItemImport::Result r = ItemImport::Import_Rows(db(), t, skipExisting, m_now);
    QCOMPARE(r.message, QString());
    QCOMPARE(r.imported, int(stored.size()));
    QCOMPARE(r.skipped, 5 - int(stored.size()));
    QStringList barcodes;
    // An empty and a null QString compare equal, so the blank barcode matches whether it is stored
    // as NULL or as an empty text.
    for (const QVariant& v : db().column(u"SELECT TIAO_MA FROM SHANG_PIN_BIAO WHERE ID>1 ORDER BY ID"_s))
        barcodes << v.toString();
    QCOMPARE(barcodes, stored);
}

// Texts as pasted (NULL when never filled), numbers only when filled (the column's default
// otherwise, a pasted 0 stays 0), the item enabled with the import's time stamp; the
// remaining flags keep their defaults.
void ItemImportTest::valuesAsPasted() {
    // The defaults are changed so that each source of a value can be told apart: a price of 7 can
    // only come from the column default, and a state of 1 only from the import.
    db().exec(u"ALTER TABLE SHANG_PIN_BIAO ALTER LING_SHOU_JIA SET DEFAULT 7"_s);
    db().exec(u"ALTER TABLE SHANG_PIN_BIAO ALTER ZHUANG_TAI SET DEFAULT 0"_s);
    ImportTable t(ItemImport::Import_Columns());
    paste(t, "tiaoma", u"B1\nB2\n"_s);
    paste(t, "pinming", u"可乐\n薯片\n"_s);
    paste(t, "lingshoujia", u"0\n3.5\n"_s);
    paste(t, "kucunshuliang", u"24\n-2\n"_s);
    paste(t, "danwei", u"瓶\n袋\n"_s);
    // Cells accept setData only once the table is editable, as in the window's edit mode.
    t.setEditable(true);
    // Clears the pasted 3.5 of B2. An emptied number counts as not filled, so the row must be
    // stored with the default 7 and not with 0.
    QVERIFY(t.setData(t.index(1, t.columnOf(u"LING_SHOU_JIA"_s)), QString(), Qt::EditRole));
    // The profit rate is filled by an edit instead of a paste, and only for B1.
    QVERIFY(t.setData(t.index(0, t.columnOf(u"LI_RUN_LV"_s)), u"25"_s, Qt::EditRole));
    const ItemImport::Result r = ItemImport::Import_Rows(db(), t, true, m_now);
    QCOMPARE(r.message, QString());
    QCOMPARE(r.imported, 2);
    const QList<QVariantList> rows = db().rows(
        u"SELECT TIAO_MA, PIN_MING, LING_SHOU_JIA, KU_CUN_SHU_LIANG, LI_RUN_LV, DAN_WEI, LEI_BIE, "
        u"ZHUANG_TAI, CAN_YU_DA_ZHE, SHI_JIAN FROM SHANG_PIN_BIAO WHERE ID>1 ORDER BY ID"_s);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][0].toString(), u"B1"_s);
    QCOMPARE(rows[0][1].toString(), u"可乐"_s);
    // The pasted 0 is written as 0 and does not fall back to the default 7.
    QCOMPARE(toMoney(rows[0][2]), Money());
    QCOMPARE(toMoney(rows[1][2]), Money::fromUnits(7));
    QCOMPARE(toMoney(rows[0][3]), Money::fromUnits(24));
    QCOMPARE(toMoney(rows[1][3]), Money::fromUnits(-2));
    QCOMPARE(toMoney(rows[0][4]), Money::fromUnits(25));
    QCOMPARE(rows[1][5].toString(), u"袋"_s);
    // The category column was never pasted, so the import stores NULL for it.
    QVERIFY(rows[0][6].isNull());
    QCOMPARE(rows[0][7].toInt(), 1);
    QCOMPARE(rows[1][8].toInt(), 1);
    QCOMPARE(rows[1][9].toDateTime(), m_now);
}

// A row the database refuses (here a trigger) stops the import naming the row: no item is
// written, the change log is untouched and the table keeps every row as it was.
void ItemImportTest::refusedRowImportsNothing() {
    db().exec(u"CREATE EXCEPTION E_NO_BAD 'bad item'"_s);
    db().exec(
        u"CREATE TRIGGER T_NO_BAD FOR SHANG_PIN_BIAO BEFORE INSERT AS BEGIN "
        u"IF (NEW.PIN_MING = '坏') THEN EXCEPTION E_NO_BAD; END"_s);
    // Both counts are taken before the import, because C1 is accepted before C2 fails and anything
    // written for it must be undone.
    const int before = items();
    const int changes = scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAN_DONG_BIAO"_s).toInt();
    ImportTable t(ItemImport::Import_Columns());
    paste(t, "tiaoma", u"C1\nC2\nC3\n"_s);
    paste(t, "pinming", u"好\n坏\n好\n"_s);
    const ItemImport::Result r = ItemImport::Import_Rows(db(), t, true, m_now);
    QVERIFY2(r.message.startsWith(u"第2行（条码C2）不能导入："_s), qPrintable(r.message));
    // The database's own text is passed on inside the message, between the row's name and the
    // closing sentence.
    QVERIFY(r.message.contains(u"bad item"_s));
    QVERIFY(r.message.endsWith(u"没有导入任何商品。"_s));
    QCOMPARE(r.imported, 0);
    QCOMPARE(items(), before);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAN_DONG_BIAO"_s).toInt(), changes);
    QCOMPARE(t.rows(), 3);
    QCOMPARE(t.cellText(1, u"PIN_MING"_s), u"坏"_s);
    // Put right, the same table imports whole.
    t.setEditable(true);
    // Only the refused cell is changed; the other rows are imported from the same table, without
    // pasting again.
    QVERIFY(t.setData(t.index(1, t.columnOf(u"PIN_MING"_s)), u"好"_s, Qt::EditRole));
    QCOMPARE(ItemImport::Import_Rows(db(), t, true, m_now).imported, 3);
    QCOMPARE(items(), before + 3);
}

// Every number column: a cell that is no number leaves its row out, the other rows go in with
// the numbers their cells show.
void ItemImportTest::unreadRowsLeftOut_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("column");
    // Built from the column list itself, so a number column added there is tested too. Columns
    // without a word cannot be pasted and are left out.
    for (const ImportColumn& c : ItemImport::Import_Columns()) {
        if (c.kind == ImportColumn::Number && !c.word.isEmpty())
            QTest::newRow(qPrintable(c.word)) << c.word << c.field;
    }
}

void ItemImportTest::unreadRowsLeftOut() {
    QFETCH(QString, word);
    QFETCH(QString, column);
    ImportTable t(ItemImport::Import_Columns());
    paste(t, "tiaoma", u"U1\nU2\nU3\nU4\n"_s);
    paste(t, "pinming", u"甲\n乙\n丙\n丁\n"_s);
    QStringList unread;
    // An unreadable cell does not refuse the paste: the return value stays empty and the cell is
    // reported through the list instead.
    QCOMPARE(t.pasteColumn(word, u"1,280.00\nabc\n１２\n¥6.5\n"_s, &unread), QString());
    QCOMPARE(unread.size(), 1);
    // Only the two ends are compared, because the column caption between them differs from one
    // data row to the next.
    QVERIFY2(unread.first().startsWith(u"第2行“"_s) && unread.first().endsWith(u"”的“abc”不是数字"_s),
             qPrintable(unread.first()));
    const int before = items();
    const ItemImport::Result r = ItemImport::Import_Rows(db(), t, true, m_now);
    // A row left out as unreadable is no failure: the message stays empty and the row is counted
    // in unread.
    QCOMPARE(r.message, QString());
    QCOMPARE(r.imported, 3);
    QCOMPARE(r.unread, 1);
    QCOMPARE(items(), before + 3);
    QStringList stored;
    // The column name is put into the statement as text, since an identifier cannot be a bound
    // value; it comes from Import_Columns.
    for (const QVariantList& row :
         db().rows(u"SELECT TIAO_MA, %1 FROM SHANG_PIN_BIAO WHERE ID>1 ORDER BY ID"_s.arg(column)))
        stored << row.at(0).toString() + u'|' + toMoney(row.at(1)).toPlainString();
    // U2 is the row with abc and is missing. The others are compared as plain numbers, so 1,280.00
    // reads 1280.
    QCOMPARE(stored, (QStringList{u"U1|1280"_s, u"U3|12"_s, u"U4|6.5"_s}));
}

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(ItemImportTest)
#include "item_import_test.moc"
