/*
 * Checks the text helpers that pad, cut to a byte limit, trim, format numbers and split lines. Qt
 * Test runs a slot once per row of its matching _data slot, and QFETCH reads the columns by name,
 * so names and types must agree in both. The rows share no state.
 */
#include "core/base/TextHelpers.h"

#include <QTest>

class TextHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void padLeft_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two spaces") << "ab" << 4 << "  ab";
        QTest::newRow("longer stays") << "abcde" << 4 << "abcde";
        QTest::newRow("width 0") << "12.50" << 0 << "12.50";
        QTest::newRow("money to 8") << "12.50" << 8 << "   12.50";
        // Empty text is the exception to padding: width 4 would otherwise give four blanks.
        QTest::newRow("empty stays") << "" << 4 << "";
        // The character takes three bytes in UTF-8, so width 5 leaves room for two blanks, not
        // four.
        QTest::newRow("length in UTF-8 bytes") << "元" << 5 << "  元";
    }
    void padLeft() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(Pad_Left(text, width), expected);
    }

    void cutToUtf8Bytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short stays") << "abc" << 255 << "abc";
        QTest::newRow("ascii cut") << "abcdef" << 4 << "abcd";
        // At three bytes each, byte 8 falls inside the third character, so the cut goes back to 6.
        QTest::newRow("chinese whole characters") << "牛奶饼干" << 8 << "牛奶";
        QTest::newRow("exactly fits") << "牛奶" << 6 << "牛奶";
        // 1 + 3 bytes exceed 3, and the cut ends there: the later "b" is not pulled forward,
        // though it would fit.
        QTest::newRow("mixed") << "a牛b" << 3 << "a";
        QTest::newRow("surrogate pair kept whole") << QString::fromUtf8("x\xF0\x9F\x98\x80y") << 4 << "x";
        QTest::newRow("surrogate pair fits")
            << QString::fromUtf8("x\xF0\x9F\x98\x80y") << 5 << QString::fromUtf8("x\xF0\x9F\x98\x80");
    }
    void cutToUtf8Bytes() {
        QFETCH(QString, text);
        QFETCH(int, maxBytes);
        QFETCH(QString, expected);
        QCOMPARE(Cut_To_Utf8_Bytes(text, maxBytes), expected);
        // Checks the limit itself, independently of the expected column.
        QVERIFY(Cut_To_Utf8_Bytes(text, maxBytes).toUtf8().size() <= maxBytes);
    }

    void trimBlanks() {
        QCOMPARE(Trim_Blanks(QStringLiteral(" \t\r\n a b \x01")), QStringLiteral("a b"));
        // The full-width blank is text, not a control character.
        QCOMPARE(Trim_Blanks_Right(QStringLiteral(" x\u3000 \r")), QStringLiteral(" x\u3000"));
        QCOMPARE(Trim_Blanks(QStringLiteral(" \r\n")), QString());
    }

    void floatToText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("one decimal") << 95.5 << "95.5";
        // The sum is 0.30000000000000004 as a double; fifteen significant digits round that away.
        QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0.3";
        QTest::newRow("fifteen digits") << 600.0 / 7.0 << "85.7142857142857";
        QTest::newRow("negative") << -2.25 << "-2.25";
    }
    void floatToText() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(Float_To_Text(value), expected);
    }

    void splitLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("mixed breaks") << "a\r\nb\nc\rd" << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
        QTest::newRow("final break starts nothing") << "a\r\n" << QStringList{u"a"_qs};
        // The first of the two last breaks ends "b", the second ends an empty line and opens no
        // further one.
        QTest::newRow("empty lines kept") << "a\r\n\r\nb\n\n"
                                          << QStringList{u"a"_qs, u""_qs, u"b"_qs, u""_qs};
        QTest::newRow("empty text") << "" << QStringList{};
    }
    void splitLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(Split_Text_Lines(text), lines);
    }
};

QTEST_GUILESS_MAIN(TextHelpersTest)
#include "text_helpers_test.moc"
