/*
 * Checks the exact text Amount_In_Capitals returns for an amount given as a decimal string,
 * written in Chinese capital numerals. Qt Test calls capitals_data to fill the table, then runs
 * capitals once per row, so a new case needs only a new row.
 */
#include "core/base/AmountInCapitals.h"

#include <QTest>

class AmountInCapitalsTest : public QObject {
    Q_OBJECT
private slots:
    void capitals_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank kept") << "  "
                                    << "  ";
        // Text that is no number comes back unchanged, as the blanks above do.
        QTest::newRow("not a number") << "abc"
                                      << "abc";
        QTest::newRow("0") << "0"
                           << "零";
        QTest::newRow("0.00") << "0.00"
                              << "零";
        // Below one 元 the whole part is left out, with no leading 零.
        QTest::newRow("0.05") << "0.05"
                              << "伍分";
        QTest::newRow("0.5") << "0.5"
                             << "伍角";
        QTest::newRow("1") << "1"
                           << "壹元整";
        QTest::newRow("10") << "10"
                            << "壹拾元整";
        QTest::newRow("15") << "15"
                            << "壹拾伍元整";
        QTest::newRow("101") << "101"
                             << "壹佰零壹元整";
        // The empty hundreds place reads 零; the zero at the end adds nothing.
        QTest::newRow("1010") << "1010"
                              << "壹仟零壹拾元整";
        // The empty 角 place needs a 零 before 柒分, and an amount with a fraction takes no 整.
        QTest::newRow("3.07") << "3.07"
                              << "叁元零柒分";
        QTest::newRow("128.5") << "128.5"
                               << "壹佰贰拾捌元伍角";
        QTest::newRow("128.50 written shortest") << "128.50"
                                                 << "壹佰贰拾捌元伍角";
        QTest::newRow("10000") << "10000"
                               << "壹万元整";
        QTest::newRow("100000") << "100000"
                                << "壹拾万元整";
        QTest::newRow("100500") << "100500"
                                << "壹拾万零伍佰元整";
        QTest::newRow("20000.02") << "20000.02"
                                  << "贰万元零贰分";
        // Splits as 10 万 and 1010: 零 follows 万 although the thousands digit is 1, because the 万
        // group ends in zero.
        QTest::newRow("101010") << "101010"
                                << "壹拾万零壹仟零壹拾元整";
        QTest::newRow("999999.99") << "999999.99"
                                   << "玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        QTest::newRow("123456789.12") << "123456789.12"
                                      << "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分";
        // Two empty places, 角 and 分, give a single 零 before 厘.
        QTest::newRow("1.001") << "1.001"
                               << "壹元零壹厘";
        // Too long to be put into words, so the digits come back as given.
        QTest::newRow("fourteen integer digits") << "12345678901234"
                                                 << "12345678901234";
        QTest::newRow("negative reads with 负") << "-5"
                                                << "负伍元整";
        QTest::newRow("negative with fraction") << "-128.5"
                                                << "负壹佰贰拾捌元伍角";
        QTest::newRow("negative cents") << "-0.05"
                                        << "负伍分";
    }
    void capitals() {
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        QCOMPARE(Amount_In_Capitals(amount), expected);
    }
};

QTEST_GUILESS_MAIN(AmountInCapitalsTest)
#include "amount_in_capitals_test.moc"
