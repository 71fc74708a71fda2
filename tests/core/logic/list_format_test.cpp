/*
 * Runs the ReferenceLists functions on text that holds one entry per line, first as plain strings
 * and then through the columns of SHU_XING_BIAO. Save_List writes a whole column, Extend_List adds
 * what is missing at its end, and Read_Text and Read_List show the result raw and split.
 * Refill_Entries builds a list either from values in use in other tables or from the stored text.
 * Slots ending in _data feed the slot of the same name row by row, and the database tests each
 * build their own TestDb.
 */
#include "core/logic/ReferenceLists.h"
#include "core/logic/TextLists.h"
#include "support/TestDb.h"

#include <QtTest>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace ReferenceLists;

// The stored format of the reference lists, its readers and its two kinds of writers.
class ListFormatTest : public QObject {
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void editorAndRecordWritersReadTheSame();
    void prompts_data();
    void prompts();
    void twoTillsExtendingOneList();
    void editorSaveReplacesTheList();
    void refill_data();
    void refill();
};

void ListFormatTest::entries_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << u"男\r\n女"_s << QStringList{u"男"_s, u"女"_s} << QStringList{u"男"_s, u"女"_s};
    QTest::newRow("LF") << u"男\n女"_s << QStringList{u"男"_s, u"女"_s} << QStringList{u"男"_s, u"女"_s};
    QTest::newRow("CR") << u"男\r女"_s << QStringList{u"男"_s, u"女"_s} << QStringList{u"男"_s, u"女"_s};
    // CR LF has to count as one break. Taken as two, it would put an empty line between c and d in
    // the second list.
    QTest::newRow("mixed breaks") << u"a\rb\nc\r\nd"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                                  << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    // The two readers differ here: Entries_Of trims and drops blank lines, giving two entries,
    // while Lines_Of returns all four lines with their blanks.
    QTest::newRow("blanks skipped, lines kept")
        << u"  箱 \r\n\r\n   \r\n瓶"_s << QStringList{u"箱"_s, u"瓶"_s}
        << QStringList{u"  箱 "_s, QString(), u"   "_s, u"瓶"_s};
    // A final break ends the last line and does not open another, so Lines_Of gives two lines, not
    // three.
    QTest::newRow("editor's trailing break")
        << u"个\r\n箱\r\n"_s << QStringList{u"个"_s, u"箱"_s} << QStringList{u"个"_s, u"箱"_s};
    QTest::newRow("blanks inside an entry stay")
        << u"日 用品\r\nA,B"_s << QStringList{u"日 用品"_s, u"A,B"_s} << QStringList{u"日 用品"_s, u"A,B"_s};
    // No text means no lines, whereas a plain QString::split would return one empty string.
    QTest::newRow("empty") << QString() << QStringList() << QStringList();
}

void ListFormatTest::entries() {
    QFETCH(QString, stored);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, lines);
    QCOMPARE(Entries_Of(stored), entries);
    QCOMPARE(Lines_Of(stored), lines);
}

// The editor writes a break after every line, a record save none after the last; both read
// back the same, and letter case and blanks do not make a second entry.
void ListFormatTest::editorAndRecordWritersReadTheSame() {
    TestDb t;
    Database& db = t.db();
    Save_List(db, u"DAN_WEI"_s, {u"个"_s, u"Box"_s});
    QCOMPARE(Read_Text(db, u"DAN_WEI"_s), u"个\r\nBox\r\n"_s);
    // Both entries match stored ones once trimmed and compared without case, so the text keeps its
    // spelling and its final break.
    Extend_List(db, u"DAN_WEI"_s, {u" box "_s, u"个"_s});
    QCOMPARE(Read_Text(db, u"DAN_WEI"_s), u"个\r\nBox\r\n"_s);  // nothing added, nothing written
    // The stored text already ends in a break, so the new entry follows directly; a second break
    // would leave a blank line. The entry is trimmed before it is added.
    Extend_List(db, u"DAN_WEI"_s, {u" 瓶 "_s});
    QCOMPARE(Read_Text(db, u"DAN_WEI"_s), u"个\r\nBox\r\n瓶"_s);
    QCOMPARE(Read_List(db, u"DAN_WEI"_s), (QStringList{u"个"_s, u"Box"_s, u"瓶"_s}));
    QVERIFY(TextLists::Lines_Contain(u"BOX "_s, Read_Text(db, u"DAN_WEI"_s)));
    // ID is a column but not a list, and a save to it throws instead of overwriting it.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Save_List(db, u"ID"_s, {u"x"_s}));
}

void ListFormatTest::prompts_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("units") << u"DAN_WEI"_s << u"单位管理"_s << u"请输入单位名称："_s;
    QTest::newRow("lower case column") << u"xing_bie"_s << u"性别管理"_s << u"请输入性别名称："_s;
    QTest::newRow("three-character name") << u"SHOU_YIN_TAI"_s << u"收银台管理"_s << u"请输入收银台名称："_s;
    // The prompt is normally the name followed by 名称. This name already ends that way, so the
    // prompt must not say 店铺名称名称.
    QTest::newRow("name ending in 名称")
        << u"GONG_SI_MING_CHENG"_s << u"店铺名称管理"_s << u"请输入店铺名称："_s;
    QTest::newRow("member levels") << u"LEI_XING"_s << u"级别管理"_s << u"请输入级别名称："_s;
}

void ListFormatTest::prompts() {
    QFETCH(QString, column);
    QFETCH(QString, caption);
    QFETCH(QString, prompt);
    QCOMPARE(List_Caption(column), caption);
    QCOMPARE(Entry_Prompt(column), prompt);
}

// Two tills add to one list one after the other, each from what it showed before: both
// entries stay.
void ListFormatTest::twoTillsExtendingOneList() {
    TestDb t;
    // A second connection to the same data plays the other till.
    Database other(u"list-format-other-till"_s);
    QVERIFY(other.openLike(t.db()));
    Save_List(t.db(), u"PIN_PAI"_s, {u"甲"_s});
    const QStringList shownHere = Read_List(t.db(), u"PIN_PAI"_s);
    const QStringList shownThere = Read_List(other, u"PIN_PAI"_s);
    QCOMPARE(shownHere, shownThere);
    Extend_List(other, u"PIN_PAI"_s, {u"乙"_s});
    // This till last read only 甲. Extend_List has to read the column again before it writes, or 乙
    // would be lost.
    Extend_List(t.db(), u"PIN_PAI"_s, {u"丙"_s});
    QCOMPARE(Read_List(other, u"PIN_PAI"_s), (QStringList{u"甲"_s, u"乙"_s, u"丙"_s}));
}

void ListFormatTest::editorSaveReplacesTheList() {
    TestDb t;
    Database& db = t.db();
    // Without a row the first save has to insert one and the second has to reuse it, hence the
    // count of 1 below.
    db.exec(u"DELETE FROM SHU_XING_BIAO"_s);
    QVERIFY(Read_List(db, u"CHENG_SHI"_s).isEmpty());
    Save_List(db, u"CHENG_SHI"_s, {u"上海"_s, u"北京"_s});
    Save_List(db, u"CHENG_SHI"_s, {u"广州"_s});
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM SHU_XING_BIAO"_s).toInt(), 1);
    QCOMPARE(Read_List(db, u"CHENG_SHI"_s), QStringList{u"广州"_s});
}

void ListFormatTest::refill_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("entries");
    // Items use two units, some none; the stored sex list comes back as stored.
    QTest::newRow("units in use") << u"DAN_WEI"_s << QStringList{u"个"_s, u"箱"_s};
    QTest::newRow("tills in use") << u"SHOU_YIN_TAI"_s << QStringList{u"01"_s};
    // Only the outer ends of the whole text are trimmed: the blanks before 男 and the last break
    // go, while the empty line and the blank before 女 stay.
    QTest::newRow("the stored list") << u"XING_BIE"_s << QStringList{u"男"_s, QString(), u" 女"_s};
    // An unknown column gives an empty list here, not the exception that Save_List throws.
    QTest::newRow("unknown column") << u"KA_HAO"_s << QStringList();
}

void ListFormatTest::refill() {
    QFETCH(QString, column);
    QFETCH(QStringList, entries);
    TestDb t;
    Database& db = t.db();
    // Five items give two units: 个 occurs twice and counts once, and the blank and NULL units are
    // left out.
    db.exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, DAN_WEI) VALUES (1, '1', '个')"_s);
    db.exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, DAN_WEI) VALUES (2, '2', '箱')"_s);
    db.exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, DAN_WEI) VALUES (3, '3', '  ')"_s);
    db.exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA) VALUES (4, '4')"_s);
    db.exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, DAN_WEI) VALUES (5, '5', '个')"_s);
    db.exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, SHOU_YIN_TAI) VALUES (1, '01')"_s);
    db.exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, SHOU_YIN_TAI) VALUES (2, '01')"_s);
    db.exec(u"UPDATE SHU_XING_BIAO SET XING_BIE=?"_s, {u"  男\r\n\r\n 女\r\n"_s});
    QStringList refilled = Refill_Entries(db, column);
    // Sorting makes the comparison independent of the order in which the query returns the units.
    if (column == u"DAN_WEI")
        refilled.sort();  // the database's order
    QCOMPARE(refilled, entries);
}

QTEST_GUILESS_MAIN(ListFormatTest)
#include "list_format_test.moc"
