/*
 * Tests SqlSearch in two layers. Reads_Only() judges the text alone, after Statement_Text() has
 * prepared it, and is fed literals, quoted names and comments that could hide a generator move.
 * Run() and Run_Into() then execute statements on a new database, where the tests compare rows and
 * generator values before and after. Run() throws DbError, while Run_Into() returns an error text,
 * empty on success, and leaves the list closed on failure. The last test compares a search text
 * with a row and needs no database.
 */
#include "administration/maintenance/logic/SqlSearch.h"
#include "core/base/Money.h"
#include "core/lists/TableQuery.h"
#include "support/ServerDb.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The SQL search's statements: only reads run, in a transaction that cannot write, every
// column type comes back as the grid needs it, and at most the limit of rows is read.
class SqlSearchTest : public QObject {
    Q_OBJECT
private slots:
    void readsOnly_data();
    void readsOnly();
    void refusedStatementsChangeNothing();
    void aProcedureThatWritesIsRefused();
    void generatorsNeverMove_data();
    void generatorsNeverMove();
    void engineReadsTheLiterals();
    void misspeltTableClosesTheList();
    void columnTypes();
    void rowLimit();
    void throughTheServer();
    void find_data();
    void find();
};

// The check has to split the text exactly as the engine does. If it thinks a literal ends later
// than it really does, a generator call can sit unseen in what it takes for text. When in doubt,
// the expected answer is false.
void SqlSearchTest::readsOnly_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("reads");
    QTest::newRow("select") << u"select * from SHUI_LV_BIAO"_s << true;
    QTest::newRow("leading blanks, capitals") << u"  SELECT 1 FROM RDB$DATABASE"_s << true;
    // A statement may begin with WITH as well as SELECT.
    QTest::newRow("common table expression")
        << u"with a as (select 1 x from rdb$database) select * from a"_s << true;
    QTest::newRow("update") << u"update SHUI_LV_BIAO set SHUI_LV=1"_s << false;
    QTest::newRow("delete") << u"delete from SHUI_LV_BIAO"_s << false;
    QTest::newRow("execute block") << u"execute block returns (i int) as begin i=1; suspend; end"_s << false;
    // Moves a generator although it is a SELECT, so looking at the first word is not enough.
    QTest::newRow("gen_id") << u"select gen_id(S_SHUI_LV_BIAO_ID, 1) from rdb$database"_s << false;
    QTest::newRow("gen_id spaced") << u"select GEN_ID (S_SHUI_LV_BIAO_ID,1) from rdb$database"_s << false;
    // Two blanks and a line break between the words: the phrase is matched word by word, not as a
    // fixed string.
    QTest::newRow("next value for") << u"select next  value\nfor S_SHUI_LV_BIAO_ID from rdb$database"_s
                                    << false;
    // Inside a text the name is only data, so the statement may run.
    QTest::newRow("gen_id in a text") << u"select 'gen_id(x,1)' from rdb$database"_s << true;
    QTest::newRow("gen_id in a comment") << u"select 1 from rdb$database -- no gen_id here"_s << true;
    // Something after the semicolon makes it a second statement. A lone semicolon at the end is
    // accepted, as misspeltTableClosesTheList() shows.
    QTest::newRow("second statement") << u"select 1 from rdb$database; delete from SHUI_LV_BIAO"_s << false;
    QTest::newRow("quote inside a text") << u"select 'it''s' from rdb$database"_s << true;
    // A doubled quote does not end a text, so everything from the first quote to the last is one
    // literal and the gen_id in it is never called.
    QTest::newRow("doubled quotes keep the text going")
        << u"select 'a'', gen_id(g,1), ''' from rdb$database"_s << true;
    // q'...' literals with any delimiter; a quote inside one does not end it.
    QTest::newRow("q-literal hides a quote before a generator")
        << u"select q'{'}' as a, gen_id(S_LIU_SHUI_HAO_ID, -5) as g from rdb$database"_s << false;
    // A delimiter that is not a bracket closes itself: q'#'#' holds one quote and ends at #'.
    // Reading q'#' as the whole literal would put the next quote in the wrong place.
    QTest::newRow("q-literal of another delimiter")
        << u"select q'#'#' as a, gen_id(S_LIU_SHUI_HAO_ID, 1) from rdb$database"_s << false;
    // The prefix counts in either case, and the round bracket is closed by its partner.
    QTest::newRow("Q-literal in capitals") << u"select Q'('), next value for g from rdb$database"_s << false;
    QTest::newRow("q-literal in brackets") << u"select q'[it's]' from rdb$database"_s << true;
    QTest::newRow("q-literal in parentheses") << u"select q'(a'b)' from rdb$database"_s << true;
    QTest::newRow("q-literal in angle brackets") << u"select q'<x>' from rdb$database"_s << true;
    QTest::newRow("q-literal with !") << u"select q'!a'b!' from rdb$database"_s << true;
    QTest::newRow("q-literal holding gen_id") << u"select q'{gen_id(g,1)}' from rdb$database"_s << true;
    // Refused wherever the literal is taken to end: at the first }' an unclosed quote remains
    // behind it, at the last one gen_id is in plain view.
    QTest::newRow("q-literal whose end the engine finds later")
        << u"select q'{}}'}' , gen_id(g,1) from rdb$database"_s << false;
    QTest::newRow("q-literal not ended") << u"select q'{abc from rdb$database"_s << false;
    // Here q is the last letter of a name, so the quote opens an ordinary text '{' and the later
    // quote is never closed.
    QTest::newRow("quote after a name ending in q")
        << u"select abq'{'}', gen_id(g,1) from rdb$database"_s << false;
    // Read as a q-literal this would be harmless. After an underscore the q belongs to the
    // introducer, which leaves an ordinary text and an unclosed quote.
    QTest::newRow("q after an introducer") << u"select _q'{'}' from rdb$database"_s << false;
    // The same holds when the q directly follows a digit.
    QTest::newRow("q after a number") << u"select 1q'{'}' from rdb$database"_s << false;
    QTest::newRow("hex literal") << u"select x'41' from rdb$database"_s << true;
    // Quoted names.
    QTest::newRow("quoted name") << u"select 1 as \"a\"\"b\" from rdb$database"_s << true;
    // The single quote inside the double quotes opens no text, so the gen_id after the name is
    // still seen.
    QTest::newRow("quoted name hides no quote")
        << u"select 1 as \"it's\", gen_id(g,1) from rdb$database"_s << false;
    // Quoting the function's name does not get it past the check.
    QTest::newRow("quoted GEN_ID") << u"select \"GEN_ID\"(g,1) from rdb$database"_s << false;
    // Characters beyond ASCII are allowed in quoted names and texts; the row with full-width
    // letters shows that they are refused elsewhere.
    QTest::newRow("Chinese quoted name") << u"select 1 as \"金额\", '王' from rdb$database"_s << true;
    // Comments.
    QTest::newRow("quote in a block comment") << u"select 1 /* ' */ from rdb$database"_s << true;
    // The quote belongs to the comment. Taken as the start of a text, it would swallow the gen_id
    // behind it.
    QTest::newRow("block comment before a generator")
        << u"select 1 /* ' */ , gen_id(g,1) from rdb$database"_s << false;
    QTest::newRow("line comment ends at the line")
        << u"select 1 -- '\n, gen_id(g,1) from rdb$database"_s << false;
    // A carriage return alone ends the comment too, so the gen_id after it counts.
    QTest::newRow("line comment ends at CR") << u"select 1 -- x\r, gen_id(g,1) from rdb$database"_s << false;
    // A comment or text left open is refused, as it is unclear what the rest would be.
    QTest::newRow("block comment not ended") << u"select 1 from rdb$database /* x"_s << false;
    QTest::newRow("text not ended") << u"select 'abc from rdb$database"_s << false;
    // Any spelling of a generator move.
    QTest::newRow("gen_id in mixed case")
        << u"select Gen_Id(S_SHUI_LV_BIAO_ID, 1) from rdb$database"_s << false;
    // A comment separates words just as a blank does.
    QTest::newRow("gen_id after a comment") << u"select/**/gen_id(g,1) from rdb$database"_s << false;
    // A number ends where the letters begin, so 1gen_id is read as 1 followed by gen_id.
    QTest::newRow("gen_id after a number") << u"select 1gen_id(g,1) from rdb$database"_s << false;
    QTest::newRow("next value with a comment")
        << u"select next /* x */ value for g from rdb$database"_s << false;
    // Only the full phrase next value for is refused; next by itself is an ordinary name.
    QTest::newRow("a column called next") << u"select 1 as next from rdb$database"_s << true;
    QTest::newRow("set generator") << u"set generator S_LIU_SHUI_HAO_ID to 1"_s << false;
    QTest::newRow("alter sequence") << u"alter sequence S_LIU_SHUI_HAO_ID restart with 1"_s << false;
    QTest::newRow("execute procedure") << u"execute procedure P"_s << false;
    // These only look like gen_id. Letters of this kind outside quotes are refused rather than
    // interpreted.
    QTest::newRow("full-width letters") << u"select ｇｅｎ_ｉｄ(g,1) from rdb$database"_s << false;
    QTest::newRow("control character") << u"select 1\u0001 from rdb$database"_s << false;
}

// The statement goes through Statement_Text() first, so the check judges the prepared text and not
// the raw input.
void SqlSearchTest::readsOnly() {
    QFETCH(QString, statement);
    QFETCH(bool, reads);
    QCOMPARE(SqlSearch::Reads_Only(SqlSearch::Statement_Text(statement)), reads);
}

// Refused statements must leave the stored rate at 8 and the generator where it was, and the list
// must not stay open.
void SqlSearchTest::refusedStatementsChangeNothing() {
    TestDb t;
    Database& db = t.db();
    db.exec(u"INSERT INTO SHUI_LV_BIAO (ID, SHUI_LV) VALUES (1, 8)"_s);
    const qint64 before = db.Current_Generator_Id(u"SHUI_LV_BIAO"_s);
    TableQuery list(db, QString());
    for (const QString& sql :
         {u"update SHUI_LV_BIAO set SHUI_LV=9"_s, u"select gen_id(S_SHUI_LV_BIAO_ID, 5) from rdb$database"_s,
          u"select next value for S_SHUI_LV_BIAO_ID from rdb$database"_s}) {
        QCOMPARE(SqlSearch::Run_Into(list, sql), SqlSearch::Statement_Error);
        QVERIFY(!list.isOpen());
    }
    QCOMPARE(db.scalar(u"SELECT SHUI_LV FROM SHUI_LV_BIAO"_s).toDouble(), 8.0);
    QCOMPARE(db.Current_Generator_Id(u"SHUI_LV_BIAO"_s), before);
    // Even past the text check, the engine is asked what the statement is.
    QVERIFY_THROWS_EXCEPTION(DbError, SqlSearch::Run(db, u"update SHUI_LV_BIAO set SHUI_LV=9"_s));
    QCOMPARE(db.scalar(u"SELECT SHUI_LV FROM SHUI_LV_BIAO"_s).toDouble(), 8.0);
}

// The statement is a plain SELECT, so its text gives nothing away. The INSERT inside the procedure
// fails because the transaction cannot write, and no row 99 is left.
void SqlSearchTest::aProcedureThatWritesIsRefused() {
    TestDb t;
    Database& db = t.db();
    // SUSPEND is what makes the procedure usable in a FROM clause.
    db.exec(
        u"CREATE PROCEDURE P_WRITES RETURNS (X INTEGER) AS BEGIN INSERT INTO RI_ZHI_BIAO (ID) VALUES (99); "
        "X = 1; SUSPEND; END"_s);
    TableQuery list(db, QString());
    QCOMPARE(SqlSearch::Run_Into(list, u"select * from P_WRITES"_s), SqlSearch::Statement_Error);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM RI_ZHI_BIAO WHERE ID=99"_s).toInt(), 0);
}

// Whatever the text, no generator moves: through q'...' literals, procedures, functions and
// views that call one, in any spelling.
void SqlSearchTest::generatorsNeverMove_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("q-literal")
        << u"select q'{'}' as a, gen_id(S_LIU_SHUI_HAO_ID, -5) as g from rdb$database"_s;
    QTest::newRow("procedure") << u"select * from P_MOVES"_s;
    // The engine turns unquoted names into capitals, so this is the same procedure as in the row
    // above.
    QTest::newRow("procedure in small letters") << u"select * from p_moves"_s;
    QTest::newRow("procedure quoted") << u"select * from \"P_MOVES\""_s;
    QTest::newRow("function") << u"select f_moves() from rdb$database"_s;
    QTest::newRow("view") << u"select * from V_MOVES"_s;
    QTest::newRow("execute block")
        << u"execute block returns (n bigint) as begin n = gen_id(S_LIU_SHUI_HAO_ID, 1); suspend; end"_s;
}

// A read-only transaction is not enough here, since Firebird lets GEN_ID move a generator even in
// one, and a rollback does not undo it. The statement has to be refused before it runs, which the
// unchanged value proves.
void SqlSearchTest::generatorsNeverMove() {
    QFETCH(QString, sql);
    // A new database for each row, so creating the same procedure, function and view again does
    // not clash.
    TestDb t;
    Database& db = t.db();
    db.exec(
        u"CREATE PROCEDURE P_MOVES RETURNS (N BIGINT) AS BEGIN N = GEN_ID(S_LIU_SHUI_HAO_ID, 1); "
        "SUSPEND; END"_s);
    db.exec(u"CREATE FUNCTION F_MOVES RETURNS BIGINT AS BEGIN RETURN GEN_ID(S_LIU_SHUI_HAO_ID, 1); END"_s);
    db.exec(u"CREATE VIEW V_MOVES (N) AS SELECT GEN_ID(S_LIU_SHUI_HAO_ID, 1) FROM RDB$DATABASE"_s);
    const qint64 before = db.Current_Generator_Id(u"LIU_SHUI_HAO"_s);
    TableQuery list(db, QString());
    QCOMPARE(SqlSearch::Run_Into(list, sql), SqlSearch::Statement_Error);
    QVERIFY(!list.isOpen());
    QCOMPARE(db.Current_Generator_Id(u"LIU_SHUI_HAO"_s), before);
}

// The literals the check reads are the engine's: q'{'}' is one quote.
void SqlSearchTest::engineReadsTheLiterals() {
    TestDb t;
    TableQuery list(t.db(), QString());
    // The empty result means success, so the engine accepts the same literals that Reads_Only()
    // lets through.
    QCOMPARE(SqlSearch::Run_Into(list,
                                 u"select q'{'}' as a, q'!x'y!' as b, 'c''d' as c, x'41' as d, "
                                 "1 as \"e\"\"f\" from rdb$database"_s),
             QString());
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.value(0, 0).toString(), u"'"_s);
    // In q'!x'y!' only a ! followed by a quote ends the literal, so the quote between x and y is
    // part of the value.
    QCOMPARE(list.value(0, 1).toString(), u"x'y"_s);
    QCOMPARE(list.value(0, 2).toString(), u"c'd"_s);
    // The doubled quote in a quoted name stands for one quote in the column's name.
    QCOMPARE(list.field(4).name, u"e\"f"_s);
}

// A failed search must not leave the rows of the previous one on show, so the list is opened
// successfully first and has to be closed and empty after the error.
void SqlSearchTest::misspeltTableClosesTheList() {
    TestDb t;
    TableQuery list(t.db(), QString());
    QCOMPARE(SqlSearch::Run_Into(list, u"select * from SHUI_LV_BIAO;"_s), QString());
    QVERIFY(list.isOpen());
    QCOMPARE(SqlSearch::Run_Into(list, u"select * from SHUI_LV_BIAOO"_s), SqlSearch::Statement_Error);
    QVERIFY(!list.isOpen());
    QCOMPARE(list.rowCount(), 0);
}

// Reads one row with a column for each type and checks the value as well as the field kind where
// the grid depends on it.
void SqlSearchTest::columnTypes() {
    TestDb t;
    Database& db = t.db();
    db.exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, XIAO_FEI_JIN_E, SHI_JIAN) VALUES "
        "(7, 'VIP07', '王小明', 12.3456, '2026-12-10 17:30:05.1230')"_s);
    // The subselect below may return one row at most, so rows already present have to go first.
    db.exec(u"DELETE FROM SHU_XING_BIAO"_s);
    db.exec(u"INSERT INTO SHU_XING_BIAO (DAN_WEI) VALUES ('个\n箱')"_s);
    SqlSearch::Result r;
    try {
        r = SqlSearch::Run(
            db,
            u"select ID, KA_HAO, XING_MING, XIAO_FEI_JIN_E, SHI_JIAN, CAST(SHI_JIAN AS DATE) D, "
            "CAST(SHI_JIAN AS TIME) T, CAST(2.5 AS DOUBLE PRECISION) F, CAST(-3.25 AS NUMERIC(9,2)) N, "
            "CAST(123456789012 AS BIGINT) B, CAST('ab' AS CHAR(4)) C, TRUE BOOL, NULL NOTHING, "
            "(select DAN_WEI from SHU_XING_BIAO) LISTS from HUI_YUAN_BIAO"_s);
    } catch (const DbError& e) {
        // Reports the engine's own message, which an uncaught exception would not show.
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(r.rows.size(), 1);
    QStringList names;
    for (const FieldDef& f : r.fields)
        names << f.name;
    QCOMPARE(names,
             (QStringList{u"ID"_s, u"KA_HAO"_s, u"XING_MING"_s, u"XIAO_FEI_JIN_E"_s, u"SHI_JIAN"_s, u"D"_s,
                          u"T"_s, u"F"_s, u"N"_s, u"B"_s, u"C"_s, u"BOOL"_s, u"NOTHING"_s, u"LISTS"_s}));
    const QVector<QVariant>& row = r.rows.first();
    QCOMPARE(row[0].toLongLong(), 7);
    QCOMPARE(row[1].toString(), u"VIP07"_s);
    QCOMPARE(row[2].toString(), u"王小明"_s);
    QCOMPARE(r.fields[3].kind, FieldKind::Currency);
    // Money counts in ten-thousandths, so 12.3456 is held as 123456 with nothing rounded off.
    QCOMPARE(row[3].value<Money>(), Money::fromRaw(123456));
    // The fraction .1230 arrives as 123 milliseconds.
    QCOMPARE(row[4].toDateTime(), QDateTime(QDate(2026, 12, 10), QTime(17, 30, 5, 123)));
    QCOMPARE(row[5].toDate(), QDate(2026, 12, 10));
    QCOMPARE(row[6].toTime(), QTime(17, 30, 5, 123));
    QCOMPARE(r.fields[7].kind, FieldKind::Float);
    QCOMPARE(row[7].toDouble(), 2.5);
    // Two decimals are scaled up to four: -3.25 becomes -32500.
    QCOMPARE(row[8].value<Money>(), Money::fromRaw(-32500));
    // Too large for 32 bits, so a narrower conversion on the way would show.
    QCOMPARE(row[9].toLongLong(), 123456789012LL);
    // CHAR(4) pads the value with blanks to four characters; they have to be removed.
    QCOMPARE(row[10].toString(), u"ab"_s);
    QCOMPARE(row[11].toBool(), true);
    QVERIFY(row[12].isNull());
    // The line break inside the cell must survive.
    QCOMPARE(row[13].toString(), u"个\n箱"_s);
}

// Five rows exist. A limit of 3 gives three rows and the truncated mark. A limit of 5 gives all of
// them without the mark, so reaching the limit is not enough: there has to be a further row.
void SqlSearchTest::rowLimit() {
    TestDb t;
    for (int id = 1; id <= 5; ++id)
        t.db().exec(u"INSERT INTO SHUI_LV_BIAO (ID) VALUES (?)"_s, {id});
    const QString sql = u"select ID from SHUI_LV_BIAO order by ID"_s;
    SqlSearch::Result r = SqlSearch::Run(t.db(), sql, 3);
    QCOMPARE(r.rows.size(), 3);
    QVERIFY(r.truncated);
    r = SqlSearch::Run(t.db(), sql, 5);
    QCOMPARE(r.rows.size(), 5);
    QVERIFY(!r.truncated);
}

// Repeats a read and a refused delete over a server connection, where the other tests use TestDb.
void SqlSearchTest::throughTheServer() {
    ServerDb server;
    auto till = server.connectTill(u"sql-search-till"_s);
    till->exec(u"INSERT INTO SHUI_LV_BIAO (ID, SHUI_LV) VALUES (3, 13)"_s);
    TableQuery list(*till, QString());
    QCOMPARE(SqlSearch::Run_Into(list, u"select ID, SHUI_LV from SHUI_LV_BIAO"_s), QString());
    QCOMPARE(list.rowCount(), 1);
    // The rate comes back as an amount: 13 whole units, not 13 of the smallest step.
    QCOMPARE(list.value(0, 1).value<Money>(), Money::fromUnits(13));
    QCOMPARE(SqlSearch::Run_Into(list, u"delete from SHUI_LV_BIAO"_s), SqlSearch::Statement_Error);
    QCOMPARE(till->scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(), 1);
}

// The row searched holds the text 8%, the integer 42, the amount 12.5 and a date. A search matches
// if one cell equals the whole search text.
void SqlSearchTest::find_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("a text as typed") << u"8%"_s << true;
    QTest::newRow("a text is compared whole") << u"8"_s << false;
    QTest::newRow("an integer") << u"42"_s << true;
    QTest::newRow("an amount") << u"12.5"_s << true;
    // Amounts are compared by value, so trailing zeros make no difference.
    QTest::newRow("an amount with more zeros") << u"12.5000"_s << true;
    QTest::newRow("a date as shown") << u"2026-12-10"_s << true;
    // 13 must not match 12.5, so amounts are not rounded for the comparison.
    QTest::newRow("nothing equal") << u"13"_s << false;
}

void SqlSearchTest::find() {
    QFETCH(QString, text);
    QFETCH(bool, matches);
    const QVector<FieldDef> fields = {{u"A"_s, {}, FieldKind::Text},
                                      {u"B"_s, {}, FieldKind::Integer},
                                      {u"C"_s, {}, FieldKind::Currency},
                                      {u"D"_s, {}, FieldKind::Date}};
    // Values and field definitions belong together by position, so each value must have the type
    // its field's kind calls for.
    const QVector<QVariant> row = {u"8%"_s, 42, QVariant::fromValue(Money::fromRaw(125000)),
                                   QDate(2026, 12, 10)};
    QCOMPARE(SqlSearch::Row_Matches(fields, row, text), matches);
}

QTEST_MAIN(SqlSearchTest)
#include "sql_search_test.moc"
