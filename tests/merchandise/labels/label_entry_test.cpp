/*
 * Exercises the two steps of saving a label entry. Check_Label_Entry takes four typed strings and
 * an add flag and gives either a usable row or a message with the input to focus;
 * Apply_Label_Entry then puts that checked row into a LabelList. The table behind check() covers
 * the first step alone, while the last two tests run both steps and inspect the list. Adding
 * appends as many copies as the quantity says; editing overwrites one row and needs no quantity.
 */
#include "merchandise/labels/LabelEntry.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// QTest::addColumn accepts only types declared to the meta-type system, and the focus column holds
// this enum.
Q_DECLARE_METATYPE(LabelEntryCheck::Input)

// The edit page's save: which input is refused with which message, and what is posted.
class LabelEntryTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with check() through the _data suffix and runs check() once for each row
    // added here.
    void check_data();
    void check();
    void quantityAppendsIdenticalRows();
    void editReplacesTheCurrentRowOnly();
};

void LabelEntryTest::check_data() {
    using I = LabelEntryCheck::Input;
    // The order is barcode, name, price, quantity; check() passes them on by index. A refused row
    // has just one bad input, so the expected focus is unambiguous.
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("addMode");
    QTest::addColumn<I>("focus");
    QTest::addColumn<QString>("message");
    QTest::newRow("no barcode") << QStringList{u"  "_s, u"茶"_s, u"1"_s, u"1"_s} << true << I::Barcode
                                << u"请输入条码。"_s;
    QTest::newRow("no name") << QStringList{u"1"_s, u""_s, u"1"_s, u"1"_s} << true << I::Name
                             << u"请输入品名。"_s;
    QTest::newRow("no price") << QStringList{u"1"_s, u"茶"_s, u" "_s, u"1"_s} << true << I::Price
                              << u"请输入零售价。"_s;
    QTest::newRow("price no number") << QStringList{u"1"_s, u"茶"_s, u"3元5"_s, u"1"_s} << true << I::Price
                                     << u"零售价“3元5”不是有效的数字，请重新输入。"_s;
    QTest::newRow("price exponent") << QStringList{u"1"_s, u"茶"_s, u"1e3"_s, u"1"_s} << true << I::Price
                                    << u"零售价“1e3”不是有效的数字，请重新输入。"_s;
    QTest::newRow("price 15 digits") << QStringList{u"1"_s, u"茶"_s, u"123456789012345"_s, u"1"_s} << true
                                     << I::Price << u"零售价“123456789012345”不是有效的数字，请重新输入。"_s;
    // The currency sign, thousands comma and trailing 元 are tolerated, while a 元 between digits,
    // as in 3元5 above, is refused.
    QTest::newRow("price as shops copy it")
        << QStringList{u"1"_s, u"茶"_s, u"¥1,000.00元"_s, u"1"_s} << true << I::None << QString();
    QTest::newRow("quantity full-width")
        << QStringList{u"1"_s, u"茶"_s, u"3"_s, u"１２"_s} << true << I::None << QString();
    QTest::newRow("quantity fraction") << QStringList{u"1"_s, u"茶"_s, u"3"_s, u"1.5"_s} << true
                                       << I::Quantity << u"打印数量“1.5”不是有效的整数，请重新输入。"_s;
    QTest::newRow("no quantity") << QStringList{u"1"_s, u"茶"_s, u"3"_s, u""_s} << true << I::Quantity
                                 << u"请输入打印数量。"_s;
    QTest::newRow("quantity 0") << QStringList{u"1"_s, u"茶"_s, u"3"_s, u"0"_s} << true << I::Quantity
                                << u"请输入大于0的数字。"_s;
    QTest::newRow("quantity pasted text") << QStringList{u"1"_s, u"茶"_s, u"3"_s, u"2x"_s} << true
                                          << I::Quantity << u"打印数量“2x”不是有效的整数，请重新输入。"_s;
    // The empty quantity refused in "no quantity" passes here, because only addMode differs.
    QTest::newRow("edit ignores quantity")
        << QStringList{u"1"_s, u"茶"_s, u"3"_s, u""_s} << false << I::None << QString();
    QTest::newRow("good") << QStringList{u" 1 "_s, u"茶"_s, u"3.50"_s, u"2"_s} << true << I::None
                          << QString();
}

void LabelEntryTest::check() {
    QFETCH(QStringList, inputs);
    QFETCH(bool, addMode);
    QFETCH(LabelEntryCheck::Input, focus);
    QFETCH(QString, message);
    const LabelEntryCheck check = Check_Label_Entry({inputs[0], inputs[1], inputs[2], inputs[3], addMode});
    QCOMPARE(check.focus, focus);
    QCOMPARE(check.message, message);
    // Accepted rows all use barcode 1, so the padded " 1 " of "good" passes only if the spaces are
    // trimmed.
    if (check.ok())
        QCOMPARE(check.row.barcode, u"1"_s);
}

void LabelEntryTest::quantityAppendsIdenticalRows() {
    LabelList list;
    // One row already in the list puts the three new ones at indexes 1 to 3.
    list.rows << LabelList::makeRow(u"9"_s, u"旧"_s, 1.0);
    const LabelEntryCheck check = Check_Label_Entry({u"6901"_s, u"可乐"_s, u"3.5"_s, u"3"_s, true});
    QVERIFY(check.ok());
    QCOMPARE(Apply_Label_Entry(list, check, true, 0), 3);
    // A failed QCOMPARE returns from the test, so the loop below never calls at() with an index
    // past the end.
    QCOMPARE(list.rows.size(), 4);
    for (int row = 1; row < 4; ++row) {
        QCOMPARE(list.rows.at(row), LabelList::makeRow(u"6901"_s, u"可乐"_s, 3.5));
        QVERIFY(list.rows.at(row).id.isNull());
    }
}

void LabelEntryTest::editReplacesTheCurrentRowOnly() {
    LabelList list;
    list.rows << LabelList::makeRow(u"1"_s, u"a"_s, 1.0) << LabelList::makeRow(u"2"_s, u"b"_s, 2.0);
    const LabelEntryCheck check = Check_Label_Entry({u"3"_s, u"c"_s, u"3"_s, QString(), false});
    // Index 1 selects the second row; the first must keep its barcode and the size must stay 2.
    QCOMPARE(Apply_Label_Entry(list, check, false, 1), 1);
    QCOMPARE(list.rows.size(), 2);
    QCOMPARE(list.rows.at(0).barcode, u"1"_s);
    QCOMPARE(list.rows.at(1), LabelList::makeRow(u"3"_s, u"c"_s, 3.0));
}

// Runs the tests under QCoreApplication, without a display. The .moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(LabelEntryTest)
#include "label_entry_test.moc"
