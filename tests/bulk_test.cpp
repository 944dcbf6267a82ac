// bulk/ against the one-pass rule: a class scored and written as CSV on
// 1, 2, 3 and 8 threads (bulk::score_class, bulk::write_csv) gives the bytes
// scoring::score_class and report::write_csv give on one, handed out in the
// same pieces: the quantiles computed side by side, a large file read in
// parts, a workbook's sheet unpacked on a thread of its own, the rows
// formatted in windows side by side, none of it may change a byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bulk/csv_writer.hpp"
#include "bulk/scoring.hpp"
#include "bulk/subjects.hpp"
#include "estimate/items.hpp"
#include "number_text/f1.hpp"
#include "number_text/format.hpp"
#include "number_text/shortest.hpp"
#include "report/csv_writer.hpp"
#include "scoring/messages.hpp"
#include "scoring/scoring.hpp"
#include "scoring/subjects.hpp"

namespace {

constexpr unsigned thread_counts[] = {1, 2, 3, 8};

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

// What scoring a class gives: the pieces of its CSV as put is handed them,
// or its messages (one piece).  threads 0: the one-pass rule
// (scoring::score_class, report::write_csv); else bulk's on that many.
// --id and --keep as id and keep give them.
std::vector<std::string> outcome(const std::string& bytes, unsigned threads,
                                 std::size_t max_rows = table::Limits{}.rows,
                                 std::optional<std::string> id = std::nullopt,
                                 std::optional<std::string> keep = std::nullopt)
{
    const numbers::NumberFormat fmt;
    scoring::Choices choices;
    choices.reliability = 0.8;
    choices.limits.rows = max_rows;
    choices.id = std::move(id);
    choices.keep = std::move(keep);
    auto result = threads == 0 ? scoring::score_class(bytes, choices, fmt)
                               : bulk::score_class(bytes, choices, fmt, threads);
    if (const auto* errors = std::get_if<scoring::Errors>(&result)) {
        std::string all;
        for (const std::string& m : scoring::describe_all(*errors, fmt, words::Lang::en)) {
            all += m + "\n";
        }
        return {all};
    }
    const auto& scored = std::get<scoring::ScoredClass>(result);
    std::vector<std::string> pieces;
    const auto put = [&](std::string_view piece) { pieces.emplace_back(piece); };
    if (threads == 0) {
        report::write_csv(scored, fmt, report::csv_file_style(fmt), words::Lang::ja, put);
    } else {
        bulk::write_csv(scored, fmt, report::csv_file_style(fmt), words::Lang::ja, threads, put);
    }
    return pieces;
}

// What was read, as the summary says it (scoring::reading_lines), on one
// pass (threads 0) or in parts.
std::vector<std::string> what_was_read(const std::string& bytes, unsigned threads)
{
    const numbers::NumberFormat fmt;
    scoring::Choices choices;
    choices.reliability = 0.8;
    auto result = threads == 0 ? scoring::score_class(bytes, choices, fmt)
                               : bulk::score_class(bytes, choices, fmt, threads);
    if (const auto* scored = std::get_if<scoring::ScoredClass>(&result)) {
        return scoring::reading_lines(*scored, "class.csv", fmt, words::Lang::en);
    }
    return {};
}

std::string joined(const std::vector<std::string>& pieces)
{
    std::string all;
    for (const std::string& piece : pieces) {
        all += piece;
    }
    return all;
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

// Every examinee's place is 1 + the number of scores above theirs, counted
// here from the scores sorted: over 20,000 scores with ties of ten or so and
// some missing, read on one thread and on three.
TEST(Bulk, ThePlaceIsOnePlusTheScoresAbove)
{
    const std::string csv = class_csv(20'000);
    const numbers::NumberFormat fmt;
    scoring::Choices choices;
    choices.reliability = 0.8;
    for (const unsigned threads : {0U, 3U}) {
        auto result = threads == 0 ? scoring::score_class(csv, choices, fmt)
                                   : bulk::score_class(csv, choices, fmt, threads);
        const auto& scored = std::get<scoring::ScoredClass>(result);
        std::vector<double> sorted;
        for (const std::optional<double>& v : scored.scores) {
            if (v) {
                sorted.push_back(*v);
            }
        }
        std::sort(sorted.begin(), sorted.end());
        std::size_t missing = 0;
        for (std::size_t i = 0; i < scored.size(); ++i) {
            const std::optional<double> v = scored.scores[i];
            if (!v) {
                EXPECT_FALSE(scored.place(i)) << i;
                ++missing;
                continue;
            }
            const auto above =
                static_cast<std::size_t>(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), *v));
            ASSERT_EQ(scored.place(i), std::optional<std::uint32_t>(static_cast<std::uint32_t>(1 + above)))
                << i;
        }
        EXPECT_EQ(missing, 20'000U / 97);
    }
}

// The same pieces in the same order on any number of threads, and the bytes
// of the whole report written at once: 10 rows, fewer than a piece; 20,000,
// five pieces; 70,000, more pieces than a window of them on eight threads.
TEST(Bulk, SameBytesOnAnyNumberOfThreads)
{
    for (const std::size_t n : {std::size_t{10}, std::size_t{20'000}, std::size_t{70'000}}) {
        const std::string csv = class_csv(n);
        const std::vector<std::string> one = outcome(csv, 0);
        ASSERT_EQ(one.size(), 1 + (n + report::csv_rows_per_piece - 1) / report::csv_rows_per_piece);
        const std::string whole = joined(one);
        ASSERT_EQ(static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\n')), n + 1);
        const numbers::NumberFormat fmt;
        scoring::Choices choices;
        choices.reliability = 0.8;
        const auto scored = scoring::score_class(csv, choices, fmt);
        EXPECT_EQ(whole, report::write_csv(
                             report::class_report(std::get<scoring::ScoredClass>(scored), words::Lang::ja),
                             fmt, report::csv_file_style(fmt)));
        for (const unsigned threads : thread_counts) {
            SCOPED_TRACE(digits(n) + " rows, " + digits(threads) + " threads");
            const std::vector<std::string> many = outcome(csv, threads);
            EXPECT_EQ(many.size(), one.size());
            EXPECT_TRUE(one == many) << first_difference(whole, joined(many));
        }
    }
}

// A workbook's sheet, unpacked on a thread of its own where there are
// several, reads as on one.
TEST(Bulk, AWorkbookReadsAsOnOneThread)
{
    std::ifstream in(std::string(TRUESCORE_TEST_DATA) + "/class.xlsx", std::ios::binary);
    const std::string book((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(book.empty());
    const std::vector<std::string> one = outcome(book, 0);
    ASSERT_GT(one.size(), 1U) << one.front();
    for (const unsigned threads : thread_counts) {
        SCOPED_TRACE(digits(threads) + " threads");
        EXPECT_EQ(outcome(book, threads), one);
    }
}

// A class of about 3.3 MiB, which bulk reads in parts at once on two
// threads or more: ids quoted over several lines (CRLF inside quotes),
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

// A large file is read in parts on several threads; whatever it holds, the
// reading is the one a single pass gives: the same rows, or the same
// messages with the same lines.
TEST(Bulk, ALargeFileReadInPartsReadsAsInOnePass)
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
        // A column more below the first rows: read like any other row, its
        // cells beyond the score column not the score.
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
        // Rows labelled as summaries: in the middle of the class, pupils (a
        // pupil may be called Max); from row 120001 to the end, over more
        // than one part, summaries left out, the first named and the rest
        // counted as in one pass.
        {"summary rows", large_class("\n",
                                     [](std::uint64_t i, std::string& row) {
                                         if (i > 120'000) {
                                             row = ",平均,50.0000000000000\n";
                                         } else if (i % 20'000 == 11) {
                                             row = i % 40'000 == 11 ? ",Average,50\n" : ",平均,50\n";
                                         }
                                     })},
        // No header: the first row is an examinee's.
        {"no header", large_class("\n", as_is).substr(std::string("番号,氏名,得点\n").size())},
        {"too many rows", large_class("\n", as_is), 170'000},
        {"just enough rows", large_class("\n", as_is), 170'001},
        // Labelled rows over the ends of parts, pupils below them: pupils,
        // in their place.
        {"labelled rows over parts", large_class("\n",
                                                 [](std::uint64_t i, std::string& row) {
                                                     if (i > 50'000 && i <= 120'000) {
                                                         row = ",Max,50.0000000000000\n";
                                                     }
                                                 })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.csv.size(), std::size_t{3} << 20);
        const std::vector<std::string> one = outcome(c.csv, 0, c.max_rows);
        for (const unsigned threads : thread_counts) {
            SCOPED_TRACE(digits(threads) + " threads");
            const std::vector<std::string> many = outcome(c.csv, threads, c.max_rows);
            EXPECT_TRUE(one == many) << first_difference(joined(one), joined(many));
        }
    }
    // The rows left out in every part named as in one pass.
    const std::vector<std::string> read_once = what_was_read(cases[7].csv, 0);
    for (const unsigned threads : thread_counts) {
        EXPECT_EQ(what_was_read(cases[7].csv, threads), read_once);
    }
    // The cells beyond the score column below the first rows change nothing.
    EXPECT_EQ(outcome(cases[5].csv, 2), outcome(cases[0].csv, 2));
    // The 50,000 summary rows: row i on line 1 + i + (i - 1) / 1000 + (i - 1) / 7
    // (a blank line after every thousandth row, a name over two lines in
    // every seventh), one line less from row 60011 on, whose two lines a
    // labelled row took; the six labelled rows above them are pupils.
    ASSERT_FALSE(read_once.empty());
    EXPECT_EQ(read_once.back() + "\n",
              "line 137263 (平均), line 137264 (平均), line 137265 (平均), line 137266 (平均), "
              "line 137267 (平均), and 49995 more left out as summary rows\n");
    EXPECT_EQ(what_was_read(cases.back().csv, 8).size(), 2U);  // the file and the columns: nothing left out
    const std::vector<std::string> rows = outcome(cases[7].csv, 3);
    EXPECT_NE(joined(rows).find("\n,50,"), std::string::npos);

    // Several ids, and a column kept, carried through every part in order.
    struct Carried {
        std::optional<std::string> id, keep;
        std::string header;
    };
    for (const Carried& c : {Carried{"氏名,番号", std::nullopt, "\xEF\xBB\xBF氏名,番号,得点,"},
                             Carried{std::nullopt, "all", "\xEF\xBB\xBF番号,得点,"}}) {
        SCOPED_TRACE(c.header);
        const std::vector<std::string> one = outcome(cases[0].csv, 0, table::Limits{}.rows, c.id, c.keep);
        ASSERT_TRUE(one.front().starts_with(c.header)) << one.front();
        if (c.keep) {
            EXPECT_TRUE(one.front().ends_with(",席次（1＝最高点）,氏名\r\n")) << one.front();
        }
        for (const unsigned threads : thread_counts) {
            SCOPED_TRACE(digits(threads) + " threads");
            const std::vector<std::string> many =
                outcome(cases[0].csv, threads, table::Limits{}.rows, c.id, c.keep);
            EXPECT_TRUE(one == many) << first_difference(joined(one), joined(many));
        }
    }
}

// A writer that fails part of the way: the failure comes out of
// bulk::write_csv on any number of threads (none waits for ever), after the
// pieces before it in order; the class can be written again whole.
TEST(Bulk, AFailingWriterStopsTheWriting)
{
    const std::string csv = class_csv(60'000);
    const std::vector<std::string> one = outcome(csv, 0);
    const numbers::NumberFormat fmt;
    scoring::Choices choices;
    choices.reliability = 0.8;
    const auto result = bulk::score_class(csv, choices, fmt, 2);
    const auto& scored = std::get<scoring::ScoredClass>(result);
    for (const unsigned threads : thread_counts) {
        SCOPED_TRACE(digits(threads) + " threads");
        std::vector<std::string> pieces;
        EXPECT_THROW(bulk::write_csv(scored, fmt, report::csv_file_style(fmt), words::Lang::ja, threads,
                                     [&](std::string_view piece) {
                                         if (pieces.size() == 3) {
                                             throw std::runtime_error("disk full");
                                         }
                                         pieces.emplace_back(piece);
                                     }),
                     std::runtime_error);
        EXPECT_EQ(pieces, std::vector<std::string>(one.begin(), one.begin() + 3));
        pieces.clear();
        bulk::write_csv(scored, fmt, report::csv_file_style(fmt), words::Lang::ja, threads,
                        [&](std::string_view piece) { pieces.emplace_back(piece); });
        EXPECT_EQ(pieces, one);
    }
}

}  // namespace

// A large file whose code page its content leaves in doubt is refused on
// any number of threads, as on one; in the code page it leans to it reads.
// Its one name beyond ASCII: 山田 in CP932 (Python's codecs), among 250,000
// rows of ASCII, over the size read in parts.
TEST(Bulk, AnAmbiguousLargeFileIsRefusedOnAnyThreads)
{
    std::string csv =
        "ID,Score\n\x8ER\x93"
        "c,17\n";
    for (int i = 0; i < 250'000; ++i) {
        csv += "A" + digits(static_cast<unsigned>(i)) + "," + digits(static_cast<unsigned>(i % 97)) + "\n";
    }
    ASSERT_GT(csv.size(), std::size_t{2} << 20);
    scoring::Choices choices;
    choices.reliability = 0.8;
    for (const unsigned threads : thread_counts) {
        SCOPED_TRACE(digits(threads) + " threads");
        choices.legacy = encoding::Encoding::windows1252;
        const auto refused = bulk::score_class(csv, choices, {}, threads);
        ASSERT_TRUE(std::holds_alternative<scoring::Errors>(refused));
        const scoring::Errors& errors = std::get<scoring::Errors>(refused);
        ASSERT_EQ(errors.errors.size(), 1u);
        EXPECT_EQ(errors.errors[0].problem, scoring::Problem::ambiguous_encoding);
        EXPECT_EQ(errors.errors[0].encoding, encoding::Encoding::windows1252);
        choices.legacy = encoding::Encoding::cp932;
        const auto read = bulk::score_class(csv, choices, {}, threads);
        ASSERT_TRUE(std::holds_alternative<scoring::ScoredClass>(read));
        EXPECT_EQ(std::get<scoring::ScoredClass>(read).ids[0], "山田");
    }
}

namespace {

// A class of 150,000 with 8 items scored 0 to 3 (alpha about 0.94) and
// their total, over the size read in parts: some rows with a blank item (a
// total over the others), every 50,000th row all blank; change may alter a
// row.
template <typename Change>
std::string item_class(const Change& change)
{
    std::string csv = "番号,問1,問2,問3,問4,問5,問6,問7,問8,合計\n";
    for (std::uint64_t i = 1; i <= 150'000; ++i) {
        std::string row = digits(i);
        std::uint64_t total = 0;
        for (std::uint64_t j = 0; j < 8; ++j) {
            // The examinee's level, or now and then another score.
            const std::uint64_t level = i * 7919 % 4;
            const std::uint64_t other = (i * 13 + j * 7 + i * j) % 5;
            const std::uint64_t v = other < 3 ? level : (level + other) % 4;
            if ((i % 11 == 3 && j == i % 8) || i % 50'000 == 0) {
                row += ",";
            } else {
                row += "," + digits(v);
                total += v;
            }
        }
        row += "," + (i % 50'000 == 0 ? std::string() : digits(total)) + "\n";
        change(i, row);
        csv += row;
    }
    return csv;
}

// The item figures of a class, every double's bits as text.
std::string item_figures(const scoring::Summary& s)
{
    std::string text;
    const auto put = [&](const std::optional<double>& x) {
        text += x ? digits(std::bit_cast<std::uint64_t>(*x)) : "-";
        text += ' ';
    };
    put(s.alpha);
    put(s.alpha_lower);
    put(s.alpha_upper);
    text += digits(s.alpha_examinees) + (s.kr20 ? " KR-20\n" : "\n");
    if (!s.item_analysis) {
        return text;
    }
    for (const estimate::ItemFigures& f : s.item_analysis->items) {
        text += digits(f.answered) + " " + digits(f.blanks) + " ";
        for (const auto& x : {f.mean, f.sd, f.maximum, f.difficulty, f.item_total, f.item_rest,
                              f.alpha_if_dropped, f.upper_lower}) {
            put(x);
        }
        for (const estimate::Frequency& q : f.frequencies) {
            put(q.value);
            text += digits(q.count) + " ";
        }
        text += "\n";
    }
    const estimate::TestFigures& t = s.item_analysis->test;
    text += digits(t.examinees) + " ";
    for (const auto& x : {t.mean, t.sd, t.lowest, t.highest, t.sem, t.split_half}) {
        put(x);
    }
    return text;
}

}  // namespace

// With items, the parts count their rows' item sums as they read them, and
// the counts are merged: the same figures, to the bit, as one pass, and the
// same rows; a half point in a later part turns the cells into doubles.
TEST(Bulk, AClassWithItemsReadInPartsReadsAsInOnePass)
{
    const auto as_is = [](std::uint64_t, std::string&) {};
    struct Case {
        std::string name;
        std::string csv;
        scoring::Choices::BlankItems blanks = scoring::Choices::BlankItems::zero;
    };
    const Case cases[] = {
        {"blank items 0", item_class(as_is)},
        {"blank items missing", item_class(as_is), scoring::Choices::BlankItems::missing},
        {"a half point in the last part", item_class([](std::uint64_t i, std::string& row) {
             if (i == 140'000) {
                 row = "140000,0.5,1,1,1,1,1,1,1,7.5\n";
             }
         })},
    };
    const numbers::NumberFormat fmt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.csv.size(), std::size_t{3} << 20);
        scoring::Choices choices;
        choices.items = "2-9";
        choices.score = "10";
        choices.blank_items = c.blanks;
        choices.blank_items_given = true;
        const auto rows = [&](const scoring::ScoredClass& scored) {
            std::string all;
            report::write_csv(scored, fmt, report::csv_file_style(fmt), words::Lang::ja,
                              [&](std::string_view piece) { all += piece; });
            return all;
        };
        const auto once = scoring::score_class(c.csv, choices, fmt);
        ASSERT_TRUE(std::holds_alternative<scoring::ScoredClass>(once));
        const scoring::ScoredClass& one = std::get<scoring::ScoredClass>(once);
        ASSERT_TRUE(one.summary.alpha.has_value());
        for (const unsigned threads : thread_counts) {
            SCOPED_TRACE(digits(threads) + " threads");
            const auto parts = bulk::score_class(c.csv, choices, fmt, threads);
            ASSERT_TRUE(std::holds_alternative<scoring::ScoredClass>(parts));
            const scoring::ScoredClass& many = std::get<scoring::ScoredClass>(parts);
            EXPECT_EQ(item_figures(many.summary), item_figures(one.summary));
            EXPECT_EQ(rows(many), rows(one));
        }
    }
}

namespace {

// A class of about 4 MiB in two subjects, 国語 and 数学 (one 数学 cell in
// 211 empty), which bulk reads in parts at once on two threads or more.
// change(i, row) may alter row i (1-based) before it is added.
template <typename Change>
std::string large_subjects_class(const Change& change)
{
    std::string csv = "番号,氏名,国語,数学\n";
    for (std::uint64_t i = 1; i <= 200'000; ++i) {
        std::string row = digits(i) + ",N" + digits(i) + "," + digits(i * 37 % 101) + ",";
        row += i % 211 == 0 ? "" : digits(i * 53 % 89);
        row += "\n";
        change(i, row);
        csv += row;
    }
    return csv;
}

// What scoring the subjects gives: each subject's CSV (report::write_csv),
// or the failure's subject and messages.  threads 0: each subject scored
// alone in one pass (scoring::score_class with its choices; a failure as
// scoring::read_subjects gives it in one pass); else bulk::score_subjects.
std::vector<std::string> subjects_outcome(const std::string& bytes, unsigned threads)
{
    const numbers::NumberFormat fmt;
    std::vector<scoring::Subject> subjects;
    for (const char* name : {"国語", "数学"}) {
        scoring::Subject subject{name, {}};
        subject.choices.score = name;
        subject.choices.reliability = 0.8;
        subjects.push_back(subject);
    }
    const auto csv = [&fmt](const scoring::ScoredClass& scored) {
        std::string all;
        report::write_csv(scored, fmt, report::csv_file_style(fmt), words::Lang::ja,
                          [&all](std::string_view piece) { all += piece; });
        return all;
    };
    const auto failed = [&fmt](const scoring::SubjectFailure& f) {
        std::string all =
            "subject " + digits(f.subject.value_or(99)) + (f.rows_differ ? " rows differ\n" : "\n");
        for (const std::string& m : scoring::describe_all(f.errors, fmt, words::Lang::en)) {
            all += m + "\n";
        }
        return std::vector<std::string>{all};
    };
    std::vector<std::string> out;
    if (threads == 0) {
        auto read = scoring::read_subjects(bytes, subjects, fmt);
        if (const auto* f = std::get_if<scoring::SubjectFailure>(&read)) {
            return failed(*f);
        }
        for (const scoring::Subject& subject : subjects) {
            out.push_back(
                csv(std::get<scoring::ScoredClass>(scoring::score_class(bytes, subject.choices, fmt))));
        }
        return out;
    }
    auto scored = bulk::score_subjects(bytes, subjects, fmt, threads);
    if (const auto* f = std::get_if<scoring::SubjectFailure>(&scored)) {
        return failed(*f);
    }
    for (const scoring::ScoredClass& subject : std::get<std::vector<scoring::ScoredClass>>(scored)) {
        out.push_back(csv(subject));
    }
    return out;
}

// Subjects read from a large file in parts, on any number of threads, are
// each the run of its own column in one pass; a failure is the one a single
// pass over the subjects gives.
TEST(Bulk, SubjectsReadInPartsAreEachTheirOwnRun)
{
    struct Case {
        std::string name;
        std::string csv;
    };
    const std::vector<Case> cases{
        {"as is", large_subjects_class([](std::uint64_t, std::string&) {})},
        // Labelled rows over the ends of parts, pupils below them.
        {"labelled rows over parts", large_subjects_class([](std::uint64_t i, std::string& row) {
             if (i > 50'000 && i <= 120'000 && i % 3 == 0) {
                 row = ",Max,50,40\n";
             }
         })},
        // Summary rows from row 170001 on, over more than one part: left out.
        {"summary rows", large_subjects_class([](std::uint64_t i, std::string& row) {
             if (i > 170'000) {
                 row = ",平均,50.5,44\n";
             }
         })},
        // Cells of 数学 that are not numbers, in every part.
        {"not numbers", large_subjects_class([](std::uint64_t i, std::string& row) {
             if (i % 30'000 == 7) {
                 row = digits(i) + ",N,50,abc\n";
             }
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.csv.size(), std::size_t{3} << 20);
        const std::vector<std::string> one = subjects_outcome(c.csv, 0);
        ASSERT_EQ(one.size(), c.name == "not numbers" ? 1U : 2U) << one.front();
        for (const unsigned threads : thread_counts) {
            SCOPED_TRACE(digits(threads) + " threads");
            const std::vector<std::string> many = subjects_outcome(c.csv, threads);
            ASSERT_EQ(one.size(), many.size());
            for (std::size_t s = 0; s < one.size(); ++s) {
                EXPECT_TRUE(one[s] == many[s]) << s << ": " << first_difference(one[s], many[s]);
            }
        }
    }
}

// A subject after the first, read beside it, keeps no ids of its own and
// takes the first's where it read the same records; where it read others as
// many, it is read again with its own: each subject's ids are those of its
// column read alone, or the first examinee whose ids differ is refused, in
// one pass and in parts.
TEST(Bulk, SubjectsTakeTheFirstsIdsOfTheSameRecords)
{
    // ",配点,70" is the items' points for 数学 and a pupil without a score
    // for 国語, ",70,配点" the other way round: as many examinees each, not
    // the same, their ids blank.  Adjacent, the ids agree; a pupil apart,
    // examinee n is "" in 国語 and the pupil in 数学.
    const auto file = [](std::uint64_t rows, std::uint64_t at, bool apart) {
        std::string csv = "番号,国語,数学\n";
        for (std::uint64_t i = 1; i <= rows; ++i) {
            csv += i == at ? std::string(",配点,70\n")
                   : i == at + (apart ? 2 : 1)
                       ? std::string(",70,配点\n")
                       : "S" + digits(i) + "," + digits(i % 97) + "," + digits(i % 89) + "\n";
        }
        return csv;
    };
    struct Case {
        std::string csv;
        std::size_t row;  // the examinee refused, 0 where none is
        std::string other_id;
    };
    const Case cases[] = {
        {file(6, 4, false), 0, ""},
        {file(200'000, 150'000, false), 0, ""},
        {file(6, 4, true), 4, "S5"},
        {file(200'000, 150'000, true), 150'000, "S150001"},
    };
    const numbers::NumberFormat fmt;
    std::vector<scoring::Subject> subjects;
    for (const char* name : {"国語", "数学"}) {
        scoring::Subject subject{name, {}};
        subject.choices.score = name;
        subject.choices.reliability = 0.8;
        subject.choices.absent = {"配点"};
        subjects.push_back(subject);
    }
    const auto texts = [](const scoring::TextColumn& column) {
        std::vector<std::string> all;
        for (std::size_t i = 0; i < column.size(); ++i) {
            all.emplace_back(column[i]);
        }
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(digits(c.csv.size()) + " bytes, row " + digits(c.row));
        std::vector<std::vector<std::string>> alone;
        for (const scoring::Subject& subject : subjects) {
            auto read = scoring::read_examinees(c.csv, subject.choices, fmt);
            ASSERT_TRUE(std::holds_alternative<scoring::Examinees>(read));
            alone.push_back(texts(std::get<scoring::Examinees>(read).ids));
        }
        ASSERT_EQ(alone[0].size(), alone[1].size());
        const auto check = [&](const auto& outcome, const auto& ids_of) {
            if (c.row > 0) {
                const auto* failure = std::get_if<scoring::SubjectFailure>(&outcome);
                ASSERT_NE(failure, nullptr);
                EXPECT_TRUE(failure->rows_differ && !failure->ids_needed);
                EXPECT_EQ(failure->row, c.row);
                EXPECT_EQ(failure->id, "");
                EXPECT_EQ(failure->other_id, c.other_id);
                return;
            }
            ASSERT_EQ(outcome.index(), 0U);
            std::vector<std::vector<std::string>> ids;
            for (const auto& subject : std::get<0>(outcome)) {
                ids.push_back(texts(ids_of(subject)));
            }
            EXPECT_TRUE(ids == alone);
        };
        check(
            scoring::read_subjects(c.csv, subjects, fmt),
            [](const scoring::Examinees& e) -> const auto& { return e.ids; });
        for (const unsigned threads : {1U, 2U, 4U}) {
            SCOPED_TRACE(digits(threads) + " threads");
            check(
                bulk::score_subjects(c.csv, subjects, fmt, threads),
                [](const scoring::ScoredClass& e) -> const auto& { return e.ids; });
        }
    }
}

}  // namespace
