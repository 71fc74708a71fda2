/*
 * Exercises the free functions that work on delimited text and on a LabelList: token lookup and
 * counting, search by several fields, sorting and emptying. A search splits its field names and
 * its values at semicolons and pairs them by position. Search and sort both work on the text of a
 * field, so a price takes part as 10 or 2.5 and not as a number. Sorting and emptying change the
 * list they are given.
 */
#include "merchandise/labels/LabelList.h"

#include <QtTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

LabelList List_Of(const QList<LabelRow>& rows) {
    LabelList list;
    list.rows = rows;
    return list;
}

// Reads through fieldText, so prices come out in the text form the sort compares, such as 10 for
// 10.0.
QStringList Column(const LabelList& list, const QString& field) {
    QStringList texts;
    for (int row = 0; row < list.rows.size(); ++row)
        texts << list.fieldText(row, field);
    return texts;
}

}  // namespace

class LabelListTest : public QObject {
    Q_OBJECT
private slots:
    void token_data();
    void token();
    void count_data();
    void count();
    void locate_data();
    void locate();
    void locateUnknownFieldThrows();
    void sort_data();
    void sort();
    void sortPricesByText();
    void sortManyEqualKeys();
    void emptyKeepsTheFields();
};

void LabelListTest::token_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("token");
    // Tokens are numbered from 1. Index 0 and an index past the last token both give an empty text
    // instead of an error.
    QTest::newRow("second") << u"a;b;c"_s << u";"_s << 2 << u"b"_s;
    QTest::newRow("last") << u"a;b;c"_s << u";"_s << 3 << u"c"_s;
    QTest::newRow("past the end") << u"a;b;c"_s << u";"_s << 4 << QString();
    QTest::newRow("index 0") << u"a;b;c"_s << u";"_s << 0 << QString();
    // The gap between the delimiters is a token of its own: a, empty, c.
    QTest::newRow("two delimiters in a row") << u"a;;c"_s << u";"_s << 2 << QString();
    QTest::newRow("empty delimiter is comma") << u"甲,乙"_s << QString() << 2 << u"乙"_s;
    QTest::newRow("long delimiter") << u"a<>b<>c"_s << u"<>"_s << 2 << u"b"_s;
    QTest::newRow("no delimiter, first") << u"abc"_s << u";"_s << 1 << u"abc"_s;
    QTest::newRow("not trimmed") << u" a ; b "_s << u";"_s << 2 << u" b "_s;
    QTest::newRow("empty text") << QString() << u";"_s << 1 << QString();
}

void LabelListTest::token() {
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(int, n);
    QFETCH(QString, token);
    QCOMPARE(Get_Delimited_Token(text, delimiter, n), token);
}

void LabelListTest::count_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("count");
    // Empty text has no tokens at all, while text without a delimiter is one token.
    QTest::newRow("empty") << QString() << u";"_s << 0;
    QTest::newRow("no delimiter") << u"abc"_s << u";"_s << 1;
    QTest::newRow("ends with it") << u"abc;"_s << u";"_s << 2;
    QTest::newRow("two in a row") << u"a;;c"_s << u";"_s << 3;
    // The first two semicolons are one match and the search goes on after them, so the tokens are
    // a and ;b. Counting overlapping matches would give 3.
    QTest::newRow("no overlap") << u"a;;;b"_s << u";;"_s << 2;
    QTest::newRow("empty delimiter") << u"a,b,c"_s << QString() << 3;
}

void LabelListTest::count() {
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(int, count);
    QCOMPARE(Count_Delimited_Tokens(text, delimiter), count);
}

void LabelListTest::locate_data() {
    QTest::addColumn<QString>("values");
    QTest::addColumn<int>("row");
    QTest::newRow("all three") << u"2;茶;3.5"_s << 2;
    QTest::newRow("first of equal rows") << u"1;可乐;3.5"_s << 0;
    // Values that are left out count as empty. Row 3 has barcode 4, an empty name and no price, so
    // it fits.
    QTest::newRow("single word needs empty name and price") << u"4"_s << 3;
    // Rows 0 and 1 have this barcode but also a name and a price, so the missing values rule them
    // out.
    QTest::newRow("single word of a named row") << u"1"_s << -1;
    QTest::newRow("case sensitive") << u"x;Ab;"_s << -1;
    QTest::newRow("price as its text") << u"x;ab;10"_s << 4;
    QTest::newRow("extra values ignored") << u"x;ab;10;zzz"_s << 4;
}

void LabelListTest::locate() {
    QFETCH(QString, values);
    QFETCH(int, row);
    const LabelList list =
        List_Of({LabelList::makeRow(u"1"_s, u"可乐"_s, 3.5), LabelList::makeRow(u"1"_s, u"可乐"_s, 3.5),
                 LabelList::makeRow(u"2"_s, u"茶"_s, 3.5), LabelList::makeRow(u"4"_s, u""_s, std::nullopt),
                 LabelList::makeRow(u"x"_s, u"ab"_s, 10.0)});
    QCOMPARE(Locate_By_Fields(list, u"TIAO_MA;PIN_MING;LING_SHOU_JIA"_s, values), row);
}

void LabelListTest::locateUnknownFieldThrows() {
    const LabelList list = List_Of({LabelList::makeRow(u"1"_s, u""_s, 1.0)});
    // A field name that does not exist is an error, kept apart from -1, which means no row
    // matched.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Locate_By_Fields(list, u"NOPE"_s, u"1"_s));
}

void LabelListTest::sort_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("barcodes");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("barcodes ascending")
        << u"TIAO_MA"_s << 0 << QStringList{u"3"_s, u"1"_s, u"2"_s} << QStringList{u"1"_s, u"2"_s, u"3"_s};
    QTest::newRow("barcodes descending")
        << u"TIAO_MA"_s << 1 << QStringList{u"3"_s, u"1"_s, u"2"_s} << QStringList{u"3"_s, u"2"_s, u"1"_s};
    QTest::newRow("descending by any mode")
        << u"TIAO_MA"_s << -7 << QStringList{u"1"_s, u"3"_s} << QStringList{u"3"_s, u"1"_s};
    QTest::newRow("one row") << u"TIAO_MA"_s << 0 << QStringList{u"9"_s} << QStringList{u"9"_s};
    QTest::newRow("empty") << u"TIAO_MA"_s << 0 << QStringList{} << QStringList{};
    QTest::newRow("already sorted with repeats")
        << u"TIAO_MA"_s << 0 << QStringList{u"1"_s, u"1"_s, u"2"_s, u"2"_s, u"3"_s}
        << QStringList{u"1"_s, u"1"_s, u"2"_s, u"2"_s, u"3"_s};
}

void LabelListTest::sort() {
    QFETCH(QString, field);
    QFETCH(int, mode);
    QFETCH(QStringList, barcodes);
    QFETCH(QStringList, sorted);
    LabelList list;
    // Each name is built from its barcode, so a name that stayed behind when its barcode moved
    // shows up below.
    for (const QString& barcode : barcodes)
        list.rows << LabelList::makeRow(barcode, u"n"_s + barcode, 1.0);
    Sort_Dataset_By_Fields(list, field, mode);
    QCOMPARE(Column(list, u"TIAO_MA"_s), sorted);
    for (int row = 0; row < list.rows.size(); ++row)  // whole rows moved together
        QCOMPARE(list.rows.at(row).name, u"n"_s + sorted.at(row));
}

void LabelListTest::sortPricesByText() {
    LabelList list = List_Of({LabelList::makeRow(u"a"_s, u""_s, 9.0), LabelList::makeRow(u"b"_s, u""_s, 10.0),
                              LabelList::makeRow(u"c"_s, u""_s, 2.5)});
    Sort_Dataset_By_Fields(list, u"LING_SHOU_JIA"_s, 0);
    // Compared as text, 1 comes before 2 and 2 before 9, which puts 10 first; by value the order
    // would be 2.5, 9, 10.
    QCOMPARE(Column(list, u"LING_SHOU_JIA"_s), (QStringList{u"10"_s, u"2.5"_s, u"9"_s}));
}

void LabelListTest::sortManyEqualKeys() {
    LabelList list;
    // Long runs of equal keys can drive a simple quicksort into quadratic time or deep recursion.
    // The one smaller key is added last and must travel to the front, with no row lost on the way.
    for (int i = 0; i < 3000; ++i)
        list.rows << LabelList::makeRow(u"7"_s, QString::number(i), 1.0);
    list.rows << LabelList::makeRow(u"1"_s, u""_s, 1.0);
    Sort_Dataset_By_Fields(list, u"TIAO_MA"_s, 0);
    QCOMPARE(list.rows.first().barcode, u"1"_s);
    QCOMPARE(list.rows.size(), 3001);
}

void LabelListTest::emptyKeepsTheFields() {
    LabelList list = List_Of({LabelList::makeRow(u"1"_s, u"a"_s, 1.0)});
    Empty_Memory_Dataset(list);
    QVERIFY(list.rows.isEmpty());
    QCOMPARE(LabelList::fieldNames(),
             (QStringList{u"ID"_s, u"TIAO_MA"_s, u"PIN_MING"_s, u"LING_SHOU_JIA"_s}));
}

QTEST_GUILESS_MAIN(LabelListTest)
#include "label_list_test.moc"
