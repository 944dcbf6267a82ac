#pragma once

// A year group's results as CSV text: each examinee's row as write_csv
// writes it for the whole, then her group and her figures within it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "number_text/format.hpp"
#include "report/csv_writer.hpp"
#include "scoring/groups.hpp"
#include "words/language.hpp"

namespace report {

// The headers of the group's columns in lang (words::group_words): the
// group, the rank k within it, the six figures within it, the place within
// it.
std::vector<std::string> group_column_headers(words::Lang lang);

// class_report(grouped.whole, lang), with every row's figures within its
// group and each group's summary (ClassReport's group_rows, group_names
// and group_summaries).
ClassReport grouped_report(const scoring::GroupedClass& grouped, words::Lang lang);

// write_csv's header row for grouped.whole, the group's columns after it.
std::string grouped_csv_header(const scoring::GroupedClass& grouped, const numbers::NumberFormat& fmt,
                               const CsvStyle& style, words::Lang lang);

// Examinees [begin, end) of grouped.whole: each row's bytes as csv_rows
// writes it, but for its end, then the group's name as typed first (empty
// where the group's cells are blank), her rank k, figures and place within
// her group as the whole's are written (empty where she has no score).
std::string grouped_csv_rows(const scoring::GroupedClass& grouped, std::size_t begin, std::size_t end,
                             const numbers::NumberFormat& fmt, const CsvStyle& style);

// The header, then the rows csv_rows_per_piece at a time, handed to put in
// order on the caller's thread.
void write_grouped_csv(const scoring::GroupedClass& grouped, const numbers::NumberFormat& fmt,
                       const CsvStyle& style, words::Lang lang,
                       const std::function<void(std::string_view)>& put);

}  // namespace report
