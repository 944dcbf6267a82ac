#pragma once

// A workbook's XML parts streamed through expat to a handler, elements
// matched by their local names whatever prefix a program gave them.  A part
// with a document type is refused before it can declare an entity (no part
// of a workbook has one), so no entity ever expands.  Text and attribute
// values reach the handler as UTF-8, whatever the part's own encoding.
// Assumes expat's characters are char (it is built without XML_UNICODE).

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "table/detail/zip.hpp"
#include "table/xlsx.hpp"

struct XML_ParserStruct;

namespace table::detail {

// A name without its prefix: "x:row" is "row".
inline std::string_view local_name(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// An element's attributes as expat gives them: names and values in turn,
// then a null pointer.
class Attributes {
public:
    explicit Attributes(const char** pairs) : pairs_(pairs) {}

    // The value of the attribute with this local name, or nothing.
    std::optional<std::string_view> operator[](std::string_view name) const
    {
        for (const char** p = pairs_; p[0] != nullptr; p += 2) {
            if (local_name(p[0]) == name) {
                return std::string_view(p[1]);
            }
        }
        return std::nullopt;
    }

private:
    const char** pairs_;
};

// What a part's reading is told, in document order.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    XmlHandler() = default;
    XmlHandler(const XmlHandler&) = delete;
    XmlHandler& operator=(const XmlHandler&) = delete;

    virtual void start(std::string_view name, const Attributes& attrs) = 0;
    virtual void end(std::string_view name) = 0;
    // Character data, in as many pieces as expat gives it.
    virtual void text(std::string_view /*text*/) {}

    // Set by a handler to stop the parse: the reason it stops.
    std::optional<WorkbookError> failure;
    // Where in the bytes fed the element whose start or end is being
    // handled begins.
    std::int64_t where = 0;
};

// An expat parser feeding one handler, which must outlive it.
class Parser {
public:
    explicit Parser(XmlHandler& handler);
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Whether expat could make a parser.
    bool ok() const { return parser_ != nullptr; }

    // Parses the next piece (last: the document ends with it); false once
    // the text is not well-formed, the parse has stopped at a document
    // type, or the handler has set its failure.
    bool feed(std::string_view piece, bool last);

private:
    friend struct ParserEvents;
    void stop_if_failed();

    XmlHandler& handler_;
    XML_ParserStruct* parser_;
    bool stopped_ = false;
};

// The error of a kind about a part, for the message to name.
inline WorkbookError problem(WorkbookProblem kind, std::string part = {})
{
    WorkbookError e;
    e.problem = kind;
    e.part = std::move(part);
    return e;
}

// Reads the part name of zip through handler, unpacking at most limit
// bytes: nothing when it is read to its end; else the handler's failure,
// part_too_large, or damaged (the part missing, not unpacked, or not
// well-formed).
std::optional<WorkbookError> parse_part(Zip& zip, const std::string& name, std::size_t limit,
                                        XmlHandler& handler);

// The whole number that text writes in decimal digits alone (no sign, no
// blank), or nothing: a row's number, a style's, a shared string's.
inline std::optional<std::size_t> whole_number(std::string_view text)
{
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return n;
}

}  // namespace table::detail
