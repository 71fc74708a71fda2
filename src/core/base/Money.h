#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

// An exact amount of money (or a quantity, rate or points value stored as D_MONEY):
// an integer count of 1/10000. Sums are integer sums; rounding and cutting happen only
// where they are named.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 units) { return Money(units); }
    static constexpr Money fromUnits(qint64 whole) { return Money(whole * Scale); }
    // Rounds to the nearest 1/10000, halves away from zero (the database driver hands
    // NUMERIC columns over as double).
    static Money fromDouble(double value);
    // Parses a decimal text ("12.5", "-0.0001", " 3 "); more than four decimals are
    // rounded half away from zero. Empty or malformed text gives nothing.
    static std::optional<Money> parse(QStringView text);
    // Text that does not parse counts as 0.
    static Money parseOrZero(QStringView text) { return parse(text).value_or(Money()); }

    constexpr qint64 raw() const { return m_units; }
    double toDouble() const { return double(m_units) / double(Scale); }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    // Rounded half away from zero to `decimals` places (0..4); 4 or more leaves it as is.
    Money rounded(int decimals) const;
    // Cut toward zero to `decimals` places.
    Money cut(int decimals) const;
    // Multiplies by a factor (quantity, rate) and rounds the product half away from zero
    // to 1/10000. The factor is taken at its shortest decimal form, so 1.15 is exactly 1.15.
    Money times(double factor) const;
    Money abs() const { return m_units < 0 ? Money(-m_units) : *this; }

    // Formatted with exactly `decimals` places after rounding half away from zero ("0.00").
    QString toString(int decimals = 2) const;
    // Shortest decimal form: no trailing zeros, no separator for whole amounts (128.5, 3, -0.05).
    QString toPlainString() const;
    // Always four decimals ("12.5000"), the text a fixed-point field gives.
    QString toFixedString() const { return toString(4); }

    constexpr Money operator-() const { return Money(-m_units); }
    constexpr Money operator+(Money o) const { return Money(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return Money(m_units - o.m_units); }
    constexpr Money& operator+=(Money o) {
        m_units += o.m_units;
        return *this;
    }
    constexpr Money& operator-=(Money o) {
        m_units -= o.m_units;
        return *this;
    }
    constexpr Money operator*(qint64 n) const { return Money(m_units * n); }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Money)

// Divides a by b rounding half away from zero (b > 0).
qint64 divideRoundHalfAway(qint64 a, qint64 b);
// The same for a product of two amounts (any sign of b, not 0).
qint64 divideRoundHalfAway(__int128 a, __int128 b);
