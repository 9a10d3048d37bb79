#include "fit/PolynomialFit.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace sekiran {

namespace {

using Exponents = Polynomial::Exponents;

std::vector<Exponents> Monomials(int degree, int variables)
{
    std::vector<Exponents> monomials;
    for (int total = 0; total <= degree; ++total)
        for (int first = total; first >= 0; --first)
            if (variables == 2 || first == total)
                monomials.push_back({first, total - first});
    return monomials;
}

BigInteger Power(std::uint32_t base, int exponent)
{
    BigInteger result = 1;
    for (int i = 0; i < exponent; ++i)
        result = result * BigInteger(base);
    return result;
}

BigInteger Value(std::uint64_t value)
{
    // A point's value is a count: at most 2^32 - 1, well inside int64.
    return BigInteger(static_cast<std::int64_t>(value));
}

// The candidate times the common denominator of its coefficients, which
// makes every check at a point a sum of integer products.
struct IntegerForm {
    std::vector<Exponents> Monomials;
    std::vector<BigInteger> Coefficients;
    BigInteger Denominator;
    // The same in machine integers when they fit, for the fast path.
    std::optional<std::vector<std::int64_t>> SmallCoefficients;
    std::optional<std::int64_t> SmallDenominator;

    IntegerForm(std::vector<Exponents> monomials, const std::vector<Rational>& coefficients)
        : Monomials(std::move(monomials)), Denominator(1)
    {
        for (const Rational& c : coefficients)
            Denominator = Denominator / BigInteger::Gcd(Denominator, c.Denominator()) * c.Denominator();
        std::vector<std::int64_t> small;
        for (const Rational& c : coefficients) {
            Coefficients.push_back(c.Numerator() * (Denominator / c.Denominator()));
            if (const auto s = Coefficients.back().ToInt64())
                small.push_back(*s);
        }
        SmallDenominator = Denominator.ToInt64();
        if (small.size() == Coefficients.size())
            SmallCoefficients = std::move(small);
    }

    bool Holds(const FitPoint& p) const
    {
        if (const auto fast = HoldsFast(p))
            return *fast;
        BigInteger sum = 0;
        for (std::size_t j = 0; j < Monomials.size(); ++j)
            sum = sum + Coefficients[j] * Power(p.At[0], Monomials[j][0]) * Power(p.At[1], Monomials[j][1]);
        return sum == Denominator * Value(p.Value);
    }

    // Nothing when a product or the sum leaves 128 bits: then the exact path decides.
    std::optional<bool> HoldsFast(const FitPoint& p) const
    {
        if (!SmallCoefficients || !SmallDenominator)
            return std::nullopt;
        __int128 sum = 0;
        for (std::size_t j = 0; j < Monomials.size(); ++j) {
            __int128 term = (*SmallCoefficients)[j];
            for (int v = 0; v < 2; ++v)
                for (int e = 0; e < Monomials[j][v]; ++e)
                    if (__builtin_mul_overflow(term, __int128{p.At[v]}, &term))
                        return std::nullopt;
            if (__builtin_add_overflow(sum, term, &sum))
                return std::nullopt;
        }
        __int128 want;
        if (__builtin_mul_overflow(__int128{*SmallDenominator}, __int128{p.Value}, &want))
            return std::nullopt;
        return sum == want;
    }
};

struct Row {
    std::vector<Rational> Coefficients;
    Rational Value;
    std::size_t Pivot;
};

// Takes from `target` the multiple of `pivotRow` that makes it 0 at that row's pivot.
void EliminatePivot(Row& target, const Row& pivotRow)
{
    const Rational f = target.Coefficients[pivotRow.Pivot];
    if (f.IsZero())
        return;
    for (std::size_t j = 0; j < target.Coefficients.size(); ++j)
        target.Coefficients[j] = target.Coefficients[j] - f * pivotRow.Coefficients[j];
    target.Value = target.Value - f * pivotRow.Value;
}

enum class Trial { Fits, Breaks, TooFew };

struct TrialResult {
    Trial What = Trial::TooFew;
    Polynomial Formula;
    std::size_t Breaking = 0;
};

// Does one polynomial of total degree at most `degree` give every point?
TrialResult TryDegree(const std::vector<FitPoint>& points, const std::vector<std::size_t>& order,
                      const std::vector<int>& holes, int degree)
{
    const std::vector<Exponents> monomials = Monomials(degree, static_cast<int>(holes.size()));
    const std::size_t m = monomials.size();
    // Kept in reduced row echelon form: each row is 1 at its pivot and 0 at the other rows' pivots.
    std::vector<Row> rows;
    std::vector<bool> used(points.size(), false);
    for (std::size_t k = 0; k < order.size() && rows.size() < m; ++k) {
        const FitPoint& p = points[order[k]];
        Row r{std::vector<Rational>(m), Value(p.Value), 0};
        for (std::size_t j = 0; j < m; ++j)
            r.Coefficients[j] = Power(p.At[0], monomials[j][0]) * Power(p.At[1], monomials[j][1]);
        for (const Row& row : rows)
            EliminatePivot(r, row);
        const auto q = std::find_if(r.Coefficients.begin(), r.Coefficients.end(),
                                    [](const Rational& c) { return !c.IsZero(); });
        if (q == r.Coefficients.end()) {
            // Determined by the points before it: it confirms them or breaks them.
            if (!r.Value.IsZero())
                return {Trial::Breaks, {}, order[k]};
            continue;
        }
        r.Pivot = static_cast<std::size_t>(q - r.Coefficients.begin());
        const Rational lead = *q;
        for (Rational& c : r.Coefficients)
            c = c / lead;
        r.Value = r.Value / lead;
        for (Row& row : rows)
            EliminatePivot(row, r);
        rows.push_back(std::move(r));
        used[order[k]] = true;
    }
    if (rows.size() < m)
        return {};

    std::vector<Rational> coefficients(m);
    for (const Row& row : rows)
        coefficients[row.Pivot] = row.Value;
    const IntegerForm form(monomials, coefficients);
    std::size_t confirming = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (used[i])
            continue;
        if (!form.Holds(points[i]))
            return {Trial::Breaks, {}, i};
        ++confirming;
    }
    if (confirming == 0)
        return {};
    TrialResult fits{Trial::Fits, {holes, {}}, 0};
    for (std::size_t j = 0; j < m; ++j)
        if (!coefficients[j].IsZero())
            fits.Formula.Terms.emplace(monomials[j], coefficients[j]);
    return fits;
}

}  // namespace

FitResult FitPolynomial(const std::vector<FitPoint>& points, const std::vector<int>& holes)
{
    // Nearest the smallest corner first: on a full grid the first points of
    // each degree are a triangle of the grid, which determines it at once.
    std::array<std::uint32_t, 2> corner{UINT32_MAX, UINT32_MAX};
    for (const FitPoint& p : points)
        for (int v = 0; v < 2; ++v)
            corner[v] = std::min(corner[v], p.At[v]);
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto distance = [&](std::size_t i) {
        return std::array<std::uint64_t, 2>{
            std::uint64_t{points[i].At[0] - corner[0]} + (points[i].At[1] - corner[1]),
            std::uint64_t{points[i].At[0] - corner[0]}};
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });

    FitResult result;
    for (int degree = 0; degree <= MaxFitDegree; ++degree) {
        TrialResult trial = TryDegree(points, order, holes, degree);
        if (trial.What == Trial::Fits) {
            result.What = FitResult::Kind::Found;
            result.Formula = std::move(trial.Formula);
            return result;
        }
        // A degree with too few points to decide leaves every higher one undecided too.
        if (trial.What == Trial::TooFew) {
            result.What = FitResult::Kind::Undetermined;
            return result;
        }
        result.What = FitResult::Kind::None;
        result.Breaking = trial.Breaking;
    }
    return result;
}

}  // namespace sekiran
