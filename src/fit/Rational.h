#pragma once

#include <string>

#include "fit/BigInteger.h"

namespace sekiran {

// An exact fraction, always in lowest terms with a positive denominator.
class Rational {
public:
    Rational(BigInteger numerator = 0, BigInteger denominator = 1);

    const BigInteger& Numerator() const { return numerator_; }
    const BigInteger& Denominator() const { return denominator_; }
    bool IsZero() const { return numerator_.IsZero(); }
    // "p" or "p/q".
    std::string ToString() const;

    friend Rational operator+(const Rational& a, const Rational& b);
    friend Rational operator-(const Rational& a, const Rational& b);
    friend Rational operator*(const Rational& a, const Rational& b);
    friend Rational operator/(const Rational& a, const Rational& b);
    Rational operator-() const;
    friend bool operator==(const Rational& a, const Rational& b) = default;

private:
    BigInteger numerator_;
    BigInteger denominator_;
};

}  // namespace sekiran
