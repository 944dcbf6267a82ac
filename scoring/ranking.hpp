#pragma once

// A class's examinees ranked: the reliability the figures take (given, or
// Cronbach's alpha over the items), every examinee's mid-rank, and the
// summary.

#include <variant>

#include "scoring/examinees.hpp"
#include "scoring/scored_class.hpp"
#include "scoring/scoring.hpp"

namespace scoring {

// The ranked class of examinees: with choices.items, alpha (KR-20 for 0/1
// items) and Feldt's interval over the rows with every item scored; r as
// choices.reliability gives it, else alpha, which must be defined and lie in
// [0, 1]; ties share their mid-rank (estimate::twice_mid_ranks_of_runs, from
// the examinees' sorted runs where they were sorted); the scores' mean and
// standard deviation.  Refuses a class without a reliability, without a
// score, or with more scores than a rank of 32 bits holds twice.
std::variant<RankedClass, Errors> rank_examinees(Examinees examinees, const Choices& choices);

// The steps of score_class after the reading: the examinees read (or what
// is wrong with them) ranked, then scored, the blocks of their quantiles
// run by loop (ScoredClass).
std::variant<ScoredClass, Errors> score_examinees(std::variant<Examinees, Errors> read,
                                                  const Choices& choices, const BlockLoop& loop = one_block);

}  // namespace scoring
