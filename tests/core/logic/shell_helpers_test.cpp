/*
 * Checks small text, date, list, key-entry and settings helpers by comparing what they return, or
 * what they leave on disk, with fixed values. The two data-driven tests take their rows from the
 * slot of the same name ending in _data, and fetch each column by the name it was added under.
 * Tests that write files build their station in a QTemporaryDir of their own, so no test sees
 * another's files and the slots may run in any order.
 */
#include "core/base/IniFile.h"
#include "core/logic/SmallProcedures.h"
#include "core/logic/StationOptions.h"
#include "core/logic/TextLists.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace SmallProcedures;

class ShellHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void padLeft();
    void quarterBounds();
    void sortDescending();
    void numericKeys_data();
    void numericKeys();
    void lists();
    void gridLayout();
    void receiptCopies_data();
    void receiptCopies();
};

// The width is a minimum: longer text comes back whole, and a width of 0 adds nothing. It counts
// bytes, not characters, so a three-byte character padded to 4 gets one space.
void ShellHelpersTest::padLeft() {
    QCOMPARE(Pad_Left(QStringLiteral("ab"), 4), QStringLiteral("  ab"));
    QCOMPARE(Pad_Left(QStringLiteral("abcde"), 4), QStringLiteral("abcde"));
    QCOMPARE(Pad_Left(QStringLiteral("ab"), 0), QStringLiteral("ab"));
    QCOMPARE(Pad_Left(QStringLiteral("元"), 4), QStringLiteral(" 元"));  // three UTF-8 bytes
}

void ShellHelpersTest::quarterBounds() {
    QDateTime first, last;
    // The range is closed at its last millisecond, so a sale at 23:59:59.999 on 30 June still
    // falls in the second quarter.
    Quarter_Bounds(QDateTime(QDate(2024, 5, 15), QTime(10, 0)), first, last);
    QCOMPARE(first, QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    QCOMPARE(last, QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59, 999)));
    // Reuses first and last, so both must be overwritten. Midnight on the last day of a year
    // belongs to the fourth quarter, not to the next one.
    Quarter_Bounds(QDateTime(QDate(2023, 12, 31), QTime(0, 0)), first, last);
    QCOMPARE(first.date(), QDate(2023, 10, 1));
    QCOMPARE(last.date(), QDate(2023, 12, 31));
}

void ShellHelpersTest::sortDescending() {
    // Fixed-width date and time stamps: comparing them as text also puts them in order of time,
    // newest first here.
    QStringList items{QStringLiteral("20240101_090000"), QStringLiteral("20240301_100000"),
                      QStringLiteral("20240201_080000")};
    Sort_Descending(items);
    QCOMPARE(items, (QStringList{QStringLiteral("20240301_100000"), QStringLiteral("20240201_080000"),
                                 QStringLiteral("20240101_090000")}));
}

void ShellHelpersTest::numericKeys_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("one more decimal") << "1.2" << 3 << 0 << "5" << true;
    // The limit of two decimals applies to a digit typed at the end of the text: 1.235 is refused,
    // while the next row accepts 1.523.
    QTest::newRow("no third decimal") << "1.23" << 4 << 0 << "5" << false;
    QTest::newRow("digit right behind the dot") << "1.23" << 2 << 0 << "5" << true;
    QTest::newRow("leading dot text takes digits") << ".23" << 3 << 0 << "5" << true;
    QTest::newRow("minus only at the start") << "12" << 1 << 0 << "-" << false;
    QTest::newRow("minus at the start") << "12" << 0 << 0 << "-" << true;
    // The digits behind the caret would become decimals: 45.678 has three and is refused, while
    // 456.78 in the next row has two.
    QTest::newRow("dot leaving three decimals") << "45678" << 2 << 0 << "." << false;
    QTest::newRow("dot leaving two decimals") << "45678" << 3 << 0 << "." << true;
    QTest::newRow("second dot") << "1.5" << 3 << 0 << "." << false;
    // The selection starts at the caret and is replaced by the key, so the old dot no longer
    // counts.
    QTest::newRow("dot replacing the selected dot") << "1.5" << 1 << 1 << "." << true;
    QTest::newRow("letter") << "1" << 1 << 0 << "a" << false;
    // Unicode classes this character as a digit too, so a test with QChar::isDigit alone would let
    // it through.
    QTest::newRow("full-width digit") << "1" << 1 << 0 << "１" << false;
}

void ShellHelpersTest::numericKeys() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, selected);
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    QCOMPARE(TextLists::Numeric_Key_Accepted(text, caret, selected, key.at(0)), accepted);
}

void ShellHelpersTest::lists() {
    const QStringList combo{QStringLiteral("A"), QStringLiteral(" a "), QString(), QStringLiteral("B"),
                            QStringLiteral("[ 添加 ]")};
    // The entry " a " repeats A once trimmed and compared without case. The blank entry and the
    // bracketed one are left out, and "b" adds no second B.
    QCOMPARE(TextLists::Combo_List_Text(combo, QStringLiteral("b")), QStringLiteral("A\r\nB"));
    // Blank text matches nothing, not even a blank line.
    QVERIFY(!TextLists::Lines_Contain(QString(), QStringLiteral("  ")));
    QVERIFY(!TextLists::List_Contains(QStringLiteral("x"), {QStringLiteral(" ")}));
    QVERIFY(TextLists::Lines_Contain(QStringLiteral(" shop "), QStringLiteral("Main\r\nSHOP\r\n")));
    // A whole line must match; being part of one is not enough.
    QVERIFY(!TextLists::Lines_Contain(QStringLiteral("店"), QStringLiteral("总店")));
}

void ShellHelpersTest::gridLayout() {
    QTemporaryDir dir;
    const StationPaths paths(dir.path());
    QVERIFY(Save_Grid_Layout(paths, QStringLiteral("DBGrid_Sales"),
                             {{QStringLiteral("TIAO_MA"), true, 120, 1, 2},
                              {QStringLiteral("PIN_MING"), false, 200, 3, 2},
                              {QString(), true, 60, 2, 1}}));
    // Sections are named after the property and keys are column positions counted from 0, so key 2
    // is the column without a name.
    const IniFile ini(paths.path(QStringLiteral("Privates\\DBGrid_Sales.ini")));
    QCOMPARE(ini.readString(QStringLiteral("Visible"), QStringLiteral("1")), QStringLiteral("0"));
    QCOMPARE(ini.readString(QStringLiteral("Visible"), QStringLiteral("2")), QStringLiteral("1"));
    // The default of 0 differs from the stored 3, so a section name spelled differently from the
    // saved one fails here.
    QCOMPARE(ini.readInteger(QStringLiteral("Aligenment"), QStringLiteral("1"), 0), 3);
    QCOMPARE(ini.readString(QStringLiteral("DisplayName"), QStringLiteral("2")),
             QStringLiteral("GridColumn"));
    QCOMPARE(ini.readInteger(QStringLiteral("TitleAligenment"), QStringLiteral("0"), 0), 2);
}

void ShellHelpersTest::receiptCopies_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("number") << "2"
                            << "2";
    QTest::newRow("not a number") << "abc"
                                  << "1";
    QTest::newRow("zero") << "0"
                          << "0";
}

void ShellHelpersTest::receiptCopies() {
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    const StationPaths paths(dir.path());
    StationOptions options(paths);
    // With no settings stored yet, one copy is the default. A stored "0" must stay "0" and not
    // fall back to it.
    QCOMPARE(options.receiptCopiesText(), QStringLiteral("1"));
    options.setReceiptCopies(answer);
    QCOMPARE(options.receiptCopiesText(), stored);
}

QTEST_GUILESS_MAIN(ShellHelpersTest)
#include "shell_helpers_test.moc"
