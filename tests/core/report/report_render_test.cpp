/*
 * Renders reports to PDF and reads the files back, checking text, page counts, embedded fonts and
 * barcodes as they come out on paper. initTestCase installs the shipped templates into a temporary
 * home; a test then loads one, fills its memos, binds a dataset where rows are needed and renders.
 * Other tests cover installing, load failures, cutting text to a memo, printing and the preview.
 * The PDF helpers come from PdfTools, and every expected print time comes from the fixed moment
 * set in load().
 */
#include "core/base/AmountInCapitals.h"
#include "core/base/Dataset.h"
#include "core/base/Money.h"
#include "core/base/StationPaths.h"
#include "core/base/UserPrompts.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "core/report/ReportPainter.h"
#include "support/PdfTools.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PdfTools;

class ReportRenderTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    // Starts without a folder and is pointed at m_home by initTestCase, which QtTest runs before
    // the other slots.
    StationPaths m_paths{QString()};

    // Loads an installed template and insists that nothing was reported to the user on the way.
    // The print time is fixed to 2026-06-18 10:20:30, the text the tests below look for where a
    // memo holds [Date] [Time].
    void load(Report& report, const QString& name) {
        ScriptedPrompts prompts;
        QVERIFY(report.load(m_paths, name, prompts));
        QVERIFY(prompts.messages.isEmpty());
        report.setPrintTime(QDateTime(QDate(2026, 6, 18), QTime(10, 20, 30)));
    }
    // POS_REPORT_OUTPUT_DIR keeps the rendered files for a look at them.
    QString pdfPath(const QString& name) const {
        // Without the variable the file goes into the temporary home and disappears with it. The
        // path is only joined, so nothing here creates the folder the variable names.
        const QString keep = qEnvironmentVariable("POS_REPORT_OUTPUT_DIR");
        return keep.isEmpty() ? m_home.filePath(name) : QDir(keep).filePath(name);
    }

private slots:
    void initTestCase() {
        m_paths = StationPaths(m_home.path());
        QString error;
        // Every shipped template is installed; the list grows with the windows that print.
        const QStringList installed = installDefaultReports(m_paths, &error);
        // The home is new, so every template has to be written, and the returned list must match
        // defaultReportNames() in order too.
        QCOMPARE(installed, defaultReportNames());
        // The templates the tests below load are named outright, so dropping one from the shipped
        // list fails here and not in a later test.
        for (const char* name : {"employee.lrf", "sales.lrf", "shipping.lrf"})
            QVERIFY(installed.contains(QString::fromLatin1(name)));
        QVERIFY(error.isEmpty());
        // Every shipped template reads.
        for (const QString& name : installed) {
            Report report;
            QVERIFY2(report.loadFile(m_paths.path(QStringLiteral("reports/") + name), &error),
                     qPrintable(name + u' ' + error));
        }
    }

    void installKeepsTheShopsOwnTemplates() {
        // A home of its own, because m_home already holds the installed sales.lrf and must keep it
        // for salesOrderShowsEveryMemo.
        QTemporaryDir home;
        StationPaths paths(home.path());
        // Has to come before the write, since QFile does not create missing folders.
        QVERIFY(paths.ensureFolder(QStringLiteral("reports")));
        QFile own(paths.path(QStringLiteral("reports/sales.lrf")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        // The text is no template at all and still has to survive: a file that is already there is
        // kept whatever it contains.
        own.write("edited by the shop");
        own.close();
        QStringList others = defaultReportNames();
        others.removeOne(QStringLiteral("sales.lrf"));
        // The result lists only what was written now, so sales.lrf is absent from it.
        QCOMPARE(installDefaultReports(paths), others);
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("edited by the shop"));
        // The second run finds every file in place and reports nothing installed.
        QCOMPARE(installDefaultReports(paths), QStringList());
    }

    void missingTemplateSaysSoAndNothingElse() {
        // Nothing is installed into this home, so any template name is missing from it.
        QTemporaryDir home;
        StationPaths paths(home.path());
        ScriptedPrompts prompts;
        Report report;
        QVERIFY(!report.load(paths, QStringLiteral("employee.lrf"), prompts));
        // Comparing the whole list proves that exactly one message was shown.
        QCOMPARE(prompts.messages, QStringList(QStringLiteral("找不到报表文件employee.lrf。")));
        QVERIFY(!report.isLoaded());
        // The last argument changes how the message ends: with an empty text the closing 。 of the
        // first message is left off.
        QVERIFY(!report.load(paths, QStringLiteral("day_sales_group.lrf"), prompts, QString()));
        QCOMPARE(prompts.messages.last(), QStringLiteral("找不到报表文件day_sales_group.lrf"));
        // An unloaded report prepares one empty page and does not crash.
        QCOMPARE(report.prepare().pageCount(), 1);
    }

    void brokenTemplateSaysWhatIsWrong() {
        QVERIFY(m_paths.ensureFolder(QStringLiteral("reports")));
        QFile f(m_paths.path(QStringLiteral("reports/broken.lrf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<report><band type=\"title\" height=\"abc\"/></report>");
        f.close();
        ScriptedPrompts prompts;
        Report report;
        QVERIFY(!report.load(m_paths, QStringLiteral("broken.lrf"), prompts));
        // One failed load gives one message, holding both the file name and the reason.
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY2(prompts.messages.at(0).startsWith(u"报表文件broken.lrf无法读取：第 1 行"),
                 qPrintable(prompts.messages.at(0)));
    }

    void employeeListShowsMemosAndRows() {
        Report report;
        load(report, QStringLiteral("employee.lrf"));
        const QList<std::pair<const char16_t*, const char16_t*>> memos = {
            {u"Memo_DAI_MA", u"员工编号"},
            {u"Memo_XING_MING", u"姓名"},
            {u"Memo_XING_BIE", u"性别"},
            {u"Memo_ZHI_WU", u"职务"},
            {u"Memo_DIAN_HUA", u"电话"},
            {u"Memo_YOU_XIANG", u"邮箱"},
            {u"Memo_DI_ZHI", u"地址"},
            {u"MemoTitle", u"员工资料表"},
            {u"MemoDateTime", u"时间: [Date] [Time]"},
            {u"MemoPage", u"第 [Page#] 页  共 [TOTALPAGES] 页"}};
        // Each name must exist in the template, or setMemo returns false. The last two texts hold
        // bracketed fields that are filled in only when the report is prepared.
        for (const auto& [name, text] : memos)
            QVERIFY(report.setMemo(QString::fromUtf16(name), QString::fromUtf16(text)));
        // An item model serves as a dataset just as MemDataset does. Its horizontal header labels
        // carry the field names, so they have to be set to the names the template uses.
        QStandardItemModel model(2, 7);
        model.setHorizontalHeaderLabels({QStringLiteral("DAI_MA"), QStringLiteral("XING_MING"),
                                         QStringLiteral("XING_BIE"), QStringLiteral("ZHI_WU"),
                                         QStringLiteral("DIAN_HUA"), QStringLiteral("YOU_XIANG"),
                                         QStringLiteral("DI_ZHI")});
        const QStringList rows[] = {
            {QStringLiteral("admin"), QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("店长"),
             QStringLiteral("13800000001"), QStringLiteral("zs@shop.cn"), QStringLiteral("人民路1号")},
            {QStringLiteral("0002"), QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("收银员"),
             QStringLiteral("13800000002"), QString(), QStringLiteral("解放路8号")}};
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 7; ++c)
                model.setData(model.index(r, c), rows[r].at(c));
        }
        report.setDataset(&model);
        const QString pdf = pdfPath(QStringLiteral("employee.pdf"));
        QString error;
        QVERIFY2(report.renderPdf(pdf, &error), qPrintable(error));
        const QString text = pdfText(pdf);
        // Memos with a [ are skipped because their printed text differs from the text set; the
        // checks on the time and the page number below cover them in their filled-in form.
        for (const auto& [name, value] : memos) {
            if (!QString::fromUtf16(value).contains(u'['))
                QVERIFY2(text.contains(QString::fromUtf16(value)), qPrintable(text));
        }
        for (const QString& v : rows[0] + rows[1])
            QVERIFY2(text.contains(v), qPrintable(v));
        QVERIFY(text.contains(u"时间: 2026-06-18 10:20:30"));
        // The memo has spaces around the numbers and the expected text has none: the squeezed text
        // is searched, so the spacing of the extracted text does not matter.
        QVERIFY(squeezed(text).contains(u"第1页共1页"));
        // This comes from the summary, whose count follows the two rows of the model.
        QVERIFY(squeezed(text).contains(u"共2名员工"));
        // The Chinese font is embedded, so the glyphs are real characters, not boxes.
        QVERIFY(run(QStringLiteral("pdffonts"), {pdf}).contains(u"WenQuanYi"));
    }

    void longListNumbersItsPages() {
        Report report;
        load(report, QStringLiteral("employee.lrf"));
        MemDataset ds({{QStringLiteral("DAI_MA"), QString(), FieldKind::Text, true},
                       {QStringLiteral("XING_MING"), QString(), FieldKind::Text, true}});
        // The same 200 rows as in the layout test, so the file must have the same 6 pages: 33
        // rows, four times 36, then 23.
        for (int i = 1; i <= 200; ++i)
            ds.appendRow({QStringLiteral("E%1").arg(i), QStringLiteral("员工%1").arg(i)});
        report.setDataset(&ds);
        const QString pdf = pdfPath(QStringLiteral("employee200.pdf"));
        QVERIFY(report.renderPdf(pdf));
        QCOMPARE(pdfPages(pdf), 6);
        // The extracted text has a form feed between pages, so entry p is page p + 1.
        const QStringList pages = pdfText(pdf).split(u'\f');
        for (int p = 0; p < 6; ++p) {
            QVERIFY2(squeezed(pages.at(p)).contains(QStringLiteral("第%1页共6页").arg(p + 1)),
                     qPrintable(pages.at(p)));
            QVERIFY(pages.at(p).contains(u"员工编号"));  // the column header on every page
        }
        QVERIFY(pages.at(5).contains(u"员工200"));
        // The last row and the summary share the last page.
        QVERIFY(squeezed(pages.at(5)).contains(u"共200名员工"));
    }

    // A memo shows only what fits whole: whole lines, each cut at a whole character.
    void memoTextIsCutAtWholeCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("heightMm");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("lines");
        // At 10 points a Chinese character is about 3.5 mm wide, so a 40 mm line holds 11. These
        // 20 characters need two lines, but 6 mm of height leaves room for one. The 16 characters
        // of the next row fill two lines in 10 mm.
        QTest::newRow("two lines of text in a one-line memo")
            << u"幸福快乐生活连锁超市人民路旗舰店有限公司"_s << 40.0 << 6.0 << true << 1;
        QTest::newRow("two lines in a two-line memo")
            << u"幸福快乐生活连锁超市人民路旗舰店"_s << 40.0 << 10.0 << true << 2;
        // Without wrapping the digits past the width are dropped and do not move to a second line.
        QTest::newRow("a long number that does not wrap")
            << u"12345678901234567890"_s << 20.0 << 6.0 << false << 1;
        // At 2 mm the memo is lower than a single line, so nothing is shown, not even the upper
        // part of the characters.
        QTest::newRow("a memo lower than a line") << u"合计"_s << 20.0 << 2.0 << true << 0;
    }
    void memoTextIsCutAtWholeCharacters() {
        QFETCH(QString, text);
        QFETCH(double, widthMm);
        QFETCH(double, heightMm);
        QFETCH(bool, wrap);
        QFETCH(int, lines);
        // Only the resolution of the image matters, as nothing is drawn on it. It is set before
        // any measuring because font sizes in points are turned into dots with it.
        QImage device(10, 10, QImage::Format_RGB32);
        device.setDotsPerMeterX(11811);  // 300 per inch
        device.setDotsPerMeterY(11811);
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPointSizeF(10);
        // 11811 dots per metre are 11.811 per millimetre, so a 40 mm memo is 472.44 dots wide, in
        // the same unit as the text widths measured below.
        const QSizeF box(widthMm * 11.811, heightMm * 11.811);
        const QStringList shown = ReportPainter::fittingLines(text, font, &device, box, wrap);
        QCOMPARE(shown.size(), lines);
        // Measured on the same device as in fittingLines, or the widths could not be compared with
        // the box.
        const QFontMetricsF metrics(font, &device);
        for (const QString& line : shown)
            QVERIFY2(metrics.horizontalAdvance(line) <= box.width(), qPrintable(line));
        // The lines joined together must be the beginning of the text, so no character is lost or
        // doubled where one line ends and the next begins.
        QVERIFY(text.startsWith(shown.join(QString())));
    }

    void salesOrderShowsEveryMemo() {
        Report report;
        load(report, QStringLiteral("sales.lrf"));
        // The amounts of the two rows below add up to this: 10.50 + 1224.00 = 1234.50. It goes
        // into both total memos, once in capitals and once in digits.
        const QString total = QStringLiteral("1234.50");
        const QList<std::pair<QString, QString>> memos = {
            {QStringLiteral("Memo_Title"), QStringLiteral("幸福超市销售单")},
            {QStringLiteral("Memo_TIAO_MA"), QStringLiteral("编码")},
            {QStringLiteral("Memo_PIN_MING"), QStringLiteral("商品全称")},
            {QStringLiteral("Memo_DAN_WEI"), QStringLiteral("单位")},
            {QStringLiteral("Memo_SHOU_JIA"), QStringLiteral("单价")},
            {QStringLiteral("Memo_SHU_LIANG"), QStringLiteral("数量")},
            {QStringLiteral("Memo_JIN_E"), QStringLiteral("金额")},
            {QStringLiteral("Memo_BAI_LIAN"), QStringLiteral("白联：财务")},
            {QStringLiteral("Memo_HONG_LIAN"), QStringLiteral("红联：客户")},
            // A shop name of 19 characters, a long address and two phone numbers show whole.
            {QStringLiteral("Memo_CHU_HUO_CANG_KU"),
             QStringLiteral(" 出货门店：幸福快乐生活连锁超市人民路旗舰店")},
            {QStringLiteral("Memo_DAN_JU_BIAN_HAO"), QStringLiteral(" 单据编号：10086")},
            {QStringLiteral("Memo_KE_HU_MING_CHENG"),
             QStringLiteral(" 客户名称：杭州西湖区文三路小学食堂采购部王五")},
            {QStringLiteral("Memo_GONG_HUO_RI_QI"), QStringLiteral(" 供货日期：2026-06-18")},
            {QStringLiteral("Memo_GONG_HUO_DAN_WEI"), QStringLiteral("供货单位：")},
            {QStringLiteral("Memo_GONG_HUO_DAN_WEI1"), QStringLiteral("幸福快乐生活连锁超市人民路旗舰店")},
            {QStringLiteral("Memo_JING_SHOU_REN"), QStringLiteral("经手人：")},
            {QStringLiteral("Memo_JING_SHOU_REN1"), QStringLiteral("admin")},
            {QStringLiteral("Memo_DI_ZHI"), QStringLiteral("地址：")},
            {QStringLiteral("Memo_DI_ZHI1"), QStringLiteral("浙江省杭州市西湖区人民路1号幸福大厦一楼东侧")},
            {QStringLiteral("Memo_DIAN_HUA"), QStringLiteral("电话：")},
            {QStringLiteral("Memo_DIAN_HUA1"), QStringLiteral("0571-88886666 13912345678")},
            {QStringLiteral("Memo_DA_XIE"), QStringLiteral(" 合计(大写)：") + Amount_In_Capitals(total)},
            {QStringLiteral("Memo_XIAO_XIE"), QStringLiteral(" 合计(小写)：") + total},
            {QStringLiteral("Memo_XIN_XI"), QStringLiteral("谢谢惠顾，欢迎再次光临")}};
        for (const auto& [name, text] : memos)
            QVERIFY2(report.setMemo(name, text), qPrintable(name));
        // Formats belong to a memo by its object name and not to a dataset field: the amount memo
        // is Memo_JIN_E_VALUE while the field is SHI_SHOU_JIN_E. With 0.00 the quantity 3.0 prints
        // as 3.00.
        for (const char16_t* name : {u"Memo_SHU_LIANG_VALUE", u"Memo_JIN_E_VALUE", u"Memo_SHOU_JIA_VALUE"})
            QVERIFY(report.setMemoFormat(QString::fromUtf16(name), QStringLiteral("0.00")));
        // The fields are given in the order in which appendRow takes its values.
        MemDataset lines({{QStringLiteral("TIAO_MA"), QString(), FieldKind::Text, true},
                          {QStringLiteral("PIN_MING"), QString(), FieldKind::Text, true},
                          {QStringLiteral("DAN_WEI"), QString(), FieldKind::Text, true},
                          {QStringLiteral("SHOU_JIA"), QString(), FieldKind::Float, true},
                          {QStringLiteral("SHU_LIANG"), QString(), FieldKind::Float, true},
                          {QStringLiteral("SHI_SHOU_JIN_E"), QString(), FieldKind::Float, true}});
        lines.appendRow({QStringLiteral("6901234567890"), QStringLiteral("可口可乐 500ml"),
                         QStringLiteral("瓶"), 3.5, 3.0, 10.5});
        lines.appendRow({QStringLiteral("6909999000011"), QStringLiteral("五常大米 10kg"),
                         QStringLiteral("袋"), 1224.0, 1.0, 1224.0});
        report.setDataset(&lines);
        const QString pdf = pdfPath(QStringLiteral("sales.pdf"));
        QVERIFY(report.renderPdf(pdf));
        const QString text = pdfText(pdf);
        // Every word of every value, whole (a value may wrap onto a second line of its memo).
        for (const auto& [name, value] : memos) {
            // Splitting at spaces lets a value such as the two phone numbers be found word by
            // word, and searching the squeezed text finds a word even when the line breaks inside
            // it.
            for (const QString& word : value.split(u' ', Qt::SkipEmptyParts))
                QVERIFY2(squeezed(text).contains(word), qPrintable(name + u' ' + value));
        }
        for (const char16_t* v :
             {u"可口可乐 500ml", u"3.50", u"3.00", u"10.50", u"1224.00", u"6909999000011"})
            QVERIFY2(text.contains(QString::fromUtf16(v)), qPrintable(QString::fromUtf16(v)));
        // The amount is written out here because the memo itself was built with
        // Amount_In_Capitals; the loop above would accept whatever that function returned.
        QVERIFY(text.contains(u"壹仟贰佰叁拾肆元伍角"));
    }

    void deliveryNoteShowsEveryMemo() {
        Report report;
        // This note is filled through memos alone, so no dataset is bound before rendering.
        load(report, QStringLiteral("shipping.lrf"));
        // Labels and values are separate memos. They are set and checked as one list, so a name
        // missing from the template is reported together with its text.
        const QList<std::pair<QString, QString>> labels = {
            {QStringLiteral("Memo_Title"), QStringLiteral("送货单")},
            {QStringLiteral("Memo_Consignee"), QStringLiteral("收货人：")},
            {QStringLiteral("Memo_Address"), QStringLiteral("地址：")},
            {QStringLiteral("Memo_Country"), QStringLiteral("国家：")},
            {QStringLiteral("Memo_State"), QStringLiteral("省份：")},
            {QStringLiteral("Memo_City"), QStringLiteral("城市：")},
            {QStringLiteral("Memo_Zip"), QStringLiteral("邮编：")},
            {QStringLiteral("Memo_Phone"), QStringLiteral("电话：")},
            {QStringLiteral("Memo_Email"), QStringLiteral("邮箱：")},
            {QStringLiteral("Memo_IM"), QStringLiteral("QQ号：")},
            {QStringLiteral("Memo_Send_Company"), QStringLiteral("运送公司：")},
            {QStringLiteral("Memo_Send_Po"), QStringLiteral("运送单号：")},
            {QStringLiteral("Memo_Send_Date"), QStringLiteral("运送日期：")},
            {QStringLiteral("Memo_Send_Amount"), QStringLiteral("运    费：")},
            {QStringLiteral("Memo_Print_Date"), QStringLiteral("打印时间: [Date] [Time]")}};
        const QList<std::pair<QString, QString>> values = {
            {QStringLiteral("Memo_Consignee_Value"), QStringLiteral("赵六")},
            {QStringLiteral("Memo_Address_Value"), QStringLiteral("西湖区文三路 100 号")},
            {QStringLiteral("Memo_Country_Value"), QStringLiteral("中国")},
            {QStringLiteral("Memo_State_Value"), QStringLiteral("浙江")},
            {QStringLiteral("Memo_City_Value"), QStringLiteral("杭州")},
            {QStringLiteral("Memo_Zip_Value"), QStringLiteral("310000")},
            {QStringLiteral("Memo_Phone_Value"), QStringLiteral("13900001111")},
            {QStringLiteral("Memo_Email_Value"), QStringLiteral("zl@example.cn")},
            {QStringLiteral("Memo_IM_Value"), QStringLiteral("12345678")},
            {QStringLiteral("Memo_Send_Company_Value"), QStringLiteral("顺丰速运")},
            {QStringLiteral("Memo_Send_Po_Value"), QStringLiteral("SF1234567890")},
            {QStringLiteral("Memo_Send_Date_Value"), QStringLiteral("2026-06-19")},
            {QStringLiteral("Memo_Send_Amount_Value"), QStringLiteral("12.5")}};
        for (const auto& [name, text] : labels + values)
            QVERIFY2(report.setMemo(name, text), qPrintable(name));
        const QString pdf = pdfPath(QStringLiteral("shipping.pdf"));
        QVERIFY(report.renderPdf(pdf));
        // The whole note has to fit on one page with every memo filled.
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfText(pdf);
        for (const auto& [name, value] : labels + values) {
            // The extracted text is searched as it stands, so spaces inside a label, as in 运
            // 费：, must come through as well. The bracketed print date is left to the check after
            // the loop.
            if (!value.contains(u'['))
                QVERIFY2(text.contains(value), qPrintable(name + u' ' + value));
        }
        QVERIFY(text.contains(u"打印时间: 2026-06-18 10:20:30"));
    }

    void labelBarcodesScanBack() {
        Report report;
        QString error;
        QVERIFY2(report.loadFile(qEnvironmentVariable("POS_SOURCE_DIR") +
                                     QStringLiteral("/tests/core/report/fixtures/labels_3x8.lrf"),
                                 &error),
                 qPrintable(error));
        report.setMemo(QStringLiteral("Memo_LING_SHOU_JIA"), QStringLiteral("零售价 :"));
        report.setMemoFormat(QStringLiteral("Memo_LING_SHOU_JIA_VALUE"), QStringLiteral("0.00"));
        // The price is a Currency field holding Money, where the layout test uses a plain number;
        // the format 0.00 must work on it too and turn 2 into 2.00.
        MemDataset ds({{QStringLiteral("TIAO_MA"), QString(), FieldKind::Text, true},
                       {QStringLiteral("PIN_MING"), QString(), FieldKind::Text, true},
                       {QStringLiteral("LING_SHOU_JIA"), QString(), FieldKind::Currency, true}});
        // The codes differ in kind: 13 digits, capitals with a hyphen, 7 digits and small letters
        // with a space. Both digit codes have an odd length, so they cannot be packed into pairs
        // throughout.
        const QStringList codes = {QStringLiteral("6901234567892"), QStringLiteral("ABC-123"),
                                   QStringLiteral("2000001"), QStringLiteral("abc xyz")};
        for (const QString& code : codes)
            ds.appendRow({code, QStringLiteral("农夫山泉"), QVariant::fromValue(*Money::parse(u"2"))});
        report.setDataset(&ds);
        const QString pdf = pdfPath(QStringLiteral("labels.pdf"));
        QVERIFY(report.renderPdf(pdf));
        QStringList expected = codes;
        // The codes are compared in sorted order, so the test does not depend on where on the
        // sheet a barcode was found.
        expected.sort();
        QCOMPARE(decodedBarcodes(pdf, m_home.path()), expected);
        // Reading the bars back does not cover the printed words, so the price label, the
        // formatted price and the product name are looked up in the text.
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(u"零售价 :"));
        QVERIFY(text.contains(u"2.00"));
        QVERIFY(text.contains(u"农夫山泉"));
    }

    void printsThroughAPrinterAndPreviews() {
        Report report;
        load(report, QStringLiteral("employee.lrf"));
        // With PDF output the printer object writes to a file, so the path through print() can be
        // tested without a real printer.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = pdfPath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(pdf);
        report.print(printer);
        // No dataset and no memos were set, so this is the template's own title on a single page.
        QCOMPARE(pdfPages(pdf), 1);
        QVERIFY(pdfText(pdf).contains(u"员工资料表"));
        QString error;
        // An unknown printer must be refused with its name in the message, and not be replaced by
        // another one.
        QVERIFY(!report.printTo(QStringLiteral("no-such-printer-here"), 1, &error));
        QCOMPARE(error, QStringLiteral("找不到打印机no-such-printer-here"));

        // There is no parent to delete the dialog, so the pointer owns it. Being declared after
        // the report, it is destroyed before it.
        std::unique_ptr<QPrintPreviewDialog> dialog(report.createPreview(nullptr));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("打印预览 - 员工资料表"));
        dialog->resize(900, 700);
        dialog->show();
        // Waiting until the window is exposed makes sure the preview was really shown before it is
        // grabbed or closed.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The picture is saved only when an output folder was asked for; the test passes or fails
        // without it.
        if (!qEnvironmentVariableIsEmpty("POS_REPORT_OUTPUT_DIR"))
            dialog->grab().save(pdfPath(QStringLiteral("preview.png")));
        dialog->close();
    }
};

// The preview is a widget and needs a QApplication, which this macro creates, so a platform plugin
// must be available when the test runs.
QTEST_MAIN(ReportRenderTest)
#include "report_render_test.moc"
