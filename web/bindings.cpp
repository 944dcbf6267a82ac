/*
 * Turns the texts of a page's fields and the bytes of a file into flat lists of strings, and turns
 * refusals into messages that name those fields. score_class reads the fields into choices and
 * takes one of three routes: several subjects, groups, or a single class. The three routes end in
 * class_answer, whose list the first two nest behind a count of its strings. The first string of a
 * scoring answer is a tag, "ok", "subjects", "groups" or "error", and the rest is found by
 * position, so the order of the pushes is part of the interface. A row's figures travel as packed
 * doubles, which row_cells unpacks and formats.
 */
#include "web/bindings.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "report/cells.hpp"
#include "report/class_label.hpp"
#include "report/class_report.hpp"
#include "report/csv_writer.hpp"
#include "estimate/answers.hpp"
#include "estimate/distribution.hpp"
#include "estimate/estimate.hpp"
#include "encoding/legacy.hpp"
#include "scoring/group_messages.hpp"
#include "scoring/groups.hpp"
#include "scoring/messages.hpp"
#include "scoring/ranking.hpp"
#include "scoring/subject_options.hpp"
#include "scoring/subjects.hpp"
#include "scoring/scoring.hpp"
#include "scoring/sheets.hpp"
#include "report/item_table.hpp"
#include "report/summary_json.hpp"
#include "report/group_csv.hpp"
#include "report/subjects_csv.hpp"
#include "report/svg_writer.hpp"
#include "words/choice_words.hpp"
#include "words/distribution_words.hpp"
#include "words/key_words.hpp"
#include "words/page_field_words.hpp"
#include "words/page_words.hpp"
#include "words/group_words.hpp"
#include "words/report_words.hpp"
#include "words/subject_words.hpp"
#include "words/words.hpp"
#include "number_text/f1.hpp"
#include "number_text/reader.hpp"
#include "number_text/shortest.hpp"

namespace web {
namespace {

// An empty text counts as blank too, because the search then also finds nothing. Only spaces and
// tabs are skipped, so a text holding just a line break is not blank.
bool blank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// An answer holds either a value or the text that refuses it. An empty result therefore means that
// the value was accepted.
template <typename T>
std::string refusal(const words::Answer<T>& answer)
{
    const std::string* s = std::get_if<std::string>(&answer);
    return s ? *s : std::string();
}

// Makes a field left blank the same as a choice not made, so that the readers behind it apply
// their own handling of an absent choice. A text that is not blank passes on untrimmed, as a view
// of the caller's characters.
std::optional<std::string_view> chosen(std::string_view text)
{
    return blank(text) ? std::nullopt : std::optional<std::string_view>(text);
}

// A choice refused, naming the page's field (or what the choice is, where
// the page has no field for it).
std::string refusal_message(const scoring::ChoiceRefusal& refused, const numbers::NumberFormat& fmt,
                            words::Lang lang)
{
    using What = scoring::ChoiceRefusal::What;
    const words::ChoiceWords& says = words::choice_words;
    // Every message built through this gets both substitutions, field and value; the cases below
    // differ only in the text and in the field they pass.
    const auto with = [&](const words::Text& text, const words::Text& field = {}) {
        return words::fill(text(lang), {{"field", field(lang)}, {"value", refused.value}});
    };
    switch (refused.what) {
        case What::max_rows:
            return with(says.bad_max_rows);
        case What::max_cells:
            return with(says.bad_max_cells);
        case What::encoding:
            return with(says.bad_encoding);
        case What::score:
            return with(says.bad_column, words::page_words.score);
        case What::id:
            return with(says.bad_column, words::page_words.id);
        case What::keep:
            return with(says.bad_column, words::report_words.keep_field);
        case What::header:
            return with(says.bad_header);
        case What::header_and_row:
            return with(says.header_and_row);
        case What::header_row:
            return with(says.bad_header_row);
        case What::blank_items:
            return with(says.bad_blank_items);
        case What::decimal:
            return with(says.bad_decimal);
        case What::absent:
            return with(says.bad_absent);
        case What::bins:
            return with(words::distribution_words.bad_bins_field);
        case What::key:
            return with(words::key_words.bad_key_field, words::page_field_words.key);
        case What::key_no_items:
            return with(words::key_words.key_no_items_field, words::page_field_words.key);
        case What::key_and_score:
            return with(words::key_words.key_and_score_field, words::page_field_words.key);
        // Leaves the switch for the shared refusal of r, the same text dialogue gives. There is no
        // default case, so a kind added to What without a case here would also end in that
        // message.
        case What::reliability:
            break;
    }
    return words::refuse_r(fmt, lang);
}

// The class program's summary, its lines joined by '\n': what was read,
// then the figures.
std::string summary(const scoring::ScoredClass& scored, std::string_view file,
                    const numbers::NumberFormat& fmt, words::Lang lang)
{
    // The lines about the reading must come first, and the result stays one string: score_groups
    // later appends its own lines to it with the same separator.
    std::vector<std::string> lines = scoring::reading_lines(scored, file, fmt, lang);
    const std::vector<std::string> figures = scoring::summary_lines(scored.summary, fmt, lang);
    lines.insert(lines.end(), figures.begin(), figures.end());
    std::string text;
    for (const std::string& line : lines) {
        text += text.empty() ? "" : "\n";
        text += line;
    }
    return text;
}

// The frequency table's note (its width, and where the top class holds
// its upper bound, that), then each class's label, a line each.
std::string distribution_texts(const estimate::Distribution& spread, const numbers::NumberFormat& fmt,
                               words::Lang lang)
{
    const words::DistributionWords& says = words::distribution_words;
    std::string text =
        words::fill(says.width_note(lang), {{"width", numbers::format_shortest(spread.width, fmt)}});
    // The test for classes guards back(), which must not be called on an empty vector.
    if (spread.top_closed && !spread.classes.empty()) {
        // Japanese sentences follow one another without a space; the other languages need one
        // between the two notes.
        text += lang == words::Lang::ja ? "" : " ";
        text += words::fill(says.top_note(lang),
                            {{"top", numbers::format_shortest(spread.classes.back().upper, fmt)}});
    }
    for (std::size_t c = 0; c < spread.classes.size(); ++c) {
        // Each label brings its own line break in front, so the text ends without one. Three
        // classes give the note followed by three labels, four pieces in all.
        text += "\n" + report::class_label(spread, c, fmt);
    }
    return text;
}

// What is wrong with the file or the choices, naming the page's fields.
std::vector<std::string> error_answer(const scoring::Errors& errors, const numbers::NumberFormat& fmt,
                                      words::Lang lang)
{
    // The tag stands first even if no message follows, and sheet_error_answer relies on that when
    // it steps past the first element.
    std::vector<std::string> out{"error"};
    std::vector<std::string> messages = scoring::describe_all(errors, fmt, lang, scoring::Wording::fields);
    std::move(messages.begin(), messages.end(), std::back_inserter(out));
    return out;
}

// What is wrong with a workbook's sheets, each line after the sheet it
// concerns (group_words.in_sheet) where it concerns one.
std::vector<std::string> sheet_error_answer(const scoring::SheetErrors& refused, std::string_view file,
                                            const numbers::NumberFormat& fmt, words::Lang lang)
{
    std::vector<std::string> out = error_answer(refused.errors, fmt, lang);
    if (!refused.sheet.empty()) {
        const std::string where = words::fill(words::group_words.in_sheet(lang),
                                              {{"file", std::string(file)}, {"sheet", refused.sheet}});
        // Starts at the second string, because a prefix on the tag would keep the answer from
        // being recognised as an error.
        std::for_each(std::next(out.begin()), out.end(),
                      [&where](std::string& line) { line = where + ": " + line; });
    }
    return out;
}

// A class scored, as score_class answers it from "ok" on, with csv the
// bytes saved: or the class width refused.  The rows are copied into a
// report only for a picture, which shows at most svg_max_examinees.
std::vector<std::string> class_answer(const scoring::ScoredClass& scored, std::optional<double> bins,
                                      std::string csv, std::string_view file,
                                      const numbers::NumberFormat& fmt, words::Lang lang)
{
    // How the scores spread, as the program's picture and --summary give it.
    const std::optional<estimate::Distribution> spread = report::score_distribution(scored, bins);
    // A missing distribution is an error only where a class width was asked for. Without one the
    // class is still answered, with an empty distribution text and no distribution in the
    // summary's JSON.
    if (!spread && bins) {
        return {"error", words::fill(words::distribution_words.too_many_classes_field(lang),
                                     {{"value", numbers::format_shortest(*bins, fmt)},
                                      {"max", std::to_string(estimate::max_classes)}})};
    }
    // Stays empty when there are too many examinees for a picture or when write_svg gives nothing.
    // The empty string is still sent, so the strings after it keep their positions.
    std::string svg;
    if (scored.summary.examinees <= report::svg_max_examinees) {
        report::ClassReport drawn = report::class_report(scored, lang);
        drawn.distribution = spread;
        svg = report::write_svg(drawn, fmt).value_or("");
    }
    const std::vector<std::string> headers = report::column_headers(report::class_heading(scored, lang));
    // The fixed part of the answer: tag, CSV, picture, summary, number of headers, number of kept
    // columns. The two counts let a reader find where the headers end and which of the columns are
    // kept ones. score_groups adds to the summary by its index, 3, so a string inserted before it
    // would have to change that index as well.
    std::vector<std::string> out{"ok",
                                 std::move(csv),
                                 std::move(svg),
                                 summary(scored, file, fmt, lang),
                                 std::to_string(headers.size()),
                                 std::to_string(scored.kept.size())};
    // Room for every row at once: a year group's list would otherwise move
    // a dozen times as it grows.
    const std::size_t texts = headers.size() - 8;
    // Eight of the headers belong to the figures, which each row sends as one packed string, so a
    // row takes texts + 1 strings. With an id, a score and one kept column there are 11 headers,
    // texts is 3 and a row takes 4. The heading must have at least eight columns, or the unsigned
    // subtraction that gives texts would wrap.
    out.reserve(out.size() + headers.size() + (texts + 1) * scored.size() + 1);
    out.insert(out.end(), headers.begin(), headers.end());
    for (std::size_t i = 0; i < scored.size(); ++i) {
        // Further id columns are sent only along with a first one. Each row pushes its texts in
        // the same order, ids, score, figures, kept columns, so every row has the same number of
        // strings.
        if (scored.has_id) {
            out.emplace_back(scored.ids[i]);
            for (const scoring::CarriedColumn& column : scored.more_ids) {
                // cppcheck-suppress useStlAlgorithm ; a row's texts in place, no copy of them
                out.emplace_back(column.texts[i]);
            }
        }
        out.emplace_back(scored.score_texts[i]);
        // Remains empty for a row without a rank. It is pushed all the same, and row_cells turns
        // it into eight empty cells.
        std::string packed;
        if (const std::optional<double> k = scored.rank(i)) {
            // The order is the rank, the six figures, then the place, and row_cells reads them
            // back by the same positions. A change to one needs the same change to the other.
            std::array<double, 8> values{};
            values[0] = *k;
            const std::array<double, 6> figures = report::figure_values(scored.figures(*k));
            std::copy(figures.begin(), figures.end(), values.begin() + 1);
            // A place that is absent travels as 0, since the packed form has no way to mark a
            // missing number.
            values[7] = scored.place(i).value_or(0);
            packed.resize(sizeof values);
            // The string carries the doubles' raw bytes in the machine's own order, zero bytes
            // included. It must be handled by its length and not as text.
            std::memcpy(packed.data(), values.data(), sizeof values);
        }
        out.push_back(std::move(packed));
        for (const scoring::CarriedColumn& column : scored.kept) {
            // cppcheck-suppress useStlAlgorithm ; as the ids
            out.emplace_back(column.texts[i]);
        }
    }
    // Sent as an empty string when there is no distribution, so that the JSON is always the last
    // string and this one the last but one.
    out.push_back(spread ? distribution_texts(*spread, fmt, lang) : std::string());
    out.push_back(report::summary_json(scored.summary, report::item_names(scored, lang), spread));
    return out;
}

// A subject's field refused, in the page's words (words::subject_words's
// *_field texts), naming the field the class program names by its option.
std::string subject_refusal(const scoring::SubjectRefusal& r, words::Lang lang)
{
    using Kind = scoring::SubjectRefusal::Kind;
    const words::SubjectWords& says = words::subject_words;
    // Starts at one of the texts so that the pointer is never null; the score_twice case has
    // nothing left to set.
    const words::Text* text = &says.score_twice_field;
    switch (r.kind) {
        case Kind::score_twice:
            break;
        case Kind::named_twice:
            text = &says.named_twice_field;
            break;
        case Kind::not_a_score:
            text = &says.not_a_score_field;
            break;
        case Kind::not_a_pair:
            text = &says.not_a_pair_field;
            break;
        case Kind::bad_reliability:
            text = &says.bad_reliability_field;
            break;
        case Kind::items_for_all:
            text = &says.items_for_all_field;
            break;
        case Kind::no_reliability:
            text = &says.no_reliability_field;
            break;
    }
    // Only --items selects the items field; any other option is given the name of the reliability
    // field.
    const words::Text& field = r.option == "--items" ? says.items_field : says.reliability_field;
    return words::fill((*text)(lang), {{"field", field(lang)}, {"subject", r.subject}, {"value", r.value}});
}

// Why the subjects could not be scored together, each line as the class
// program says it (a subject's errors after its name, naming the page's
// fields).
std::vector<std::string> subject_failure(const scoring::SubjectFailure& f,
                                         std::span<const scoring::Subject> subjects, std::string_view file,
                                         const numbers::NumberFormat& fmt, words::Lang lang)
{
    const words::SubjectWords& says = words::subject_words;
    // An index beyond the subjects gives an empty name instead of a read past the end of the span.
    const auto name = [&](std::size_t s) { return s < subjects.size() ? subjects[s].name : std::string(); };
    if (f.rows_differ) {
        const std::string subject = name(f.subject.value_or(0));
        // Row 0 marks a difference in the number of rows, so the message gives the two counts. Any
        // other row is the one where the ids part, and the message gives both ids.
        return {"error", f.row == 0
                             ? words::fill(says.rows_differ(lang), {{"file", std::string(file)},
                                                                    {"subject", subject},
                                                                    {"other", name(f.other)},
                                                                    {"n", std::to_string(f.count)},
                                                                    {"m", std::to_string(f.other_count)}})
                             : words::fill(says.ids_differ(lang), {{"file", std::string(file)},
                                                                   {"row", std::to_string(f.row)},
                                                                   {"subject", subject},
                                                                   {"id", f.id},
                                                                   {"other", name(f.other)},
                                                                   {"other_id", f.other_id}})};
    }
    // Errors that belong to no one subject keep their lines as they are, with an empty prefix.
    const std::string prefix =
        f.subject ? words::fill(says.in_subject(lang), {{"subject", name(*f.subject)}}) : "";
    const std::vector<std::string> lines =
        scoring::describe_all(f.errors, fmt, lang, scoring::Wording::fields);
    std::vector<std::string> out{"error"};
    std::transform(lines.begin(), lines.end(), std::back_inserter(out),
                   [&prefix](const std::string& line) { return prefix + line; });
    return out;
}

// Several subjects scored as truescore-class scores them, one thread: see
// score_class.
std::vector<std::string> score_subjects(std::string_view bytes, std::span<const scoring::Subject> subjects,
                                        std::string_view file, const numbers::NumberFormat& fmt,
                                        words::Lang lang)
{
    // All the subjects are read from the bytes in one call, before any is scored. A failure in
    // reading therefore returns before the loop below starts.
    auto read = scoring::read_subjects(bytes, subjects, fmt);
    if (const auto* failure = std::get_if<scoring::SubjectFailure>(&read)) {
        return subject_failure(*failure, subjects, file, fmt, lang);
    }
    std::vector<scoring::Examinees>& examinees = std::get<std::vector<scoring::Examinees>>(read);
    std::vector<scoring::ScoredClass> scored;
    std::vector<std::string> names;
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        // Moves the examinees out, so each element of the vector can be used only this once.
        auto one = scoring::score_examinees(std::move(examinees[s]), subjects[s].choices);
        if (auto* errors = std::get_if<scoring::Errors>(&one)) {
            // Wraps scoring errors in the same type that reading gives, so that subject_failure
            // puts the subject's name before each line in both cases.
            scoring::SubjectFailure failure;
            failure.subject = s;
            failure.errors = std::move(*errors);
            return subject_failure(failure, subjects, file, fmt, lang);
        }
        scored.push_back(std::get<scoring::ScoredClass>(std::move(one)));
        names.push_back(scoring::subject_heading(scored.back(), subjects[s]));
        // One column named twice (by its name and by its number).
        for (std::size_t t = 0; t < s; ++t) {
            // Compares the columns that the reading settled on, not the texts typed, which may
            // differ for one column. Each subject is checked against those before it: the third
            // against the first and the second.
            if (scored[t].score_column == scored[s].score_column) {
                return {"error",
                        subject_refusal({scoring::SubjectRefusal::Kind::score_twice, "--score", names[t], {}},
                                        lang)};
            }
        }
    }
    std::string csv;
    // The writer hands over its output in pieces, which are joined here because the answer needs
    // the CSV as one string.
    report::write_subjects_csv(scored, names, fmt, report::csv_file_style(fmt), lang,
                               [&csv](std::string_view piece) { csv += piece; });
    // The list opens with the tag, the CSV of all the subjects, their number and their names. The
    // single answers follow, each after the number of its strings.
    std::vector<std::string> out{"subjects", std::move(csv), std::to_string(subjects.size())};
    out.insert(out.end(), names.begin(), names.end());
    for (std::size_t s = 0; s < scored.size(); ++s) {
        std::vector<std::string> answer =
            class_answer(scored[s], subjects[s].choices.bins, {}, file, fmt, lang);
        // One subject's refusal replaces the whole answer. What was gathered for the subjects
        // before it is dropped, so a caller never gets a partly filled list.
        if (answer.front() == "error") {
            return answer;
        }
        // The answers differ in length with their rows and columns, so the count is what tells a
        // reader where the next one starts.
        out.push_back(std::to_string(answer.size()));
        std::move(answer.begin(), answer.end(), std::back_inserter(out));
    }
    return out;
}
// The class in bytes scored in the whole and in the groups its column
// choices.group names, as truescore-class --group scores it, one thread:
// see score_class.
std::vector<std::string> score_groups(std::string_view bytes, const scoring::Choices& choices,
                                      std::string_view file, const numbers::NumberFormat& fmt,
                                      words::Lang lang)
{
    // The reader is passed in as a function so that it can carry the number format; read_grouped
    // itself is given only the bytes and the choices.
    auto read = scoring::read_grouped(bytes, choices, [&fmt](std::string_view b, const scoring::Choices& c) {
        return scoring::read_examinees(b, c, fmt);
    });
    if (const auto* refused = std::get_if<scoring::SheetErrors>(&read)) {
        return sheet_error_answer(*refused, file, fmt, lang);
    }
    scoring::GroupedRead& read_class = std::get<scoring::GroupedRead>(read);
    // Refers into the result of the reading, which has to live until the source lines are written
    // below. Only the examinees are moved out of it.
    const scoring::GroupSource& source = read_class.source;
    auto result = scoring::group_examinees(std::move(read_class.examinees),
                                           scoring::group_labels(read_class.labels), choices);
    if (const auto* errors = std::get_if<scoring::Errors>(&result)) {
        return error_answer(*errors, fmt, lang);
    }
    const scoring::GroupedClass& grouped = std::get<scoring::GroupedClass>(result);
    std::string csv;
    report::write_grouped_csv(grouped, fmt, report::csv_file_style(fmt), lang,
                              [&csv](std::string_view piece) { csv += piece; });
    // The whole class is counted and named ahead of the groups. Two groups give the count 3, then
    // three names, then three answers, each after its length.
    std::vector<std::string> out{"groups", std::move(csv), std::to_string(grouped.groups.size() + 1),
                                 std::string(words::group_words.whole(lang))};
    // A group with an empty name gets the wording for blank, so that it has something to show.
    std::transform(
        grouped.names.begin(), grouped.names.end(), std::back_inserter(out),
        [lang](const std::string& n) { return n.empty() ? std::string(words::group_words.blank(lang)) : n; });
    // The whole's summary says where the groups came from and how each did.
    std::vector<std::string> whole = class_answer(grouped.whole, choices.bins, {}, file, fmt, lang);
    // This test has to come before the lines are added: an error from class_answer has only two
    // strings, and whole[3] would lie beyond its end.
    if (whole.front() == "error") {
        return whole;
    }
    std::vector<std::string> lines = scoring::group_source_lines(source, lang);
    const std::vector<std::string> each = scoring::group_lines(grouped, fmt, lang);
    lines.insert(lines.end(), each.begin(), each.end());
    for (const std::string& line : lines) {
        // Index 3 is the summary's place in an answer from class_answer. The groups' own summaries
        // are left without these lines.
        whole[3] += "\n" + line;
    }
    out.push_back(std::to_string(whole.size()));
    std::move(whole.begin(), whole.end(), std::back_inserter(out));
    // The class width applies to each group as well, so a group can still be refused after the
    // whole was accepted.
    for (const scoring::ScoredClass& group : grouped.groups) {
        std::vector<std::string> answer = class_answer(group, choices.bins, {}, file, fmt, lang);
        if (answer.front() == "error") {
            return answer;
        }
        out.push_back(std::to_string(answer.size()));
        std::move(answer.begin(), answer.end(), std::back_inserter(out));
    }
    return out;
}

}  // namespace

// Answers in five fixed places: the refusals of r, n and k, then the uniform and the normal line.
// A place stays empty when it has nothing to say, so one bad field does not hide the messages of
// the others. The exception is k, which cannot be judged until n is known.
std::vector<std::string> dialogue(std::string_view r, std::string_view n, std::string_view k,
                                  const numbers::NumberFormat& fmt, words::Lang lang)
{
    std::vector<std::string> out(5);
    const words::Answer<double> r_answer = words::answer(
        estimate::read_r(r, fmt), [&](estimate::Refusal) { return words::refuse_r(fmt, lang); });
    const words::Answer<std::int32_t> n_answer =
        words::answer(estimate::read_n(n), [&](estimate::Refusal) { return words::refuse_n(lang); });
    // A blank field is read and refused like any other bad text, but its message is held back:
    // nothing typed yet is not a mistake to report. The two result lines stay empty in that case.
    if (!blank(r)) {
        out[0] = refusal(r_answer);
    }
    if (!blank(n)) {
        out[1] = refusal(n_answer);
    }
    // The valid ranks depend on n, so without it the function stops here with k's place empty,
    // whatever k holds.
    const std::int32_t* N = std::get_if<std::int32_t>(&n_answer);
    if (N == nullptr) {
        return out;
    }
    const words::Answer<double> k_answer =
        words::answer(estimate::read_k(k, *N, fmt), [&](estimate::Refusal why) {
            // Most refusals of k share one text; a rank refused as rank_unresolvable gets its own.
            return why == estimate::Refusal::rank_unresolvable ? words::refuse_k_edge(*N, fmt, lang)
                                                               : words::refuse_k(*N, fmt, lang);
        });
    if (!blank(k)) {
        out[2] = refusal(k_answer);
    }
    const double* rv = std::get_if<double>(&r_answer);
    const double* kv = std::get_if<double>(&k_answer);
    // Both lines need all three values. std::get throws if estimate returns anything but an
    // Estimate, so only values that have passed the readers above may reach it.
    if (rv != nullptr && kv != nullptr) {
        const auto e = std::get<estimate::Estimate>(estimate::estimate(*rv, *N, *kv));
        out[3] = words::uniform_line({e.T, e.uniform_lower, e.uniform_upper}, fmt, lang);
        out[4] = words::normal_line({e.M, e.normal_lower, e.normal_upper}, fmt, lang);
    }
    return out;
}

// Rewrites a number typed in the page's format into the default NumberFormat, so that a query
// means the same in every language. A text that does not parse is passed on unchanged, which keeps
// what the user typed and leaves the refusal to whoever reads it.
std::string to_query(std::string_view text, bool integer, const numbers::NumberFormat& fmt)
{
    if (integer) {
        const std::optional<std::int32_t> v = numbers::parse_int32(text);
        return v ? std::to_string(*v) : std::string(text);
    }
    const std::optional<double> v = numbers::parse_decimal(text, fmt);
    return v ? numbers::format_shortest(*v, numbers::NumberFormat{}) : std::string(text);
}

// The way back from to_query: reads the default format and writes the page's. Whole numbers take
// the same path in both directions, since fmt plays no part in them. Here too a text that does not
// parse comes back as it was.
std::string from_query(std::string_view text, bool integer, const numbers::NumberFormat& fmt)
{
    if (integer) {
        return to_query(text, true, fmt);
    }
    const std::optional<double> v = numbers::parse_decimal(text, numbers::NumberFormat{});
    return v ? numbers::format_shortest(*v, fmt) : std::string(text);
}

// Collects the page's texts under the names of the choices and leaves the checking to
// read_choices. The result is either the choices or the refusal, which score_class turns into a
// message. The layout's group and file are not read here.
std::variant<scoring::Choices, scoring::ChoiceRefusal> read_fields(
    std::string_view score, std::string_view id, std::string_view items, std::string_view reliability,
    const FileLayout& layout, const numbers::NumberFormat& fmt, std::string_view locale)
{
    scoring::ChoiceTexts texts;
    texts.score = chosen(score);
    texts.id = chosen(id);
    texts.items = chosen(items);
    texts.reliability = chosen(reliability);
    texts.sheet = chosen(layout.sheet);
    texts.header = chosen(layout.header);
    texts.header_row = chosen(layout.header_row);
    texts.blank_items = chosen(layout.blank_items);
    texts.decimal = chosen(layout.decimal);
    texts.absent = chosen(layout.absent);
    texts.encoding = chosen(layout.encoding);
    texts.max_rows = chosen(layout.max_rows);
    texts.max_cells = chosen(layout.max_cells);
    texts.keep = chosen(layout.keep);
    texts.all_rows = chosen(layout.all_rows);
    texts.key = chosen(layout.key);
    texts.bins = chosen(layout.bins);
    auto read = scoring::read_choices(texts, fmt);
    // The legacy encoding follows from the locale and not from a field, so it is filled in after
    // reading, and only where there are choices to hold it.
    if (auto* choices = std::get_if<scoring::Choices>(&read)) {
        choices->legacy = encoding::legacy_encoding(locale);
    }
    return read;
}

// Works from refusals to routes: the fields are read first, then any subjects, then the
// combinations that cannot go together, and only then is the file scored. A refusal ends the call
// with "error" and its messages.
std::vector<std::string> score_class(std::string_view bytes, std::string_view score, std::string_view id,
                                     std::string_view items, std::string_view reliability,
                                     const numbers::NumberFormat& fmt, words::Lang lang,
                                     std::string_view locale, const FileLayout& layout)
{
    const scoring::SubjectTexts subject_texts{chosen(score), chosen(items), chosen(reliability)};
    const bool subjects = scoring::states_subjects(subject_texts);
    // With several subjects the run's choices are read without the
    // subjects' texts (a reliability for every subject kept), as
    // truescore-class reads its options.
    auto read = subjects ? read_fields({}, id, {}, scoring::one_reliability(reliability) ? reliability : "",
                                       layout, fmt, locale)
                         : read_fields(score, id, items, reliability, layout, fmt, locale);
    if (const auto* refused = std::get_if<scoring::ChoiceRefusal>(&read)) {
        return {"error", refusal_message(*refused, fmt, lang)};
    }
    scoring::Choices& choices = std::get<scoring::Choices>(read);
    // The group is not among the texts of read_fields, so it is set here. That has to happen
    // before every_sheet_of is asked, which is given these choices.
    if (!blank(layout.group)) {
        choices.group = std::string(layout.group);
    }
    // Every sheet of a workbook, its groups; a CSV file's one sheet is the class.
    const bool every_sheet = scoring::every_sheet_of(choices, bytes);
    if (subjects) {
        auto each = scoring::read_subject_choices(subject_texts, choices, fmt);
        if (const auto* refused = std::get_if<scoring::SubjectRefusal>(&each)) {
            return {"error", subject_refusal(*refused, lang)};
        }
        std::vector<scoring::Subject>& stated = std::get<std::vector<scoring::Subject>>(each);
        // The limits on groups and sheets hold only for more than one subject. A single one may be
        // combined with either and goes on below.
        if (stated.size() > 1 && choices.group) {
            return {"error", words::fill(words::subject_words.groups_one_subject_field(lang),
                                         {{"value", *choices.group}})};
        }
        if (stated.size() > 1 && every_sheet) {
            // Reading the sheet here relies on every_sheet being true only when a sheet was
            // chosen.
            return {"error", words::fill(words::subject_words.sheets_one_subject_field(lang),
                                         {{"value", *choices.sheet}})};
        }
        if (stated.size() > 1) {
            return score_subjects(bytes, stated, layout.file, fmt, lang);
        }
        // A single subject is scored as an ordinary class: its choices take the place of the
        // run's, and the routes below use them. every_sheet keeps the value found before the
        // change.
        choices = std::move(stated.front().choices);
    }

    if (choices.group || every_sheet) {
        return score_groups(bytes, choices, layout.file, fmt, lang);
    }
    // The qualified name calls the scoring library's function and not this one, which shares its
    // name.
    auto result = scoring::score_class(bytes, choices, fmt);
    if (const auto* errors = std::get_if<scoring::Errors>(&result)) {
        return error_answer(*errors, fmt, lang);
    }
    const scoring::ScoredClass& scored = std::get<scoring::ScoredClass>(result);
    // The CSV as truescore-class --output streams it, from the scored
    // columns.
    std::string csv;
    // The CSV must be complete before the return, where it is moved into the answer. The nested
    // answers of the other two routes leave that place empty and carry one joint CSV in front.
    report::write_csv(scored, fmt, report::csv_file_style(fmt), lang,
                      [&csv](std::string_view piece) { csv += piece; });
    return class_answer(scored, choices.bins, std::move(csv), layout.file, fmt, lang);
}

// Unpacks what class_answer packed for a row and formats it in the same order: the rank, the six
// figures, the place. It gives eight cells for any input.
std::vector<std::string> row_cells(std::string_view packed, const numbers::NumberFormat& fmt)
{
    std::array<double, 8> values{};
    // A row without a rank arrives as an empty string. Its eight empty cells keep the table's
    // columns in line, and the check also keeps memcpy from reading past a short string.
    if (packed.size() != sizeof values) {
        return std::vector<std::string>(values.size());
    }
    // Copies the bytes because the string's data need not be aligned for doubles.
    std::memcpy(values.data(), packed.data(), sizeof values);
    std::vector<std::string> cells{numbers::format_shortest(values[0], fmt)};
    // Leaves out both ends of the array, the rank and the place, which are written in other ways.
    std::transform(values.begin() + 1, values.end() - 1, std::back_inserter(cells),
                   [&fmt](double v) { return numbers::format_f1(v, fmt); });
    // The place is a whole number carried as a double. Without the cast, 3 would be written as
    // "3.000000".
    cells.push_back(std::to_string(static_cast<std::uint32_t>(values[7])));
    return cells;
}

// A negative number of decimals asks for the shortest form; 0 and above gives exactly that many.
std::string figure_text(double v, int decimals, const numbers::NumberFormat& fmt)
{
    return decimals < 0 ? numbers::format_shortest(v, fmt) : numbers::format_fixed(v, decimals, fmt);
}

// Passes r on unchecked, so the caller must have a value that spread_of accepts.
double t_scale_sem(double r)
{
    return estimate::spread_of(r).SE;
}

}  // namespace web
