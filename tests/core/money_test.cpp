/*
 * Pins down how amounts kept as whole counts of 1/10000 are parsed, rounded, cut, multiplied and
 * printed, and how typed text is judged as a number or an amount. Qt Test runs a slot once per row
 * of the slot with the same name plus "_data", and QFETCH picks the columns by name and type, so
 * both must match the addColumn calls. Slots without a table check fixed cases in place. No state
 * passes between slots or rows, so they can run alone and in any order.
 */
#include "core/base/Money.h"

#include "core/base/NumberHelpers.h"

#include <QTest>

using namespace Qt::StringLiterals;

class MoneyTest : public QObject {
    Q_OBJECT
private slots:
    // Halves go away from zero on both signs: 2.5 gives 3 where rounding half to even would give
    // 2, and -2.5 gives -3. Values are passed as text so that a row holds the exact decimal and
    // not a double near it.
    void roundCurrency_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1.2345 to 2") << 2 << "1.2345"
                                     << "1.23";
        QTest::newRow("1.235 to 2") << 2 << "1.235"
                                    << "1.24";
        QTest::newRow("-1.235 to 2") << 2 << "-1.235"
                                     << "-1.24";
        QTest::newRow("-1.2341 to 2") << 2 << "-1.2341"
                                      << "-1.23";
        QTest::newRow("2.5 to 0") << 0 << "2.5"
                                  << "3";
        QTest::newRow("-2.5 to 0") << 0 << "-2.5"
                                   << "-3";
        QTest::newRow("0.05 to 1") << 1 << "0.05"
                                   << "0.1";
        QTest::newRow("3000000.125 to 2") << 2 << "3000000.125"
                                          << "3000000.13";
        QTest::newRow("-3000000.125 to 2") << 2 << "-3000000.125"
                                           << "-3000000.13";
        // The double nearest 1.005 lies just below it and would round down. Held as 10050 units of
        // 1/10000 it is exactly halfway between 1.00 and 1.01, so it goes up.
        QTest::newRow("1.005 to 2 (naive double gives 1.00)") << 2 << "1.005"
                                                              << "1.01";
        QTest::newRow("4 decimals unchanged") << 4 << "1.2345"
                                              << "1.2345";
        // A negative count of decimals does not round to tens, which would give 10 here.
        QTest::newRow("negative N is 0") << -1 << "7.5"
                                         << "8";
        // The carry runs from the cents into the whole units, and the plain form then drops the
        // zero decimals together with the point.
        QTest::newRow("huge amount") << 2 << "900000000000.995"
                                     << "900000000001";
    }
    void roundCurrency() {
        QFETCH(int, n);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(Round_Currency(n, Money::parse(value).value()).toPlainString(), expected);
    }

    void cutting_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        // As doubles, 1.15 * 100 is 114.99999999999999, and cutting that would give 1.14.
        QTest::newRow("1.15 cut to 2 stays 1.15") << "1.15" << 2 << "1.15";
        QTest::newRow("1.159 cut to 2") << "1.159" << 2 << "1.15";
        // Cutting drops digits whatever the sign; rounding down would give -1.16.
        QTest::newRow("-1.159 cut toward zero") << "-1.159" << 2 << "-1.15";
        QTest::newRow("9.99 cut to 0") << "9.99" << 0 << "9";
        QTest::newRow("0.19 cut to 1") << "0.19" << 1 << "0.1";
    }
    void cutting() {
        QFETCH(QString, value);
        QFETCH(int, n);
        QFETCH(QString, expected);
        // The parsed value is used without a check, so a new row must hold text that parses.
        QCOMPARE(Money::parse(value)->cut(n).toPlainString(), expected);
    }

    // raw() counts 1/10000, so 12.5 is 125000. The -0.0001 case shows that the minus survives a
    // whole part of 0.
    void parsingAndDoubles() {
        QCOMPARE(Money::parse(u" 12.5 ")->raw(), 125000);
        QCOMPARE(Money::parse(u"-0.0001")->raw(), -1);
        QCOMPARE(Money::parse(u"1.00005")->raw(), 10001);  // fifth decimal rounds half away
        QVERIFY(!Money::parse(u"12a"));
        QVERIFY(!Money::parse(u""));
        QVERIFY(!Money::parse(u"1.2.3"));
        QCOMPARE(Money::parseOrZero(u"abc"), Money());
        // The driver's doubles land on the nearest 1/10000.
        QCOMPARE(Money::fromDouble(0.1 + 0.2).raw(), 3000);
        QCOMPARE(Money::fromDouble(1.0005).raw(), 10005);
        // The double is slightly nearer zero than -2.675. Landing on -26750 units first restores
        // the exact half, which then rounds away from zero.
        QCOMPARE(Money::fromDouble(-2.675).toString(2), QStringLiteral("-2.68"));
        QCOMPARE(Money::parse(u"1234.5")->toString(2), QStringLiteral("1234.50"));
        // A negative amount that rounds to nothing is shown without its minus.
        QCOMPARE(Money::parse(u"-0.004")->toString(2), QStringLiteral("0.00"));
    }

    void multiplyingByQuantities() {
        // 1.15 kg at 3.33 is 3.8295 exactly; as doubles 1.15 is 1.149999...
        QCOMPARE(Money::parse(u"3.33")->times(1.15).toPlainString(), QStringLiteral("3.8295"));
        QCOMPARE(Money::parse(u"0.1")->times(3).toPlainString(), QStringLiteral("0.3"));
        QCOMPARE(Money::parse(u"19.99")->times(-2).toPlainString(), QStringLiteral("-39.98"));
        // The quantity has five decimals. Rounding it to four before multiplying would make it
        // 0.0001 and the result 10 instead of 5.
        QCOMPARE(Money::parse(u"10")->times(0.00005).raw(), 5);  // 0.0005 exactly
        QCOMPARE(Money::parse(u"0.0001")->times(0.5).raw(), 1);  // half away from zero
    }

    // Works on the text itself: decimals are cut or padded only where a point is present, so "12"
    // stays "12" at two decimals.
    void fixDecimals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cut not rounded") << "12.3456" << 2 << "12.34";
        QTest::newRow("padded") << "12.3" << 2 << "12.30";
        QTest::newRow("no point") << "12" << 2 << "12";
        QTest::newRow("N 0") << "12.5" << 0 << "12";
        QTest::newRow(".5 N 0") << ".5" << 0 << "0";
        // No 0 is put before the point, though with no decimals left the empty whole part becomes
        // "0".
        QTest::newRow(".5 N 2") << ".5" << 2 << ".50";
        QTest::newRow("lone point") << "." << 2 << "0";
        // Here a negative count leaves the text as it is, unlike Round_Currency, which takes it as
        // 0.
        QTest::newRow("negative N") << "1.5" << -1 << "1.5";
    }
    void fixDecimals() {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(Fix_Decimals(text, n), expected);
    }

    void isNumeric_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("blanks around 12.5") << "  12.5 " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("12a") << "12a" << false;
        // Only the kind of characters is judged, not their order, so a true answer does not
        // promise that the text parses.
        QTest::newRow("minus alone") << "-" << true;
        QTest::newRow("1-2 passes by characters") << "1-2" << true;
        // QChar::isDigit accepts full-width digits, so it could not serve here as the test of a
        // digit.
        QTest::newRow("full-width digit") << "１２" << false;
    }
    void isNumeric() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(Is_Numeric(text), expected);
    }

    // The forms shops copy read as the number they show; other text, and numbers beyond what
    // NUMERIC(18,4) holds to the 1/10000 through the driver, read as none.
    void readNumberText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");  // empty: none
        // The fixed form has four decimals even for whole numbers, so a number that was read can't
        // be mistaken for the empty text that means none.
        QTest::newRow("plain") << u"12.5"_s << u"12.5000"_s;
        QTest::newRow("thousands") << u"1,000.00"_s << u"1000.0000"_s;
        QTest::newRow("millions") << u"-1,234,567.891"_s << u"-1234567.8910"_s;
        QTest::newRow("yen sign") << u"¥100"_s << u"100.0000"_s;
        QTest::newRow("full-width yen and digits") << u"￥１２．５"_s << u"12.5000"_s;
        QTest::newRow("yuan after") << u"100元"_s << u"100.0000"_s;
        QTest::newRow("minus before the sign") << u"-¥3"_s << u"-3.0000"_s;
        QTest::newRow("blanks inside") << u" ¥ 1,000 元 "_s << u"1000.0000"_s;
        // Eleven whole digits and four decimals make 15 significant digits, as many as a double is
        // sure to keep. One more 1/10000 gives 100000000000, which is refused below.
        QTest::newRow("largest") << u"99999999999.9999"_s << u"99999999999.9999"_s;
        QTest::newRow("largest below 0") << u"-99999999999.9999"_s << u"-99999999999.9999"_s;
        QTest::newRow("12 digits") << u"100000000000"_s << QString();
        QTest::newRow("14 digits") << u"99999999999999"_s << QString();
        QTest::newRow("15 digits") << u"100000000000000"_s << QString();
        QTest::newRow("20 digits") << u"12345678901234567890"_s << QString();
        QTest::newRow("letters") << u"abc"_s << QString();
        QTest::newRow("blank") << u"  "_s << QString();
        // A comma counts only between groups of three digits. Merely dropping it would turn 1,5
        // into 15.
        QTest::newRow("comma as the point") << u"1,5"_s << QString();
        QTest::newRow("groups of two") << u"1,00,000"_s << QString();
        QTest::newRow("sign alone") << u"¥"_s << QString();
        QTest::newRow("two points") << u"1.2.3"_s << QString();
    }
    void readNumberText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const std::optional<Money> read = Read_Number_Text(text);
        QCOMPARE(read ? read->toFixedString() : QString(), expected);
    }

    // An amount beyond what a box holds is told from a text that is no amount: a repayment of
    // it is too much, not below 0.
    void amountAboveLimit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("above");
        QTest::newRow("largest") << u"99999999999.99"_s << false;
        // At two decimals this half rounds up to 100000000000.00, past the limit, although the
        // typed number is still below that.
        QTest::newRow("rounds above the largest") << u"99999999999.995"_s << true;
        QTest::newRow("12 digits") << u"100000000000"_s << true;
        // Too large for a signed 64-bit integer even before scaling to 1/10000, yet it must still
        // be told as too much.
        QTest::newRow("20 digits, grouped") << u"¥12,345,678,901,234,567,890元"_s << true;
        QTest::newRow("full width") << u"１２３４５６７８９０１２３４"_s << true;
        QTest::newRow("below 0") << u"-100000000000"_s << false;
        QTest::newRow("letters") << u"abc"_s << false;
        // The part before the second point is over the limit, but a malformed text is no amount at
        // all.
        QTest::newRow("two points") << u"100000000000.1.2"_s << false;
        QTest::newRow("blank") << u" "_s << false;
    }
    void amountAboveLimit() {
        QFETCH(QString, text);
        QFETCH(bool, above);
        QCOMPARE(Is_Amount_Above_Limit(text), above);
        // Rows expecting false mix a valid amount with texts that are none, so only the rows above
        // the limit share one answer here.
        if (above)
            QVERIFY(!Read_Amount_Text(text));
    }

    void absAndFormat() {
        QCOMPARE(Currency_Abs(Money::fromRaw(-1)), Money::fromRaw(1));
        QCOMPARE(Safe_Format_Float(QStringLiteral("0.00"), 3.5), QStringLiteral("3.50"));
        QCOMPARE(Safe_Format_Float(QStringLiteral("0.00"), 2.675), QStringLiteral("2.68"));
        QCOMPARE(Safe_Format_Float(QStringLiteral("0.00"), -0.001), QStringLiteral("0.00"));
        QCOMPARE(Safe_Format_Float(QStringLiteral("#,##0.00"), 1234567.891), QStringLiteral("1,234,567.89"));
        QCOMPARE(Safe_Format_Float(QStringLiteral("0.###"), 1.375), QStringLiteral("1.375"));
        QCOMPARE(Safe_Format_Float(QStringLiteral("0"), 9.5), QStringLiteral("10"));
        // A mask without digit places gives "0" whatever the value, and so does a value that is
        // not a number, even with a mask of two decimals.
        QCOMPARE(Safe_Format_Float(QStringLiteral("abc"), 3.5), QStringLiteral("0"));
        QCOMPARE(Safe_Format_Float(QStringLiteral("0.00"), qQNaN()), QStringLiteral("0"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(MoneyTest)
#include "money_test.moc"
