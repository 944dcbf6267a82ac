// The help and the documents' list of the options, both from the table of
// options (words/option_words.hpp), with the defaults from where each is
// held.

#include <string>
#include <string_view>
#include <vector>

#include "class/options.hpp"
#include "class/plan.hpp"
#include "report/cells.hpp"
#include "report/svg_writer.hpp"
#include "table/csv.hpp"
#include "words/class_words.hpp"
#include "words/option_words.hpp"

namespace truescore_class {
namespace {

using words::Lang;
using words::OptionText;

// Where the help's descriptions begin, in columns; an option whose name and
// value reach within two columns of it has its description on the next
// line.
constexpr std::size_t description_column = 21;
constexpr std::size_t indent = 2;

// The option's names as the user reads them ("-h, --help"), and the name of
// its value.
std::string heading(const OptionText& option, Lang lang)
{
    std::string text;
    for (const char c : option.names) {
        text += c == ',' ? std::string(", ") : std::string(1, c);
    }
    if (option.takes_value()) {
        text += ' ';
        text += option.value(lang);
    }
    return text;
}

// What the option does, its bounds filled in from where each is held.
std::string description(const OptionText& option, Lang lang)
{
    const table::Limits limits{};
    return words::fill(option.help(lang), {{"svg_max", std::to_string(report::svg_max_examinees)},
                                           {"max_input", std::to_string(default_max_input_mib)},
                                           {"max_rows", std::to_string(limits.rows)},
                                           {"max_cells", std::to_string(limits.cells)}});
}

std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return lines;
        }
        text.remove_prefix(end + 1);
    }
}

// The help's lines for one option: its heading, then its description from
// description_column on.
std::string help_lines(const OptionText& option, Lang lang)
{
    const std::string head = std::string(indent, ' ') + heading(option, lang);
    const std::size_t width = report::display_width(head);
    std::string text = head;
    if (width + 2 <= description_column) {
        text += std::string(description_column - width, ' ');
    } else {
        text += '\n' + std::string(description_column, ' ');
    }
    const std::string about = description(option, lang);
    bool first = true;
    for (const std::string_view line : lines_of(about)) {
        text += first ? "" : std::string(description_column, ' ');
        text += line;
        text += '\n';
        first = false;
    }
    return text;
}

// A Markdown table's cell: its '|' escaped.
std::string cell(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        out += c == '|' ? std::string("\\|") : std::string(1, c);
    }
    return out;
}

// The table of options in lang, for the documents: each description in one
// line, its lines joined as the language joins them.
std::string document_section(Lang lang)
{
    const words::OptionDocumentWords& says = words::option_document_words;
    std::string text =
        "## " + std::string(says.language(lang)) + "\n\n" + std::string(says.lead(lang)) + "\n\n";
    text +=
        "| " + std::string(says.option(lang)) + " | " + std::string(says.meaning(lang)) + " |\n|---|---|\n";
    const std::string_view join = lang == Lang::ja ? "" : " ";
    for (const OptionText& option : words::option_texts) {
        const std::string whole = description(option, lang);
        std::string about;
        for (const std::string_view line : lines_of(whole)) {
            about += about.empty() ? "" : join;
            about += line;
        }
        text += "| `" + cell(heading(option, lang)) + "` | " + cell(about) + " |\n";
    }
    return text;
}

}  // namespace

std::string help_text(Lang lang)
{
    std::string text(words::class_words.help(lang));
    for (const OptionText& option : words::option_texts) {
        text += help_lines(option, lang);
    }
    text += words::class_words.help_end(lang);
    return text;
}

std::string options_document()
{
    const words::OptionDocumentWords& says = words::option_document_words;
    return "# " + std::string(says.title(Lang::en)) + " / " + std::string(says.title(Lang::ja)) +
           "\n\n"
           "<!-- Written by truescore_options_document from the table of options,\n"
           "     words/option_words.hpp: edit the table, then rewrite this file with\n"
           "     cmake --build build --target options_document -->\n\n" +
           document_section(Lang::en) + "\n" + document_section(Lang::ja);
}

}  // namespace truescore_class
