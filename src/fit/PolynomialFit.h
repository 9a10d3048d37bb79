#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fit/Polynomial.h"

namespace sekiran {

// One run of a sweep: the stones of the varied holes, and a number it gave.
struct FitPoint {
    std::array<std::uint32_t, 2> At{};  // the second is unused with one variable
    std::uint64_t Value = 0;
};

struct FitResult {
    enum class Kind {
        Found,         // one polynomial gives every point
        None,          // no polynomial of total degree <= 4 does
        Undetermined,  // too few points to find one and confirm it on another
    };
    Kind What = Kind::Undetermined;
    Polynomial Formula;            // Found
    std::uint64_t Confirming = 0;  // Found: the points beyond those that determine it, all given by it
    // None: the one point that a polynomial of every other point misses,
    // else the first point that breaks the quartic candidate.
    std::array<std::uint32_t, 2> BreakingAt{};
};

inline constexpr int MaxFitDegree = 4;

// The fit of one number, fed its points one at a time: every degree up to 4
// is tried at once, so no point needs to be kept. Of the polynomials that
// give every point, the one found has the lowest powers: a term the points
// cannot tell from lower ones is left out (on two counts of a hole, h2^2 is
// h2), so it is the only one of its degree whose power of each hole is
// below the number of its counts. A point is first walked
// (the points that determine a degree are the first independent ones
// walked), then, once its degree is determined, checked: a degree holds
// when its polynomial gives every point checked. The caller walks points in
// the order that picks the determining points and checks every point that
// a determined degree has not walked, in the order that names the first
// point it misses.
class FitTrials {
public:
    // `counts`: how many different counts each variable takes at most; a
    // power at or above it is never tried.
    explicit FitTrials(std::vector<int> holes, std::array<std::uint64_t, 2> counts = {UINT64_MAX, UINT64_MAX});
    FitTrials(const FitTrials&);
    FitTrials(FitTrials&&) noexcept;
    FitTrials& operator=(const FitTrials&);
    FitTrials& operator=(FitTrials&&) noexcept;
    ~FitTrials();

    // True while a degree still takes points to determine its polynomial.
    bool AnyDetermining() const;
    // Walks the point for every degree still determining; returns the mask of degrees it determined.
    unsigned Walk(const FitPoint& p);
    // Checks the point for the degrees in `degrees` (a mask) that are determined and unbroken.
    void Check(const FitPoint& p, unsigned degrees = AllDegrees);

    // The lowest degree that holds, from `points` points in all.
    FitResult Result(std::uint64_t points) const;

    static constexpr unsigned AllDegrees = (1u << (MaxFitDegree + 1)) - 1;

private:
    struct Trial;

    std::vector<int> holes_;
    std::vector<Trial> trials_;  // one per degree
};

// The polynomial of lowest total degree, at most 4, that gives every point,
// in exact arithmetic, with the lowest powers where the points leave a
// choice: it is found on as few points as determine it, taken nearest the
// smallest corner first, and must then hold on every other point, of which
// there must be at least one. `holes` names the variables (one or two).
FitResult FitPolynomial(const std::vector<FitPoint>& points, const std::vector<int>& holes);

}  // namespace sekiran
