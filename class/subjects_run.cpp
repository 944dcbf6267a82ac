/*
 * Scores several score columns of one class and writes the results, and words the refusals that
 * belong to such a run. Control goes from the input's bytes to scored classes, through a check
 * that no column was taken twice, to the lines on what was read, the outputs and last the
 * summaries. Classes, names and the plan's subjects are matched by index throughout. The workbook
 * and picture writers also serve the run with groups, so they take only what both runs can supply.
 * Failures of outputs are collected, and one does not keep the next output from being tried.
 */
#include "class/subjects_run.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "bulk/subjects.hpp"
#include "class/class_run.hpp"
#include "files/whole_file.hpp"
#include "report/csv_writer.hpp"
#include "report/item_table.hpp"
#include "report/subjects_csv.hpp"
#include "report/class_report.hpp"
#include "report/subjects_json.hpp"
#include "report/subjects_xlsx.hpp"
#include "report/svg_writer.hpp"
#include "report/summary_json.hpp"
#include "scoring/messages.hpp"
#include "words/class_words.hpp"
#include "words/subject_words.hpp"

#ifndef TRUESCORE_VERSION
// Lets a build that sets no version compile. The value is joined to the program's name by literal
// concatenation in write_subjects_workbook, so a build that sets it must give a string literal.
#define TRUESCORE_VERSION "0"
#endif

namespace truescore_class {
namespace {

using words::Lang;
constexpr const words::SubjectWords& subject_says = words::subject_words;

std::string heading(std::string_view name, Lang lang)
{
    return words::fill(subject_says.heading(lang), {{"subject", name}});
}

// The table, to the CSV file the plan names or to standard output, and the
// JSON summary; those that could not be written.
std::vector<OutputFailure> write_outputs(const Plan& plan, std::span<const scoring::ScoredClass> subjects,
                                         std::span<const std::string> names,
                                         const std::vector<std::string>& reading, console::Console& con,
                                         Progress& progress)
{
    const numbers::NumberFormat& fmt = con.numbers();
    const std::filesystem::path* const never_over = plan.from_stdin() ? nullptr : &plan.input;
    std::vector<OutputFailure> failures;
    const auto check = [&](const Output& out, const std::optional<files::WriteFailure>& failure) {
        if (failure) {
            failures.push_back(OutputFailure{out.given, failure, std::nullopt});
        }
    };
    // One destination for the table, in this order: workbook, CSV file, standard output. A plan
    // with a workbook leaves the CSV branch untouched.
    if (plan.xlsx) {
        std::vector<report::ClassReport> reports;
        for (const scoring::ScoredClass& subject : subjects) {
            reports.push_back(report::class_report(subject, plan.lang));
            // Set apart from the report because the distribution depends on the plan's bins, which
            // class_report is not given.
            reports.back().distribution = report::score_distribution(subject, plan.choices.bins);
        }
        if (std::optional<OutputFailure> failed =
                write_subjects_workbook(plan, report::SubjectsBook{subjects, reports, names}, reading)) {
            failures.push_back(std::move(*failed));
        }
    } else if (plan.csv) {
        files::WholeFileWriter out(plan.csv->path, never_over);
        // When the writer has already failed, no table is laid out, but finish() below still hands
        // the failure to check.
        if (!out.failure()) {
            bulk::write_subjects_csv(subjects, names, fmt, report::csv_file_style(fmt), plan.lang,
                                     plan.threads, [&](std::string_view piece) { out.write(piece); });
        }
        check(*plan.csv, out.finish());
    } else {
        // Ends the drawing thread before the table goes to the same console; stopping again in the
        // caller does nothing.
        progress.stop();
        bulk::write_subjects_csv(subjects, names, fmt, report::csv_stream_style(fmt), plan.lang, plan.threads,
                                 [&](std::string_view piece) { con.write(piece); });
    }
    if (plan.svg) {
        // Pointers rather than classes, because the run with groups has its classes inside larger
        // objects and calls the same picture function.
        std::vector<const scoring::ScoredClass*> drawn;
        std::transform(subjects.begin(), subjects.end(), std::back_inserter(drawn),
                       [](const scoring::ScoredClass& subject) { return &subject; });
        if (std::optional<OutputFailure> failed = write_subjects_picture(plan, drawn, names, fmt)) {
            failures.push_back(std::move(*failed));
        }
    }
    if (plan.summary) {
        std::vector<report::SubjectSummary> summaries;
        for (std::size_t s = 0; s < subjects.size(); ++s) {
            const std::vector<std::string> items = report::item_names(subjects[s], plan.lang);
            summaries.push_back(
                {names[s], report::summary_json(subjects[s].summary, items,
                                                report::score_distribution(subjects[s], plan.choices.bins))});
        }
        check(*plan.summary,
              files::write_file_whole(plan.summary->path, report::subjects_json(summaries), never_over));
    }
    return failures;
}

// Prints one block a subject, after the outputs have been tried. The item lines appear only for a
// subject whose summary holds an item analysis.
void report_summaries(std::span<const scoring::ScoredClass> subjects, std::span<const std::string> names,
                      console::Console& con, Lang lang)
{
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        con.report(heading(names[s], lang));
        const scoring::Summary& summary = subjects[s].summary;
        for (const std::string& line : scoring::summary_lines(summary, con.numbers(), lang)) {
            con.report(line);
        }
        if (const std::optional<estimate::ItemAnalysis>& items = summary.item_analysis) {
            for (const std::string& line :
                 report::item_lines(*items, report::item_names(subjects[s], lang), con.numbers(), lang)) {
                con.report(line);
            }
        }
    }
}

}  // namespace

// Gives back nothing on success, otherwise the error to end with. The order matters on the
// console: the scoring progress line stops before the reading lines, the writing one before the
// summaries, and failed outputs are returned only after the figures have been shown.
std::optional<Error> score_subjects_and_write(const Plan& plan, std::string& bytes, console::Console& con,
                                              Progress& progress)
{
    progress.phase(words::class_words.scoring(plan.lang));
    auto result = bulk::score_subjects(bytes, plan.subjects, con.numbers(), plan.threads);
    // Releases the input's memory before the outputs are built; clear() could keep the capacity.
    // Nothing below may use bytes as the input.
    std::string().swap(bytes);
    // No class was scored, so there are no headings to take from the result, and the error carries
    // the subjects' names as the plan has them.
    if (auto* failure = std::get_if<scoring::SubjectFailure>(&result)) {
        std::vector<std::string> given;
        std::transform(plan.subjects.begin(), plan.subjects.end(), std::back_inserter(given),
                       [](const scoring::Subject& s) { return s.name; });
        return SubjectsError{plan.input_name(), std::move(given), std::move(*failure)};
    }
    const std::vector<scoring::ScoredClass>& subjects = std::get<std::vector<scoring::ScoredClass>>(result);
    std::vector<std::string> names;
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        names.push_back(scoring::subject_heading(subjects[s], plan.subjects[s]));
        // One column named twice (by its name and by its number).
        for (std::size_t t = 0; t < s; ++t) {
            // Each new subject is compared with those before it, so a pair is met once. If the
            // third has the first's column, s = 2 and t = 0 match, and names[0] is the name
            // reported.
            if (subjects[t].score_column == subjects[s].score_column) {
                return SubjectError{
                    SubjectRefusal{SubjectRefusal::Kind::score_twice, "--score", names[t], {}}};
            }
        }
    }
    // What was read, a block per subject, before the figures.
    std::vector<std::string> reading;
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        reading.push_back(heading(names[s], plan.lang));
        std::vector<std::string> lines =
            scoring::reading_lines(subjects[s], plan.input_name(), con.numbers(), plan.lang);
        reading.insert(reading.end(), std::make_move_iterator(lines.begin()),
                       std::make_move_iterator(lines.end()));
    }
    progress.stop();
    for (const std::string& line : reading) {
        con.report(line);
    }
    Progress writing(con, words::class_words.writing(plan.lang));
    std::vector<OutputFailure> failures = write_outputs(plan, subjects, names, reading, con, writing);
    writing.stop();
    report_summaries(subjects, names, con, plan.lang);
    // Said only when every output succeeded, so the line never stands beside a failure.
    if (plan.dropped && plan.xlsx && failures.empty()) {
        con.report(words::fill(words::class_words.written(plan.lang), {{"file", plan.xlsx->given}}));
    }
    if (!failures.empty()) {
        return WriteError{std::move(failures)};
    }
    return std::nullopt;
}

// Needs plan.xlsx to be set. Returns nothing when the workbook was written; otherwise the failure
// says which step ended it, with beyond_workbook filled for contents the format cannot hold and
// failure filled for a file that could not be written.
std::optional<OutputFailure> write_subjects_workbook(const Plan& plan, const report::SubjectsBook& book,
                                                     const std::vector<std::string>& reading)
{
    const std::filesystem::path* const never_over = plan.from_stdin() ? nullptr : &plan.input;
    const report::SubjectsAbout about{plan.lang, "truescore-class " TRUESCORE_VERSION, plan.options, reading};
    // Asked before the file is written, so a book beyond the limits returns here without reaching
    // the writer.
    if (std::optional<report::WorkbookBeyond> beyond = report::beyond_subjects_workbook(book, about)) {
        return OutputFailure{plan.xlsx->given, std::nullopt, std::move(beyond)};
    }
    if (std::optional<files::WriteFailure> failure =
            report::write_subjects_xlsx(book, about, plan.xlsx->path, never_over)) {
        return OutputFailure{plan.xlsx->given, failure, std::nullopt};
    }
    return std::nullopt;
}

// Needs plan.svg to be set, and names in the order of subjects. Reports are built afresh from the
// classes, so the picture does not rely on a workbook having been asked for.
std::optional<OutputFailure> write_subjects_picture(const Plan& plan,
                                                    std::span<const scoring::ScoredClass* const> subjects,
                                                    std::span<const std::string> names,
                                                    const numbers::NumberFormat& fmt)
{
    std::vector<report::ClassReport> drawn;
    for (const scoring::ScoredClass* subject : subjects) {
        drawn.push_back(report::class_report(*subject, plan.lang));
        drawn.back().distribution = report::score_distribution(*subject, plan.choices.bins);
    }
    const std::optional<std::string> picture = report::write_subjects_svg(drawn, names, fmt);
    // Both optionals stay empty on purpose: that pair is how OutputFailure marks a picture that
    // could not hold the subjects, as opposed to a file that failed.
    if (!picture) {
        return OutputFailure{plan.svg->given, std::nullopt, std::nullopt};
    }
    const std::filesystem::path* const never_over = plan.from_stdin() ? nullptr : &plan.input;
    if (std::optional<files::WriteFailure> failure =
            files::write_file_whole(plan.svg->path, *picture, never_over)) {
        return OutputFailure{plan.svg->given, failure, std::nullopt};
    }
    return std::nullopt;
}

// Picks the text for the kind of refusal, reports it and gives the usage status whatever the kind.
int finish_subject(const SubjectError& e, console::Console& con, Lang lang)
{
    using Kind = SubjectRefusal::Kind;
    const SubjectRefusal& r = e.refusal;
    // Starting from a real text keeps the pointer valid on each path through the switch, which has
    // no default; score_twice simply keeps it.
    const words::Text* text = &subject_says.score_twice;
    switch (r.kind) {
        case Kind::score_twice:
            break;
        case Kind::named_twice:
            text = &subject_says.named_twice;
            break;
        case Kind::not_a_score:
            text = &subject_says.not_a_score;
            break;
        case Kind::not_a_pair:
            text = &subject_says.not_a_pair;
            break;
        case Kind::bad_reliability:
            text = &subject_says.bad_reliability;
            break;
        case Kind::items_for_all:
            text = &subject_says.items_for_all;
            break;
        case Kind::no_reliability:
            text = &subject_says.no_reliability;
            break;
    }
    con.report(
        words::fill((*text)(lang), {{"option", r.option}, {"subject", r.subject}, {"value", r.value}}));
    return exit_usage;
}

// Handles two cases that exclude each other: rows that differ between two subjects, which ends
// with the bad input status, and errors in reading or scoring, whose status depends on what they
// concern.
int finish_subjects(const SubjectsError& e, console::Console& con, Lang lang)
{
    const scoring::SubjectFailure& f = e.failure;
    // An index past the names gives an empty name instead of a read outside the vector.
    const auto name = [&e](std::size_t s) { return s < e.names.size() ? e.names[s] : std::string(); };
    if (f.rows_differ) {
        const std::string subject = name(f.subject.value_or(0));
        // Row 0 stands for no particular row: the subjects have different numbers of rows, say 30
        // and 29, filled in as n and m. Any other value is the row where the two identifiers
        // differ, and both are shown.
        con.report(f.row == 0
                       ? words::fill(subject_says.rows_differ(lang), {{"file", e.file},
                                                                      {"subject", subject},
                                                                      {"other", name(f.other)},
                                                                      {"n", std::to_string(f.count)},
                                                                      {"m", std::to_string(f.other_count)}})
                       : words::fill(subject_says.ids_differ(lang), {{"file", e.file},
                                                                     {"row", std::to_string(f.row)},
                                                                     {"subject", subject},
                                                                     {"id", f.id},
                                                                     {"other", name(f.other)},
                                                                     {"other_id", f.other_id}}));
        return exit_bad_input;
    }
    // The subject's errors as a one-subject run words them, after the
    // subject's name.
    const std::string prefix =
        e.file + ": " +
        (f.subject ? words::fill(subject_says.in_subject(lang), {{"subject", name(*f.subject)}})
                   : std::string());
    for (const std::string& line : scoring::describe_all(f.errors, con.numbers(), lang)) {
        con.report(prefix + line);
    }
    // Looked up over the whole list so that the encoding hint is printed once, after the errors,
    // however many of them report invalid bytes.
    const bool not_decoded = std::any_of(f.errors.errors.begin(), f.errors.errors.end(), [](const auto& x) {
        return x.problem == scoring::Problem::file && x.parse_error.kind == table::ErrorKind::invalid_bytes;
    });
    if (not_decoded) {
        con.report(words::class_words.encoding_hint(lang));
    }
    // One error in the choices is enough to decide the status: with two errors, one in the file
    // and one in the choices, the run ends with exit_usage.
    const bool choices = std::any_of(f.errors.errors.begin(), f.errors.errors.end(),
                                     [](const scoring::Error& x) { return x.in_choices; });
    return choices ? exit_usage : exit_bad_input;
}

}  // namespace truescore_class
