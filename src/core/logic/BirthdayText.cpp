/*
 * Joins month, day and lunar mark into one text and splits such a text again, so parsing a
 * composed text gives back the trimmed parts as long as the month holds no dash.
 */
#include "core/logic/BirthdayText.h"

namespace BirthdayText {

std::optional<QString> Compose_Birthday(const QString& month, const QString& day, bool lunar) {
    if (month.trimmed().isEmpty() || day.trimmed().isEmpty())
        return std::nullopt;
    const QString monthDay = month.trimmed() + u'-' + day.trimmed();
    return lunar ? QStringLiteral("农历 ") + monthDay : monthDay;
}

Birthday Parse_Birthday(const QString& stored) {
    Birthday b;
    if (stored.trimmed().isEmpty())
        return b;
    b.lunar = stored.contains(QStringLiteral("农历"), Qt::CaseInsensitive);
    QString rest = stored;
    rest.remove(QStringLiteral("农历"), Qt::CaseInsensitive);
    rest = rest.trimmed();
    // "农历 03-15" has become "03-15" here, so dash is 2 and the parts are "03" and "15".
    const qsizetype dash = rest.indexOf(u'-');
    b.month = dash < 0 ? rest : rest.left(dash);
    b.day = dash < 0 ? QString() : rest.mid(dash + 1);
    return b;
}

}  // namespace BirthdayText
