/*
 * Turns the examinees read from a class into twice mid-ranks and summary figures, or into the one
 * reason the class cannot be scored. score_examinees passes reading errors through, calls
 * rank_examinees, and builds the scored class from its result. Within rank_examinees the
 * reliability is settled first, because the item analysis takes it from the summary; ranking, mean
 * and deviation follow. The examinees' columns are moved into the result last, once nothing more
 * reads them.
 */
#include "scoring/ranking.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "estimate/items.hpp"
#include "estimate/ranks.hpp"
#include "estimate/reliability.hpp"

namespace scoring {

namespace {

// A refusal of the class as a whole: one error, and 0 for the count of refused cells beyond those
// described.
Errors fail(Problem problem)
{
    Error e;
    e.problem = problem;
    return Errors{{std::move(e)}, 0};
}

// The reliability the figures take, into summary; what is wrong with it.
std::optional<Errors> reliability(const Examinees& examinees, const Choices& choices, Summary& summary)
{
    const std::vector<std::size_t>& items = examinees.columns.items;
    if (!items.empty()) {
        // Alpha is worked out even when the user gave a reliability, so that the summary can still
        // show it; only its use as the reliability depends on the choice.
        const estimate::Reliability alpha =
            estimate::cronbach_alpha_of_cells(examinees.item_cells, items.size());
        summary.items = alpha.items;
        summary.alpha_examinees = alpha.examinees;
        summary.kr20 = alpha.dichotomous;
        if (alpha.estimate) {
            summary.alpha = alpha.estimate->alpha;
            summary.alpha_lower = alpha.estimate->lower;
            summary.alpha_upper = alpha.estimate->upper;
        }
        // An undefined or out-of-range alpha refuses the class only here, where alpha would have
        // to serve as the reliability.
        if (!choices.reliability) {
            if (!alpha.estimate) {
                Errors e = fail(Problem::alpha_undefined);
                e.errors.front().alpha_status = alpha.status;
                return e;
            }
            if (estimate::check_reliability(alpha.estimate->alpha)) {
                Errors e = fail(Problem::alpha_out_of_range);
                e.errors.front().value = alpha.estimate->alpha;
                return e;
            }
            summary.reliability = alpha.estimate->alpha;
            summary.source = ReliabilitySource::alpha;
        }
    }
    // A given reliability wins over alpha; without one and without items there is nothing to take.
    if (choices.reliability) {
        summary.reliability = *choices.reliability;
        summary.source = ReliabilitySource::given;
    } else if (items.empty()) {
        return fail(Problem::no_reliability);
    }
    return std::nullopt;
}

// Items scored against a key: each item's key, its options' figures (by
// answer, the omission last) and the miskeyed flag.
void add_options(const Examinees& examinees, std::vector<estimate::ItemFigures>& items)
{
    // keyed[j][c] tells whether answer option c of item j is in its key; an item may have several
    // right answers.
    std::vector<std::vector<bool>> keyed(items.size());
    for (std::size_t j = 0; j < items.size(); ++j) {
        const std::vector<std::string>& key = examinees.key[j];
        for (const std::string& answer : examinees.answer_options[j]) {
            keyed[j].push_back(std::find(key.begin(), key.end(), answer) != key.end());
        }
    }
    std::vector<estimate::ItemOptions> options =
        estimate::analyse_options(examinees.answers, items.size(), keyed, examinees.scores);
    for (std::size_t j = 0; j < items.size(); ++j) {
        std::vector<estimate::OptionFigures>& figures = options[j].options;
        // Slot 0 of the figures is the omission, so option c - 1 belongs to slot c.
        for (std::size_t c = 1; c < figures.size(); ++c) {
            figures[c].answer = examinees.answer_options[j][c - 1];
        }
        // Moves the omission from first to last: omission, A, B becomes A, B, omission. The
        // answers above must be named before this, while the slots are still offset by one.
        std::rotate(figures.begin(), figures.begin() + 1, figures.end());
        items[j].options = std::move(figures);
        items[j].key = examinees.key[j];
        items[j].miskeyed = options[j].miskeyed;
        items[j].maximum_source = estimate::MaximumSource::key;
    }
}

}  // namespace

std::variant<RankedClass, Errors> rank_examinees(Examinees examinees, const Choices& choices)
{
    RankedClass ranked;
    Summary& summary = ranked.summary;
    summary.blank_items_zeroed = examinees.blank_items_zeroed;
    summary.rows_with_blank_items = examinees.rows_with_blank_items;
    if (std::optional<Errors> refused = reliability(examinees, choices, summary)) {
        return *std::move(refused);
    }
    if (!examinees.columns.items.empty()) {
        summary.item_analysis =
            estimate::analyse_item_cells(examinees.item_cells, examinees.columns.items.size(),
                                         examinees.layout.item_maxima, summary.reliability, summary.alpha);
        if (!examinees.key.empty()) {
            add_options(examinees, summary.item_analysis->items);
        }
    }
    examinees.item_cells.clear();

    // Mid-ranks are whole or halves, so twice a rank is a whole number.
    std::vector<std::vector<estimate::Keyed>> runs = std::move(examinees.sorted_runs);
    // Without runs sorted beforehand, the scores are sorted here as a single run.
    if (runs.empty()) {
        runs.push_back(estimate::sorted_keys(examinees.scores));
    }
    const std::size_t N = estimate::scores_in(runs);
    summary.examinees = N;
    // scores has an entry for the missing too, while the runs hold only actual scores: 30 entries
    // with 28 in the runs leave 2 missing.
    summary.missing = examinees.scores.size() - N;
    if (N == 0) {
        return fail(Problem::no_scores);
    }
    // The quantiles take the count as an int32. The bound also keeps twice the highest rank, at
    // most 4294967294, within a uint32.
    if (N > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return fail(Problem::too_many_examinees);
    }
    // Scores 50, 60, 60, 70 have mid-ranks 1, 2.5, 2.5, 4, kept as 2, 5, 5, 8; a missing score has
    // 0.
    ranked.twice_ranks = estimate::twice_mid_ranks_of_runs(runs, examinees.scores.size());
    // Swapping with an empty vector gives the runs' memory back at once, which clear() need not
    // do.
    std::vector<std::vector<estimate::Keyed>>().swap(runs);
    // Must come before the scores are moved into ranked below.
    const estimate::ScoreSummary scores = estimate::summarize(examinees.scores);
    summary.mean = scores.mean;
    summary.sd = scores.sd;

    ranked.has_id = examinees.has_id;
    ranked.id_header = std::move(examinees.id_header);
    ranked.ids = std::move(examinees.ids);
    ranked.score_texts = std::move(examinees.score_texts);
    ranked.scores = std::move(examinees.scores);
    ranked.format = std::move(examinees.format);
    ranked.header = examinees.columns.header;
    ranked.score_column = examinees.columns.score;
    ranked.id_column = examinees.columns.id;
    ranked.item_columns = std::move(examinees.columns.items);
    ranked.column_names = std::move(examinees.column_names);
    ranked.score_source = examinees.score_source;
    ranked.total_columns = std::move(examinees.total_columns);
    ranked.layout = std::move(examinees.layout);
    ranked.more_ids = std::move(examinees.more_ids);
    ranked.kept = std::move(examinees.kept);
    return ranked;
}

std::variant<ScoredClass, Errors> score_examinees(std::variant<Examinees, Errors> read,
                                                  const Choices& choices, const BlockLoop& loop)
{
    // What reading refused is handed on unchanged, and nothing is ranked.
    if (Errors* refused = std::get_if<Errors>(&read)) {
        return std::move(*refused);
    }
    auto ranked = rank_examinees(std::get<Examinees>(std::move(read)), choices);
    if (Errors* refused = std::get_if<Errors>(&ranked)) {
        return std::move(*refused);
    }
    return ScoredClass(std::get<RankedClass>(std::move(ranked)), loop);
}

}  // namespace scoring
