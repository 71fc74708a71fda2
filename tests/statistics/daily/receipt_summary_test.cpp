/*
 * Checks a summary table of receipts by changing sold lines and then comparing the stored rows
 * with rows expected from the lines themselves. Each test makes its own database, so nothing
 * carries over from one to the next and the tests may run in any order. Lines go in through
 * addLine, which inserts a plain line and then updates the columns a case needs, so one call can
 * exercise both statements. The tests cover single changes, an upgrade stopped half way, two
 * connections at once, and switches that last for one transaction.
 */
#include "administration/maintenance/logic/DataInitialiser.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/SalesDaySummary.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "core/employees/EmployeeStore.h"
#include "core/lists/TableQuery.h"
#include "members/store/MemberCards.h"
#include "statistics/daily/DailyFixture.h"
#include "statistics/daily/SummaryRows.h"
#include "statistics/daily/logic/DailySearch.h"
#include "statistics/daily/logic/DailyTotals.h"
#include "statistics/daily/logic/SaleDeletion.h"
#include "support/ServerDb.h"
#include "support/TestDb.h"

#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;
using DailyFixture::Day;

namespace {

using SummaryRows::expectedRows;
using SummaryRows::plainTotals;
using SummaryRows::summaryRows;
using SummaryRows::summaryTotals;

// The searches compared: the fixture's day, two years, and each filter.
QList<std::pair<QString, DailySearch::Filters>> searches() {
    // The order of assignments matters: f ends up holding the two years and is the base each later
    // filter is copied from, so only the first search is limited to the one day.
    QList<std::pair<QString, DailySearch::Filters>> list;
    DailySearch::Filters f;
    f.min = Day;
    f.max = Day;
    list.append({u"day"_s, f});
    f.min = QDate(2020, 1, 1);
    f.max = QDate(2030, 1, 1);
    list.append({u"years"_s, f});
    DailySearch::Filters g = f;
    g.till = u"T1"_s;
    list.append({u"till T1"_s, g});
    g.till = u"T2"_s;
    list.append({u"till T2"_s, g});
    // Starting again from f drops the till, so that this search filters by salesman alone.
    g = f;
    g.salesman = u"S1"_s;
    list.append({u"salesman"_s, g});
    g = f;
    g.cashier = u"C1"_s;
    g.shop = u"一号店"_s;
    list.append({u"cashier and shop"_s, g});
    return list;
}

void addLine(const Database& db, int id, const QVariant& receipt, const QVariantMap& changes,
             const QDate& day = Day) {
    // A NULL receipt becomes 0 here, because toInt() of a null variant is 0. The line is therefore
    // first stored under receipt 0 and only the update below moves it to NULL.
    DailyFixture::addLine(db, {id, receipt.toInt(), 1, 1, 4.5, 0, nullptr, u"S1", u"可乐"}, day);
    QStringList set;
    QVariantList values;
    if (receipt.isNull()) {
        set << u"LIU_SHUI_HAO=?"_s;
        values << receipt;
    }
    for (auto c = changes.cbegin(); c != changes.cend(); ++c) {
        set << c.key() + u"=?"_s;
        values << c.value();
    }
    if (set.isEmpty())
        return;
    // The placeholders are filled by position: the values follow the order of the SET list, and
    // the ID for the WHERE comes last.
    values << id;
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET "_s + set.join(u", "_s) + u" WHERE ID=?"_s, values);
}

const QVariant Null = QVariant(QMetaType(QMetaType::QString));

// Two tills on one receipt with fees whose average over both differs from each till's;
// another receipt whose tills also differ in the salesman (two rows of the list anyway).
void addTillPairs(const Database& db) {
    // Receipt 120 has a fee of 1 on T1 and 2 and 2 on T2. The averages are 1 and 2 by till but 5/3
    // over the whole receipt, so averaging the two till averages (1.5) would give a wrong figure.
    addLine(db, 401, 120, {{u"SHOU_YIN_TAI"_s, u"T1"_s}, {u"YUN_FEI"_s, DailyFixture::money(1)}});
    addLine(db, 402, 120, {{u"SHOU_YIN_TAI"_s, u"T2"_s}, {u"YUN_FEI"_s, DailyFixture::money(2)}});
    addLine(db, 403, 120, {{u"SHOU_YIN_TAI"_s, u"T2"_s}, {u"YUN_FEI"_s, DailyFixture::money(2)}});
    addLine(db, 404, 121, {{u"SHOU_YIN_TAI"_s, u"T1"_s}});
    addLine(db, 405, 121, {{u"SHOU_YIN_TAI"_s, u"T2"_s}, {u"XIAO_SHOU_YUAN"_s, u"S2"_s}});
}

}  // namespace

// The receipt summary kept by the triggers on the sold lines, and the daily totals read from
// it, against the lines and the plain statements, through the Firebird server.
class ReceiptSummaryTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row that one adds.
    void keptThroughEveryChange_data();
    void keptThroughEveryChange();
    void upgradeFillsFromTheLinesAlreadySold();
    void tillsPostingAtOnceDoNotWaitForEachOther();
    void switchesHoldForTheirTransaction_data();
    void switchesHoldForTheirTransaction();
};

void ReceiptSummaryTest::keptThroughEveryChange_data() {
    QTest::addColumn<QString>("change");
    // The row names are also the values the test branches on. A name changed here alone would
    // match no branch, and the case would pass without making its change.
    for (const char* c :
         {"posted", "line deleted", "receipt deleted", "line of a split receipt deleted", "line updated",
          "line moved to another receipt", "untouched columns updated", "two tills on one receipt",
          "a till pair's line deleted", "NULL keys", "shipping with and without", "several days",
          "cashier renamed", "card changed", "sales cleared for a range"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

void ReceiptSummaryTest::keptThroughEveryChange() {
    QFETCH(QString, change);
    ServerDb shop;
    auto till = shop.connectTill(u"summary"_s);
    Database& db = *till;
    DailyFixture::addShop(db);
    // Fees on some lines, taxes on others.
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET TAX_VALUE1=0.5, TAX_VALUE3=0.25 WHERE MOD(ID, 3)=0"_s);
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET YUN_FEI=2 WHERE MOD(ID, 4)=0"_s);
    if (change == u"line deleted") {
        QVERIFY(SaleDeletion::Delete_Line(db, 4).deleted);
    } else if (change == u"receipt deleted") {
        QVERIFY(SaleDeletion::Delete_Receipt(db, 105).deleted);
    } else if (change == u"line of a split receipt deleted") {
        QVERIFY(SaleDeletion::Delete_Line(db, 10).deleted);
    } else if (change == u"line updated") {
        db.exec(u"UPDATE XIAO_SHOU_BIAO SET SHI_SHOU_JIN_E=99, YUN_FEI=3, XIAO_SHOU_YUAN='S9' WHERE ID=3"_s);
    } else if (change == u"line moved to another receipt") {
        db.exec(u"UPDATE XIAO_SHOU_BIAO SET LIU_SHUI_HAO=101 WHERE ID=3"_s);
    } else if (change == u"untouched columns updated") {
        // A receipt's lines locked by a return, and a renamed item: the rows stay as they are.
        const QStringList before = summaryRows(db);
        db.exec(u"UPDATE XIAO_SHOU_BIAO SET LIU_SHUI_HAO = LIU_SHUI_HAO WHERE LIU_SHUI_HAO = 102"_s);
        db.exec(u"UPDATE XIAO_SHOU_BIAO SET PIN_MING='新名' WHERE ID1=1"_s);
        QCOMPARE(summaryRows(db), before);
    } else if (change == u"two tills on one receipt") {
        addTillPairs(db);
    } else if (change == u"a till pair's line deleted") {
        addTillPairs(db);
        QVERIFY(SaleDeletion::Delete_Line(db, 401).deleted);
    } else if (change == u"NULL keys") {
        int id = 500;
        for (const char* column : {"HUI_YUAN_KA_HAO", "GONG_SI_MING_CHENG", "SHOU_YIN_YUAN", "XIAO_SHOU_YUAN",
                                   "SHI_JIAN", "SHOU_YIN_TAI"})
            addLine(db, ++id, 130, {{QString::fromLatin1(column), Null}});
        addLine(db, 601, QVariant(QMetaType(QMetaType::Int)), {});
        addLine(db, 602, QVariant(QMetaType(QMetaType::Int)), {{u"XIAO_SHOU_YUAN"_s, u"S2"_s}});
        addLine(db, 603, QVariant(QMetaType(QMetaType::Int)), {});
        db.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE ID=603"_s);
    } else if (change == u"shipping with and without") {
        // Averages the engine cuts at four places, negative ones, and no fee at all.
        const std::pair<int, QVariant> fees[] = {{701, DailyFixture::money(0.0001)},
                                                 {702, DailyFixture::money(0)},
                                                 {703, DailyFixture::money(0)},
                                                 {704, DailyFixture::money(-0.0001)},
                                                 {705, DailyFixture::money(0)},
                                                 {706, Null},
                                                 {707, Null},
                                                 {708, DailyFixture::money(1)}};
        // The integer division puts three lines on a receipt: 701 to 703 on 140, 704 to 706 on
        // 141, and 707 and 708 on 142. On 140 the average is 0.0001/3, below four places; on 141
        // it is -0.0001/2, as an SQL average skips the NULL fee.
        for (const auto& [id, fee] : fees)
            addLine(db, id, 140 + (id - 701) / 3, {{u"YUN_FEI"_s, fee}});
    } else if (change == u"several days") {
        // Receipts 151 to 153 fall 40, 80 and 120 days after the fixture's day, outside the
        // one-day search. The third line of each has another salesman.
        for (int d = 1; d <= 3; ++d)
            for (int i = 0; i < 3; ++i)
                addLine(db, 800 + 10 * d + i, 150 + d, {{u"XIAO_SHOU_YUAN"_s, i == 2 ? u"S2"_s : u"S1"_s}},
                        Day.addDays(d * 40));
    } else if (change == u"cashier renamed") {
        const qint64 cashier = db.scalar(u"SELECT MAX(ID) + 1 FROM YUAN_GONG_BIAO"_s).toLongLong();
        db.exec(u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING) VALUES (?, 'C1', '收银员')"_s,
                {cashier});
        // The code is stored in lower case on purpose: the rename must reach this line too. The
        // count of 13 below is the fixture's twelve lines plus this one.
        addLine(db, 901, 160, {{u"SHOU_YIN_YUAN"_s, u"c1"_s}});
        EmployeeRecord record = EmployeeStore::Load_Employee(db, cashier);
        record.DAI_MA = u"C9"_s;
        EmployeeStore::Save_Employee(db, record, true, QDateTime::currentDateTime(), true);
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE SHOU_YIN_YUAN='C9'"_s).toInt(), 13);
    } else if (change == u"card changed") {
        QVERIFY(MemberCards::Change_Card(db, u"M001"_s, u"M009"_s).id > 0);
    } else if (change == u"sales cleared for a range") {
        addLine(db, 1001, 170, {}, Day.addDays(1));
        addLine(db, 1002, 171, {}, Day.addDays(2));
        DataInitialiser init(db);
        init.setRange(Day.addDays(1), Day.addDays(3));
        init.Clear({DataInitialiser::Sales}, {});
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO"_s).toInt(), 12);
    }
    QCOMPARE(summaryRows(db), expectedRows(db));
    // The search's name is put in front of both sides so that a failed comparison shows which
    // filter differs.
    for (const auto& [name, filters] : searches()) {
        const SearchClauses::Statement w = DailySearch::Where(filters);
        QCOMPARE(name + u": "_s + summaryTotals(db, w), name + u": "_s + plainTotals(db, w));
    }
}

// A database whose lines were sold before the summary existed gets it filled by the upgrade,
// also when the upgrade stopped once the table was made.
void ReceiptSummaryTest::upgradeFillsFromTheLinesAlreadySold() {
    TestDb t;
    Database& db = t.db();
    for (const char* drop :
         {"DROP TRIGGER XIAO_SHOU_DAN_HUI_ZONG", "DROP PROCEDURE XIAO_SHOU_DAN_HUI_ZONG_JI_SUAN",
          "DROP TABLE XIAO_SHOU_DAN_HUI_ZONG_BIAO", "DROP TABLE XIAO_SHOU_DAN_DAI_GENG_XIN_BIAO"})
        db.exec(QString::fromLatin1(drop));
    // With the trigger dropped, these sales leave no trace in a summary. The upgrade has only the
    // lines to work from.
    DailyFixture::addShop(db);
    addTillPairs(db);
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET YUN_FEI=1.5 WHERE MOD(ID, 2)=0"_s);
    const QString step = ReceiptSummary::Table;
    {
        SchemaUpgrade stopped(db);
        // The exception leaves run() at the summary's step, which stands in for an upgrade broken
        // off there.
        stopped.setAfterAdd([&](const QString& s) {
            if (s == step)
                throw std::runtime_error("stopped");
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, stopped.run());
    }
    QVERIFY(ReceiptSummary::Exists(db));
    // A row under the step's name marks it as unfinished. It must outlast the stop, since the
    // table already exists and its existence alone would not show that it still needs filling; the
    // complete run removes the row.
    QVERIFY(db.scalar(u"SELECT 1 FROM XI_TONG_SHENG_JI_BIAO WHERE BU_ZHOU=?"_s, {step}).isValid());
    SchemaUpgrade(db).run();
    QVERIFY(!db.scalar(u"SELECT 1 FROM XI_TONG_SHENG_JI_BIAO WHERE BU_ZHOU=?"_s, {step}).isValid());
    // Receipts 101 to 106 give seven rows, 105 counting twice, and the two tills of 120 and of 121
    // give two each. The fixed number also rules out two empty lists comparing equal.
    QCOMPARE(summaryRows(db).size(), 11);
    QCOMPARE(summaryRows(db), expectedRows(db));
    // Kept from now on, and an up-to-date database is left as it is.
    QVERIFY(SaleDeletion::Delete_Line(db, 402).deleted);
    QCOMPARE(summaryRows(db), expectedRows(db));
    SchemaUpgrade again(db);
    again.run();
    QCOMPARE(again.changes(), 0);
}

// One till's open sale does not hold up another till posting its own receipt: the other
// connection's posting ends while the first is still open, and both are kept.
void ReceiptSummaryTest::tillsPostingAtOnceDoNotWaitForEachOther() {
    ServerDb shop;
    auto first = shop.connectTill(u"first"_s);
    DailyFixture::addShop(*first);
    {
        Transaction open(*first);
        addLine(*first, 1101, 201, {{u"SHOU_YIN_TAI"_s, u"T1"_s}});
        addLine(*first, 1102, 201, {{u"SHOU_YIN_TAI"_s, u"T1"_s}});
        std::atomic<bool> finished = false;
        QString error;
        std::thread other([&] {
            auto second = shop.connectTill(u"second"_s);
            // An exception that leaves a thread's function ends the program, so a database error
            // is carried out as text and compared after the join.
            try {
                runPosting(*second, [&] {
                    addLine(*second, 1201, 202, {{u"SHOU_YIN_TAI"_s, u"T2"_s}});
                    addLine(*second, 1202, 202, {{u"SHOU_YIN_TAI"_s, u"T2"_s}});
                    SaleDeletion::Delete_Line(*second, 12);
                });
            } catch (const DbError& e) {
                error = e.message();
            }
            // The connection is closed before the flag is set, so finished also means that the
            // second till has let go of the database.
            second.reset();
            finished = true;
        });
        // Waiting for the first till would last until its commit below: the deadline only
        // bounds that.
        QDeadlineTimer deadline(120000);
        while (!finished && !deadline.hasExpired())
            QThread::msleep(20);
        // Read before the commit: afterwards a till that had been waiting could finish too, and
        // the flag would prove nothing.
        const bool alone = finished;
        // The commit must come before the join, or a second till waiting for this transaction
        // would never end. The join in turn precedes the checks, because a failed check returns at
        // once and destroying a thread not yet joined ends the program.
        open.commit();
        other.join();
        QVERIFY2(alone, "the second till waited for the first");
        QCOMPARE(error, QString());
    }
    QCOMPARE(summaryRows(*first), expectedRows(*first));
    QCOMPARE(first->scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO IN (201, 202)"_s).toInt(),
             4);
}

void ReceiptSummaryTest::switchesHoldForTheirTransaction_data() {
    QTest::addColumn<QString>("mode");
    for (const char* m : {"kept line by line", "noted, then refreshed once", "suspended, then resumed",
                          "day summary suspended"})
        QTest::newRow(m) << QString::fromLatin1(m);
}

// The summaries' triggers switched for one transaction (a posting notes its receipt and works it
// out once; the data initialiser suspends them) do as they are told while it lasts, and only
// while it lasts.
void ReceiptSummaryTest::switchesHoldForTheirTransaction() {
    QFETCH(QString, mode);
    TestDb t;
    Database& db = t.db();
    const auto receiptRows = [&db] {
        return db.scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_DAN_HUI_ZONG_BIAO WHERE LIU_SHUI_HAO=210"_s)
            .toInt();
    };
    // SUM over no rows is NULL, which toInt() turns into 0. That is why the tests for no rows use
    // the count above instead.
    const auto receiptLines = [&db] {
        return db.scalar(u"SELECT SUM(HANG_SHU) FROM XIAO_SHOU_DAN_HUI_ZONG_BIAO WHERE LIU_SHUI_HAO=210"_s)
            .toInt();
    };
    const auto dayRows = [&db] {
        return db.scalar(u"SELECT COUNT(*) FROM "_s + SalesDaySummary::Table).toInt();
    };
    {
        Transaction tx(db);
        if (mode == u"noted, then refreshed once")
            ReceiptSummary::Note_Only(db);
        else if (mode == u"suspended, then resumed")
            ReceiptSummary::Suspend(db);
        else if (mode == u"day summary suspended")
            SalesDaySummary::Suspend_Trigger(db);
        addLine(db, 1301, 210, {});
        addLine(db, 1302, 210, {});
        if (mode == u"kept line by line") {
            QCOMPARE(receiptLines(), 2);
        } else if (mode == u"noted, then refreshed once") {
            QCOMPARE(receiptRows(), 0);
            ReceiptSummary::Refresh_Noted(db);
            QCOMPARE(receiptLines(), 2);
            // Refreshed, the trigger keeps the receipt line by line again at once.
            addLine(db, 1303, 210, {});
            QCOMPARE(receiptLines(), 3);
        } else if (mode == u"suspended, then resumed") {
            QCOMPARE(receiptRows(), 0);
            ReceiptSummary::Resume(db);
            // One new line takes the count from no row to 3, not to 1: the receipt is worked out
            // from all its lines, including the two added while suspended.
            addLine(db, 1303, 210, {});
            QCOMPARE(receiptLines(), 3);
        } else {
            // The database starts without the fixture's sales, so the two lines above are the only
            // ones that could have made a row.
            QCOMPARE(dayRows(), 0);
        }
        tx.commit();
    }
    // The next transaction's lines are kept line by line again.
    const int days = dayRows();
    addLine(db, 1304, 210, {});
    // The number of rows grows by one in every mode, even where the same day already has rows: a
    // new line adds a row of its own to this table.
    QCOMPARE(dayRows(), days + 1);
    QCOMPARE(summaryRows(db), expectedRows(db));
}

// The moc include has to follow, because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(ReceiptSummaryTest)
#include "receipt_summary_test.moc"
