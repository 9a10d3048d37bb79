#include "fit/PolynomialFit.h"

#include <algorithm>
#include <numeric>
#include <memory>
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

}  // namespace

struct FitTrials::Trial {
    enum class State { Determining, Determined, Broken };
    State What = State::Determining;
    std::vector<Exponents> Monomials;
    // While determining: kept in reduced row echelon form, each row 1 at its
    // pivot and 0 at the other rows' pivots.
    std::vector<Row> Rows;
    std::vector<Rational> Coefficients;
    // Shared with a lower degree whose polynomial is the same.
    std::shared_ptr<const IntegerForm> Form;
    std::array<std::uint32_t, 2> BreakingAt{};
};

FitTrials::FitTrials(std::vector<int> holes) : holes_(std::move(holes))
{
    for (int degree = 0; degree <= MaxFitDegree; ++degree) {
        Trial& t = trials_.emplace_back();
        t.Monomials = Monomials(degree, static_cast<int>(holes_.size()));
    }
}

FitTrials::FitTrials(const FitTrials&) = default;
FitTrials::FitTrials(FitTrials&&) noexcept = default;
FitTrials& FitTrials::operator=(const FitTrials&) = default;
FitTrials& FitTrials::operator=(FitTrials&&) noexcept = default;
FitTrials::~FitTrials() = default;

bool FitTrials::AnyDetermining() const
{
    return std::any_of(trials_.begin(), trials_.end(),
                       [](const Trial& t) { return t.What == Trial::State::Determining; });
}

unsigned FitTrials::Walk(const FitPoint& p)
{
    unsigned determined = 0;
    for (std::size_t d = 0; d < trials_.size(); ++d) {
        Trial& t = trials_[d];
        if (t.What != Trial::State::Determining)
            continue;
        const std::size_t m = t.Monomials.size();
        Row r{std::vector<Rational>(m), Value(p.Value), 0};
        for (std::size_t j = 0; j < m; ++j)
            r.Coefficients[j] = Power(p.At[0], t.Monomials[j][0]) * Power(p.At[1], t.Monomials[j][1]);
        for (const Row& row : t.Rows)
            EliminatePivot(r, row);
        const auto q =
            std::find_if(r.Coefficients.begin(), r.Coefficients.end(), [](const Rational& c) { return !c.IsZero(); });
        if (q == r.Coefficients.end()) {
            // Determined by the points before it: it confirms them or breaks them.
            if (!r.Value.IsZero()) {
                t.What = Trial::State::Broken;
                t.BreakingAt = p.At;
                t.Rows.clear();
            }
            continue;
        }
        r.Pivot = static_cast<std::size_t>(q - r.Coefficients.begin());
        const Rational lead = *q;
        for (Rational& c : r.Coefficients)
            c = c / lead;
        r.Value = r.Value / lead;
        for (Row& row : t.Rows)
            EliminatePivot(row, r);
        t.Rows.push_back(std::move(r));
        if (t.Rows.size() < m)
            continue;

        t.Coefficients.assign(m, Rational());
        for (const Row& row : t.Rows)
            t.Coefficients[row.Pivot] = row.Value;
        t.Rows.clear();
        t.What = Trial::State::Determined;
        determined |= 1u << d;
        // A lower degree's monomials come first: the same polynomial is its coefficients and zeros.
        for (std::size_t e = 0; e < d && !t.Form; ++e) {
            const Trial& lower = trials_[e];
            if (lower.What != Trial::State::Determined)
                continue;
            const std::size_t n = lower.Coefficients.size();
            if (std::equal(lower.Coefficients.begin(), lower.Coefficients.end(), t.Coefficients.begin()) &&
                std::all_of(t.Coefficients.begin() + static_cast<std::ptrdiff_t>(n), t.Coefficients.end(),
                            [](const Rational& c) { return c.IsZero(); }))
                t.Form = lower.Form;
        }
        if (!t.Form)
            t.Form = std::make_shared<const IntegerForm>(t.Monomials, t.Coefficients);
    }
    return determined;
}

void FitTrials::Check(const FitPoint& p, unsigned degrees)
{
    // Degrees that share one polynomial are checked once.
    std::array<const IntegerForm*, MaxFitDegree + 1> checked{};
    std::array<bool, MaxFitDegree + 1> held{};
    for (std::size_t d = 0; d < trials_.size(); ++d) {
        Trial& t = trials_[d];
        if (!(degrees & (1u << d)) || t.What != Trial::State::Determined)
            continue;
        const auto same = std::find(checked.begin(), checked.begin() + static_cast<std::ptrdiff_t>(d), t.Form.get());
        const bool holds = same != checked.begin() + static_cast<std::ptrdiff_t>(d)
                               ? held[static_cast<std::size_t>(same - checked.begin())]
                               : t.Form->Holds(p);
        checked[d] = t.Form.get();
        held[d] = holds;
        if (!holds) {
            t.What = Trial::State::Broken;
            t.BreakingAt = p.At;
        }
    }
}

FitResult FitTrials::Result(std::uint64_t points) const
{
    FitResult result;
    for (const Trial& t : trials_) {
        switch (t.What) {
        case Trial::State::Determined: {
            const std::size_t m = t.Monomials.size();
            // It must hold on one point more than determine it.
            if (points <= m) {
                result.What = FitResult::Kind::Undetermined;
                return result;
            }
            result.What = FitResult::Kind::Found;
            result.Confirming = points - m;
            result.Formula = {holes_, {}};
            for (std::size_t j = 0; j < m; ++j)
                if (!t.Coefficients[j].IsZero())
                    result.Formula.Terms.emplace(t.Monomials[j], t.Coefficients[j]);
            return result;
        }
        // A degree with too few points to decide leaves every higher one undecided too.
        case Trial::State::Determining: result.What = FitResult::Kind::Undetermined; return result;
        case Trial::State::Broken:
            result.What = FitResult::Kind::None;
            result.BreakingAt = t.BreakingAt;
            break;
        }
    }
    return result;
}

FitResult FitPolynomial(const std::vector<FitPoint>& points, const std::vector<int>& holes)
{
    // Nearest the smallest corner first: on a full grid the first points of
    // each degree are a triangle of the grid, which determines it at once.
    // The corner itself does not change the order: it is that of x + y, then x.
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto distance = [&](std::size_t i) {
        return std::array<std::uint64_t, 2>{std::uint64_t{points[i].At[0]} + points[i].At[1], points[i].At[0]};
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });

    FitTrials trials(holes);
    for (std::size_t k = 0; k < order.size() && trials.AnyDetermining(); ++k)
        trials.Walk(points[order[k]]);
    // A point a degree walked holds for it: checking it again changes nothing.
    for (const FitPoint& p : points)
        trials.Check(p);
    return trials.Result(points.size());
}

}  // namespace sekiran
