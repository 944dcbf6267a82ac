#pragma once

// What the CSV and the XLSX writers share: the columns of the results table
// and the texts of its cells.  Internal to this folder.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/class_report.hpp"
#include "estimate/estimate.hpp"

namespace report {

// The header row in report.lang: the id column (only when the class has
// ids; the input's header, or words::report_words.examinee when it had
// none) and the id columns after it, then the score, the rank k, the six
// figures, the place, and the columns kept.
std::vector<std::string> column_headers(const ClassReport& report);

// The six figures in column order: T and the uniform interval, then M and the
// normal-prior interval, as the dialogue prints them.
std::array<double, 6> figure_values(const estimate::Estimate& e);

// text as XML 1.0 can hold it, for the SVG and the workbook: each character
// it forbids (NUL and the other C0 controls but tab, LF and CR; U+FFFE and
// U+FFFF) and each byte that is not UTF-8 replaced by U+FFFD, so that both
// are always well-formed and no NUL cuts a name short.
std::string xml_text(std::string_view text);

// About how many columns the UTF-8 text takes in a fixed-pitch display, for
// column widths: East Asian wide and full-width characters (kanji, kana,
// hangul, full-width forms) count 2, every other character 1, and so does
// each byte that is not valid UTF-8.
std::size_t display_width(std::string_view text);

}  // namespace report
