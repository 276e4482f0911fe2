#pragma once

#include <QtGlobal>
#include <compare>

// Fixed-point money with four decimals, stored as an integer count of ten-thousandths.
class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency fromScaled(qint64 scaled) { Currency c; c.scaled_ = scaled; return c; }
    // Rounds halves to even, as the original platform does when it stores a currency.
    static Currency fromDouble(double value);

    constexpr qint64 scaled() const { return scaled_; }
    double toDouble() const { return double(scaled_) / 10000.0; }
    auto operator<=>(const Currency&) const = default;

private:
    qint64 scaled_ = 0;
};
