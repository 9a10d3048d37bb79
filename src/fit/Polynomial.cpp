#include "fit/Polynomial.h"

#include <algorithm>
#include <utility>

namespace sekiran {

std::string Polynomial::Text() const
{
    // Variable indices in hole order, so the text does not depend on which hole was named first.
    std::vector<int> byHole(Holes.size());
    for (std::size_t i = 0; i < byHole.size(); ++i)
        byHole[i] = static_cast<int>(i);
    std::sort(byHole.begin(), byHole.end(), [&](int a, int b) { return Holes[a] < Holes[b]; });

    std::vector<std::pair<Exponents, const Rational*>> terms;
    for (const auto& [exponents, coefficient] : Terms)
        if (!coefficient.IsZero())
            terms.emplace_back(exponents, &coefficient);
    const auto key = [&](const Exponents& e) {
        std::vector<int> k{e[0] + e[1]};
        for (int v : byHole)
            k.push_back(e[v]);
        return k;
    };
    std::sort(terms.begin(), terms.end(), [&](const auto& a, const auto& b) { return key(a.first) > key(b.first); });

    if (terms.empty())
        return "0";
    std::string text;
    for (const auto& [exponents, coefficient] : terms) {
        const bool negative = coefficient->Numerator().Negative();
        if (text.empty())
            text += negative ? "-" : "";
        else
            text += negative ? " - " : " + ";
        const std::string magnitude = (negative ? -*coefficient : *coefficient).ToString();
        std::string factors;
        for (int v : byHole) {
            if (exponents[v] == 0)
                continue;
            if (!factors.empty())
                factors += '*';
            factors += "h" + std::to_string(Holes[v]);
            if (exponents[v] > 1)
                factors += "^" + std::to_string(exponents[v]);
        }
        if (factors.empty())
            text += magnitude;
        else if (magnitude == "1")
            text += factors;
        else
            text += magnitude + "*" + factors;
    }
    return text;
}

}  // namespace sekiran
