/*
 * Runs the rules behind the drawer, display and scale label tests on plain texts, with no window
 * or device. Qt Test fills each table from the function ending in _data and then runs the matching
 * test once per row. The drawer and display tests pass their texts straight to DeviceTestRules.
 * The scale tests first build a Layout from six texts and put it through Layout_Problem, and only
 * a layout without a problem goes on to the prompt or to reading a label.
 */
#include "administration/settings/DeviceTestRules.h"
#include "administration/settings/ScaleBarcodeTest.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using ScaleBarcodeTest::Answer;
using ScaleBarcodeTest::Layout;

// What the device tests of the settings window make of the values on screen.
class DeviceTestRulesTest : public QObject {
    Q_OBJECT
private slots:
    void drawerCommand_data();
    void drawerCommand();
    void displayRate_data();
    void displayRate();
    void scaleLayout_data();
    void scaleLayout();
    void scaleLabel_data();
    void scaleLabel();
};

void DeviceTestRulesTest::drawerCommand_data() {
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("bad");  // -1: a command

    QTest::newRow("defaults") << QStringList{u"27"_s, u"112"_s, u"0"_s, u"60"_s, u"255"_s}
                              << QByteArray::fromHex("1b70003cff") << -1;
    QTest::newRow("empty edits are skipped")
        << QStringList{u"27"_s, QString(), u" 0 "_s, u"  "_s, QString()} << QByteArray::fromHex("1b00") << -1;
    // Five empty edits are an accepted command of no bytes, so only the optional tells them from a
    // refusal, not the empty array.
    QTest::newRow("all empty") << QStringList(5, QString()) << QByteArray() << -1;
    QTest::newRow("255 is the last byte")
        << QStringList{u"255"_s, {}, {}, {}, {}} << QByteArray::fromHex("ff") << -1;
    QTest::newRow("256 is no byte") << QStringList{u"256"_s, {}, {}, {}, {}} << QByteArray() << 0;
    // The last column is the zero-based place of the offending edit: -1 stands in the third edit,
    // so 2 is expected.
    QTest::newRow("below 0") << QStringList{{}, {}, u"-1"_s, {}, {}} << QByteArray() << 2;
    // Thirteen digits do not fit a 32-bit int either, so the value has to be refused and not
    // wrapped round into a byte.
    QTest::newRow("a scanned code") << QStringList{u"27"_s, u"6901234567892"_s, {}, {}, {}} << QByteArray()
                                    << 1;
    QTest::newRow("letters") << QStringList{u"27"_s, u"p"_s, {}, {}, {}} << QByteArray() << 1;
    QTest::newRow("fraction") << QStringList{{}, {}, {}, u"60.5"_s, {}} << QByteArray() << 3;
}

void DeviceTestRulesTest::drawerCommand() {
    QFETCH(QStringList, values);
    QFETCH(QByteArray, bytes);
    QFETCH(int, bad);
    // Starts at -1 because accepted rows expect -1 afterwards, whether the call leaves the index
    // alone or resets it.
    int badIndex = -1;
    const auto command = DeviceTestRules::Drawer_Test_Command(
        {values[0], values[1], values[2], values[3], values[4]}, &badIndex);
    QCOMPARE(command.has_value(), bad < 0);
    QCOMPARE(badIndex, bad);
    if (command)
        QCOMPARE(*command, bytes);
}

void DeviceTestRulesTest::displayRate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rate");  // 0: refused
    QTest::newRow("9600") << u" 9600 "_s << 9600;
    QTest::newRow("letters") << u"fast"_s << 0;
    QTest::newRow("fraction") << u"2400.5"_s << 0;
}

void DeviceTestRulesTest::displayRate() {
    QFETCH(QString, text);
    QFETCH(int, rate);
    // A refusal has no value and is folded into 0, which is why no row may use 0 as a rate that is
    // accepted.
    QCOMPARE(DeviceTestRules::Display_Test_Rate(text).value_or(0), rate);
}

void DeviceTestRulesTest::scaleLayout_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("prompt");

    // The 13 is 2 characters of "88" + 5 item + 5 value + 1 random digit. The 3 integer and 2
    // decimal digits subdivide the value and are not added again.
    QTest::newRow("default layout") << QStringList{u"88"_s, u"5"_s, u"5"_s, u"3"_s, u"2"_s, u"1"_s}
                                    << QString() << u"请输入13位以\"88\"开头的条码："_s;
    QTest::newRow("blank identification code")
        << QStringList{u"  "_s, u"5"_s, u"5"_s, u"3"_s, u"2"_s, u"1"_s} << u"请输入标识码。"_s << QString();
    QTest::newRow("value digits in letters count 0")
        << QStringList{u"88"_s, u"5"_s, u"five"_s, u"3"_s, u"2"_s, u"1"_s}
        << u"重量码/金额码位数必须大于0。"_s << QString();
    QTest::newRow("3 + 3 is not 5") << QStringList{u"88"_s, u"5"_s, u"5"_s, u"3"_s, u"3"_s, u"1"_s}
                                    << u"整数位+小数位必须等于重量码/金额码位数。"_s << QString();
    // The code is trimmed to "ab" and the unreadable item and random widths count 0, so the prompt
    // asks for 2 + 0 + 6 + 0 = 8 characters. The value width still has to match 3 + 3.
    QTest::newRow("item and random digits are not checked")
        << QStringList{u" ab "_s, u"x"_s, u"6"_s, u"3"_s, u"3"_s, u""_s} << QString()
        << u"请输入8位以\"ab\"开头的条码："_s;
}

void DeviceTestRulesTest::scaleLayout() {
    QFETCH(QStringList, texts);
    QFETCH(QString, problem);
    QFETCH(QString, prompt);
    const Layout layout = Layout::fromTexts(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]);
    QCOMPARE(ScaleBarcodeTest::Layout_Problem(layout), problem);
    if (problem.isEmpty())
        QCOMPARE(ScaleBarcodeTest::Label_Prompt(layout), prompt);
}

void DeviceTestRulesTest::scaleLabel_data() {
    QTest::addColumn<QStringList>("texts");  // identification, item, value, integer, decimal, random
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("message");  // the lines of the message

    // The kinds travel through the table as int, which needs no metatype for the enum.
    const int nothing = int(Answer::Kind::Nothing);
    const int problem = int(Answer::Kind::Problem);
    const int parts = int(Answer::Kind::Parts);
    const QStringList standard{u"88"_s, u"5"_s, u"5"_s, u"3"_s, u"2"_s, u"1"_s};
    const QStringList split{u"标识码：88"_s,  u"商品条形码：56789"_s, u"金额/重量码：04567"_s,
                            u"整数位：045"_s, u"小数位：67"_s,        u"随机位：8"_s};
    // Splitting an empty message yields one empty string, so the expected list holds one entry and
    // is not empty.
    QTest::newRow("cancelled or blank") << standard << u"   "_s << nothing << QStringList{QString()};
    QTest::newRow("12 characters") << standard << u"885678904567"_s << problem
                                   << QStringList{u"条码位数至少为：13位。"_s};
    QTest::newRow("begins with 78") << standard << u"7856789045678"_s << problem
                                    << QStringList{u"条码必须以88开头。"_s};
    QTest::newRow("case counts") << QStringList{u"ab"_s, u"5"_s, u"5"_s, u"3"_s, u"2"_s, u"1"_s}
                                 << u"AB56789045678"_s << problem << QStringList{u"条码必须以ab开头。"_s};
    // 8856789045678 is cut from the left into 88, 56789, 04567 and 8; the value 04567 is then cut
    // again into 045 and 67. Leading zeros stay because the parts are text.
    QTest::newRow("default layout") << standard << u"8856789045678"_s << parts << split;
    QTest::newRow("spaces between the parts") << standard << u" 88 56789  04567 8 "_s << parts << split;
    QTest::newRow("three letters more") << standard << u"8856789045678xyz"_s << parts << split;
    // The widths 1 + 6 + 5 + 0 use up all 12 characters, so the random part is shown with nothing
    // after its colon.
    QTest::newRow("one flag digit, 2 + 3, no random")
        << QStringList{u"2"_s, u"6"_s, u"5"_s, u"2"_s, u"3"_s, u"0"_s} << u"212345612345"_s << parts
        << QStringList{u"标识码：2"_s,  u"商品条形码：123456"_s, u"金额/重量码：12345"_s,
                       u"整数位：12"_s, u"小数位：345"_s,        u"随机位："_s};
    // The widths add up to 2 - 9 + 5 + 0 = -2, so neither the minimum length nor the prefix stops
    // "88123". The refusal has to come from the split itself.
    QTest::newRow("negative item digits leave nothing to split")
        << QStringList{u"88"_s, u"-9"_s, u"5"_s, u"3"_s, u"2"_s, u"0"_s} << u"88123"_s << problem
        << QStringList{u"条码称各部分的位数设置不正确。"_s};
}

void DeviceTestRulesTest::scaleLabel() {
    QFETCH(QStringList, texts);
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(QStringList, message);
    const Layout layout = Layout::fromTexts(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]);
    // Item and random widths are not covered by this check, so even the row with -9 passes it and
    // reaches Read_Label.
    QCOMPARE(ScaleBarcodeTest::Layout_Problem(layout), QString());
    const Answer answer = ScaleBarcodeTest::Read_Label(layout, typed);
    QCOMPARE(int(answer.kind), kind);
    QCOMPARE(answer.message.split(u"\r\n"_s), message);
}

QTEST_GUILESS_MAIN(DeviceTestRulesTest)
#include "device_test_rules_test.moc"
