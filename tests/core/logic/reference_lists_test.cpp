#include "core/logic/BirthdayText.h"
#include "core/logic/ReferenceLists.h"
#include "support/TestDb.h"

#include <QtTest>

#include <stdexcept>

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
};

void ReferenceListsTest::readSplitsOnLineBreaksOnly() {
    TestDb t;
    t.db().exec(QStringLiteral("UPDATE SHU_XING_BIAO SET LEI_BIE=?"),
                {QStringLiteral("饮料\r\n日 用品\r\n\r\n  零食  \nA,B")});
    QCOMPARE(Read_List(t.db(), QStringLiteral("lei_bie")),
             QStringList({QStringLiteral("饮料"), QStringLiteral("日 用品"), QStringLiteral("零食"),
                          QStringLiteral("A,B")}));
}

void ReferenceListsTest::extendAddsWhatIsMissing() {
    TestDb t;
    t.db().exec(QStringLiteral("UPDATE SHU_XING_BIAO SET LEI_XING=?"), {QStringLiteral("Gold\r\n普通")});
    Extend_List(
        t.db(), QStringLiteral("LEI_XING"),
        {QStringLiteral(" gold "), QStringLiteral(""), QStringLiteral(" 钻石 "), QStringLiteral("普通")});
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT LEI_XING FROM SHU_XING_BIAO")).toString(),
             QStringLiteral("Gold\r\n普通\r\n钻石"));
}

// A till fills its combo, another till adds an entry, the first saves its own: both stay.
void ReferenceListsTest::extendKeepsWhatOtherTillsAdded() {
    TestDb t;
    Database other(QStringLiteral("other-till"));
    QVERIFY(other.openLike(t.db()));
    t.db().exec(QStringLiteral("UPDATE SHU_XING_BIAO SET CHENG_SHI=?"), {QStringLiteral("北京")});
    const QStringList shown = Read_List(t.db(), QStringLiteral("CHENG_SHI"));
    Extend_List(other, QStringLiteral("CHENG_SHI"), {QStringLiteral("上海")});
    Extend_List(t.db(), QStringLiteral("CHENG_SHI"), shown + QStringList{QStringLiteral("广州")});
    QCOMPARE(Read_List(other, QStringLiteral("CHENG_SHI")),
             QStringList({QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州")}));
}

void ReferenceListsTest::extendMakesTheRow() {
    TestDb t;
    t.db().exec(QStringLiteral("DELETE FROM SHU_XING_BIAO"));
    QVERIFY(Read_List(t.db(), QStringLiteral("GUO_JIA")).isEmpty());
    Extend_List(t.db(), QStringLiteral("GUO_JIA"), {QStringLiteral("中国")});
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM SHU_XING_BIAO")).toInt(), 1);
    QCOMPARE(Read_List(t.db(), QStringLiteral("GUO_JIA")), QStringList{QStringLiteral("中国")});
}

void ReferenceListsTest::onlyListColumns() {
    TestDb t;
    QVERIFY(Is_List_Column(QStringLiteral("xing_bie")));
    QVERIFY(!Is_List_Column(QStringLiteral("XING_BIE FROM SHU_XING_BIAO; --")));
    QVERIFY(Read_List(t.db(), QStringLiteral("ID")).isEmpty());
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             Extend_List(t.db(), QStringLiteral("KA_HAO"), {QStringLiteral("x")}));
}

void ReferenceListsTest::birthdayText_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<bool>("lunar");
    QTest::addColumn<QString>("stored");
    QTest::newRow("solar") << "03"
                           << "15" << false << "03-15";
    QTest::newRow("lunar") << "03"
                           << "15" << true << "农历 03-15";
    QTest::newRow("no month keeps the stored value") << ""
                                                     << "15" << false << "";
    QTest::newRow("blank day keeps the stored value") << "03"
                                                      << " " << true << "";
}

void ReferenceListsTest::birthdayText() {
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(bool, lunar);
    QFETCH(QString, stored);
    const std::optional<QString> text = BirthdayText::Compose_Birthday(month, day, lunar);
    QCOMPARE(text.value_or(QString()), stored);
    if (!text)
        return;
    const BirthdayText::Birthday back = BirthdayText::Parse_Birthday(*text);
    QCOMPARE(back.month, month);
    QCOMPARE(back.day, day);
    QCOMPARE(back.lunar, lunar);
}

QTEST_GUILESS_MAIN(ReferenceListsTest)
#include "reference_lists_test.moc"
