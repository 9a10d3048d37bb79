// The fit against the polynomial that made the points: every grid of counts
// (anywhere up to 2^32 - 1) and every polynomial of total degree at most 4 that
// the input describes, written in binomials so that each value is a whole
// number. A grid wide enough must give that polynomial back; any formula found
// must give every point, checked in fractions, not in the fit's own integers;
// and a value changed by one must not be fitted by the same polynomial.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fit/PolynomialFit.h"

using namespace sekiran;

namespace {

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t Next() { return size == 0 ? 0 : (--size, *data++); }
    std::uint32_t Next32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Next();
        return v;
    }
};

std::uint64_t Binomial(std::uint64_t n, int k)
{
    std::uint64_t r = 1;
    for (int i = 0; i < k; ++i)
        r = r * (n - i) / (i + 1);
    return r;
}

Rational Evaluate(const Polynomial& p, const FitPoint& at)
{
    Rational sum;
    for (const auto& [exponents, coefficient] : p.Terms) {
        Rational term = coefficient;
        for (int v = 0; v < 2; ++v)
            for (int e = 0; e < exponents[v]; ++e)
                term = term * Rational(BigInteger(std::int64_t{at.At[v]}));
        sum = sum + term;
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in{data, size};
    const int variables = 1 + in.Next() % 2;
    const int degree = in.Next() % 5;
    // Each axis from a corner, as wide as the input says (2 to 9 counts).
    std::uint32_t corner[2], width[2] = {1, 1};
    for (int v = 0; v < 2; ++v) {
        corner[v] = in.Next32();
        if (v < variables)
            width[v] = 2 + in.Next() % 8;
        if (corner[v] > UINT32_MAX - width[v])
            corner[v] = UINT32_MAX - width[v];
    }
    // Coefficients 0..3 of C(x - corner, i) * C(y - corner, j).
    std::uint8_t c[5][5] = {};
    for (int i = 0; i <= degree; ++i)
        for (int j = 0; i + j <= degree; ++j)
            if (variables == 2 || j == 0)
                c[i][j] = in.Next() % 4;
    std::vector<FitPoint> points;
    for (std::uint32_t dx = 0; dx < width[0]; ++dx)
        for (std::uint32_t dy = 0; dy < width[1]; ++dy) {
            std::uint64_t value = 0;
            for (int i = 0; i <= degree; ++i)
                for (int j = 0; i + j <= degree; ++j)
                    value += c[i][j] * Binomial(dx, i) * Binomial(dy, j);
            points.push_back({{corner[0] + dx, corner[1] + dy}, value});
        }
    const std::uint8_t change = in.Next();
    const bool changed = change % 3 == 0;
    if (changed)
        points[change % points.size()].Value += 1;

    std::vector<int> holes = {1};
    if (variables == 2)
        holes.push_back(2);
    const FitResult fit = FitPolynomial(points, holes);
    if (fit.What == FitResult::Kind::Found)
        for (const FitPoint& p : points)
            if (!(Evaluate(fit.Formula, p) == Rational(BigInteger(static_cast<std::int64_t>(p.Value)))))
                std::abort();
    if (fit.What == FitResult::Kind::None &&
        std::none_of(points.begin(), points.end(), [&](const FitPoint& p) { return p.At == fit.BreakingAt; }))
        std::abort();
    // Degree d in each variable needs d + 2 counts of it to be found and confirmed.
    const bool wide = int(width[0]) >= degree + 2 && (variables == 1 || int(width[1]) >= degree + 2);
    if (!changed && wide && fit.What != FitResult::Kind::Found)
        std::abort();
    return 0;
}
