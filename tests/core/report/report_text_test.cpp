/*
 * Checks how report text and report templates are turned into what gets printed, without opening a
 * window. One half feeds bracketed references through expandReportText and expandPageNumbers, with
 * the values coming from a dataset or an item model behind a common data source. The other half
 * hands XML to readReportTemplate and looks either at the parsed template or at the Chinese
 * message left in the string it was given. Qt Test pairs a slot with the slot of the same name
 * ending in _data and runs it once per row.
 */
#include "core/base/Dataset.h"
#include "core/base/Money.h"
#include "core/report/ReportDataSource.h"
#include "core/report/ReportTemplateReader.h"
#include "core/report/ReportText.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStandardItemModel>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Builds one row that covers the cases below: a price with three decimals that falls exactly
// between two cents, a quantity, a date and a note left null.
MemDataset oneLine() {
    MemDataset ds({{QStringLiteral("TIAO_MA"), QString(), FieldKind::Text, true},
                   {QStringLiteral("SHOU_JIA"), QString(), FieldKind::Currency, true},
                   {QStringLiteral("SHU_LIANG"), QString(), FieldKind::Float, true},
                   {QStringLiteral("RI_QI"), QString(), FieldKind::Date, true},
                   {QStringLiteral("BEI_ZHU"), QString(), FieldKind::Text, true}});
    // Values go by position, so their order has to follow the field list above. The parse result
    // is dereferenced unchecked, which holds because the literal is a valid amount.
    ds.appendRow({QStringLiteral("6901234"), QVariant::fromValue(*Money::parse(u"12.345")), 2.5,
                  QDate(2026, 3, 9), QVariant()});
    return ds;
}

}  // namespace

class ReportTextTest : public QObject {
    Q_OBJECT
private slots:
    // An empty format asks for the value's natural form; a mask applies to numbers and dates.
    void expandsReferences_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date and time") << "时间: [Date] [Time]"
                                       << ""
                                       << "时间: 2026-03-09 08:05:07";
        // The field is declared in capitals, so this passes only if the name look-up ignores case.
        QTest::newRow("field, any case") << "条码[tiao_ma]"
                                         << ""
                                         << "条码6901234";
        QTest::newRow("money plain") << "[SHOU_JIA]"
                                     << ""
                                     << "12.345";
        // 12.345 lies halfway between 12.34 and 12.35. Truncating or rounding half to even would
        // give 12.34, so the row pins the rounding rule.
        QTest::newRow("money formatted, half away from zero") << "[SHOU_JIA]"
                                                              << "0.00"
                                                              << "12.35";
        QTest::newRow("float formatted") << "[SHU_LIANG]"
                                         << "0.00"
                                         << "2.50";
        QTest::newRow("date field") << "[RI_QI]"
                                    << ""
                                    << "2026-03-09";
        QTest::newRow("date field with mask") << "[RI_QI]"
                                              << "yyyy年M月d日"
                                              << "2026年3月9日";
        // A null value turns into nothing while the text around it stays, unlike an unknown name,
        // which keeps its brackets.
        QTest::newRow("null field is empty") << "备注:[BEI_ZHU]."
                                             << ""
                                             << "备注:.";
        QTest::newRow("line number") << "[LINE#]"
                                     << ""
                                     << "1";
        // Page references pass through this stage untouched; expandPageNumbers replaces them in a
        // separate step, given the page and the total.
        QTest::newRow("page numbers wait") << "第 [Page#] 页  共 [TOTALPAGES] 页"
                                           << ""
                                           << "第 [Page#] 页  共 [TOTALPAGES] 页";
        // Both a name the source does not have and a bracket that is never closed come out as
        // written.
        QTest::newRow("unknown name kept") << "[NO_SUCH] ["
                                           << ""
                                           << "[NO_SUCH] [";
        // The mask also applies to literal text, provided the entire text reads as a number. The
        // next row has a label before the same digits and is therefore left alone.
        QTest::newRow("whole-number text formatted") << "1234.5"
                                                     << "0.00"
                                                     << "1234.50";
        QTest::newRow("text not a number kept") << " 合计(小写)：1234.5"
                                                << "0.00"
                                                << " 合计(小写)：1234.5";
        QTest::newRow("grouping mask") << "[SHOU_JIA]"
                                       << "#,##0.00"
                                       << "12.35";
    }
    void expandsReferences() {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        const MemDataset ds = oneLine();
        DatasetDataSource source(&ds);
        // The last value is a row index counted from 0, while [LINE#] prints from 1, so index 0
        // gives "1". The source holds the address of the dataset, which must outlive it.
        ReportTextContext context{QDateTime(QDate(2026, 3, 9), QTime(8, 5, 7)), &source, 0};
        QCOMPARE(expandReportText(text, format, context), expected);
    }

    void fillsPageNumbers() {
        QCOMPARE(expandPageNumbers(QStringLiteral("第 [Page#] 页  共 [TOTALPAGES] 页"), 3, 12),
                 QStringLiteral("第 3 页  共 12 页"));
    }

    void readsModelsByHeaderOrGivenNames() {
        QStandardItemModel model(2, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("DAI_MA"), QStringLiteral("XING_MING")});
        model.setData(model.index(1, 1), QStringLiteral("李四"));
        model.setData(model.index(1, 0), 42.0);
        // With no names given, columns are found by their header labels.
        ModelDataSource byHeader(&model, {});
        // Index 1 selects the second row, the one filled above. The time can stay invalid because
        // no text here refers to it.
        ReportTextContext context{QDateTime(), &byHeader, 1};
        // One mask serves the whole text: 42.0 becomes 42.00, while the name, not being a number,
        // is unaffected.
        QCOMPARE(expandReportText(QStringLiteral("[xing_ming]/[DAI_MA]"), QStringLiteral("0.00"), context),
                 QStringLiteral("李四/42.00"));
        // Given names stand for the columns by position, so B reads column 1 although its header
        // says XING_MING.
        ModelDataSource named(&model, {QStringLiteral("A"), QStringLiteral("B")});
        context.data = &named;
        QCOMPARE(expandReportText(QStringLiteral("[B]"), QString(), context), QStringLiteral("李四"));
    }

    // The expected text is a fragment that the message must contain, enough to show that it names
    // the offending value, attribute or element.
    void refusesBrokenTemplates_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");
        QTest::newRow("not xml") << QByteArray("hello") << "第 1 行";
        QTest::newRow("other root") << QByteArray("<lazreport/>") << "缺少 <report>";
        QTest::newRow("bad number") << QByteArray("<report><band type=\"title\" height=\"x\"/></report>")
                                    << "属性 height";
        QTest::newRow("unknown band") << QByteArray("<report><band type=\"middle\"/></report>") << "middle";
        QTest::newRow("unknown object")
            << QByteArray("<report><band type=\"title\"><box/></band></report>") << "<box>";
        QTest::newRow("unknown barcode")
            << QByteArray("<report><band type=\"title\"><barcode type=\"ean13\"/></band></report>")
            << "ean13";
        // A4 is 210 mm wide, and two margins of 120 leave 210 - 240 = -30, so no room for content.
        QTest::newRow("margins too wide")
            << QByteArray("<report><page size=\"A4\" margin=\"120\"/></report>") << "页边距";
        QTest::newRow("unclosed") << QByteArray("<report><band type=\"title\">") << "第";
    }
    void refusesBrokenTemplates() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        QString message;
        QVERIFY(!readReportTemplate(xml, &message));
        QVERIFY2(message.contains(error), qPrintable(message));
    }

    void xmlFaultsAreToldInChinese_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report title=\"销售单\">\n";
        QTest::newRow("cut short") << head + "<band type=\"title\" height=\"8\">\n<memo name=\"M\">单号"
                                   << u"第 4 行：文件在此处提前结束，内容不完整（文件可能只保存了一部分）"_s;
        QTest::newRow("tags crossed") << head + "<band type=\"title\">\n</memo></band></report>"
                                      << u"第 4 行：结束标记与开始标记不一致"_s;
        QTest::newRow("control character") << head + "<band type=\"title\"><memo>a\x01</memo></band></report>"
                                           << u"第 3 行：含有 XML 不允许的字符"_s;
        QTest::newRow("ampersand") << head + "<band type=\"title\"><memo>A&nbsp;B</memo></band></report>"
                                   << u"第 3 行：实体“nbsp”没有定义（文字中的 & 应写作 &amp;）"_s;
        QTest::newRow("attribute twice")
            << head + "<band type=\"title\" type=\"summary\"/></report>" << u"第 3 行：属性“type”重复出现"_s;
        QTest::newRow("value without quotes")
            << head + "<band type=title/></report>" << u"第 3 行：此处应为“'”或“\"”，却是字母"_s;
        QTest::newRow("blank in a tag")
            << head + "<band type=\"title\" / ></report>" << u"第 3 行：此处应为“>”，却是“ ”"_s;
        QTest::newRow("stray bracket") << head + "<band type=\"title\"><memo>a < b</memo></band></report>"
                                       << u"第 3 行：此处不应出现“ ”"_s;
        QTest::newRow("element in a memo") << head + "<band type=\"title\"><memo>a<b/></memo></band></report>"
                                           << u"第 3 行：此处应为文字，不能含有元素"_s;
        // No encoding is declared, so XML's default of UTF-8 applies, and these bytes do not form
        // valid UTF-8.
        QTest::newRow("legacy code page")
            << QByteArray("<report title=\"") + QByteArray("\xcf\xfa\xca\xdb") + "\"/>"
            << u"第 1 行：文字的编码不正确（模板应保存为 UTF-8 编码）"_s;
        QTest::newRow("nothing after the declaration")
            << QByteArray("<?xml version=\"1.0\"?>\n\n") << u"第 3 行：不是报表模板（缺少 <report> 元素）"_s;
    }
    // Every reason the XML reader gives is told in Chinese with its line, names from the file kept.
    void xmlFaultsAreToldInChinese() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        QString message;
        QVERIFY(!readReportTemplate(xml, &message));
        // Compares the whole message, so a change in wording or line number fails here, unlike the
        // fragment check above.
        QCOMPARE(message, error);
    }

    // With Qt's own Chinese texts loaded (as the program loads them) the reasons read the same.
    void xmlFaultsReadTheSameWithQtsCatalogue() {
        QTranslator qt;
        // Needs Qt's translation files installed where QLibraryInfo points; without them the test
        // fails here.
        QVERIFY(qt.load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QVERIFY(QCoreApplication::installTranslator(&qt));
        const std::pair<QByteArray, QString> cases[] = {
            {"<report>\n<band type=\"title\">",
             u"第 2 行：文件在此处提前结束，内容不完整（文件可能只保存了一部分）"_s},
            {"<report>\n<band type=title/></report>", u"第 2 行：此处应为“'”或“\"”，却是字母"_s},
            {"<report x:y=\"1\"/>", u"第 1 行：命名空间前缀“x”没有声明"_s}};
        for (const auto& [xml, error] : cases) {
            QString message;
            QVERIFY(!readReportTemplate(xml, &message));
            QCOMPARE(message, error);
        }
        // Keeps the catalogue from affecting later tests. If a check above fails and returns
        // early, the translator's destructor removes it instead.
        QCoreApplication::removeTranslator(&qt);
    }

    void readsAMemoAsWritten() {
        const QByteArray xml =
            "<report title=\"T\"><page size=\"A5\" orientation=\"landscape\" margin=\"5\"/>"
            "<band type=\"summary\" height=\"9\"><memo name=\"M\" x=\"1\" y=\"2\" width=\"30\" height=\"6\" "
            "align=\"right\" valign=\"top\" frame=\"top,bottom\" format=\"0.00\" bold=\"true\"> "
            "出货门店：</memo>"
            "</band></report>";
        QString error;
        const auto t = readReportTemplate(xml, &error);
        QVERIFY2(t, qPrintable(error));
        // A5 is 148 by 210 mm upright; landscape swaps the sides, making the width 210.
        QCOMPARE(t->page.pageWidth(), 210.0);
        QCOMPARE(t->page.pageHeight(), 148.0);
        // Object names are found regardless of case: the template says "M".
        const ReportObject* m = t->findObject(QStringLiteral("m"));
        QVERIFY(m);
        // The leading blank belongs to the text and must survive reading.
        QCOMPARE(m->text, QStringLiteral(" 出货门店："));
        QCOMPARE(m->rect, QRectF(1, 2, 30, 6));
        QCOMPARE(m->align, Qt::AlignRight | Qt::AlignTop);
        // Sides not listed in the frame attribute stay off.
        QVERIFY(m->frame.top && m->frame.bottom && !m->frame.left && !m->frame.right);
        QCOMPARE(m->format, QStringLiteral("0.00"));
        QCOMPARE(m->font.bold, std::optional<bool>(true));
    }
};

// Creates a QCoreApplication, which installing the translator relies on. The moc include must
// follow the class, since Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(ReportTextTest)
#include "report_text_test.moc"
