/*
 * Checks how a day becomes a solar and a lunar text, and that the SQL condition and the in-memory
 * match built from them select the same people. A target name yields a table, a window and a rule;
 * the rule and the day's texts then yield either a WHERE clause with its bound values or a yes or
 * no for one stored birthday. One test runs both routes over the same seed, and another sets the
 * members' clause against a plain CONTAINING query over awkward texts. Clause and values belong
 * together, since the values are bound by position.
 */
#include "members/calendar/BirthdayMatch.h"
#include "support/TestDb.h"

#include <QTest>

using namespace BirthdayMatch;
using namespace Qt::StringLiterals;

// The two texts of a day, and who they find among members (containing) and employees
// (exact), asked of the database and of the matching function alike.
class BirthdayMatchTest : public QObject {
    Q_OBJECT
private slots:
    void parameters_data();
    void parameters();
    void matches_data();
    void matches();
    void sameRowsAsContaining_data();
    void sameRowsAsContaining();
    void targets();
};

void BirthdayMatchTest::parameters_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("solar");
    QTest::addColumn<QString>("lunar");
    QTest::newRow("ordinary day") << QDate(2020, 6, 21) << u"06-21"_s << u"农历 05-01"_s;
    // The lunar text carries no mark of the leap month: the first day of the leap fourth month is
    // written 04-01, like that of the ordinary one.
    QTest::newRow("day in a leap month") << QDate(2020, 5, 23) << u"05-23"_s << u"农历 04-01"_s;
    QTest::newRow("lunar new year") << QDate(2020, 1, 25) << u"01-25"_s << u"农历 01-01"_s;
    QTest::newRow("lunar day thirty") << QDate(2020, 3, 23) << u"03-23"_s << u"农历 02-30"_s;
    QTest::newRow("29 February") << QDate(2020, 2, 29) << u"02-29"_s << u"农历 02-07"_s;
    // The table ends with 2050, so there is a solar text but the lunar one is empty.
    QTest::newRow("outside the lunar table") << QDate(2051, 1, 1) << u"01-01"_s << QString();
}

void BirthdayMatchTest::parameters() {
    QFETCH(QDate, day);
    QFETCH(QString, solar);
    QFETCH(QString, lunar);
    const BirthdayParameters p = Birthday_Parameters(day);
    QCOMPARE(p.solar, solar);
    QCOMPARE(p.lunar, lunar);
}

void BirthdayMatchTest::matches_data() {
    // For 2020-01-25 the texts are "01-25" and "农历 01-01". Members need only contain one of them,
    // so "农历 01-25" and "1990-01-25" count as well; employees must equal one, which leaves solar
    // and lunar. Names are listed in seed order, because the results are compared as ordered
    // lists.
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QStringList>("employees");
    // Stored birthdays, by name: see the seed in matches().
    QTest::newRow("lunar new year") << QDate(2020, 1, 25)
                                    << QStringList{u"solar"_s, u"lunar"_s, u"lunarSameDigits"_s,
                                                   u"withYear"_s}
                                    << QStringList{u"solar"_s, u"lunar"_s};
    QTest::newRow("leap month day") << QDate(2020, 5, 23) << QStringList{u"leapSolar"_s, u"leapLunar"_s}
                                    << QStringList{u"leapSolar"_s, u"leapLunar"_s};
    // No lunar date: the solar text alone, which members' lunar 01-01 contains.
    QTest::newRow("outside the lunar table")
        << QDate(2051, 1, 1) << QStringList{u"lunar"_s, u"newYear"_s} << QStringList{u"newYear"_s};
}

void BirthdayMatchTest::matches() {
    QFETCH(QDate, day);
    QFETCH(QStringList, members);
    QFETCH(QStringList, employees);
    TestDb t;
    // The order of this list is the order of the IDs, and so of the query's rows. The NULL and the
    // blank birthday appear in no expected list: they must not match on any of the days.
    const QList<std::pair<QString, QVariant>> stored = {
        {u"solar"_s, u"01-25"_s},
        {u"lunar"_s, u"农历 01-01"_s},
        {u"lunarSameDigits"_s, u"农历 01-25"_s},
        {u"withYear"_s, u"1990-01-25"_s},
        {u"otherDay"_s, u"01-26"_s},
        {u"otherLunar"_s, u"农历 12-30"_s},
        {u"leapSolar"_s, u"05-23"_s},
        {u"leapLunar"_s, u"农历 04-01"_s},
        {u"newYear"_s, u"01-01"_s},
        {u"noBirthday"_s, QVariant()},
        {u"blank"_s, u""_s},
    };
    int id = 100;  // clear of the administrator employee
    for (const auto& [name, birthday] : stored) {
        ++id;
        // Both tables get the same people, so any difference between the two results comes from
        // the rule alone.
        for (const QString& table : {u"HUI_YUAN_BIAO"_s, u"YUAN_GONG_BIAO"_s})
            t.db().exec(u"INSERT INTO "_s + table + u" (ID, XING_MING, SHENG_RI) VALUES (?, ?, ?)"_s,
                        {id, name, birthday});
    }
    const BirthdayParameters p = Birthday_Parameters(day);
    // The second name is in lower case, so the lookup has to disregard case.
    for (const auto& [target, expected] :
         {std::pair{u"ZQuery_HUI_YUAN_BIAO"_s, members}, {u"zquery_yuan_gong_biao"_s, employees}}) {
        const auto list = Birthday_Target(target);
        // An unknown name gives no target; the check must come before the result is dereferenced
        // below.
        QVERIFY(list);
        const BirthdayCondition c = Birthday_Condition(list->rule, p);
        QStringList found;
        // The table name and the clause are joined in as text, while the day's texts are bound to
        // the question marks in the order of c.values.
        for (const QVariantList& row : t.db().rows(
                 u"SELECT XING_MING FROM "_s + list->table + u" WHERE "_s + c.where + u" ORDER BY ID"_s,
                 c.values))
            found << row.at(0).toString();
        QCOMPARE(found, expected);
        // The same rule is applied without the database. A NULL birthday reaches it as an empty
        // string.
        QStringList byFunction;
        for (const auto& [name, birthday] : stored) {
            if (Birthday_Matches(list->rule, birthday.toString(), p))
                byFunction << name;
        }
        QCOMPARE(byFunction, expected);
    }
}

void BirthdayMatchTest::sameRowsAsContaining_data() {
    QTest::addColumn<QDate>("day");
    QTest::newRow("ordinary day") << QDate(2020, 6, 21);
    QTest::newRow("day in a leap month") << QDate(2020, 5, 23);
    QTest::newRow("lunar new year") << QDate(2020, 1, 25);
    QTest::newRow("lunar day thirty") << QDate(2020, 3, 23);
    QTest::newRow("29 February") << QDate(2020, 2, 29);
    QTest::newRow("outside the lunar table") << QDate(2051, 1, 1);
}

// The members' condition (written for the birthday index) finds exactly the rows of the
// plain "containing" statement, whatever text a birthday holds.
void BirthdayMatchTest::sameRowsAsContaining() {
    QFETCH(QDate, day);
    const BirthdayParameters p = Birthday_Parameters(day);
    const QString s = p.solar;
    // Skips the two characters and the space in front, so "农历 05-01" gives "05-01". Outside the
    // table 12-30 takes its place, so that the rows built from l still have the shape of a lunar
    // date.
    const QString l = p.lunar.isEmpty() ? u"12-30"_s : p.lunar.mid(3);
    // A near miss that must stay out unless the lunar text happens to match it; for 29 February it
    // is 03-01.
    const QString next = day.addDays(1).toString(u"MM-dd"_s);
    // Variants around the day's texts: extra blanks, missing or doubled spaces, cut digits, other
    // text before or after, and full-width digits. The position in the list decides the ID, and
    // the last check relies on it, so add new texts at the end.
    const QStringList stored = {s,
                                u"农历 "_s + s,
                                u"农历 "_s + l,
                                l,
                                u"1990-"_s + s,
                                s + u" "_s,
                                u" "_s + s,
                                s + u"x"_s,
                                u"生日"_s + s,
                                u"农历"_s + l,
                                u"农历  "_s + l,
                                u"农历 "_s + l + u" "_s,
                                u"农历 "_s + l.left(4),
                                s.left(4),
                                s.mid(1),
                                u"０６-２１"_s,
                                u"农历 "_s + s + u"-"_s,
                                u"1990-01-01 农历 "_s + l,
                                u"农历 1-"_s + s,
                                next,
                                u"农历 "_s + next,
                                u"x"_s + s.left(4),
                                u"*"_s,
                                u"    *"_s,
                                u""_s,
                                u"     "_s,
                                s.toLower(),
                                u"农历 "_s + l + u"a"_s,
                                u"a农历 "_s + l};
    TestDb t;
    for (int i = 0; i < stored.size(); ++i)
        t.db().exec(u"INSERT INTO HUI_YUAN_BIAO (ID, SHENG_RI) VALUES (?, ?)"_s, {i + 1, stored.at(i)});
    // NULL is written into the statement itself and takes the ID after the last text.
    t.db().exec(u"INSERT INTO HUI_YUAN_BIAO (ID, SHENG_RI) VALUES (?, NULL)"_s, {stored.size() + 1});
    // The question marks must agree in number with plainValues, so without a lunar text both the
    // second term and its value are left out.
    const QString plain = p.lunar.isEmpty() ? u"(SHENG_RI containing ?)"_s
                                            : u"(SHENG_RI containing ?)or(SHENG_RI containing ?)"_s;
    const QVariantList plainValues = p.lunar.isEmpty() ? QVariantList{s} : QVariantList{s, p.lunar};
    const QVariantList expected =
        t.db().column(u"SELECT ID FROM HUI_YUAN_BIAO WHERE "_s + plain + u" ORDER BY ID"_s, plainValues);
    const BirthdayCondition c = Birthday_Condition(BirthdayRule::Containing, p);
    QCOMPARE(t.db().column(u"SELECT ID FROM HUI_YUAN_BIAO WHERE "_s + c.where + u" ORDER BY ID"_s, c.values),
             expected);
    // Not a vacuous comparison: the usual forms and the texts around them are found.
    QVERIFY(expected.contains(1) && expected.contains(2) && expected.contains(5) && expected.contains(6));
}

void BirthdayMatchTest::targets() {
    QVERIFY(!Birthday_Target(u"ZQuery_SHANG_PIN_BIAO"_s));
    QCOMPARE(Birthday_Target(u"ZQuery_HUI_YUAN_BIAO"_s)->window, u"form_members"_s);
    QCOMPARE(Birthday_Target(u"ZQUERY_YUAN_GONG_BIAO"_s)->window, u"form_employees"_s);
    const BirthdayParameters p = Birthday_Parameters(QDate(2020, 1, 25));
    // Five values for five placeholders: the solar text and the lunar one each occur twice, and
    // the solar digits also occur once behind "农历 ". Changing the clause means changing this order
    // with it.
    QCOMPARE(Birthday_Condition(BirthdayRule::Containing, p).values,
             (QVariantList{u"01-25"_s, u"农历 01-25"_s, u"农历 01-01"_s, u"01-25"_s, u"农历 01-01"_s}));
    QCOMPARE(Birthday_Condition(BirthdayRule::Exact, p).where, u"(SHENG_RI=?)or(SHENG_RI=?)"_s);
    QCOMPARE(Birthday_Condition(BirthdayRule::Exact, p).values, (QVariantList{u"01-25"_s, u"农历 01-01"_s}));
    // Outside the lunar table only the solar text is asked for.
    const BirthdayParameters far = Birthday_Parameters(QDate(2060, 3, 4));
    QVERIFY(far.lunar.isEmpty());
    // Without a lunar text the five values shrink to three. "农历 03-04" stays, because it is made
    // from the solar digits.
    QCOMPARE(Birthday_Condition(BirthdayRule::Containing, far).values,
             (QVariantList{u"03-04"_s, u"农历 03-04"_s, u"03-04"_s}));
    QCOMPARE(Birthday_Condition(BirthdayRule::Exact, far).where, u"(SHENG_RI=?)"_s);
}

QTEST_GUILESS_MAIN(BirthdayMatchTest)
#include "birthday_match_test.moc"
