#include "scoring/scoring.hpp"

#include <utility>

#include "scoring/examinees.hpp"
#include "scoring/ranking.hpp"

namespace scoring {

std::variant<ScoredClass, Errors> score_class(std::string_view bytes, const Choices& choices,
                                              const numbers::NumberFormat& fmt)
{
    auto examinees = read_examinees(bytes, choices, fmt);
    if (Errors* refused = std::get_if<Errors>(&examinees)) {
        return std::move(*refused);
    }
    auto ranked = rank_examinees(std::get<Examinees>(std::move(examinees)), choices);
    if (Errors* refused = std::get_if<Errors>(&ranked)) {
        return std::move(*refused);
    }
    return ScoredClass(std::get<RankedClass>(std::move(ranked)));
}

}  // namespace scoring
