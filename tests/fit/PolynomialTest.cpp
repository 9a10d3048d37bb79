#include <gtest/gtest.h>

#include "fit/Polynomial.h"

using namespace sekiran;

namespace {

struct Term {
    int first, second;
    std::int64_t numerator, denominator = 1;
};

struct TextCase {
    std::vector<int> holes;
    std::vector<Term> terms;
    const char* text;
};

TEST(Polynomial, CanonicalText)
{
    const TextCase cases[] = {
        {{1, 2}, {{1, 1, 7}, {1, 0, 5}, {0, 0, 6}}, "7*h1*h2 + 5*h1 + 6"},
        {{1}, {{1, 0, 3}, {0, 0, 2}}, "3*h1 + 2"},
        {{1}, {}, "0"},
        {{1}, {{0, 0, -4}}, "-4"},
        {{3}, {{2, 0, 1, 2}, {1, 0, -1}}, "1/2*h3^2 - h3"},
        {{1}, {{1, 0, -1}, {0, 0, -7, 3}}, "-h1 - 7/3"},
        // Named in the other order, the text is the same: by hole number.
        {{2, 1}, {{1, 1, 7}, {0, 1, 5}, {0, 0, 6}}, "7*h1*h2 + 5*h1 + 6"},
        {{2, 1}, {{2, 0, 1}, {0, 2, 1}, {1, 1, -2}, {0, 4, -1, 24}}, "-1/24*h1^4 + h1^2 - 2*h1*h2 + h2^2"},
        {{4, 9}, {{0, 0, 0}, {1, 0, 1}}, "h4"},
    };
    for (const TextCase& c : cases) {
        Polynomial p{c.holes, {}};
        for (const Term& t : c.terms)
            p.Terms.emplace(Polynomial::Exponents{t.first, t.second}, Rational(t.numerator, t.denominator));
        EXPECT_EQ(p.Text(), c.text);
    }
}

}  // namespace
