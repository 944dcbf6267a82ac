#pragma once

// A class's results as the writers in this folder (CSV, XLSX, SVG) take
// them: a scored class's rows and summary (scoring/scored_class.hpp), with
// what the workbook says of the run.  Plain data: the writers format, they
// do not compute.

#include <optional>
#include <string>
#include <vector>

#include "estimate/distribution.hpp"
#include "scoring/scored_class.hpp"
#include "words/language.hpp"

namespace report {

struct ClassReport {
    words::Lang lang = words::Lang::ja;  // of the headers, labels and legend
    bool has_id = false;
    std::string id_header;  // the input's header for the id column, or empty
    std::string made_by;    // the program and its version, for the workbook's summary; may be empty
    std::string options;    // the options it was run with, as typed; may be empty
    std::vector<std::string> reading;  // what was read, a line each, for the workbook's summary
    std::vector<scoring::Row> rows;
    scoring::Summary summary;
    // The headers of the id columns after the first and of the columns kept,
    // in the order of each row's more_ids and kept: the input's header's
    // text, or words::report_words.column with the column's number.
    std::vector<std::string> more_id_headers, kept_headers;
    // The names of the item columns, in the order of summary.item_analysis's
    // items (item_table.hpp: item_names); empty without items.
    std::vector<std::string> item_names;
    // How the scores spread (score_distribution), for the workbook and the
    // picture; nothing: neither shows it.
    std::optional<estimate::Distribution> distribution;
    // Within groups (--group, --sheet all), empty without them: each row's
    // figures within its group, in the order of rows (a Row whose
    // score_text is its group's name as typed first, its id empty), after
    // the whole's columns under group_column_headers; and each group's
    // name ("" for blank cells) and summary, beside the whole's.
    std::vector<scoring::Row> group_rows;
    std::vector<std::string> group_names;
    std::vector<scoring::Summary> group_summaries;
};

// The test's highest possible score as the file gives it: the total of the
// points row's item maxima, where there is a points row and it gives every
// item's maximum; else nothing.
std::optional<double> test_maximum(const scoring::RankedClass& scored);

// The frequency table of scored's scores (estimate::distribute) up to
// test_maximum, in classes of width (by default estimate::default_width's);
// nothing where distribute gives none (more than estimate::max_classes
// classes).  Assumes width, where given, is finite and above 0.
std::optional<estimate::Distribution> score_distribution(const scoring::RankedClass& scored,
                                                         std::optional<double> width = std::nullopt);

// The report of scored without its rows and summary, headed in lang: what
// the column headers need (has_id, id_header, more_id_headers and
// kept_headers) and the item columns' names.
ClassReport class_heading(const scoring::ScoredClass& scored, words::Lang lang);

// The report of scored, headed in lang: its summary and every examinee's
// row (ScoredClass::row), in input order; made_by, options, reading and
// distribution left empty.
ClassReport class_report(const scoring::ScoredClass& scored, words::Lang lang);

}  // namespace report
