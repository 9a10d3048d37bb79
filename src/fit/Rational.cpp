#include "fit/Rational.h"

#include <stdexcept>

namespace sekiran {

Rational::Rational(BigInteger numerator, BigInteger denominator)
{
    if (denominator.IsZero())
        throw std::domain_error("zero denominator");
    if (denominator.Negative()) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const BigInteger common = BigInteger::Gcd(numerator, denominator);
    if (common != BigInteger(1)) {
        numerator = numerator / common;
        denominator = denominator / common;
    }
    numerator_ = std::move(numerator);
    denominator_ = std::move(denominator);
}

std::string Rational::ToString() const
{
    if (denominator_ == BigInteger(1))
        return numerator_.ToString();
    return numerator_.ToString() + "/" + denominator_.ToString();
}

Rational operator+(const Rational& a, const Rational& b)
{
    if (a.denominator_ == b.denominator_)
        return {a.numerator_ + b.numerator_, a.denominator_};
    return {a.numerator_ * b.denominator_ + b.numerator_ * a.denominator_, a.denominator_ * b.denominator_};
}

Rational operator-(const Rational& a, const Rational& b)
{
    return a + -b;
}

Rational operator*(const Rational& a, const Rational& b)
{
    return {a.numerator_ * b.numerator_, a.denominator_ * b.denominator_};
}

Rational operator/(const Rational& a, const Rational& b)
{
    return {a.numerator_ * b.denominator_, a.denominator_ * b.numerator_};
}

Rational Rational::operator-() const
{
    Rational r = *this;
    r.numerator_ = -r.numerator_;
    return r;
}

}  // namespace sekiran
