/*
 * Covers how reference lists are read, extended, replaced and refilled, and how a birthday is
 * composed into text and parsed back. The list tests put known text into a column of
 * SHU_XING_BIAO, call one of the writers and compare what the readers return. Two of them matter
 * most for shared use: an extension must merge with what is stored at that moment, and a missing
 * row must be created. The birthday tests need no database and check a round trip. Slots ending in
 * _data supply the rows for the slot of the same name.
 */
#include "core/logic/BirthdayText.h"
#include "core/logic/ReferenceLists.h"
#include "core/logic/TextLists.h"
#include "support/TestDb.h"

#include <QtTest>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace ReferenceLists;

class ReferenceListsTest : public QObject {
    Q_OBJECT
private slots:
    void readSplitsOnLineBreaksOnly();
    void extendAddsWhatIsMissing();
    void extendKeepsWhatOtherTillsAdded();
    void extendMakesTheRow();
    void onlyListColumns();
    void birthdayText_data();
    void birthdayText();
    // The stored format, its readers and its two kinds of writers; the editor's texts.
    void entries_data();
    void entries();
    void editorAndRecordWritersReadTheSame();
    void prompts_data();
    void prompts();
    void editorSaveReplacesTheList();
    void refill_data();
    void refill();
};

void ReferenceListsTest::readSplitsOnLineBreaksOnly() {
    TestDb t;
    // The text mixes CR LF and LF, an empty line, outer blanks, an inner blank and a comma, so one
    // read covers all the splitting rules.
    t.db().exec(QStringLiteral("UPDATE SHU_XING_BIAO SET LEI_BIE=?"),
                {QStringLiteral("饮料\r\n日 用品\r\n\r\n  零食  \nA,B")});
    // The column name is given in lower case on purpose; the lookup ignores case.
    QCOMPARE(Read_List(t.db(), QStringLiteral("lei_bie")),
             QStringList({QStringLiteral("饮料"), QStringLiteral("日 用品"), QStringLiteral("零食"),
                          QStringLiteral("A,B")}));
}

void ReferenceListsTest::extendAddsWhatIsMissing() {
    TestDb t;
    t.db().exec(QStringLiteral("UPDATE SHU_XING_BIAO SET LEI_XING=?"), {QStringLiteral("Gold\r\n普通")});
    // Of the four entries only 钻石 is new: gold matches Gold apart from case and blanks, the empty
    // one is skipped, and 普通 is already there.
    Extend_List(
        t.db(), QStringLiteral("LEI_XING"),
        {QStringLiteral(" gold "), QStringLiteral(""), QStringLiteral(" 钻石 "), QStringLiteral("普通")});
    // The stored text had no final break, so one is put before 钻石 and none after it. The existing
    // spelling, Gold, is kept.
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT LEI_XING FROM SHU_XING_BIAO")).toString(),
             QStringLiteral("Gold\r\n普通\r\n钻石"));
}

// A till fills its combo, another till adds an entry, the first saves its own: both stay.
void ReferenceListsTest::extendKeepsWhatOtherTillsAdded() {
    TestDb t;
    Database other(QStringLiteral("other-till"));
    QVERIFY(other.openLike(t.db()));
    t.db().exec(QStringLiteral("UPDATE SHU_XING_BIAO SET CHENG_SHI=?"), {QStringLiteral("北京")});
    // This copy is taken before the other till writes, so it is out of date by the time it is used
    // below.
    const QStringList shown = Read_List(t.db(), QStringLiteral("CHENG_SHI"));
    Extend_List(other, QStringLiteral("CHENG_SHI"), {QStringLiteral("上海")});
    // The caller passes its whole old list plus the new entry. 北京 is found and skipped, and 广州
    // goes after 上海, which this till has not seen. Writing the passed list as it stands would drop
    // 上海.
    Extend_List(t.db(), QStringLiteral("CHENG_SHI"), shown + QStringList{QStringLiteral("广州")});
    QCOMPARE(Read_List(other, QStringLiteral("CHENG_SHI")),
             QStringList({QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州")}));
}

void ReferenceListsTest::extendMakesTheRow() {
    TestDb t;
    // With the only place for the lists gone, reading must still give an empty list, and extending
    // must insert a row; an UPDATE alone would change nothing and the entry would be lost.
    t.db().exec(QStringLiteral("DELETE FROM SHU_XING_BIAO"));
    QVERIFY(Read_List(t.db(), QStringLiteral("GUO_JIA")).isEmpty());
    Extend_List(t.db(), QStringLiteral("GUO_JIA"), {QStringLiteral("中国")});
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM SHU_XING_BIAO")).toInt(), 1);
    QCOMPARE(Read_List(t.db(), QStringLiteral("GUO_JIA")), QStringList{QStringLiteral("中国")});
}

void ReferenceListsTest::onlyListColumns() {
    TestDb t;
    QVERIFY(Is_List_Column(QStringLiteral("xing_bie")));
    // The whole name has to match. A valid column name followed by more SQL is not a list column,
    // which matters because a column name cannot be bound as a parameter.
    QVERIFY(!Is_List_Column(QStringLiteral("XING_BIE FROM SHU_XING_BIAO; --")));
    // Reading a column that is not a list gives nothing, while writing to one throws, so a lost
    // entry does not go unnoticed.
    QVERIFY(Read_List(t.db(), QStringLiteral("ID")).isEmpty());
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             Extend_List(t.db(), QStringLiteral("KA_HAO"), {QStringLiteral("x")}));
}

void ReferenceListsTest::birthdayText_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<bool>("lunar");
    // An empty value here stands for no result from Compose_Birthday.
    QTest::addColumn<QString>("stored");
    QTest::newRow("solar") << "03"
                           << "15" << false << "03-15";
    // The lunar flag is kept in the text itself, as the prefix 农历 and a space before month and
    // day.
    QTest::newRow("lunar") << "03"
                           << "15" << true << "农历 03-15";
    QTest::newRow("no month keeps the stored value") << ""
                                                     << "15" << false << "";
    // A day of one blank counts as missing, just like an empty month, and the lunar flag does not
    // change that.
    QTest::newRow("blank day keeps the stored value") << "03"
                                                      << " " << true << "";
}

void ReferenceListsTest::birthdayText() {
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(bool, lunar);
    QFETCH(QString, stored);
    const std::optional<QString> text = BirthdayText::Compose_Birthday(month, day, lunar);
    // An absent result becomes an empty string here, so one column can describe both outcomes. The
    // rows without a result stop after this comparison, as there is nothing to parse.
    QCOMPARE(text.value_or(QString()), stored);
    if (!text)
        return;
    // Parsing must give back the parts that went in: 农历 03-15 returns 03, 15 and true. Month and
    // day stay text, so the leading zero survives.
    const BirthdayText::Birthday back = BirthdayText::Parse_Birthday(*text);
    QCOMPARE(back.month, month);
    QCOMPARE(back.day, day);
    QCOMPARE(back.lunar, lunar);
}

// Each row gives one stored text and what the two readers make of it: trimmed entries without
// blanks, and the lines as they stand.
void ReferenceListsTest::entries_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << u"男\r\n女"_s << QStringList{u"男"_s, u"女"_s} << QStringList{u"男"_s, u"女"_s};
    QTest::newRow("LF") << u"男\n女"_s << QStringList{u"男"_s, u"女"_s} << QStringList{u"男"_s, u"女"_s};
    QTest::newRow("CR") << u"男\r女"_s << QStringList{u"男"_s, u"女"_s} << QStringList{u"男"_s, u"女"_s};
    QTest::newRow("mixed breaks") << u"a\rb\nc\r\nd"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                                  << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    // The four lines are a padded 箱, an empty one, one of three blanks, and 瓶. Only the first and
    // last hold an entry.
    QTest::newRow("blanks skipped, lines kept")
        << u"  箱 \r\n\r\n   \r\n瓶"_s << QStringList{u"箱"_s, u"瓶"_s}
        << QStringList{u"  箱 "_s, QString(), u"   "_s, u"瓶"_s};
    QTest::newRow("editor's trailing break")
        << u"个\r\n箱\r\n"_s << QStringList{u"个"_s, u"箱"_s} << QStringList{u"个"_s, u"箱"_s};
    QTest::newRow("blanks inside an entry stay")
        << u"日 用品\r\nA,B"_s << QStringList{u"日 用品"_s, u"A,B"_s} << QStringList{u"日 用品"_s, u"A,B"_s};
    // A null text stands for a list that was not filled yet and must not produce one empty entry.
    QTest::newRow("empty") << QString() << QStringList() << QStringList();
}

void ReferenceListsTest::entries() {
    QFETCH(QString, stored);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, lines);
    QCOMPARE(Entries_Of(stored), entries);
    QCOMPARE(Lines_Of(stored), lines);
}

// The editor writes a break after every line, a record save none after the last; both read
// back the same, and letter case and blanks do not make a second entry.
void ReferenceListsTest::editorAndRecordWritersReadTheSame() {
    TestDb t;
    Database& db = t.db();
    Save_List(db, u"DAN_WEI"_s, {u"个"_s, u"Box"_s});
    // Read_Text is used because it shows the final break, which Read_List would hide.
    QCOMPARE(Read_Text(db, u"DAN_WEI"_s), u"个\r\nBox\r\n"_s);
    Extend_List(db, u"DAN_WEI"_s, {u" box "_s, u"个"_s});
    QCOMPARE(Read_Text(db, u"DAN_WEI"_s), u"个\r\nBox\r\n"_s);  // nothing added, nothing written
    Extend_List(db, u"DAN_WEI"_s, {u" 瓶 "_s});
    // After an extension the text no longer ends in a break. The next writer must therefore handle
    // both endings.
    QCOMPARE(Read_Text(db, u"DAN_WEI"_s), u"个\r\nBox\r\n瓶"_s);
    QCOMPARE(Read_List(db, u"DAN_WEI"_s), (QStringList{u"个"_s, u"Box"_s, u"瓶"_s}));
    // The check for a single entry follows the same rule as Extend_List: blanks around it and
    // letter case do not count.
    QVERIFY(TextLists::Lines_Contain(u"BOX "_s, Read_Text(db, u"DAN_WEI"_s)));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Save_List(db, u"ID"_s, {u"x"_s}));
}

// A caption is the list's name plus 管理, and a prompt is 请输入, the name and 名称, so 单位 gives 单位管理 and
// 请输入单位名称.
void ReferenceListsTest::prompts_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("units") << u"DAN_WEI"_s << u"单位管理"_s << u"请输入单位名称："_s;
    QTest::newRow("lower case column") << u"xing_bie"_s << u"性别管理"_s << u"请输入性别名称："_s;
    QTest::newRow("three-character name") << u"SHOU_YIN_TAI"_s << u"收银台管理"_s << u"请输入收银台名称："_s;
    // Here the name brings its own 名称, which the caption keeps and the prompt uses once.
    QTest::newRow("name ending in 名称")
        << u"GONG_SI_MING_CHENG"_s << u"店铺名称管理"_s << u"请输入店铺名称："_s;
    QTest::newRow("member levels") << u"LEI_XING"_s << u"级别管理"_s << u"请输入级别名称："_s;
}

void ReferenceListsTest::prompts() {
    QFETCH(QString, column);
    QFETCH(QString, caption);
    QFETCH(QString, prompt);
    QCOMPARE(List_Caption(column), caption);
    QCOMPARE(Entry_Prompt(column), prompt);
}

void ReferenceListsTest::editorSaveReplacesTheList() {
    TestDb t;
    Database& db = t.db();
    db.exec(u"DELETE FROM SHU_XING_BIAO"_s);
    QVERIFY(Read_List(db, u"CHENG_SHI"_s).isEmpty());
    Save_List(db, u"CHENG_SHI"_s, {u"上海"_s, u"北京"_s});
    // The second save leaves nothing of 上海 and 北京, unlike Extend_List, which would keep them.
    Save_List(db, u"CHENG_SHI"_s, {u"广州"_s});
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM SHU_XING_BIAO"_s).toInt(), 1);
    QCOMPARE(Read_List(db, u"CHENG_SHI"_s), QStringList{u"广州"_s});
}

// Units and tills come from the item and sales rows inserted in refill; the sex list comes from
// the text stored there.
void ReferenceListsTest::refill_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("entries");
    // Items use two units, some none; the stored sex list comes back as stored.
    QTest::newRow("units in use") << u"DAN_WEI"_s << QStringList{u"个"_s, u"箱"_s};
    QTest::newRow("tills in use") << u"SHOU_YIN_TAI"_s << QStringList{u"01"_s};
    QTest::newRow("the stored list") << u"XING_BIE"_s << QStringList{u"男"_s, QString(), u" 女"_s};
    QTest::newRow("unknown column") << u"KA_HAO"_s << QStringList();
}

void ReferenceListsTest::refill() {
    QFETCH(QString, column);
    QFETCH(QStringList, entries);
    TestDb t;
    Database& db = t.db();
    db.exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, DAN_WEI) VALUES (1, '1', '个')"_s);
    db.exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, DAN_WEI) VALUES (2, '2', '箱')"_s);
    db.exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, DAN_WEI) VALUES (3, '3', '  ')"_s);
    db.exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA) VALUES (4, '4')"_s);
    db.exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, DAN_WEI) VALUES (5, '5', '个')"_s);
    // Two sales at the same till must give one entry.
    db.exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, SHOU_YIN_TAI) VALUES (1, '01')"_s);
    db.exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, SHOU_YIN_TAI) VALUES (2, '01')"_s);
    db.exec(u"UPDATE SHU_XING_BIAO SET XING_BIE=?"_s, {u"  男\r\n\r\n 女\r\n"_s});
    // The same data is set up for each row, so a query that reads the wrong table or column shows
    // up as foreign entries.
    QStringList refilled = Refill_Entries(db, column);
    if (column == u"DAN_WEI")
        refilled.sort();  // the database's order
    QCOMPARE(refilled, entries);
}

QTEST_GUILESS_MAIN(ReferenceListsTest)
#include "reference_lists_test.moc"
