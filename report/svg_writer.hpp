#pragma once

// A class's results as one picture: an SVG image of every examinee's
// estimates and intervals.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "report/class_report.hpp"
#include "number_text/format.hpp"

namespace report {

// The most examinees write_svg draws: 2,000 rows already make an image
// 36,000 pixels tall, past what a reader can take in.
inline constexpr std::size_t svg_max_examinees = 2000;

// The examinees with a score, one row each, sorted by T (ascending; ties keep
// their input order).  Each row is labelled with the examinee's ids joined by
// spaces (or, when the class has no ids or they are empty, the examinee's
// row number in the input, 1 for the first) and shows two horizontal bars, the uniform
// distribution's 95% interval above the normal prior's, with T and M as
// points on them; hovering shows the figures as the dialogue prints them.  A
// dashed vertical line marks T = 50; a T axis with a tick every 10, top and
// bottom; a title with r and N; a legend in report.lang, the dialogue's words
// in Japanese (words::report_words).  Numbers shown follow fmt.
//
// Guarantees: a self-contained SVG 1.1 document in UTF-8 (no scripts, links,
// fonts or images from elsewhere; generic font families), every text
// XML-escaped and control characters replaced by U+FFFD, one
// <g class="examinee"> per row; the same report and fmt always give the same
// bytes.  Width 900 pixels; the height grows by 18 pixels a row.
//
// With a table of how the scores spread (report.distribution, one class at
// least), a panel under the examinees, 300 pixels tall, in
// <g class="distribution">: its histogram (detail/svg_parts.hpp:
// append_histogram); the examinees are drawn as without it.
// Returns nothing when more than svg_max_examinees examinees have a score.
std::optional<std::string> write_svg(const ClassReport& report, const numbers::NumberFormat& fmt);

// Several subjects' pictures in one SVG document, one under another with a
// blank band of 24 pixels between them, so that one file holds (and
// prints) them all: for each report in order, the picture write_svg draws
// of it, titled "<name>: <title>" (words::report_words.subject_title), in
// <g class="subject"> moved down past those before it.  The height is the
// sum of theirs and the bands.  Returns nothing when any of the reports has
// more than svg_max_examinees examinees with a score.  names: each report's
// subject, in the order of reports.
std::optional<std::string> write_subjects_svg(std::span<const ClassReport> reports,
                                              std::span<const std::string> names,
                                              const numbers::NumberFormat& fmt);

}  // namespace report
