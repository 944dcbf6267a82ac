#pragma once

// What the web page asks of the C++ underneath, as plain functions over
// strings, so that the page's script and the tests see one small interface.
// Every number format arrives as three strings: the decimal separator, the
// group separator (empty for none) and the group sizes as
// numbers::NumberFormat::grouping holds them.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "words/language.hpp"
#include "number_text/format.hpp"
#include "scoring/choices.hpp"
#include "scoring/scoring.hpp"

namespace web {

// The dialogue on three answers as typed.  Gives five texts: the refusals of
// r, N and k (empty for an answer that is accepted, not yet typed, or, for
// k, not checkable while N is refused), then the uniform and the normal
// result line (both empty unless all three answers are accepted).  The
// texts are the dialogue's (words::), in lang: in Japanese byte for byte
// what the dialogue says, in English the same figures and layout.
std::vector<std::string> dialogue(std::string_view r, std::string_view n, std::string_view k,
                                  const numbers::NumberFormat& fmt, words::Lang lang);

// An answer as the URL query holds it ('.' for decimals, no grouping), from
// the field's text in fmt, and back.  integer reads it as N is read.  Gives
// the text unchanged when it is not a number.
std::string to_query(std::string_view text, bool integer, const numbers::NumberFormat& fmt);
std::string from_query(std::string_view text, bool integer, const numbers::NumberFormat& fmt);

// A class scored as truescore-class scores it, one thread, with the choices
// read_fields reads.  Gives "error" and each message (the choice refused,
// worded for the page's fields: words::choice_words, or for the
// reliability the dialogue's refusal of r; or scoring::describe_all, naming
// the page's fields; or, for a class width that makes more than
// estimate::max_classes classes, words::distribution_words's refusal), or
// "ok", the CSV file truescore-class --output
// writes (report::write_csv with report::csv_file_style of fmt), the SVG
// picture (empty beyond report::svg_max_examinees), the summary
// (scoring::reading_lines, then scoring::summary_lines, joined by '\n'),
// the number of columns, the number of them kept (--keep), the header's
// cells, and then each row: the ids (where the file names examinees), the
// score as the file gives it, the rank, the six figures and the place as
// eight doubles (their bytes as the machine holds them; nothing for a row
// without a score), which row_cells turns into the table's texts as the
// page draws the row, and the texts of the columns kept; then the
// frequency table's texts, lines joined by '\n': its note
// (words::distribution_words's width_note, and top_note where the top
// class holds its upper bound), then each class's label in fmt
// (report::class_label), or empty for no table; last the summary, item
// analysis and frequency table as JSON, the bytes truescore-class
// --summary writes (report::summary_json, the items named in lang).  Every
// text in lang.
// Several subjects (score naming several columns, or items or reliability
// giving pairs subject=value, read as truescore-class reads --score,
// --items and --reliability: scoring::read_subject_choices) give "error"
// and the subject's field refused (words::subject_words's *_field texts), or
// why the subjects cannot be scored together, or "subjects", the CSV file
// truescore-class --output writes of them (report::write_subjects_csv),
// the number of subjects, each one's name (scoring::subject_heading), then
// for each subject the number of its texts and its texts: the answer of a
// class scored in that subject alone, from "ok" on, its CSV empty.
// A group column (layout.group, as --group), or the sheet "all" of a
// workbook (as --sheet all: scoring::read_sheets, a sheet's refusal after
// words::group_words.in_sheet), with one subject gives "error"
// and what is wrong, or "groups", the CSV file truescore-class --output
// writes of the class with its groups (report::write_grouped_csv), the
// number of the whole and its groups, the whole's name
// (words::group_words.whole) and each group's, then the whole's and each
// group's texts as for subjects, the whole's summary followed by
// scoring::group_source_lines and scoring::group_lines.
// How the file is laid out and read, as truescore-class's options say it:
// header "yes", "no" or "guess" (--header, --no-header), header_row
// (--header-row), blank_items "zero" or "missing" (--blank-items), decimal
// "." or "," (--decimal), absent the marks separated by commas (--absent),
// encoding (--encoding), a workbook's sheet by name or number (--sheet),
// max_rows and max_cells (--max-rows, --max-cells), keep the columns carried
// through (--keep), key the items' key or its row's label (--key), all_rows
// "yes" (--all-rows), bins the class width of the frequency table (--bins).
// A blank text is the default.
struct FileLayout {
    std::string_view header{};
    std::string_view decimal{};
    std::string_view absent{};
    std::string_view sheet{};
    std::string_view file{};  // the file's name, for the lines that say what was read
    std::string_view header_row{};
    std::string_view blank_items{};
    std::string_view encoding{};
    std::string_view max_rows{};
    std::string_view max_cells{};
    std::string_view keep{};  // --keep: columns carried into the table, or "all"
    std::string_view key{};   // --key: the items' answers, or the label of the key's row
    std::string_view all_rows{};
    std::string_view bins{};   // --bins: the frequency table's class width
    std::string_view group{};  // --group: the column naming each examinee's group
};

std::vector<std::string> score_class(std::string_view bytes, std::string_view score, std::string_view id,
                                     std::string_view items, std::string_view reliability,
                                     const numbers::NumberFormat& fmt, words::Lang lang,
                                     std::string_view locale = {}, const FileLayout& layout = {});

// The choices that the page's fields state, read as truescore-class reads
// its options (scoring::read_choices, reliability in fmt), a blank field (of
// spaces and tabs) a choice not made; one thread, and a file that is not
// Unicode read in the code page of the browser's language, locale
// (navigator.languages[0], "de-DE"; encoding::legacy_encoding), as
// truescore-class reads it in the user's.  Or the choice refused.
std::variant<scoring::Choices, scoring::ChoiceRefusal> read_fields(
    std::string_view score, std::string_view id, std::string_view items, std::string_view reliability,
    const FileLayout& layout, const numbers::NumberFormat& fmt, std::string_view locale = {});

// The rank, the six figures and the place of a row, as score_class packs
// them, as the table's texts: the rank as truescore-class writes it, the
// figures to one decimal as the dialogue prints them, in fmt, the place a
// whole number.  Eight empty texts for a row without a score.
std::vector<std::string> row_cells(std::string_view packed, const numbers::NumberFormat& fmt);

// A figure of the summary's JSON as the page shows it: to decimals places
// (numbers::format_fixed), or in the shortest form that reads back as v
// where decimals is negative, in fmt.
std::string figure_text(double v, int decimals, const numbers::NumberFormat& fmt);

// The standard error of measurement on the T scale, 10 sqrt(1 - r), as the
// figures of every examinee use it (estimate::spread_of).  Assumes 0 <= r <= 1.
double t_scale_sem(double r);

// Calcz::calc_z_normal(0.5 / 2147483647), the costliest rank's quantile,
// repetitions times; gives the sum, so that no call is left out.
double quantile_loop(int repetitions);

}  // namespace web
