#include "fit/BigInteger.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace sekiran {

namespace {

void Trim(std::vector<std::uint32_t>& m)
{
    while (!m.empty() && m.back() == 0)
        m.pop_back();
}

std::vector<std::uint32_t> FromUint64(std::uint64_t v)
{
    std::vector<std::uint32_t> m;
    for (; v != 0; v >>= 32)
        m.push_back(static_cast<std::uint32_t>(v));
    return m;
}

// Magnitudes of at most two limbs take the machine's own arithmetic.
std::optional<std::uint64_t> SmallValue(const std::vector<std::uint32_t>& m)
{
    if (m.size() > 2)
        return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t i = m.size(); i-- > 0;)
        v = v << 32 | m[i];
    return v;
}

}  // namespace

BigInteger::BigInteger(std::int64_t value)
    : negative_(value < 0),
      magnitude_(FromUint64(value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value)))
{}

BigInteger BigInteger::Make(bool negative, Magnitude magnitude)
{
    Trim(magnitude);
    BigInteger r;
    r.negative_ = negative && !magnitude.empty();
    r.magnitude_ = std::move(magnitude);
    return r;
}

std::optional<std::int64_t> BigInteger::ToInt64() const
{
    const auto v = SmallValue(magnitude_);
    if (!v)
        return std::nullopt;
    if (negative_) {
        if (*v > std::uint64_t{1} << 63)
            return std::nullopt;
        return static_cast<std::int64_t>(0 - *v);
    }
    if (*v > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return static_cast<std::int64_t>(*v);
}

std::string BigInteger::ToString() const
{
    if (IsZero())
        return "0";
    std::string digits;
    Magnitude m = magnitude_;
    while (!m.empty()) {
        // Divides by 10^9 limb by limb, keeping the nine digits of the remainder.
        std::uint64_t remainder = 0;
        for (std::size_t i = m.size(); i-- > 0;) {
            const std::uint64_t current = remainder << 32 | m[i];
            m[i] = static_cast<std::uint32_t>(current / 1000000000);
            remainder = current % 1000000000;
        }
        Trim(m);
        for (int d = 0; d < 9 && (remainder != 0 || !m.empty()); ++d) {
            digits += static_cast<char>('0' + remainder % 10);
            remainder /= 10;
        }
    }
    if (negative_)
        digits += '-';
    std::reverse(digits.begin(), digits.end());
    return digits;
}

BigInteger BigInteger::operator-() const
{
    return Make(!negative_, magnitude_);
}

std::strong_ordering BigInteger::CompareMagnitudes(const Magnitude& a, const Magnitude& b)
{
    if (a.size() != b.size())
        return a.size() <=> b.size();
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] <=> b[i];
    return std::strong_ordering::equal;
}

std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b)
{
    if (a.negative_ != b.negative_)
        return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
    const auto order = BigInteger::CompareMagnitudes(a.magnitude_, b.magnitude_);
    return a.negative_ ? 0 <=> order : order;
}

BigInteger::Magnitude BigInteger::Add(const Magnitude& a, const Magnitude& b)
{
    Magnitude r(std::max(a.size(), b.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i + 1 < r.size(); ++i) {
        carry += std::uint64_t{i < a.size() ? a[i] : 0u} + (i < b.size() ? b[i] : 0u);
        r[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    r.back() = static_cast<std::uint32_t>(carry);
    Trim(r);
    return r;
}

BigInteger::Magnitude BigInteger::Subtract(const Magnitude& a, const Magnitude& b)
{
    Magnitude r = a;
    SubtractFrom(r, b);
    return r;
}

void BigInteger::SubtractFrom(Magnitude& a, const Magnitude& b)
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t d = std::int64_t{a[i]} - (i < b.size() ? b[i] : 0u) - borrow;
        borrow = d < 0;
        if (d < 0)
            d += std::int64_t{1} << 32;
        a[i] = static_cast<std::uint32_t>(d);
    }
    Trim(a);
}

BigInteger::Magnitude BigInteger::Multiply(const Magnitude& a, const Magnitude& b)
{
    if (a.empty() || b.empty())
        return {};
    Magnitude r(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            carry += std::uint64_t{a[i]} * b[j] + r[i + j];
            r[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        r[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    Trim(r);
    return r;
}

void BigInteger::Divide(const Magnitude& a, const Magnitude& b, Magnitude& quotient, Magnitude& remainder)
{
    if (b.empty())
        throw std::domain_error("division by zero");
    const auto smallA = SmallValue(a), smallB = SmallValue(b);
    if (smallA && smallB) {
        quotient = FromUint64(*smallA / *smallB);
        remainder = FromUint64(*smallA % *smallB);
        return;
    }
    if (b.size() == 1) {
        quotient.assign(a.size(), 0);
        std::uint64_t rest = 0;
        for (std::size_t i = a.size(); i-- > 0;) {
            const std::uint64_t current = rest << 32 | a[i];
            quotient[i] = static_cast<std::uint32_t>(current / b[0]);
            rest = current % b[0];
        }
        Trim(quotient);
        remainder = FromUint64(rest);
        return;
    }
    // Bit by bit: the numbers met here are a few limbs long.
    quotient.assign(a.size(), 0);
    remainder.clear();
    for (std::size_t bit = a.size() * 32; bit-- > 0;) {
        // The remainder doubled, plus the dividend's next bit, in place.
        std::uint32_t carry = a[bit / 32] >> (bit % 32) & 1;
        for (std::uint32_t& limb : remainder) {
            const std::uint32_t out = limb >> 31;
            limb = limb << 1 | carry;
            carry = out;
        }
        if (carry != 0)
            remainder.push_back(carry);
        if (CompareMagnitudes(remainder, b) >= 0) {
            SubtractFrom(remainder, b);
            quotient[bit / 32] |= std::uint32_t{1} << (bit % 32);
        }
    }
    Trim(quotient);
}

BigInteger operator+(const BigInteger& a, const BigInteger& b)
{
    if (a.negative_ == b.negative_)
        return BigInteger::Make(a.negative_, BigInteger::Add(a.magnitude_, b.magnitude_));
    if (BigInteger::CompareMagnitudes(a.magnitude_, b.magnitude_) >= 0)
        return BigInteger::Make(a.negative_, BigInteger::Subtract(a.magnitude_, b.magnitude_));
    return BigInteger::Make(b.negative_, BigInteger::Subtract(b.magnitude_, a.magnitude_));
}

BigInteger operator-(const BigInteger& a, const BigInteger& b)
{
    return a + -b;
}

BigInteger operator*(const BigInteger& a, const BigInteger& b)
{
    return BigInteger::Make(a.negative_ != b.negative_, BigInteger::Multiply(a.magnitude_, b.magnitude_));
}

BigInteger operator/(const BigInteger& a, const BigInteger& b)
{
    BigInteger::Magnitude q, r;
    BigInteger::Divide(a.magnitude_, b.magnitude_, q, r);
    return BigInteger::Make(a.negative_ != b.negative_, std::move(q));
}

BigInteger operator%(const BigInteger& a, const BigInteger& b)
{
    BigInteger::Magnitude q, r;
    BigInteger::Divide(a.magnitude_, b.magnitude_, q, r);
    return BigInteger::Make(a.negative_, std::move(r));
}

BigInteger BigInteger::Gcd(BigInteger a, BigInteger b)
{
    a.negative_ = b.negative_ = false;
    while (!b.IsZero()) {
        if (const auto sa = SmallValue(a.magnitude_), sb = SmallValue(b.magnitude_); sa && sb)
            return Make(false, FromUint64(std::gcd(*sa, *sb)));
        BigInteger r = a % b;
        a = std::move(b);
        b = std::move(r);
    }
    return a;
}

}  // namespace sekiran
