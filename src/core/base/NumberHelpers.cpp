/*
 * Formats numbers by mask and reads the numbers people type or paste. Typed text runs through
 * plainNumberText, which reduces it to an ASCII sign, digits and point, then Money::parse, then
 * the check against Number_Box_Limit. Read_Amount_Text adds rounding to the decimals of
 * Formats::Money_Format, which is read at each call and not kept. Is_Amount_Above_Limit repeats
 * that path to tell a number that is too large from a text that is none.
 */
#include "core/base/NumberHelpers.h"

#include "core/base/Formats.h"

#include <QRegularExpression>

#include <cmath>

Money Round_Currency(int N, Money V) {
    return V.rounded(qMax(N, 0));
}

// A text without a point comes back unchanged: at two decimals "5" stays "5", while "5." becomes
// "5.00" and "12.345" becomes "12.34".
QString Fix_Decimals(const QString& text, int N) {
    const qsizetype point = text.indexOf(u'.');
    if (point < 0 || N < 0)
        return text;
    if (text == u".")
        return QStringLiteral("0");
    // Nothing stands before the point here, so ".5" without decimals would otherwise become an
    // empty text.
    if (point == 0 && N <= 0)
        return QStringLiteral("0");
    if (N == 0)
        return text.left(point);
    const qsizetype d = text.size() - point - 1;
    if (d == N)
        return text;
    if (d < N)
        return text + QString(N - d, u'0');
    return text.left(point + 1 + N);
}

bool Is_Numeric(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Only the characters are checked, not their order: "-" and "1-2" pass too, so a caller that
    // needs the value still has to parse it.
    for (QChar c : t) {
        if (!(c.isDigit() && c.unicode() < 128) && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

Money Currency_Abs(Money V) {
    return V.abs();
}

QString Safe_Format_Float(const QString& format, double value) {
    // Supported masks: an integer part of '0', '#' and ',' (thousands separators), and an
    // optional '.' followed by '0' (required) and '#' (optional) decimals.
    const qsizetype point = format.indexOf(u'.');
    const QString intPart = point < 0 ? format : format.left(point);
    const QString fracPart = point < 0 ? QString() : format.mid(point + 1);
    if (intPart.isEmpty() && fracPart.isEmpty())
        return QStringLiteral("0");
    bool thousands = false;
    int minInt = 0;
    // A comma anywhere switches grouping on and the number of "#" has no effect, so "#,##0" and
    // ",0" format alike.
    for (QChar c : intPart) {
        if (c == u',')
            thousands = true;
        else if (c == u'0')
            ++minInt;
        else if (c != u'#')
            return QStringLiteral("0");
    }
    int minFrac = 0;
    int maxFrac = 0;
    bool hashSeen = false;
    for (QChar c : fracPart) {
        // Required decimals have to come before optional ones; a "0" after a "#" refuses the whole
        // mask.
        if (c == u'0' && !hashSeen) {
            ++minFrac;
            ++maxFrac;
        } else if (c == u'#') {
            hashSeen = true;
            ++maxFrac;
        } else {
            return QStringLiteral("0");
        }
    }
    if (!std::isfinite(value) || std::fabs(value) > 1e15)
        return QStringLiteral("0");
    // Round half away from zero on the value's shortest decimal form.
    const QString shortest = QString::number(value, 'f', 12);
    const bool negative = shortest.startsWith(u'-');
    QString digits = negative ? shortest.mid(1) : shortest;
    qsizetype dot = digits.indexOf(u'.');
    QString whole = digits.left(dot);
    QString frac = digits.mid(dot + 1);
    // frac holds twelve digits here, few enough to hide the binary error: 1.005 is stored slightly
    // below its value but reads 1.005000000000, so "0.00" gives 1.01.
    if (frac.size() > maxFrac) {
        const bool up = frac.at(maxFrac) >= u'5';
        frac.truncate(maxFrac);
        if (up) {
            QString all = whole + frac;
            int i = int(all.size()) - 1;
            // Carries from the last digit leftwards over whole and decimals together: 9.995 to two
            // decimals turns 999 into 000, gets a 1 in front, and 1000 splits into 10 and 00.
            while (i >= 0) {
                if (all[i] == u'9') {
                    all[i] = u'0';
                    --i;
                } else {
                    all[i] = QChar(all[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0)
                all.prepend(u'1');
            whole = all.left(all.size() - maxFrac);
            frac = all.right(maxFrac);
        }
    }
    while (frac.size() > minFrac && frac.endsWith(u'0'))
        frac.chop(1);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // The mask "#.##" shows 0.5 as ".5"; when no decimals are left the "0" stays, so that zero
    // still shows.
    if (whole == u"0" && minInt == 0 && !frac.isEmpty())
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(u'0');
    if (thousands) {
        // Working from the right leaves the positions still to come unmoved: 1234567 gets its
        // commas at 4 and then at 1.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    }
    QString result = frac.isEmpty() ? whole : whole + u'.' + frac;
    if (result.isEmpty())
        result = QStringLiteral("0");
    // A negative value that rounded to nothing shows no minus: -0.001 in "0.00" is "0.00".
    bool allZero = true;
    for (QChar c : result) {
        if (c.isDigit() && c != u'0')
            allZero = false;
    }
    if (negative && !allZero)
        result.prepend(u'-');
    return result;
}

namespace {

// A typed or pasted number's text in plain ASCII: its sign, digits and point; nothing for
// commas that are no thousands separators.
std::optional<QString> plainNumberText(const QString& text) {
    // Full-width digits, signs, points, commas and "￥" become their ASCII forms and "¥".
    QString t = text.normalized(QString::NormalizationForm_KC);
    // The normalizing has to come first: it turns the full-width blank into a plain one, which
    // this then removes.
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    t.remove(blanks);
    QString sign;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sign = t.left(1);
        t.remove(0, 1);
    }
    if (t.startsWith(u'¥'))
        t.remove(0, 1);
    if (t.endsWith(u'元'))
        t.chop(1);
    // The sign may stand before or after the currency mark, "-¥5" or "¥-5"; a second sign stays in
    // the text and makes the parse fail.
    if (sign.isEmpty() && (t.startsWith(u'-') || t.startsWith(u'+'))) {
        sign = t.left(1);
        t.remove(0, 1);
    }
    // Commas only as thousands separators: groups of three digits before the point.
    if (t.contains(u',')) {
        static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
        // Refuses "1,5" and "1,0000" rather than reading them as 15 and 10000.
        if (!grouped.match(t).hasMatch())
            return std::nullopt;
        t.remove(u',');
    }
    return QString(sign + t);
}

}  // namespace

std::optional<Money> Read_Number_Text(const QString& text) {
    const std::optional<QString> plain = plainNumberText(text);
    const std::optional<Money> value = plain ? Money::parse(*plain) : std::nullopt;
    // The limit applies to the value already rounded to 1/10000, so 99999999999.99996 gives
    // nothing.
    if (!value || value->abs() > Number_Box_Limit)
        return std::nullopt;
    return value;
}

int Money_Format_Decimals() {
    const qsizetype point = Formats::Money_Format.indexOf(u'.');
    return point < 0 ? 0 : int(Formats::Money_Format.size() - point - 1);
}

std::optional<Money> Read_Amount_Text(const QString& text) {
    const std::optional<Money> value = Read_Number_Text(text);
    if (!value)
        return std::nullopt;
    const Money shown = value->rounded(Money_Format_Decimals());
    // Rounding can step over the limit: 99999999999.9999 passes the first check but is
    // 100000000000.00 at two decimals.
    if (shown.abs() > Number_Box_Limit)
        return std::nullopt;
    return shown;
}

bool Is_Amount_Above_Limit(const QString& text) {
    const std::optional<QString> plain = plainNumberText(text);
    // A text that matches is well formed, so the parse below can fail only because of its size.
    static const QRegularExpression positive(QStringLiteral("^\\+?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain || !positive.match(*plain).hasMatch())
        return false;
    // Digits that fit no Money at all are above the limit as well.
    const std::optional<Money> value = Money::parse(*plain);
    return !value || value->rounded(Money_Format_Decimals()) > Number_Box_Limit;
}

QString Caption_Of_Label(const QString& label) {
    // Brackets go only as a pair of the same width, and a ">" or "=" standing alone stays.
    static const QRegularExpression noise(QStringLiteral("[*：:%]|>=|\\([^)]*\\)|（[^）]*）"));
    return QString(label).remove(noise).trimmed();
}

QString Bad_Number_Text(const QString& caption) {
    return QStringLiteral("请输入正确的") + caption + QStringLiteral("。");
}
