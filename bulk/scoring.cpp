/*
 * Reads one class on several threads and scores it. read_examinees picks the way to read by the
 * kind of file, and score_class hands its result, examinees or errors alike, straight to the
 * scoring. Threads change how the work is shared out, not which rules are applied.
 */
#include "bulk/scoring.hpp"

#include <cstddef>
#include <utility>

#include "bulk/detail/parallel.hpp"
#include "bulk/detail/read_in_parts.hpp"
#include "bulk/share_work.hpp"
#include "encoding/decode.hpp"
#include "scoring/examinees.hpp"
#include "scoring/ranking.hpp"
#include "table/shared_work.hpp"
#include "table/xlsx.hpp"

namespace bulk {

std::variant<scoring::Examinees, scoring::Errors> read_examinees(std::string_view bytes,
                                                                 const scoring::Choices& choices,
                                                                 const numbers::NumberFormat& fmt,
                                                                 unsigned threads)
{
    if (table::identify(bytes) != table::FileKind::text) {
        // share_work always tries to start a second thread, so a run held to one thread must go
        // without it.
        return threads > 1 ? scoring::read_examinees(bytes, choices, fmt, share_work)
                           : scoring::read_examinees(bytes, choices, fmt);
    }
    // A CSV file's text, decoded once however often it is read.
    const encoding::Text text = encoding::decode(bytes, choices.encoding, choices.legacy);
    // A text refused for its encoding is refused by read_examinees.
    if (auto in_parts = text.reason() == encoding::Reason::ambiguous
                            ? std::nullopt
                            : read_in_parts(text, choices, fmt, threads)) {
        // Errors may come back this way too: a value here means that the parts were merged, not
        // that the class was accepted.
        return *std::move(in_parts);
    }
    // Reached by a text refused for its encoding, one too small to split, and one whose parts were
    // given up.
    return scoring::read_examinees(text, choices, fmt);
}

std::variant<scoring::ScoredClass, scoring::Errors> score_class(std::string_view bytes,
                                                                const scoring::Choices& choices,
                                                                const numbers::NumberFormat& fmt,
                                                                unsigned threads)
{
    // Blocks of 256 ranks: enough to share out evenly, few enough to cost
    // nothing to hand out.
    constexpr std::size_t ranks_per_block = 256;
    // The body is handed blocks of ranks: 1000 ranks make four, the last of 232.
    return scoring::score_examinees(read_examinees(bytes, choices, fmt, threads), choices,
                                    [threads](std::size_t n, const scoring::BlockBody& body) {
                                        parallel_for(n, ranks_per_block, threads, body);
                                    });
}

}  // namespace bulk
