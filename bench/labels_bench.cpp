// Barcode label sheets of the label list window on the benchmark shop.
//   pos_labels_bench [--labels N] [--rounds N] [--shop DIR] [--items N --members N --days N --lines N]
// Takes N (1,000) labels of the shop's items, as a label list holds them after a few picks
// and quantities, and for each of the three layouts measures the preview: from the print
// entry (template loaded, pages laid out) until the preview shows its pages.
#include "bench/BenchStation.h"
#include "bench/ShopGenerator.h"
#include "core/db/DbError.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "merchandise/labels/LabelListModel.h"
#include "merchandise/labels/LabelSheetPrinting.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr double Preview_Budget_Ms = 5000;

// N labels: the first items of the shop, each taken a few times, as a list is typed in.
QList<LabelRow> shopLabels(Database& db, int count) {
    const QList<QVariantList> items =
        db.rows(u"SELECT FIRST %1 TIAO_MA, PIN_MING, LING_SHOU_JIA FROM SHANG_PIN_BIAO ORDER BY ID"_s.arg(
            count / 4 + 1));
    QList<LabelRow> labels;
    for (int i = 0; labels.size() < count && !items.isEmpty(); ++i) {
        const QVariantList& item = items.at(i / 4 % items.size());
        labels << LabelList::makeRow(item.at(0).toString(), item.at(1).toString(),
                                     toMoney(item.at(2)).toDouble());
    }
    return labels;
}

// From the print entry to the preview showing its pages; the page count it shows.
int previewOnce(const StationPaths& templates, ScriptedPrompts& prompts, const LabelSheet& sheet,
                const Dataset& labels) {
    Report report;
    if (!Prepare_Label_Sheet(report, templates, prompts, sheet.listTemplate, labels))
        return -1;
    std::unique_ptr<QPrintPreviewDialog> dialog(report.createPreview(nullptr));
    dialog->resize(900, 700);
    dialog->show();
    auto* view = dialog->findChild<QPrintPreviewWidget*>();
    while (view && view->pageCount() == 0)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    return view ? view->pageCount() : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption labelsOption(u"labels"_s, u"Labels in the list."_s, u"N"_s, u"1000"_s);
    const QCommandLineOption roundsOption(u"rounds"_s, u"Previews of each layout."_s, u"N"_s, u"10"_s);
    parser.addOptions({labelsOption, roundsOption});
    ShopSize::addOptions(parser);
    parser.addHelpOption();
    parser.process(app);
    const int count = qMax(1, parser.value(labelsOption).toInt());
    const int rounds = qMax(1, parser.value(roundsOption).toInt());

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
    // The shipped templates, in a station folder of the benchmark's own.
    QTemporaryDir home;
    const StationPaths templates(home.path());
    installDefaultReports(templates);
    LabelListModel labels;
    try {
        labels.replaceRows(shopLabels(station.db(), count));
    } catch (const DbError& e) {
        report.fail(e.message());
        return report.finish();
    }
    station.close();
    BenchReport::out() << labels.rowCount() << " labels\n";

    for (const LabelSheet& sheet : Label_Sheets()) {
        Timings previews;
        const int expected = (labels.rowCount() + sheet.perSheet() - 1) / sheet.perSheet();
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer clock;
            clock.start();
            const int pages = previewOnce(templates, station.prompts(), sheet, labels.dataset());
            previews.add(clock.nsecsElapsed());
            if (pages != expected)
                report.fail(u"%1 shows %2 pages, not %3"_s.arg(sheet.listTemplate).arg(pages).arg(expected));
        }
        report.check(qPrintable(u"preview "_s + sheet.listTemplate), previews, Preview_Budget_Ms);
    }
    return report.finish();
}
