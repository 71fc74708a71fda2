// The statistics window on the shared benchmark shop.
//   pos_reports_bench [--shop DIR] [--warm N] [--pages 0,1,...] [--no-verify]
// For each of the seven pages: the first search as the window opens on it (its default filters,
// "本月" where it has dates), then on the dated pages a busy month and "所有", each from the
// click to the totals shown, cold (the database file out of the system's cache, a new
// connection) and warm. The rows of the busy month and of all dates are also compared with
// those of the statement that groups on the page's columns as they stand.
#include "bench/BenchStation.h"
#include "bench/ShopGenerator.h"
#include "bench/ShopSummaries.h"
#include "core/base/Dataset.h"
#include "core/db/DaySummaryFolder.h"
#include "core/db/SalesDaySummary.h"
#include "core/logic/DateRangePresets.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/Openers.h"
#include "statistics/reports/logic/NarrowGrouping.h"
#include "statistics/reports/logic/ReportPages.h"
#include "statistics/reports/windows/ReportPage.h"
#include "statistics/reports/windows/ReportsWindows.h"
#include "statistics/reports/windows/Tform_reports.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace ReportPages;

namespace {

constexpr double First_Budget_Ms = 1000;
constexpr double Month_Budget_Ms = 1000;
constexpr double All_Budget_Ms = 5000;

// A value as the comparison of rows sees it: numbers to four decimals, texts as UTF-8.
QString cellText(const QVariant& c) {
    if (!c.isValid() || c.isNull())
        return u"<null>"_s;
    switch (c.metaType().id()) {
        case QMetaType::QString:
            return c.toString();
        case QMetaType::QByteArray:
            return QString::fromUtf8(c.toByteArray());
        case QMetaType::QDate:
            return c.toDate().toString(Qt::ISODate);
        default:
            return toMoney(c).toString(4);
    }
}

struct Range {
    QDate min, max;
};

class ReportsBench {
public:
    ReportsBench(BenchStation& station, BenchReport& report, int warm)
        : m_station(station), m_report(report), m_warm(warm) {}

    bool run(const QList<int>& pages, bool verify, const Range& busy);

private:
    // Opens the window on a page and waits for its first search; nullptr when it fails.
    Tform_reports* openOn(int index);
    // The page's search over a range, from the click to the totals shown.
    Sample searchRange(int index, const Range& range, int preset);
    QDateEdit* dateEdit(int index, const QString& name);
    // The page's rows over the range through the page's reader and through its statement.
    void verifyRows(int index, const Range& range, const QString& what);
    bool reopen(bool cold);

    BenchStation& m_station;
    BenchReport& m_report;
    int m_warm;
    QPointer<Tform_reports> m_window;
};

bool ReportsBench::reopen(bool cold) {
    delete m_window;
    QString error;
    if (!m_station.open(cold, &error)) {
        m_report.fail(error);
        return false;
    }
    registerReportWindows(m_station.context());
    return true;
}

Tform_reports* ReportsBench::openOn(int index) {
    delete m_window;
    Openers(m_station.context()).Open_Reports_Window(index);
    m_window = qobject_cast<Tform_reports*>(m_station.context().windows().find(u"form_reports"_s));
    if (!m_window)
        return nullptr;
    m_window->resize(1366, 700);
    ReportPage* page = m_window->page(index);
    if (!Process_Events_Until([&] { return page->list().isOpen() || !page->isVisible(); }))
        return nullptr;
    QCoreApplication::processEvents();
    return page->list().isOpen() ? m_window.data() : nullptr;
}

QDateEdit* ReportsBench::dateEdit(int index, const QString& name) {
    return m_window->page(index)->findChild<QDateEdit*>(name);
}

Sample ReportsBench::searchRange(int index, const Range& range, int preset) {
    const Page& p = Pages().at(index);
    ReportPage* page = m_window->page(index);
    for (const Input& in : p.inputs) {
        if (in.kind == Input::Kind::DateRange)
            page->findChild<QComboBox*>(in.name)->setCurrentIndex(preset);
    }
    dateEdit(index, p.minInput)->setDate(range.min);
    dateEdit(index, p.maxInput)->setDate(range.max);
    if (preset == DateRangePresets::All)
        DatePresetInputs::Apply(preset, dateEdit(index, p.minInput), dateEdit(index, p.maxInput));
    return Time_Run([&] {
        page->searchButton()->click();
        QCoreApplication::processEvents();
    });
}

void ReportsBench::verifyRows(int index, const Range& range, const QString& what) {
    const Page& p = Pages().at(index);
    FilterValues v;
    for (const Input& in : p.inputs) {
        v.texts.insert(in.name, in.kind == Input::Kind::Count ? u"所有"_s : in.allEntry);
        v.indexes.insert(in.name, 0);
    }
    v.min = range.min;
    v.max = range.max;
    const SearchClauses::Statement s = Page_Statement(p, v);
    // Over all dates the statement itself sorts every line with its long texts (tens of GB of
    // temporary files for the items page): the narrow grouping of the lines gives its rows
    // there (the same rows, checked against the statement in the tests and the busy month here).
    const bool narrow = range.min == DateRangePresets::Min_Date() && p.grouping;
    const TableQuery::ReadRows direct =
        narrow ? NarrowGrouping::Read(m_station.db(), *p.grouping, {s.where, s.names, s.values},
                                      Sort_Key(p, v), s.first)
               : TableQuery::Read_Rows(m_station.db(), s.sql, s.values);
    const TableQuery::ReadRows read = Page_Rows(m_station.db(), p, s, Sort_Key(p, v));
    // Each row as text, texts as the engine compares them (trailing blanks do not count).
    const auto lines = [](const TableQuery::ReadRows& rows) {
        QStringList out;
        for (const QVector<QVariant>& r : rows.rows) {
            QStringList cells;
            for (const QVariant& c : r) {
                QString t = cellText(c);
                while (t.endsWith(u' '))
                    t.chop(1);
                cells << t;
            }
            out << cells.join(u'|');
        }
        out.sort();
        return out;
    };
    const QStringList a = lines(direct);
    const QStringList b = lines(read);
    if (a != b) {
        m_report.fail(QStringLiteral("%1 %2: %3 rows read, the statement gives %4 other rows")
                          .arg(p.windowCaption(), what)
                          .arg(b.size())
                          .arg(a.size()));
        return;
    }
    BenchReport::out() << p.windowCaption() << ": " << a.size() << " rows " << what
                       << (narrow ? " as the narrow grouping of the lines gives\n"
                                  : " as the statement gives\n");
}

bool ReportsBench::run(const QList<int>& pages, bool verify, const Range& busy) {
    for (int index : pages) {
        const Page& p = Pages().at(index);
        const QString name = p.windowCaption();
        const bool dated = !p.minInput.isEmpty();
        // The first search: cold on a new connection, then warm with the window opened again.
        Sample cold;
        if (!reopen(true))
            return false;
        cold = Time_Run([&] { openOn(index); });
        if (!m_window || !m_window->page(index)->list().isOpen()) {
            m_report.fail(name + u": the first search failed"_s);
            continue;
        }
        QVector<Sample> warm;
        for (int i = 0; i < m_warm; ++i)
            warm << Time_Run([&] { openOn(index); });
        BenchReport::out() << name << ": " << m_window->page(index)->list().rowCount() << " rows at first of "
                           << m_window->page(index)->list().total() << "\n";
        Check_Cold_Warm(m_report, name + (dated ? u", first search (本月)"_s : u", first search"_s),
                        First_Budget_Ms, cold, warm);
        if (!dated)
            continue;

        const struct {
            const char16_t* what;
            Range range;
            int preset;
            double budget;
        } searches[] = {{u"busy month", busy, DateRangePresets::ThisMonth, Month_Budget_Ms},
                        {u"所有", {}, DateRangePresets::All, All_Budget_Ms}};
        for (const auto& s : searches) {
            BenchStation::Drop_File_Cache(m_station.db().file());
            const Sample c = searchRange(index, s.range, s.preset);
            QVector<Sample> w;
            for (int i = 0; i < m_warm; ++i)
                w << searchRange(index, s.range, s.preset);
            BenchReport::out() << name << ", " << QString::fromUtf16(s.what) << ": "
                               << m_window->page(index)->list().rowCount() << " rows\n";
            Check_Cold_Warm(m_report, name + u", "_s + QString::fromUtf16(s.what), s.budget, c, w);
        }
        if (verify) {
            verifyRows(index, busy, u"of the busy month"_s);
            if (p.grouping)
                verifyRows(index, {DateRangePresets::Min_Date(), DateRangePresets::Max_Date()},
                           u"over all dates"_s);
        }
    }
    delete m_window;
    return true;
}

// The month of the shop's sales with the most receipts.
Range busiestMonth(Database& db) {
    Range best;
    qint64 most = -1;
    for (const QVariantList& row :
         db.rows(u"SELECT EXTRACT(YEAR FROM RI_QI), EXTRACT(MONTH FROM RI_QI), COUNT(*) FROM ZHI_FU_BIAO "
                 u"GROUP BY 1, 2"_s)) {
        if (row.at(2).toLongLong() > most) {
            most = row.at(2).toLongLong();
            best.min = QDate(row.at(0).toInt(), row.at(1).toInt(), 1);
            best.max = best.min.addMonths(1).addDays(-1);
        }
    }
    return best;
}

// The salesmen page over all dates after `days` days without a search that folds the day
// summary: each search until the deltas are folded, with the deltas left after it.
void measureFolds(Database& db, BenchReport& report, int days) {
    ShopSummaries::Unfold_Last_Days(db, days);
    const QString deltas = u"SELECT COUNT(*) FROM "_s + SalesDaySummary::Table + u" WHERE WEI_HE_BING=1"_s;
    BenchReport::out() << db.scalar(deltas).toLongLong() << " deltas of " << days << " days wait\n";
    const Page& page = Pages().at(Top_Employees);
    FilterValues values;
    for (const Input& i : page.inputs) {
        values.texts.insert(i.name, i.kind == Input::Kind::Count ? u"所有"_s : i.allEntry);
        values.indexes.insert(i.name, 0);
    }
    const SearchClauses::Statement statement = Page_Statement(page, values);
    const QString sortKey = Sort_Key(page, values);
    Timings wall, cpu;
    for (int search = 1; search <= 20; ++search) {
        const Sample s = Time_Run([&] { Page_Rows(db, page, statement, sortKey); });
        wall.add(s.wallNs);
        cpu.add(s.cpuNs);
        const qint64 left = db.scalar(deltas).toLongLong();
        BenchReport::out() << u"  search %1: %2 ms (processor %3 ms), %4 deltas left\n"_s.arg(search)
                                  .arg(double(s.wallNs) / 1e6, 0, 'f', 1)
                                  .arg(double(s.cpuNs) / 1e6, 0, 'f', 1)
                                  .arg(left);
        if (left == 0)
            break;
    }
    report.check("员工业绩排行, 所有, searches folding", wall, All_Budget_Ms, &cpu);

    // As the program does once logged in: the deltas folded in the background, then the search.
    ShopSummaries::Unfold_Last_Days(db, days);
    DaySummaryFolder folder(db);
    const Sample fold = Time_Run([&] {
        folder.start();
        folder.wait(3600000);
    });
    BenchReport::out() << u"  folded in the background in %1 ms (%2 steps, processor %3 ms)\n"_s
                              .arg(double(fold.wallNs) / 1e6, 0, 'f', 1)
                              .arg(folder.steps())
                              .arg(double(fold.cpuNs) / 1e6, 0, 'f', 1);
    Timings after, afterCpu;
    const Sample s = Time_Run([&] { Page_Rows(db, page, statement, sortKey); });
    after.add(s.wallNs);
    afterCpu.add(s.cpuNs);
    report.check("员工业绩排行, 所有, after the background fold", after, All_Budget_Ms, &afterCpu);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption warmOption(u"warm"_s, u"Warm runs of each search."_s, u"N"_s, u"3"_s);
    const QCommandLineOption pagesOption(u"pages"_s, u"Pages to measure (0 to 6)."_s, u"LIST"_s,
                                         u"0,1,2,3,4,5,6"_s);
    const QCommandLineOption noVerify(u"no-verify"_s, u"Do not compare the rows with the statement's."_s);
    const QCommandLineOption unfoldOption(
        u"unfolded-days"_s,
        u"Before the pages: the day summary's last N days unfolded, then searches until folded."_s, u"N"_s,
        u"0"_s);
    parser.addOptions({warmOption, pagesOption, noVerify, unfoldOption});
    ShopSize::addOptions(parser);
    parser.addHelpOption();
    parser.process(app);

    const QString folder = ShopSize::folderFromOptions(parser);
    QString file, error;
    if (!ShopGenerator::ensure(folder, ShopSize::fromOptions(parser), &file, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    BenchReport report;
    BenchStation station(folder);
    if (!station.open(false, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    QList<int> pages;
    for (const QString& p : parser.value(pagesOption).split(u','))
        pages << p.toInt();
    try {
        report.note("schema upgrade (new indexes)", station.upgrade());
        if (const int days = parser.value(unfoldOption).toInt(); days > 0)
            measureFolds(station.db(), report, days);
        const Range busy = busiestMonth(station.db());
        BenchReport::out() << "busy month: " << busy.min.toString(Qt::ISODate) << " to "
                           << busy.max.toString(Qt::ISODate) << '\n';
        ReportsBench(station, report, parser.value(warmOption).toInt())
            .run(pages, !parser.isSet(noVerify), busy);
    } catch (const DbError& e) {
        report.fail(e.message());
    }
    station.close();
    return report.finish();
}
