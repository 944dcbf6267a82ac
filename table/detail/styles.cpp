/*
 * Reads the styles part into one flag for each cell format, telling whether it shows a date or a
 * time. The handler gathers the custom number formats as they come, then passes each xf inside
 * cellXfs to is_date_format at once, so it can use only the formats that stand before it in the
 * part.
 */
#include "table/detail/styles.hpp"

#include <charconv>
#include <cstddef>
#include <optional>
#include <utility>

#include "table/detail/xml.hpp"

namespace table::detail {

namespace {

class StylesHandler : public XmlHandler {
public:
    explicit StylesHandler(DateStyles& date_style) : date_style_(date_style) {}

    void start(std::string_view name, const Attributes& attrs) override
    {
        if (name == "numFmt") {
            formats_.emplace_back(number(attrs["numFmtId"]), std::string(attrs["formatCode"].value_or("")));
        } else if (name == "cellXfs") {
            // Other lists, such as cellStyleXfs, hold xf elements too; adding those would shift
            // the positions that a cell's s attribute counts by.
            in_cell_formats_ = true;
        } else if (name == "xf" && in_cell_formats_) {
            const unsigned id = number(attrs["numFmtId"]);
            std::string_view code;
            // The search runs to the end, so the last format with a repeated id wins; an id not
            // found leaves code empty.
            for (const auto& [custom, text] : formats_) {
                if (custom == id) {
                    code = text;
                }
            }
            date_style_.push_back(is_date_format(id, code));
        }
    }
    void end(std::string_view name) override
    {
        if (name == "cellXfs") {
            in_cell_formats_ = false;
        }
    }

private:
    static unsigned number(std::optional<std::string_view> text)
    {
        // Missing or unreadable text leaves 0, which is_date_format takes as no date.
        unsigned n = 0;
        if (text) {
            std::from_chars(text->data(), text->data() + text->size(), n);
        }
        return n;
    }

    DateStyles& date_style_;
    std::vector<std::pair<unsigned, std::string>> formats_;
    bool in_cell_formats_ = false;
};

}  // namespace

bool is_date_format(unsigned id, std::string_view code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58)) {
        return true;
    }
    // Below 164 the id alone decides, even where the part gives a code for it.
    if (id < 164) {
        return false;
    }
    // One pass over the code, with two flags for being inside quotes or brackets. "[Red]0;yyyy"
    // steps over the bracket, passes the 0 and ends with false at the semicolon.
    bool quoted = false;
    bool bracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (bracket) {
            // [h], [mm] and [ss] are elapsed times; colours and locales are not.
            if ((c == 'h' || c == 'H' || c == 'm' || c == 'M' || c == 's' || c == 'S') &&
                code[i - 1] == '[') {
                return true;
            }
            bracket = c != ']';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[') {
            bracket = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is shown as it is, or is padding
        } else if (c == ';') {
            return false;  // only the first section decides
        } else if (code.substr(i, 7) == "General" || code.substr(i, 7) == "general") {
            // This must come before the letter test, where the G of "General" would pass for a
            // date part. Adding 6, and the loop's own step, passes all seven letters.
            i += 6;
        } else if (std::string_view("yYmMdDhHsSgGe").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::optional<WorkbookError> read_date_styles(Zip& zip, const std::string& part, const WorkbookLimits& limits,
                                              DateStyles& date_style)
{
    if (part.empty()) {
        return std::nullopt;
    }
    StylesHandler styles(date_style);
    return parse_part(zip, part, limits.part_bytes, styles);
}

}  // namespace table::detail
