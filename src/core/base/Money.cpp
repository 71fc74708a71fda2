/*
 * Does the money arithmetic on integer counts of 1/10000, so that binary fractions enter only
 * through fromDouble and the fallbacks of times. Text is read by parseScaled, which parse uses
 * with four decimals and times with nine. Rounding divides by a power of ten and multiplies back,
 * and the formatting methods build on rounded, so texts and rounded amounts agree.
 */
#include "core/base/Money.h"

#include <cmath>
#include <limits>

namespace {

qint64 pow10(int n) {
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Parses an unsigned decimal text into units of 10^-scaleDigits, rounding the digits beyond
// half away from zero. Returns nothing for malformed or too large text.
std::optional<qint64> parseScaled(QStringView digits, int scaleDigits) {
    qint64 whole = 0;
    qint64 frac = 0;
    int fracDigits = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    bool roundUp = false;
    // Only the first digit beyond the scale decides the rounding: with four decimals 1.00005 gives
    // 10001 and 1.000049 gives 10000.
    bool roundDecided = false;
    for (QChar c : digits) {
        if (c == u'.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        const int d = c.unicode() - u'0';
        if (!seenPoint) {
            if (whole > (std::numeric_limits<qint64>::max() / 10 - 9) / pow10(scaleDigits))
                return std::nullopt;
            whole = whole * 10 + d;
        } else if (fracDigits < scaleDigits) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (!roundDecided) {
            roundUp = d >= 5;
            roundDecided = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // Decimals not given count as zeros: with four decimals "12.5" leaves frac 5, which becomes
    // 5000, and the result is 125000.
    frac *= pow10(scaleDigits - fracDigits);
    return whole * pow10(scaleDigits) + frac + (roundUp ? 1 : 0);
}

}  // namespace

qint64 divideRoundHalfAway(qint64 a, qint64 b) {
    const qint64 q = a / b;
    // The remainder has the sign of a, so its magnitude is compared: -15 by 10 gives q -1 and r
    // -5, and 2 * 5 >= 10 moves the result to -2.
    const qint64 r = a % b;
    if (2 * (r < 0 ? -r : r) >= b)
        return q + (a < 0 ? -1 : 1);
    return q;
}

qint64 divideRoundHalfAway(__int128 a, __int128 b) {
    if (b < 0) {
        a = -a;
        b = -b;
    }
    __int128 q = a / b;
    const __int128 r = a % b;
    if (2 * (r < 0 ? -r : r) >= b)
        q += a < 0 ? -1 : 1;
    return qint64(q);
}

Money Money::fromDouble(double value) {
    if (!std::isfinite(value))
        return Money();
    return Money(qint64(std::llround(value * double(Scale))));
}

std::optional<Money> Money::parse(QStringView text) {
    QStringView t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    const auto units = parseScaled(t, 4);
    if (!units)
        return std::nullopt;
    return Money(negative ? -*units : *units);
}

Money Money::rounded(int decimals) const {
    if (decimals >= 4)
        return *this;
    // For two decimals the step is 100: 12.3450 is 1234 steps and 50 units over, which rounds to
    // 1235 steps, 12.35.
    const qint64 step = pow10(4 - qMax(decimals, 0));
    return Money(divideRoundHalfAway(m_units, step) * step);
}

Money Money::cut(int decimals) const {
    if (decimals >= 4)
        return *this;
    const qint64 step = pow10(4 - qMax(decimals, 0));
    // Integer division drops the remainder toward zero, so -1.239 cut to two decimals is -1.23.
    return Money((m_units / step) * step);
}

Money Money::times(double factor) const {
    // The factor's shortest decimal text gives its exact intended value (1.15, not 1.149999...).
    const QString text = QString::number(factor, 'g', 15);
    // parseScaled reads no exponent form, which a factor such as 0.00001 takes, so that product is
    // made in double.
    if (text.contains(u'e') || text.contains(u'E'))
        return Money::fromDouble(toDouble() * factor);
    bool negative = factor < 0;
    const auto scaled = parseScaled(QStringView(text).mid(negative ? 1 : 0), 9);
    if (!scaled)
        return Money::fromDouble(toDouble() * factor);
    // units * scaled / 10^9, rounded half away; use 128-bit to avoid overflow.
    const __int128 product = __int128(m_units) * __int128(*scaled);
    // The factor carries nine decimals: 10.00 times 1.15 is 100000 * 1150000000 / 10^9 = 115000
    // units, 11.50.
    const __int128 div = 1000000000;
    __int128 q = product / div;
    __int128 r = product % div;
    if (2 * (r < 0 ? -r : r) >= div)
        q += (product < 0 ? -1 : 1);
    return Money(negative ? -qint64(q) : qint64(q));
}

QString Money::toString(int decimals) const {
    decimals = qBound(0, decimals, 4);
    const Money r = rounded(decimals);
    const qint64 a = r.m_units < 0 ? -r.m_units : r.m_units;
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        // 12.05 at two decimals leaves 500 units, divided by 100 is 5, and the padding makes it
        // "05".
        const qint64 frac = (a % Scale) / pow10(4 - decimals);
        s += u'.' + QString::number(frac).rightJustified(decimals, u'0');
    }
    // The sign comes from the rounded value, so -0.001 at two decimals gives "0.00" without a
    // minus.
    if (r.m_units < 0)
        s.prepend(u'-');
    return s;
}

QString Money::toPlainString() const {
    QString s = toString(4);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}
