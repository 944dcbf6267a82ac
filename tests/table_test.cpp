// Reading CSV files as spreadsheets save them.  The byte strings are written
// by hand: UTF-16 from the code points, CP932 from Microsoft's code page 932
// chart.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "table/csv.hpp"

namespace table {

// Puts hand-written file bytes through encoding::decode and table::read_csv, then compares the
// outcome with the expected rows, delimiter and encoding, or with the expected ParseError. The two
// larger tests walk tables of cases and attach the case's name to a failure. The smaller ones
// check files that sit exactly on the limits, and most_records as an upper bound on the records
// read. The printers stand in the namespace of the types they print, where GoogleTest finds them
// by argument-dependent lookup, so a mismatch shows a cell as text@line:column.
void PrintTo(const Cell& c, std::ostream* os)
{
    *os << testing::PrintToString(c.text) << '@' << c.line << ':' << c.column;
}

// Kind and encoding are printed as the integer values of their enumerators, so a failure message
// has to be read against the order in which the enums declare them.
void PrintTo(const ParseError& e, std::ostream* os)
{
    *os << "error " << static_cast<int>(e.kind) << " at " << e.line << ':' << e.column << " reading as "
        << static_cast<int>(e.encoding);
}

}  // namespace table

namespace {

using table::Cell;
using table::Encoding;
using table::ErrorKind;
using table::ParseError;
using Rows = std::vector<std::vector<Cell>>;

// One file that must be read. The last two members have defaults, and aggregate initialization
// goes in order, so a case that names an encoding has to give the delimiter first, even when it is
// the usual comma.
struct Good {
    const char* name;
    // A std::string, since UTF-16 text holds zero bytes and a bare literal would end at the first
    // one. Those cases pass their length: the little-endian one is a 2-byte mark and 12 units of 2
    // bytes, 26 in all.
    std::string bytes;
    Rows rows;
    char delimiter = ',';
    Encoding encoding = Encoding::utf8;
};

TEST(Table, ReadsWhatSpreadsheetsSave)
{
    const Good cases[] = {
        {"plain", "a,b\nc,d\n", {{{"a", 1, 1}, {"b", 1, 2}}, {{"c", 2, 1}, {"d", 2, 2}}}},
        {"no final line end", "a,b\nc", {{{"a", 1, 1}, {"b", 1, 2}}, {{"c", 2, 1}}}},
        {"CRLF", "名前,点\r\n山田,80\r\n", {{{"名前", 1, 1}, {"点", 1, 2}}, {{"山田", 2, 1}, {"80", 2, 2}}}},
        {"CR ending the file", "a\r", {{{"a", 1, 1}}}},
        {"quoted delimiters, quotes and line ends",
         "\"a,b\",\"say \"\"hi\"\"\"\n\"x\r\ny\",z\nlast,\"\"\n",
         {{{"a,b", 1, 1}, {"say \"hi\"", 1, 2}},
          {{"x\r\ny", 2, 1}, {"z", 3, 2}},
          {{"last", 4, 1}, {"", 4, 2}}}},
        {"lone CR kept in quotes, ending records outside them",
         "\"a\rb\",c\rd\n",
         {{{"a\rb", 1, 1}, {"c", 2, 2}}, {{"d", 3, 1}}}},
        {"CR-only line ends",
         "Name,Score\rAnn,60\rBob,70\rCid,80\r",
         {{{"Name", 1, 1}, {"Score", 1, 2}},
          {{"Ann", 2, 1}, {"60", 2, 2}},
          {{"Bob", 3, 1}, {"70", 3, 2}},
          {{"Cid", 4, 1}, {"80", 4, 2}}}},
        {"CR, LF and CRLF mixed",
         "a\rb\nc\r\nd\r\re",
         {{{"a", 1, 1}}, {{"b", 2, 1}}, {{"c", 3, 1}}, {{"d", 4, 1}}, {{"e", 6, 1}}}},
        {"quote inside an unquoted field", "5\" disk,x\n", {{{"5\" disk", 1, 1}, {"x", 1, 2}}}},
        {"spaces kept", " a , b \n", {{{" a ", 1, 1}, {" b ", 1, 2}}}},
        {"blank lines skipped", "\na,b\n\n\r\nc\n\n", {{{"a", 2, 1}, {"b", 2, 2}}, {{"c", 5, 1}}}},
        {"only delimiters", "a,b\n,\n", {{{"a", 1, 1}, {"b", 1, 2}}, {{"", 2, 1}, {"", 2, 2}}}},
        {"rows of different lengths",
         "a,\nb,c,d\n",
         {{{"a", 1, 1}, {"", 1, 2}}, {{"b", 2, 1}, {"c", 2, 2}, {"d", 2, 3}}}},
        {"header only", "名前,得点\r\n", {{{"名前", 1, 1}, {"得点", 1, 2}}}},
        {"empty file", "", {}},
        {"line ends only", "\r\n\n", {}},
        {"semicolons with decimal commas",
         "1,5;2,5\n3;4,25\n",
         {{{"1,5", 1, 1}, {"2,5", 1, 2}}, {{"3", 2, 1}, {"4,25", 2, 2}}},
         ';'},
        {"tab", "a\tb,c;d\n1\t2\n", {{{"a", 1, 1}, {"b,c;d", 1, 2}}, {{"1", 2, 1}, {"2", 2, 2}}}, '\t'},
        {"delimiters in quotes do not count", "\"a;b\tc\",d\n", {{{"a;b\tc", 1, 1}, {"d", 1, 2}}}},
        {"delimiter from the first record only",
         "\n\"x\ny\",z\na;b\n",
         {{{"x\ny", 2, 1}, {"z", 3, 2}}, {{"a;b", 4, 1}}}},
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF名前,点\n",
         {{{"名前", 1, 1}, {"点", 1, 2}}},
         ',',
         Encoding::utf8_bom},
        {"BOM only", "\xEF\xBB\xBF", {}, ',', Encoding::utf8_bom},
        // Excel's "Unicode text": UTF-16LE, tabs.  a TAB 点 CR LF 𠮷 TAB "b" LF
        {"UTF-16LE",
         std::string("\xFF\xFE"
                     "a\0\t\0\xB9\x70\r\0\n\0"
                     "\x42\xD8\xB7\xDF\t\0\"\0b\0\"\0\n\0",
                     26),
         {{{"a", 1, 1}, {"点", 1, 2}}, {{"\U00020BB7", 2, 1}, {"b", 2, 2}}},
         '\t',
         Encoding::utf16le},
        // a , 点 LF c
        {"UTF-16BE",
         std::string("\xFE\xFF\0a\0,\x70\xB9\0\n\0c", 12),
         {{{"a", 1, 1}, {"点", 1, 2}}, {{"c", 2, 1}}},
         ',',
         Encoding::utf16be},
        // ① , 漢字 , ｶﾅ CRLF "表" , ソ   (trail byte 0x5C in the last two)
        {"CP932",
         "\x87\x40,\x8A\xBF\x8E\x9A,\xB6\xC5\r\n\"\x95\x5C\",\x83\x5C",
         {{{"\u2460", 1, 1}, {"漢字", 1, 2}, {"ｶﾅ", 1, 3}}, {{"表", 2, 1}, {"ソ", 2, 2}}},
         ',',
         Encoding::cp932},
    };
    for (const auto& c : cases) {
        const auto result = table::read_csv(encoding::decode(c.bytes));
        // get_if gives null when the variant holds an error, which lets the next line print that
        // error instead of having std::get throw.
        const auto* read = std::get_if<table::Table>(&result);
        // Must be an ASSERT, because the checks below dereference read. The streamed message is
        // evaluated on failure alone, when the variant does hold a ParseError.
        ASSERT_NE(read, nullptr) << c.name << ": " << testing::PrintToString(std::get<ParseError>(result));
        EXPECT_EQ(read->rows, c.rows) << c.name;
        // Files without records have a delimiter too: the empty one, the one of line ends and the
        // one with nothing but a BOM expect the comma.
        EXPECT_EQ(read->delimiter, c.delimiter) << c.name;
        EXPECT_EQ(read->encoding, c.encoding) << c.name;
    }
}

// One file that must be refused, with the limits it is read under. Cases that leave the limits out
// run under the defaults.
struct Bad {
    const char* name;
    std::string bytes;
    ParseError error;
    // In order: rows, cells in the whole file, bytes in one cell. With {100, 3, 100} the fourth
    // cell of "a,b\nc,d\n" is one too many, hence 2:2.
    table::Limits limits{};
};

// Cell length is measured after doubled quotes are joined and before decoding. Under a limit of 4,
// "ab""cd" has five bytes and is refused, while 95 5C 85 81 has four, passes the length check and
// is then reported for its undefined pair.
TEST(Table, ReportsWhatIsWrongAndWhere)
{
    const Bad cases[] = {
        {"unterminated quote", "a,b\nc,\"de\nf,g\n", {ErrorKind::unterminated_quote, 2, 2, Encoding::utf8}},
        {"text after a closing quote",
         "a\n\"b\nc\"d,e\n",
         {ErrorKind::text_after_quote, 3, 1, Encoding::utf8}},
        {"space after a closing quote", "\"b\" ,e\n", {ErrorKind::text_after_quote, 1, 1, Encoding::utf8}},
        {"undefined CP932 pair",
         "\x8A\xBF,b\nc,\x85\x81\n",
         {ErrorKind::invalid_bytes, 2, 2, Encoding::cp932}},
        {"CP932 lead byte at the end", "a,\x81", {ErrorKind::invalid_bytes, 1, 2, Encoding::cp932}},
        {"CP932 lead byte before a delimiter", "\x81,a", {ErrorKind::invalid_bytes, 1, 1, Encoding::cp932}},
        {"not UTF-8 after a UTF-8 BOM",
         "\xEF\xBB\xBF"
         "a\n\"\n\xFF\"",
         {ErrorKind::invalid_bytes, 2, 1, Encoding::utf8_bom}},
        {"odd UTF-16 byte count",
         std::string("\xFF\xFE"
                     "a\0\n\0b",
                     7),
         {ErrorKind::invalid_bytes, 2, 0, Encoding::utf16le}},
        {"unpaired surrogate",
         std::string("\xFE\xFF\0a\0\n\0\n\xD8\0\0b", 12),
         {ErrorKind::invalid_bytes, 3, 0, Encoding::utf16be}},
        {"too many rows", "a\n\nb\nc\n", {ErrorKind::too_many_rows, 4, 0, Encoding::utf8}, {2, 100, 100}},
        {"too many cells", "a,b\nc,d\n", {ErrorKind::too_many_cells, 2, 2, Encoding::utf8}, {100, 3, 100}},
        {"cell too long",
         "abcd,\"ab\"\"cd\"\n",
         {ErrorKind::cell_too_long, 1, 2, Encoding::utf8},
         {100, 100, 4}},
        // Bytes that are not characters come after what is wrong with their
        // field's quotes and length, which count the file's own bytes.
        {"quote left open around bytes that are not CP932",
         "a,\"\x85\x81x\n",
         {ErrorKind::unterminated_quote, 1, 2, Encoding::cp932}},
        {"text after a quote, then bytes that are not UTF-8",
         "\xEF\xBB\xBF\"a\"\xFF,b",
         {ErrorKind::text_after_quote, 1, 1, Encoding::utf8_bom}},
        {"cell too long that holds bytes that are not CP932",
         "a,\x85\x81xxx\n",
         {ErrorKind::cell_too_long, 1, 2, Encoding::cp932},
         {100, 100, 4}},
        {"CP932 cell of four bytes before its fault",
         "a,\x95\x5C\x85\x81\n",
         {ErrorKind::invalid_bytes, 1, 2, Encoding::cp932},
         {100, 100, 4}},
        {"CP932 cell too long in its own bytes",
         "a,\x95\x5C\x95\x5C\x95\x5C\n",
         {ErrorKind::cell_too_long, 1, 2, Encoding::cp932},
         {100, 100, 4}},
        {"cell over 1 MiB",
         "a\n" + std::string((1 << 20) + 1, 'x'),
         {ErrorKind::cell_too_long, 2, 1, Encoding::utf8}},
    };
    for (const auto& c : cases) {
        const auto result = table::read_csv(encoding::decode(c.bytes), c.limits);
        // Stops the test before std::get below could throw on a file that was read after all.
        ASSERT_TRUE(std::holds_alternative<ParseError>(result)) << c.name;
        // Compares the whole error, so a right kind at the wrong place, or under the wrong
        // encoding, fails as well.
        EXPECT_EQ(std::get<ParseError>(result), c.error) << c.name;
    }
}

TEST(Table, LimitsAreInclusive)
{
    // This file meets all three limits exactly: 2 rows, 4 cells, and "bcd" with 3 bytes. A check
    // written with >= instead of > would refuse it.
    const auto result = table::read_csv(encoding::decode("a,bcd\ne,f\n"), {2, 4, 3});
    ASSERT_TRUE(std::holds_alternative<table::Table>(result));
    EXPECT_EQ(std::get<table::Table>(result).rows.size(), 2u);
    // 表表: four bytes in CP932, six in UTF-8.
    EXPECT_TRUE(std::holds_alternative<table::Table>(
        table::read_csv(encoding::decode("a,\x95\x5C\x95\x5C\n"), {100, 100, 4})));
    // Exactly 1 MiB, 1,048,576 bytes, under the default limits; the last case of the test above
    // has one byte more and is refused.
    const std::string longest(1 << 20, 'x');
    EXPECT_TRUE(std::holds_alternative<table::Table>(table::read_csv(encoding::decode(longest))));
}

// Room for every record, counted as the lines' ends are: each LF and each CR
// (a CRLF twice), and one more for a last line without its end.  The long
// text spans several of the counting's blocks (4,080 bytes) and a rest.
TEST(Table, MostRecordsBoundsTheRecords)
{
    // The bound looks at line ends alone, not at quotes or blank lines. "a\r\nb\rc\n\n" has five
    // end bytes and so gives 6 for three records, and the line end inside "x\ny" is counted too,
    // giving 3 for one record.
    const struct {
        std::string text;
        std::size_t most;
    } cases[] = {
        {"", 1}, {"a,b", 1}, {"a\n", 2}, {"a\r\nb\rc\n\n", 6}, {"\"x\ny\",1\n", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table::most_records(c.text), c.most) << c.text;
    }
    std::string text;
    std::size_t ends = 0;
    // Three pieces of 5, 6 and 2 bytes repeat, 13 bytes with 4 line-end bytes a round. The loop
    // stops at 12,251 bytes: three blocks of 4,080 and a rest of 11.
    for (std::size_t i = 0; text.size() < 3 * 4080 + 7; ++i) {
        text += i % 3 == 0 ? "a,1\r\n" : i % 3 == 1 ? "bb,22\n" : "c\r";
        // The first piece ends in CRLF, which counts twice; the other two end in a single LF or
        // CR.
        ends += i % 3 == 0 ? 2U : 1U;
    }
    EXPECT_EQ(table::most_records(text), ends + 1);
    const auto read = table::read_csv(encoding::decode(text));
    ASSERT_TRUE(std::holds_alternative<table::Table>(read));
    // Not equality: each CRLF adds two to the bound but ends one record, so the bound lies well
    // above the 2,827 records here.
    EXPECT_LE(std::get<table::Table>(read).rows.size(), table::most_records(text));
}

}  // namespace
