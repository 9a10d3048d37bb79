#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fit/BigInteger.h"
#include "fit/Rational.h"

using namespace sekiran;

namespace {

std::string Text(__int128 v)
{
    if (v == 0)
        return "0";
    const bool negative = v < 0;
    unsigned __int128 m = negative ? -static_cast<unsigned __int128>(v) : v;
    std::string s;
    for (; m != 0; m /= 10)
        s.insert(s.begin(), char('0' + m % 10));
    return negative ? "-" + s : s;
}

// Products and quotients of 64-bit values checked against the compiler's 128-bit arithmetic.
TEST(BigInteger, AgreesWithInt128)
{
    std::mt19937_64 random(7);
    const auto draw = [&]() -> std::int64_t {
        switch (random() % 4) {
        case 0: return static_cast<std::int64_t>(random() % 100) - 50;
        case 1: return static_cast<std::int32_t>(random());
        default: return static_cast<std::int64_t>(random() >> (random() % 2));
        }
    };
    for (int i = 0; i < 5000; ++i) {
        const std::int64_t a = draw(), b = draw(), c = draw();
        const __int128 product = __int128{a} * b;
        const BigInteger big = BigInteger(a) * BigInteger(b);
        ASSERT_EQ(big.ToString(), Text(product)) << a << " * " << b;
        ASSERT_EQ((big + BigInteger(c)).ToString(), Text(product + c));
        ASSERT_EQ((big - BigInteger(c)).ToString(), Text(product - c));
        if (c != 0) {
            ASSERT_EQ((big / BigInteger(c)).ToString(), Text(product / c)) << Text(product) << " / " << c;
            ASSERT_EQ((big % BigInteger(c)).ToString(), Text(product % c)) << Text(product) << " % " << c;
        }
        ASSERT_EQ(BigInteger(a) < BigInteger(b), a < b);
        ASSERT_EQ(BigInteger(a).ToInt64(), a);
    }
}

TEST(BigInteger, BeyondMachineWords)
{
    BigInteger two128 = 1;
    for (int i = 0; i < 128; ++i)
        two128 = two128 * BigInteger(2);
    EXPECT_EQ(two128.ToString(), "340282366920938463463374607431768211456");
    EXPECT_EQ(two128.ToInt64(), std::nullopt);
    const BigInteger big = two128 * two128 + BigInteger(12345);
    EXPECT_EQ((big / two128).ToString(), two128.ToString());
    EXPECT_EQ((big % two128).ToString(), "12345");
    EXPECT_EQ(BigInteger::Gcd(two128 * BigInteger(9), -two128 * BigInteger(6)).ToString(),
              (two128 * BigInteger(3)).ToString());
    EXPECT_EQ((-big).ToString(), "-" + big.ToString());
    EXPECT_EQ(BigInteger(INT64_MIN).ToString(), "-9223372036854775808");
    EXPECT_EQ(BigInteger(INT64_MIN).ToInt64(), INT64_MIN);
    EXPECT_EQ((BigInteger(INT64_MIN) - BigInteger(1)).ToInt64(), std::nullopt);
    EXPECT_EQ((big - big).ToString(), "0");
    EXPECT_FALSE((big - big).Negative());
}

TEST(Rational, LowestTermsWithPositiveDenominator)
{
    EXPECT_EQ(Rational(6, -4).ToString(), "-3/2");
    EXPECT_EQ(Rational(0, -5).ToString(), "0");
    EXPECT_EQ(Rational(10, 5).ToString(), "2");
    EXPECT_EQ((Rational(1, 2) + Rational(1, 3)).ToString(), "5/6");
    EXPECT_EQ((Rational(1, 2) - Rational(1, 2)).ToString(), "0");
    EXPECT_EQ((Rational(3, 4) * Rational(2, 3)).ToString(), "1/2");
    EXPECT_EQ((Rational(3, 4) / Rational(-3, 8)).ToString(), "-2");
    EXPECT_EQ(Rational(2, 4), Rational(1, 2));
    EXPECT_THROW(Rational(1, 0), std::domain_error);
}

}  // namespace
