#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "fit/Rational.h"

namespace sekiran {

// A polynomial in one or two variables, each the stones of a hole.
struct Polynomial {
    using Exponents = std::array<int, 2>;  // one per variable; the second is 0 with one variable

    std::vector<int> Holes;               // the variables' hole numbers
    std::map<Exponents, Rational> Terms;  // no zero coefficient

    // The canonical text: terms by falling total degree, ties by falling
    // power of the lower-numbered hole; a coefficient ("p" or "p/q") left out
    // when it is 1; factors "h3" or "h3^2" joined by "*"; " + " and " - "
    // between terms. "7*h1*h2 + 5*h1 + 6", "1/2*h2^2 - h2", "0".
    std::string Text() const;
};

}  // namespace sekiran
