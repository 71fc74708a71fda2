#include "members/calendar/BirthdayMatch.h"

#include "members/calendar/LunarCalendar.h"

namespace BirthdayMatch {

BirthdayParameters Birthday_Parameters(const QDate& day) {
    BirthdayParameters p;
    p.solar = day.toString(QStringLiteral("MM-dd"));
    const QString lunar = LunarCalendar::Lunar_Date_Digits(day);
    if (!lunar.isEmpty())
        p.lunar = QStringLiteral("农历 ") + lunar;
    return p;
}

bool Birthday_Matches(BirthdayRule rule, const QString& stored, const BirthdayParameters& parameters) {
    if (stored.isEmpty())
        return false;
    const auto matches = [&](const QString& wanted) {
        if (wanted.isEmpty())
            return false;
        return rule == BirthdayRule::Containing ? stored.contains(wanted, Qt::CaseInsensitive)
                                                : stored == wanted;
    };
    return matches(parameters.solar) || matches(parameters.lunar);
}

BirthdayCondition Birthday_Condition(BirthdayRule rule, const BirthdayParameters& parameters) {
    const QString test = rule == BirthdayRule::Containing ? QStringLiteral("(SHENG_RI containing ?)")
                                                          : QStringLiteral("(SHENG_RI=?)");
    BirthdayCondition c{test, {parameters.solar}};
    // "containing" an empty text would match every birthday.
    if (!parameters.lunar.isEmpty()) {
        c.where += QStringLiteral("or") + test;
        c.values << parameters.lunar;
    }
    return c;
}

std::optional<BirthdayTarget> Birthday_Target(const QString& name) {
    const QString key = name.toLower();
    if (key == QStringLiteral("zquery_hui_yuan_biao"))
        return BirthdayTarget{QStringLiteral("HUI_YUAN_BIAO"), QStringLiteral("form_members"),
                              BirthdayRule::Containing};
    if (key == QStringLiteral("zquery_yuan_gong_biao"))
        return BirthdayTarget{QStringLiteral("YUAN_GONG_BIAO"), QStringLiteral("form_employees"),
                              BirthdayRule::Exact};
    return std::nullopt;
}

}  // namespace BirthdayMatch
