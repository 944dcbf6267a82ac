#pragma once

// The user's choices for a class, as typed, read into scoring::Choices: the
// one reading of truescore-class's options and of the web page's fields, so
// that the two accept the same choices and refuse the same ones.  Pure: no
// console, no locale but the number format given.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "number_text/format.hpp"
#include "scoring/scoring.hpp"

namespace scoring {

// Each choice as the user typed it, in text that outlives the reading;
// nothing where it was not made.  (A page's empty field is a choice not
// made; an option given an empty value is a choice made, and refused where
// its text must say something.)
struct ChoiceTexts {
    std::optional<std::string_view> score;        // a column: a header name or a number from 1
    std::optional<std::string_view> id;           // columns, as items, each as score
    std::optional<std::string_view> items;        // columns, read with the file (choose_columns)
    std::optional<std::string_view> sheet;        // a workbook's sheet: a name or a number from 1
    std::optional<std::string_view> reliability;  // a number from 0 to 1
    std::optional<std::string_view> header;       // "yes", "no" or "guess"
    std::optional<std::string_view> header_row;   // the header's line, a whole number from 1
    std::optional<std::string_view> blank_items;  // "zero" or "missing"
    std::optional<std::string_view> decimal;      // "." or ","
    std::optional<std::string_view> absent;       // marks separated by commas, none of them empty
    std::optional<std::string_view> encoding;     // a name encoding::encoding_named knows
    std::optional<std::string_view> max_rows;     // a whole number from 1
    std::optional<std::string_view> max_cells;    // a whole number from 1
    std::optional<std::string_view> keep;         // columns carried through, or "all"
    // "yes": the rows that are not pupils scored as examinees (Choices::all_rows);
    // nothing (or any other text) leaves them out.
    std::optional<std::string_view> all_rows;
    // The class width of the scores' frequency table: a number above 0.
    std::optional<std::string_view> bins;
    // Items scored against a key: the answers, items separated by commas and
    // an item's correct answers by '/' ("A,C,B/D,D"), or without a comma
    // the label of the row that holds them (a cell such as "Key").
    std::optional<std::string_view> key;
};

// A choice refused, and the text refused.
struct ChoiceRefusal {
    // In the order read_choices checks them.
    enum class What {
        max_rows,        // not a whole number from 1
        max_cells,       // not a whole number from 1
        encoding,        // not a name of an encoding read
        score,           // blank, or the column number 0
        id,              // a column blank, or the column number 0
        keep,            // the same
        header,          // none of "yes", "no", "guess"
        header_and_row,  // the header stated, and its line given too (value: the line)
        header_row,      // not a whole number from 1
        blank_items,     // neither "zero" nor "missing"
        decimal,         // neither "." nor ","
        absent,          // a mark empty (before, between or after the commas)
        reliability,     // not a number from 0 to 1
        bins,            // not a finite number above 0
        key,             // blank, or an item's answer blank ("A,,C", "A,B/")
        key_no_items,    // a key without the items given
        key_and_score,   // a key with the score column given: the score is the keyed items' total
    } what = What::max_rows;
    std::string value;

    friend bool operator==(const ChoiceRefusal&, const ChoiceRefusal&) = default;
};

// The Choices that texts state, every member that no text states at its
// default (legacy cp932: the caller's to set); or the first
// choice refused, in the order of ChoiceRefusal::What.  Whole numbers are
// read by numbers::parse_int32, reliability by estimate::read_r_either in fmt
// ('.' or fmt's separator) and bins as reliability is (a number either way,
// then checked to be finite and above 0), marks without the spaces around them (trim).
// A key is read by key_answers where it holds a comma, else kept as the
// label of its row (trimmed).
// score, and each column of the lists id and keep, are refused only when
// blank or all zeros, and kept as typed for choose_columns, as items and
// sheet are.
std::variant<Choices, ChoiceRefusal> read_choices(const ChoiceTexts& texts, const numbers::NumberFormat& fmt);

}  // namespace scoring
