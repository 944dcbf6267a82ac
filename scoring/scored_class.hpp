#pragma once

// A scored class: every examinee's id, score as written, mid-rank and
// figures, and the class's summary, column by column so that a million
// examinees fit in little memory.  What the writers of report/ turn into
// bytes; they compute nothing of it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "estimate/estimate.hpp"
#include "estimate/items.hpp"
#include "scoring/text_column.hpp"
#include "table/csv.hpp"

namespace scoring {

// One examinee, in input order.
struct Row {
    std::string id;               // the id cell's text; empty when the class has no id column
    std::string score_text;       // the score cell's text as typed (trimmed); empty when missing
    std::optional<double> score;  // nothing when the score is missing
    std::optional<double> rank;   // k, a mid-rank for ties; nothing when the score is missing
    std::optional<estimate::Estimate> figures;  // nothing when the score is missing
    std::vector<std::string> more_ids{};        // the texts of the id columns after the first
    std::optional<std::uint32_t> place{};       // 1 for the highest score; nothing when it is missing
    std::vector<std::string> kept{};            // the texts of the columns kept (--keep)
};

// Where the reliability coefficient came from.
enum class ReliabilitySource { given, alpha };

struct Summary {
    std::size_t examinees = 0;  // N: rows with a score
    std::size_t missing = 0;    // rows without one
    double reliability = 0;     // the r used
    ReliabilitySource source = ReliabilitySource::given;
    // From --items: Cronbach's alpha (KR-20 when every item is 0/1) with
    // Feldt's 95% interval, over the examinees with every item scored.
    std::optional<double> alpha, alpha_lower, alpha_upper;
    bool kr20 = false;
    std::size_t items = 0;            // item columns, when given
    std::size_t alpha_examinees = 0;  // examinees alpha was computed over
    std::optional<double> mean, sd;   // of the scores present (sd with n - 1)
    // From --items: blank item cells scored 0 (in rows with another item
    // scored), and the rows that held them.
    std::size_t blank_items_zeroed = 0;
    std::size_t rows_with_blank_items = 0;
    // From --items: what each item did and the test's totals, over the item
    // cells as scored (blanks zeroed where they were), with the points row's
    // maxima, the reliability used and alpha where it is defined.
    std::optional<estimate::ItemAnalysis> item_analysis;
};

using TextColumn = PackedTexts<32>;

// How the score column was taken: as given (--score), as the items' total
// (--items alone), as the last column whose header names a total, or as the
// last column that holds data.
enum class ScoreSource { given, items_total, total_name, last_column };
// A record of the file that is not a pupil's: a summary of the class under
// it (its average, highest score...) or the items' points, left out.
struct LeftOutRow {
    std::size_t line = 0;
    std::string label;    // the cell that names it, trimmed
    bool points = false;  // the items' points, else a summary

    friend bool operator==(const LeftOutRow&, const LeftOutRow&) = default;
};

// Where the class lies in its file: the header's lines, the lines above it
// that were skipped, the records left out as not pupils, and the items'
// maxima that a points row gives.  Lines are the file's (a sheet's rows),
// 0 where there is none.
struct Layout {
    std::size_t header_first = 0, header_last = 0;
    std::size_t skipped_first = 0, skipped_last = 0;
    std::string skipped_text;  // the first skipped line's first filled cell, trimmed
    // The first max_left_out_shown records left out, in file order, and how
    // many were.
    std::vector<LeftOutRow> left_out;
    std::size_t left_out_count = 0;
    // Each item's maximum, in the order of the items; empty without a
    // points row, nothing for an item whose points cell is not a number.
    std::vector<std::optional<double>> item_maxima;
    // The row that held the key (Choices::key_row): its line, 0 where the
    // key was given as answers, and its label cell's text, trimmed.
    std::size_t key_line = 0;
    std::string key_label;
    // The examinees read as absent because the numbered item columns
    // (the numbered run of the header, without items given) were all blank though their score cell
    // held a number.
    std::size_t absent_by_blank_items = 0;
    std::size_t blank_items_first = 0, blank_items_last = 0;  // the run's first and last columns, 0-based
};

inline constexpr std::size_t max_left_out_shown = 5;

// A column of the input carried through as its texts: its header's text
// (empty without a header), its 1-based number in the input, and each
// examinee's cell, trimmed.
struct CarriedColumn {
    std::string header;
    std::size_t number = 0;
    TextColumn texts;
};

// A class read and ranked: one entry per examinee (a data record), in file
// order, and the summary; every figure but the quantiles of the ranks.
struct RankedClass {
    bool has_id = false;
    std::string id_header;
    TextColumn ids;
    TextColumn score_texts;
    std::vector<std::optional<double>> scores;
    // Twice each examinee's mid-rank (a whole number, as mid-ranks are whole
    // or halves), 0 where the score is missing; rank(i) gives the mid-rank.
    std::vector<std::uint32_t> twice_ranks;
    Summary summary;
    table::Format format;  // the delimiter, and the encoding the file was read in
    // What was read: whether the first row was a header, the columns chosen
    // (0-based) and the header's text of every column (empty without one).
    bool header = false;
    std::optional<std::size_t> score_column, id_column;
    std::vector<std::size_t> item_columns;
    std::vector<std::string> column_names;
    // Why the score column is the one it is; the other columns whose
    // headers name a total (total_name), or the columns that hold the items'
    // sum in every record read before the columns were chosen (items_total),
    // 0-based.
    ScoreSource score_source = ScoreSource::given;
    std::vector<std::size_t> total_columns;
    Layout layout;
    // The id columns after the first, and the columns kept, in order.
    std::vector<CarriedColumn> more_ids, kept;

    std::size_t size() const { return scores.size(); }
    // Examinee i's mid-rank; nothing where the score is missing.
    std::optional<double> rank(std::size_t i) const
    {
        return twice_ranks[i] == 0 ? std::nullopt
                                   : std::optional<double>(0.5 * static_cast<double>(twice_ranks[i]));
    }
};

// body(begin, end) for blocks of indices.
using BlockBody = std::function<void(std::size_t begin, std::size_t end)>;

// How a loop over [0, n) runs: loop(n, body) calls body for blocks of
// consecutive indices that together hold each index of [0, n) once, and
// returns when every call has returned.  The blocks may run in any order and
// side by side: body writes only what belongs to its own indices.
using BlockLoop = std::function<void(std::size_t n, const BlockBody& body)>;

// The loop on the caller's thread: body(0, n) (nothing when n is 0).
void one_block(std::size_t n, const BlockBody& body);

// A ranked class with the quantile and the place of every mid-rank it
// holds: complete from the moment it is made, every examinee's figures in.
class ScoredClass : public RankedClass {
public:
    // Computes the quantile of each distinct mid-rank of ranked once
    // (estimate::rank_quantile), the blocks of those ranks by loop, and the
    // place of each (detail/quantiles.hpp: rank_tables).  Assumes
    // ranked's twice_ranks are its examinees' mid-ranks among
    // summary.examinees scores, at least one (as scoring gives them).
    explicit ScoredClass(RankedClass ranked, const BlockLoop& loop = one_block);

    // Examinee i's row, figures included.
    Row row(std::size_t i) const;
    // The figures of k, a mid-rank that an examinee holds, as the dialogue
    // prints them for the same r, N and k; the same with
    // estimate::spread_of(summary.reliability) computed once for many rows.
    estimate::Estimate figures(double k) const;
    estimate::Estimate figures(double k, const estimate::Spread& spread) const;
    // Fetches what examinee i's figures are made from into the cache, for a
    // loop over the rows that asks for them a few rows later: the rows'
    // quantiles lie scattered, in rank order.  Changes nothing.
    void prefetch(std::size_t i) const
    {
        if (twice_ranks[i] != 0) {
            __builtin_prefetch(&z_at_[twice_ranks[i] / 2]);
            __builtin_prefetch(&place_at_[twice_ranks[i] / 2]);
        }
    }
    // Examinee i's place as schools count it: 1 + the number of scores above
    // theirs (so ties share the best place: 1, 2, 2, 4); nothing where the
    // score is missing.
    std::optional<std::uint32_t> place(std::size_t i) const
    {
        return twice_ranks[i] == 0 ? std::nullopt
                                   : std::optional<std::uint32_t>(place_at_[twice_ranks[i] / 2]);
    }

private:
    // The quantile of the mid-rank k at z_at_[floor(k)]: mid-ranks are whole
    // or halves, and of k and k + 1/2 one at most is a mid-rank (the blocks
    // of ties whose mid-ranks they are would overlap).  NaN in the slots of
    // no mid-rank.
    std::vector<double> z_at_;
    // The place of the mid-rank k at place_at_[floor(k)], 0 in the slots of
    // no mid-rank: 4 bytes an examinee at most.
    std::vector<std::uint32_t> place_at_;
};

}  // namespace scoring
