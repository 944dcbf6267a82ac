/*
 * Turns the texts of --score, --reliability and --items into one Subject for each score column, or
 * into the first refusal met. read_subject_choices builds the subjects before anything else,
 * because the pairs of the other two options are looked up among their names and written into them
 * by index. read_reliabilities and read_items cut their texts with the same helpers, but each has
 * its own list of subjects seen, so a subject may be named once in each option. The check that
 * every subject has a reliability or items has to come last, as either option may supply it.
 * Pieces are views into the caller's texts until they are copied into a Subject or a refusal.
 */
#include "scoring/subject_options.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <utility>

#include "estimate/answers.hpp"

namespace scoring {
namespace {

using Kind = SubjectRefusal::Kind;

// The most columns a range of --score stands for: a workbook's columns.
constexpr unsigned long most_range = 16384;

std::string_view trimmed(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    // Blank text has to leave here, as substr throws when it starts at npos. Otherwise the length
    // counts both ends: in " a b " the first is 1 and the last 3, giving 3 characters.
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// text's pieces between the separators, trimmed.
std::vector<std::string_view> split(std::string_view text, std::string_view separators)
{
    // Each character of separators cuts by itself. Empty pieces are kept and there is at least one
    // piece: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece.
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t at = text.find_first_of(separators);
        pieces.push_back(trimmed(text.substr(0, at)));
        if (at == std::string_view::npos) {
            return pieces;
        }
        text.remove_prefix(at + 1);
    }
}

// The whole number from 1 that text is, all digits; nothing for any other.
std::optional<unsigned long> column_number(std::string_view text)
{
    unsigned long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Comparing end with the text's end refuses "3a", where from_chars stops early with a value;
    // ec covers a number too large for the type.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n == 0) {
        return std::nullopt;
    }
    return n;
}

// --score's columns: a range of numbers (3-5) as each of its numbers.
std::vector<std::string> score_columns(std::string_view text)
{
    std::vector<std::string> columns;
    for (const std::string_view piece : split(text, ",;")) {
        const std::size_t dash = piece.find('-');
        const std::optional<unsigned long> from =
            dash == std::string_view::npos ? std::nullopt : column_number(trimmed(piece.substr(0, dash)));
        const std::optional<unsigned long> to =
            dash == std::string_view::npos ? std::nullopt : column_number(trimmed(piece.substr(dash + 1)));
        // The order test comes first because the difference is unsigned and would wrap for 5-3.
        // 1-16384 differs by 16383 and is expanded; 1-16385 is not.
        if (from && to && *from <= *to && *to - *from < most_range) {
            for (unsigned long n = *from; n <= *to; ++n) {
                columns.push_back(std::to_string(n));
            }
        } else {
            // Anything that isn't such a range is taken as one column's name, so a header with a
            // dash in it, or 5-3, stays whole.
            columns.emplace_back(piece);
        }
    }
    return columns;
}

bool has_pairs(const std::optional<std::string_view>& text)
{
    return text && text->find('=') != std::string_view::npos;
}

// A pair's subject and value, each trimmed and not empty.
std::optional<std::pair<std::string_view, std::string_view>> pair_of(std::string_view piece)
{
    // The first '=' divides the pair, so later ones belong to the value: "a=b=c" is a with "b=c".
    const std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view name = trimmed(piece.substr(0, eq));
    const std::string_view value = trimmed(piece.substr(eq + 1));
    if (name.empty() || value.empty()) {
        return std::nullopt;
    }
    return std::pair{name, value};
}

// The subject a pair of option names, marked as named in seen; or why not.
std::variant<std::size_t, SubjectRefusal> subject_named(std::string_view name,
                                                        const std::vector<Subject>& subjects,
                                                        std::vector<bool>& seen, std::string_view option,
                                                        std::string_view score)
{
    // Names are compared exactly, without folding case, against the text --score gave; a column
    // given there as 3 is named 3 here.
    const auto at =
        std::find_if(subjects.begin(), subjects.end(), [name](const Subject& s) { return s.name == name; });
    if (at == subjects.end()) {
        return SubjectRefusal{Kind::not_a_score, std::string(option), std::string(name), std::string(score)};
    }
    // The index serves both subjects and seen, so seen must have been made with one entry for each
    // subject.
    const auto s = static_cast<std::size_t>(at - subjects.begin());
    if (seen[s]) {
        return SubjectRefusal{Kind::named_twice, std::string(option), std::string(name), {}};
    }
    seen[s] = true;
    return s;
}

std::optional<SubjectRefusal> read_reliabilities(std::string_view text, std::string_view score,
                                                 const numbers::NumberFormat& fmt,
                                                 std::vector<Subject>& subjects)
{
    constexpr std::string_view option = "--reliability";
    std::vector<bool> seen(subjects.size());
    // With a decimal comma, cutting at ',' would split "a=0,85" into "a=0" and "85", and the
    // second would be refused as no pair.
    for (const std::string_view piece : split(text, fmt.decimal == "," ? ";" : ";,")) {
        const auto pair = pair_of(piece);
        if (!pair) {
            return SubjectRefusal{Kind::not_a_pair, std::string(option), {}, std::string(piece)};
        }
        // The name is settled before the value is read, so an unknown or repeated subject is
        // reported ahead of a bad number.
        auto s = subject_named(pair->first, subjects, seen, option, score);
        if (auto* refused = std::get_if<SubjectRefusal>(&s)) {
            return std::move(*refused);
        }
        const std::optional<double> r = estimate::read_r_either(pair->second, fmt);
        if (!r) {
            return SubjectRefusal{Kind::bad_reliability, std::string(option), std::string(pair->first),
                                  std::string(pair->second)};
        }
        // Replaces whatever reliability the subject had copied from the run.
        subjects[std::get<std::size_t>(s)].choices.reliability = r;
    }
    return std::nullopt;
}

std::optional<SubjectRefusal> read_items(std::string_view text, std::string_view score,
                                         std::vector<Subject>& subjects)
{
    constexpr std::string_view option = "--items";
    if (text.find('=') == std::string_view::npos) {
        // A list without '=' doesn't say whose columns it holds, so it is accepted for a single
        // subject only. front() relies on subjects not being empty, which holds as score_columns
        // returns at least one name.
        if (subjects.size() > 1) {
            return SubjectRefusal{Kind::items_for_all, std::string(option), {}, std::string(text)};
        }
        subjects.front().choices.items = std::string(text);
        return std::nullopt;
    }
    std::vector<bool> seen(subjects.size());
    std::optional<std::string>* items = nullptr;  // the subject whose columns a piece without '=' continues
    for (const std::string_view piece : split(text, ";,")) {
        // In "a=4,5;b=6" the pieces are "a=4", "5" and "b=6": the 5 is added to a's items, making
        // "4,5", and b then starts its own. A piece without '=' before any pair has nothing to
        // continue and is refused by pair_of below.
        if (piece.find('=') == std::string_view::npos && items != nullptr) {
            **items += ',';
            **items += piece;
            continue;
        }
        const auto pair = pair_of(piece);
        if (!pair) {
            return SubjectRefusal{Kind::not_a_pair, std::string(option), {}, std::string(piece)};
        }
        auto s = subject_named(pair->first, subjects, seen, option, score);
        if (auto* refused = std::get_if<SubjectRefusal>(&s)) {
            return std::move(*refused);
        }
        // The pointer stays good for later pieces because subjects neither grows nor shrinks
        // during the loop.
        items = &subjects[std::get<std::size_t>(s)].choices.items;
        *items = std::string(pair->second);
    }
    return std::nullopt;
}

}  // namespace

bool one_reliability(std::string_view text)
{
    return text.find('=') == std::string_view::npos;
}

bool states_subjects(const SubjectTexts& texts)
{
    // Ranges are expanded before counting, so "3-5" alone states three subjects. A column given
    // twice counts as two here and is then refused by read_subject_choices.
    return texts.score &&
           (score_columns(*texts.score).size() > 1 || has_pairs(texts.items) || has_pairs(texts.reliability));
}

std::variant<std::vector<Subject>, SubjectRefusal> read_subject_choices(const SubjectTexts& texts,
                                                                        const Choices& run,
                                                                        const numbers::NumberFormat& fmt)
{
    const std::string_view score = texts.score.value_or("");
    std::vector<Subject> subjects;
    for (std::string& name : score_columns(score)) {
        // Tested after ranges are expanded, so "3-5,4" is refused at 4. Names must be unique
        // because subject_named stops at the first match.
        if (std::any_of(subjects.begin(), subjects.end(),
                        [&name](const Subject& s) { return s.name == name; })) {
            return SubjectRefusal{Kind::score_twice, "--score", std::move(name), {}};
        }
        // Takes a copy of name, which is what lets the next line move it into the score choice.
        Subject subject{name, run};
        subject.choices.score = std::move(name);
        // Items come only from texts.items, so those in run's choices are dropped, while its
        // reliability is kept as the one for every subject.
        subject.choices.items.reset();
        subjects.push_back(std::move(subject));
    }
    // A reliability without pairs is not read here: it is already in each subject through run.
    if (has_pairs(texts.reliability)) {
        if (auto refused = read_reliabilities(*texts.reliability, score, fmt, subjects)) {
            return *std::move(refused);
        }
    }
    if (texts.items) {
        if (auto refused = read_items(*texts.items, score, subjects)) {
            return *std::move(refused);
        }
    }
    // Runs once both options are in, since items alone are enough; the first subject lacking both,
    // in --score's order, is the one reported.
    const auto without = std::find_if(subjects.begin(), subjects.end(), [](const Subject& s) {
        return !s.choices.reliability && !s.choices.items;
    });
    if (without != subjects.end()) {
        return SubjectRefusal{Kind::no_reliability, "--reliability", without->name, {}};
    }
    return subjects;
}

}  // namespace scoring
