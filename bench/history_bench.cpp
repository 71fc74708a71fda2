// The history windows, the hand-over and the receivables on the shared benchmark shop.
//   pos_history_bench [--shop DIR] [--warm N] [--only TEXT]
// Each window from its opener to its first search shown, cold (the database file out of the
// system's cache, a new connection) and warm: the item sales history of a much sold item
// ("本月", then "所有"), the supplier supply history of a supplier, the employee sales history
// of a cashier and of a salesman, the hand-over records; the hand-over dialog and its expected
// amount; the receivables window (every debtor of all time and the first one's details).
#include "bench/BenchStation.h"
#include "bench/ShopGenerator.h"
#include "core/db/DaySummaryFolder.h"
#include "core/lists/TableQuery.h"
#include "core/logic/DateRangePresets.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/Openers.h"
#include "members/debts/DebtAccounts.h"
#include "members/debts/DebtWindows.h"
#include "members/debts/TForm_debts.h"
#include "statistics/history/logic/HandOver.h"
#include "statistics/history/logic/HistoryList.h"
#include "statistics/history/windows/HistoryListFrame.h"
#include "statistics/history/windows/HistoryWindows.h"
#include "statistics/history/windows/Tform_hand_over.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDateEdit>
#include <QPointer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr double Window_Budget_Ms = 1000;
constexpr double Expected_Budget_Ms = 100;
constexpr double Debts_Budget_Ms = 300;

class HistoryBench {
public:
    HistoryBench(BenchStation& station, BenchReport& report, int warm, const QString& only)
        : m_station(station), m_report(report), m_warm(warm), m_only(only) {}

    // Opens a window through `open`, waits until `ready` says its first search is shown, and
    // records the cold and warm times; `after` runs on the warm window (nullptr: nothing).
    void window(const QString& what, const QString& name, double budget, const std::function<void()>& open,
                const std::function<bool(QWidget*)>& ready,
                const std::function<void(QWidget*)>& after = nullptr);
    void expectedAmount();
    void handOverDialog();

    BenchStation& station() { return m_station; }

private:
    bool reopen(bool cold);
    // Whether a measurement is run (--only names part of the ones to run).
    bool wanted(const QString& what) const { return what.contains(m_only, Qt::CaseInsensitive); }

    BenchStation& m_station;
    BenchReport& m_report;
    int m_warm;
    QString m_only;
};

bool HistoryBench::reopen(bool cold) {
    QString error;
    if (!m_station.open(cold, &error)) {
        m_report.fail(error);
        return false;
    }
    registerHistoryWindows(m_station.context());
    registerDebtWindows(m_station.context());
    return true;
}

void HistoryBench::window(const QString& what, const QString& name, double budget,
                          const std::function<void()>& open, const std::function<bool(QWidget*)>& ready,
                          const std::function<void(QWidget*)>& after) {
    if (!wanted(what))
        return;
    QPointer<QWidget> w;
    bool ok = true;
    // The window before is closed outside the timing, once its background lists are read.
    const auto closeWindow = [&] {
        if (auto* frame = qobject_cast<HistoryListFrame*>(w.data()))
            Process_Events_Until([frame] { return !frame->listsLoading(); });
        delete w;
    };
    const auto openOnce = [&] {
        open();
        w = m_station.context().windows().find(name);
        if (!w) {
            ok = false;
            return;
        }
        w->resize(1366, 700);
        ok = Process_Events_Until([&] { return ready(w); });
        QCoreApplication::processEvents();
    };
    if (!reopen(true))
        return;
    const Sample cold = Time_Run(openOnce);
    QVector<Sample> warm;
    // A tight budget is checked on its 95th percentile: more runs.
    const int runs = budget < 500 ? qMax(m_warm, 20) : m_warm;
    for (int i = 0; i < runs && ok; ++i) {
        closeWindow();
        warm << Time_Run(openOnce);
    }
    if (!ok) {
        m_report.fail(what + u": the window did not show its first search"_s);
        closeWindow();
        return;
    }
    Check_Cold_Warm(m_report, what, budget, cold, warm);
    if (after)
        after(w);
    closeWindow();
}

void HistoryBench::expectedAmount() {
    if (!wanted(u"hand-over expected amount"_s) || !reopen(true))
        return;
    // The busiest day's shift, as the dialog works it out on opening and on leaving an input.
    const QDate day =
        m_station.db()
            .scalar(u"SELECT FIRST 1 RI_QI FROM ZHI_FU_BIAO GROUP BY RI_QI ORDER BY COUNT(*) DESC"_s)
            .toDate();
    const HandOver handOver(m_station.db());
    BenchStation::Drop_File_Cache(m_station.db().file());
    Money expected;
    const Sample cold =
        Time_Run([&] { expected = handOver.Expected_Hand_In(day, u"08:00:00"_s, u"22:00:00"_s); });
    QVector<Sample> warm;
    for (int i = 0; i < qMax(m_warm, 20); ++i)
        warm << Time_Run([&] { handOver.Expected_Hand_In(day, u"08:00:00"_s, u"22:00:00"_s); });
    BenchReport::out() << "expected hand-in of " << day.toString(Qt::ISODate) << ": " << expected.toString(2)
                       << '\n';
    Check_Cold_Warm(m_report, u"hand-over expected amount (a busy day)"_s, Expected_Budget_Ms, cold, warm);
}

void HistoryBench::handOverDialog() {
    const auto openOnce = [&] {
        Tform_hand_over dialog(m_station.context());
        dialog.show();
        QCoreApplication::processEvents();
    };
    if (!wanted(u"hand-over dialog"_s) || !reopen(true))
        return;
    const Sample cold = Time_Run(openOnce);
    QVector<Sample> warm;
    for (int i = 0; i < m_warm; ++i)
        warm << Time_Run(openOnce);
    Check_Cold_Warm(m_report, u"hand-over dialog (lists, expected amount)"_s, Window_Budget_Ms, cold, warm);
}

// Each row as text, in order.
QStringList rowTexts(const TableQuery::ReadRows& read) {
    QStringList out;
    for (const QVector<QVariant>& row : read.rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (!v.isValid() || v.isNull()                     ? u"<null>"_s
                      : v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toString(4)
                                                                     : v.toString());
        out << cells.join(u'|');
    }
    return out;
}

// The item history's statement as it stands (ordered by the engine, read through Qt's driver),
// cold and warm, for comparison; fails when its rows are not those the list reads.
void compareWithStatement(BenchStation& station, BenchReport& report, const HistoryList::Statement& s) {
    Timings cold, coldCpu, warm, warmCpu;
    TableQuery::ReadRows plain;
    BenchStation::Drop_File_Cache(station.db().file());
    for (int i = 0; i < 3; ++i) {
        const Sample run = Time_Run([&] { plain = TableQuery::Read_Rows(station.db(), s.sql, s.values); });
        (i ? warm : cold).add(run.wallNs);
        (i ? warmCpu : coldCpu).add(run.cpuNs);
    }
    report.note("  for comparison: the statement as it stands, cold", cold.percentile(50));
    report.note("    processor time", coldCpu.percentile(50));
    report.note("  for comparison: the statement as it stands, warm p50", warm.percentile(50));
    report.note("    processor time", warmCpu.percentile(50));
    QStringList expected = rowTexts(plain);
    QStringList found = rowTexts(HistoryList::Item_Records().rows(station.db(), s.sql, s.values));
    expected.sort();
    found.sort();
    if (found != expected)
        report.fail(u"item history 所有: %1 rows read, the statement gives %2 other rows"_s.arg(found.size())
                        .arg(expected.size()));
    else
        BenchReport::out() << "item history 所有: " << found.size() << " rows as the statement gives\n";
}

bool listOpen(QWidget* w) {
    auto* frame = qobject_cast<HistoryListFrame*>(w);
    return frame && frame->list().isOpen();
}

int listRows(QWidget* w) {
    auto* frame = qobject_cast<HistoryListFrame*>(w);
    return frame ? frame->list().rowCount() : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption warmOption(u"warm"_s, u"Warm runs of each window."_s, u"N"_s, u"5"_s);
    const QCommandLineOption onlyOption(u"only"_s, u"Only the measurements whose name contains TEXT."_s,
                                        u"TEXT"_s);
    parser.addOptions({warmOption, onlyOption});
    ShopSize::addOptions(parser);
    parser.addHelpOption();
    parser.process(app);

    const ShopSize size = ShopSize::fromOptions(parser);
    BenchReport report;
    BenchStation station(ShopSize::folderFromOptions(parser));
    if (!station.openShop(size))
        return 1;
    HistoryBench bench(station, report, parser.value(warmOption).toInt(), parser.value(onlyOption));
    try {
        report.note("schema upgrade (new indexes)", station.upgrade());
        {
            // What a till folds in the background once logged in (the lines a change of the shop
            // left outside the item totals and the item history's copy).
            QElapsedTimer t;
            t.start();
            DaySummaryFolder folder(station.db());
            folder.start();
            folder.wait(-1);
            report.note("background fold after the login", double(t.nsecsElapsed()) / 1e6);
        }
        // Item 0 is the shop's most sold item (a weighed one, whose lines carry the unit and
        // size of its catalogue text); item 104729 the most sold packaged one.
        const QString popular = ShopData::weighedCode(0);
        const ShopData::ItemText popularItem = ShopData::item(0, size.items);
        const QString packaged = ShopData::ean13(104729 % size.items);
        const ShopData::ItemText packagedItem = ShopData::item(104729 % size.items, size.items);
        const auto itemRecords = [&](const QString& barcode, const QString& spec, const QString& unit) {
            return [&station, barcode, spec, unit] {
                Openers(station.context()).Open_Item_Records(barcode, spec, unit);
            };
        };
        const auto showRows = [](const char* what) {
            return [what](QWidget* w) { BenchReport::out() << what << ": " << listRows(w) << " rows\n"; };
        };
        bench.window(
            u"item history, much sold item (本月)"_s, u"form_item_records"_s, Window_Budget_Ms,
            itemRecords(popular, popularItem.spec, popularItem.unit), listOpen, [&](QWidget* w) {
                showRows("item history, much sold item (本月)")(w);
                // Then "所有" on the same window.
                auto* frame = qobject_cast<HistoryListFrame*>(w);
                auto* combo = w->findChild<QComboBox*>(u"ComboBox_Date"_s);
                combo->setCurrentIndex(DateRangePresets::All);
                DatePresetInputs::Apply(DateRangePresets::All, w->findChild<QDateEdit*>(u"DateEdit_Min"_s),
                                        w->findChild<QDateEdit*>(u"DateEdit_Max"_s));
                BenchStation::Drop_File_Cache(station.db().file());
                Timings cold, coldCpu, warm, warmCpu;
                for (int i = 0; i < 6; ++i) {
                    const Sample s = Time_Run([&] { frame->BitBtn_SearchClick(); });
                    (i ? warm : cold).add(s.wallNs);
                    (i ? warmCpu : coldCpu).add(s.cpuNs);
                }
                BenchReport::out() << "item history, 所有: " << frame->list().rowCount() << " rows\n";
                report.check("item history 所有, much sold, cold", cold, Window_Budget_Ms, &coldCpu);
                report.check("item history 所有, much sold, warm", warm, Window_Budget_Ms, &warmCpu);
                compareWithStatement(station, report,
                                     HistoryList::Item_Records().statement(frame->filterState()));
            });
        bench.window(u"item history, packaged item (本月)"_s, u"form_item_records"_s, Window_Budget_Ms,
                     itemRecords(packaged, packagedItem.spec, packagedItem.unit), listOpen,
                     showRows("item history, packaged item (本月)"));
        // The supplier of the latest purchase, as the supplier list opens it.
        const QString supplier =
            station.db()
                .scalar(u"SELECT FIRST 1 GONG_YING_SHANG FROM JIN_HUO_BIAO ORDER BY ID DESC"_s)
                .toString();
        bench.window(
            u"supplier history (本月)"_s, u"form_supplier_records"_s, Window_Budget_Ms,
            [&] { Openers(station.context()).Open_Supplier_Records(QString(), supplier); }, listOpen,
            showRows("supplier history (本月)"));
        for (const QString& employee : {u"c01"_s, u"s03"_s}) {
            const QString what = u"employee history, "_s + employee + u" (本月)"_s;
            bench.window(
                what, u"form_employee_records"_s, Window_Budget_Ms,
                [&] { Openers(station.context()).Open_Employee_Records(QString(), employee); }, listOpen,
                [&report, what](QWidget* w) {
                    BenchReport::out() << what << ": " << listRows(w) << " rows\n";
                    // The catalogue list, read in the background meanwhile.
                    QElapsedTimer t;
                    t.start();
                    Process_Events_Until([w] { return !qobject_cast<HistoryListFrame*>(w)->listsLoading(); });
                    report.note("  then the item list loaded after", double(t.nsecsElapsed()) / 1e6);
                });
        }
        bench.window(
            u"hand-over records (本月)"_s, u"form_handovers"_s, Window_Budget_Ms,
            [&] { Openers(station.context()).Open_Handovers_Window(); }, listOpen,
            showRows("hand-over records (本月)"));
        bench.expectedAmount();
        bench.handOverDialog();
        bench.window(
            u"receivables (所有, first debtor's details)"_s, u"Form_debts"_s, Debts_Budget_Ms,
            [&] { Openers(station.context()).Open_Debts_Window(); },
            [](QWidget* w) {
                auto* debts = qobject_cast<TForm_debts*>(w);
                return debts && debts->accounts().ZQuery_Debt_Group().isOpen() &&
                       debts->accounts().ZQuery_Pay_Detail().isOpen();
            },
            [&station, &report](QWidget* w) {
                auto& accounts = qobject_cast<TForm_debts*>(w)->accounts();
                BenchReport::out() << "receivables: " << accounts.ZQuery_Debt_Group().rowCount()
                                   << " debtors, " << accounts.ZQuery_Debt_Detail().rowCount()
                                   << " debts and " << accounts.ZQuery_Pay_Detail().rowCount()
                                   << " repayments of the first\n";
                // Where the time goes: the search alone (summary and details, no window), the
                // summary statement alone as the list reads it (from the kept balances), and the
                // specified statement over the same range for comparison.
                const QVariantList range = {DebtAccounts::Range_Start(QDate(1999, 1, 1)),
                                            DebtAccounts::Range_End(QDate(9999, 12, 31))};
                const QString summary = accounts.ZQuery_Debt_Group().sql();
                Timings search, searchCpu, statement, statementCpu, plain;
                for (int i = 0; i < 20; ++i) {
                    const Sample a =
                        Time_Run([&] { accounts.search(QDate(1999, 1, 1), QDate(9999, 12, 31)); });
                    search.add(a.wallNs);
                    searchCpu.add(a.cpuNs);
                    const Sample b = Time_Run([&] { TableQuery::Read_Rows(station.db(), summary, {}); });
                    statement.add(b.wallNs);
                    statementCpu.add(b.cpuNs);
                    const Sample c = Time_Run(
                        [&] { TableQuery::Read_Rows(station.db(), DebtAccounts::Summary_Sql(), range); });
                    plain.add(c.wallNs);
                }
                BenchReport::out()
                    << u"  the search alone: p50 %1 ms  p95 %2 ms (processor time p50 %3 ms); "
                       u"the summary statement alone: p50 %4 ms  p95 %5 ms (processor time p50 "
                       u"%6 ms); the specified grouping statement: p50 %7 ms\n"_s
                           .arg(search.percentile(50), 0, 'f', 1)
                           .arg(search.percentile(95), 0, 'f', 1)
                           .arg(searchCpu.percentile(50), 0, 'f', 1)
                           .arg(statement.percentile(50), 0, 'f', 1)
                           .arg(statement.percentile(95), 0, 'f', 1)
                           .arg(statementCpu.percentile(50), 0, 'f', 1)
                           .arg(plain.percentile(50), 0, 'f', 1);
                // The kept balances give exactly the specified statement's rows.
                if (TableQuery::Read_Rows(station.db(), summary, {}).rows !=
                    TableQuery::Read_Rows(station.db(), DebtAccounts::Summary_Sql(), range).rows)
                    report.fail(u"the kept balances differ from the summary statement"_s);
            });
    } catch (const DbError& e) {
        report.fail(e.message());
    }
    station.close();
    return report.finish();
}
