#pragma once

// What truescore-class and the page say of where a class lies in its file:
// the header's lines, the title lines skipped above it, the rows that are
// not pupils left out, and an item score above the item's points.

#include "words/language.hpp"

namespace words {

struct LayoutWords {
    // Lines of the file, as the messages and the summary name them.
    Text line_one{"{n}行目", "line {n}"};
    Text line_span{"{first}-{last}行目", "lines {first}-{last}"};
    // What was read.
    Text skipped_above{"{lines}は見出しより上の行として読みませんでした（「{text}」）",
                       "{lines} skipped above the header (\"{text}\")"};
    Text left_out_row{"{line}行目「{label}」", "line {line} ({label})"};
    Text left_out_unlabelled{"{line}行目", "line {line}"};
    Text list_separator{"、", ", "};
    Text more_rows{"ほか{n}行", "and {n} more"};
    Text summary_rows{"{rows}は集計行として除きました", "{rows} left out as summary rows"};
    Text points_rows{"{rows}は配点の行として除き、各項目の満点としました",
                     "{rows} left out as the items' points (their maxima)"};
    Text absent_by_items{
        "{first}～{last}がすべて空の{n}人は、得点の列の値にかかわらず欠席としました",
        "{n} with every one of {first} to {last} blank read as absent, whatever their score cell holds"};
    Text all_rows_hint{"（受験者として数えるには --all-rows を指定してください）",
                       " (--all-rows scores them as examinees)"};
    // Why a class cannot be scored.
    Text above_maximum{"「{text}」は項目の配点（{max}）を超えています。",
                       "\"{text}\" is more than the item's points ({max})."};
};

inline constexpr LayoutWords layout_words{};

}  // namespace words
