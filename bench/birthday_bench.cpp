// The birthday reminder on the members list of the shared benchmark shop.
//   pos_birthday_bench [--shop DIR] [--rounds N] [--no-check]
// Opens the members window (as the program does, list in portions, no photos), then narrows its
// whole list to a day's birthdays with the reminder's OK, for days all over a year: the OK
// handled (the narrowed list filled), and the list shown (painted). The rows are checked
// against the plain statement ("containing" either text), and the reminder's rows for every day
// of a leap year against the matching rule applied to every member's stored birthday.
#include "bench/BenchCopy.h"
#include "bench/BenchStation.h"
#include "bench/ShopGenerator.h"
#include "core/lists/RegisterWindow.h"
#include "core/lists/TableQuery.h"
#include "core/windows/Openers.h"
#include "members/birthday/Tform_birthday_remind.h"
#include "members/calendar/BirthdayMatch.h"
#include "members/window/MemberWindows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

constexpr double Budget_Ms = 200;

// Days of a year on which the generated members have birthdays (their month and day are
// spread so that about a quarter of the days have some), one in every few, with the lunar
// new year and a day of a leap month among them.
QVector<QDate> measuredDays(const QSet<QString>& birthdays) {
    QVector<QDate> days{QDate(2020, 1, 25), QDate(2020, 5, 23)};
    for (QDate d(2025, 1, 3); d.year() == 2025; d = d.addDays(11)) {
        if (birthdays.contains(d.toString(u"MM-dd"_s)))
            days << d;
    }
    return days;
}

QSet<qint64> listedIds(TableQuery& list) {
    QSet<qint64> ids;
    for (int row = 0; row < list.rowCount(); ++row)
        ids.insert(list.value(row, 0).toLongLong());
    return ids;
}

class BirthdayBench {
public:
    BirthdayBench(BenchStation& station, BenchReport& report) : m_station(station), m_report(report) {}

    bool openMembers();
    void narrow(const QVector<QDate>& days, int rounds);
    void checkEveryDay();

private:
    // The reminder with `day` chosen and the members' list as its target.
    QPointer<Tform_birthday_remind> dialogOn(const QDate& day);
    TableQuery& list() { return m_members->list(); }

    BenchStation& m_station;
    BenchReport& m_report;
    QPointer<RegisterWindow> m_members;
};

bool BirthdayBench::openMembers() {
    Openers(m_station.context()).Open_Members_Window();
    m_members = qobject_cast<RegisterWindow*>(m_station.context().windows().find(u"form_members"_s));
    if (!m_members)
        return false;
    m_members->resize(1366, 700);
    return Process_Events_Until([this] { return list().isOpen() && list().complete(); });
}

QPointer<Tform_birthday_remind> BirthdayBench::dialogOn(const QDate& day) {
    QPointer<Tform_birthday_remind> dialog = new Tform_birthday_remind(m_station.context());
    dialog->findChild<QLineEdit*>(u"Edit1"_s)->setText(u"ZQuery_HUI_YUAN_BIAO"_s);
    dialog->findChild<QDateEdit*>(u"DateEdit1"_s)->setDate(day);
    return dialog;
}

void BirthdayBench::narrow(const QVector<QDate>& days, int rounds) {
    Timings firstWall, firstCpu, wholeWall, wholeCpu, plainWall, plainCpu;
    qint64 listed = 0;
    for (int i = 0; i < rounds; ++i) {
        const QDate day = days.at(i % days.size());
        // The members' whole list before each narrowing, as after the window's show-all.
        list().setSql(list().defaultSql());
        list().open();
        Process_Events_Until([this] { return list().complete(); });
        QPointer<Tform_birthday_remind> dialog = dialogOn(day);
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = Timings::processCpuNs();
        dialog->BitBtn_OKClick();
        firstWall.add(clock.nsecsElapsed());
        firstCpu.add(Timings::processCpuNs() - cpu);
        Process_Events_Until([this] { return list().complete(); });
        QCoreApplication::processEvents();
        wholeWall.add(clock.nsecsElapsed());
        wholeCpu.add(Timings::processCpuNs() - cpu);
        listed += list().rowCount();
        delete dialog;

        // The same day by the plain statement: the same members, and its time for comparison.
        const BirthdayMatch::BirthdayParameters p = BirthdayMatch::Birthday_Parameters(day);
        QSet<qint64> plain;
        BenchCopy::Timed(plainWall, plainCpu, [&] {
            for (const QVariant& id : m_station.db().column(
                     u"select ID from HUI_YUAN_BIAO where (SHENG_RI containing ?)or(SHENG_RI containing ?)"_s,
                     {p.solar, p.lunar}))
                plain.insert(id.toLongLong());
        });
        if (plain != listedIds(list()))
            m_report.fail(u"%1: the list shows %2 members, the plain statement finds %3"_s
                              .arg(day.toString(Qt::ISODate))
                              .arg(list().rowCount())
                              .arg(plain.size()));
    }
    BenchReport::out() << "days: " << days.size()
                       << ", members listed per day on average: " << listed / qMax(1, rounds) << '\n';
    m_report.check("narrowing: OK handled", firstWall, Budget_Ms, &firstCpu);
    m_report.check("narrowing: list shown", wholeWall, Budget_Ms, &wholeCpu);
    BenchReport::out()
        << u"for comparison, the plain statement: p50 %1 ms  p95 %2 ms  (processor time p95 %3 ms)\n"_s
               .arg(plainWall.percentile(50), 0, 'f', 2)
               .arg(plainWall.percentile(95), 0, 'f', 2)
               .arg(plainCpu.percentile(95), 0, 'f', 2);
}

// Every day of a leap year: the reminder's list against the rule applied to every member.
void BirthdayBench::checkEveryDay() {
    QVector<std::pair<qint64, QString>> stored;
    for (const QVariantList& row : m_station.db().rows(u"SELECT ID, SHENG_RI FROM HUI_YUAN_BIAO"_s))
        stored.append({row.at(0).toLongLong(), row.at(1).toString()});
    int days = 0;
    for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1), ++days) {
        QPointer<Tform_birthday_remind> dialog = dialogOn(day);
        dialog->BitBtn_OKClick();
        delete dialog;
        Process_Events_Until([this] { return list().complete(); });
        const BirthdayMatch::BirthdayParameters p = BirthdayMatch::Birthday_Parameters(day);
        QSet<qint64> expected;
        for (const auto& [id, birthday] : stored) {
            if (BirthdayMatch::Birthday_Matches(BirthdayMatch::BirthdayRule::Containing, birthday, p))
                expected.insert(id);
        }
        if (expected != listedIds(list()))
            m_report.fail(u"%1: the list shows %2 members, the rule finds %3"_s.arg(day.toString(Qt::ISODate))
                              .arg(list().rowCount())
                              .arg(expected.size()));
    }
    BenchReport::out() << "every day of 2024 checked against the rule: " << days << " days\n";
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption(u"rounds"_s, u"Narrowings measured."_s, u"N"_s, u"60"_s);
    const QCommandLineOption noCheckOption(u"no-check"_s, u"Skip the check of every day of a year."_s);
    parser.addOptions({roundsOption, noCheckOption});
    ShopSize::addOptions(parser);
    parser.addHelpOption();
    parser.process(app);

    BenchReport report;
    BenchStation station(ShopSize::folderFromOptions(parser));
    if (!station.openShop(ShopSize::fromOptions(parser)))
        return 1;
    try {
        report.note("schema upgrade (new indexes)", station.upgrade());
        registerMemberWindows(station.context());
        BirthdayBench bench(station, report);
        QSet<QString> birthdays;
        for (const QVariant& b : station.db().column(u"SELECT DISTINCT SHENG_RI FROM HUI_YUAN_BIAO"_s))
            birthdays.insert(b.toString());
        if (!bench.openMembers()) {
            report.fail(u"the members window did not show its list"_s);
        } else {
            bench.narrow(measuredDays(birthdays), parser.value(roundsOption).toInt());
            if (!parser.isSet(noCheckOption))
                bench.checkEveryDay();
        }
    } catch (const DbError& e) {
        report.fail(e.message());
    }
    station.close();
    return report.finish();
}
