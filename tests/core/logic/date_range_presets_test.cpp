/*
 * Checks DateRangePresets::presetRange, which turns a preset's index and a given day into a first
 * and last date, both included. ranges_data lists an index, a day and the two expected dates per
 * row, and Qt runs ranges once for each row. The day is passed in, so the results do not depend on
 * the clock. outsideTheList ties the number of preset texts to the indexes that give a range.
 */
#include "core/logic/DateRangePresets.h"

#include <QTest>

class DateRangePresetsTest : public QObject {
    Q_OBJECT
private slots:
    void ranges_data();
    void ranges();
    void outsideTheList();
};

void DateRangePresetsTest::ranges_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("min");
    QTest::addColumn<QDate>("max");
    const QDate d(2026, 5, 10);  // a Sunday
    QTest::newRow("today") << 0 << d << d << d;
    QTest::newRow("yesterday, first of the year")
        << 1 << QDate(2026, 1, 1) << QDate(2025, 12, 31) << QDate(2025, 12, 31);
    // Weeks run from Monday to Sunday. 10 May 2026 is the seventh day of its week, so the start
    // lies six days back, on 4 May; a week starting on Sunday would begin on the 10th itself.
    QTest::newRow("this week on a Sunday") << 2 << d << QDate(2026, 5, 4) << d;
    QTest::newRow("this week across the year end")
        << 2 << QDate(2025, 12, 30) << QDate(2025, 12, 29) << QDate(2026, 1, 4);
    // 1 January 2027 is a Friday in ISO week 53 of 2026. Building the Monday from the calendar
    // year and the week number would go wrong here; stepping back four days gives 28 December.
    QTest::newRow("this week on 1 January of the previous ISO year")
        << 2 << QDate(2027, 1, 1) << QDate(2026, 12, 28) << QDate(2027, 1, 3);
    QTest::newRow("last week") << 3 << d << QDate(2026, 4, 27) << QDate(2026, 5, 3);
    QTest::newRow("this month, February of a leap year")
        << 4 << QDate(2028, 2, 10) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
    QTest::newRow("last month in March")
        << 5 << QDate(2028, 3, 31) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
    QTest::newRow("last month in January")
        << 5 << QDate(2026, 1, 15) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
    QTest::newRow("this quarter") << 6 << QDate(2026, 11, 30) << QDate(2026, 10, 1) << QDate(2026, 12, 31);
    // January is in the first quarter, so the quarter before is the fourth one of the previous
    // year.
    QTest::newRow("last quarter on 15 January")
        << 7 << QDate(2026, 1, 15) << QDate(2025, 10, 1) << QDate(2025, 12, 31);
    // The count is subtracted from today and both ends are included: 10 May minus 3 is 7 May, so
    // the range holds four dates, not three.
    QTest::newRow("past 3 days") << 8 << d << QDate(2026, 5, 7) << d;
    QTest::newRow("past 7 days") << 9 << d << QDate(2026, 5, 3) << d;
    QTest::newRow("past 30 days") << 10 << QDate(2026, 3, 1) << QDate(2026, 1, 30) << QDate(2026, 3, 1);
    QTest::newRow("past 60 days") << 11 << d << QDate(2026, 3, 11) << d;
    QTest::newRow("past 90 days") << 12 << d << QDate(2026, 2, 9) << d;
    QTest::newRow("this year") << 13 << d << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("last year") << 14 << d << QDate(2025, 1, 1) << QDate(2025, 12, 31);
    QTest::newRow("the year before last") << 15 << d << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    // An unlimited choice still has two valid dates, so callers can treat it like the other
    // ranges.
    QTest::newRow("all") << 16 << d << QDate(1999, 1, 1) << QDate(9999, 12, 31);
    // Month, quarter and year edges.
    QTest::newRow("this month on its last day")
        << 4 << QDate(2026, 12, 31) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    // April has no 31st, so the last day has to come from April's own length and not from today's
    // day number.
    QTest::newRow("last month on the 31st after a 30-day month")
        << 5 << QDate(2026, 5, 31) << QDate(2026, 4, 1) << QDate(2026, 4, 30);
    QTest::newRow("this quarter on its last day")
        << 6 << QDate(2026, 3, 31) << QDate(2026, 1, 1) << QDate(2026, 3, 31);
    QTest::newRow("this quarter on its first day")
        << 6 << QDate(2026, 4, 1) << QDate(2026, 4, 1) << QDate(2026, 6, 30);
    QTest::newRow("last quarter on the first day of a quarter")
        << 7 << QDate(2026, 7, 1) << QDate(2026, 4, 1) << QDate(2026, 6, 30);
    QTest::newRow("last quarter on the last day of a quarter")
        << 7 << QDate(2026, 9, 30) << QDate(2026, 4, 1) << QDate(2026, 6, 30);
    QTest::newRow("this year on 31 December")
        << 13 << QDate(2026, 12, 31) << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("last year on 1 January")
        << 14 << QDate(2026, 1, 1) << QDate(2025, 1, 1) << QDate(2025, 12, 31);
    QTest::newRow("the year before last on 31 December")
        << 15 << QDate(2026, 12, 31) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("last week across the year end")
        << 3 << QDate(2027, 1, 5) << QDate(2026, 12, 28) << QDate(2027, 1, 3);
    QTest::newRow("past 3 days across a month end")
        << 8 << QDate(2026, 3, 2) << QDate(2026, 2, 27) << QDate(2026, 3, 2);
}

void DateRangePresetsTest::ranges() {
    QFETCH(int, index);
    QFETCH(QDate, today);
    QFETCH(QDate, min);
    QFETCH(QDate, max);
    const auto range = DateRangePresets::presetRange(index, today);
    // QVERIFY leaves the function on failure, so an empty result is not dereferenced below.
    QVERIFY(range);
    QCOMPARE(range->min, min);
    QCOMPARE(range->max, max);
}

void DateRangePresetsTest::outsideTheList() {
    // 17 texts mean indexes 0 to 16. A new preset changes this count, the upper bound tested below
    // and the rows of ranges_data.
    QCOMPARE(DateRangePresets::Texts().size(), 17);
    QCOMPARE(DateRangePresets::Texts().first(), QStringLiteral("今天"));
    QCOMPARE(DateRangePresets::Texts().last(), QStringLiteral("所有"));
    QVERIFY(!DateRangePresets::presetRange(-1, QDate(2026, 5, 10)));
    QVERIFY(!DateRangePresets::presetRange(17, QDate(2026, 5, 10)));
}

QTEST_GUILESS_MAIN(DateRangePresetsTest)
#include "date_range_presets_test.moc"
