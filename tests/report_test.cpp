#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <variant>
#include <vector>

#ifndef _WIN32
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "report/csv_writer.hpp"
#include "words/language.hpp"
#include "estimate/distribution.hpp"
#include "estimate/estimate.hpp"
#include "number_text/f1.hpp"
#include "number_text/reader.hpp"
#include "estimate/ranks.hpp"
#include "report/svg_writer.hpp"
#include "files/whole_file.hpp"
#include "report/subjects_xlsx.hpp"
#include "report/xlsx_writer.hpp"
#include "tests/item_fixture.hpp"
#include "tests/zip_reader.hpp"

namespace {

namespace fs = std::filesystem;
using report::ClassReport;

const numbers::NumberFormat english{".", ",", "\3"};
const numbers::NumberFormat german{",", ".", "\3"};

struct Entry {
    std::string id;
    std::string score_text;
};

// A class as the class program builds it: scores read, mid-ranks, figures.
ClassReport make_class(double r, const std::vector<Entry>& entries, bool has_id = true)
{
    ClassReport c;
    c.has_id = has_id;
    std::vector<std::optional<double>> scores;
    for (const Entry& e : entries) {
        scores.push_back(numbers::parse_decimal(e.score_text, english));
    }
    const estimate::Ranks ranks = estimate::mid_ranks(scores);
    const auto n = static_cast<std::int32_t>(ranks.count);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        scoring::Row row{has_id ? entries[i].id : "", entries[i].score_text, scores[i], ranks.rank[i], {}};
        if (row.rank) {
            row.figures = std::get<estimate::Estimate>(estimate::estimate(r, n, *row.rank));
            // The place by its definition: 1 + the scores above.
            row.place =
                static_cast<std::uint32_t>(1 + std::count_if(scores.begin(), scores.end(),
                                                             [&](const auto& s) { return s > scores[i]; }));
        }
        c.rows.push_back(row);
    }
    c.summary.examinees = ranks.count;
    c.summary.missing = entries.size() - ranks.count;
    c.summary.reliability = r;
    return c;
}

// Four scores, a tie sharing rank 3.5, a missing score, an id holding the
// delimiter and quotes, one that reads as a formula and one that is a number.
ClassReport small_class()
{
    ClassReport c =
        make_class(0.8, {{"A01", "70"}, {"B, \"x\"", "55"}, {"=cmd()", "70"}, {"-5", ""}, {"E05", "40"}});
    c.id_header = "氏名";
    return c;
}

// The figures for r = 0.8, N = 4 from the normal quantiles of 0.125, 0.375
// and 0.75 (Python's statistics.NormalDist), rounded by hand.
TEST(Csv, SmallClassBytes)
{
    const std::string header =
        "氏名,得点,順位k（1＝最下位）,一様分布 Mean,一様分布 95%下限,一様分布 95%上限,"
        "正規分布 Mean,正規分布 95%下限,正規分布 95%上限,席次（1＝最高点）";
    const std::string expected = "\xEF\xBB\xBF" + header +
                                 "\r\n"
                                 "A01,70,3.5,56.7,48.0,65.5,55.6,47.6,63.6,1\r\n"
                                 "\"B, \"\"x\"\"\",55,2,46.8,38.0,55.6,47.3,39.3,55.3,3\r\n"
                                 "'=cmd(),70,3.5,56.7,48.0,65.5,55.6,47.6,63.6,1\r\n"
                                 "-5,,,,,,,,,\r\n"
                                 "E05,40,1,38.5,29.7,47.3,40.4,32.4,48.4,4\r\n";
    EXPECT_EQ(report::write_csv(small_class(), english, report::csv_file_style(english)), expected);

    std::string german_header = header;
    std::replace(german_header.begin(), german_header.end(), ',', ';');
    const std::string expected_german = german_header +
                                        "\n"
                                        "A01;70;3,5;56,7;48,0;65,5;55,6;47,6;63,6;1\n"
                                        "\"B, \"\"x\"\"\";55;2;46,8;38,0;55,6;47,3;39,3;55,3;3\n"
                                        "'=cmd();70;3,5;56,7;48,0;65,5;55,6;47,6;63,6;1\n"
                                        "-5;;;;;;;;;\n"
                                        "E05;40;1;38,5;29,7;47,3;40,4;32,4;48,4;4\n";
    EXPECT_EQ(report::write_csv(small_class(), german, report::csv_stream_style(german)), expected_german);

    // Decimal commas in a file of commas: every figure, the half rank too,
    // in quotes.  A separator of more than a few bytes (U+066B, Arabic, and
    // a made-up one of nine) written whole.
    const std::string row_b = "\"B, \"\"x\"\"\",55,2,";
    const std::string quoted = report::write_csv(small_class(), german, report::CsvStyle{',', false, "\n"});
    EXPECT_NE(quoted.find("\nA01,70,\"3,5\",\"56,7\",\"48,0\",\"65,5\",\"55,6\",\"47,6\",\"63,6\",1\n"),
              std::string::npos)
        << quoted;
    EXPECT_NE(quoted.find("\n" + row_b + "\"46,8\",\"38,0\",\"55,6\",\"47,3\",\"39,3\",\"55,3\",3\n"),
              std::string::npos)
        << quoted;
    for (const std::string decimal : {"\xD9\xAB", "<decimal>"}) {
        const numbers::NumberFormat long_decimal{decimal, "", ""};
        const std::string csv =
            report::write_csv(small_class(), long_decimal, report::CsvStyle{';', false, "\n"});
        const std::string d = decimal;
        EXPECT_NE(csv.find("\nE05;40;1;38" + d + "5;29" + d + "7;47" + d + "3;40" + d + "4;32" + d + "4;48" +
                           d + "4;4\n"),
                  std::string::npos)
            << csv;
    }
}

TEST(Csv, StyleFollowsTheDecimalSeparator)
{
    EXPECT_EQ(report::csv_delimiter(english), ',');
    EXPECT_EQ(report::csv_delimiter(german), ';');
    EXPECT_EQ(report::csv_delimiter(numbers::NumberFormat{"\xD9\xAB", "", ""}), ',');  // U+066B
}

TEST(Csv, TextThatWouldRunAsAFormulaIsDefused)
{
    struct Case {
        std::string text, written;
    };
    const Case cases[] = {
        {"=1+2", "'=1+2"},         {"+81 3 1234", "'+81 3 1234"},
        {"@SUM(A1)", "'@SUM(A1)"}, {"-", "'-"},
        {"\tx", "'\tx"},           {"-5", "-5"},
        {"+1.5e3", "+1.5e3"},      {"a=b", "a=b"},
    };
    for (const Case& c : cases) {
        ClassReport cr;
        cr.has_id = true;
        // The text as id and as the score text of a row without a score.
        cr.rows.push_back(scoring::Row{c.text, c.text, std::nullopt, std::nullopt, std::nullopt});
        // And as the header of the id column.
        cr.id_header = c.text;
        const std::string csv = report::write_csv(cr, english, report::CsvStyle{',', false, "\n"});
        const std::string row = csv.substr(csv.find('\n') + 1);
        EXPECT_EQ(row, c.written + "," + c.written + ",,,,,,,,\n") << c.text;
        EXPECT_EQ(csv.substr(0, csv.find(",得点,")), c.written) << c.text;
    }
}

TEST(Csv, RanksInShortestFormWithoutExponent)
{
    ClassReport cr;
    for (const double k : {1.0, 100.5, 2147483647.0, 2147483647.5}) {
        cr.rows.push_back(scoring::Row{"", "1", 1.0, k, std::nullopt});
    }
    const std::string csv = report::write_csv(cr, german, report::CsvStyle{';', false, "\n"});
    EXPECT_EQ(csv.substr(csv.find('\n') + 1),
              "1;1;;;;;;;\n1;100,5;;;;;;;\n1;2147483647;;;;;;;\n1;2147483647,5;;;;;;;\n");
}

// Forty distinct scores, the lowest first; r = 0.9.
ClassReport forty(bool has_id = true)
{
    std::vector<Entry> entries;
    for (int i = 0; i < 40; ++i) {
        entries.push_back(Entry{"S" + std::to_string(100 + i), std::to_string(20 + i)});
    }
    ClassReport c = make_class(0.9, entries, has_id);
    c.summary.mean = 39.5;
    c.summary.sd = 11.69045194450012;
    return c;
}

std::vector<std::string> split(std::string_view line, char delimiter)
{
    std::vector<std::string> cells(1);
    for (const char ch : line) {
        if (ch == delimiter) {
            cells.emplace_back();
        } else {
            cells.back().push_back(ch);
        }
    }
    return cells;
}

// r = 0.9, N = 40, k = 1 prints 27.6 [21.4, 33.8] and 29.6 [23.7, 35.5] (the
// program's documented output); k = 40 is its mirror image about 50, since
// the quantile of 1 - p is minus that of p.  Every row against the dialogue
// program itself: tests/class_program_test.cpp.
TEST(Csv, FiguresAreTheDialoguesText)
{
    const std::string csv = report::write_csv(forty(), german, report::csv_stream_style(german));
    std::vector<std::vector<std::string>> rows;
    for (std::size_t at = csv.find('\n') + 1; at < csv.size(); at = csv.find('\n', at) + 1) {
        rows.push_back(split(csv.substr(at, csv.find('\n', at) - at), ';'));
    }
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"S100", "20", "1", "27,6", "21,4", "33,8", "29,6", "23,7",
                                                 "35,5", "40"}));
    EXPECT_EQ(rows[39], (std::vector<std::string>{"S139", "59", "40", "72,4", "66,2", "78,6", "70,4", "64,5",
                                                  "76,3", "1"}));
}

// A fresh, empty folder for each test, removed afterwards.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("truescore-report-" + std::string(info->name()) + "-" + std::to_string(process_id()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    static long process_id()
    {
#ifdef _WIN32
        return 0;
#else
        return static_cast<long>(getpid());
#endif
    }
    static std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void put(const fs::path& p, std::string_view bytes)
    {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // A file name beyond ASCII or, where the file system cannot hold one
    // (Wine on a host whose locale is not UTF-8), the ASCII fallback.
    fs::path beyond_ascii(const char8_t* name, const char* fallback) const
    {
        const fs::path probe = dir_ / name;
        put(probe, "");
        std::error_code ignored;
        const bool held = fs::exists(probe, ignored);
        fs::remove(probe, ignored);
        return held ? fs::path(name) : fs::path(fallback);
    }
    static std::string utf8(const fs::path& p)
    {
        const std::u8string name = p.u8string();
        return {name.begin(), name.end()};
    }
    std::vector<std::string> listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(utf8(entry.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

#ifndef _WIN32
// What stands at the target is respected: a link stays a link (its target
// gets the bytes), a FIFO gets the bytes as they come, a file keeps its
// permission bits, a file no one may write is refused, and a link another
// user planted in a sticky folder everyone writes to is not followed.
TEST_F(Files, WhatStandsAtTheTargetIsRespected)
{
    const fs::path real = dir_ / "real.csv";
    const fs::path link = dir_ / "link.csv";
    put(real, "old");
    fs::create_symlink("real.csv", link);
    EXPECT_EQ(files::write_file_whole(link, "new"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(read(real), "new");
    EXPECT_EQ(listing(), (std::vector<std::string>{"link.csv", "real.csv"}));

    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(files::write_file_whole(real, "600"), std::nullopt);
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(real, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto refused = files::write_file_whole(real, "444");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, std::errc::permission_denied);
    EXPECT_EQ(read(real), "600");
    fs::permissions(real, fs::perms::owner_all);

    const fs::path fifo = dir_ / "fifo.svg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = read(fifo); });
    EXPECT_EQ(files::write_file_whole(fifo, std::string(100000, 'p')), std::nullopt);
    reader.join();
    EXPECT_EQ(received, std::string(100000, 'p'));
    EXPECT_TRUE(fs::is_fifo(fs::status(fifo)));

    if (::geteuid() == 0) {
        // Root replaces another user's file: it stays theirs.
        ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
        EXPECT_EQ(files::write_file_whole(link, "theirs"), std::nullopt);
        struct stat st {};
        ASSERT_EQ(::stat(real.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534U);
        EXPECT_EQ(st.st_gid, 65534U);
        EXPECT_EQ(read(real), "theirs");
        ASSERT_EQ(::chown(real.c_str(), 0, 0), 0);
        put(real, "600");

        const fs::path shared = dir_ / "shared";
        fs::create_directory(shared);
        fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
        const fs::path planted = shared / "out.csv";
        fs::create_symlink(real, planted);
        ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);
        const auto followed = files::write_file_whole(planted, "planted");
        ASSERT_TRUE(followed);
        EXPECT_EQ(followed->error, std::errc::permission_denied);
        EXPECT_EQ(read(real), "600");
    }
}
#endif

// Pieces written: the target changes only when the writer finishes, and a
// writer left unfinished leaves the folder as it was.  On Linux the file
// being written has no name until then.
TEST_F(Files, AWriterInPiecesReplacesOnlyAtTheEnd)
{
    const fs::path target = dir_ / "out.csv";
    put(target, "old");
    {
        files::WholeFileWriter out(target);
        out.write("id,score\n");
        out.write(std::string(3'000'000, 'x'));
        EXPECT_EQ(read(target), "old");
#ifdef __linux__
        EXPECT_EQ(listing(), std::vector<std::string>{"out.csv"});
#endif
    }
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(listing(), std::vector<std::string>{"out.csv"});

    files::WholeFileWriter out(target);
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
        const std::string row = "S" + std::to_string(i) + ",1\n";
        out.write(row);
        expected += row;
    }
    EXPECT_EQ(out.finish(), std::nullopt);
    EXPECT_EQ(read(target), expected);
    EXPECT_EQ(listing(), std::vector<std::string>{"out.csv"});
}

TEST_F(Files, ReplacesAFileWhole)
{
    const fs::path name = beyond_ascii(u8"結果.csv", "result.csv");
    const fs::path target = dir_ / name;
    put(target, std::string(10000, 'x'));
    EXPECT_EQ(files::write_file_whole(target, "new\r\n"), std::nullopt);
    EXPECT_EQ(read(target), "new\r\n");
    EXPECT_EQ(files::write_file_whole(dir_ / "empty.csv", ""), std::nullopt);
    EXPECT_EQ(listing(), (std::vector<std::string>{"empty.csv", utf8(name)}));
}

TEST_F(Files, FailuresLeaveNoFileAndTheTargetAsItWas)
{
    const fs::path input = dir_ / "scores.csv";
    put(input, "id,score\n");
    const fs::path same_input = dir_ / "." / "scores.csv";
    // Every failure but the input's carries the system's reason.
    const auto fails = [](const std::optional<files::WriteFailure>& f, files::WriteError what) {
        return f.has_value() && f->what == what && !f->error == (what == files::WriteError::target_is_input);
    };

    // The input itself, named another way.
    EXPECT_TRUE(
        fails(files::write_file_whole(same_input, "out", &input), files::WriteError::target_is_input));
    // A folder that is not there, and one that is a file.
    const auto missing = files::write_file_whole(dir_ / "missing" / "out.csv", "out");
    EXPECT_TRUE(fails(missing, files::WriteError::cannot_create));
    EXPECT_EQ(missing.value_or(files::WriteFailure{}).error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(fails(files::write_file_whole(input / "out.csv", "out"), files::WriteError::cannot_create));
    // A target that a file cannot replace: a folder with a file in it.
    fs::create_directory(dir_ / "taken");
    put(dir_ / "taken" / "keep", "k");
    EXPECT_TRUE(fails(files::write_file_whole(dir_ / "taken", "out"), files::WriteError::cannot_replace));
    // A writer that gives up half way.
    put(dir_ / "old.xlsx", "old");
    const auto half = [](const fs::path& temporary) {
        put(temporary, "half");
        return false;
    };
    EXPECT_TRUE(fails(files::write_file_whole_by(dir_ / "old.xlsx", half), files::WriteError::cannot_write));
    // A workbook over the input.
    EXPECT_TRUE(fails(report::write_xlsx(forty(), input, &input), files::WriteError::target_is_input));

    EXPECT_EQ(read(input), "id,score\n");
    EXPECT_EQ(read(dir_ / "old.xlsx"), "old");
    EXPECT_EQ(listing(), (std::vector<std::string>{"old.xlsx", "scores.csv", "taken"}));
}

#ifndef _WIN32
// The thread's locale for the scope: numbers in the workbook must not
// follow it.
class ThreadLocale {
public:
    explicit ThreadLocale(const char* name)
        : loc_(newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr)))
    {
        if (loc_ != static_cast<locale_t>(nullptr)) {
            previous_ = uselocale(loc_);
        }
    }
    ~ThreadLocale()
    {
        if (loc_ != static_cast<locale_t>(nullptr)) {
            uselocale(previous_);
            freelocale(loc_);
        }
    }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;
    bool loaded() const { return loc_ != static_cast<locale_t>(nullptr); }

private:
    locale_t loc_;
    locale_t previous_ = static_cast<locale_t>(nullptr);
};
#endif

// The workbook in either language: its sheets and labels, the figures as
// the dialogue prints them, and where r came from.
TEST_F(Files, WorkbookHoldsThePrintedValues)
{
    struct Case {
        words::Lang lang;
        const char* results;
        const char* summary_sheet;
        std::vector<const char*> labels;
        const char* given;
        const char* interval;
    };
    const Case cases[] = {
        {words::Lang::ja,
         "結果",
         "集計",
         {"受験者", "得点", "順位k（1＝最下位）", "席次（1＝最高点）", "一様分布 Mean", "一様分布 95%下限",
          "正規分布 95%上限", "受験者数N", "信頼性係数r", "得点の平均"},
         "指定",
         "α係数の95%区間（Feldt）"},
        {words::Lang::en,
         "Results",
         "Summary",
         {"Examinee", "Score", "rank k (1 = lowest)", "place (1 = highest)", "Uniform Mean",
          "Uniform 95% lower", "Normal 95% upper", "Examinees N", "Reliability r", "Mean score"},
         "given",
         "alpha's 95% interval (Feldt)"},
    };
    for (const Case& c : cases) {
        ClassReport given = forty();
        given.lang = c.lang;
        given.rows.push_back(scoring::Row{"S999", "欠席", std::nullopt, std::nullopt, std::nullopt});
        given.summary.missing = 1;
        // A name beyond ASCII, which libxlsxwriter gets in the Windows code page.
        const fs::path name = beyond_ascii(u8"組の結果.xlsx", "class.xlsx");
        const fs::path target = dir_ / name;
        {
#ifndef _WIN32
            const ThreadLocale german_locale("de_DE.UTF-8");
            ASSERT_TRUE(german_locale.loaded());
#endif
            ASSERT_EQ(report::write_xlsx(given, target), std::nullopt);
        }
        EXPECT_EQ(listing(), std::vector<std::string>{utf8(name)});
        std::string zip = read(target);
        auto member = [&](std::string_view part) { return ziptest::read_member(zip, part).value_or(""); };

        const std::string workbook = member("xl/workbook.xml");
        EXPECT_NE(workbook.find(std::string("name=\"") + c.results + "\""), std::string::npos);
        EXPECT_NE(workbook.find(std::string("name=\"") + c.summary_sheet + "\""), std::string::npos);
        std::string strings = member("xl/sharedStrings.xml");
        for (const char* text : c.labels) {
            EXPECT_NE(strings.find(std::string(">") + text + "<"), std::string::npos) << text;
        }
        EXPECT_NE(strings.find(std::string(">") + c.given + "<"), std::string::npos);
        EXPECT_NE(strings.find(">欠席<"), std::string::npos);

        // The worked example's row: the score, k and the six figures as the
        // dialogue prints them, numbers with '.' whatever the locale.
        const std::string sheet = member("xl/worksheets/sheet1.xml");
        const std::size_t row2 = sheet.find("<row r=\"2\"");
        ASSERT_NE(row2, std::string::npos);
        const std::string second = sheet.substr(row2, sheet.find("</row>", row2) - row2);
        std::string values;
        for (std::size_t at = second.find("<v>"); at != std::string::npos; at = second.find("<v>", at + 1)) {
            values += second.substr(at + 3, second.find("</v>", at) - at - 3) + " ";
        }
        // After the id S100 (a shared string's index).
        EXPECT_EQ(values.substr(values.find(' ') + 1), "20 1 27.6 21.4 33.8 29.6 23.7 35.5 40 ");
        EXPECT_NE(sheet.find("ySplit=\"1\""), std::string::npos);  // the header row stays in view

        std::string summary = member("xl/worksheets/sheet2.xml");
        EXPECT_NE(summary.find("<v>40</v>"), std::string::npos);
        EXPECT_NE(summary.find("<v>0.9</v>"), std::string::npos);
        EXPECT_NE(summary.find("<v>39.5</v>"), std::string::npos);

        // r from KR-20, with Feldt's interval.
        scoring::Summary& s = given.summary;
        s.source = scoring::ReliabilitySource::alpha;
        s.kr20 = true;
        s.reliability = s.alpha.emplace(0.8125);
        s.alpha_lower = 0.6875;
        s.alpha_upper = 0.90625;
        s.items = 20;
        s.alpha_examinees = 40;
        ASSERT_EQ(report::write_xlsx(given, target), std::nullopt);
        zip = read(target);
        strings = member("xl/sharedStrings.xml");
        EXPECT_NE(strings.find(">KR-20<"), std::string::npos);
        EXPECT_NE(strings.find(std::string(">") + c.interval + "<"), std::string::npos);
        EXPECT_EQ(strings.find(std::string(">") + c.given + "<"), std::string::npos);
        summary = member("xl/worksheets/sheet2.xml");
        for (const char* v : {"<v>0.8125</v>", "<v>0.6875</v>", "<v>0.90625</v>", "<v>20</v>"}) {
            EXPECT_NE(summary.find(v), std::string::npos) << v;
        }
        fs::remove(target);
    }
}

// Whether expat reads x as a well-formed document.
bool parses(const std::string& x)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    const bool ok = XML_Parse(parser, x.data(), static_cast<int>(x.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

// The numbers of row r of a sheet's XML, "B14=40 C14=0 ...": the cells that
// are not shared strings, by reference.
std::string row_numbers(const std::string& sheet, int r)
{
    const std::string start = "<row r=\"" + std::to_string(r) + "\"";
    const std::size_t at = sheet.find(start);
    if (at == std::string::npos) {
        return {};
    }
    const std::string row = sheet.substr(at, sheet.find("</row>", at) - at);
    std::string numbers;
    for (std::size_t c = row.find("<c r=\""); c != std::string::npos; c = row.find("<c r=\"", c + 1)) {
        const std::size_t end = row.find('>', c);
        const std::string head = row.substr(c, end - c);
        const std::size_t v = row.find("<v>", end);
        if (head.find("t=\"s\"") != std::string::npos || v == std::string::npos ||
            v > row.find("</c>", end)) {
            continue;
        }
        numbers += head.substr(6, head.find('"', 6) - 6) + "=" +
                   row.substr(v + 3, row.find("</v>", v) - v - 3) + " ";
    }
    return numbers;
}

// The items sheet, only with an item analysis: the test's figures, then
// one row per item with every figure a number and a column per value.
TEST_F(Files, ItemsSheetHoldsEveryFigure)
{
    struct Case {
        words::Lang lang;
        const char* sheet;
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        {words::Lang::ja,
         "項目分析",
         {"テスト（素点）", "折半信頼性（Spearman-Brown）", "項目-残余相関（識別力）", "除いたときのα",
          "配点行", "最高得点", "はい", "識別力低・除くとα上昇", "0.5の人数", "2の人数", "大問4"}},
        {words::Lang::en,
         "Items",
         {"The test (raw points)", "Split-half (Spearman-Brown)", "Item-rest r", "Alpha if dropped",
          "points row", "highest observed", "yes", "weak, raises alpha", "Count of 0.5", "Count of 2",
          "大問4"}},
    };
    const fs::path target = dir_ / "items.xlsx";
    for (const Case& c : cases) {
        ClassReport given = forty();
        given.lang = c.lang;
        ASSERT_EQ(report::write_xlsx(given, target), std::nullopt);
        std::string zip = read(target);
        EXPECT_FALSE(ziptest::read_member(zip, "xl/worksheets/sheet3.xml")) << "no items, no sheet";

        given.summary.item_analysis = itemtest::four_items();
        given.item_names = {"Q1", "Q2", "Q3", "大問4"};
        ASSERT_EQ(report::beyond_workbook(given), std::nullopt);
        {
#ifndef _WIN32
            const ThreadLocale german_locale("de_DE.UTF-8");
            ASSERT_TRUE(german_locale.loaded());
#endif
            ASSERT_EQ(report::write_xlsx(given, target), std::nullopt);
        }
        zip = read(target);
        auto member = [&](std::string_view part) { return ziptest::read_member(zip, part).value_or(""); };
        EXPECT_NE(member("xl/workbook.xml").find(std::string("name=\"") + c.sheet + "\""), std::string::npos);
        const std::string strings = member("xl/sharedStrings.xml");
        for (const char* text : c.texts) {
            EXPECT_NE(strings.find(std::string(">") + text + "<"), std::string::npos) << text;
        }
        const std::string sheet = member("xl/worksheets/sheet3.xml");
        // The test, rows 2 to 8: examinees, mean, SD, lowest, highest, SEM, split-half.
        std::string test;
        for (int r = 2; r <= 8; ++r) {
            test += row_numbers(sheet, r);
        }
        EXPECT_EQ(test, "B2=40 B3=12.25 B4=3 B5=4 B6=19.5 B7=2.5 B8=0.8 ");
        // The header on row 10; the first and the last item.  The values
        // any item gives: 0, 0.5, 1 and 2, counted from column P.  Numbers
        // in 16 significant digits, as libxlsxwriter writes them: the
        // double nearest 0.8120000000000001 is 0.812's.
        EXPECT_EQ(row_numbers(sheet, 11),
                  "B11=38 C11=2 D11=0.05 E11=0.25 F11=0.4385290096535146 G11=1 I11=0.25 "
                  "J11=0.3 K11=0.1 L11=0.8120000000000001 N11=-0.1 P11=28 R11=10 ");
        EXPECT_EQ(row_numbers(sheet, 14),
                  "B14=40 C14=0 D14=0 E14=1.5 F14=0.5 G14=2 I14=0.75 J14=0.125 "
                  "K14=-0.0625 L14=0.8384 Q14=20 S14=20 ");
        EXPECT_TRUE(parses(sheet));
    }
    fs::remove(target);
}

// The distribution sheet: the table as numbers, the labels as texts, and
// a column chart without gaps over the counts.  The table is a teacher's
// count of six scores on a 100-point test: 0 in 0-9, 50 in 50-59, 89 in
// 80-89, and 90, 95 and 100 in 90-100.
TEST_F(Files, DistributionSheetAndItsChart)
{
    const fs::path target = dir_ / "spread.xlsx";
    for (const auto& [lang, sheet_name, header] :
         {std::tuple(words::Lang::ja, "度数分布", "累積相対度数"),
          std::tuple(words::Lang::en, "Distribution", "Cumulative share")}) {
        ClassReport given = forty();
        given.lang = lang;
        const std::vector<std::optional<double>> scores{0, 100, 95, 90, 89, 50};
        given.distribution = estimate::distribute(scores, 100.0);
        ASSERT_TRUE(given.distribution);
        {
#ifndef _WIN32
            const ThreadLocale german_locale("de_DE.UTF-8");
            ASSERT_TRUE(german_locale.loaded());
#endif
            ASSERT_EQ(report::write_xlsx(given, target), std::nullopt);
        }
        const std::string zip = read(target);
        auto member = [&](std::string_view part) { return ziptest::read_member(zip, part).value_or(""); };
        EXPECT_NE(member("xl/workbook.xml").find(std::string("name=\"") + sheet_name + "\""),
                  std::string::npos);
        const std::string strings = member("xl/sharedStrings.xml");
        for (const std::string_view text : {std::string_view(header), std::string_view("0-9"),
                                            std::string_view("80-89"), std::string_view("90-100")}) {
            EXPECT_NE(strings.find(">" + std::string(text) + "<"), std::string::npos) << text;
        }
        EXPECT_EQ(strings.find(">90-99<"), std::string::npos);
        const std::string sheet = member("xl/worksheets/sheet3.xml");
        EXPECT_TRUE(parses(sheet));
        // Lower, upper, count, share, cumulative count and share; 1/6 as
        // libxlsxwriter writes it, in 16 significant digits.
        EXPECT_EQ(row_numbers(sheet, 2), "B2=0 C2=10 D2=1 E2=0.1666666666666667 F2=1 G2=0.1666666666666667 ");
        EXPECT_EQ(row_numbers(sheet, 3), "B3=10 C3=20 D3=0 E3=0 F3=1 G3=0.1666666666666667 ");
        EXPECT_EQ(row_numbers(sheet, 11), "B11=90 C11=100 D11=3 E11=0.5 F11=6 G11=1 ");
        EXPECT_EQ(row_numbers(sheet, 12), "");

        const std::string chart = member("xl/charts/chart1.xml");
        EXPECT_NE(chart.find("<c:barDir val=\"col\"/>"), std::string::npos);
        EXPECT_NE(chart.find("<c:gapWidth val=\"0\"/>"), std::string::npos);
        const std::string quoted = lang == words::Lang::ja ? std::string("'度数分布'") : "Distribution";
        EXPECT_NE(chart.find(quoted + "!$A$2:$A$11"), std::string::npos) << chart;
        EXPECT_NE(chart.find(quoted + "!$D$2:$D$11"), std::string::npos);
        EXPECT_TRUE(parses(chart));
    }
    fs::remove(target);
}

// Items scored against a key: the distractor table two rows below the
// items' (rows 11-14), a title and a header, then a row per option with its
// figures as numbers, the omission named; the flag among the item's.
TEST_F(Files, ItemsSheetHoldsTheDistractorTable)
{
    ClassReport given = forty();
    given.lang = words::Lang::en;
    given.summary.item_analysis = itemtest::four_items();
    given.item_names = {"Q1", "Q2", "Q3", "Q4"};
    estimate::ItemFigures& keyed = given.summary.item_analysis->items[1];
    keyed.key = {"B"};
    keyed.options = {
        {"A", false, 1, 0.25, 1.0, 0, 1}, {"B", true, 2, 0.5, 3.5, 1, 0}, {"", false, 1, 0.25, {}, 0, 0}};
    keyed.miskeyed = true;
    const fs::path target = dir_ / "options.xlsx";
    ASSERT_EQ(report::write_xlsx(given, target), std::nullopt);
    const std::string zip = read(target);
    const std::string strings = ziptest::read_member(zip, "xl/sharedStrings.xml").value_or("");
    for (const char* text : {">Options<", ">Answer<", ">Mean total<", ">(omitted)<", "miskeyed?<"}) {
        EXPECT_NE(strings.find(text), std::string::npos) << text;
    }
    const std::string sheet = ziptest::read_member(zip, "xl/worksheets/sheet3.xml").value_or("");
    EXPECT_EQ(row_numbers(sheet, 15), "");
    EXPECT_EQ(row_numbers(sheet, 18), "D18=1 E18=0.25 F18=1 G18=0 H18=1 ");
    EXPECT_EQ(row_numbers(sheet, 19), "D19=2 E19=0.5 F19=3.5 G19=1 H19=0 ");
    EXPECT_EQ(row_numbers(sheet, 20), "D20=1 E20=0.25 G20=0 H20=0 ");
    EXPECT_EQ(row_numbers(sheet, 21), "");
    EXPECT_TRUE(parses(sheet));
    fs::remove(target);
}

TEST_F(Files, TextXmlCannotHoldIsReplaced)
{
    // Ids holding U+FFFE, a NUL and a control character: the picture and the
    // workbook stay well-formed, each such character a U+FFFD, and the NUL
    // does not cut the name short.
    const ClassReport c = make_class(0.8, {{"a\xEF\xBF\xBE"
                                            "b",
                                            "60"},
                                           {std::string("c\0d", 3), "70"},
                                           {"e\x01"
                                            "f\tg",
                                            "80"}});
    const std::string replaced = "\xEF\xBF\xBD";
    const std::optional<std::string> svg = report::write_svg(c, english);
    ASSERT_TRUE(svg);
    EXPECT_TRUE(parses(*svg));
    for (const std::string& id : {"a" + replaced + "b", "c" + replaced + "d", "e" + replaced + "f\tg"}) {
        EXPECT_NE(svg->find(">" + id + "</text>"), std::string::npos) << id;
    }
    const fs::path target = dir_ / "ids.xlsx";
    ASSERT_EQ(report::write_xlsx(c, target), std::nullopt);
    const std::string zip = read(target);
    for (const char* part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        EXPECT_TRUE(parses(ziptest::read_member(zip, part).value_or(""))) << part;
    }
    EXPECT_NE(ziptest::read_member(zip, "xl/sharedStrings.xml").value_or("").find(">c" + replaced + "d<"),
              std::string::npos);
}

// Excel's limits, found before anything is written: rows in a sheet (the
// header's included) and characters in a cell, counted as characters, not
// bytes; the first cell beyond them named.
TEST(WorkbookLimits, FoundBeforeWriting)
{
    ClassReport c = make_class(0.8, {{"A", "60"}, {std::string(32'767, 'x'), "70"}, {"C", "80"}});
    c.lang = words::Lang::en;
    EXPECT_EQ(report::beyond_workbook(c), std::nullopt);
    c.rows[1].id = std::string(32'767, 'x') + "y";
    c.rows[2].id = std::string(40'000, 'z');
    auto beyond = report::beyond_workbook(c);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->what, report::WorkbookBeyond::What::cell_text);
    EXPECT_EQ(beyond->cell, "Results!A3");
    EXPECT_EQ(beyond->size, 32'768U);
    // 20,000 kana are 60,000 bytes and fit.
    std::string kana;
    for (int i = 0; i < 20'000; ++i) {
        kana += "\xE3\x81\x82";
    }
    c.rows[1].id = c.rows[2].id = kana;
    c.options = "--reliability 0.9 " + std::string(33'000, 'o');
    c.lang = words::Lang::ja;
    beyond = report::beyond_workbook(c);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->cell, "集計!B6");  // the summary's options
    EXPECT_EQ(beyond->size, 33'018U);

    c.options.clear();
    c.rows.resize(report::xlsx_max_rows - 1);
    EXPECT_EQ(report::beyond_workbook(c), std::nullopt);
    c.rows.resize(report::xlsx_max_rows);
    beyond = report::beyond_workbook(c);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->what, report::WorkbookBeyond::What::rows);
    EXPECT_EQ(beyond->size, report::xlsx_max_rows + 1);
}

// Enough of XML 1.0 for the SVG written: balanced tags, quoted attributes,
// known entities, no stray '<' or '&', no control characters.
bool well_formed(std::string_view x, std::string& why)
{
    std::vector<std::string> open;
    std::size_t i = 0;
    const auto entity_ok = [&](std::size_t at) {
        for (const char* e : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
            if (x.substr(at).rfind(e, 0) == 0) {
                return true;
            }
        }
        return false;
    };
    if (x.rfind("<?xml ", 0) == 0) {
        i = x.find("?>") + 2;
    }
    while (i < x.size()) {
        const char c = x[i];
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t') {
            why = "control character at " + std::to_string(i);
            return false;
        }
        if (c == '&' && !entity_ok(i)) {
            why = "bare & at " + std::to_string(i);
            return false;
        }
        if (c != '<') {
            ++i;
            continue;
        }
        const bool closing = x[i + 1] == '/';
        std::size_t j = i + (closing ? 2 : 1);
        std::string name;
        while (j < x.size() && x[j] != ' ' && x[j] != '>' && x[j] != '/') {
            name.push_back(x[j++]);
        }
        // Attributes: name="value" with no '<' inside.
        while (j < x.size() && x[j] != '>' && x[j] != '/') {
            if (x[j] == '"') {
                const std::size_t end = x.find('"', j + 1);
                if (end == std::string_view::npos ||
                    x.substr(j, end - j).find('<') != std::string_view::npos) {
                    why = "bad attribute in <" + name;
                    return false;
                }
                for (std::size_t k = j; k < end; ++k) {
                    if (x[k] == '&' && !entity_ok(k)) {
                        why = "bare & in an attribute of <" + name;
                        return false;
                    }
                }
                j = end;
            }
            ++j;
        }
        const bool empty = j < x.size() && x[j] == '/';
        if (closing) {
            if (open.empty() || open.back() != name) {
                why = "</" + name + "> closes nothing open";
                return false;
            }
            open.pop_back();
        } else if (!empty) {
            open.push_back(name);
        }
        i = x.find('>', j) + 1;
        if (i == 0) {
            why = "unterminated tag <" + name;
            return false;
        }
    }
    if (!open.empty()) {
        why = "<" + open.back() + "> never closed";
    }
    return open.empty();
}

std::size_t count(std::string_view text, std::string_view part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(Svg, OneEscapedRowPerExamineeSortedByT)
{
    // Input order: 60, missing, 30 (tied with the last), 90, 30.
    ClassReport c =
        make_class(0.8, {{"mid", "60"}, {"absent", ""}, {"<&>\"'", "30"}, {"top", "90"}, {"low2", "30"}});
    const std::optional<std::string> svg = report::write_svg(c, german);
    ASSERT_TRUE(svg.has_value());
    std::string why;
    EXPECT_TRUE(well_formed(*svg, why)) << why;
    EXPECT_EQ(count(*svg, "<g class=\"examinee\">"), 4u);
    EXPECT_EQ(svg->find("absent"), std::string::npos);
    EXPECT_EQ(svg->find("<&"), std::string::npos);
    // Ascending T, ties in input order; the figures as the dialogue prints them.
    const std::size_t tied = svg->find(">&lt;&amp;&gt;&quot;&apos;</text>");
    const std::size_t low2 = svg->find(">low2</text>");
    const std::size_t mid = svg->find(">mid</text>");
    const std::size_t top = svg->find(">top</text>");
    EXPECT_TRUE(tied < low2 && low2 < mid && mid < top && top != std::string::npos);
    const auto e = std::get<estimate::Estimate>(estimate::estimate(0.8, 4, 4));
    EXPECT_NE(svg->find("一様分布：　Mean = " + numbers::format_f1(e.T, german) + "    95%Invl = [" +
                        numbers::format_f1(e.uniform_lower, german) + ", " +
                        numbers::format_f1(e.uniform_upper, german) + "]"),
              std::string::npos);
    // Nothing from elsewhere.
    for (const char* outside : {"<script", "href", "@import", "url(", "<image", "<foreignObject"}) {
        EXPECT_EQ(svg->find(outside), std::string::npos) << outside;
    }
    // The same bytes every time.
    EXPECT_EQ(report::write_svg(c, german), svg);

    // In English: the title, the legend and the figures' lines, and no word
    // of Japanese.
    c.lang = words::Lang::en;
    const std::string en = report::write_svg(c, german).value_or("");
    for (const char* text :
         {">True score estimates with 95% intervals<", ">Reliability r = 0,8   Examinees N = 4<",
          "Uniform (point: Mean T, bar: 95% interval)", "\nUniform:   Mean = ", "\nNormal:    Mean = "}) {
        EXPECT_NE(en.find(text), std::string::npos) << text;
    }
    EXPECT_TRUE(std::all_of(en.begin(), en.end(), [](char ch) { return (ch & 0x80) == 0; }));
}

// Several ids label a row joined by spaces, an empty one left out; a row
// whose ids are all empty is labelled by its row number.
// With a table of how the scores spread, a panel under the examinees: one
// bar a class, its height the count's share of the highest, labels in the
// user's format.  Without one, the picture as it was.
TEST(Svg, HistogramOfTheDistribution)
{
    ClassReport c = make_class(0.8, {{"7", "60"}, {"8", "50"}, {"", "40"}});
    const std::string without = report::write_svg(c, german).value_or("");
    EXPECT_EQ(without.find("class=\"distribution\""), std::string::npos);
    const std::vector<std::optional<double>> scores{72.5, 75, 74.9, 70};
    c.distribution = estimate::distribute(scores, std::nullopt, 2.5);
    const std::string svg = report::write_svg(c, german).value_or("");
    const auto height = [](const std::string& s) {
        const std::size_t at = s.find("height=\"") + 8;
        return std::stod(s.substr(at, s.find('"', at) - at));
    };
    EXPECT_EQ(height(svg), height(without) + 300);
    const std::size_t panel = svg.find("<g class=\"distribution\">");
    ASSERT_NE(panel, std::string::npos);
    // The examinees drawn as before, after the picture's size.
    const auto examinees = [](const std::string& s, std::size_t end) {
        const std::size_t from = s.find("<text");
        return s.substr(from, end - from);
    };
    EXPECT_EQ(examinees(svg, panel), examinees(without, without.rfind("</svg>")));
    // 1 in 70-72.5, 3 in 72.5-75 (closed): the second bar the full 170
    // pixels of the plot, the first a third of it.
    EXPECT_NE(svg.find("height=\"56.7\" fill=\"#4e81bd\" stroke=\"#ffffff\"><title>70-72,5点：1人</title>"),
              std::string::npos)
        << svg.substr(panel);
    EXPECT_NE(svg.find("height=\"170.0\" fill=\"#4e81bd\" stroke=\"#ffffff\"><title>72,5-75点：3人</title>"),
              std::string::npos);
    EXPECT_NE(svg.find(">72,5-75</text>"), std::string::npos);
    EXPECT_NE(svg.find("（階級の幅 2,5点）"), std::string::npos);
}

TEST(Svg, SeveralIdsJoinedBySpaces)
{
    ClassReport c = make_class(0.8, {{"7", "60"}, {"8", "50"}, {"", "40"}});
    c.more_id_headers = {"氏名", "組"};
    c.rows[0].more_ids = {"山田 花子", "A"};
    c.rows[1].more_ids = {"", "B"};
    c.rows[2].more_ids = {"", ""};
    const std::string svg = report::write_svg(c, english).value_or("");
    EXPECT_NE(svg.find("<title>7 山田 花子 A\n"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">7 山田 花子 A</text>"), std::string::npos);
    EXPECT_NE(svg.find("<title>8 B\n"), std::string::npos);
    EXPECT_NE(svg.find("<title>3\n"), std::string::npos);
}

TEST(Svg, RowNumbersWithoutIdsAndTheSizeLimit)
{
    const std::optional<std::string> svg = report::write_svg(forty(false), english);
    ASSERT_TRUE(svg.has_value());
    EXPECT_LT(svg->find("end\">1</text>"), svg->find("end\">40</text>"));

    // Synthetic figures: the picture reads only those.
    ClassReport big;
    for (std::size_t i = 0; i < report::svg_max_examinees + 1; ++i) {
        const double t = 20 + static_cast<double>(i % 60);
        big.rows.push_back(scoring::Row{"", "1", 1.0, 1.0,
                                        estimate::Estimate{0, 0, t, 3, t, 3, t - 6, t + 6, t - 6, t + 6}});
    }
    big.rows.push_back(scoring::Row{"", "", std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(report::write_svg(big, english), std::nullopt);
    big.rows.erase(big.rows.begin());
    const std::optional<std::string> most = report::write_svg(big, english);
    ASSERT_TRUE(most.has_value());
    std::string why;
    EXPECT_TRUE(well_formed(*most, why)) << why;
    EXPECT_EQ(count(*most, "<g class=\"examinee\">"), report::svg_max_examinees);
    EXPECT_LT(most->size(), 2'000'000u);
}

}  // namespace

namespace {

// A subject's sheet's name as Excel takes it: none of []:*?/\, at most 31
// characters with its suffix (counted as characters, not bytes), unique
// without regard to the case of ASCII letters.
TEST(SubjectSheetName, ExcelTakesIt)
{
    const std::string long_ascii(40, 'a');
    const std::string long_kanji = [] {
        std::string t;
        for (int i = 0; i < 40; ++i) {
            t += "語";
        }
        return t;
    }();
    struct Case {
        std::string text, suffix;
        std::vector<std::string> taken;
        std::string want;
    };
    const Case cases[] = {
        {"国語", "", {"結果", "集計"}, "国語"},
        {"国語", " 度数分布", {}, "国語 度数分布"},
        {"a[b]:c*d?e/f\\g", "", {}, "a_b__c_d_e_f_g"},
        {"   ", "", {}, "_"},
        {"'国語'", "", {}, "_国語_"},
        {long_ascii, "", {}, std::string(31, 'a')},
        {long_ascii, " Items", {}, std::string(25, 'a') + " Items"},
        {long_kanji, " 度数分布", {}, long_kanji.substr(0, 26 * 3) + " 度数分布"},
        {"結果", "", {"結果", "集計"}, "結果 (2)"},
        {"Math", "", {"math", "MATH (2)"}, "Math (3)"},
        {long_ascii, " Items", {std::string(25, 'a') + " Items"}, std::string(21, 'a') + " (2) Items"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> taken = c.taken;
        const std::string name = report::sheet_name(c.text, c.suffix, taken);
        EXPECT_EQ(name, c.want) << c.text << "|" << c.suffix;
        EXPECT_EQ(taken.back(), name);
        EXPECT_EQ(taken.size(), c.taken.size() + 1);
    }
}

}  // namespace
