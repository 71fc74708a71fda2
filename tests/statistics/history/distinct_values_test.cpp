/*
 * Checks Distinct_Values against the engine's own SELECT DISTINCT. Each data row is a list of till
 * values that is inserted, read back both ways and compared in order, once texts() has made NULL
 * visible and cut trailing blanks. A second test runs on another column with the index name
 * IX_NONE and expects the sorted distinct values there too.
 */
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "statistics/history/logic/DistinctValues.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The values found by walking the index are those of SELECT DISTINCT, in its order.
class DistinctValuesTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsDistinct_data();
    void sameAsDistinct();
    void withoutTheIndex();
};

namespace {

// Keeps the QString type while isNull() holds, which tells it from the empty string in the same
// data row.
QVariant null() {
    return QVariant(QMetaType(QMetaType::QString));
}

// As the engine compares them: trailing blanks do not count.
QStringList texts(const QVariantList& values) {
    QStringList out;
    for (const QVariant& v : values) {
        // NULL and the empty string both give an empty toString(), so NULL gets a mark of its own.
        QString t = v.isNull() ? u"<null>"_s : v.toString();
        // Either of "a" and "a " may stand for the pair in a result, so both lists are cut to "a"
        // before comparing.
        while (t.endsWith(u' '))
            t.chop(1);
        out << t;
    }
    return out;
}

}  // namespace

void DistinctValuesTest::sameAsDistinct_data() {
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("tills, many lines each")
        << QVariantList{u"02"_s, u"01"_s, u"01"_s, u"03"_s, u"02"_s, u"01"_s};
    QTest::newRow("NULL, empty and blanks")
        << QVariantList{null(), u""_s, u"a"_s, u"a "_s, null(), u"b"_s, u"a"_s, u" "_s};
    QTest::newRow("a value at the full length") << QVariantList{u"x"_s.repeated(255), u"y"_s, u"x"_s};
    QTest::newRow("prefixes and Chinese") << QVariantList{u"店"_s, u"店铺"_s, u"店铺一"_s, u"A"_s, u"店"_s};
    QVariantList many;
    // i % 230 gives c0 to c229: c0 to c219 come twice, c220 to c229 once, 230 distinct values in
    // 450 rows.
    for (int i = 0; i < 450; ++i)
        many << QString(u"c"_s + QString::number(i % 230));
    QTest::newRow("more values than are stepped") << many;
    QTest::newRow("none") << QVariantList{};
}

void DistinctValuesTest::sameAsDistinct() {
    QFETCH(QVariantList, values);
    TestDb t;
    runPosting(t.db(), [&] {
        for (int i = 0; i < values.size(); ++i)
            t.db().exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, SHOU_YIN_TAI) VALUES (?, ?)"_s,
                        {i + 1, values.at(i)});
    });
    const QVariantList expected = t.db().column(u"SELECT DISTINCT SHOU_YIN_TAI FROM XIAO_SHOU_BIAO"_s);
    const QVariantList found =
        Distinct_Values(t.db(), u"XIAO_SHOU_BIAO"_s, u"SHOU_YIN_TAI"_s, u"IX_XSB_SHOU_YIN_TAI"_s);
    QCOMPARE(texts(found), texts(expected));
}

void DistinctValuesTest::withoutTheIndex() {
    TestDb t;
    t.db().exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, BEI_ZHU) VALUES (1, 'b')"_s);
    t.db().exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, BEI_ZHU) VALUES (2, 'a')"_s);
    t.db().exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, BEI_ZHU) VALUES (3, 'b')"_s);
    // The rows go in as b, a, b, so a result in row order would fail.
    QCOMPARE(texts(Distinct_Values(t.db(), u"XIAO_SHOU_BIAO"_s, u"BEI_ZHU"_s, u"IX_NONE"_s)),
             (QStringList{u"a"_s, u"b"_s}));
}

QTEST_GUILESS_MAIN(DistinctValuesTest)
#include "distinct_values_test.moc"
