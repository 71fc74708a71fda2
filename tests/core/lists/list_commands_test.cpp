/*
 * Runs list searching, CSV export and import, reopening and confirmed deletion against a test
 * database. Before each test, init() builds a new database, adds three employees beside the admin
 * row it already holds, and opens a list over them, so expected row counts start from four. Where
 * a command asks the user something, the test queues the file names or answers first and the
 * command takes them in order. The import tests write a CSV file into the database's folder, load
 * it, then compare the returned message and row count with what the table really holds.
 */
#include "core/base/CsvExchange.h"
#include "core/base/UserPrompts.h"
#include "core/db/DbError.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "core/lists/TableSearch.h"
#include "core/lists/WholeList.h"
#include "support/TestDb.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

// The list query, the search statement and the list commands over YUAN_GONG_BIAO.
class ListCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void search_data();
    void search();
    void searchSkipsColumnsTooShort_data();
    void searchSkipsColumnsTooShort();
    void searchDescendingPutsHighestIdFirst();
    void exportWritesVisibleColumnsButTheFirst();
    void importGivesNewIds();
    void importIsAllOrNothing_data();
    void importIsAllOrNothing();
    void importReadsAmountsAndLeavesOutUnreadLines_data();
    void importReadsAmountsAndLeavesOutUnreadLines();
    void importEngineErrorNamesTheLine();
    void importOfTooManyRowsIsRefusedFirst();
    void reopenKeepsRowAndDropsFilter();
    void reopenOfAListWithoutIdsKeepsThePosition();
    void wholeListThatFailsPartWayIsNotExported();
    void deleteAsksFirst();

private:
    void addEmployee(int id, const QString& code, const QString& name, const QString& phone);
    QStringList codes() const;

    // The list works on the database inside m_t, so m_t has to be created first and released last.
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<TableQuery> m_list;
};

// QtTest calls this before each test function and again before each row of a data table, so rows
// written by one case are gone in the next.
void ListCommandsTest::init() {
    m_t = std::make_unique<TestDb>();
    // The ids are given explicitly and lie above the admin row's, so admin comes first in
    // ascending order and last in descending order. The values serve the searches: a name with a
    // quote, a Chinese name, capitals inside a word, and one phone number shared by c1 and c3.
    addEmployee(20, QStringLiteral("c1"), QStringLiteral("O'Brien"), QStringLiteral("555"));
    addEmployee(21, QStringLiteral("c2"), QStringLiteral("张三丰"), QStringLiteral("666"));
    addEmployee(22, QStringLiteral("c3"), QStringLiteral("xABy"), QStringLiteral("555"));
    m_list = std::make_unique<TableQuery>(m_t->db(), QStringLiteral("YUAN_GONG_BIAO"));
    // The labels matter beyond display: the search takes its columns by label, the export writes
    // them as the header, and import messages name a column by them.
    m_list->setDisplayLabel(QStringLiteral("DAI_MA"), QStringLiteral("员工编号"));
    m_list->setDisplayLabel(QStringLiteral("XING_MING"), QStringLiteral("姓名"));
    m_list->setDisplayLabel(QStringLiteral("DIAN_HUA"), QStringLiteral("电话"));
    m_list->setDisplayLabel(QStringLiteral("YONG_JIN_LV"), QStringLiteral("销售提成率%"));
    m_list->setDisplayLabel(QStringLiteral("SHI_JIAN"), QStringLiteral("创建时间"));
    // ID is the first column, so an export starting at column 1 leaves out just the id.
    m_list->setVisibleFields({QStringLiteral("ID"), QStringLiteral("DAI_MA"), QStringLiteral("XING_MING"),
                              QStringLiteral("DIAN_HUA"), QStringLiteral("YONG_JIN_LV"),
                              QStringLiteral("SHI_JIAN")});
    m_list->setSortField(QStringLiteral("ID"), true);
    m_list->open();
}

// The test object lives on through the whole run, so the pointers are reset here by hand, the list
// before the database it reads.
void ListCommandsTest::cleanup() {
    m_list.reset();
    m_t.reset();
}

// Rate and creation time are the same for each added employee; the tests for date searches and
// exported lines rely on these fixed values.
void ListCommandsTest::addEmployee(int id, const QString& code, const QString& name, const QString& phone) {
    m_t->db().exec(
        QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING, DIAN_HUA, YONG_JIN_LV, SHI_JIAN) "
                       "VALUES (?, ?, ?, ?, 1.5, '2024-03-01 08:00:00')"),
        {id, code, name, phone});
}

// Returns the codes in the list's current row order, so comparing them checks the sorting as well
// as which rows are there.
QStringList ListCommandsTest::codes() const {
    QStringList list;
    const int f = m_list->fieldIndex(QStringLiteral("DAI_MA"));
    for (int r = 0; r < m_list->rowCount(); ++r)
        list << m_list->value(r, f).toString();
    return list;
}

// Each row gives the typed text, the labels of the checked columns and the codes expected, in
// ascending id order.
void ListCommandsTest::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("found");
    const QStringList all = {QStringLiteral("员工编号"), QStringLiteral("姓名"), QStringLiteral("电话"),
                             QStringLiteral("销售提成率%"), QStringLiteral("创建时间")};
    QTest::newRow("a quote is searched as typed") << u"'"_s << all << QStringList{u"c1"_s};
    QTest::newRow("quote inside a word") << u"O'B"_s << all << QStringList{u"c1"_s};
    QTest::newRow("chinese text") << u"张三"_s << all << QStringList{u"c2"_s};
    QTest::newRow("letter case ignored, text trimmed") << u"  ab "_s << all << QStringList{u"c3"_s};
    // 555 is the phone number of c1 and c3, but with just the name column checked neither may be
    // found.
    QTest::newRow("only the checked column") << u"555"_s << QStringList{u"姓名"_s} << QStringList{};
    QTest::newRow("one column, two rows")
        << u"555"_s << QStringList{u"电话"_s} << QStringList{u"c1"_s, u"c3"_s};
    // Pasted into the statement, this text would close a bracket and add a condition that holds
    // for each row. Passed as a value it is plain characters that no row contains, so the result
    // is empty.
    QTest::newRow("a statement in the text stays text") << u"x') or (1=1"_s << all << QStringList{};
    QTest::newRow("numbers and dates are searched as text")
        << u"2024-03"_s << all << QStringList{u"c1"_s, u"c2"_s, u"c3"_s};
}

void ListCommandsTest::search() {
    QFETCH(QString, text);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, found);
    const SearchStatement s = Build_Search_Statement(*m_list, columns, text);
    // One value is bound for each checked column, so a column dropped without notice would show
    // here.
    QCOMPARE(s.values.size(), columns.size());
    // The typed text must travel in the values and not in the SQL. For the case of a lone quote
    // this means that the statement contains no quote character at all.
    QVERIFY(!s.sql.contains(text.trimmed()));
    m_list->setSql(s.sql, s.values);
    m_list->open();
    QCOMPARE(codes(), found);
}

// The number of terms is checked apart from the rows found, because a column that is wrongly kept
// or dropped need not change the result.
void ListCommandsTest::searchSkipsColumnsTooShort_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("terms");
    QTest::addColumn<QStringList>("found");
    const QStringList all = {QStringLiteral("员工编号"), QStringLiteral("姓名"), QStringLiteral("电话"),
                             QStringLiteral("销售提成率%"), QStringLiteral("创建时间")};
    // Numbers and dates are searched as 64-character texts; the text columns hold 255.
    QTest::newRow("long text: the number and date columns are left out") << all << 3 << QStringList{u"c4"_s};
    QTest::newRow("no column can hold the text") << QStringList{u"创建时间"_s} << 0 << QStringList{};
}

// A search text longer than a column can hold must leave that column out of the statement and
// still give one that opens.
void ListCommandsTest::searchSkipsColumnsTooShort() {
    QFETCH(QStringList, columns);
    QFETCH(int, terms);
    QFETCH(QStringList, found);
    // 70 characters is more than the 64 of the number and date columns and less than the 255 of
    // the text columns. Of the five columns three remain, which gives the 3 terms expected.
    const QString name = QString(70, u'长');
    // The stored name has an x in front, 71 characters in all, so the row is found only if the
    // search also matches inside a value.
    addEmployee(23, QStringLiteral("c4"), u'x' + name, QStringLiteral("1"));
    const SearchStatement s = Build_Search_Statement(*m_list, columns, name);
    QCOMPARE(s.values.size(), terms);
    m_list->setSql(s.sql, s.values);
    m_list->open();
    // With no usable column there are 0 terms. The statement must still be valid and find nothing,
    // rather than fail or return the whole table.
    QVERIFY(m_list->isOpen());
    QCOMPARE(codes(), found);
}

// The codes are read right after the sort field changes, without another open(), so the change has
// to reorder the open list by itself.
void ListCommandsTest::searchDescendingPutsHighestIdFirst() {
    m_list->setSortField(QStringLiteral("ID"), false);
    QCOMPARE(codes().first(), QStringLiteral("c3"));
    QCOMPARE(codes().last(), QStringLiteral("admin"));
}

void ListCommandsTest::exportWritesVisibleColumnsButTheFirst() {
    const QString file = m_t->folder() + QStringLiteral("/list.csv");
    ScriptedPrompts prompts;
    prompts.fileAnswers << file;
    // The 1 is the first column to write, which skips the ID at column 0.
    QVERIFY(ListCommands::Export_CSV(prompts, *m_list, 1));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = LegacyCodec().decode(f.readAll());
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header line and four rows: admin, c1, c2 and c3.
    QCOMPARE(lines.size(), 5);
    // The creation time leads here although init() names it last among the visible fields, so the
    // file's column order is not the order of that call.
    QCOMPARE(lines.first(), QStringLiteral("创建时间,员工编号,姓名,电话,销售提成率%"));
    // Each value is written with a tab in front, while the header cells have none. The stored rate
    // 1.5 comes out with four decimals.
    QVERIFY(lines.contains(QStringLiteral("\t2024-03-01 08:00:00,\tc2,\t张三丰,\t666,\t1.5000")));
}

void ListCommandsTest::importGivesNewIds() {
    const QString file = m_t->folder() + QStringLiteral("/list.csv");
    ScriptedPrompts prompts;
    // The first answer is used by the export and the second by the import, so the list is read
    // back from the file it has just written.
    prompts.fileAnswers << file << file;
    QVERIFY(ListCommands::Export_CSV(prompts, *m_list, 1));
    // Taken between export and import, so that an id handed out by the import can be told from
    // this earlier generator value.
    const qint64 before = m_t->db().Current_Generator_Id(QStringLiteral("YUAN_GONG_BIAO"));
    QVERIFY(ListCommands::Import_CSV(prompts, m_t->db(), *m_list, QStringLiteral("YUAN_GONG_BIAO")));
    QVERIFY(prompts.messages.isEmpty());
    // Four rows were exported and the same four are added again, as a repeated code is no
    // obstacle. The count comes from the list, which must therefore show the new rows without the
    // test reopening it.
    QCOMPARE(m_list->rowCount(), 8);
    QSqlQuery q = m_t->db().exec(QStringLiteral(
        "SELECT ID, XING_MING, YONG_JIN_LV FROM YUAN_GONG_BIAO WHERE DAI_MA='c2' ORDER BY ID"));
    // c2 must now exist twice. The second next() moves to the row with the larger id, and its
    // values are the ones compared.
    QVERIFY(q.next());
    QVERIFY(q.next());
    QVERIFY(q.value(0).toLongLong() > before);
    QCOMPARE(q.value(1).toString(), QStringLiteral("张三丰"));
    QCOMPARE(toMoney(q.value(2)), Money::parseOrZero(u"1.5"));
}

// The header has five columns; the first bad line has six cells and the second has four. Both must
// stop the import, unlike an unreadable value, which costs just its own line.
void ListCommandsTest::importIsAllOrNothing_data() {
    QTest::addColumn<QString>("badLine");
    QTest::addColumn<QString>("message");
    QTest::newRow("too many columns")
        << u"\t,\tn2,\tname,\t1,\t2,\textra"_s << u"第3行的列数多于表格的列数，导入停止。"_s;
    QTest::newRow("fewer columns than the header")
        << u"\t,\tn2,\tname,\t1"_s << u"第3行只有4列，少于标题行的5列（文件可能不完整），导入停止。"_s;
}

void ListCommandsTest::importIsAllOrNothing() {
    QFETCH(QString, badLine);
    QFETCH(QString, message);
    const QString file = m_t->folder() + QStringLiteral("/bad.csv");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(LegacyCodec().encode(QStringLiteral("创建时间,员工编号,姓名,电话,销售提成率%\r\n"
                                                "\t,\tn1,\t李四,\t1,\t2\r\n") +
                                 badLine + QStringLiteral("\r\n")));
    f.close();
    const CsvLoadResult result =
        ListCommands::Load_Table_CSV(m_t->db(), *m_list, file, QStringLiteral("YUAN_GONG_BIAO"));
    QCOMPARE(result.message, u"文件“bad.csv”："_s + message + u"没有导入任何记录。"_s);
    QCOMPARE(result.rowsAdded, 0);
    // Still the four rows from init(): n1 must not remain, although nothing was wrong with its
    // line.
    QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM YUAN_GONG_BIAO")).toInt(), 4);
}

// Lines in UTF-8 or in the legacy code page: amounts in the forms a spreadsheet or a price list
// shows are read as a money box reads them; a line holding a value that does not fit its
// column (a rate that is no number, a text too long) is left out and named with its column,
// and the other lines go in.
void ListCommandsTest::importReadsAmountsAndLeavesOutUnreadLines_data() {
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("lines");      // after the header
    QTest::addColumn<QStringList>("added");  // code|rate of the new rows, in file order
    QTest::addColumn<QString>("message");    // after the file's name
    // Each case runs once per encoding, so four cases give eight data rows, and the expected
    // results do not depend on the encoding.
    for (const bool utf8 : {true, false}) {
        const char* const code = utf8 ? "UTF-8" : "GB18030";
        // The quotes around 1,280.00 keep its comma from splitting the cell. Full-width digits and
        // both forms of the yuan sign must give ordinary amounts, for example ￥6.50 is stored as
        // 6.5.
        QTest::addRow("%s: thousands separators, yuan signs, full-width digits", code)
            << utf8
            << u"\t,\tn1,\t李四,\t1,\"1,280.00\"\r\n\t,\tn2,\t王五,\t2,¥5\r\n"
               "\t,\tn3,\t赵六,\t3,１２\r\n\t,\tn4,\t孙七,\t4,￥6.50\r\n"_s
            << QStringList{u"n1|1280"_s, u"n2|5"_s, u"n3|12"_s, u"n4|6.5"_s} << QString();
        QTest::addRow("%s: a rate that is no number leaves its line out", code)
            << utf8
            << u"\t,\tn1,\t李四,\t1,¥5\r\n\t,\tn2,\t王五,\t2,百分之五\r\n\t,\tn3,\t赵六,\t3,１２\r\n"
               "\t,\tn4,\t孙七,\t4,1e3\r\n"_s
            << QStringList{u"n1|5"_s, u"n3|12"_s}
            << u"以下各行的数据不能读取，没有导入：\n第3行“销售提成率%”不是数字\n第5行“销售提成率%”不是数字"_s;
        // A code of 300 characters exceeds the limit of 255. Its line is left out whole and not
        // shortened, and n2 after it still goes in.
        QTest::addRow("%s: a value too long leaves its line out", code)
            << utf8
            << QStringLiteral("\t,\t%1,\tname,\t1,\t2\r\n\t,\tn2,\t王五,\t2,3\r\n").arg(QString(300, u'x'))
            << QStringList{u"n2|3"_s}
            << u"以下各行的数据不能读取，没有导入：\n第2行“员工编号”的值超过255个字"_s;
        QTest::addRow("%s: every line left out", code)
            << utf8 << u"\t,\tn1,\t李四,\t1,abc\r\n"_s << QStringList()
            << u"以下各行的数据不能读取，没有导入：\n第2行“销售提成率%”不是数字"_s;
    }
}

void ListCommandsTest::importReadsAmountsAndLeavesOutUnreadLines() {
    QFETCH(bool, utf8);
    QFETCH(QString, lines);
    QFETCH(QStringList, added);
    QFETCH(QString, message);
    const QString file = m_t->folder() + QStringLiteral("/rates.csv");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QString text = u"创建时间,员工编号,姓名,电话,销售提成率%\r\n"_s + lines;
    f.write(utf8 ? text.toUtf8() : LegacyCodec().encode(text));
    f.close();
    const CsvLoadResult result =
        ListCommands::Load_Table_CSV(m_t->db(), *m_list, file, QStringLiteral("YUAN_GONG_BIAO"));
    // A clean import returns an empty message, without even the file name; otherwise the name
    // comes before the list of lines left out.
    QCOMPARE(result.message, message.isEmpty() ? QString() : u"文件“rates.csv”："_s + message);
    QCOMPARE(result.rowsAdded, int(added.size()));
    QStringList stored;
    // The pattern n% picks out the imported rows, since the codes from init() start with a or c.
    // Ordering by id gives file order, because ids are handed out line by line.
    for (const QVariantList& row : m_t->db().rows(QStringLiteral(
             "SELECT DAI_MA, YONG_JIN_LV FROM YUAN_GONG_BIAO WHERE DAI_MA LIKE 'n%' ORDER BY ID")))
        stored << row.at(0).toString() + u'|' + toMoney(row.at(1)).toPlainString();
    QCOMPARE(stored, added);
    // The open list must already show the added rows, again without a call to open() here.
    QCOMPARE(m_list->rowCount(), 4 + int(added.size()));
}

// An error of the engine (here an id that is taken) reaches the user in Chinese with its line.
void ListCommandsTest::importEngineErrorNamesTheLine() {
    m_t->db().exec(QStringLiteral("SET GENERATOR S_YUAN_GONG_BIAO_ID TO 19"));  // the next id, 20, is c1's
    const QString file = m_t->folder() + QStringLiteral("/clash.csv");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("创建时间,员工编号,姓名,电话,销售提成率%\r\n\t,\tn1,\t李四,\t1,\t2\r\n").toUtf8());
    f.close();
    const CsvLoadResult result =
        ListCommands::Load_Table_CSV(m_t->db(), *m_list, file, QStringLiteral("YUAN_GONG_BIAO"));
    // Just the start and the end of the message are fixed; the text between them is left open and
    // is printed if the check fails.
    QVERIFY2(result.message.startsWith(u"文件“clash.csv”：第2行导入失败：输入的值与已有记录重复。"_s),
             qPrintable(result.message));
    QVERIFY(result.message.endsWith(u"没有导入任何记录。"_s));
    QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM YUAN_GONG_BIAO")).toInt(), 4);
}

// A file of more rows than a list can hold in memory is refused before anything is written.
void ListCommandsTest::importOfTooManyRowsIsRefusedFirst() {
    const QString file = m_t->folder() + QStringLiteral("/big.csv");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("创建时间,员工编号,姓名,电话,销售提成率%\r\n").toUtf8());
    const QByteArray row = QStringLiteral("\t,\tn1,\t李四,\t1,\t2\r\n").toUtf8();
    // The loop includes the limit itself and so writes one row more than allowed, the smallest
    // file that must be refused.
    for (int i = 0; i <= ListCommands::Max_Import_Rows; ++i)
        f.write(row);
    f.close();
    const CsvLoadResult result =
        ListCommands::Load_Table_CSV(m_t->db(), *m_list, file, QStringLiteral("YUAN_GONG_BIAO"));
    // The first number in the message is the count of rows found in the file, the second is the
    // limit.
    QCOMPARE(result.message,
             u"文件“big.csv”："_s + ListCommands::Too_Many_Rows_Text.arg(ListCommands::Max_Import_Rows + 1)
                                        .arg(ListCommands::Max_Import_Rows));
    QCOMPARE(result.rowsAdded, 0);
    QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM YUAN_GONG_BIAO")).toInt(), 4);
}

void ListCommandsTest::reopenKeepsRowAndDropsFilter() {
    // The filter leaves c2 and c3, so c3 is at position 1. After reopening, all four rows are back
    // and c3 is at position 3, so the row can be found again only by its id and not by its
    // position.
    m_list->setFilter([](const QVector<QVariant>& row) { return row.at(0).toInt() >= 21; });
    QVERIFY(m_list->locate(QStringLiteral("ID"), 22));
    ListCommands::Reopen_Query(*m_list);
    QVERIFY(!m_list->filtered());
    QCOMPARE(m_list->rowCount(), 4);
    QCOMPARE(m_list->currentValue(QStringLiteral("DAI_MA")).toString(), QStringLiteral("c3"));
}

// A grouped list has no ids: it comes back at the row position it was on.
void ListCommandsTest::reopenOfAListWithoutIdsKeepsThePosition() {
    TableQuery grouped(m_t->db(), QStringLiteral("YUAN_GONG_BIAO"));
    grouped.setSql(QStringLiteral("SELECT DIAN_HUA, COUNT(*) AS N FROM YUAN_GONG_BIAO GROUP BY DIAN_HUA"));
    grouped.open();
    QVERIFY(grouped.locate(QStringLiteral("DIAN_HUA"), QStringLiteral("666")));
    const int row = grouped.currentRow();
    // Row 0 would prove nothing, since a list that simply went back to its start would pass too.
    QVERIFY(row > 0);
    ListCommands::Reopen_Query(grouped);
    QCOMPARE(grouped.currentRow(), row);
    QCOMPARE(grouped.currentValue(QStringLiteral("DIAN_HUA")).toString(), QStringLiteral("666"));
}

// A long list whose second portion cannot be read: the export writes no file of blank rows and
// says why, and the failed read is not tried again for every further row.
void ListCommandsTest::wholeListThatFailsPartWayIsNotExported() {
    // Stands in for a table of nine rows read in portions of three. The first call has no last row
    // and returns ids 1 to 3; the next one passes a last row and throws.
    struct Source : RowSource {
        int reads = 0;
        qint64 total() const override { return 9; }
        QVector<Row> after(const Row* last, int count) override {
            ++reads;
            if (last)
                throw DbError(u"连接已断开"_s);
            QVector<Row> rows;
            for (int i = 0; i < count; ++i)
                rows << Row{i + 1};
            return rows;
        }
        QVector<Row> before(const Row*, int) override { return {}; }
    } source;
    WholeList whole(source, Text_Fields({u"ID"_s}), 3);
    const QString file = m_t->folder() + u"/whole.csv"_s;
    QCOMPARE(Save_Dataset_CSV(whole, file, 0, false), u"导出失败：连接已断开"_s);
    QVERIFY(!QFile::exists(file));
    // One read succeeded and one failed. Trying again for the rows still to come would raise this
    // count.
    QCOMPARE(source.reads, 2);
}

void ListCommandsTest::deleteAsksFirst() {
    ScriptedPrompts prompts;
    QVERIFY(m_list->locate(QStringLiteral("ID"), 21));
    // The first call is answered no and must return false, the second yes and must delete. Both
    // have to ask, so the question appears twice.
    prompts.questionAnswers << false << true;
    QVERIFY(!ListCommands::Delete_With_Confirm(prompts, *m_list));
    QVERIFY(ListCommands::Delete_With_Confirm(prompts, *m_list));
    QCOMPARE(prompts.questions, QStringList({QStringLiteral("删除记录 ？"), QStringLiteral("删除记录 ？")}));
    QCOMPARE(codes(), QStringList({QStringLiteral("admin"), QStringLiteral("c1"), QStringLiteral("c3")}));
    // scalar() gives an invalid value when no row matches, which shows that the row is gone from
    // the table and not just from the list.
    QVERIFY(!m_t->db().scalar(QStringLiteral("SELECT ID FROM YUAN_GONG_BIAO WHERE ID=21")).isValid());
}

// No widgets are used, so this main function creates no GUI application. The moc file has to be
// included after the class, because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(ListCommandsTest)
#include "list_commands_test.moc"
