#pragma once

// The rows of a worksheet's <sheetData>, read quickly in the plain form in
// which spreadsheet programs write them:
//
//   <row r="2" ...><c r="A2" t="s" ...><v>0</v></c><c ...><f>...</f><v>..</v></c>
//   <c r="B2" t="inlineStr"><is><t>text</t></is></c></row>
//
// Anything beyond that form (comments, CDATA, processing instructions,
// namespace prefixes, rich text, other elements, a carriage return or an
// entity in an attribute, a character XML does not allow) makes the reader
// give up, so that the caller reads the part with a full XML parser
// instead.  What it does accept is well-formed XML that such a parser reads
// into the same events, so the two paths never disagree: this one is only
// faster (a workbook's sheet is most of its bytes).  Pure: no state, no
// allocation beyond the text it decodes.

#include <cstddef>
#include <optional>
#include <string_view>

namespace table {

// What the reader finds, in document order.  A handler returns false to stop.
class SheetDataEvents {
public:
    virtual ~SheetDataEvents() = default;
    SheetDataEvents() = default;
    SheetDataEvents(const SheetDataEvents&) = delete;
    SheetDataEvents& operator=(const SheetDataEvents&) = delete;

    // A <row>, with its r attribute if it has one.
    virtual bool row(std::optional<std::string_view> r) = 0;
    // A <c>, with its r, t and s attributes where present.
    virtual bool cell(std::optional<std::string_view> r, std::optional<std::string_view> t,
                      std::optional<std::string_view> s) = 0;
    // The cell's <v>, its text with references resolved ("" for <v/>).
    virtual void value(std::string_view text) = 0;
    // The cell has an <f>.
    virtual void formula() = 0;
    // The cell's <is><t>, its text with references resolved.
    virtual void inline_text(std::string_view text) = 0;
    // The cell's end.
    virtual bool end_cell() = 0;
};

struct SheetDataRead {
    enum class End {
        text,         // the text ended after a whole row (or with nothing but blanks)
        sheet_data,   // at the end tag "</sheetData>"
        unsupported,  // the content leaves the plain form there, or a handler stopped
    };
    End end = End::unsupported;
    std::size_t offset = 0;  // where it ended: text.size(), the end tag, or the row left
};

// Reads rows of a <sheetData> element's content from text[begin] on, until
// the text or the element ends; text may hold the content in pieces, each
// ending after a row.  After End::unsupported, the events already given
// may stop inside a row: the caller discards them and reads the part with
// an XML parser.
SheetDataRead read_sheet_data(std::string_view text, std::size_t begin, SheetDataEvents& events);

}  // namespace table
