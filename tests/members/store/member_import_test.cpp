/*
 * Checks the batch import of members: text is pasted column by column into an ImportTable, and one
 * Import_Rows call writes the rows to HUI_YUAN_BIAO. Each test starts from a new database with a
 * single member, card old1, so a refused import must leave a count of 1. Results are checked both
 * in the returned counts or message and in the table itself. Import_Rows is handed its time and
 * its no-discount rate, which keeps the stored values predictable.
 */
#include "core/lists/ImportTable.h"
#include "members/store/MemberImport.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The member batch import: the pasted table written all or nothing.
class MemberImportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void skipsEmptyAndExistingCards_data();
    void skipsEmptyAndExistingCards();
    void valuesAsPasted();
    void badOpeningDateImportsNothing();
    void tooLongValueNamesTheRow();
    void openingDates_data();
    void openingDates();
    void unreadRowsLeftOut_data();
    void unreadRowsLeftOut();

private:
    Database& db() { return m_t->db(); }
    QVariant scalar(const QString& sql, const QVariantList& values = {}) { return db().scalar(sql, values); }
    // An empty answer from pasteColumn means that the column was accepted. The test that expects
    // unreadable cells calls pasteColumn itself, because it also needs the list of them.
    void paste(ImportTable& t, const char* word, const QString& text) {
        QCOMPARE(t.pasteColumn(QString::fromLatin1(word), text), QString());
    }

    std::unique_ptr<TestDb> m_t;
    // A fixed time, so the stored creation time can be compared exactly.
    const QDateTime m_now{QDate(2024, 5, 6), QTime(9, 30)};
};

void MemberImportTest::init() {
    m_t = std::make_unique<TestDb>();
    // The ID comes from the generator, as it must for later imports not to meet an ID already
    // used. The card is in lower case so that OLD1 can test the comparison.
    db().exec(u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO) VALUES (?, 'old1')"_s,
              {db().Next_Generator_Id(u"HUI_YUAN_BIAO"_s)});
}

void MemberImportTest::cleanup() {
    m_t.reset();
}

void MemberImportTest::skipsEmptyAndExistingCards_data() {
    QTest::addColumn<bool>("skipExisting");
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("skipped");
    // Cards: new, OLD1 (stored as old1), blank, new again in other case, another.
    QTest::newRow("existing skipped") << true << 2 << 3;
    // With skipping on, N1 and N2 go in, while OLD1, the blank and n1, which repeats N1 from the
    // same paste, stay out: 2 and 3. With it off only the blank is left out, so n1 is stored
    // beside N1: 4 and 1.
    QTest::newRow("existing imported") << false << 4 << 1;
}

void MemberImportTest::skipsEmptyAndExistingCards() {
    QFETCH(bool, skipExisting);
    QFETCH(int, imported);
    QFETCH(int, skipped);
    ImportTable t(MemberImport::Import_Columns());
    paste(t, "kahao", u"N1\nOLD1\n\nn1\nN2\n"_s);
    // The empty line in the middle is a row of its own, which keeps the columns aligned; the line
    // break at the end adds none.
    QCOMPARE(t.rows(), 5);
    const MemberImport::Result r = MemberImport::Import_Rows(db(), t, skipExisting, Money(), m_now);
    QCOMPARE(r.message, QString());
    QCOMPARE(r.imported, imported);
    QCOMPARE(r.skipped, skipped);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt(), 1 + imported);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE KA_HAO IS NULL OR KA_HAO=''"_s).toInt(), 0);
}

// Texts as pasted; a blank rate gives no discount, a rate in full-width digits its number; the
// points ratio and points only when pasted; never tax exempt; creation time and opening date.
void MemberImportTest::valuesAsPasted() {
    ImportTable t(MemberImport::Import_Columns());
    paste(t, "kahao", u"M1\nM2\n"_s);
    paste(t, "xingming", u"张三\n李四\n"_s);
    paste(t, "shengri", u"03-15\n农历 08-15\n"_s);
    paste(t, "zhekoulv", u"95\n８５\n"_s);
    paste(t, "jifen", u"10\n\n"_s);
    paste(t, "kaikariqi", u"2023-02-01\n\n"_s);
    t.setEditable(true);
    // Blanks the 95 just pasted for M1, as a user would in the grid, for which editing was turned
    // on first. The row must then take the rate 100 passed to Import_Rows.
    QVERIFY(t.setData(t.index(0, t.columnOf(u"ZHE_KOU_LV"_s)), QString(), Qt::EditRole));
    const MemberImport::Result r = MemberImport::Import_Rows(db(), t, true, Money::fromUnits(100), m_now);
    QCOMPARE(r.imported, 2);
    const QList<QVariantList> rows = db().rows(
        u"SELECT KA_HAO, XING_MING, SHENG_RI, ZHE_KOU_LV, JI_FEN, JI_FEN_BI, MIAN_SHUI, SHI_JIAN, "
        "KAI_KA_RI_QI, MI_MA FROM HUI_YUAN_BIAO WHERE ID>1 ORDER BY ID"_s);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][1].toString(), u"张三"_s);
    QCOMPARE(rows[1][2].toString(), u"农历 08-15"_s);
    QCOMPARE(toMoney(rows[0][3]), Money::fromUnits(100));  // blanked in the grid: no discount
    QCOMPARE(toMoney(rows[1][3]), Money::fromUnits(85));   // "８５"
    QCOMPARE(toMoney(rows[0][4]), Money::fromUnits(10));
    QCOMPARE(toMoney(rows[1][4]), Money());  // an empty line is no number: 0
    QCOMPARE(toMoney(rows[0][5]), Money());  // never pasted: the column default
    QCOMPARE(rows[0][6].toInt(), 0);
    QCOMPARE(rows[0][7].toDateTime(), m_now);
    QCOMPARE(rows[0][8].toDate(), QDate(2023, 2, 1));
    // A blank opening date stays NULL and is not filled in from m_now.
    QVERIFY(rows[1][8].isNull());
    QVERIFY(rows[0][9].isNull());  // never pasted
}

void MemberImportTest::badOpeningDateImportsNothing() {
    ImportTable t(MemberImport::Import_Columns());
    paste(t, "kahao", u"M1\nM2\nM3\n"_s);
    // The second date has the right form but names a day that does not exist. M1 stands before it
    // and M3 after it, both valid, so a count still at 1 shows that neither was kept.
    paste(t, "kaikariqi", u"2023-02-01\n2023-02-30\n2023-03-01\n"_s);
    const MemberImport::Result r = MemberImport::Import_Rows(db(), t, true, Money(), m_now);
    QCOMPARE(r.imported, 0);
    QVERIFY2(r.message.startsWith(u"第2行的开卡日期“2023-02-30”不是日期。"_s), qPrintable(r.message));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt(), 1);
}

void MemberImportTest::tooLongValueNamesTheRow() {
    ImportTable t(MemberImport::Import_Columns());
    paste(t, "kahao", u"M1\nM2\n"_s);
    // The password of M2 is 150 characters long, more than its column takes. The message has to
    // give both the row and the card, and M1, which was acceptable, must not remain.
    paste(t, "mima", u"ok\n"_s + QString(150, u'x') + u'\n');
    const MemberImport::Result r = MemberImport::Import_Rows(db(), t, true, Money(), m_now);
    QVERIFY2(r.message.startsWith(u"第2行（卡号M2）不能导入："_s), qPrintable(r.message));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt(), 1);
}

void MemberImportTest::openingDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("dashes") << u"2023-2-1"_s << QDate(2023, 2, 1);
    QTest::newRow("slashes with a time") << u"2023/02/01 10:00:00"_s << QDate(2023, 2, 1);
    QTest::newRow("dots") << u"2023.2.1"_s << QDate(2023, 2, 1);
    QTest::newRow("digits") << u"20230201"_s << QDate(2023, 2, 1);
    // Text that cannot be read gives an invalid QDate, the same answer as for a day that does not
    // exist.
    QTest::newRow("no date") << u"明天"_s << QDate();
    QTest::newRow("no such day") << u"2023-02-30"_s << QDate();
}

void MemberImportTest::openingDates() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(MemberImport::Parse_Opening_Date(text), date);
}

// Every number column: a cell that is no number leaves its member out, the others go in with
// the numbers their cells show.
void MemberImportTest::unreadRowsLeftOut_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("column");
    // The rows are built from the import's own column list, so a number column added there is
    // tested without a change here.
    for (const ImportColumn& c : MemberImport::Import_Columns()) {
        if (c.kind == ImportColumn::Number)
            QTest::newRow(qPrintable(c.word)) << c.word << c.field;
    }
}

void MemberImportTest::unreadRowsLeftOut() {
    QFETCH(QString, word);
    QFETCH(QString, column);
    ImportTable t(MemberImport::Import_Columns());
    paste(t, "kahao", u"U1\nU2\nU3\nU4\n"_s);
    QStringList unread;
    // Line by line: 1,280.00 loses its grouping comma and reads 1280, 九五 is not read as a number,
    // the full-width １２ reads 12, and ¥6.5 loses its currency sign.
    QCOMPARE(t.pasteColumn(word, u"1,280.00\n九五\n１２\n¥6.5\n"_s, &unread), QString());
    QCOMPARE(unread.size(), 1);
    // Only the start and end of the message are compared, because the column name between them
    // changes with the data row.
    QVERIFY2(unread.first().startsWith(u"第2行“"_s) && unread.first().endsWith(u"”的“九五”不是数字"_s),
             qPrintable(unread.first()));
    const MemberImport::Result r = MemberImport::Import_Rows(db(), t, true, Money::fromUnits(100), m_now);
    QCOMPARE(r.message, QString());
    // Unlike a bad opening date, an unreadable number does not stop the import: the message stays
    // empty, U2 is counted as unread and the other three go in.
    QCOMPARE(r.imported, 3);
    QCOMPARE(r.unread, 1);
    QStringList stored;
    // A column name cannot be bound as a value, so it is put into the statement as text; it comes
    // from Import_Columns.
    for (const QVariantList& row :
         db().rows(u"SELECT KA_HAO, %1 FROM HUI_YUAN_BIAO WHERE ID>1 ORDER BY ID"_s.arg(column)))
        stored << row.at(0).toString() + u'|' + toMoney(row.at(1)).toPlainString();
    QCOMPARE(stored, (QStringList{u"U1|1280"_s, u"U3|12"_s, u"U4|6.5"_s}));
}

QTEST_GUILESS_MAIN(MemberImportTest)
#include "member_import_test.moc"
