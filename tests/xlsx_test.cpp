// Workbooks read as they are (table/xlsx), the files refused at once, and
// truescore-class on a workbook: the same rows as the same table saved as
// CSV.  The workbooks are in tests/data, written by make_workbooks.py.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "class/class_run.hpp"
#include "table/csv.hpp"
#include "encoding/decode.hpp"
#include "scoring/messages.hpp"
#include "console/stream_console.hpp"
#include "table/detail/styles.hpp"
#include "table/xlsx.hpp"

namespace {

using table::CellKind;
using table::WorkbookProblem;
using words::Lang;

// Loads workbooks as raw bytes and checks what the reader makes of them: rows, chosen sheet, cell
// kinds, limits and errors. data() supplies the bytes, read() collects one sheet's rows and its
// result, and run() passes the same bytes to truescore_class::run as standard input and captures
// what it writes. Between these stand table-driven checks of date formats, file identification,
// cell references and the wording of messages. Many expected values depend on the contents of the
// files in tests/data, so those files and these tests have to change together.
std::string data(const std::string& name)
{
    // Binary mode, since text mode on Windows would change CR LF pairs and stop at a 0x1A byte,
    // spoiling a zip.
    std::ifstream in(std::string(TRUESCORE_TEST_DATA) + "/" + name, std::ios::binary);
    // EXPECT and not ASSERT, which returns without a value and so does not compile in a function
    // that returns one. When a file is missing the caller goes on with an empty string, and this
    // line in the log names the cause.
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What read() brings back. Exactly one of format and error is set, so a test asserts the one it
// expects before using it.
struct Sheet {
    // Copies of the records in the order they were handed over. Records delivered before an error
    // would remain here, which is what lets a test check that there were none.
    std::vector<std::vector<table::Cell>> rows;
    std::optional<table::Format> format;
    std::optional<table::WorkbookError> error;
};

// Without a sheet name or number the workbook's first sheet is read. The optional is moved into
// the SheetChoice, which is why it is taken by value.
Sheet read(const std::string& bytes, std::optional<std::string> sheet = std::nullopt,
           const table::WorkbookLimits& limits = {})
{
    Sheet s;
    // The callback runs during this call, once for each record, so s.rows is filled by the time
    // the result is looked at.
    auto result = table::for_each_sheet_row(
        bytes, table::SheetChoice{std::move(sheet)}, numbers::NumberFormat{},
        [&](const std::vector<table::Cell>& record) { s.rows.push_back(record); }, limits);
    // The result is a Format when the sheet was read to its end, otherwise a WorkbookError.
    if (auto* format = std::get_if<table::Format>(&result)) {
        s.format = *format;
    } else {
        s.error = std::get<table::WorkbookError>(result);
    }
    return s;
}

// Drops kind and position, so that a row can be compared with a plain list of strings in one
// expectation.
std::vector<std::string> texts(const std::vector<table::Cell>& row)
{
    std::vector<std::string> t;
    for (const table::Cell& c : row) {
        t.push_back(c.text);
    }
    return t;
}

using Texts = std::vector<std::string>;

// Compares the two readers cell by cell: a sheet's row and column numbers have to equal the CSV's
// line and field numbers, so that later messages point to the same place for both.
TEST(Workbook, SameCellsAsTheTableSavedAsCsv)
{
    const Sheet sheet = read(data("class.xlsx"));
    // The message reads the error, which is set exactly when format is not. It is evaluated on
    // failure alone.
    ASSERT_TRUE(sheet.format) << static_cast<int>(sheet.error->problem);
    EXPECT_EQ(sheet.format->sheet, "名簿");
    const auto csv = table::read_csv(encoding::decode(data("class.csv")));
    const auto& rows = std::get<table::Table>(csv).rows;
    // The size checks here and in the loop are ASSERTs, because the code after them indexes both
    // tables with the same numbers.
    ASSERT_EQ(sheet.rows.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(sheet.rows[r].size(), rows[r].size()) << r;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            EXPECT_EQ(sheet.rows[r][c].text, rows[r][c].text) << r << ',' << c;
            EXPECT_EQ(sheet.rows[r][c].line, rows[r][c].line);
            EXPECT_EQ(sheet.rows[r][c].column, rows[r][c].column);
        }
    }
    // Numbers as the numbers stored, the empty cell empty, names as text.
    EXPECT_EQ(sheet.rows[2][3].kind, CellKind::number);
    EXPECT_EQ(sheet.rows[2][3].number, 72.5);
    // An empty cell has kind text, even in a column of numbers.
    EXPECT_EQ(sheet.rows[3][3].kind, CellKind::text);
    EXPECT_EQ(sheet.rows[5][0].kind, CellKind::number);
    // A whole number is shown without a decimal part, as the CSV would have it.
    EXPECT_EQ(sheet.rows[5][0].text, "1001");
    EXPECT_EQ(sheet.rows[0][0].kind, CellKind::text);
    // A German user sees the decimal comma.
    const numbers::NumberFormat german{",", ".", "\3"};
    std::string score;
    // The stored number is the same for every user; its text is made with the format given here.
    // If no record carries this name, score stays empty and the check below fails.
    table::for_each_sheet_row(data("class.xlsx"), {}, german, [&](const std::vector<table::Cell>& record) {
        if (record[0].text == "佐藤") {
            score = record[3].text;
        }
    });
    EXPECT_EQ(score, "72,5");
}

// A choice can be a sheet's name or its number counted from 1. Spaces are ignored, even inside the
// name, and full-width digits count as digits.
TEST(Workbook, SheetByNameOrNumber)
{
    const std::string book = data("class.xlsx");
    // As typed, or as column names are compared: full-width digits and
    // spaces from a Japanese input method.
    for (const char* choice : {"予備", "2", "２", "予　備", " 予備 "}) {
        const Sheet s = read(book, choice);
        ASSERT_TRUE(s.format) << choice;
        EXPECT_EQ(s.format->sheet, "予備");
        ASSERT_EQ(s.rows.size(), 5U);
        EXPECT_EQ(texts(s.rows[4]), (Texts{"S4", "90"}));
    }
    // A number past the two sheets, one below the first, and a part of a name: a name has to match
    // whole, so 名 does not find 名簿.
    for (const char* choice : {"3", "0", "名"}) {
        const Sheet s = read(book, choice);
        ASSERT_TRUE(s.error) << choice;
        EXPECT_EQ(s.error->problem, WorkbookProblem::no_sheet);
        // The error carries the choice as typed and the names of the sheets there are, from which
        // the message is built.
        EXPECT_EQ(s.error->part, choice);
        EXPECT_EQ(s.error->sheets, (Texts{"名簿", "予備"}));
    }
}

TEST(Workbook, StringsAsExcelWritesThem)
{
    // Rich text runs joined, phonetic guides left out, escapes undone;
    // a row and cells without references placed in order; a row with no
    // value left out.
    const Sheet s = read(data("strings.xlsx"));
    ASSERT_TRUE(s.format);
    ASSERT_EQ(s.rows.size(), 4U);
    // The last text still looks like an escape. Escapes are undone once; a second pass would turn
    // _x0041_ into the letter A.
    EXPECT_EQ(texts(s.rows[0]), (Texts{"氏名", "得点", "a\rb_x0041_"}));
    // The space at the end of the name is kept, and a row that stops early is filled with empty
    // cells to the width of the others.
    EXPECT_EQ(texts(s.rows[1]), (Texts{"山田 ", "0.001", ""}));
    EXPECT_EQ(s.rows[1][1].number, 0.001);
    EXPECT_EQ(texts(s.rows[2]), (Texts{"佐藤", "70", "TRUE"}));
    // Shown as TRUE but of its own kind, which is how a score column can refuse it with a message
    // of its own.
    EXPECT_EQ(s.rows[2][2].kind, CellKind::boolean);
    EXPECT_EQ(texts(s.rows[3]), (Texts{"高橋", "", "#N/A"}));
    // A stored error value such as #N/A is passed on as text. It does not stop the reading;
    // whoever needs a number there refuses it.
    EXPECT_EQ(s.rows[3][2].kind, CellKind::text);
    std::vector<std::size_t> lines;
    for (const auto& row : s.rows) {
        lines.push_back(row[2].line);
        EXPECT_EQ(row[2].column, 3U);
    }
    // A record's line is its row number in the sheet, not its place among the records: the fourth
    // record comes from row 6, as the rows between hold no value.
    EXPECT_EQ(lines, (std::vector<std::size_t>{1, 2, 3, 6}));
}

TEST(Workbook, DatesFormulasAndBounds)
{
    const Sheet dated = read(data("date.xlsx"));
    ASSERT_EQ(dated.rows.size(), 3U);
    EXPECT_EQ(dated.rows[1][1].kind, CellKind::number);
    // The kind belongs to the cell, not the column: the cell above this one is a plain number.
    EXPECT_EQ(dated.rows[2][1].kind, CellKind::date);
    // A date keeps its serial number.
    EXPECT_EQ(dated.rows[2][1].number, 45383);  // 2024-04-01 in the 1900 date system

    const Sheet formula = read(data("formula.xlsx"));
    ASSERT_TRUE(formula.error);
    EXPECT_EQ(formula.error->problem, WorkbookProblem::no_cached_value);
    // Row and column of the formula's cell count from 1, so this is D3.
    EXPECT_EQ(formula.error->row, 3U);
    EXPECT_EQ(formula.error->column, 4U);

    // strings.xlsx's sheet unpacks to over 2 MiB, from a zip of 4 KiB.
    const std::string strings = data("strings.xlsx");
    table::WorkbookLimits small;
    // 1 MiB, less than the sheet's unpacked size and far more than the whole zip, so the limit has
    // to be checked on unpacked bytes.
    small.part_bytes = 1 << 20;
    Sheet s = read(strings, std::nullopt, small);
    ASSERT_TRUE(s.error);
    EXPECT_EQ(s.error->problem, WorkbookProblem::part_too_large);
    EXPECT_EQ(s.error->part, "xl/worksheets/sheet1.xml");
    // The refusal comes before the first record is handed over, so a caller is not left with half
    // a table.
    EXPECT_TRUE(s.rows.empty());
    // Back to the defaults, so that each of the checks here runs into one limit alone.
    small = {};
    small.string_bytes = 16;
    EXPECT_EQ(read(strings, std::nullopt, small).error->problem, WorkbookProblem::strings_too_large);
    small = {};
    // The sheet's 4 rows of 3 make 12 cells, one more than allowed. The filled-in empty cells
    // count, since two of its rows hold an empty one.
    small.cells = 11;  // 4 rows of 3 columns
    EXPECT_EQ(read(strings, std::nullopt, small).error->problem, WorkbookProblem::too_many_cells);

    // Zips that hold no workbook, and one cut short.
    EXPECT_EQ(read(data("class.ods")).error->problem, WorkbookProblem::ods);
    // A sound zip that lacks a workbook gets another answer than a broken one.
    EXPECT_EQ(read(data("notes.zip")).error->problem, WorkbookProblem::not_a_workbook);
    const std::string book = data("class.xlsx");
    // A zip's directory is at its end, so the first half of the file has lost it and cannot be
    // opened as a zip.
    EXPECT_EQ(read(book.substr(0, book.size() / 2)).error->problem, WorkbookProblem::damaged);
}

// Which number formats show dates: the built-in ones of dates and times
// (14 to 22, 45 to 47, and the East Asian 27 to 36 and 50 to 58), and a
// custom code with a date's or time's letter where it is shown as one.
TEST(Workbook, DateFormats)
{
    // For built-in formats the id decides and the code may be empty. With a code of its own,
    // brackets have to be told apart: [h] and [ss] are elapsed time, while [Red] and [$-411] are
    // skipped although Red holds a d. General has to be known as a whole, because its e is a
    // year's letter in ggge.
    const struct {
        unsigned id;
        std::string_view code;
        bool date;
    } cases[] = {
        {14, "", true},
        {22, "", true},
        {47, "", true},
        {57, "", true},
        {0, "", false},
        {2, "0.00", false},
        {49, "@", false},
        {164, "yyyy/mm/dd", true},
        {164, "[$-411]ggge\"年\"m\"月\"d\"日\"", true},
        {164, "[h]:mm", true},
        {164, "[ss]", true},
        {164, "0.0\"d\"", false},        // in quotes
        {164, "\\d0", false},            // escaped
        {164, "#,##0_m", false},         // the width of an m, as padding
        {164, "[Red]0.00", false},       // a colour
        {164, "[$€-407] #,##0", false},  // a currency and locale
        {164, "General", false},
        {164, "0;yyyy", false},  // only the first section decides
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table::detail::is_date_format(c.id, c.code), c.date) << c.id << ' ' << c.code;
    }
}

// An OLE2 compound file's header, and a directory entry named name at 640.
std::string ole2(std::u16string_view name)
{
    std::string bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // Zero fill up to 1,024 bytes, room for a 512-byte header and one sector of directory. Entries
    // take 128 bytes, so 640 is the second one, after the root's place.
    bytes.resize(1024, '\0');
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Names are stored as UTF-16 with the low byte first. The high bytes stay zero from the
        // fill, so this works for names of plain ASCII letters.
        bytes[640 + 2 * i] = static_cast<char>(name[i]);
    }
    // The length field follows the 64 bytes of the name and counts bytes with the closing zero:
    // "Workbook" has 8 characters, so 2 * 9 = 18.
    bytes[640 + 64] = static_cast<char>(2 * (name.size() + 1));
    return bytes;
}

TEST(Workbook, WhatFilesAre)
{
    using table::FileKind;
    // The content decides. A zero byte makes a file binary unless a UTF-16 byte order mark
    // explains it, and a PDF is known by its first bytes though they are plain ASCII. Both zips
    // are just zip at this stage; whether one holds a workbook is found out when it is read.
    const struct {
        std::string bytes;
        FileKind kind;
    } cases[] = {
        {"氏名,得点\r\n山田,60\r\n", FileKind::text},
        {"", FileKind::text},
        {std::string("\xFF\xFEN\0a\0", 6), FileKind::text},
        {std::string("\xFE\xFF\0N\0a", 6), FileKind::text},
        {std::string("a,b\n\0", 5), FileKind::binary},
        {"%PDF-1.7\n", FileKind::binary},
        {data("class.xlsx"), FileKind::zip},
        {data("notes.zip"), FileKind::zip},
        {ole2(u"Workbook"), FileKind::xls},
        {ole2(u"EncryptedPackage"), FileKind::encrypted},
        {ole2(u"EncryptionInfo"), FileKind::encrypted},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table::identify(c.bytes), c.kind) << c.bytes.substr(0, 8);
    }
}

TEST(Workbook, CellReferences)
{
    // Column letters count in base 26 without a zero digit: 26 is Z and 27 is AA, 26 * 26 + 26 =
    // 702 is ZZ and 703 takes a third letter. The last case is the last cell of an .xlsx sheet.
    const struct {
        std::size_t row, column;
        const char* ref;
    } cases[] = {{1, 1, "A1"},
                 {7, 4, "D7"},
                 {3, 26, "Z3"},
                 {3, 27, "AA3"},
                 {9, 702, "ZZ9"},
                 {9, 703, "AAA9"},
                 {1048576, 16384, "XFD1048576"}};
    for (const auto& c : cases) {
        EXPECT_EQ(table::cell_reference(c.row, c.column), c.ref);
    }
}

TEST(Workbook, MessagesInBothLanguages)
{
    // Builds the error by hand, so that each message can be checked without a file that causes it.
    const auto describe = [](WorkbookProblem p, Lang lang, std::string part = {}) {
        scoring::Error e;
        e.problem = scoring::Problem::workbook;
        e.workbook.problem = p;
        e.workbook.part = std::move(part);
        if (p == WorkbookProblem::no_cached_value) {
            e.line = 7;
            e.column = 4;
            e.in_sheet = true;
        }
        // This message lists the sheets there are, so the error has to carry them.
        if (p == WorkbookProblem::no_sheet) {
            e.workbook.sheets = {"名簿", "予備"};
        }
        return scoring::describe(e, {}, lang);
    };
    // Whole messages, compared for equality. The sizes 512 MiB and 128 MiB are part of the
    // wording, so a change to them in the messages has to be made here too.
    const struct {
        WorkbookProblem problem;
        std::string part;
        std::string ja, en;
    } cases[] = {
        {WorkbookProblem::xls, "",
         "Excelの古い形式（.xls）のファイルは読めません。Excelで .xlsx 形式かCSV形式で保存し直してください。",
         "An old Excel file (.xls) cannot be read: save it from Excel as .xlsx or CSV."},
        {WorkbookProblem::encrypted, "",
         "パスワードで保護されたブックは読めません。パスワードを解除するか、CSV形式で保存してください。",
         "A workbook protected by a password cannot be read: remove the password, or save it as CSV."},
        {WorkbookProblem::ods, "",
         "OpenDocumentのスプレッドシート（.ods）は読めません。CSV形式か .xlsx 形式で保存してください。",
         "An OpenDocument spreadsheet (.ods) cannot be read: save it as CSV or .xlsx."},
        {WorkbookProblem::not_a_workbook, "",
         "Excelのブック（.xlsx）ではないZIPファイルです。表をCSV形式か .xlsx 形式で保存してください。",
         "A zip file that is not an Excel workbook (.xlsx): save the table as CSV or .xlsx."},
        {WorkbookProblem::binary, "",
         "テキストのファイルではありません。表をCSV形式か .xlsx 形式で保存してください。",
         "Not a text file: save the table as CSV or .xlsx."},
        {WorkbookProblem::damaged, "xl/workbook.xml", "ブックが壊れていて読めません（xl/workbook.xml）。",
         "The workbook is damaged and cannot be read (xl/workbook.xml)."},
        {WorkbookProblem::part_too_large, "xl/worksheets/sheet1.xml",
         "ブックの一部（xl/worksheets/sheet1.xml）が大きすぎます（展開して512 MiBまで）。",
         "A part of the workbook (xl/worksheets/sheet1.xml) is too large (512 MiB at most, unpacked)."},
        {WorkbookProblem::strings_too_large, "", "ブックの文字列が多すぎます（128 MiBまで）。",
         "The workbook's strings are too large (128 MiB at most)."},
        {WorkbookProblem::no_sheet, "Sheet3",
         "シート「Sheet3」がありません。ブックのシート：「名簿」、「予備」",
         "No sheet \"Sheet3\". The workbook's sheets: \"名簿\", \"予備\""},
        {WorkbookProblem::no_cached_value, "",
         "7行目4列目（D7）: 数式の計算結果が保存されていません。表計算ソフトで開いて保存し直してください。",
         "line 7, column 4 (D7): a formula whose result is not saved: open the file in a spreadsheet and "
         "save "
         "it again."},
        {WorkbookProblem::too_many_cells, "", "シートのセルが多すぎます。", "The sheet has too many cells."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(c.problem, Lang::ja, c.part), c.ja);
        EXPECT_EQ(describe(c.problem, Lang::en, c.part), c.en);
    }
}

// ---------------------------------------------------------------------------
// truescore-class on workbooks.

struct Outcome {
    // The program's exit status: 0 when results were written, 1 when the input was refused.
    int status;
    std::string out;
    std::string err;
};

// Runs the program in memory, with the file's bytes as its standard input. Output and errors are
// captured apart, so tests can require that a refused file leaves the output empty.
Outcome run(const std::string& input, std::vector<std::string> args, Lang lang = Lang::ja)
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    console::StreamConsole con(in, out, err, numbers::NumberFormat{});
    const int status = truescore_class::run(con, args, lang);
    return {status, out.str(), err.str()};
}

TEST(ClassWorkbook, SameResultsAsTheCsv)
{
    const std::string book = data("class.xlsx");
    const std::string csv = data("class.csv");
    // Once with the reliability given and once with a range of item columns, so both ways of
    // calling reach the workbook reader.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--reliability", "0.9"}, std::vector<std::string>{"--items", "2-3"}}) {
        const Outcome from_book = run(book, args);
        const Outcome from_csv = run(csv, args);
        EXPECT_EQ(from_book.status, 0) << from_book.err;
        EXPECT_EQ(from_book.out, from_csv.out);
        // The same but for the first line, which names the sheet or the
        // encoding read.
        EXPECT_EQ(from_book.err.substr(from_book.err.find('\n')),
                  from_csv.err.substr(from_csv.err.find('\n')));
    }
    // The class's totals are not its items' sums: both refused alike, the
    // first three named with both numbers.
    const std::vector<std::string> totals = {"--items", "問1,問2", "--score", "合計", "--id", "1"};
    for (const Outcome& o : {run(book, totals), run(csv, totals)}) {
        EXPECT_EQ(o.status, 1);
        // The check covers all rows before anything is written, so no part of a result appears.
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find("5個のセルの合計が項目得点の和と違います"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("60 ≠ 3、"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("72.5 ≠ 2、"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("3.3 ≠ 1、…）"), std::string::npos) << o.err;
    }
    // --sheet: the second sheet, as its CSV would be read.
    const Outcome second = run(book, {"--reliability", "0.9", "--sheet", "予備"});
    const Outcome second_csv = run("番号,得点\nS1,40\nS2,55\nS3,55\nS4,90\n", {"--reliability", "0.9"});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, second_csv.out);
    // Two empty outputs would be equal as well, so this makes sure there is one. 番号 takes six
    // bytes in UTF-8 and the comma one, 7 in all.
    EXPECT_EQ(second.out.substr(0, 7), "番号,");
}

TEST(ClassWorkbook, RefusedWithTheCell)
{
    // Files that have to be refused, with the part of the message that names the place or the
    // remedy. strings.xlsx stands here twice because one run reports both of its bad cells, in
    // rows 3 and 6, and each case looks for one of them.
    const struct {
        std::string bytes;
        std::vector<std::string> args;
        std::string ja, en;
    } cases[] = {
        {data("date.xlsx"),
         {"--reliability", "0.9"},
         "3行目2列目（B3）: 日付や時刻は得点として読めません。",
         "line 3, column 2 (B3): a date or time is not a score."},
        {data("strings.xlsx"),
         {"--reliability", "0.9", "--score", "3"},
         "3行目3列目（C3）: 「TRUE」（真偽値）は得点として読めません。",
         "line 3, column 3 (C3): \"TRUE\" (TRUE or FALSE) is not a score."},
        {data("strings.xlsx"),
         {"--reliability", "0.9", "--score", "3"},
         "6行目3列目（C6）: 「#N/A」は数値ではありません。",
         "line 6, column 3 (C6): \"#N/A\" is not a number."},
        {data("formula.xlsx"),
         {"--reliability", "0.9"},
         "3行目4列目（D3）: 数式の計算結果が保存されていません。",
         "line 3, column 4 (D3): a formula whose result is not saved"},
        {data("class.xlsx"),
         {"--reliability", "0.9", "--sheet", "3"},
         "シート「3」がありません。",
         "No sheet \"3\". The workbook's sheets: \"名簿\", \"予備\""},
        {ole2(u"Workbook"),
         {"--reliability", "0.9"},
         ".xlsx 形式かCSV形式で保存し直してください。",
         "save it from Excel as .xlsx or CSV."},
        {ole2(u"EncryptedPackage"),
         {"--reliability", "0.9"},
         "パスワードを解除するか",
         "remove the password, or save it as CSV."},
        {std::string("Name,Score\nAnn,6\0", 17),
         {"--reliability", "0.9"},
         "テキストのファイルではありません",
         "Not a text file"},
    };
    for (const auto& c : cases) {
        // The message alone depends on the language; status and empty output have to be the same
        // in both.
        for (const Lang lang : {Lang::ja, Lang::en}) {
            const Outcome o = run(c.bytes, c.args, lang);
            EXPECT_EQ(o.status, 1);
            EXPECT_TRUE(o.out.empty());
            // Searched for and not compared whole, as the error stream can hold other lines around
            // the expected one.
            EXPECT_NE(o.err.find(lang == Lang::ja ? c.ja : c.en), std::string::npos) << o.err;
        }
    }
}

}  // namespace
