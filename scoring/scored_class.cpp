/*
 * Builds the per-rank tables of a ranked class once, then answers for single examinees by looking
 * them up. The constructor has rank_tables compute both tables with the given loop; row and
 * figures read them afterwards, so a row needs no new quantile.
 */
#include "scoring/scored_class.hpp"

#include <utility>

#include "scoring/detail/quantiles.hpp"

namespace scoring {

void one_block(std::size_t n, const BlockBody& body)
{
    if (n > 0) {
        body(0, n);
    }
}

ScoredClass::ScoredClass(RankedClass ranked, const BlockLoop& loop) : RankedClass(std::move(ranked))
{
    // Works from *this, because ranked has already been moved from.
    RankTables tables = rank_tables(*this, loop);
    z_at_ = std::move(tables.z_at);
    place_at_ = std::move(tables.place_at);
}

Row ScoredClass::row(std::size_t i) const
{
    Row row;
    row.id = ids[i];
    row.score_text = score_texts[i];
    row.score = scores[i];
    row.rank = rank(i);
    if (row.rank) {
        row.figures = figures(*row.rank);
    }
    for (const CarriedColumn& column : more_ids) {
        row.more_ids.emplace_back(column.texts[i]);
    }
    row.place = place(i);
    for (const CarriedColumn& column : kept) {
        row.kept.emplace_back(column.texts[i]);
    }
    return row;
}

estimate::Estimate ScoredClass::figures(double k) const
{
    return figures(k, estimate::spread_of(summary.reliability));
}

estimate::Estimate ScoredClass::figures(double k, const estimate::Spread& spread) const
{
    const auto N = static_cast<std::int32_t>(summary.examinees);
    // The cast drops a half: k = 2.5 reads slot 2.
    const double z = z_at_[static_cast<std::size_t>(k)];
    return estimate::from_quantile(spread, estimate::percentile(k, N), z);
}

}  // namespace scoring
