#include "administration/maintenance/logic/DataInitialiser.h"
#include "core/db/Database.h"
#include "core/db/DaySummaryFolder.h"
#include "core/db/SalesDaySummary.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "statistics/daily/logic/SaleDeletion.h"
#include "statistics/reports/PageRowChecks.h"
#include "statistics/reports/ReportFixture.h"
#include "statistics/reports/logic/ReportPages.h"
#include "support/TestDb.h"

#include <QtTest>

#include <numeric>

using namespace Qt::StringLiterals;
using namespace ReportPages;
using PageRowChecks::inputs;

namespace {

const QString Summary = SalesDaySummary::Table;

// The searches compared: both pages over June, all dates and today, with each filter.
QVector<PageRowChecks::Check> checks() {
    const QDate june1(2024, 6, 1), june30(2024, 6, 30), today = QDate::currentDate();
    return {
        {u"profits of June"_s, Profits, inputs(Profits, june1, june30)},
        {u"profits, all dates"_s, Profits, inputs(Profits, {}, {})},
        {u"profits of today"_s, Profits, inputs(Profits, today, today)},
        {u"profits of a shop"_s, Profits,
         inputs(Profits, {}, {}, {{u"ComboBox_Company_Name2"_s, u"一号店"_s}})},
        {u"profits of a category"_s, Profits,
         inputs(Profits, {}, {}, {{u"ComboBox_Category3"_s, u"零食"_s}})},
        {u"profits of a category in a shop"_s, Profits,
         inputs(Profits, june1, june30,
                {{u"ComboBox_Category3"_s, u"饮料"_s}, {u"ComboBox_Company_Name2"_s, u"二号店"_s}})},
        {u"salesmen of June"_s, Top_Employees, inputs(Top_Employees, june1, june30)},
        {u"salesmen, all dates, by profit"_s, Top_Employees,
         inputs(Top_Employees, {}, {}, {}, {{u"ComboBox_Order_By3"_s, 3}})},
        {u"salesmen of today by cost"_s, Top_Employees,
         inputs(Top_Employees, today, today, {}, {{u"ComboBox_Order_By3"_s, 2}})},
        {u"one salesman"_s, Top_Employees,
         inputs(Top_Employees, {}, {}, {{u"ComboBox_Salesman"_s, u"S1"_s}})},
        {u"salesmen of a shop"_s, Top_Employees,
         inputs(Top_Employees, {}, {}, {{u"ComboBox_Company_Name4"_s, u"一号店"_s}})},
        // (By amount: no two salesmen tie at the cut, where either row would be the statement's.)
        {u"first 2 salesmen by amount"_s, Top_Employees,
         inputs(Top_Employees, {}, {}, {{u"ComboBox_Record_Count3"_s, u"2"_s}})},
    };
}

// The differences as a transaction reads them, in which nothing folds.
QStringList unfoldedDifferences(Database& db) {
    Transaction unfolded(db);
    return PageRowChecks::Differences(db, checks());
}

int count(Database& db, const QString& where) {
    return db.scalar(u"SELECT COUNT(*) FROM "_s + Summary + u" WHERE "_s + where).toInt();
}

void addLine(Database& db, int id, int receipt, const QVariant& category, const QVariant& salesman,
             const QVariant& shop, const QDate& day, const char* amount) {
    db.exec(
        u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, TIAO_MA, PIN_MING, LEI_BIE, SHU_LIANG, "
        u"SHI_SHOU_JIN_E, CHENG_BEN_JIN_E, TI_CHENG_JIN_E, LI_RUN_JIN_E, TAX_VALUE3, XIAO_SHOU_YUAN, "
        u"GONG_SI_MING_CHENG, RI_QI, SHI_JIAN) VALUES (?, ?, '6909', '测试', ?, 1, ?, 1, 0.1, ?, 0.01, ?, ?, ?, ?)"_s,
        {id, receipt, category, ReportFixture::money(amount),
         moneyValue(toMoney(ReportFixture::money(amount)) - Money::fromUnits(1)), salesman, shop, day,
         QDateTime(day, QTime(12, 0))});
}

// Today's sales: a receipt of two lines and a line of a shop of its own.
void addToday(Database& db) {
    const QDate today = QDate::currentDate();
    addLine(db, 100, 100, u"饮料"_s, u"S1"_s, u"一号店"_s, today, "7.25");
    addLine(db, 101, 100, u"零食"_s, u"S2"_s, u"一号店"_s, today, "3");
    addLine(db, 102, 102, u"饮料"_s, u"S3"_s, u"三号店"_s, today, "12.5");
}

const QVariant Null_Text = QVariant(QMetaType(QMetaType::QString));

const QString Past_Deltas = u"WEI_HE_BING=1 AND RI_QI<CURRENT_DATE"_s;

int pastDeltaDays(Database& db) {
    return db.scalar(u"SELECT COUNT(DISTINCT RI_QI) FROM "_s + Summary + u" WHERE "_s + Past_Deltas).toInt();
}

// `lines` sold lines on each of `days` past days (1 to `days` days ago), written in the engine.
void addPastDays(Database& db, int lines, int days) {
    db.exec(
        u"EXECUTE BLOCK AS\n"
        u"DECLARE I INTEGER = 0;\n"
        u"BEGIN\n"
        u"  WHILE (I < %1) DO BEGIN\n"
        u"    INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, TIAO_MA, LEI_BIE, SHU_LIANG, SHI_SHOU_JIN_E, "
        u"LI_RUN_JIN_E, XIAO_SHOU_YUAN, GONG_SI_MING_CHENG, RI_QI) VALUES (100000 + : I, 100000 + : I / 3, "
        u"'6909', IIF(MOD(: I, 2) = 0, '饮料', '零食'), 1, 2.5, 1, 'S' || MOD(: I, 5), '一号店', "
        u"DATEADD(-(1 + MOD(: I, %2)) DAY TO CURRENT_DATE));\n"
        u"    I = I + 1;\n"
        u"  END\n"
        u"END"_s.arg(lines * days)
            .arg(days));
}

// The salesmen page over all dates, searched once as its search button does.
void searchOnce(Database& db) {
    const Page& p = Pages().at(Top_Employees);
    const FilterValues values = inputs(Top_Employees, {}, {});
    Page_Rows(db, p, Page_Statement(p, values), Sort_Key(p, values));
}

}  // namespace

class DaySummaryTest : public QObject {
    Q_OBJECT

private slots:
    void pagesReadTheStatementsRows_data();
    void pagesReadTheStatementsRows();
    void unrelatedUpdatesWriteNothing();
    void tillsPostingTheSameKeyAtOnceBothCommit();
    void foldLeavesWhatAPostingOpenMeanwhileWrites();
    void dataInitialiserRebuildsTheDaysItClears();
    void upgradeFillsTheSummaryFromExistingLines();
    void upgradeFillsDaysOfAboutAStepOfLines_data();
    void upgradeFillsDaysOfAboutAStepOfLines();
    void foldsInBoundedSteps_data();
    void foldsInBoundedSteps();
    void aSearchFoldsOneStepOfManyDays();
    void theFolderFoldsEveryPastDayInTheBackground();
    void theFolderStopsBetweenSteps();
};

void DaySummaryTest::pagesReadTheStatementsRows_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("lines inserted") << 0;
    QTest::newRow("a line deleted") << 1;
    QTest::newRow("receipts deleted by the daily detail") << 2;
    QTest::newRow("a line updated: amount, salesman and day") << 3;
    QTest::newRow("NULL shop, category and salesman") << 4;
    QTest::newRow("a category renamed") << 5;
    QTest::newRow("a value cleared to NULL") << 6;
    QTest::newRow("every line of a day deleted") << 7;
}

// The fixture's June lines and today's, changed; read unfolded (nothing folds inside a
// transaction), then folded by the search: the rows are the statement's both times.
void DaySummaryTest::pagesReadTheStatementsRows() {
    QFETCH(int, change);
    TestDb t;
    Database& db = t.db();
    ReportFixture::addLines(db);
    addToday(db);
    switch (change) {
        case 1:
            db.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE ID=4"_s);
            break;
        case 2:
            QVERIFY(SaleDeletion::Delete_Receipt(db, 100).deleted);
            QVERIFY(SaleDeletion::Delete_Receipt(db, 3).deleted);
            break;
        case 3:
            db.exec(
                u"UPDATE XIAO_SHOU_BIAO SET SHI_SHOU_JIN_E=18, LI_RUN_JIN_E=8, XIAO_SHOU_YUAN='S2', "
                u"RI_QI=? WHERE ID=1"_s,
                {QDate(2024, 6, 5)});
            break;
        case 4:
            addLine(db, 103, 103, Null_Text, Null_Text, Null_Text, QDate(2024, 6, 6), "4");
            db.exec(
                u"UPDATE XIAO_SHOU_BIAO SET LEI_BIE=NULL, GONG_SI_MING_CHENG=NULL WHERE ID IN (7, 101)"_s);
            break;
        case 5:
            db.exec(u"UPDATE XIAO_SHOU_BIAO SET LEI_BIE='休闲零食' WHERE LEI_BIE='零食'"_s);
            break;
        case 6:
            // The day's only line: its cost sums to NULL, as the statement has it.
            db.exec(
                u"UPDATE XIAO_SHOU_BIAO SET CHENG_BEN_JIN_E=NULL, TAX_VALUE3=NULL WHERE ID IN (10, 102)"_s);
            break;
        case 7:
            db.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE RI_QI=?"_s, {QDate(2024, 6, 5)});
            break;
        default:
            break;
    }
    {
        Transaction unfolded(db);
        const QStringList before = PageRowChecks::Differences(db, checks());
        QVERIFY2(before.isEmpty(), qPrintable(before.join(u'\n')));
    }
    QVERIFY(count(db, u"WEI_HE_BING=1 AND RI_QI<CURRENT_DATE"_s) > 0);
    const QStringList after = PageRowChecks::Differences(db, checks());
    QVERIFY2(after.isEmpty(), qPrintable(after.join(u'\n')));
    // Folded: no delta of a past day is left, one row per key, and today's deltas stay.
    QCOMPARE(count(db, u"WEI_HE_BING=1 AND RI_QI<CURRENT_DATE"_s), 0);
    QCOMPARE(count(db, u"WEI_HE_BING IS NOT NULL AND WEI_HE_BING<>1"_s), 0);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM (SELECT RI_QI FROM "_s + Summary +
                       u" WHERE RI_QI<CURRENT_DATE GROUP BY RI_QI, GONG_SI_MING_CHENG, LEI_BIE, "
                       u"XIAO_SHOU_YUAN HAVING COUNT(*)>1)"_s)
                 .toInt(),
             0);
    QVERIFY(count(db, u"WEI_HE_BING=1 AND RI_QI=CURRENT_DATE"_s) > 0);
    QVERIFY(!SalesDaySummary::Fold_Past_Days(db));
}

void DaySummaryTest::unrelatedUpdatesWriteNothing() {
    TestDb t;
    ReportFixture::addLines(t.db());
    const int rows = count(t.db(), u"1=1"_s);
    QCOMPARE(rows, 12);
    t.db().exec(
        u"UPDATE XIAO_SHOU_BIAO SET BEI_ZHU='x', PIN_MING=PIN_MING || '1', GONG_SI_MING_CHENG=GONG_SI_MING_CHENG"_s);
    QCOMPARE(count(t.db(), u"1=1"_s), rows);
}

// Two tills post lines of the same day, shop, category and salesman at once: both commit.
void DaySummaryTest::tillsPostingTheSameKeyAtOnceBothCommit() {
    TestDb t;
    Database other(u"second till"_s);
    QVERIFY(other.openLike(t.db()));
    const QDate today = QDate::currentDate();
    {
        Transaction a(t.db());
        Transaction b(other);
        addLine(t.db(), 200, 200, u"饮料"_s, u"S1"_s, u"一号店"_s, today, "5");
        addLine(other, 201, 201, u"饮料"_s, u"S1"_s, u"一号店"_s, today, "6");
        addLine(t.db(), 202, 200, u"饮料"_s, u"S1"_s, u"一号店"_s, today, "1");
        b.commit();
        a.commit();
    }
    QCOMPARE(count(t.db(), u"RI_QI=CURRENT_DATE"_s), 3);
    const QStringList d = PageRowChecks::Differences(t.db(), checks());
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

// A fold while a till's posting of a past day is open: the fold neither waits for it nor
// takes its row; the row is read once committed and folded by the next fold.
void DaySummaryTest::foldLeavesWhatAPostingOpenMeanwhileWrites() {
    TestDb t;
    ReportFixture::addLines(t.db());
    Database till(u"till"_s);
    QVERIFY(till.openLike(t.db()));
    {
        Transaction posting(till);
        addLine(till, 300, 300, u"饮料"_s, u"S1"_s, u"一号店"_s, QDate(2024, 6, 3), "9");
        QVERIFY(SalesDaySummary::Fold_Past_Days(t.db()));
        posting.commit();
    }
    QCOMPARE(count(t.db(), u"WEI_HE_BING=1"_s), 1);
    const QStringList d = PageRowChecks::Differences(t.db(), checks());
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    QCOMPARE(count(t.db(), u"WEI_HE_BING=1"_s), 0);
}

// Clearing the sales of a range rebuilds the summary of the days concerned, writing no
// negated rows; clearing every sale empties it.
void DaySummaryTest::dataInitialiserRebuildsTheDaysItClears() {
    TestDb t;
    Database& db = t.db();
    ReportFixture::addLines(db);
    addToday(db);
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET SHI_JIAN=CAST(RI_QI AS TIMESTAMP) + 0.5 WHERE SHI_JIAN IS NULL"_s);
    DataInitialiser initialiser(db);
    initialiser.setRange(QDate(2024, 6, 4), QDate(2024, 6, 6));
    initialiser.Clear({DataInitialiser::Sales}, {});
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE RI_QI IN (?, ?)"_s,
                       {QDate(2024, 6, 4), QDate(2024, 6, 5)})
                 .toInt(),
             0);
    QCOMPARE(count(db, u"HANG_SHU<0"_s), 0);
    const QStringList d = PageRowChecks::Differences(db, checks());
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));

    DataInitialiser all(db);
    all.Clear({DataInitialiser::Sales}, {});
    QCOMPARE(count(db, u"1=1"_s), 0);
    // The trigger works again after the clearing's transaction.
    addToday(db);
    QCOMPARE(count(db, u"1=1"_s), 3);
}

// A database whose lines were written before the summary existed: the upgrade creates it and
// fills it from the lines once; later postings keep it.
void DaySummaryTest::upgradeFillsTheSummaryFromExistingLines() {
    TestDb t;
    Database& db = t.db();
    db.exec(u"DROP TRIGGER "_s + SalesDaySummary::Trigger);
    db.exec(u"DROP TABLE "_s + Summary);
    ReportFixture::addLines(db);
    addToday(db);
    SchemaUpgrade upgrade(db);
    upgrade.run();
    QVERIFY(upgrade.changes() > 0);
    QVERIFY(db.Table_Exists(Summary));
    QCOMPARE(count(db, u"WEI_HE_BING IS NOT NULL"_s), 0);
    QStringList d = PageRowChecks::Differences(db, checks());
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));

    addLine(db, 400, 400, u"饮料"_s, u"S9"_s, u"一号店"_s, QDate(2024, 6, 9), "2");
    SchemaUpgrade again(db);
    again.run();
    QCOMPARE(again.changes(), 0);
    d = PageRowChecks::Differences(db, checks());
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

void DaySummaryTest::upgradeFillsDaysOfAboutAStepOfLines_data() {
    QTest::addColumn<QList<int>>("lines");  // the lines of each past day, the oldest first
    QTest::addColumn<int>("limit");         // lines a step
    QTest::addColumn<int>("steps");
    QTest::newRow("quiet days share a step") << QList<int>(30, 4) << 40 << 3;
    QTest::newRow("a busy day is a step of its own") << QList<int>{4, 4, 4, 100, 4, 4} << 40 << 3;
    QTest::newRow("one step for few lines") << QList<int>{3, 5, 2} << 40 << 1;
}

// The first fill of the day summary in steps of whole days of about a step's lines each (a day
// step each, or two, was hundreds of transactions for a shop's two years): each step fills
// whole days of at most its lines, or a single day, and the summary then equals the lines.
void DaySummaryTest::upgradeFillsDaysOfAboutAStepOfLines() {
    QFETCH(QList<int>, lines);
    QFETCH(int, limit);
    QFETCH(int, steps);
    TestDb t;
    Database& db = t.db();
    int id = 1;
    for (qsizetype day = 0; day < lines.size(); ++day) {
        for (int i = 0; i < lines.at(day); ++i, ++id)
            addLine(db, id, id, i % 2 ? u"饮料"_s : u"零食"_s, u"S1"_s, u"一号店"_s,
                    QDate::currentDate().addDays(-int(lines.size() - day)), "2.5");
    }
    // The days filled so far and their lines.
    const auto filled = [&db] {
        const QVariantList r = db.rows(u"SELECT COUNT(DISTINCT RI_QI), SUM(HANG_SHU) FROM "_s + Summary +
                                           u" WHERE WEI_HE_BING IS NULL"_s,
                                       {}, 2)
                                   .value(0);
        return std::pair{r.value(0).toInt(), r.value(1).toInt()};
    };
    std::pair<int, int> before{0, 0};
    int taken = 0;
    SalesDaySummary::Refill_In_Steps(db, limit, {}, [&] {
        const std::pair<int, int> now = filled();
        const int days = now.first - before.first, stepLines = now.second - before.second;
        QVERIFY2(days >= 1 && (stepLines <= limit || days == 1),
                 qPrintable(u"step %1: %2 days, %3 lines"_s.arg(taken).arg(days).arg(stepLines)));
        before = now;
        ++taken;
    });
    QCOMPARE(taken, steps);
    QCOMPARE(filled(), (std::pair{int(lines.size()), int(std::accumulate(lines.begin(), lines.end(), 0))}));
    const QStringList d = unfoldedDifferences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

void DaySummaryTest::foldsInBoundedSteps_data() {
    // Steps: "add N K" writes K lines N days ago, "del N" deletes the lines of that day, "today K"
    // writes K lines today, "fold L D" folds with a step of L rows and expects D days folded
    // (0: nothing to fold).
    QTest::addColumn<QString>("steps");
    QTest::newRow("days within one step") << u"add 3 1; add 2 1; add 1 1; fold 3 3; fold 3 0"_s;
    QTest::newRow("the step ends inside a day") << u"add 2 2; add 1 2; fold 3 1; fold 3 1; fold 3 0"_s;
    QTest::newRow("a day of more deltas than a step, alone") << u"add 2 5; add 1 1; fold 3 1; fold 3 1"_s;
    QTest::newRow("oldest days first, a folded day written again")
        << u"add 4 1; add 3 1; add 2 1; add 1 1; fold 2 2; add 4 1; fold 2 2; fold 2 1; fold 2 0"_s;
    QTest::newRow("deleted lines: their negated deltas fold too")
        << u"add 3 2; add 2 2; fold 4 2; del 3; fold 1 1; add 1 3; del 2; fold 9 2; fold 9 0"_s;
    QTest::newRow("today's deltas wait for tomorrow") << u"today 4; add 1 1; fold 1 1; fold 9 0"_s;
}

// Each fold takes the oldest past days whose deltas lie within its step (or the oldest day
// alone), in whole days; the pages read the statement's rows before and after every fold.
void DaySummaryTest::foldsInBoundedSteps() {
    QFETCH(QString, steps);
    TestDb t;
    Database& db = t.db();
    int id = 1;
    for (const QString& step : steps.split(u"; "_s)) {
        const QStringList w = step.split(u' ');
        const QDate today = QDate::currentDate();
        if (w[0] == u"add" || w[0] == u"today") {
            const QDate day = w[0] == u"add" ? today.addDays(-w[1].toInt()) : today;
            for (int i = 0; i < w.constLast().toInt(); ++i, ++id)
                addLine(db, id, id, i % 2 ? u"饮料"_s : u"零食"_s, u"S1"_s, u"一号店"_s, day, "2.5");
        } else if (w[0] == u"del") {
            db.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE RI_QI=?"_s, {today.addDays(-w[1].toInt())});
        } else {
            const int limit = w[1].toInt(), expected = w[2].toInt();
            const QDate oldest =
                db.scalar(u"SELECT MIN(RI_QI) FROM "_s + Summary + u" WHERE "_s + Past_Deltas).toDate();
            const int daysBefore = pastDeltaDays(db), deltasBefore = count(db, Past_Deltas);
            QCOMPARE(SalesDaySummary::Fold_Past_Days(db, limit), expected > 0);
            QVERIFY2(daysBefore - pastDeltaDays(db) == expected, qPrintable(step));
            const int folded = deltasBefore - count(db, Past_Deltas);
            QVERIFY2(folded <= limit || expected == 1, qPrintable(step));
            // The oldest day went first.
            if (expected > 0)
                QCOMPARE(count(db, Past_Deltas + u" AND RI_QI<='"_s + oldest.toString(Qt::ISODate) + u"'"_s),
                         0);
        }
        const QStringList d = unfoldedDifferences(db);
        QVERIFY2(d.isEmpty(), qPrintable(step + u":\n"_s + d.join(u'\n')));
    }
}

// Three weeks of deltas, more than a fold's step: a search folds one step and reads the
// rest unfolded, with the statement's rows; the next searches fold the rest.
void DaySummaryTest::aSearchFoldsOneStepOfManyDays() {
    TestDb t;
    Database& db = t.db();
    addPastDays(db, SalesDaySummary::Fold_Step_Rows / 20, 22);
    const int waiting = count(db, Past_Deltas);
    QVERIFY(waiting > SalesDaySummary::Fold_Step_Rows);
    searchOnce(db);
    const int left = count(db, Past_Deltas);
    QVERIFY2(left > 0 && waiting - left <= SalesDaySummary::Fold_Step_Rows,
             qPrintable(u"%1 deltas waited, %2 left"_s.arg(waiting).arg(left)));
    QStringList d = unfoldedDifferences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    for (int i = 0; i < 5 && count(db, Past_Deltas) > 0; ++i)
        searchOnce(db);
    QCOMPARE(count(db, Past_Deltas), 0);
    d = PageRowChecks::Differences(db, checks());
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

// Days of deltas folded on a connection of its own, step after step, while this one searches;
// today's deltas stay.
void DaySummaryTest::theFolderFoldsEveryPastDayInTheBackground() {
    TestDb t;
    Database& db = t.db();
    addPastDays(db, 40, 12);
    addToday(db);
    QCOMPARE(count(db, Past_Deltas), 480);
    DaySummaryFolder folder(db, 100);
    folder.start();
    QStringList d = unfoldedDifferences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    QVERIFY(folder.wait(120000));
    QCOMPARE(count(db, Past_Deltas), 0);
    QVERIFY(folder.steps() >= 5);
    QCOMPARE(count(db, u"WEI_HE_BING=1 AND RI_QI=CURRENT_DATE"_s), 3);
    d = PageRowChecks::Differences(db, checks());
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

// Destroyed while it folds: it stops after the step it is in; what it folded and what it left
// read the statement's rows.
void DaySummaryTest::theFolderStopsBetweenSteps() {
    TestDb t;
    Database& db = t.db();
    addPastDays(db, 40, 12);
    {
        DaySummaryFolder folder(db, 40);
        folder.start();
    }
    const QStringList d = unfoldedDifferences(db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

QTEST_GUILESS_MAIN(DaySummaryTest)
#include "day_summary_test.moc"
