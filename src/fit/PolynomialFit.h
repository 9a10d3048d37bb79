#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
    Polynomial Formula;        // Found
    std::size_t Breaking = 0;  // None: the first point, in the given order, that the quartic candidate misses
};

inline constexpr int MaxFitDegree = 4;

// The polynomial of lowest total degree, at most 4, that gives every point,
// in exact arithmetic: it is found on as few points as determine it, taken
// nearest the smallest corner first, and must then hold on every other point,
// of which there must be at least one. `holes` names the variables (one or two).
FitResult FitPolynomial(const std::vector<FitPoint>& points, const std::vector<int>& holes);

}  // namespace sekiran
