#pragma once

// A scored class written out as CSV row by row, on several threads, without
// holding the whole text.

#include <functional>
#include <string_view>

#include "csv_writer.hpp"
#include "numbers.hpp"
#include "scoring.hpp"

namespace scoring {

// The results as CSV, report::csv_header's row (in lang) then
// report::csv_row's for each examinee in input order, handed to put piece by piece in that order:
// the rows are formatted in pieces on up to threads threads, a bounded
// number of pieces at a time, so a large class is never held as text whole.
// The bytes are the same on any number of threads.
void stream_csv(const ScoredClass& scored, const numbers::NumberFormat& fmt, const report::CsvStyle& style,
                words::Lang lang, unsigned threads, const std::function<void(std::string_view)>& put);

}  // namespace scoring
