/*
 * Checks the SQL that SearchClauses::Build makes from a Search, and the rule by which Unfiltered
 * treats a filter text as no filter. Two helpers fill a Search for two different WHERE templates,
 * and each data row pairs one with the exact SQL, the placeholder names and the values in the same
 * order, or with an error. The comparison is by exact text, so the blanks left behind by a removed
 * clause are part of what is expected. No database is opened: the statements are compared, not
 * run.
 */
#include "statistics/query/SearchClauses.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using SearchClauses::Search;
using SearchClauses::Statement;

// The macro specialises a Qt template, so it has to stand at global scope, before the unnamed
// namespace. It lets a Search travel through a test data column.
Q_DECLARE_METATYPE(SearchClauses::Search)

namespace {

// Feeds both the search and the expected SQL, so the rows check how the parts are joined, not this
// column list. The blank at its end stays in the result next to the one Build puts before WHERE.
const QString TopSelect =
    u"TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,LEI_BIE,HUO_HAO,PIN_PAI,YAN_SE,CHI_MA,CAI_ZHI,CHAN_DI,SUM(SHU_LIANG) "
    u"AS SHU_LIANG,"
    u"SUM(SHI_SHOU_JIN_E) AS JIN_E,SUM(CHENG_BEN_JIN_E)AS CHENG_BEN,SUM(LI_RUN_JIN_E)AS "
    u"LI_RUN,SUM(YUN_FEI)AS YUN_FEI,"
    u"SUM(TAX_VALUE1) AS TAX_VALUE1,SUM(TAX_VALUE2) AS TAX_VALUE2,SUM(TAX_VALUE3)AS TAX_VALUE3 FROM XIAO_SHOU_BIAO "_s;
const QString TopTail =
    u"GROUP BY TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,LEI_BIE,HUO_HAO,PIN_PAI,YAN_SE,CHI_MA,CAI_ZHI,CHAN_DI order by JIN_E DESC"_s;

// The top-selling search as the statistics window builds it.
Search topSelling(const QString& category, const QString& shop, const QString& count, QDate min, QDate max) {
    Search s;
    // The two date conditions are not among the filters, so they stay in every statement built
    // from this template.
    s.whereTemplate =
        u"WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI AND LEI_BIE=:LEI_BIE AND GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG)"_s;
    // Each entry holds the clause to cut, its placeholder name and the chosen text. The clause
    // must match the template letter for letter, and it carries its own AND, so cutting it leaves
    // a valid condition.
    s.filters = {{u"AND LEI_BIE=:LEI_BIE"_s, u"LEI_BIE"_s, category},
                 {u"AND GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG"_s, u"GONG_SI_MING_CHENG"_s, shop}};
    // Neither pattern occurs in the rows below, because the date conditions always follow the
    // bracket.
    s.cleanUps = {{u"( AND "_s, u"("_s}, {u"WHERE (     )"_s, QString()}};
    s.selectList = TopSelect;
    s.tail = TopTail;
    s.countText = count;
    s.minDate = min;
    s.maxDate = max;
    return s;
}

// The members search: its first clause has no AND, and every clause may go.
Search members(const QString& level, const QString& sex, const QString& shop) {
    Search s;
    s.whereTemplate =
        u"WHERE (LEI_XING=:LEI_XING AND XING_BIE=:XING_BIE AND GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG)"_s;
    // The first clause has no AND of its own, so cutting it leaves the next clause's AND right
    // behind the bracket. The clean-ups below exist for that.
    s.filters = {{u"LEI_XING=:LEI_XING"_s, u"LEI_XING"_s, level},
                 {u"AND XING_BIE=:XING_BIE"_s, u"XING_BIE"_s, sex},
                 {u"AND GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG"_s, u"GONG_SI_MING_CHENG"_s, shop}};
    // The number of blanks tells how many clauses went. Without the level the text reads "( AND
    // XING_BIE"; without level and sex it reads "(  AND GONG_SI_MING_CHENG" with two blanks;
    // without all three, "WHERE (  )" is left and goes entirely.
    s.cleanUps = {{u"( AND "_s, u"("_s}, {u"(  AND "_s, u"("_s}, {u"WHERE (  )"_s, QString()}};
    s.selectList = u"KA_HAO FROM HUI_YUAN_BIAO "_s;
    s.tail = u"GROUP BY KA_HAO"_s;
    return s;
}

const QDate June1(2024, 6, 1);
const QDate June30(2024, 6, 30);
// The bounds expected in place of a missing or invalid date, so the date conditions keep a value
// each.
const QDate Min(1999, 1, 1);
const QDate Max(9999, 12, 31);

}  // namespace

class SearchClausesTest : public QObject {
    Q_OBJECT
private slots:
    void statement_data();
    void statement();
    void unfiltered_data();
    void unfiltered();
};

void SearchClausesTest::statement_data() {
    QTest::addColumn<Search>("search");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("error");

    // Two blanks before the closing bracket: one stood before each of the two clauses cut.
    const QString dates = u" WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI  ) "_s;
    const QStringList twoDates{u"MIN_RI_QI"_s, u"MAX_RI_QI"_s};
    QTest::newRow("all filters at their all entries")
        << topSelling(u"所有类别"_s, u"所有店铺"_s, u"所有"_s, June1, June30)
        << u"select "_s + TopSelect + dates + TopTail << twoDates << QVariantList{June1, June30} << QString();
    // The blanks around the category are trimmed before it is bound, and one blank stays where the
    // shop clause was.
    QTest::newRow("a category chosen")
        << topSelling(u" 饮料 "_s, u"所有店铺"_s, QString(), June1, June30)
        << u"select "_s + TopSelect +
               u" WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI AND LEI_BIE=:LEI_BIE ) "_s + TopTail
        << QStringList{u"MIN_RI_QI"_s, u"MAX_RI_QI"_s, u"LEI_BIE"_s} << QVariantList{June1, June30, u"饮料"_s}
        << QString();
    QTest::newRow("a shop chosen")
        << topSelling(QString(), u"二号店"_s, QString(), June1, June30)
        << u"select "_s + TopSelect +
               u" WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI  AND GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG) "_s +
               TopTail
        << QStringList{u"MIN_RI_QI"_s, u"MAX_RI_QI"_s, u"GONG_SI_MING_CHENG"_s}
        << QVariantList{June1, June30, u"二号店"_s} << QString();
    // The text only has to contain 所有, not equal an all entry, so such a category cannot be
    // filtered on.
    QTest::newRow("a category whose name holds 所有 filters nothing")
        << topSelling(u"所有饮料"_s, u"所有店铺"_s, QString(), June1, June30)
        << u"select "_s + TopSelect + dates + TopTail << twoDates << QVariantList{June1, June30} << QString();
    QTest::newRow("count 20") << topSelling(QString(), QString(), u"20"_s, June1, June30)
                              << u"select First 20 "_s + TopSelect + dates + TopTail << twoDates
                              << QVariantList{June1, June30} << QString();
    // The count is read as a number and written back, so " 010 " becomes First 10.
    QTest::newRow("count with blanks and a leading zero")
        << topSelling(QString(), QString(), u" 010 "_s, June1, June30)
        << u"select First 10 "_s + TopSelect + dates + TopTail << twoDates << QVariantList{June1, June30}
        << QString();
    // Zero is a count like any other and gives First 0; only a blank or 所有 count leaves First out.
    QTest::newRow("count 0") << topSelling(QString(), QString(), u"0"_s, June1, June30)
                             << u"select First 0 "_s + TopSelect + dates + TopTail << twoDates
                             << QVariantList{June1, June30} << QString();
    QTest::newRow("empty count") << topSelling(QString(), QString(), u"  "_s, June1, June30)
                                 << u"select "_s + TopSelect + dates + TopTail << twoDates
                                 << QVariantList{June1, June30} << QString();
    // The count becomes part of the SQL text instead of a bound value, so anything but a whole
    // number must give an error and no statement.
    QTest::newRow("pasted text as count")
        << topSelling(QString(), QString(), u"10 TIAO_MA FROM RDB$DATABASE --"_s, June1, June30) << QString()
        << QStringList() << QVariantList() << SearchClauses::Count_Not_Whole;
    QTest::newRow("negative count") << topSelling(QString(), QString(), u"-5"_s, June1, June30) << QString()
                                    << QStringList() << QVariantList() << SearchClauses::Count_Not_Whole;
    // Digits alone are not enough: 99999999999 is above 2147483647, the largest 32-bit integer.
    QTest::newRow("count past the engine's integers")
        << topSelling(QString(), QString(), u"99999999999"_s, June1, June30) << QString() << QStringList()
        << QVariantList() << SearchClauses::Count_Not_Whole;
    // These are Unicode digits outside ASCII, and they are refused, not converted to 20.
    QTest::newRow("full-width digits")
        << topSelling(QString(), QString(), u"２０"_s, June1, June30) << QString() << QStringList()
        << QVariantList() << SearchClauses::Count_Not_Whole;
    // 30 February makes an invalid QDate, which is handled like the empty one: the lower bound
    // becomes Min and the upper one Max.
    QTest::newRow("empty and invalid dates")
        << topSelling(QString(), QString(), QString(), QDate(), QDate(2024, 2, 30))
        << u"select "_s + TopSelect + dates + TopTail << twoDates << QVariantList{Min, Max} << QString();

    const QString membersHead = u"select KA_HAO FROM HUI_YUAN_BIAO "_s;
    // The two blanks before GROUP BY are the separators on either side of the WHERE text, which is
    // now empty.
    QTest::newRow("members: no filter leaves no WHERE")
        << members(u"所有级别"_s, u"所有"_s, u"所有店铺"_s) << membersHead + u"  GROUP BY KA_HAO"_s
        << QStringList() << QVariantList() << QString();
    QTest::newRow("members: the sex alone, without its AND")
        << members(u"所有级别"_s, u"女"_s, u"所有店铺"_s)
        << membersHead + u" WHERE (XING_BIE=:XING_BIE ) GROUP BY KA_HAO"_s << QStringList{u"XING_BIE"_s}
        << QVariantList{u"女"_s} << QString();
    QTest::newRow("members: the shop alone loses its AND")
        << members(QString(), QString(), u"一号店"_s)
        << membersHead + u" WHERE (GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG) GROUP BY KA_HAO"_s
        << QStringList{u"GONG_SI_MING_CHENG"_s} << QVariantList{u"一号店"_s} << QString();
    QTest::newRow("members: level and sex")
        << members(u"金卡"_s, u"男"_s, u"所有店铺"_s)
        << membersHead + u" WHERE (LEI_XING=:LEI_XING AND XING_BIE=:XING_BIE ) GROUP BY KA_HAO"_s
        << QStringList{u"LEI_XING"_s, u"XING_BIE"_s} << QVariantList{u"金卡"_s, u"男"_s} << QString();
}

// Runs once per data row. A failed QCOMPARE leaves the function, so the error comes first: a
// search refused by surprise shows its message instead of a difference in SQL.
void SearchClausesTest::statement() {
    QFETCH(Search, search);
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QFETCH(QVariantList, values);
    QFETCH(QString, error);
    const Statement s = SearchClauses::Build(search);
    QCOMPARE(s.error, error);
    // A refused search must leave no SQL that a caller could run by mistake; names and values are
    // not checked in this case.
    if (!error.isEmpty()) {
        QVERIFY(s.sql.isEmpty());
        return;
    }
    QCOMPARE(s.sql, sql);
    // Values are matched to placeholders by position, so the order of both lists counts, not just
    // their content.
    QCOMPARE(s.names, names);
    QCOMPARE(s.values, values);
}

void SearchClausesTest::unfiltered_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unfiltered");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("blanks") << u"   "_s << true;
    QTest::newRow("all entry") << u"所有收银员"_s << true;
    // The position of 所有 does not matter; at the end of the text it counts as well.
    QTest::newRow("所有 inside a value") << u"饮料所有"_s << true;
    QTest::newRow("a value") << u" 001 "_s << false;
}

void SearchClausesTest::unfiltered() {
    QFETCH(QString, text);
    QFETCH(bool, unfiltered);
    QCOMPARE(SearchClauses::Unfiltered(text), unfiltered);
}

// Building strings needs no application object, so the main function without one is enough.
QTEST_APPLESS_MAIN(SearchClausesTest)
#include "search_clauses_test.moc"
