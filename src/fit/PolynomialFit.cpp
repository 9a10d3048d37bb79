#include "fit/PolynomialFit.h"

#include <algorithm>
#include <numeric>
#include <memory>
#include <optional>
#include <set>

namespace sekiran {

namespace {

using Exponents = Polynomial::Exponents;

// By rising total degree, then by falling power of the lower-numbered hole,
// so that where the points cannot tell two terms apart the one kept does not
// depend on which hole was named first. A power at or above the number of
// counts a variable takes is left out: on those counts it is a sum of lower
// powers, so no points could ever tell it from them.
std::vector<Exponents> Monomials(int degree, const std::vector<int>& holes, const std::array<std::uint64_t, 2>& counts)
{
    const std::size_t low = holes.size() == 2 && holes[1] < holes[0] ? 1 : 0;
    std::vector<Exponents> monomials;
    for (int total = 0; total <= degree; ++total)
        for (int lower = total; lower >= 0; --lower) {
            Exponents e{};
            e[low] = lower;
            e[1 - low] = total - lower;
            if ((holes.size() == 2 || e[1] == 0) && std::uint64_t(e[0]) < counts[0] &&
                std::uint64_t(e[1]) < (holes.size() == 2 ? counts[1] : 1))
                monomials.push_back(e);
        }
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

// A polynomial that may give every point but one, the one it leaves out.
struct Dissent {
    std::shared_ptr<const IntegerForm> Form;
    std::array<std::uint32_t, 2> LeftOut{};
};

struct FitTrials::Trial {
    enum class State { Determining, Determined, Broken };
    State What = State::Determining;
    std::vector<Exponents> Monomials;
    // While determining: kept in reduced row echelon form, each row 1 at its
    // pivot and 0 at the other rows' pivots.
    std::vector<Row> Rows;
    // The points that gave the rows.
    std::vector<FitPoint> Basis;
    // While determining, once a point depended on the rows: a polynomial per
    // term that no row pivots on, all of which vanish at a point exactly when
    // its terms depend on the rows' (they span the null space of the rows),
    // and the rows' solution. Such points are then checked on machine
    // integers, not by exact elimination.
    std::vector<IntegerForm> Kernel;
    std::shared_ptr<const IntegerForm> Current;
    std::vector<Rational> Coefficients;
    // Shared with a lower degree whose polynomial is the same.
    std::shared_ptr<const IntegerForm> Form;
    // Determined: the first points beyond the basis that it gave, all of them while HeldAll.
    std::vector<FitPoint> Held;
    bool HeldAll = true;
    std::array<std::uint32_t, 2> BreakingAt{};
    // Broken: the polynomials that still give every point checked but one.
    std::vector<Dissent> Dissents;

    // Walks one point; true when it determined the polynomial.
    bool Walk(const FitPoint& p)
    {
        if (Current && std::all_of(Kernel.begin(), Kernel.end(), [&](const IntegerForm& k) {
                return k.Holds({p.At, 0});
            })) {
            if (!Current->Holds(p)) {
                What = State::Broken;
                BreakingAt = p.At;
                Rows.clear();
                Kernel = {};
                Current.reset();
            }
            return false;
        }
        const std::size_t m = Monomials.size();
        Row r{std::vector<Rational>(m), Value(p.Value), 0};
        for (std::size_t j = 0; j < m; ++j)
            r.Coefficients[j] = Power(p.At[0], Monomials[j][0]) * Power(p.At[1], Monomials[j][1]);
        for (const Row& row : Rows)
            EliminatePivot(r, row);
        const auto q =
            std::find_if(r.Coefficients.begin(), r.Coefficients.end(), [](const Rational& c) { return !c.IsZero(); });
        if (q == r.Coefficients.end()) {
            // Determined by the points before it: it confirms them or breaks them.
            if (!r.Value.IsZero()) {
                What = State::Broken;
                BreakingAt = p.At;
                Rows.clear();
            } else {
                // Runs that cannot fix a term: the next such points take the fast path.
                MakeKernel();
            }
            return false;
        }
        r.Pivot = static_cast<std::size_t>(q - r.Coefficients.begin());
        const Rational lead = *q;
        for (Rational& c : r.Coefficients)
            c = c / lead;
        r.Value = r.Value / lead;
        for (Row& row : Rows)
            EliminatePivot(row, r);
        Rows.push_back(std::move(r));
        Basis.push_back(p);
        if (Rows.size() < m) {
            Kernel = {};
            Current.reset();
            return false;
        }
        Coefficients = Solution();
        Rows.clear();
        Kernel = {};
        Current.reset();
        What = State::Determined;
        return true;
    }

    void MakeKernel()
    {
        const std::size_t m = Monomials.size();
        std::vector<bool> pivot(m);
        for (const Row& row : Rows)
            pivot[row.Pivot] = true;
        Kernel = {};
        for (std::size_t f = 0; f < m; ++f) {
            if (pivot[f])
                continue;
            std::vector<Rational> n(m);
            n[f] = Rational(1);
            for (const Row& row : Rows)
                n[row.Pivot] = -row.Coefficients[f];
            Kernel.emplace_back(Monomials, n);
        }
        Current = std::make_shared<const IntegerForm>(Monomials, Solution());
    }

    // The rows' solution with 0 for every term that no row pivots on.
    std::vector<Rational> Solution() const
    {
        std::vector<Rational> coefficients(Monomials.size(), Rational());
        for (const Row& row : Rows)
            coefficients[row.Pivot] = row.Value;
        return coefficients;
    }

    static constexpr std::size_t MostHeld = 64;

    void Hold(const FitPoint& p)
    {
        if (!HeldAll || InBasis(p))
            return;
        if (Held.size() == MostHeld) {
            HeldAll = false;
            Held = {};
        } else {
            Held.push_back(p);
        }
    }

    // The first point that breaks the polynomial: it, or one of the points
    // that determined it, may be the only point the truth misses. The
    // polynomial without one of those must give the points checked before,
    // which are known while few.
    void Break(const FitPoint& p)
    {
        What = State::Broken;
        BreakingAt = p.At;
        Dissents.push_back({Form, p.At});
        if (HeldAll)
            AddBasisDissents(p);
        Held = {};
    }

    // Without basis point k the polynomial through the others and `p` is
    // P + a * L_k, where L_k is 1 at point k and 0 at the others: the k-th
    // column of the inverse of the basis' matrix of terms.
    void AddBasisDissents(const FitPoint& p)
    {
        const std::size_t m = Monomials.size();
        const auto terms = [&](const FitPoint& at) {
            std::vector<Rational> row(m);
            for (std::size_t j = 0; j < m; ++j)
                row[j] = Power(at.At[0], Monomials[j][0]) * Power(at.At[1], Monomials[j][1]);
            return row;
        };
        std::vector<std::vector<Rational>> a;
        for (std::size_t i = 0; i < m; ++i) {
            a.push_back(terms(Basis[i]));
            a.back().resize(2 * m);
            a.back()[m + i] = Rational(1);
        }
        for (std::size_t c = 0; c < m; ++c) {
            const std::size_t pivot = static_cast<std::size_t>(
                std::find_if(a.begin() + static_cast<std::ptrdiff_t>(c), a.end(),
                             [&](const std::vector<Rational>& row) { return !row[c].IsZero(); }) -
                a.begin());
            std::swap(a[c], a[pivot]);
            const Rational lead = a[c][c];
            for (Rational& x : a[c])
                x = x / lead;
            for (std::size_t r = 0; r < m; ++r)
                if (r != c && !a[r][c].IsZero()) {
                    const Rational f = a[r][c];
                    for (std::size_t j = c; j < 2 * m; ++j)
                        a[r][j] = a[r][j] - f * a[c][j];
                }
        }
        const std::vector<Rational> atP = terms(p);
        Rational missed = Value(p.Value);
        for (std::size_t j = 0; j < m; ++j)
            missed = missed - Coefficients[j] * atP[j];
        for (std::size_t k = 0; k < m; ++k) {
            Rational lk;
            for (std::size_t j = 0; j < m; ++j)
                lk = lk + a[j][m + k] * atP[j];
            if (lk.IsZero())
                continue;
            const Rational scale = missed / lk;
            std::vector<Rational> q = Coefficients;
            for (std::size_t j = 0; j < m; ++j)
                q[j] = q[j] + scale * a[j][m + k];
            auto form = std::make_shared<const IntegerForm>(Monomials, q);
            if (std::all_of(Held.begin(), Held.end(), [&](const FitPoint& h) { return form->Holds(h); }))
                Dissents.push_back({std::move(form), Basis[k].At});
        }
    }

    bool InBasis(const FitPoint& p) const
    {
        return std::any_of(Basis.begin(), Basis.end(), [&](const FitPoint& b) { return b.At == p.At; });
    }
};

FitTrials::FitTrials(std::vector<int> holes, std::array<std::uint64_t, 2> counts) : holes_(std::move(holes))
{
    for (int degree = 0; degree <= MaxFitDegree; ++degree) {
        Trial& t = trials_.emplace_back();
        t.Monomials = Monomials(degree, holes_, counts);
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
        if (t.What != Trial::State::Determining || !t.Walk(p))
            continue;
        determined |= 1u << d;
        // A lower degree's monomials come first: the same polynomial is its coefficients and zeros.
        for (std::size_t e = 0; e < d && !t.Form; ++e) {
            const Trial& lower = trials_[e];
            if (lower.What != Trial::State::Determined)
                continue;
            const std::size_t n = lower.Coefficients.size();
            if (n <= t.Coefficients.size() &&
                std::equal(lower.Coefficients.begin(), lower.Coefficients.end(), t.Coefficients.begin()) &&
                std::equal(lower.Monomials.begin(), lower.Monomials.end(), t.Monomials.begin()) &&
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
        if (!(degrees & (1u << d)))
            continue;
        if (t.What == Trial::State::Broken) {
            std::erase_if(t.Dissents,
                          [&](const Dissent& dissent) { return dissent.LeftOut != p.At && !dissent.Form->Holds(p); });
            continue;
        }
        if (t.What != Trial::State::Determined)
            continue;
        const auto same = std::find(checked.begin(), checked.begin() + static_cast<std::ptrdiff_t>(d), t.Form.get());
        const bool holds = same != checked.begin() + static_cast<std::ptrdiff_t>(d)
                               ? held[static_cast<std::size_t>(same - checked.begin())]
                               : t.Form->Holds(p);
        checked[d] = t.Form.get();
        held[d] = holds;
        if (!holds)
            t.Break(p);
        else
            t.Hold(p);
    }
}

FitResult FitTrials::Result(std::uint64_t points) const
{
    FitResult result;
    for (const Trial& t : trials_) {
        // Where the points cannot tell some terms from others, those are left out.
        if (t.What == Trial::State::Determined || t.What == Trial::State::Determining) {
            const std::vector<Rational> coefficients =
                t.What == Trial::State::Determined ? t.Coefficients : t.Solution();
            const std::size_t m = t.What == Trial::State::Determined ? t.Monomials.size() : t.Rows.size();
            // It must hold on one point more than determine it; with too
            // few points to decide, every higher degree is undecided too.
            if (points <= m) {
                result.What = FitResult::Kind::Undetermined;
                return result;
            }
            result.What = FitResult::Kind::Found;
            result.Confirming = points - m;
            result.Formula = {holes_, {}};
            for (std::size_t j = 0; j < coefficients.size(); ++j)
                if (!coefficients[j].IsZero())
                    result.Formula.Terms.emplace(t.Monomials[j], coefficients[j]);
            return result;
        }
        result.What = FitResult::Kind::None;
        result.BreakingAt = t.BreakingAt;
    }
    // The lowest degree whose polynomial gives every point but one, and is
    // confirmed beyond the points that determine it, names that point.
    for (const Trial& t : trials_)
        if (!t.Dissents.empty() && points > t.Monomials.size() + 1) {
            result.BreakingAt = t.Dissents.front().LeftOut;
            break;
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

    std::array<std::set<std::uint32_t>, 2> counts;
    for (const FitPoint& p : points)
        for (int v = 0; v < 2; ++v)
            counts[v].insert(p.At[v]);
    FitTrials trials(holes, {counts[0].size(), counts[1].size()});
    for (std::size_t k = 0; k < order.size() && trials.AnyDetermining(); ++k)
        trials.Walk(points[order[k]]);
    // A point a degree walked holds for it: checking it again changes nothing.
    for (const FitPoint& p : points)
        trials.Check(p);
    return trials.Result(points.size());
}

}  // namespace sekiran
