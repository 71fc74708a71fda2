#include "core/base/StationPaths.h"
#include "core/base/UserPrompts.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "merchandise/labels/LabelListModel.h"
#include "merchandise/labels/LabelSheetPrinting.h"
#include "support/PdfTools.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The six shipped label templates rendered over label rows: labels per sheet, barcodes that a
// scanner reads back, and texts cut at whole characters.
class LabelSheetsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void labelsPerSheet_data();
    void labelsPerSheet();
    void barcodesReadBack_data();
    void barcodesReadBack();
    void longChineseNameCutWhole_data();
    void longChineseNameCutWhole();
    void missingTemplateSaysSo();

private:
    // Both templates of every layout, as rows of the test tables.
    static void templateRows();
    QString renderPdf(const QString& file, const QList<LabelRow>& rows, const QString& name);

    QTemporaryDir m_home;
    StationPaths m_paths{m_home.path()};
    ScriptedPrompts m_prompts;
};

void LabelSheetsTest::initTestCase() {
    QVERIFY(m_home.isValid());
    installDefaultReports(m_paths);
}

void LabelSheetsTest::templateRows() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("sheet");
    for (int i = 0; i < Label_Sheets().size(); ++i) {
        const LabelSheet& s = Label_Sheets().at(i);
        for (const QString& file : {s.itemTemplate, s.listTemplate})
            QTest::newRow(qPrintable(file)) << file << i;
    }
}

QString LabelSheetsTest::renderPdf(const QString& file, const QList<LabelRow>& rows, const QString& name) {
    LabelListModel labels;
    labels.replaceRows(rows);
    Report report;
    if (!Prepare_Label_Sheet(report, m_paths, m_prompts, file, labels.dataset()))
        return QString();
    const QString pdf = m_home.filePath(name + u".pdf"_s);
    QString error;
    if (!report.renderPdf(pdf, &error))
        qWarning() << error;
    // Kept for a look when shots are asked for.
    if (const QString shots = qEnvironmentVariable("POS_SCREENSHOT_DIR"); !shots.isEmpty())
        QFile::copy(pdf, shots + u'/' + QFileInfo(file).baseName() + u'_' + name + u".pdf"_s);
    return pdf;
}

void LabelSheetsTest::labelsPerSheet_data() {
    templateRows();
}

// One label more than a sheet holds: a full first sheet in the layout's grid, one label on
// the second.
void LabelSheetsTest::labelsPerSheet() {
    QFETCH(QString, file);
    QFETCH(int, sheet);
    const LabelSheet& s = Label_Sheets().at(sheet);
    LabelListModel labels;
    QList<LabelRow> rows;
    for (int i = 0; i <= s.perSheet(); ++i)
        rows << LabelList::makeRow(QString::number(100000 + i), u"标签"_s, i);
    labels.replaceRows(rows);
    Report report;
    QVERIFY(Prepare_Label_Sheet(report, m_paths, m_prompts, file, labels.dataset()));
    const ReportDocument doc = report.prepare();
    QCOMPARE(doc.pageCount(), 2);
    const auto barcodes = [&doc](int page) {
        QList<QPointF> at;
        for (const PlacedObject& p : doc.pages.at(page).objects) {
            if (p.object.kind == ReportObjectKind::Barcode) {
                at << p.rect.topLeft();
                if (p.rect.right() > 210.01 || p.rect.bottom() > 297.01)
                    qWarning() << "barcode off the sheet" << p.rect;
            }
        }
        return at;
    };
    const QList<QPointF> first = barcodes(0);
    QCOMPARE(first.size(), s.perSheet());
    QSet<int> columns, lines;
    for (const QPointF& at : first) {
        columns << qRound(at.x() * 10);
        lines << qRound(at.y() * 10);
    }
    QCOMPARE(columns.size(), s.columns);
    QCOMPARE(lines.size(), s.rows);
    QCOMPARE(barcodes(1).size(), 1);
    QVERIFY(doc.texts(1).contains(QString::number(100000 + s.perSheet())));
}

void LabelSheetsTest::barcodesReadBack_data() {
    templateRows();
}

// The longest barcode a layout names, one with letters and a short one, read back from the
// printed page at 300 dpi; the price shows in the money format after its caption.
void LabelSheetsTest::barcodesReadBack() {
    QFETCH(QString, file);
    QFETCH(int, sheet);
    const int longest = Label_Sheets().at(sheet).longestBarcode;
    const QStringList codes{u"6901234567892"_s.left(longest), u"Ab-1234"_s, u"42"_s};
    QList<LabelRow> rows;
    for (const QString& code : codes)
        rows << LabelList::makeRow(code, u"可乐"_s, 3.5);
    const QString pdf = renderPdf(file, rows, u"codes"_s);
    QStringList expected = codes;
    expected.sort();
    QCOMPARE(PdfTools::decodedBarcodes(pdf, m_home.path()), expected);
    const QString text = PdfTools::squeezed(PdfTools::pdfText(pdf));
    QCOMPARE(text.count(u"零售价:3.50"_s), 3);
}

void LabelSheetsTest::longChineseNameCutWhole_data() {
    templateRows();
}

// A name longer than the label's 40 bytes keeps its first 13 characters whole, and they fit
// the label's name line.
void LabelSheetsTest::longChineseNameCutWhole() {
    QFETCH(QString, file);
    const QString name = u"特级东北五常稻花香大米真空包装五公斤装礼盒"_s;
    const LabelRow row = LabelList::makeRow(u"6901"_s, name, 59.9);
    QCOMPARE(row.name, name.left(13));
    const QString text = PdfTools::squeezed(PdfTools::pdfText(renderPdf(file, {row}, u"name"_s)));
    QVERIFY2(text.contains(name.left(13)), qPrintable(text));
    QVERIFY2(!text.contains(name.left(14)), qPrintable(text));
    QVERIFY(text.contains(u"59.90"_s));
}

void LabelSheetsTest::missingTemplateSaysSo() {
    QTemporaryDir empty;
    StationPaths paths(empty.path());
    ScriptedPrompts prompts;
    LabelListModel labels;
    Report report;
    QVERIFY(!Prepare_Label_Sheet(report, paths, prompts, u"code128b_5_9.lrf"_s, labels.dataset()));
    QCOMPARE(prompts.messages, QStringList{u"找不到报表文件code128b_5_9.lrf。"_s});
}

QTEST_MAIN(LabelSheetsTest)
#include "label_sheets_test.moc"
