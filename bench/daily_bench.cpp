// The daily sales detail on the shared benchmark shop.
//   pos_daily_bench [--shop DIR] [--copy DIR] [--rounds N] [--items N --members N --days N --lines N]
// Opens the daily detail window (offscreen, 1366 x 768) on a copy of the shop (made once under
// the backup lock, in --copy DIR, default beside the shop, so the shared shop stays free for
// other benchmarks) and times a search until the first rows, every total and the nine takings
// figures are on screen: the window's first search (today), the shop's busiest day, its busiest
// month and "所有". It checks the totals against the plain grouped statements and how many rows
// the lists hold.
#include "bench/BenchReport.h"
#include "bench/ShopCopy.h"
#include "bench/ShopGenerator.h"
#include "core/app/AppContext.h"
#include "core/base/IniFile.h"
#include "core/db/SchemaUpgrade.h"
#include "core/lists/TableQuery.h"
#include "core/logic/DateRangePresets.h"
#include "statistics/daily/logic/DailySearch.h"
#include "statistics/daily/windows/Tform_end_of_day.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>

namespace {

// The process's resident memory now and at its highest, in MB.
std::pair<double, double> residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    double now = 0, peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2 && parts.first() == "VmRSS:")
                now = parts.at(1).toDouble() / 1024;
            if (parts.size() >= 2 && parts.first() == "VmHWM:")
                peak = parts.at(1).toDouble() / 1024;
        }
    }
    return {now, peak};
}

// The shop's copy, and its folder as a station that opens it.
bool ensureCopy(const QString& shopFile, const QString& folder, QString* error) {
    const QString copy = QDir(folder).filePath(QStringLiteral("data.db"));
    if (!Ensure_Shop_Copy(shopFile, copy, error))
        return false;
    const StationPaths paths(folder);
    paths.ensureFolder(QStringLiteral("privates"));
    IniFile(paths.path(QStringLiteral("Privates\\connection.ini")))
        .writeString(QStringLiteral("Connection"), QStringLiteral("File"), copy);
    return true;
}

struct Window {
    Tform_end_of_day* form;
    QDateEdit* min;
    QDateEdit* max;
};

// One search as the search button runs it, until the window has painted its rows.
double search(Window& w, const QDate& min, const QDate& max) {
    w.min->setDate(min);
    w.max->setDate(max);
    QElapsedTimer t;
    t.start();
    w.form->BitBtn_SearchClick();
    QApplication::processEvents();
    w.form->grab();
    return double(t.nsecsElapsed()) / 1e6;
}

void measure(BenchReport& report, const char* what, Window& w, const QDate& min, const QDate& max, int rounds,
             double budgetMs) {
    Timings t, cpu;
    for (int i = 0; i < rounds; ++i) {
        const qint64 before = Timings::processCpuNs();
        t.add(qint64(search(w, min, max) * 1e6));
        cpu.add(Timings::processCpuNs() - before);
    }
    report.check(what, t, budgetMs, &cpu);
}

// The totals the window shows against the plain receipts statement and the lines' sums.
void checkTotals(BenchReport& report, AppContext& context, Window& w, const QDate& min, const QDate& max) {
    search(w, min, max);
    const SearchClauses::Statement where = DailySearch::Where(w.form->filters());
    const QVariantList groups =
        context.db()
            .rows(
                QStringLiteral("SELECT COUNT(*), SUM(SHU_LIANG), SUM(SHI_SHOU_JIN_E), SUM(YUN_FEI) FROM (") +
                    DailySearch::Receipts_Sql(where.where)
                        .replace(QStringLiteral(" Order By LIU_SHUI_HAO"), QString()) +
                    u')',
                where.values)
            .value(0);
    const QVariantList lines =
        context.db()
            .rows(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO") + where.where, where.values)
            .value(0);
    auto edit = [&](const char* name) {
        return w.form->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    };
    const QStringList expected{Money::fromUnits(groups.value(0).toLongLong()).toString(2),
                               toMoney(groups.value(1)).toString(2), toMoney(groups.value(2)).toString(2),
                               toMoney(groups.value(3)).toString(2),
                               Money::fromUnits(lines.value(0).toLongLong()).toString(2)};
    const QStringList shown{edit("Edit_Orders_Count"), edit("Edit_Sales_Quantity"), edit("Edit_Sales_Amount"),
                            edit("Edit_Sales_Shipping"), edit("Edit_Orders_Count2")};
    BenchReport::out() << "  receipts " << shown.at(0) << ", lines " << shown.at(4) << ", amount "
                       << shown.at(2) << '\n';
    if (shown != expected)
        report.fail(QStringLiteral("totals differ from the plain statements: shown %1, expected %2")
                        .arg(shown.join(u' '), expected.join(u' ')));
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Searches per measurement."), QStringLiteral("N"),
                                          QStringLiteral("5"));
    parser.addOption(roundsOption);
    const QString suffix = QStringLiteral("-daily");
    const QCommandLineOption copyOption = Copy_Folder_Option(suffix, QStringLiteral("copy"));
    parser.addOption(copyOption);
    ShopSize::addOptions(parser);
    parser.addHelpOption();
    parser.process(app);
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    const QString work = Copy_Folder(parser, copyOption, suffix);

    QString file;
    QString error;
    if (!ShopGenerator::ensure(ShopSize::folderFromOptions(parser), ShopSize::fromOptions(parser), &file,
                               &error) ||
        !ensureCopy(file, work, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    BenchReport report;
    ScriptedPrompts prompts;
    AppContext context(StationPaths(work), prompts);
    context.setLocalMode(Database::LocalMode::EmbeddedOnly);
    if (!context.openMainConnection(&error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    context.session().Current_User_Code = QStringLiteral("admin");
    try {
        SchemaUpgrade(context.db()).run();
        // The busiest day and month of the last year of sales.
        const QDate last =
            context.db().scalar(QStringLiteral("SELECT MAX(RI_QI) FROM XIAO_SHOU_BIAO")).toDate();
        const QVariantList busy =
            context.db()
                .rows(QStringLiteral(
                          "SELECT FIRST 1 RI_QI, COUNT(*) FROM XIAO_SHOU_BIAO WHERE RI_QI>? GROUP BY "
                          "RI_QI ORDER BY 2 DESC"),
                      {last.addDays(-365)})
                .value(0);
        const QDate day = busy.value(0).toDate();
        const QDate month(day.year(), day.month(), 1);

        auto* form = new Tform_end_of_day(context);
        form->resize(1366, 768);
        Window w{form, form->findChild<QDateEdit*>(QStringLiteral("DateEdit_Min")),
                 form->findChild<QDateEdit*>(QStringLiteral("DateEdit_Max"))};
        QElapsedTimer first;
        first.start();
        form->show();
        QApplication::processEvents();
        form->grab();
        report.note("first show, search of today", double(first.nsecsElapsed()) / 1e6);

        BenchReport::out() << "busiest day " << day.toString(Qt::ISODate) << " (" << busy.value(1).toInt()
                           << " lines), its month\n";
        measure(report, "busiest day", w, day, day, rounds, 1000);
        measure(report, "busiest month", w, month, month.addMonths(1).addDays(-1), rounds, 1000);
        measure(report, "所有", w, DateRangePresets::Min_Date(), DateRangePresets::Max_Date(), rounds, 5000);

        // What the lists hold with "所有", before and after going to their last rows.
        auto held = [&] {
            return form->receipts().rowCount() + form->allLines().rowCount() +
                   form->receiptLines().rowCount();
        };
        const int rowsAfterSearch = held();
        form->allLines().showLastRows();
        form->receipts().showLastRows();
        for (int i = 0; i < 40; ++i)
            form->allLines().fetchBefore();
        const auto [rss, peak] = residentMb();
        BenchReport::out() << QStringLiteral(
                                  "rows held after the search %1, after paging through %2 (of %3 lines); "
                                  "memory %4 MB, peak %5 MB\n")
                                  .arg(rowsAfterSearch)
                                  .arg(held())
                                  .arg(form->allLines().total())
                                  .arg(rss, 0, 'f', 0)
                                  .arg(peak, 0, 'f', 0);
        if (held() > 20000)
            report.fail(QStringLiteral("the lists hold %1 rows").arg(held()));

        checkTotals(report, context, w, day, day);
        checkTotals(report, context, w, month, month.addMonths(1).addDays(-1));
        delete form;
    } catch (const DbError& e) {
        report.fail(e.message());
    }
    return report.finish();
}
