#include "members/calendar/BirthdayMatch.h"

#include "core/db/BirthdayKey.h"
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
    if (rule == BirthdayRule::Exact) {
        BirthdayCondition c{QStringLiteral("(SHENG_RI=?)"), {parameters.solar}};
        if (!parameters.lunar.isEmpty()) {
            c.where += QStringLiteral("or(SHENG_RI=?)");
            c.values << parameters.lunar;
        }
        return c;
    }
    // "SHENG_RI containing solar or lunar", in a form the birthday index serves: a birthday in
    // the members window's forms contains one of the texts only when it equals the solar text,
    // the solar text as a lunar birthday (农历 05-12 contains 05-12), or the lunar text; every
    // other text (key '*') is searched through as it stands. "containing" an empty text would
    // match every birthday, so without a lunar date only the solar text is asked for.
    const QString key = u'(' + QString::fromUtf8(Member_Birthday_Key) + u')';
    QString equal = QStringLiteral("?,?");
    QString contains = QStringLiteral("(SHENG_RI containing ?)");
    BirthdayCondition c{QString(), {parameters.solar, QString(QStringLiteral("农历 ") + parameters.solar)}};
    if (!parameters.lunar.isEmpty()) {
        equal += QStringLiteral(",?");
        contains += QStringLiteral("or(SHENG_RI containing ?)");
        c.values << parameters.lunar;
    }
    c.values << parameters.solar;
    if (!parameters.lunar.isEmpty())
        c.values << parameters.lunar;
    c.where = key + QStringLiteral(" IN (") + equal + QStringLiteral(") OR (") + key +
              QStringLiteral("='*' AND (") + contains + QStringLiteral("))");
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
