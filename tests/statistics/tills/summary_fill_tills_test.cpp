#include "checkout/posting/CheckoutPosting.h"
#include "checkout/tills/TillSales.h"
#include "checkout/tills/TillShop.h"
#include "core/base/StepHook.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "sales/engine/ReceiptOwner.h"
#include "statistics/KeptSummaryChecks.h"
#include "statistics/daily/logic/DailyPages.h"
#include "statistics/daily/logic/SaleDeletion.h"
#include "statistics/history/logic/HistoryList.h"
#include "support/LockWait.h"
#include "support/ServerDb.h"
#include "support/TestParts.h"
#include "support/TillThread.h"

#include <QScopeGuard>
#include <QtTest>

#include <atomic>
#include <functional>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// What a database of the version before the kept copy and the receipt summary lacks.
const char* const Older_Version[] = {
    "DROP TRIGGER XIAO_SHOU_JI_LU",
    "DROP TRIGGER XIAO_SHOU_JI_LU_HE_BING",
    "DROP TABLE XIAO_SHOU_JI_LU_BIAO",
    "DROP TRIGGER XIAO_SHOU_ZHAI",
    "DROP TABLE XIAO_SHOU_ZHAI_BIAO",
    "DROP TABLE XIAO_SHOU_PIN_LEI_JI_BIAO",
    "DROP TABLE XIAO_SHOU_PIN_JIAN_BIAO",
    "DROP TRIGGER XIAO_SHOU_DAN_HUI_ZONG",
    "DROP PROCEDURE XIAO_SHOU_DAN_HUI_ZONG_JI_SUAN",
    "DROP TABLE XIAO_SHOU_DAN_HUI_ZONG_BIAO",
    "DROP TABLE XIAO_SHOU_DAN_DAI_GENG_XIN_BIAO",
};
const char* const Fill_Guard[] = {"DROP TRIGGER XIAO_SHOU_TIAN_CHONG", "DROP TABLE XIAO_SHOU_TIAN_CHONG_SUO",
                                  "DROP GENERATOR S_XIAO_SHOU_TIAN_CHONG_ID"};

// The parts of Older_Version that drop the item history's copy, the narrow copy and the
// receipt summary.
constexpr qsizetype History_Drops = 3, Narrow_Drops = 7, All_Drops = std::size(Older_Version);

// 150 sales over the last three days, folded, then the database as the older version left it
// (the statements of Older_Version from `from` to before `to`).
void olderShopWithSales(Database& db, qsizetype from = 0, qsizetype to = All_Drops) {
    TillShop::stockTheShop(db);
    QRandomGenerator rnd(7);
    for (int i = 0; i < 150; ++i) {
        const CheckoutSale sale = TillSales::randomSale(rnd);
        CheckoutPosting::Post_Sale(db, sale, std::nullopt, TillSales::randomPayment(rnd, sale, u"T1"_s),
                                   CheckoutPosting::Draw_Receipt_Number(db));
    }
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET RI_QI = RI_QI - MOD(LIU_SHUI_HAO, 3)"_s);
    ItemSaleLines::Fold_Totals(db);
    for (qsizetype i = from; i < to; ++i)
        db.exec(QString::fromLatin1(Older_Version[i]));
    if (db.Table_Exists(u"XIAO_SHOU_TIAN_CHONG_SUO"_s))
        for (const char* s : Fill_Guard)
            db.exec(QString::fromLatin1(s));
}

// The other till's business, round `round` of it: a receipt deleted through the daily detail,
// a line deleted, a line changed, a new receipt. Throws DbError when a step failed.
void otherTillsChanges(Database& db, int round) {
    const qint64 base = 10 * round;
    const SaleDeletion::Result receipt = SaleDeletion::Delete_Receipt(db, base + 5);
    if (!receipt.deleted)
        throw DbError(receipt.message);
    const qint64 line =
        db.scalar(u"SELECT MIN(ID) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {base + 6}).toLongLong();
    const SaleDeletion::Result deleted = SaleDeletion::Delete_Line(db, line);
    if (!deleted.deleted)
        throw DbError(deleted.message);
    db.exec(
        u"UPDATE XIAO_SHOU_BIAO SET SHU_LIANG = SHU_LIANG + 1, SHI_SHOU_JIN_E = SHI_SHOU_JIN_E + 2.5, "
        "LI_RUN_JIN_E = LI_RUN_JIN_E + 1 WHERE ID = (SELECT MIN(ID) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ?)"_s,
        {base + 7});
    QRandomGenerator rnd{quint32(round)};
    const CheckoutSale sale = TillSales::randomSale(rnd);
    CheckoutPosting::Post_Sale(db, sale, std::nullopt, TillSales::randomPayment(rnd, sale, u"T2"_s),
                               CheckoutPosting::Draw_Receipt_Number(db));
}

// The same changes as plain statements, for a till whose transaction began earlier; with
// `changeOnly` the line changed alone.
void otherTillsStatements(Database& db, bool changeOnly) {
    if (!changeOnly) {
        db.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = 25"_s);
        db.exec(
            u"DELETE FROM XIAO_SHOU_BIAO WHERE ID = (SELECT MIN(ID) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = "
            "26)"_s);
    }
    db.exec(
        u"UPDATE XIAO_SHOU_BIAO SET SHU_LIANG = SHU_LIANG + 1, SHI_SHOU_JIN_E = SHI_SHOU_JIN_E + 2.5, "
        "LI_RUN_JIN_E = LI_RUN_JIN_E + 1 WHERE ID = (SELECT MIN(ID) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = 27)"_s);
    if (changeOnly)
        return;
    db.exec(
        u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, ID1, TIAO_MA, PIN_MING, SHU_LIANG, SHI_SHOU_JIN_E, "
        "XIAO_SHOU_YUAN, GONG_SI_MING_CHENG, RI_QI, SHI_JIAN) VALUES (GEN_ID(S_XIAO_SHOU_BIAO_ID, 1), 9000, "
        "1, '6900001', '商品1', 2, 22, 'S1', '一号店', CURRENT_DATE, CURRENT_TIMESTAMP)"_s);
}

// Whether the connection `attachment` has a transaction begun after `after` running.
bool runsTransactionAfter(Database& watcher, qint64 attachment, qint64 after) {
    return watcher
               .scalar(
                   u"SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = ? AND "
                   "MON$TRANSACTION_ID > ? AND MON$STATE = 1"_s,
                   {attachment, after})
               .toInt() > 0;
}

// A first fill held after one of its steps (the step hook) until the test lets it go.
struct FillHold {
    QByteArray step;  // "fill:<table>"
    int at = 0;       // the step's number, from 1
    std::atomic<int> reached{0};
    Signal held, go;
};
FillHold* fillHold = nullptr;

void holdTheFill(const char* step) {
    if (fillHold && fillHold->step == step && ++fillHold->reached == fillHold->at) {
        fillHold->held.raise();
        fillHold->go.wait();
    }
}

// Every row a list's reader gives, one portion after the other.
TableQuery::ReadRows allRows(TableQuery::ReadRows read) {
    while (read.source) {
        QVector<RowSource::Row> next =
            read.source->after(read.rows.isEmpty() ? nullptr : &read.rows.last(), 7);
        if (next.isEmpty())
            break;
        read.rows += std::move(next);
    }
    return read;
}

// The rows a list shows against its plain statement's rows: the statement's fields, in any
// order.
QString listDifference(const QString& what, const TableQuery::ReadRows& shown,
                       const TableQuery::ReadRows& plain) {
    QStringList a, b;
    for (const QVector<QVariant>& r : plain.rows)
        a << PageRowChecks::rowTexts({plain.fields, {r}});
    for (const QVector<QVariant>& r : shown.rows)
        b << PageRowChecks::rowTexts({plain.fields, {r.mid(0, plain.fields.size())}});
    a.sort();
    b.sort();
    if (a == b)
        return {};
    return what + u": "_s + QString::number(b.size()) + u" rows shown, "_s + QString::number(a.size()) +
           u" by the statement"_s;
}

// What another till shows while a fill is not done: every page of the statistics window that
// reads the sold lines, the daily detail (totals, receipts, all lines) and the item history,
// each against the statements over the lines themselves. Empty when all agree.
// Runs one comparison; an error it meets (a summary's table not made yet) is a difference too.
void compareAs(QStringList& out, const QString& name, const std::function<QString()>& difference) {
    try {
        if (const QString d = difference(); !d.isEmpty())
            out << d;
    } catch (const DbError& e) {
        out << name + u": "_s + e.message();
    }
}

QStringList shownAgainstTheLines(Database& db) {
    using namespace ReportPages;
    QStringList out;
    const QDate today = QDate::currentDate();
    // The stock page reads the items alone.
    for (const int page : {int(Top_Sale_Items), int(Top_Return_Items), int(Top_Members), int(Top_Employees),
                           int(Profits), int(Incomes)}) {
        const QString name = Pages().at(page).caption.trimmed();
        const QVector<PageRowChecks::Check> checks{
            {name + u", 所有"_s, page, PageRowChecks::inputs(page, QDate(1999, 1, 1), QDate(9999, 12, 31))},
            {name + u", today"_s, page, PageRowChecks::inputs(page, today, today)}};
        for (const PageRowChecks::Check& c : checks)
            compareAs(out, c.name, [&] { return PageRowChecks::Differences(db, {c}).join(u'\n'); });
    }

    DailySearch::Filters all;
    all.min = QDate(1999, 1, 1);
    all.max = QDate(9999, 12, 31);
    DailySearch::Filters days = all;
    days.min = today.addDays(-1);
    days.max = today;
    DailySearch::Filters salesman = all;
    salesman.salesman = u"S1"_s;
    for (const DailySearch::Filters& f : {all, days, salesman}) {
        const SearchClauses::Statement w = DailySearch::Where(f);
        const QString name = u"daily detail "_s + f.min.toString(Qt::ISODate) + u' ' + f.salesman;
        compareAs(out, name + u" totals"_s, [&] {
            const QString shown = SummaryRows::summaryTotals(db, w), plain = SummaryRows::plainTotals(db, w);
            return shown == plain ? QString()
                                  : name + u" totals: "_s + shown + u" / by the lines: "_s + plain;
        });
        compareAs(out, name + u" lines"_s, [&] {
            return listDifference(name + u" lines"_s,
                                  allRows(DailyReaders::Lines(w, std::nullopt, 7)(db, {}, {})),
                                  TableQuery::Read_Rows(db, DailySearch::All_Lines_Sql(w.where), w.values));
        });
        compareAs(out, name + u" receipts"_s, [&] {
            return listDifference(name + u" receipts"_s,
                                  allRows(DailyReaders::Receipts(w, std::nullopt, 7)(db, {}, {})),
                                  TableQuery::Read_Rows(db, DailySearch::Receipts_Sql(w.where), w.values));
        });
    }

    const HistoryList::Spec& items = HistoryList::Item_Records();
    for (const QVariantList& item :
         db.rows(u"SELECT DISTINCT TIAO_MA, DAN_WEI, GUI_GE FROM XIAO_SHOU_BIAO"_s, {}, 3)) {
        HistoryList::FilterState state;
        state.min = QDate(1999, 1, 1);
        state.max = QDate(9999, 12, 31);
        // As the window's inputs hold them: a text, empty for none.
        const auto input = [&item](int i) {
            return HistoryList::FilterInput{u""_s + item.at(i).toString(), -1};
        };
        state.inputs.insert(u"Edit_Barcode"_s, input(0));
        state.inputs.insert(u"Edit_DAN_WEI"_s, input(1));
        state.inputs.insert(u"Edit_GUI_GE"_s, input(2));
        const HistoryList::Statement s = items.statement(state);
        const QString name = u"item history "_s + item.at(0).toString();
        compareAs(out, name, [&] {
            return listDifference(name, items.rows(db, s.sql, s.values),
                                  TableQuery::Read_Rows(db, s.sql, s.values));
        });
    }
    return out;
}
}  // namespace

// The first start after an update fills the kept summaries of the sold lines from the lines
// already sold while another till, already running, deletes, changes and adds lines through the
// loopback server: afterwards every kept summary equals its statement.
class SummaryFillTillsTest : public QObject {
    Q_OBJECT
private slots:
    void fillWhileAnotherTillWrites_data();
    void fillWhileAnotherTillWrites();
    void saleWhileAFillRuns_data();
    void saleWhileAFillRuns();
    void fillInStepsWithWritesBetween();
    void fillStoppedHalfwayGoesOn_data();
    void fillStoppedHalfwayGoesOn();
    void anotherTillWhileAFillIsHalfway_data();
    void anotherTillWhileAFillIsHalfway();
};

void SummaryFillTillsTest::fillWhileAnotherTillWrites_data() {
    QTest::addColumn<bool>("writesBefore");
    QTest::addColumn<bool>("changeOnly");
    // The other till has written its changes when a fill begins and commits them while the
    // fill runs (or waits for it).
    QTest::newRow("written before each fill, committed during it") << true << false;
    // The other till's transaction began before the fills ended; it writes after them.
    QTest::newRow("begun before the fills ended, written after them") << false << false;
    // The same with a line's amounts changed alone (no line deleted or added beside it).
    QTest::newRow("begun before the fills ended, a line changed after them") << false << true;
}

void SummaryFillTillsTest::fillWhileAnotherTillWrites() {
    SKIP_UNLESS_IN_THIS_PART();
    QFETCH(bool, writesBefore);
    QFETCH(bool, changeOnly);
    ServerDb shop;
    auto checker = shop.connectTill(u"checker"_s);
    olderShopWithSales(*checker);
    TillThread upgrading([&] { return shop.connectTill(u"upgrading"_s); });
    TillThread other([&] { return shop.connectTill(u"other"_s); });

    // Each fill, as it is about to begin, lets the other till act; `after` is the upgrading
    // till's transaction number then.
    std::atomic<int> fillsBegun = 0;
    std::atomic<qint64> after = 0;
    std::atomic<bool> waiting = false;
    auto held = std::make_shared<std::unique_ptr<Transaction>>();
    Signal otherBegan, upgradeDone;
    int round = 0;
    upgrading.post([&](Database& db) {
        SchemaUpgrade upgrade(db);
        upgrade.setAfterAdd([&](const QString& step) {
            if (step != ItemSaleLines::Table && step != ReceiptSummary::Table)
                return;
            after = db.scalar(u"SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"_s).toLongLong();
            if (writesBefore) {
                const int r = ++round;
                other.run([held, r](Database& o) {
                    *held = std::make_unique<Transaction>(o);
                    otherTillsChanges(o, r);
                });
            } else if (step == ItemSaleLines::Table) {
                other.post([&](Database& o) {
                    bool first = true;
                    runPosting(o, [&] {
                        if (first) {
                            first = false;
                            otherBegan.raise();
                            upgradeDone.wait();
                        }
                        otherTillsStatements(o, changeOnly);
                    });
                });
                otherBegan.wait();
            }
            ++fillsBegun;
        });
        upgrade.setFillHooks({[&] { waiting = true; }, {}});
        upgrade.run();
    });

    if (writesBefore) {
        for (int handled = 0; handled < 2; ++handled) {
            QVERIFY(QTest::qWaitFor([&] { return fillsBegun > handled || upgrading.idle(); }, 120000));
            if (fillsBegun <= handled)
                break;
            // The fill runs, or waits for the other till.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return waiting.exchange(false) || upgrading.idle() ||
                           runsTransactionAfter(*checker, upgrading.attachmentId(), after);
                },
                120000));
            QVERIFY(other.run([held](Database&) {
                (*held)->commit();
                held->reset();
            }));
        }
    }
    QVERIFY(upgrading.wait());
    upgradeDone.raise();
    QVERIFY(other.wait());
    QCOMPARE(upgrading.takeFailures(), QStringList());
    QCOMPARE(other.takeFailures(), QStringList());
    QCOMPARE(int(fillsBegun), 2);
    // The other till's changes are in.
    QCOMPARE(checker->scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = 25"_s).toInt() == 0,
             !changeOnly);
    const QStringList d = KeptSummaryChecks::Differences(*checker);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

void SummaryFillTillsTest::saleWhileAFillRuns_data() {
    QTest::addColumn<QString>("fill");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("to");
    QTest::addColumn<bool>("deletes");
    QTest::addColumn<bool>("filled");
    // The version before the narrow copy lacks the item history's copy too. The fill is held as
    // it begins, or with its rows written and not committed.
    for (const bool filled : {false, true}) {
        const char* held = filled ? "held filled" : "held as it begins";
        for (const bool deletes : {true, false}) {
            const char* change =
                deletes ? "a line of an older receipt deleted" : "a line added to an older receipt";
            QTest::addRow("the narrow copy of the lines, %s, %s", held, change)
                << ItemSaleLines::Table << qsizetype(0) << Narrow_Drops << deletes << filled;
            QTest::addRow("the item history's copy, %s, %s", held, change)
                << ItemSaleHistory::Table << qsizetype(0) << History_Drops << deletes << filled;
            QTest::addRow("the receipt summary, %s, %s", held, change)
                << ReceiptSummary::Table << Narrow_Drops << All_Drops << deletes << filled;
        }
    }
}

// The first start after an update fills a kept summary while another till, already running,
// pays a sale (a line returned from an older receipt among its lines): the sale is stored while
// the fill's transaction stands open, before or after the fill wrote its rows. A line of an older receipt
// deleted, or a line added to an older receipt, meanwhile on a third till waits for the fill. Afterwards
// every kept summary equals its statement.
void SummaryFillTillsTest::saleWhileAFillRuns() {
    SKIP_UNLESS_IN_THIS_PART();
    QFETCH(QString, fill);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, to);
    QFETCH(bool, deletes);
    QFETCH(bool, filled);
    ServerDb shop;
    auto checker = shop.connectTill(u"checker"_s);
    olderShopWithSales(*checker, from, to);
    const qint64 lastReceipt =
        checker->scalar(u"SELECT MAX(LIU_SHUI_HAO) FROM XIAO_SHOU_BIAO"_s).toLongLong();
    // Outliving the tills' threads, which use them.
    Signal held, goOn;
    TillThread upgrading([&] { return shop.connectTill(u"upgrading"_s); });
    TillThread selling([&] { return shop.connectTill(u"selling"_s); });
    TillThread deleting([&] { return shop.connectTill(u"deleting"_s); });
    upgrading.post([&](Database& db) {
        SchemaUpgrade upgrade(db);
        QString filling;
        upgrade.setAfterAdd([&](const QString& step) { filling = step; });
        const auto hold = [&] {
            if (filling == fill && !held.raised()) {
                held.raise();
                goOn.wait();
            }
        };
        SoldLinesFill::Hooks hooks;
        (filled ? hooks.filled : hooks.started) = hold;
        upgrade.setFillHooks(hooks);
        upgrade.run();
    });
    const auto release = qScopeGuard([&] { goOn.raise(); });
    QVERIFY(held.wait());

    QRandomGenerator rnd(11);
    CheckoutSale sale = TillSales::randomSale(rnd);
    const QVariantList sold =
        checker
            ->rows(
                u"SELECT FIRST 1 ID, ID1, TIAO_MA, PIN_MING, SHOU_JIA FROM XIAO_SHOU_BIAO "
                "WHERE LIU_SHUI_HAO = ? AND SHU_LIANG > 0 AND SHI_SHOU_JIN_E > 0 ORDER BY ID"_s,
                {lastReceipt}, 5)
            .value(0);
    QCOMPARE(sold.size(), 5);
    SaleLine returned;
    returned.ID1 = sold.at(1).toString();
    returned.TIAO_MA = sold.at(2).toString();
    returned.PIN_MING = sold.at(3).toString();
    returned.SHU_LIANG = -1;
    returned.YUAN_JIA = returned.SHOU_JIA = toMoney(sold.at(4)).toDouble();
    returned.SHI_SHOU_JIN_E = -returned.SHOU_JIA;
    returned.ZONG_JIN_E = Money::fromDouble(returned.SHI_SHOU_JIN_E);
    returned.SHI_JIAN = QDateTime::currentDateTime();
    returned.originReceipt = lastReceipt;
    returned.originLine = sold.at(0).toLongLong();
    sale.lines << returned;
    // The receipt's member comes with its goods, as at the till.
    TillSales::setMember(sale, Receipt_Member(*checker, returned).card.mid(1).toInt());
    sale.order.total += returned.ZONG_JIN_E;
    sale.order.quantity -= Money::fromUnits(1);
    QVERIFY2(selling.run(
                 [&](Database& db) {
                     CheckoutPosting::Post_Sale(db, sale, std::nullopt,
                                                TillSales::randomPayment(rnd, sale, u"T2"_s),
                                                CheckoutPosting::Draw_Receipt_Number(db));
                 },
                 60000),
             "the sale waited for the fill");
    const QStringList failures = selling.takeFailures();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));

    const qint64 line =
        checker->scalar(u"SELECT MIN(ID) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = 5"_s).toLongLong();
    deleting.post([line, deletes](Database& db) {
        if (!deletes) {
            runPosting(db, [&] {
                db.exec(
                    u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, ID1, TIAO_MA, PIN_MING, SHU_LIANG, "
                    "SHI_SHOU_JIN_E, XIAO_SHOU_YUAN, GONG_SI_MING_CHENG, RI_QI, SHI_JIAN) VALUES "
                    "(GEN_ID(S_XIAO_SHOU_BIAO_ID, 1), 5, 1, '6900001', '商品1', 2, 22, 'S1', '一号店', "
                    "CURRENT_DATE, CURRENT_TIMESTAMP)"_s);
            });
            return;
        }
        const SaleDeletion::Result deleted = SaleDeletion::Delete_Line(db, line);
        if (!deleted.deleted)
            throw DbError(deleted.message);
    });
    QVERIFY2(Wait_Until_Waiting(*checker, [&] { return deleting.idle(); }),
             "the change did not wait for the fill");
    QVERIFY(!upgrading.idle());

    goOn.raise();
    QVERIFY(upgrading.wait());
    QVERIFY(deleting.wait());
    QCOMPARE(upgrading.takeFailures(), QStringList());
    QCOMPARE(deleting.takeFailures(), QStringList());
    QCOMPARE(checker->scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE ID = ?"_s, {line}).toInt(),
             deletes ? 0 : 1);
    QCOMPARE(checker->scalar(u"SELECT COUNT(*) FROM XI_TONG_SHENG_JI_BIAO"_s).toInt(), 0);
    const QStringList d = KeptSummaryChecks::Differences(*checker);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

// The fills run in steps, each committed apart (the pages a fill writes are written step by
// step, not all held dirty until its end): another till deletes a receipt and a line, changes a
// line and pays a sale between the steps, and afterwards every kept summary equals its
// statement.
void SummaryFillTillsTest::fillInStepsWithWritesBetween() {
    SKIP_UNLESS_IN_THIS_PART();
    ServerDb shop;
    auto checker = shop.connectTill(u"checker"_s);
    olderShopWithSales(*checker);
    const int lines = checker->scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO"_s).toInt();
    TillThread upgrading([&] { return shop.connectTill(u"upgrading"_s); });
    TillThread other([&] { return shop.connectTill(u"other"_s); });
    QString filling;
    QMap<QString, int> steps;
    int round = 0;
    upgrading.post([&](Database& db) {
        SchemaUpgrade upgrade(db);
        upgrade.setFillSteps(40, 60, 1);
        upgrade.setAfterAdd([&](const QString& step) { filling = step; });
        SoldLinesFill::Hooks hooks;
        hooks.stepCommitted = [&] {
            // Every other step, as long as there are receipts to delete.
            if (++steps[filling] % 2 == 0 && round < 12) {
                const int r = ++round;
                if (!other.run([r](Database& o) { otherTillsChanges(o, r); }))
                    throw DbError(u"the other till's changes did not end"_s);
            }
        };
        upgrade.setFillHooks(hooks);
        upgrade.run();
    });
    QVERIFY(upgrading.wait());
    for (TillThread* till : {&upgrading, &other}) {
        const QStringList failures = till->takeFailures();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }
    // A step of 40 lines (60 rows of the item history's copy): each fill took several.
    QVERIFY2(steps.value(ItemSaleLines::Table) > lines / 40, qPrintable(QString::number(lines)));
    QVERIFY(steps.value(ReceiptSummary::Table) > 3);
    QVERIFY(steps.value(ItemSaleHistory::Table) > 3);
    QVERIFY(round >= 6);
    QCOMPARE(checker->scalar(u"SELECT COUNT(*) FROM XI_TONG_SHENG_JI_BIAO"_s).toInt(), 0);
    const QStringList d = KeptSummaryChecks::Differences(*checker);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

void SummaryFillTillsTest::fillStoppedHalfwayGoesOn_data() {
    QTest::addColumn<QString>("fill");
    // The steps of that fill committed before the start stopped; below 0, counted from its
    // last step (the narrow copy's: the copy's steps, then its totals').
    QTest::addColumn<int>("committed");
    QTest::newRow("narrow copy, in its lines") << ItemSaleLines::Table << 3;
    QTest::newRow("narrow copy, in its totals") << ItemSaleLines::Table << -1;
    QTest::newRow("item history") << ItemSaleHistory::Table << 2;
    QTest::newRow("receipt summary") << ReceiptSummary::Table << 2;
}

// A start stopped halfway through a fill in steps (the program ended): meanwhile a till pays a
// sale, deletes and changes lines, and its fold of the item totals waits for the fill; the
// next start goes on from the steps committed, and every kept summary equals its statement.
void SummaryFillTillsTest::fillStoppedHalfwayGoesOn() {
    SKIP_UNLESS_IN_THIS_PART();
    QFETCH(QString, fill);
    QFETCH(int, committed);
    ServerDb shop;
    auto db = shop.connectTill(u"till"_s);
    olderShopWithSales(*db);
    constexpr int Lines_Per_Step = 40;
    if (committed < 0)
        committed += int(ItemSaleLines::Fill_Steps(*db, Lines_Per_Step).count);
    const auto start = [&](bool stop) {
        SchemaUpgrade upgrade(*db);
        upgrade.setFillSteps(Lines_Per_Step, 60, 1);
        QString filling;
        int steps = 0;
        upgrade.setAfterAdd([&](const QString& step) { filling = step; });
        SoldLinesFill::Hooks hooks;
        hooks.stepCommitted = [&] {
            if (stop && filling == fill && ++steps == committed)
                throw DbError(u"stopped"_s);
        };
        upgrade.setFillHooks(hooks);
        upgrade.run();
    };
    QVERIFY_THROWS_EXCEPTION(DbError, start(true));
    QVERIFY(SoldLinesFill::Pending(*db, fill));
    otherTillsChanges(*db, 1);
    // The fold adds the new rows to the totals once the narrow copy's fill has ended.
    QCOMPARE(ItemSaleLines::Fold_Totals(*db), fill != ItemSaleLines::Table);
    start(false);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM XI_TONG_SHENG_JI_BIAO"_s).toInt(), 0);
    const QStringList d = KeptSummaryChecks::Differences(*db);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
}

void SummaryFillTillsTest::anotherTillWhileAFillIsHalfway_data() {
    QTest::addColumn<QString>("fill");
    // The step of that fill after which it is held; below 0, counted from its last step.
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("stage");
    QTest::newRow("day summary") << SalesDaySummary::Table << 2 << int(UpgradeProgress::Day_Summary);
    QTest::newRow("narrow copy, in its lines")
        << ItemSaleLines::Table << 3 << int(UpgradeProgress::Item_Lines);
    QTest::newRow("narrow copy, in its totals")
        << ItemSaleLines::Table << -1 << int(UpgradeProgress::Item_Lines);
    QTest::newRow("item history") << ItemSaleHistory::Table << 2 << int(UpgradeProgress::Item_History);
    QTest::newRow("receipt summary") << ReceiptSummary::Table << 2 << int(UpgradeProgress::Receipt_Summary);
}

// The first start after an update is held halfway through a fill: another till's statistics
// pages, daily detail and item history show what the lines hold, never a summary in the
// making as the shop's figures; a till started meanwhile waits for the upgrade, showing how far
// it has come, and opens once it is done.
void SummaryFillTillsTest::anotherTillWhileAFillIsHalfway() {
    SKIP_UNLESS_IN_THIS_PART();
    QFETCH(QString, fill);
    QFETCH(int, step);
    QFETCH(int, stage);
    ServerDb shop;
    auto checker = shop.connectTill(u"checker"_s);
    olderShopWithSales(*checker);
    checker->exec(u"DROP TRIGGER "_s + SalesDaySummary::Trigger);
    checker->exec(u"DROP TABLE "_s + SalesDaySummary::Table);
    constexpr int Lines_Per_Step = 40;
    FillHold hold;
    hold.step = "fill:" + fill.toLatin1();
    hold.at = step > 0 ? step : step + int(ItemSaleLines::Fill_Steps(*checker, Lines_Per_Step).count);
    QList<UpgradeProgress> upgraderShowed;
    std::mutex shownMutex;
    QList<UpgradeProgress> waiterShowed;
    TillThread upgrading([&] { return shop.connectTill(u"upgrading"_s); });
    TillThread waiting([&] { return shop.connectTill(u"waiting"_s); });
    fillHold = &hold;
    Set_Step_Hook(holdTheFill);
    // Before the tills end: a held step lets go.
    const auto release = qScopeGuard([&] {
        hold.go.raise();
        Set_Step_Hook(nullptr);
        fillHold = nullptr;
    });
    upgrading.post([&](Database& db) {
        SchemaUpgrade upgrade(db);
        upgrade.setFillSteps(Lines_Per_Step, 60, 1);
        upgrade.setProgress([&](const UpgradeProgress& p) { upgraderShowed << p; });
        upgrade.run();
    });
    QVERIFY(hold.held.wait());
    QVERIFY(SoldLinesFill::Pending(*checker, fill));

    const QStringList d = shownAgainstTheLines(*checker);
    QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));

    // A till started now waits, showing the stage the upgrade is in.
    waiting.post([&](Database& db) {
        SchemaUpgrade upgrade(db);
        upgrade.setProgress([&](const UpgradeProgress& p) {
            std::lock_guard guard(shownMutex);
            waiterShowed << p;
        });
        upgrade.run();
    });
    const auto showedTheStage = [&] {
        std::lock_guard guard(shownMutex);
        for (const UpgradeProgress& p : waiterShowed)
            if (p.otherTill && p.stage == stage && p.percent > 0 && p.percent < 100)
                return true;
        return false;
    };
    QVERIFY(QTest::qWaitFor(showedTheStage, 60000));
    QVERIFY(!waiting.idle());
    hold.go.raise();
    QVERIFY(upgrading.wait());
    QVERIFY(waiting.wait());
    QCOMPARE(upgrading.takeFailures(), QStringList());
    QCOMPARE(waiting.takeFailures(), QStringList());
    // What the waiting till showed of the other's upgrade, the upgrading till showed itself.
    for (const UpgradeProgress& p : waiterShowed) {
        if (!p.otherTill || p.stage == UpgradeProgress::None)
            continue;
        UpgradeProgress own = p;
        own.otherTill = false;
        QVERIFY2(upgraderShowed.contains(own), qPrintable(p.text() + u' ' + QString::number(p.percent)));
    }
    QCOMPARE(checker->scalar(u"SELECT COUNT(*) FROM XI_TONG_SHENG_JI_BIAO"_s).toInt(), 0);
    const QStringList after = KeptSummaryChecks::Differences(*checker);
    QVERIFY2(after.isEmpty(), qPrintable(after.join(u'\n')));
}

QTEST_GUILESS_MAIN(SummaryFillTillsTest)
#include "summary_fill_tills_test.moc"
