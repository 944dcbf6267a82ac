/*
 * Nests each subject's finished summary text in one JSON array by re-indenting its lines, without
 * parsing them.
 */
#include "report/subjects_json.hpp"

#include <string_view>

#include "report/summary_json.hpp"

namespace report {

std::string subjects_json(std::span<const SubjectSummary> subjects)
{
    constexpr std::string_view indent = "    ";
    std::string json = "{\n  \"subjects\": [";
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        json += s == 0 ? "\n" : ",\n";
        json += indent;
        json += "{\n";
        json += indent;
        json += "  \"name\": " + json_string(subjects[s].name) + ",";
        // The object's lines after its "{", each indented; the last is its
        // "}".
        std::string_view rest(subjects[s].json);
        // Drops the opening brace, already written above with the name; the text must hold a line
        // feed for this.
        rest.remove_prefix(rest.find('\n'));
        // A rest of one character is the final line feed, left out so that a comma or the array's
        // end can follow.
        while (rest.size() > 1) {
            rest.remove_prefix(1);  // the line feed before the line
            const std::size_t end = rest.find('\n');
            json += '\n';
            json += indent;
            json += rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        }
    }
    return json + "\n  ]\n}\n";
}

}  // namespace report
