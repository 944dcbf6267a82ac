/*
 * Chains reading and ranking: what read_examinees returns, errors included, goes straight to
 * score_examinees, whose default loop runs one block.
 */
#include "scoring/scoring.hpp"

#include "scoring/examinees.hpp"
#include "scoring/ranking.hpp"

namespace scoring {

std::variant<ScoredClass, Errors> score_class(std::string_view bytes, const Choices& choices,
                                              const numbers::NumberFormat& fmt)
{
    return score_examinees(read_examinees(bytes, choices, fmt), choices);
}

}  // namespace scoring
