#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sekiran {

// A signed integer of any size, for arithmetic that must never wrap.
class BigInteger {
public:
    BigInteger(std::int64_t value = 0);

    bool IsZero() const { return magnitude_.empty(); }
    bool Negative() const { return negative_; }
    std::optional<std::int64_t> ToInt64() const;
    std::string ToString() const;

    BigInteger operator-() const;
    friend BigInteger operator+(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator-(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator*(const BigInteger& a, const BigInteger& b);
    // Truncating, as C++ does: the remainder has the sign of the dividend.
    friend BigInteger operator/(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator%(const BigInteger& a, const BigInteger& b);
    friend bool operator==(const BigInteger& a, const BigInteger& b) = default;
    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b);

    // Never negative; Gcd(0, 0) is 0.
    static BigInteger Gcd(BigInteger a, BigInteger b);

private:
    using Magnitude = std::vector<std::uint32_t>;  // least significant limb first, no leading zeros

    static BigInteger Make(bool negative, Magnitude magnitude);
    static std::strong_ordering CompareMagnitudes(const Magnitude& a, const Magnitude& b);
    static Magnitude Add(const Magnitude& a, const Magnitude& b);
    static Magnitude Subtract(const Magnitude& a, const Magnitude& b);  // a >= b
    static void SubtractFrom(Magnitude& a, const Magnitude& b);         // a >= b
    static Magnitude Multiply(const Magnitude& a, const Magnitude& b);
    static void Divide(const Magnitude& a, const Magnitude& b, Magnitude& quotient, Magnitude& remainder);

    bool negative_ = false;
    Magnitude magnitude_;
};

}  // namespace sekiran
