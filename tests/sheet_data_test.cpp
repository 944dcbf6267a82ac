// The plain reader of a sheet's rows (table/sheet_data) against expat on the
// same text: what it accepts, expat reads into the same events; what it
// leaves to expat, it refuses before reporting anything it could misread.
// And whole workbooks whose sheets leave the plain form part way, read the
// same as the plain one.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bulk/share_work.hpp"
#include "tests/sheet_data_events.hpp"
#include "table/xlsx.hpp"
#include "tests/zip_reader.hpp"

namespace {

using sheet_events::expat_events;
using sheet_events::plain_events;

TEST(SheetData, ThePlainFormReadAsExpatReadsIt)
{
    struct Case {
        std::string content;
        std::string events;
    };
    const std::vector<Case> cases{
        // As Excel and openpyxl write a row: shared string, style, formula.
        {R"(<row r="2" spans="1:3" x14ac:dyDescent="0.25"><c r="A2" t="s"><v>0</v></c>)"
         R"(<c r="B2" s="3"><f>SUM(C2:D2)</f><v>1.5</v></c></row>)",
         "row(2) c(A2,s,-) v[0] end c(B2,-,3) f v[1.5] end "},
        // References, both quotes, blanks inside tags, empty elements.
        {"\n <row r='3' ><c r=\"A3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
         "&#27663;&amp;&lt;x&gt; &quot;&apos;&#x41;&#x1F600;</t></is></c>\n"
         "<c r=\"B3\"/><c><v/></c><c r = \"D3\" ></c></row><row/>",
         "row(3) c(A3,inlineStr,-) is[氏&<x> \"'A\U0001F600] end c(B3,-,-) end c(-,-,-) v[] end "
         "c(D3,-,-) end row(-) "},
        // Raw UTF-8, a tab, a line feed, a lone ']' and a carriage return
        // by reference (kept, as a parser keeps it) in text; a shared formula.
        {"<row><c t=\"str\"><f t=\"shared\" ref=\"A1:A9\" si=\"0\"/><v>山田\tb\nc]&#xD;</v></c></row>",
         "row(-) c(-,str,-) f v[山田\tb\nc]\r] end "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plain_events(c.content), c.events) << c.content;
        EXPECT_EQ(expat_events(c.content), c.events) << c.content;
    }
}

TEST(SheetData, AnythingElseLeftToExpat)
{
    // Each is left to expat, whether expat reads it (the first group) or
    // finds it ill-formed (the second).
    const std::vector<std::string> well_formed{
        "<row><!-- a note --></row>",
        "<row><c><v><![CDATA[1]]></v></c></row>",
        "<?pi x?><row/>",
        "<x:row xmlns:x=\"u\"/>",
        "<row><c t=\"inlineStr\"><is><r><t>a</t></r></is></c></row>",
        "<row><c t=\"inlineStr\"><is><t>a</t><rPh><t>b</t></rPh></is></c></row>",
        "<row><c><v>a\rb</v></c></row>",
        "<row>\r\n</row>",
        "<row r=\"1&#49;\"/>",
        "<row><c><extLst/></c></row>",
        "<row></row >",
        "<row><c></c ></row>",
    };
    for (const std::string& content : well_formed) {
        EXPECT_TRUE(expat_events(content)) << content;
        EXPECT_FALSE(plain_events(content)) << content;
    }
    const std::vector<std::string> ill_formed{
        "<row><c><v>a]]>b</v></c></row>",
        "<row><c r=\"A1\" r=\"A1\"/></row>",
        "<row><c r=\"A1\"t=\"s\"/></row>",
        "<row 2=\"3\"/>",
        "<row><c><v>&nbsp;</v></c></row>",
        "<row><c><v>&#0;</v></c></row>",
        "<row><c><v>&#xD800;</v></c></row>",
        "<row><c><v>&#x110000;</v></c></row>",
        "<row><c><v>&#;</v></c></row>",
        "<row><c><v>&amp</v></c></row>",
        "<row><c><v>\xFF</v></c></row>",
        "<row><c><v>\xC0\x80</v></c></row>",
        "<row><c><v>\xED\xA0\x80</v></c></row>",
        "<row><c><v>\xEF\xBF\xBE</v></c></row>",
        "<row><c><v>\x01</v></c></row>",
        "<row><c><v>1</f></c></row>",
        "<row><c r=\"<\"/></row>",
        "<row><c r=\"A1/></row>",
        "<row>",
        "<row><c><v>1</v>",
    };
    for (const std::string& content : ill_formed) {
        EXPECT_FALSE(expat_events(content)) << content;
        EXPECT_FALSE(plain_events(content)) << content;
    }
}

// A workbook of one sheet whose part is sheet.
std::string workbook(const std::string& sheet)
{
    return ziptest::stored_archive({
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", sheet},
    });
}

// The rows read with the work shared by share, each cell as "row:text"; one
// row "error" when the sheet is refused.
std::vector<std::vector<std::string>> rows_of(const std::string& book, const table::ShareWork& share)
{
    std::vector<std::vector<std::string>> rows;
    const auto result = table::for_each_sheet_row(
        book, {}, numbers::NumberFormat{},
        [&](const std::vector<table::Cell>& record) {
            std::vector<std::string> row;
            for (const table::Cell& cell : record) {
                row.push_back(std::to_string(cell.line) + ":" + cell.text);
            }
            rows.push_back(std::move(row));
        },
        {}, share);
    if (!std::holds_alternative<table::Format>(result)) {
        return {{"error"}};
    }
    return rows;
}

TEST(SheetData, WorkbooksLeavingThePlainFormReadTheSame)
{
    const std::string head =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    // Rows enough for several of the pieces a sheet is read in.
    constexpr int count = 20000;
    std::string rows;
    for (int r = 1; r <= count; ++r) {
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
                "\" t=\"inlineStr\"><is><t>n" + std::to_string(r) + "</t></is></c><c r=\"B" +
                std::to_string(r) + "\"><v>" + std::to_string(r % 97) + ".5</v></c></row>";
    }
    const std::string sheet = head + "<sheetData>" + rows + "</sheetData></worksheet>";
    // Each read on the caller's thread alone, and on two.
    const std::pair<unsigned, table::ShareWork> shares[] = {{1, table::share_work_inline},
                                                            {2, bulk::share_work}};
    const auto plain = rows_of(workbook(sheet), table::share_work_inline);
    ASSERT_EQ(plain.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(plain.back(), (std::vector<std::string>{"20000:n20000", "20000:18.5"}));
    EXPECT_EQ(rows_of(workbook(sheet), bulk::share_work), plain);

    const std::size_t middle = rows.find("<row r=\"15000\"");
    std::string unnamed = rows;  // the rows from 15000 on without their numbers
    for (std::size_t at = middle; (at = unnamed.find(" r=\"", at)) != std::string::npos;) {
        unnamed.erase(at, unnamed.find('"', at + 4) + 1 - at);
    }
    const std::vector<std::string> others{
        // A comment far into the rows, after many were read.
        head + "<sheetData>" + rows.substr(0, middle) + "<!-- -->" + rows.substr(middle) +
            "</sheetData></worksheet>",
        // The tag the plain reader looks for, in a comment before the element.
        head + "<!--<sheetData><row r=\"1\"/></sheetData>--><sheetData>" + rows + "</sheetData></worksheet>",
        // A second element of the name after the first.
        head + "<sheetData>" + rows + "</sheetData><x:sheetData xmlns:x=\"u\"/></worksheet>",
        // Prefixed names.
        R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>)" +
            rows + "</x:sheetData></x:worksheet>",
        // Blanks and a line end after the last row; the part's end far away.
        head + "<sheetData>" + rows + "\n </sheetData>" + std::string(300000, ' ') + "</worksheet>",
        // Rows and cells that follow the ones before them, without numbers.
        head + "<sheetData>" + unnamed + "</sheetData></worksheet>",
    };
    for (const std::string& other : others) {
        for (const auto& [threads, share] : shares) {
            EXPECT_EQ(rows_of(workbook(other), share), plain) << threads << other.substr(0, 200);
        }
    }
    // Text the plain reader would read as UTF-8, in a sheet that says it is
    // Latin-1: read as Latin-1.
    const std::string latin = R"(<?xml version="1.0" encoding="ISO-8859-1"?><worksheet><sheetData>)"
                              "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>\xC3\xA9</t></is></c></row>"
                              "</sheetData></worksheet>";
    for (const auto& [threads, share] : shares) {
        EXPECT_EQ(rows_of(workbook(latin), share),
                  (std::vector<std::vector<std::string>>{{"1:\xC3\x83\xC2\xA9"}}));
    }
    // A row out of order far into the sheet: damaged, however it is read.
    const std::string backwards = head + "<sheetData>" + rows + "<row r=\"7\"/></sheetData></worksheet>";
    for (const auto& [threads, share] : shares) {
        EXPECT_EQ(rows_of(workbook(backwards), share), (std::vector<std::vector<std::string>>{{"error"}}));
    }
}

}  // namespace
