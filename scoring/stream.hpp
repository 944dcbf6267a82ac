#pragma once

// A scored class written out as CSV piece by piece, on several threads,
// without holding the whole text.

#include <functional>
#include <string_view>

#include "report/csv_writer.hpp"
#include "number_text/numbers.hpp"
#include "scoring/scoring.hpp"

namespace scoring {

// The results as CSV, report::csv_header's row (in lang) then
// report::csv_row's for each examinee in input order, handed to put piece by
// piece in that order.  The quantiles not yet computed (read_class) are
// computed first (compute_quantiles); then up to threads threads format
// windows of pieces of rows, each window handed to put (one piece at a time,
// in order) while the next is formatted, so that a large class is never
// held as text whole.  The bytes are the same on any number of threads.
void stream_csv(ScoredClass& scored, const numbers::NumberFormat& fmt, const report::CsvStyle& style,
                words::Lang lang, unsigned threads, const std::function<void(std::string_view)>& put);

}  // namespace scoring
