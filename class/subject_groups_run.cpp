/*
 * Scores several subjects that are also split by a group column, then works in a fixed order: what
 * was read goes to the console, the named outputs are written, and the summaries follow. The
 * scored subjects, their names and the plan's subjects are matched by index throughout. Two
 * progress lines take turns, the caller's during scoring and a local one during writing, and each
 * is stopped before report lines are printed. A refused file or a doubled column ends the run
 * before an output is opened, while a failed output does not stop the others.
 */
#include "class/subject_groups_run.hpp"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "bulk/subjects.hpp"
#include "class/subjects_run.hpp"
#include "files/whole_file.hpp"
#include "report/group_csv.hpp"
#include "report/item_table.hpp"
#include "report/subjects_json.hpp"
#include "report/summary_json.hpp"
#include "scoring/group_messages.hpp"
#include "scoring/messages.hpp"
#include "words/class_words.hpp"
#include "words/group_words.hpp"
#include "words/subject_words.hpp"

namespace truescore_class {
namespace {

using words::Lang;

std::string heading(std::string_view name, Lang lang)
{
    return words::fill(words::subject_words.heading(lang), {{"subject", name}});
}

// The table to the CSV file the plan names or to standard output, and the
// JSON summary; those that could not be written.
std::vector<OutputFailure> write_outputs(const Plan& plan, std::span<const scoring::GroupedClass> subjects,
                                         std::span<const std::string> names,
                                         const std::vector<std::string>& reading, console::Console& con,
                                         Progress& progress)
{
    const numbers::NumberFormat& fmt = con.numbers();
    // Null when the input came from standard input, which has no path; otherwise the input's path
    // goes along with each file written here.
    const std::filesystem::path* const never_over = plan.from_stdin() ? nullptr : &plan.input;
    std::vector<OutputFailure> failures;
    const auto check = [&](const Output& out, const std::optional<files::WriteFailure>& failure) {
        if (failure) {
            failures.push_back(OutputFailure{out.given, failure, std::nullopt});
        }
    };
    // The table goes to one place: the workbook if named, else the CSV file, else standard output.
    // The picture and the summary below do not depend on that choice.
    if (plan.xlsx) {
        std::vector<report::ClassReport> reports;
        for (const scoring::GroupedClass& subject : subjects) {
            reports.push_back(report::grouped_report(subject, plan.lang));
            reports.back().distribution = report::score_distribution(subject.whole, plan.choices.bins);
        }
        // The book's first member stays empty here, where the run without groups puts its scored
        // classes; the grouped reports are what the workbook is made from.
        if (std::optional<OutputFailure> failed =
                write_subjects_workbook(plan, report::SubjectsBook{{}, reports, names}, reading)) {
            failures.push_back(std::move(*failed));
        }
    } else if (plan.csv) {
        files::WholeFileWriter out(plan.csv->path, never_over);
        // A writer already in failure spares the work of laying out the table. finish() is still
        // called, and its result is what check records.
        if (!out.failure()) {
            bulk::write_subjects_grouped_csv(subjects, names, fmt, report::csv_file_style(fmt), plan.lang,
                                             plan.threads, [&](std::string_view piece) { out.write(piece); });
        }
        check(*plan.csv, out.finish());
    } else {
        // The table is about to go to the console that the progress thread draws on, so that
        // thread must have ended first. The caller's later stop() then returns at once.
        progress.stop();
        bulk::write_subjects_grouped_csv(subjects, names, fmt, report::csv_stream_style(fmt), plan.lang,
                                         plan.threads, [&](std::string_view piece) { con.write(piece); });
    }
    if (plan.svg) {
        // Pointers into subjects, so no class is copied; taking each subject's whole class lets
        // the picture function of the run without groups serve here.
        std::vector<const scoring::ScoredClass*> drawn;
        std::transform(subjects.begin(), subjects.end(), std::back_inserter(drawn),
                       [](const scoring::GroupedClass& subject) { return &subject.whole; });
        if (std::optional<OutputFailure> failed = write_subjects_picture(plan, drawn, names, fmt)) {
            failures.push_back(std::move(*failed));
        }
    }
    if (plan.summary) {
        std::vector<report::SubjectSummary> summaries;
        for (std::size_t s = 0; s < subjects.size(); ++s) {
            const std::vector<std::string> items = report::item_names(subjects[s].whole, plan.lang);
            summaries.push_back({names[s], report::summary_json(subjects[s], items,
                                                                report::score_distribution(
                                                                    subjects[s].whole, plan.choices.bins))});
        }
        check(*plan.summary,
              files::write_file_whole(plan.summary->path, report::subjects_json(summaries), never_over));
    }
    return failures;
}

// Each subject's summary, its groups' lines and its items, a block a
// subject headed by its name.
void report_summaries(std::span<const scoring::GroupedClass> subjects, std::span<const std::string> names,
                      console::Console& con, Lang lang)
{
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        con.report(heading(names[s], lang));
        const scoring::Summary& summary = subjects[s].whole.summary;
        for (const std::string& line : scoring::summary_lines(summary, con.numbers(), lang)) {
            con.report(line);
        }
        for (const std::string& line : scoring::group_lines(subjects[s], con.numbers(), lang)) {
            con.report(line);
        }
        if (const std::optional<estimate::ItemAnalysis>& items = summary.item_analysis) {
            for (const std::string& line : report::item_lines(
                     *items, report::item_names(subjects[s].whole, lang), con.numbers(), lang)) {
                con.report(line);
            }
        }
    }
}

}  // namespace

// Returns nothing on success, otherwise the one error that ends the run. Failed outputs are held
// back until the summaries are on the console, so the figures are shown even when a file could not
// be written.
std::optional<Error> score_subject_groups_and_write(const Plan& plan, std::string& bytes,
                                                    console::Console& con, Progress& progress)
{
    progress.phase(words::class_words.scoring(plan.lang));
    auto result = bulk::score_subject_groups(bytes, plan.subjects, con.numbers(), plan.threads);
    // Swapping with an empty temporary gives the buffer back, which clear() need not do, so a
    // large input is not held while the results are written.
    std::string().swap(bytes);
    if (auto* refused = std::get_if<bulk::SubjectSheetFailure>(&result)) {
        std::vector<std::string> given;
        std::transform(plan.subjects.begin(), plan.subjects.end(), std::back_inserter(given),
                       [](const scoring::Subject& s) { return s.name; });
        // The file's name in messages, and the sheet's where the refusal is
        // one sheet's.
        std::string file = refused->sheet.empty()
                               ? plan.input_name()
                               : words::fill(words::group_words.in_sheet(plan.lang),
                                             {{"file", plan.input_name()}, {"sheet", refused->sheet}});
        return SubjectsError{std::move(file), std::move(given), std::move(refused->failure)};
    }
    // References into result, which has to stay alive and unchanged until the end.
    const bulk::SubjectGroups& grouped = std::get<bulk::SubjectGroups>(result);
    const std::vector<scoring::GroupedClass>& subjects = grouped.subjects;
    std::vector<std::string> names;
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        names.push_back(scoring::subject_heading(subjects[s].whole, plan.subjects[s]));
        // One column named twice (by its name and by its number).
        for (std::size_t t = 0; t < s; ++t) {
            // Compares the columns found, since the texts typed may differ. With score columns 2,
            // 3 and 2, s = 2 meets t = 0 and the first subject's name is reported.
            if (subjects[t].whole.score_column == subjects[s].whole.score_column) {
                return SubjectError{
                    SubjectRefusal{SubjectRefusal::Kind::score_twice, "--score", names[t], {}}};
            }
        }
    }
    // What was read, a block per subject, then the group column, before the
    // figures.
    std::vector<std::string> reading;
    // Gathered rather than printed at once, because the same lines also go to the workbook.
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        reading.push_back(heading(names[s], plan.lang));
        std::vector<std::string> lines =
            scoring::reading_lines(subjects[s].whole, plan.input_name(), con.numbers(), plan.lang);
        reading.insert(reading.end(), std::make_move_iterator(lines.begin()),
                       std::make_move_iterator(lines.end()));
    }
    const std::vector<std::string> source = scoring::group_source_lines(grouped.source, plan.lang);
    reading.insert(reading.end(), source.begin(), source.end());
    progress.stop();
    for (const std::string& line : reading) {
        con.report(line);
    }
    // A stopped progress line cannot start again, so writing gets its own, with its own one-second
    // wait.
    Progress writing(con, words::class_words.writing(plan.lang));
    std::vector<OutputFailure> failures = write_outputs(plan, subjects, names, reading, con, writing);
    writing.stop();
    report_summaries(subjects, names, con, plan.lang);
    if (plan.dropped && plan.xlsx && failures.empty()) {
        con.report(words::fill(words::class_words.written(plan.lang), {{"file", plan.xlsx->given}}));
    }
    if (!failures.empty()) {
        return WriteError{std::move(failures)};
    }
    return std::nullopt;
}

}  // namespace truescore_class
