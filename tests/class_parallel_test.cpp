// A class scored and written as CSV on one thread and on several gives the
// same bytes: the quantiles and the rows are computed in parallel, the rows
// formatted while later quantiles are still being computed, and the order
// and the figures must not depend on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/csv_writer.hpp"
#include "estimate/estimate.hpp"
#include "scoring/messages.hpp"
#include "number_text/numbers.hpp"
#include "scoring/scoring.hpp"
#include "scoring/stream.hpp"

namespace {

std::string digits(std::uint64_t v)
{
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// n examinees in an order unrelated to their scores: every other score
// distinct, the rest drawn from about 200 values (so ties of ten or so), one
// in 97 missing; some ids quoted, holding the delimiter, or reading as a
// formula.
std::string class_csv(std::size_t n)
{
    std::string csv = "受験者,得点\n";
    for (std::uint64_t i = 1; i <= n; ++i) {
        if (i % 13 == 0) {
            csv += "\"S," + digits(i) + "\"";
        } else if (i % 17 == 0) {
            csv += "=S" + digits(i);
        } else {
            csv += "S" + digits(i);
        }
        csv += ',';
        if (i % 97 != 0) {
            const std::uint64_t v = i % 2 == 1 ? i * 7919 % 1000003 : i * 7919 % 2003;
            csv += digits(v / 10) + "." + digits(v % 10);
        }
        csv += '\n';
    }
    return csv;
}

// The class written as CSV with its quantiles computed first (score_class),
// or on the way (read_class), on threads threads.
enum class Quantiles { first, on_the_way };

std::string scored_csv(const std::string& csv, unsigned threads, Quantiles quantiles)
{
    const numbers::NumberFormat fmt;
    scoring::Choices choices;
    choices.reliability = 0.8;
    choices.threads = threads;
    auto result = quantiles == Quantiles::first ? scoring::score_class(csv, choices, fmt)
                                                : scoring::read_class(csv, choices, fmt);
    auto* scored = std::get_if<scoring::ScoredClass>(&result);
    if (scored == nullptr) {
        ADD_FAILURE() << "the class was not scored";
        return {};
    }
    std::string out;
    scoring::stream_csv(*scored, fmt, report::csv_file_style(fmt), words::Lang::ja, threads,
                        [&](std::string_view piece) { out += piece; });
    // Every quantile is in afterwards: the whole report gives the same rows.
    if (out != report::write_csv(scored->to_report(words::Lang::ja), fmt, report::csv_file_style(fmt))) {
        ADD_FAILURE() << "the streamed rows differ from the report's";
    }
    return out;
}

// The first line where a and b differ, for the failure message.
std::string first_difference(const std::string& a, const std::string& b)
{
    std::uint64_t line = 1;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()) && a[i] == b[i]; ++i) {
        if (a[i] == '\n') {
            ++line;
            begin = i + 1;
        }
    }
    const auto text = [begin](const std::string& s) {
        return s.substr(std::min(begin, s.size()), s.find('\n', begin) - begin);
    };
    return "line " + digits(line) + ": \"" + text(a) + "\" against \"" + text(b) + "\"";
}

// 20,000 rows are five pieces of rows; 10 rows fewer than one; 70,000 more
// pieces than a window of them on eight threads.
TEST(ClassParallel, SameBytesOnAnyNumberOfThreads)
{
    for (const std::size_t n : {std::size_t{10}, std::size_t{20'000}, std::size_t{70'000}}) {
        const std::string csv = class_csv(n);
        const std::string one = scored_csv(csv, 1, Quantiles::first);
        ASSERT_EQ(static_cast<std::size_t>(std::count(one.begin(), one.end(), '\n')), n + 1);
        for (const unsigned threads : {1U, 2U, 3U, 4U, 8U}) {
            for (const Quantiles quantiles : {Quantiles::first, Quantiles::on_the_way}) {
                SCOPED_TRACE(digits(n) + " rows, " + digits(threads) + " threads, quantiles " +
                             (quantiles == Quantiles::first ? "first" : "on the way"));
                const std::string many = scored_csv(csv, threads, quantiles);
                EXPECT_TRUE(one == many) << first_difference(one, many);
            }
        }
    }
}

// A class of about 3.3 MiB, which truescore-class reads in parts at once on
// two threads or more: ids quoted over several lines (CRLF inside quotes),
// holding commas and doubled quotes, blank lines, scores from 0 to 100.
// change(i, row) may alter row i (1-based) before it is added.
template <typename Change>
std::string large_class(const std::string& line_end, const Change& change)
{
    std::string csv = "番号,氏名,得点" + line_end;
    for (std::uint64_t i = 1; i <= 170'000; ++i) {
        std::string row = digits(i);
        row += i % 7 == 0 ? ",\"名前\r\n" + digits(i) + ", \"\"様\"\"\"," : ",N" + digits(i) + ",";
        row += digits(i * 37 % 101);
        row += line_end;
        if (i % 1000 == 0) {
            row += line_end;  // a blank line
        }
        change(i, row);
        csv += row;
    }
    return csv;
}

// What scoring a class gives on threads threads: its CSV, or its messages.
std::string outcome(const std::string& csv, unsigned threads, std::size_t max_rows)
{
    const numbers::NumberFormat fmt;
    scoring::Choices choices;
    choices.reliability = 0.8;
    choices.threads = threads;
    choices.limits.rows = max_rows;
    auto result = scoring::read_class(csv, choices, fmt);
    if (const auto* errors = std::get_if<scoring::Errors>(&result)) {
        std::string all;
        for (const std::string& m : scoring::describe_all(*errors, fmt, words::Lang::en)) {
            all += m + "\n";
        }
        return all;
    }
    auto& scored = std::get<scoring::ScoredClass>(result);
    std::string out;
    scoring::stream_csv(scored, fmt, report::csv_file_style(fmt), words::Lang::en, threads,
                        [&](std::string_view piece) { out += piece; });
    return out;
}

// A large file is read in parts on several threads; whatever it holds, the
// reading is the one a single pass gives: the same rows, or the same
// messages with the same lines.
TEST(ClassParallel, ALargeFileReadInPartsReadsAsInOnePass)
{
    const auto as_is = [](std::uint64_t, std::string&) {};
    struct Case {
        std::string name;
        std::string csv;
        std::size_t max_rows = table::Limits{}.rows;
    };
    const std::vector<Case> cases{
        {"LF", large_class("\n", as_is)},
        {"CRLF", large_class("\r\n", as_is)},
        {"CR alone", large_class("\r", as_is)},
        // Quotes inside unquoted fields: a part cannot start where the
        // quotes seem to pair up.
        {"quotes inside unquoted fields", large_class("\n",
                                                      [](std::uint64_t i, std::string& row) {
                                                          if (i % 5 == 0) {
                                                              row = digits(i) + ",5\"" +
                                                                    row.substr(row.find(','));
                                                          }
                                                      })},
        // Cells that are not numbers, in every part.
        {"not numbers", large_class("\n",
                                    [](std::uint64_t i, std::string& row) {
                                        if (i % 30'000 == 7) {
                                            row = digits(i) + ",N,abc\n";
                                        }
                                    })},
        // A score column further right below the first rows: read again.
        {"a column more below", large_class("\n",
                                            [](std::uint64_t i, std::string& row) {
                                                if (i > 150'000) {
                                                    row.insert(row.find('\n'), ",5");
                                                }
                                            })},
        // An unterminated quote in the last part.
        {"unterminated quote", large_class("\n",
                                           [](std::uint64_t i, std::string& row) {
                                               if (i == 160'000) {
                                                   row = digits(i) + ",\"N,1\n";
                                               }
                                           })},
        // No header: the first row is an examinee's.
        {"no header", large_class("\n", as_is).substr(std::string("番号,氏名,得点\n").size())},
        {"too many rows", large_class("\n", as_is), 170'000},
        {"just enough rows", large_class("\n", as_is), 170'001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.csv.size(), std::size_t{3} << 20);
        const std::string one = outcome(c.csv, 1, c.max_rows);
        for (const unsigned threads : {2U, 3U, 8U}) {
            SCOPED_TRACE(digits(threads) + " threads");
            const std::string many = outcome(c.csv, threads, c.max_rows);
            EXPECT_TRUE(one == many) << first_difference(one, many);
        }
    }
}

// A writer that fails part of the way: the failure comes out of stream_csv
// on any number of threads (none waits for ever), and the quantiles left
// uncomputed can still be computed.
TEST(ClassParallel, AFailingWriterStopsTheStream)
{
    const std::string csv = class_csv(60'000);
    const numbers::NumberFormat fmt;
    for (const unsigned threads : {1U, 2U, 3U, 8U}) {
        SCOPED_TRACE(digits(threads) + " threads");
        scoring::Choices choices;
        choices.reliability = 0.8;
        auto result = scoring::read_class(csv, choices, fmt);
        auto& scored = std::get<scoring::ScoredClass>(result);
        std::size_t pieces = 0;
        EXPECT_THROW(scoring::stream_csv(scored, fmt, report::csv_file_style(fmt), words::Lang::ja, threads,
                                         [&](std::string_view) {
                                             if (++pieces == 4) {
                                                 throw std::runtime_error("disk full");
                                             }
                                         }),
                     std::runtime_error);
        scoring::compute_quantiles(scored, threads);
        EXPECT_EQ(report::write_csv(scored.to_report(words::Lang::ja), fmt, report::csv_file_style(fmt)),
                  scored_csv(csv, 1, Quantiles::first));
    }
}

}  // namespace
