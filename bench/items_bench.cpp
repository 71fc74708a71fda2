// The item catalogue window on the benchmark shop's 300,000 items.
//   pos_items_bench [--shop DIR] [--work DIR] [--rounds N] [--open-only] [--items N --members N --days N
//                   --lines N]
// Works on its own copy of the shop (taken once under the backup lock), since saving an item
// writes the till's member price option and the reference lists. Measures, each against its
// budget: opening the window with its first screen and count, show all after a find of an item
// at the start, in the middle or at the end of the list (also right after opening), the rest of
// the list read while the window answers keys, a sort by each column (the list read, and at once
// after opening with the window answering meanwhile), find, the category filter, show all, the
// low-stock list, and saving an edited item with the list refreshed.
#include "bench/BenchReport.h"
#include "bench/ShopCopy.h"
#include "bench/ShopGenerator.h"
#include "core/app/AppContext.h"
#include "core/base/IniFile.h"
#include "core/base/UserPrompts.h"
#include "core/lists/TableQuery.h"
#include "core/maintenance/DatabaseCopy.h"
#include "merchandise/items/ItemEditorPage.h"
#include "merchandise/items/Tform_items.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

const QString Copy_Version = QStringLiteral("v1");

double elapsedMs(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

long residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    }
    return 0;
}

bool openFile(Database& db, const QString& file, QString* error) {
    db.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings connection;
    connection.file = file;
    return db.open(connection, error);
}

// The shop copied once into `work` (kept while shop.ini records the same size).
bool ensureCopy(const QString& shopFolder, const QString& shopFile, const QString& work, BenchReport& report,
                QString* copyFile, QString* error) {
    QDir().mkpath(work);
    const StationPaths paths(work);
    IniFile marker(paths.path(QStringLiteral("items.ini")));
    const QString of = IniFile(StationPaths(shopFolder).path(QStringLiteral("shop.ini")))
                           .readString(QStringLiteral("Shop"), QStringLiteral("Size")) +
                       u' ' + Copy_Version;
    *copyFile = paths.path(QStringLiteral("data.db"));
    if (marker.readString(QStringLiteral("Copy"), QStringLiteral("Of")) == of && QFile::exists(*copyFile))
        return true;
    marker.deleteKey(QStringLiteral("Copy"), QStringLiteral("Of"));
    QFile::remove(*copyFile);
    BenchReport::out() << "copying the benchmark shop to " << work << '\n';
    BenchReport::out().flush();
    QElapsedTimer clock;
    clock.start();
    {
        Database shop(QStringLiteral("shop"));
        if (!openFile(shop, shopFile, error) || !Copy_Database_File(shop, *copyFile, error))
            return false;
    }
    report.note("copying the shop (once)", elapsedMs(clock));
    marker.writeString(QStringLiteral("Copy"), QStringLiteral("Of"), of);
    return true;
}

// Runs the event loop until the list has read every row; the longest slice it took is the
// longest the window could not answer a key.
void readTheRest(Tform_items& w, Timings& slices) {
    QElapsedTimer slice;
    QObject::connect(&w.list(), &TableQuery::portionRead, &w, [&] {
        slices.add(slice.nsecsElapsed());
        slice.restart();
    });
    slice.start();
    while (!w.list().complete())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QObject::disconnect(&w.list(), &TableQuery::portionRead, &w, nullptr);
}

// A sort chosen from the sort menu at once after the window opened, while the list is still
// being read: the time until the window has painted the first rows in that order (checked
// against the engine's), and the longest the event loop was held meanwhile (the longest the
// window could not answer a key), the sort entry's own handling included.
struct SortAfterOpening {
    Timings wall, cpu, held;
    // The rest of the list read after the first sort and sorted in memory, window answering.
    Timings restSlices;
    double restMs = 0;
};

void sortAfterOpening(AppContext& context, const QString& column, const QVector<qint64>& firstIds,
                      SortAfterOpening& m, BenchReport& report) {
    Tform_items w(context);
    w.resize(1366, 700);
    w.show();
    w.repaint();
    QAction* entry = w.findChild<QAction*>(QStringLiteral("MenuItem_Sort__") + column);
    if (!entry) {
        report.fail(QStringLiteral("no sort entry for ") + column);
        return;
    }
    const TableQuery& q = w.list();
    const auto shown = [&] {
        if (q.sortField() != column || q.rowCount() < firstIds.size())
            return false;
        for (int r = 0; r < firstIds.size(); ++r) {
            if (q.value(r, 0).toLongLong() != firstIds.at(r))
                return false;
        }
        return true;
    };
    qint64 held = 0;
    QElapsedTimer tick;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, &w, [&] { held = qMax(held, tick.restart()); });
    ticks.start();
    QApplication::processEvents();
    const qint64 cpu = Timings::processCpuNs();
    QElapsedTimer clock;
    clock.start();
    tick.start();
    entry->trigger();
    while (!shown() && clock.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    held = qMax(held, tick.elapsed());
    w.repaint();
    m.wall.add(clock.nsecsElapsed());
    m.cpu.add(Timings::processCpuNs() - cpu);
    m.held.add(held * 1000000);
    if (!shown())
        report.fail(
            QStringLiteral("the sort by %1 after opening does not show the first rows in order").arg(column));
    if (m.restSlices.ns.isEmpty()) {
        ticks.stop();
        clock.restart();
        readTheRest(w, m.restSlices);
        m.restMs = elapsedMs(clock);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Rounds of each measurement."), QStringLiteral("N"),
                                          QStringLiteral("20"));
    const QString suffix = QStringLiteral("-items");
    const QCommandLineOption workOption = Copy_Folder_Option(suffix);
    const QCommandLineOption openOnlyOption(
        QStringLiteral("open-only"),
        QStringLiteral("Time only the opening of the window, once a round (to compare builds)."));
    parser.addOptions({roundsOption, workOption, openOnlyOption});
    ShopSize::addOptions(parser);
    parser.addHelpOption();
    parser.process(app);
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    const ShopSize size = ShopSize::fromOptions(parser);
    const QString work = Copy_Folder(parser, workOption, suffix);

    BenchReport report;
    QString shopFile;
    QString copyFile;
    QString error;
    if (!ShopGenerator::ensure(ShopSize::folderFromOptions(parser), size, &shopFile, &error) ||
        !ensureCopy(ShopSize::folderFromOptions(parser), shopFile, work, report, &copyFile, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    ScriptedPrompts prompts;
    AppContext context(StationPaths(work), prompts);
    if (!openFile(context.db(), copyFile, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    context.session().Current_User_Code = QStringLiteral("admin");
    const int items = context.db().scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAO")).toInt();
    BenchReport::out() << items << " items\n";

    // Show all after a find of an item right after opening (the last item), and of items at the
    // start, in the middle and at the end of the list while it is read.
    struct FoundItem {
        const char* what;
        int position;
        QVariant id;
        QString barcode;
        Timings wall, cpu;
    };
    FoundItem found[] = {
        {"show all after a find, right after opening (last item)", items - 1, {}, {}, {}, {}},
        {"show all after a find, item 150", 150, {}, {}, {}, {}},
        {"show all after a find, middle item", items / 2, {}, {}, {}, {}},
        {"show all after a find, last item", items - 1, {}, {}, {}, {}}};
    for (FoundItem& f : found) {
        const auto row = context.db().rows(
            QStringLiteral("SELECT ID, TIAO_MA FROM SHANG_PIN_BIAO ORDER BY ID ROWS %1 TO %1")
                .arg(f.position + 1));
        if (row.isEmpty()) {
            BenchReport::out() << "no item at " << f.position << '\n';
            return 1;
        }
        f.id = row.first().at(0);
        f.barcode = row.first().at(1).toString();
    }
    Timings showAllSlices;

    Timings open, openCpu, sorts, finds, filters, showAlls, lowStocks, saves, slices;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        const qint64 openStart = Timings::processCpuNs();
        auto w = std::make_unique<Tform_items>(context);
        w->resize(1366, 700);
        w->show();
        w->repaint();
        open.add(clock.nsecsElapsed());
        openCpu.add(Timings::processCpuNs() - openStart);
        if (w->list().count() != items)
            report.fail(QStringLiteral("the count shows %1 items").arg(w->list().count()));
        if (parser.isSet(openOnlyOption)) {
            w->close();
            w.reset();
            QApplication::processEvents();
            continue;
        }

        for (FoundItem& f : found) {
            prompts.inputAnswers = {f.barcode};
            w->toolButton(QStringLiteral("SpeedButton_Locate"))->click();
            const qint64 cpu = Timings::processCpuNs();
            clock.restart();
            w->toolButton(QStringLiteral("SpeedButton_All"))->click();
            w->repaint();
            f.wall.add(clock.nsecsElapsed());
            f.cpu.add(Timings::processCpuNs() - cpu);
            if (w->list().currentValue(QStringLiteral("ID")).toLongLong() != f.id.toLongLong() ||
                w->list().count() != items || w->list().base() + w->list().currentRow() != f.position)
                report.fail(QStringLiteral("show all after finding %1 is on item %2 of %3")
                                .arg(f.barcode)
                                .arg(w->list().base() + w->list().currentRow())
                                .arg(w->list().count()));
            if (i == 0 && &f == &found[2])
                readTheRest(*w, showAllSlices);
        }

        // What a find, a category and show-all cost on a list still being read.
        prompts.inputAnswers = {
            w->list().value(150, w->list().fieldIndex(QStringLiteral("TIAO_MA"))).toString()};
        clock.restart();
        w->toolButton(QStringLiteral("SpeedButton_Locate"))->click();
        finds.add(clock.nsecsElapsed());
        if (w->list().count() < 1)
            report.fail(QStringLiteral("find found nothing"));
        const QString category =
            w->list().value(0, w->list().fieldIndex(QStringLiteral("LEI_BIE"))).toString();
        clock.restart();
        w->showAll();
        w->setExactFilter(QStringLiteral("LEI_BIE"), category);
        filters.add(clock.nsecsElapsed());
        clock.restart();
        w->showAll();
        showAlls.add(clock.nsecsElapsed());
        prompts.questionAnswers = {false};
        clock.restart();
        w->toolButton(QStringLiteral("SpeedButton_Low_Inventorys"))->click();
        lowStocks.add(clock.nsecsElapsed());
        w->showAll();

        // The rest of the list, then a sort by one column after another.
        readTheRest(*w, slices);
        if (i < 3) {
            const TableQuery& q = w->list();
            for (int f = 0; f < q.fieldCount(); ++f) {
                if (!q.field(f).visible)
                    continue;
                clock.restart();
                w->list().setSortField(q.field(f).name, true);
                sorts.add(clock.nsecsElapsed());
            }
            w->list().setSortField(QStringLiteral("ID"), true);
            if (i == 0)
                BenchReport::out() << "resident memory with the whole list read: " << residentMb() << " MB\n";
        }

        // An edited item saved and its row read again into the list.
        w->list().setCurrentRow(1000 + i);
        w->toolButton(QStringLiteral("SpeedButton_Edit"))->click();
        ItemEditorPage& page = w->page();
        const QString name = page.Edit_Pin_Ming->text();
        page.Edit_Pin_Ming->setText(name.endsWith(u'*') ? name.chopped(1) : name + u'*');
        clock.restart();
        page.BitBtn_Save->click();
        saves.add(clock.nsecsElapsed());
        if (!prompts.messages.isEmpty())
            report.fail(prompts.messages.join(u' '));
        w->close();
        w.reset();
        QApplication::processEvents();
    }
    if (parser.isSet(openOnlyOption)) {
        report.check("open: first screen and count", open, 300, &openCpu);
        return report.finish();
    }
    // A sort at once after opening, by a number, a time and texts of many and few values.
    SortAfterOpening sortsAfterOpening;
    for (const char* column : {"LING_SHOU_JIA", "SHI_JIAN", "PIN_MING", "LEI_BIE"}) {
        const QString name = QString::fromLatin1(column);
        QVector<qint64> firstIds;
        for (const QVariant& id : context.db().column(QStringLiteral("SELECT FIRST 50 ID FROM SHANG_PIN_BIAO "
                                                                     "ORDER BY %1 NULLS FIRST, ID")
                                                          .arg(name)))
            firstIds << id.toLongLong();
        for (int i = 0; i < qMin(rounds, 5); ++i)
            sortAfterOpening(context, name, firstIds, sortsAfterOpening, report);
    }
    {
        Tform_items w(context);
        w.show();
        QElapsedTimer clock;
        clock.start();
        readTheRest(w, slices);
        report.note("the whole list read in the background", elapsedMs(clock));
    }
    report.check("open: first screen and count", open, 300, &openCpu);
    report.note("background read: slice p95", slices.percentile(95));
    report.note("background read: longest slice", slices.percentile(100));
    report.check("sort by a column (list read)", sorts, 1500);
    report.check("sort at once after opening", sortsAfterOpening.wall, 1500, &sortsAfterOpening.cpu);
    report.check("  event loop held meanwhile", sortsAfterOpening.held, 100);
    report.note("  then the rest read and sorted", sortsAfterOpening.restMs);
    report.note("  the rest read: slice p95", sortsAfterOpening.restSlices.percentile(95));
    report.note("  the rest read: longest slice", sortsAfterOpening.restSlices.percentile(100));
    report.check("find (list being read)", finds, 1000);
    report.check("category filter", filters, 1000);
    report.check("show all", showAlls, 1000);
    for (const FoundItem& f : found)
        report.check(f.what, f.wall, 1000, &f.cpu);
    report.note("after show all on the middle item: the rest read, slice p95", showAllSlices.percentile(95));
    report.note("after show all on the middle item: longest slice", showAllSlices.percentile(100));
    report.check("low stock", lowStocks, 1000);
    report.check("save an edited item, row refreshed", saves, 200);
    return report.finish();
}
