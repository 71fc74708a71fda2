/*
 * Checks that the list of debtors over all time, read from the balances kept per name and phone,
 * is the same as what the specified statement computes from the debt rows. Cases are written as
 * text steps, which run carries out through the checkout, the receivables, the receipt deletion,
 * the data initialiser or plain SQL. After a step both readings are turned into text rows and
 * compared. The remaining tests cover which date range uses the kept balances, and how
 * SchemaUpgrade fills them in a database that has debts but no balances yet.
 */
#include "administration/maintenance/logic/DataInitialiser.h"
#include "core/db/DebtBalances.h"
#include "core/db/SchemaUpgrade.h"
#include "core/lists/TableQuery.h"
#include "core/logic/DateRangePresets.h"
#include "members/debts/CreditSale.h"
#include "members/debts/DebtAccounts.h"
#include "statistics/daily/logic/SaleDeletion.h"
#include "support/TestDb.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate All_First = DebtBalances::First_Day();
const QDate All_Last = DebtBalances::Last_Day();

// NULL is written "~" in the steps and shown "<null>" in the rows.
QVariant text(const QString& s) {
    // The null keeps its string type, so the parameter is bound as NULL and not as an empty text,
    // which would be another debtor.
    return s == u"~" ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

QString shown(const QVariant& v) {
    // The null test comes first because a null text would otherwise read as an empty one, and NULL
    // and "" could not be told apart in the expected rows.
    if (v.isNull())
        return u"<null>"_s;
    // Money is the program's own type, so its own conversion gives the text: a balance of -130
    // reads "-130", as the cases write it.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toPlainString();
    return v.toString();
}

QStringList shownRows(const QVector<QVector<QVariant>>& rows) {
    QStringList out;
    for (const QVector<QVariant>& r : rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << shown(v);
        out << cells.join(u'|');
    }
    return out;
}

// The specified statement over "所有", read as the list reads it.
QStringList plainRows(const Database& db) {
    // Runs the statement directly with the two bounds and not through search, which is free to
    // choose the kept balances; this makes it the independent side of the comparison.
    return shownRows(
        TableQuery::Read_Rows(db, DebtAccounts::Summary_Sql(),
                              {DebtAccounts::Range_Start(All_First), DebtAccounts::Range_End(All_Last)})
            .rows);
}

// The summary the accounts show over "所有".
QStringList summaryRows(DebtAccounts& a) {
    // Searches again on each call, so the rows include whatever was written since the last one.
    a.search(All_First, All_Last);
    TableQuery& q = a.ZQuery_Debt_Group();
    QStringList rows;
    for (int r = 0; r < q.rowCount(); ++r)
        rows << shown(q.value(r, 0)) + u'|' + shown(q.value(r, 1)) + u'|' + shown(q.value(r, 2));
    return rows;
}

// Both sources should give equal rows, so only the SQL text of the list tells which one was read.
bool readsKeptBalances(DebtAccounts& a) {
    return a.ZQuery_Debt_Group().sql().contains(DebtBalances::Table);
}

// One step of a case, fields separated by "|":
//   sale|name|phone|debt|receipt       a sale on credit posted by the checkout
//   repay|name|phone|amount            a repayment posted by the receivables
//   row|name|phone|amount|time         a row written by another program ("~": NULL)
//   delete|receipt                     the receipt deleted in the daily sales detail
//   update|receipt|assignment          the receipt's debt rows changed by another program
//   initialise                         the debts cleared by the data initialiser
void run(Database& db, const QString& step) {
    // Fields are taken by position, so a name, phone or assignment in a step can't contain "|".
    // Amounts must be readable, as the parsed value is used without a test.
    const QStringList f = step.split(u'|');
    const QString& what = f.at(0);
    if (what == u"sale") {
        Sell_On_Credit(db, f.at(1), f.at(2), *Money::parse(f.at(3)), f.at(4).toLongLong());
    } else if (what == u"repay") {
        // Posts directly, with no search, selection or prompt before it, so a debtor with a NULL
        // name or phone can be repaid too.
        DebtAccounts a(db);
        QCOMPARE(
            a.Post_Repayment(text(f.at(1)), text(f.at(2)), QVariant(), *Money::parse(f.at(3)), u"admin"_s),
            DebtAccounts::Repayment::Posted);
    } else if (what == u"row") {
        // The insert bypasses the program's classes, so the balances have to follow it inside the
        // database. The ID comes from the sequence, which keeps it distinct from the other rows
        // drawn from there.
        db.exec(
            u"INSERT INTO QIAN_ZHANG_BIAO (ID, KE_HU_XING_MING, LIAN_XI_DIAN_HUA, ZONG_JIN_E, SHI_JIAN) "
            "VALUES (GEN_ID(S_QIAN_ZHANG_BIAO_ID, 1), ?, ?, ?, ?)"_s,
            {text(f.at(1)), text(f.at(2)),
             f.at(3) == u"~" ? QVariant(QMetaType::fromType<double>()) : moneyValue(*Money::parse(f.at(3))),
             f.at(4) == u"~" ? QVariant(QMetaType::fromType<QDateTime>())
                             : QVariant(QDateTime::fromString(f.at(4), u"yyyy-MM-dd hh:mm:ss.zzz"_s))});
    } else if (what == u"delete") {
        QVERIFY(SaleDeletion::Delete_Receipt(db, f.at(1).toLongLong()).deleted);
    } else if (what == u"update") {
        // The assignment becomes part of the statement, which lets one step set several columns,
        // NULL or a TIMESTAMP literal; only the receipt number is bound.
        db.exec(u"UPDATE QIAN_ZHANG_BIAO SET "_s + f.at(2) + u" WHERE YE_WU_HAO_MA = ?"_s, {f.at(1)});
    } else if (what == u"initialise") {
        DataInitialiser(db).Clear({DataInitialiser::Debts}, {});
    } else {
        // A misspelt step fails the test instead of passing as one that did nothing.
        QFAIL(qPrintable(u"unknown step "_s + step));
    }
}

// Lies inside the range and carries milliseconds, because run reads times with the format that
// ends in zzz.
const char* Now_Row = "2026-03-01 10:00:00.000";

}  // namespace

// The receivables' list of every debtor of all time reads the kept balances, which give the
// rows, order and values of the specified statement after every kind of write.
class DebtBalancesTest : public QObject {
    Q_OBJECT
private slots:
    void keptRowsAreTheStatementRows_data();
    void keptRowsAreTheStatementRows();
    void otherRangesKeepTheStatement();
    void upgradeFillsAnExistingDatabaseOnce();
    void interruptedUpgradeFillsOnTheNextStart();
    void keptTextsCompareAsTheDebtRows();
};

void DebtBalancesTest::keptRowsAreTheStatementRows_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("summary");
    const QString now = QString::fromLatin1(Now_Row);
    QTest::newRow("credit sales") << QStringList{u"sale|张三|138|-100|1"_s, u"sale|张三|138|-30|2"_s,
                                                 u"sale|李四|139|-20|3"_s}
                                  << QStringList{u"张三|138|-130"_s, u"李四|139|-20"_s};
    QTest::newRow("a repayment") << QStringList{u"sale|张三|138|-100|1"_s, u"sale|张三|138|-30|2"_s,
                                                u"repay|张三|138|50"_s}
                                 << QStringList{u"张三|138|-80"_s};
    // A balance of 0 leaves the list: -100 + 100 removes 张三, and 李四 stays.
    QTest::newRow("repaying all") << QStringList{u"sale|张三|138|-100|1"_s, u"sale|李四|139|-20|2"_s,
                                                 u"repay|张三|138|100"_s}
                                  << QStringList{u"李四|139|-20"_s};
    QTest::newRow("debt again after repaying all")
        << QStringList{u"sale|张三|138|-100|1"_s, u"repay|张三|138|100"_s, u"sale|张三|138|-5|2"_s}
        << QStringList{u"张三|138|-5"_s};
    QTest::newRow("deleting a receipt with a debt")
        << QStringList{u"sale|张三|138|-100|1"_s, u"sale|张三|138|-30|2"_s, u"delete|1"_s}
        << QStringList{u"张三|138|-30"_s};
    QTest::newRow("deleting a customer's only receipt")
        << QStringList{u"sale|张三|138|-100|1"_s, u"delete|1"_s} << QStringList{};
    QTest::newRow("an update of the amount")
        << QStringList{u"sale|张三|138|-100|1"_s, u"update|1|ZONG_JIN_E = -70"_s}
        << QStringList{u"张三|138|-70"_s};
    // One update moves a debt between debtors: 张三 falls from -130 to -30, and 王五 with no phone
    // takes over the -100.
    QTest::newRow("an update of the name and the phone")
        << QStringList{u"sale|张三|138|-100|1"_s, u"sale|张三|138|-30|2"_s,
                       u"update|1|KE_HU_XING_MING = '王五', LIAN_XI_DIAN_HUA = NULL"_s}
        << QStringList{u"张三|138|-30"_s, u"王五|<null>|-100"_s};
    // Receipt 1 moves to just before the first day and its -100 drops out. Receipt 2 loses its
    // time, which empties the list, then returns at the first moment of the range with its -30.
    QTest::newRow("an update of the time out of the range and back")
        << QStringList{u"sale|张三|138|-100|1"_s, u"sale|张三|138|-30|2"_s,
                       u"update|1|SHI_JIAN = TIMESTAMP '1998-12-31 23:59:59.9990'"_s,
                       u"update|2|SHI_JIAN = NULL"_s,
                       u"update|2|SHI_JIAN = TIMESTAMP '1999-01-01 00:00:00'"_s}
        << QStringList{u"张三|138|-30"_s};
    // Phone 139 ends at -20 + 20 = 0 and disappears; 137 is listed before 138 though it was
    // written later.
    QTest::newRow("one name with two phones")
        << QStringList{u"sale|张三|138|-10|1"_s, u"sale|张三|139|-20|2"_s, u"repay|张三|139|20"_s,
                       u"sale|张三|137|-1|3"_s}
        << QStringList{u"张三|137|-1"_s, u"张三|138|-10"_s};
    // NULLs form one group like any equal value: -5 + 2 = -3 without name and phone, -10 - 1 = -11
    // for 张三 without a phone. They sort before the texts.
    QTest::newRow("NULL phone and NULL name")
        << QStringList{u"row|张三|~|-10|"_s + now, u"row|~|~|-5|"_s + now, u"row|~|138|-7|"_s + now,
                       u"row|张三|~|-1|"_s + now, u"repay|~|~|2"_s}
        << QStringList{u"<null>|<null>|-3"_s, u"<null>|138|-7"_s, u"张三|<null>|-11"_s};
    // Case separates debtors but trailing spaces don't: "abc" and "abc " add up to -12, while
    // "ABC" and "Abc" stay on their own.
    QTest::newRow("names that differ in case or trailing spaces")
        << QStringList{u"row|abc|1|-10|"_s + now, u"row|ABC|1|-5|"_s + now, u"row|abc |1|-2|"_s + now,
                       u"row|Abc|1 |-1|"_s + now}
        << QStringList{u"ABC|1|-5"_s, u"Abc|1 |-1"_s, u"abc |1|-12"_s};
    // Only -2 and -8 count, giving -10: the first and the last moment belong to the range, the
    // millisecond before it and a missing time do not.
    QTest::newRow("times at the range's edges")
        << QStringList{u"row|甲|1|-1|1998-12-31 23:59:59.999"_s, u"row|甲|1|-2|1999-01-01 00:00:00.000"_s,
                       u"row|甲|1|-4|~"_s, u"row|甲|1|-8|9999-12-31 23:59:59.999"_s}
        << QStringList{u"甲|1|-10"_s};
    // A NULL amount adds nothing and doesn't spoil the sum, so 乙 stays at -3; 甲 at 0 and 丙 with
    // NULL alone are not listed.
    QTest::newRow("amounts of zero and NULL") << QStringList{u"row|甲|1|0|"_s + now, u"row|乙|1|~|"_s + now,
                                                             u"row|乙|1|-3|"_s + now, u"row|丙|1|~|"_s + now}
                                              << QStringList{u"乙|1|-3"_s};
    QTest::newRow("the data initialiser")
        << QStringList{u"sale|张三|138|-100|1"_s, u"repay|张三|138|10"_s, u"sale|李四|139|-20|2"_s,
                       u"initialise"_s, u"sale|李四|139|-7|3"_s}
        << QStringList{u"李四|139|-7"_s};
}

void DebtBalancesTest::keptRowsAreTheStatementRows() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, summary);
    TestDb t;
    // The product that Sell_On_Credit puts on its line, with the same ID and barcode.
    t.db().exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, KU_CUN_SHU_LIANG) VALUES (1, '6901', '可乐', 100)"_s);
    DebtAccounts accounts(t.db());
    for (const QString& step : steps) {
        run(t.db(), step);
        // A failed check inside run only leaves run, so the loop has to stop here itself.
        if (QTest::currentTestFailed())
            return;
        // Compared after each step, so a difference that a later step would cancel out still
        // shows.
        QCOMPARE(summaryRows(accounts), plainRows(t.db()));
        QVERIFY(readsKeptBalances(accounts));
    }
    // The written-out rows catch the case where both readings agree on a wrong result.
    QCOMPARE(summaryRows(accounts), summary);
}

// Any range but "所有" runs the specified statement; "所有" is the kept range.
void DebtBalancesTest::otherRangesKeepTheStatement() {
    // If the presets and the kept range differed by a day, choosing "所有" would no longer match the
    // kept range.
    QCOMPARE(DateRangePresets::Min_Date(), All_First);
    QCOMPARE(DateRangePresets::Max_Date(), All_Last);
    TestDb t;
    DebtAccounts accounts(t.db());
    // One day less at either end is enough to need the statement, as the kept sums can't be split
    // by date.
    accounts.search(All_First.addDays(1), All_Last);
    QCOMPARE(accounts.ZQuery_Debt_Group().sql(), DebtAccounts::Summary_Sql());
    accounts.search(All_First, All_Last.addDays(-1));
    QCOMPARE(accounts.ZQuery_Debt_Group().sql(), DebtAccounts::Summary_Sql());
    accounts.search(All_First, All_Last);
    QVERIFY(readsKeptBalances(accounts));
}

namespace {

// The database as an older version left it: debt rows, no kept balances.
void removeKeptBalances(Database& db) {
    // The trigger goes before the tables, since Firebird refuses to drop a table that a trigger
    // still uses.
    db.exec(u"DROP TRIGGER "_s + DebtBalances::Trigger);
    db.exec(u"DROP TABLE "_s + DebtBalances::Table);
    db.exec(u"DROP TABLE "_s + DebtBalances::Lock_Table);
    QVERIFY(!DebtBalances::Ready(db));
    // Written while nothing keeps balances, so only a later fill can count them.
    for (const char* r : {"张三|138|-100|2026-03-01 10:00:00.000", "张三|138|30|2026-03-02 10:00:00.000",
                          "张三|~|-5|2026-03-02 10:00:00.000", "~|~|-6|2026-03-02 10:00:00.000",
                          "李四|139|-20|2026-03-02 10:00:00.000", "李四|139|20|2026-03-03 10:00:00.000",
                          "王五|140|-9|1998-03-03 10:00:00.000"})
        run(db, u"row|"_s + QString::fromUtf8(r));
}

// Counts the table itself, so it also sees rows the list would hide, such as a balance of 0.
int keptRowCount(const Database& db) {
    return db.scalar(u"SELECT COUNT(*) FROM "_s + DebtBalances::Table).toInt();
}

// The sums of the rows above: 张三 with 138 is -100 + 30 = -70; 李四 comes to 0 and 王五's debt is from
// 1998, so neither appears.
const QStringList Upgraded = {u"<null>|<null>|-6"_s, u"张三|<null>|-5"_s, u"张三|138|-70"_s};

}  // namespace

void DebtBalancesTest::upgradeFillsAnExistingDatabaseOnce() {
    TestDb t;
    removeKeptBalances(t.db());
    SchemaUpgrade first(t.db());
    first.run();
    QVERIFY(first.changes() > 0);
    QVERIFY(DebtBalances::Ready(t.db()));
    DebtAccounts accounts(t.db());
    QCOMPARE(summaryRows(accounts), Upgraded);
    QVERIFY(readsKeptBalances(accounts));
    // 李四 at 0 is kept as a row of 0 or not at all; 王五's row lies before the range.
    QCOMPARE(keptRowCount(t.db()), 3);

    // Filled once: a second start changes nothing, and later writes are followed.
    run(t.db(), u"sale|张三|138|-1|9"_s);
    // A new object stands for the next start of the program. A repeated fill would show as a
    // change or as a sum other than -70 - 1 = -71.
    SchemaUpgrade second(t.db());
    second.run();
    QCOMPARE(second.changes(), 0);
    QCOMPARE(summaryRows(accounts),
             (QStringList{u"<null>|<null>|-6"_s, u"张三|<null>|-5"_s, u"张三|138|-71"_s}));
    QCOMPARE(summaryRows(accounts), plainRows(t.db()));
}

// The table is made but the program ends before the fill: meanwhile the list reads the
// specified statement; the next start fills the table from all the rows, those written
// in between included, exactly once.
void DebtBalancesTest::interruptedUpgradeFillsOnTheNextStart() {
    TestDb t;
    removeKeptBalances(t.db());
    SchemaUpgrade first(t.db());
    // The hook throws right after the step that adds the table, which leaves the upgrade half
    // done.
    first.setAfterAdd([](const QString& step) {
        if (step == DebtBalances::Table)
            throw DbError(u"stopped"_s);
    });
    QVERIFY_THROWS_EXCEPTION(DbError, first.run());
    QVERIFY(t.db().Table_Exists(DebtBalances::Table));
    // The table alone doesn't count as ready; otherwise the list would read it while it is still
    // empty.
    QVERIFY(!DebtBalances::Ready(t.db()));
    run(t.db(), u"sale|张三|138|-1|9"_s);
    DebtAccounts accounts(t.db());
    QCOMPARE(summaryRows(accounts), plainRows(t.db()));
    QCOMPARE(accounts.ZQuery_Debt_Group().sql(), DebtAccounts::Summary_Sql());

    SchemaUpgrade second(t.db());
    second.run();
    QVERIFY(DebtBalances::Ready(t.db()));
    // -71 holds the sale made between the two starts exactly once.
    QCOMPARE(summaryRows(accounts),
             (QStringList{u"<null>|<null>|-6"_s, u"张三|<null>|-5"_s, u"张三|138|-71"_s}));
    QVERIFY(readsKeptBalances(accounts));
    QCOMPARE(summaryRows(accounts), plainRows(t.db()));
}

// A database whose names compare without regard to case: the kept texts take the debt
// rows' collation, so they group and sort as the statement does.
void DebtBalancesTest::keptTextsCompareAsTheDebtRows() {
    TestDb t;
    Database& db = t.db();
    // Dropping the debt table takes the triggers defined on it along, so the kept table can go
    // next.
    db.exec(u"DROP TABLE QIAN_ZHANG_BIAO"_s);
    db.exec(u"DROP TABLE "_s + DebtBalances::Table);
    db.exec(
        u"CREATE TABLE QIAN_ZHANG_BIAO(ID Integer NOT NULL PRIMARY KEY, KE_HU_XING_MING VARCHAR(255) "
        "COLLATE UNICODE_CI, YE_WU_LEI_XING VARCHAR(255), YE_WU_HAO_MA VARCHAR(255), ZONG_JIN_E D_MONEY, "
        "LIAN_XI_DIAN_HUA VARCHAR(255), LIAN_XI_DI_ZHI VARCHAR(255), CAO_ZUO_YUAN VARCHAR(255), "
        "SHI_JIAN TIMESTAMP)"_s);
    const QString now = QString::fromLatin1(Now_Row);
    // These rows exist before the upgrade, so the fill has to group them; the "aBc" row comes
    // after it and has to join the group already kept.
    for (const QString& r : {u"abc|1|-10|"_s, u"b|1|-1|"_s, u"ABC|1|-5|"_s})
        run(db, u"row|"_s + r + now);
    SchemaUpgrade(db).run();
    run(db, u"row|aBc|1|-2|"_s + now);
    DebtAccounts accounts(db);
    // Two debtors remain, abc at -10 - 5 - 2 = -17 and b at -1. Only the count is fixed here, and
    // the spelling shown for the group is compared with the statement's.
    QCOMPARE(summaryRows(accounts).size(), 2);
    QCOMPARE(summaryRows(accounts), plainRows(db));
    QVERIFY(readsKeptBalances(accounts));
}

QTEST_GUILESS_MAIN(DebtBalancesTest)
#include "debt_balances_test.moc"
