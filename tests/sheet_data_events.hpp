#pragma once

// The events of a <sheetData>'s content written out as one line, from the
// plain reader (table/sheet_data) and from expat reading the same text, so
// that a test or a fuzzer can hold the two side by side:
//   row(2) c(A2,s,-) v[0] end c(B2,-,3) f v[1.5] end
// ("-" for an attribute not given).  Shared by tests/sheet_data_test.cpp and
// fuzz/sheet_data_fuzz.cpp.

#include <expat.h>

#include <optional>
#include <string>
#include <string_view>

#include "table/detail/sheet_data.hpp"

namespace sheet_events {

inline std::string given(std::optional<std::string_view> v)
{
    return v ? std::string(*v) : "-";
}

class PlainLog : public table::SheetDataEvents {
public:
    std::string log;

    bool row(std::optional<std::string_view> r) override
    {
        log += "row(" + given(r) + ") ";
        return true;
    }
    bool cell(std::optional<std::string_view> r, std::optional<std::string_view> t,
              std::optional<std::string_view> s) override
    {
        log += "c(" + given(r) + "," + given(t) + "," + given(s) + ") ";
        return true;
    }
    void value(std::string_view text) override { log += "v[" + std::string(text) + "] "; }
    void formula() override { log += "f "; }
    void inline_text(std::string_view text) override { log += "is[" + std::string(text) + "] "; }
    bool end_cell() override
    {
        log += "end ";
        return true;
    }
};

// The plain reader's line for content, or nothing where it leaves the
// content to a parser.
inline std::optional<std::string> plain_events(std::string_view content)
{
    const std::string text = "<sheetData>" + std::string(content) + "</sheetData>";
    PlainLog events;
    const table::SheetDataRead read =
        table::read_sheet_data(text, std::string_view("<sheetData>").size(), events);
    if (read.end != table::SheetDataRead::End::sheet_data || read.offset != text.size() - 12) {
        return std::nullopt;
    }
    return events.log;
}

inline std::optional<std::string_view> attribute(const XML_Char** attrs, std::string_view name)
{
    for (; attrs[0] != nullptr; attrs += 2) {
        if (name == attrs[0]) {
            return std::string_view(attrs[1]);
        }
    }
    return std::nullopt;
}

// Expat's line for the same content, for the elements the plain form has,
// or nothing where expat finds the document ill-formed.
inline std::optional<std::string> expat_events(std::string_view content)
{
    struct State {
        std::string log;
        std::string text;
        bool in_text = false;
    } state;
    const std::string text = "<sheetData>" + std::string(content) + "</sheetData>";
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto& s = *static_cast<State*>(data);
            const std::string_view n(name);
            if (n == "row") {
                s.log += "row(" + given(attribute(attrs, "r")) + ") ";
            } else if (n == "c") {
                s.log += "c(" + given(attribute(attrs, "r")) + "," + given(attribute(attrs, "t")) + "," +
                         given(attribute(attrs, "s")) + ") ";
            } else if (n == "f") {
                s.log += "f ";
            } else if (n == "v" || n == "t") {
                s.text.clear();
                s.in_text = true;
            } else if (n != "is" && n != "sheetData") {
                s.log += "<" + std::string(n) + "> ";
            }
        },
        [](void* data, const XML_Char* name) {
            auto& s = *static_cast<State*>(data);
            const std::string_view n(name);
            if (n == "v") {
                s.log += "v[" + s.text + "] ";
            } else if (n == "t") {
                s.log += "is[" + s.text + "] ";
            } else if (n == "c") {
                s.log += "end ";
            }
            if (n == "v" || n == "t") {
                s.in_text = false;
            }
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int len) {
        auto& s = *static_cast<State*>(data);
        if (s.in_text) {
            s.text.append(chars, static_cast<std::size_t>(len));
        }
    });
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!ok) {
        return std::nullopt;
    }
    return state.log;
}

}  // namespace sheet_events
