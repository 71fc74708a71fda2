/*
 * Checks the sample receipt built for the settings page in three ways: its text against a stored
 * golden file, the station's folders for leftovers, and a real receipt written afterwards for
 * traces of the sample. Each test starts with an empty temporary home folder and fresh settings,
 * and a fixed time replaces the clock so that the text is repeatable.
 */
#include "administration/settings/ReceiptPreview.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "pos_devices/receipt/ReceiptWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Ends the whole run when the file cannot be read, so that a missing fixture is not mistaken for
// an empty text.
QString fileText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(f.readAll());
}

const QDateTime Now(QDate(2024, 3, 5), QTime(14, 30, 0));

}  // namespace

// The receipt page's preview: the sample sale filled into the template, built in a scratch
// folder so the station's own receipt files never see a sample value.
class ReceiptPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Assigning a new folder destroys the previous one together with its files, so no test
        // sees what another left.
        m_home = std::make_unique<QTemporaryDir>();
        m_settings = StationSettings();
        m_settings.Company_Name = QStringLiteral("示例商店");
    }
    void matchesTheGoldenText();
    void leavesNoFileBehind();
    void aSaleAfterThePreviewPrintsNoSampleValue();

private:
    StationPaths paths() const { return StationPaths(m_home->path()); }
    std::unique_ptr<QTemporaryDir> m_home;
    StationSettings m_settings;
};

void ReceiptPreviewTest::matchesTheGoldenText() {
    // Has to name the source tree, because the template and the golden text are both read from
    // below it.
    const QString source = qEnvironmentVariable("POS_SOURCE_DIR");
    QString templ = fileText(source + QStringLiteral("/resources/receipt_template.txt"));
    // The line ends of the checked-out template must not change the input of the preview.
    templ.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString text = ReceiptPreview::Receipt_Preview_Text(templ, QStringLiteral("[店铺名称]"),
                                                              QStringLiteral("谢谢惠顾，欢迎再次光临！"),
                                                              paths(), m_settings, Now);
    const QString golden =
        fileText(source + QStringLiteral("/tests/administration/fixtures/receipt_preview.txt"));
    // Keeps the full text in the temporary folder on a mismatch, because QCOMPARE cuts long
    // strings short in its output.
    if (text != golden) {
        QFile out(QDir::temp().filePath(QStringLiteral("receipt_preview.actual.txt")));
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
    }
    QCOMPARE(text, golden);
}

void ReceiptPreviewTest::leavesNoFileBehind() {
    QString error;
    const QString text = ReceiptPreview::Receipt_Preview_Text(QStringLiteral("[备注][小票备注]"), {}, {},
                                                              paths(), m_settings, Now, &error);
    QCOMPARE(error, QString());
    QVERIFY(text.contains(QStringLiteral("这是小票备注。")));
    QVERIFY(!QDir(paths().path(QStringLiteral("receipts"))).exists());
    // The receipts folder must not even be created, while temp may exist as long as it is empty; a
    // missing folder lists as empty too.
    QCOMPARE(QDir(paths().path(QStringLiteral("temp"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

void ReceiptPreviewTest::aSaleAfterThePreviewPrintsNoSampleValue() {
    // A sale being entered has its delivery data waiting in the station's receipt files.
    const ReceiptFiles files(paths());
    // QFile does not create folders, so this one has to exist before the delivery file is opened.
    QDir().mkpath(paths().path(QStringLiteral("receipts")));
    QFile shipping(files.shippingPath());
    QVERIFY(shipping.open(QIODevice::WriteOnly));
    shipping.write("[Shipping]\r\nName=Li Lei\r\n");
    shipping.close();

    // The preview and the sale share this template, so a sample value left behind by the preview
    // would have a place to appear in the real receipt.
    const QString templ = QStringLiteral("[单号]\n[收货人]\n[会员姓名]\n[备注][小票备注]\n[合计]");
    ReceiptPreview::Receipt_Preview_Text(templ, {}, {}, paths(), m_settings, Now);
    // The waiting delivery data must come through the preview unchanged, because the sale below
    // takes its recipient from it.
    QCOMPARE(fileText(files.shippingPath()), QStringLiteral("[Shipping]\r\nName=Li Lei\r\n"));

    ReceiptData sale;
    sale.receiptNumber = 42;
    sale.saleTime = Now;
    sale.total = Money::fromUnits(12);
    ReceiptLine line;
    line.PIN_MING = QStringLiteral("苹果");
    line.SHU_LIANG = Money::fromUnits(1);
    sale.lines << line;
    m_settings.Receipt_Template = templ;
    QString error;
    const QString receipt =
        Write_Receipt_Files(sale, ReceiptStation{paths(), m_settings, Now.date()}, &error);
    QCOMPARE(error, QString());
    QVERIFY2(receipt.contains(QStringLiteral("Li Lei")), qPrintable(receipt));
    QVERIFY2(receipt.contains(QStringLiteral("12.00")), qPrintable(receipt));
    // The sale's own values are 42, Li Lei and 12.00, so a hit on one of these strings means that
    // something from the sample sale got in.
    for (const char16_t* sample : {u"这是小票备注。", u"张三", u"穗禾", u"001"})
        QVERIFY2(!receipt.contains(QString::fromUtf16(sample)), qPrintable(receipt));
}

QTEST_GUILESS_MAIN(ReceiptPreviewTest)
#include "receipt_preview_test.moc"
