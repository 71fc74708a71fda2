#include "core/base/Dataset.h"
#include "statistics/daily/logic/DailyTexts.h"
#include "statistics/daily/logic/DailyTotals.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

FieldDef field(const char* name, FieldKind kind = FieldKind::Text) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.kind = kind;
    return f;
}

// Every control shows its own name, so a text tells which control each part came from.
QString byName(const QString& name) {
    // The brackets keep neighbouring parts apart, as in <Label_Sales_tax><Edit_Sales_Tax>, where a
    // label is followed directly by its figure.
    return u'<' + name + u'>';
}

}  // namespace

// The daily detail's texts from what its controls show.
class DailyTextsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with profitRate by the _data suffix and runs that test once per row,
    // so the two must be renamed together.
    void profitRate_data();
    void profitRate();
    void countsReadLikeAmounts();
    void dayStatementLines();
    void summaryAfterAllReceipts();
    void memberInformationReadsNullTotalsAsZero();
    void statusLinesUsePlainFieldTexts();
};

void DailyTextsTest::profitRate_data() {
    QTest::addColumn<double>("profit");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("rate");
    // A zero amount must give a zero rate instead of a division by zero.
    QTest::newRow("no amount") << 5.0 << 0.0 << u"0.00%"_s;
    QTest::newRow("a quarter of 200") << 25.0 << 200.0 << u"12.50%"_s;
    QTest::newRow("rounded half away") << 1.0 << 3.0 << u"33.33%"_s;
    // -2 / 3 is -66.666...%, so cutting off the digits would give -66.66%; rounding gives -66.67%.
    QTest::newRow("a loss") << -2.0 << 3.0 << u"-66.67%"_s;
    // Two negatives divide to a positive rate: -1 / -4 = 25%.
    QTest::newRow("returns only") << -1.0 << -4.0 << u"25.00%"_s;
}

void DailyTextsTest::profitRate() {
    QFETCH(double, profit);
    QFETCH(double, amount);
    QFETCH(QString, rate);
    QCOMPARE(DailyTotals::Profit_Rate_Text(Money::fromDouble(profit), Money::fromDouble(amount)), rate);
}

void DailyTextsTest::countsReadLikeAmounts() {
    QCOMPARE(DailyTotals::Count_Text(12), u"12.00"_s);
    QCOMPARE(DailyTotals::Count_Text(0), u"0.00"_s);
}

// 29 lines, the hidden tax, shipping and total among them, the debit card and the other
// hidden figures not.
void DailyTextsTest::dayStatementLines() {
    const QString text = DailyTexts::Day_Statement(byName);
    QVERIFY(text.endsWith(u"\r\n"_s));
    // The final line end is cut first, since split would otherwise add an empty 30th entry.
    const QStringList lines = text.chopped(2).split(u"\r\n"_s);
    QCOMPARE(lines.size(), 29);
    QCOMPARE(lines.at(0), u"销售明细 "_s);
    QCOMPARE(lines.at(2), u"<Label_Date><DateEdit_Min>-<DateEdit_Max>"_s);
    QCOMPARE(lines.at(5), u"收 银 台: <ComboBox_Cashier_ID>"_s);
    QCOMPARE(lines.at(13), u"<Label_Sales_tax><Edit_Sales_Tax>"_s);
    QCOMPARE(lines.at(16), u"<Label_Total_Amount><Edit_Total_Amount>"_s);
    QCOMPARE(lines.at(21), u"<Label_Cash_Amount><Edit_Cash_Amount>"_s);
    QCOMPARE(lines.mid(22), (QStringList{DailyTexts::Separator, QString(), u"签字："_s, QString(), QString(),
                                         QString(), u"."_s}));
    QVERIFY(!text.contains(u"JIE_JI_KA"_s));
}

// After the last receipt: two empty lines, then the statement's lines parted by a lone CR.
void DailyTextsTest::summaryAfterAllReceipts() {
    const QString text = DailyTexts::Print_All_Summary(byName);
    QVERIFY(text.startsWith(u"\r\n\r\n销售明细 \r"_s));
    QVERIFY(text.endsWith(DailyTexts::Separator + u"\r签字：\r\r\r."_s));
    // The only newlines are those of the two opening CR LF pairs. The 27 summary lines after them
    // need 26 lone CRs between them, and none follows the last.
    QCOMPARE(text.count(u'\n'), 2);
    QCOMPARE(text.count(u'\r'), 2 + 26);
    QVERIFY(text.contains(u"\r<Label_XIN_YONG_KA_JIN_E><Edit_XIN_YONG_KA_JIN_E>\r"_s));
}

void DailyTextsTest::memberInformationReadsNullTotalsAsZero() {
    QVector<FieldDef> fields;
    for (const char* name : {"XING_MING", "XING_BIE", "DIAN_HUA", "LEI_XING", "SHENG_RI"})
        fields << field(name);
    for (const char* name :
         {"XIAO_FEI_CI_SHU", "XIAO_FEI_SHU_LIANG", "XIAO_FEI_JIN_E", "JI_FEN", "JIN_E", "CI_SHU"})
        fields << field(name, FieldKind::Currency);
    MemDataset member(fields);
    // Values go by position: five texts, then six figures in the order of the fields above. The
    // null phone must read as empty, while null figures must read as 0.00.
    member.appendRow({u"张三"_s, u"男"_s, QVariant(), u"金卡"_s, u"农历 1980-05-01"_s, 3.0, 12.5, QVariant(),
                      QVariant(), 50.0, QVariant()});
    QCOMPARE(
        DailyTexts::Member_Information(member, 0),
        u"姓名: 张三\r\n\r\n性别: 男\r\n\r\n电话: \r\n\r\n等级: 金卡\r\n\r\n生日: 农历 1980-05-01\r\n\r\n"
        "次数: 3.00\r\n\r\n数量: 12.50\r\n\r\n金额: 0.00\r\n\r\n积分: 0.00\r\n\r\n账户余额: 50.00\r\n\r\n"
        "可用次数: 0.00"_s);
}

void DailyTextsTest::statusLinesUsePlainFieldTexts() {
    MemDataset rows({field("LIU_SHUI_HAO", FieldKind::Integer), field("HUI_YUAN_KA_HAO"),
                     field("SHU_LIANG", FieldKind::Currency), field("SHI_SHOU_JIN_E", FieldKind::Currency),
                     field("RI_QI", FieldKind::Date)});
    // The null card number leaves its label with nothing after it, and 3.0 reads as 3, not as 3.00
    // like the member totals.
    rows.appendRow({105, QVariant(), 3.0, 12.5, QDate(2024, 6, 3)});
    QCOMPARE(DailyTexts::Receipt_Status(rows, 0),
             u"小票流水号：105  会员卡号：  数量：3  金额：12.5  日期：2024-06-03"_s);
}

// The guiless main creates no QApplication, so nothing tested here may create a widget.
QTEST_GUILESS_MAIN(DailyTextsTest)
#include "daily_texts_test.moc"
