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
    QTest::newRow("all empty") << QStringList(5, QString()) << QByteArray() << -1;
    QTest::newRow("256 is the byte 0")
        << QStringList{u"256"_s, {}, {}, {}, {}} << QByteArray::fromHex("00") << -1;
    QTest::newRow("letters") << QStringList{u"27"_s, u"p"_s, {}, {}, {}} << QByteArray() << 1;
    QTest::newRow("fraction") << QStringList{{}, {}, {}, u"60.5"_s, {}} << QByteArray() << 3;
}

void DeviceTestRulesTest::drawerCommand() {
    QFETCH(QStringList, values);
    QFETCH(QByteArray, bytes);
    QFETCH(int, bad);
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
    QCOMPARE(DeviceTestRules::Display_Test_Rate(text).value_or(0), rate);
}

void DeviceTestRulesTest::scaleLayout_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("prompt");

    QTest::newRow("default layout") << QStringList{u"88"_s, u"5"_s, u"5"_s, u"3"_s, u"2"_s, u"1"_s}
                                    << QString() << u"请输入13位以\"88\"开头的条码："_s;
    QTest::newRow("blank identification code")
        << QStringList{u"  "_s, u"5"_s, u"5"_s, u"3"_s, u"2"_s, u"1"_s} << u"请输入标识码。"_s << QString();
    QTest::newRow("value digits in letters count 0")
        << QStringList{u"88"_s, u"5"_s, u"five"_s, u"3"_s, u"2"_s, u"1"_s}
        << u"重量码/金额码位数必须大于0。"_s << QString();
    QTest::newRow("3 + 3 is not 5") << QStringList{u"88"_s, u"5"_s, u"5"_s, u"3"_s, u"3"_s, u"1"_s}
                                    << u"整数位+小数位必须等于重量码/金额码位数。"_s << QString();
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
    QTest::addColumn<QString>("identification");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    const int nothing = int(Answer::Kind::Nothing);
    const int problem = int(Answer::Kind::Problem);
    // Until the sale's weighed-barcode layout is built in, a label that passes the checks is
    // answered with this notice.
    const QString pending = u"电子条码称测试暂不可用：销售开单的条码称拆分尚未安装。"_s;
    QTest::newRow("cancelled or blank") << u"88"_s << u"   "_s << nothing << QString();
    QTest::newRow("12 characters") << u"88"_s << u"885678904567"_s << problem << u"条码位数至少为：13位。"_s;
    QTest::newRow("begins with 78") << u"88"_s << u"7856789045678"_s << problem << u"条码必须以88开头。"_s;
    QTest::newRow("case counts") << u"ab"_s << u"AB56789045678"_s << problem << u"条码必须以ab开头。"_s;
    QTest::newRow("spaces between the parts") << u"88"_s << u"88 56789 04567 8"_s << problem << pending;
    QTest::newRow("three letters more") << u"88"_s << u"8856789045678xyz"_s << problem << pending;
}

void DeviceTestRulesTest::scaleLabel() {
    QFETCH(QString, identification);
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(QString, message);
    const Layout layout = Layout::fromTexts(identification, u"5"_s, u"5"_s, u"3"_s, u"2"_s, u"1"_s);
    const Answer answer = ScaleBarcodeTest::Read_Label(layout, typed);
    QCOMPARE(int(answer.kind), kind);
    QCOMPARE(answer.message, message);
}

QTEST_GUILESS_MAIN(DeviceTestRulesTest)
#include "device_test_rules_test.moc"
