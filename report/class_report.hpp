#pragma once

// A class's results as the class program computed them, for the writers in
// this folder (CSV, XLSX, SVG).  Plain data: the writers format, they do not
// compute.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "estimate/estimate.hpp"
#include "words/language.hpp"

namespace report {

// One examinee, in input order.
struct Row {
    std::string id;               // the id cell's text; empty when the class has no id column
    std::string score_text;       // the score cell's text as typed (trimmed); empty when missing
    std::optional<double> score;  // nothing when the score is missing
    std::optional<double> rank;   // k, a mid-rank for ties; nothing when the score is missing
    std::optional<estimate::Estimate> figures;  // nothing when the score is missing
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
};

struct ClassReport {
    words::Lang lang = words::Lang::ja;  // of the headers, labels and legend
    bool has_id = false;
    std::string id_header;  // the input's header for the id column, or empty
    std::string made_by;    // the program and its version, for the workbook's summary; may be empty
    std::string options;    // the options it was run with, as typed; may be empty
    std::vector<std::string> reading;  // what was read, a line each, for the workbook's summary
    std::vector<Row> rows;
    Summary summary;
};

}  // namespace report
