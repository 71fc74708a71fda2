/*
 * Checks how reports are laid out, without painting them. A template is loaded into a Report, a
 * dataset is usually bound to it by address, and prepare() returns a ReportDocument whose pages
 * list the placed objects with their text and their rectangles in millimetres. The tests then
 * count pages and look up objects by name or text. Datasets stay in scope until prepare() has run.
 */
#include "core/base/Dataset.h"
#include "core/base/StationPaths.h"
#include "core/base/UserPrompts.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

MemDataset employees(int count) {
    MemDataset ds({{QStringLiteral("DAI_MA"), QString(), FieldKind::Text, true},
                   {QStringLiteral("XING_MING"), QString(), FieldKind::Text, true}});
    // Rows count from 1. The code is padded to three digits and the name is not, so row 7 is E007
    // and 员工7; longListBreaksAcrossPages relies on the unpadded name. A count of 0 leaves the
    // fields without rows.
    for (int i = 1; i <= count; ++i)
        ds.appendRow({QStringLiteral("E%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("员工%1").arg(i)});
    return ds;
}

// POS_SOURCE_DIR must point at the source tree; when it is unset the path starts at /tests and the
// fixture is not found there.
QString fixture(const QString& name) {
    return qEnvironmentVariable("POS_SOURCE_DIR") + QStringLiteral("/tests/core/report/fixtures/") + name;
}

// The placed objects of a page whose text or name matches.
QVector<PlacedObject> objectsOn(const ReportDocument& doc, int page, const QString& name) {
    QVector<PlacedObject> out;
    // Names are compared exactly and page order is kept, so index i of the result is the i-th
    // placed copy of that object.
    for (const PlacedObject& p : doc.pages.at(page).objects) {
        if (p.object.name == name)
            out << p;
    }
    return out;
}

}  // namespace

class ReportLayoutTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;

    // Installs the shipped templates into the temporary home before loading one by name, so no
    // test depends on another having run first.
    void loadShipped(Report& report, const QString& name) {
        StationPaths paths(m_home.path());
        installDefaultReports(paths);
        ScriptedPrompts prompts;
        QVERIFY(report.load(paths, name, prompts));
    }

private slots:
    void longListBreaksAcrossPages() {
        Report report;
        loadShipped(report, QStringLiteral("employee.lrf"));
        const MemDataset ds = employees(200);
        report.setDataset(&ds);
        const ReportDocument doc = report.prepare();
        // A4 less 12 mm margins, 8 mm footer: page 1 keeps 33 rows under the title and
        // column header, later pages 36 under the repeated header: 33 + 4 * 36 = 177, 23 on page 6.
        QCOMPARE(doc.pageCount(), 6);
        // Runs on across the pages: each row name found must be the next number, which catches
        // rows that are lost, doubled or out of order at a page break.
        int row = 0;
        for (int page = 0; page < doc.pageCount(); ++page) {
            const QStringList texts = doc.texts(page);
            QCOMPARE(objectsOn(doc, page, QStringLiteral("Memo_DAI_MA")).size(), 1);  // header repeated
            QCOMPARE(objectsOn(doc, page, QStringLiteral("MemoTitle")).size(), page == 0 ? 1 : 0);
            QVERIFY(texts.contains(QStringLiteral("第 %1 页  共 6 页").arg(page + 1)));
            for (const QString& t : texts) {
                if (QRegularExpression(QStringLiteral("^员工\\d+$")).match(t).hasMatch())
                    QCOMPARE(t, QStringLiteral("员工%1").arg(++row));  // every row once, in order
            }
            // Nothing runs into the footer or off the paper.
            for (const PlacedObject& p : doc.pages.at(page).objects)
                QVERIFY(p.rect.bottom() <= 297 - 12 + 0.01);
        }
        // Needed besides the check in the loop, which would not notice rows missing after the last
        // one found.
        QCOMPARE(row, 200);
        // Index 5 is page 6, where the 23 remaining rows leave room for the summary.
        QVERIFY(doc.texts(5).contains(QStringLiteral("共 200 名员工")));
        QVERIFY(doc.texts(0).contains(QStringLiteral("33")));
        QVERIFY(doc.texts(1).contains(QStringLiteral("34")));  // [LINE#] runs on across pages
    }

    void emptyListGivesOnePage() {
        Report report;
        loadShipped(report, QStringLiteral("employee.lrf"));
        const MemDataset ds = employees(0);
        report.setDataset(&ds);
        const ReportDocument doc = report.prepare();
        // With no rows the title, summary and footer still need a page, and the count in the
        // summary reads 0.
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(doc.texts(0).contains(QStringLiteral("共 0 名员工")));
        QVERIFY(doc.texts(0).contains(QStringLiteral("第 1 页  共 1 页")));
    }

    void summaryMovesToANewPageWhenFull() {
        Report report;
        loadShipped(report, QStringLiteral("sales.lrf"));
        // Sales order: 32 rows fill page 1 down to its footer, so the 32 mm summary cannot follow.
        MemDataset ds({{QStringLiteral("PIN_MING"), QString(), FieldKind::Text, true}});
        for (int i = 0; i < 32; ++i)
            ds.appendRow({QStringLiteral("商品")});
        report.setDataset(&ds);
        const ReportDocument doc = report.prepare();
        QCOMPARE(doc.pageCount(), 2);
        // Memo_DA_XIE belongs to the summary, so the page it is found on tells where that band
        // went.
        QVERIFY(objectsOn(doc, 0, QStringLiteral("Memo_DA_XIE")).isEmpty());
        QCOMPARE(objectsOn(doc, 1, QStringLiteral("Memo_DA_XIE")).size(), 1);
    }

    void labelSheetFillsColumnsThenRows() {
        Report report;
        QString error;
        QVERIFY2(report.loadFile(fixture(QStringLiteral("labels_3x8.lrf")), &error), qPrintable(error));
        MemDataset ds({{QStringLiteral("TIAO_MA"), QString(), FieldKind::Text, true},
                       {QStringLiteral("PIN_MING"), QString(), FieldKind::Text, true},
                       {QStringLiteral("LING_SHOU_JIA"), QString(), FieldKind::Float, true}});
        // A sheet holds 3 * 8 = 24 labels; the 25th record has to open a second one.
        for (int i = 0; i < 25; ++i)
            ds.appendRow({QStringLiteral("69%1").arg(i), QStringLiteral("可乐"), 3.5});
        report.setDataset(&ds);
        report.setMemoFormat(QStringLiteral("Memo_LING_SHOU_JIA_VALUE"), QStringLiteral("0.00"));
        const ReportDocument doc = report.prepare();
        QCOMPARE(doc.pageCount(), 2);
        const auto first = objectsOn(doc, 0, QStringLiteral("Barcode_TIAO_MA"));
        QCOMPARE(first.size(), 24);
        // The first barcode sits at (3, 8.5). Label 4, for example, is in column 1 and row 1, at
        // (3 + 70, 8.5 + 37.125) = (73, 45.625).
        for (int i = 0; i < 24; ++i) {
            // Label i sits in column i % 3 (70 mm wide) and row i / 3 (37.125 mm high).
            QCOMPARE(first.at(i).rect.topLeft(), QPointF(3 + 70 * (i % 3), 8.5 + 37.125 * (i / 3)));
            QCOMPARE(first.at(i).text, QStringLiteral("69%1").arg(i));
        }
        const auto second = objectsOn(doc, 1, QStringLiteral("Barcode_TIAO_MA"));
        QCOMPARE(second.size(), 1);
        // The new sheet starts again at the position of label 0.
        QCOMPARE(second.at(0).rect.topLeft(), QPointF(3, 8.5));
        QCOMPARE(objectsOn(doc, 1, QStringLiteral("Memo_LING_SHOU_JIA_VALUE")).at(0).text,
                 QStringLiteral("3.50"));
    }

    void bandTallerThanAPageStillEnds() {
        Report report;
        // An A5 page is 210 mm high at most, so a 500 mm band never fits. Moving it to a fresh
        // page until it fits would go on for ever; instead each of the three records takes one
        // page.
        const QByteArray xml =
            "<report><page size=\"A5\"/><band type=\"masterData\" height=\"500\">"
            "<memo x=\"0\" y=\"0\" width=\"10\" height=\"5\">[LINE#]</memo></band></report>";
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("tall.lrf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
        // Closing writes the buffered bytes out before loadFile opens the same path.
        f.close();
        QVERIFY(report.loadFile(f.fileName(), nullptr));
        const MemDataset ds = employees(3);
        report.setDataset(&ds);
        QCOMPARE(report.prepare().pageCount(), 3);
    }

    void memosAreFoundByNameAndUnknownOnesSkipped() {
        Report report;
        loadShipped(report, QStringLiteral("employee.lrf"));
        QVERIFY(report.setMemo(QStringLiteral("MemoTitle"), QStringLiteral("员工名单")));
        // Both setters report an unknown name by returning false and leave the report usable, as
        // the prepare() below shows.
        QVERIFY(!report.setMemo(QStringLiteral("Memo_No_Such"), QStringLiteral("x")));
        QVERIFY(!report.setMemoFormat(QStringLiteral("Memo_No_Such"), QStringLiteral("0.00")));
        // A fixed time gives [Date] and [Time] a text that can be compared.
        report.setPrintTime(QDateTime(QDate(2026, 5, 1), QTime(14, 30, 0)));
        const QStringList texts = report.prepare().texts(0);
        QCOMPARE(texts.value(0), QStringLiteral("员工名单"));
        QVERIFY(texts.contains(QStringLiteral("时间: 2026-05-01 14:30:00")));
    }
};

// Only a QCoreApplication is created here, so the layout has to work without a GUI application.
QTEST_GUILESS_MAIN(ReportLayoutTest)
#include "report_layout_test.moc"
