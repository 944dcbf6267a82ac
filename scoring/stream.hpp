#pragma once

// A scored class written out as CSV row by row, on several threads, without
// holding the whole text, while the quantiles it still lacks are computed.

#include <functional>
#include <string_view>

#include "report/csv_writer.hpp"
#include "number_text/format.hpp"
#include "scoring/scoring.hpp"

namespace scoring {

// The results as CSV, report::csv_header's row (in lang) then
// report::csv_row's for each examinee in input order, handed to put piece by
// piece in that order.  The quantiles not yet computed (read_class) are
// computed on the way, in the order the rows need them: up to threads
// threads compute quantiles, format the pieces of rows whose quantiles are
// in, and hand the pieces to put (one at a time, in order), so that the
// phases overlap and a large class is never held as text whole.  The bytes
// are the same on any number of threads.  When it returns (put threw
// nothing), every quantile is computed, as after compute_quantiles.
void stream_csv(ScoredClass& scored, const numbers::NumberFormat& fmt, const report::CsvStyle& style,
                words::Lang lang, unsigned threads, const std::function<void(std::string_view)>& put);

}  // namespace scoring
