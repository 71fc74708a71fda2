/*
 * Compares the text from Build_Receipt_Text with exact expected receipts. The template, title and
 * footer go in as arguments, while the sale's values, delivery and items are read from files in
 * the station's folder, so each test puts those files in place before the call. Whole receipts
 * come from fixture folders; single rules, such as the order of replacement or the treatment of
 * missing keys, are table rows that write a small ini file. init() gives each row an empty
 * station, so a file that a row does not write is really absent.
 */
#include "ReceiptTestSupport.h"
#include "core/base/StationSettings.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "pos_devices/receipt/ReceiptFormatter.h"

#include <QDir>
#include <QTest>

using namespace ReceiptTest;

namespace {

// Drops the line break an editor leaves at the end of a fixture file, which would otherwise count
// as part of the title or footer. Only one LF goes: "a\n\n" keeps its first break, and empty text
// from a missing file stays empty.
QString withoutFinalBreak(QString text) {
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

}  // namespace

class ReceiptFormatterTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_station = std::make_unique<TempStation>(); }

    // Each fixture folder holds a template, optional title and footer, the receipt files
    // the formatter reads and the exact receipt expected.
    void goldenReceipts_data() {
        QTest::addColumn<QString>("name");
        const QStringList names = QDir(fixtureDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // Fails when the fixture folder is not found, for example with POS_SOURCE_DIR unset;
        // without this the test would have no rows to compare.
        QVERIFY(names.size() >= 10);
        for (const QString& name : names)
            QTest::newRow(name.toUtf8().constData()) << name;
    }
    void goldenReceipts() {
        QFETCH(QString, name);
        const QString dir = fixtureDir(name);
        const ReceiptFiles files(m_station->paths);
        const std::pair<QString, QString> copies[] = {
            {QStringLiteral("receipt_text.ini"), files.textPath()},
            {QStringLiteral("shipping_information.ini"), files.shippingPath()},
            {QStringLiteral("items_list.txt"), files.itemsPath()}};
        // A file the fixture lacks is not created empty but left out, so the formatter meets a
        // missing file just as the fixture describes.
        for (const auto& [file, target] : copies) {
            if (QFile::exists(dir + u'/' + file))
                writeText(target, readText(dir + u'/' + file));
        }
        const QString text =
            Build_Receipt_Text(readText(dir + QStringLiteral("/template.txt")),
                               withoutFinalBreak(readText(dir + QStringLiteral("/title.txt"))),
                               withoutFinalBreak(readText(dir + QStringLiteral("/footer.txt"))), station());
        QString expected = readText(dir + QStringLiteral("/expected.txt"));
        // Fixtures keep LF breaks and the receipt has CR LF. An expected.txt saved with CR LF
        // would turn into CR CR LF here and never match.
        expected.replace(u'\n', QStringLiteral("\r\n"));
        QCOMPARE(text, expected);
        QVERIFY(onlyCrLf(text.toUtf8()));
    }

    // Single placeholders against values written straight into receipt_text.ini.
    void placeholders_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("expected");
        // Both placeholders draw on the one Total key: 128.50 is printed as it stands and also
        // spelled out as 128 yuan and 5 jiao.
        QTest::newRow("total and capitals") << "Total=128.50"
                                            << "[合计] [大写金额]"
                                            << "128.50 壹佰贰拾捌元伍角";
        QTest::newRow("whole total") << "Total=120.00"
                                     << "[金额大写]"
                                     << "壹佰贰拾元整";
        // With no Total key the amount in capitals is 零, the word for zero, and not empty text.
        QTest::newRow("missing total") << ""
                                       << "x[大写金额]"
                                       << "x零";
        // The station's date is Wednesday 15 May 2024, so all five spellings give 星期三 whatever day
        // the test runs.
        QTest::newRow("weekday of the station's date") << ""
                                                       << "[Week][WeekDay][星期][周几][星期几]"
                                                       << "星期三星期三星期三星期三星期三";
        // The delivery file holds Zip=518000 in each row of this table. The member's zip has no
        // value and must come out empty, not pick up the delivery one.
        QTest::newRow("member zip before zip") << ""
                                               << "[Member Zip]|[会员邮编]|[Zip]"
                                               << "||518000";
        QTest::newRow("never written keys") << "Cashier_ID=\nReceiptMemo="
                                            << "<[Cashier_ID][收银台编号][ReceiptMemo]>"
                                            << "<>";
        // Pins the order of replacement: the cashier's name goes in first and brings its own
        // [Cash] with it, which the later cash step turns into 9.00.
        QTest::newRow("inserted value scanned by later steps") << "Cashier=A[Cash]B\nCash=9.00"
                                                               << "[收银员]"
                                                               << "A9.00B";
        // Placeholders match exactly, so a difference in case or a space inside the brackets
        // leaves the text as it was.
        QTest::newRow("other case is no placeholder") << "Cash=9.00"
                                                      << "{[cash]}{[ Cash ]}"
                                                      << "{[cash]}{[ Cash ]}";
        QTest::newRow("quoted value") << "Cashier=\"admin\""
                                      << "[Cashier]"
                                      << "admin";
        // The key in the file and the placeholder differ in case, yet the value must be found.
        QTest::newRow("subtotal written as SubTotal") << "SubTotal=3.00"
                                                      << "[Subtotal]"
                                                      << "3.00";
        QTest::newRow("times written as Available times") << "Available times=2.00\nMember Card Id=M1"
                                                          << "[Available Times]"
                                                          << "2.00";
        // The shop's name is filled in only in the title; in the template body the same
        // placeholder stays as text.
        QTest::newRow("shop name outside the title stays") << ""
                                                           << "{[店铺名称]}"
                                                           << "{[店铺名称]}";
    }
    void placeholders() {
        QFETCH(QString, ini);
        QFETCH(QString, templ);
        QFETCH(QString, expected);
        const ReceiptFiles files(m_station->paths);
        // The section is [text] here but [Text] in the files the writer makes, so the lookup must
        // not depend on its case.
        writeText(files.textPath(), u"[text]\r\n"_qs + ini + u"\r\n"_qs);
        writeText(files.shippingPath(), QStringLiteral("[Shipping]\r\nZip=518000\r\n"));
        // A bracket left in the text marks the item block: one item line repeats it once.
        writeText(files.itemsPath(), QStringLiteral("x\r\n"));
        const QString text = Build_Receipt_Text(templ, QString(), QString(), station());
        // The templates in the table have no final line break; the formatter ends the receipt with
        // one.
        QCOMPARE(text, expected + u"\r\n"_qs);
    }

    // A template of nothing but white space gives an empty result even though a title and a footer
    // are passed.
    void blankTemplateGivesNoReceipt() {
        QCOMPARE(Build_Receipt_Text(QStringLiteral(" \r\n\t"), QStringLiteral("t"), QStringLiteral("f"),
                                    station()),
                 QString());
    }

    // The station is new and has no files at all. Known placeholders become empty while their
    // labels stay, and the LF breaks of the template come out as CR LF.
    void missingFilesReadAsEmpty() {
        const QString text = Build_Receipt_Text(QStringLiteral("No.[单号]\nCash:[现金]\n合计:[合计]"),
                                                QString(), QString(), station());
        QCOMPARE(text, QStringLiteral("No.\r\nCash:\r\n合计:\r\n"));
    }

private:
    ReceiptStation station() const { return m_station->station(); }

    std::unique_ptr<TempStation> m_station;
};

QTEST_GUILESS_MAIN(ReceiptFormatterTest)
#include "receipt_formatter_test.moc"
