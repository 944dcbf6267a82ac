#pragma once

// A scored class written as CSV with its rows formatted on several threads.

#include <functional>
#include <string_view>

#include "number_text/format.hpp"
#include "report/csv_writer.hpp"
#include "scoring/groups.hpp"
#include "scoring/scored_class.hpp"
#include "words/language.hpp"

namespace bulk {

// report::write_csv(scored, fmt, style, lang, put), the same pieces handed
// to put in the same order, on up to threads threads: windows of pieces
// formatted side by side, each window handed to put (one piece at a time, by
// one thread at a time, not always the caller's) while the next is
// formatted, so that a large class is never held as text whole.  What put
// throws comes out once the threads have stopped, the rest unwritten.
void write_csv(const scoring::ScoredClass& scored, const numbers::NumberFormat& fmt,
               const report::CsvStyle& style, words::Lang lang, unsigned threads,
               const std::function<void(std::string_view)>& put);

// report::write_grouped_csv(grouped, fmt, style, lang, put) on up to threads
// threads, as write_csv writes a class.
void write_grouped_csv(const scoring::GroupedClass& grouped, const numbers::NumberFormat& fmt,
                       const report::CsvStyle& style, words::Lang lang, unsigned threads,
                       const std::function<void(std::string_view)>& put);

}  // namespace bulk
