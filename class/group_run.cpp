/*
 * Runs a year group from its file's bytes to its last console line. The bytes are scored once, and
 * the resulting grouped class feeds the table, the picture, the JSON summary and the console
 * lines. Control goes from score_and_write_groups to write_outputs, which calls write_table first
 * and gathers failures instead of stopping at one. A refused scoring returns before anything is
 * written, while failed outputs are returned only after the figures have been reported.
 */
#include "class/group_run.hpp"

#include <filesystem>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "bulk/csv_writer.hpp"
#include "bulk/groups.hpp"
#include "files/whole_file.hpp"
#include "report/group_csv.hpp"
#include "report/item_table.hpp"
#include "report/summary_json.hpp"
#include "report/svg_writer.hpp"
#include "report/xlsx_writer.hpp"
#include "scoring/group_messages.hpp"
#include "scoring/messages.hpp"
#include "words/class_words.hpp"
#include "words/group_words.hpp"

#ifndef TRUESCORE_VERSION
// Must stay a string literal: write_table joins it to the program's name by literal concatenation.
#define TRUESCORE_VERSION "0"
#endif

namespace truescore_class {
namespace {

namespace fs = std::filesystem;

// The results table: to the workbook or CSV file the plan names, else to
// standard output.  Gives the output that failed, if any.
std::optional<OutputFailure> write_table(const Plan& plan, const scoring::GroupedClass& grouped,
                                         const std::vector<std::string>& reading, console::Console& con,
                                         Progress& progress)
{
    const numbers::NumberFormat& fmt = con.numbers();
    // Null for standard input, because plan_files sets plan.input only when a file was named.
    const fs::path* const never_over = plan.from_stdin() ? nullptr : &plan.input;
    // plan_files sets at most one of xlsx and csv, so the order of these tests hides no output.
    if (plan.xlsx) {
        report::ClassReport whole = report::grouped_report(grouped, plan.lang);
        whole.made_by = "truescore-class " TRUESCORE_VERSION;
        whole.options = plan.options;
        whole.reading = reading;
        // Asked before write_xlsx, so a report beyond what a workbook holds returns here without
        // the writer being called. The failure then carries the bound passed and no write failure.
        if (std::optional<report::WorkbookBeyond> beyond = report::beyond_workbook(whole)) {
            return OutputFailure{plan.xlsx->given, std::nullopt, std::move(beyond)};
        }
        if (auto failure = report::write_xlsx(whole, plan.xlsx->path, never_over)) {
            return OutputFailure{plan.xlsx->given, failure, std::nullopt};
        }
    } else if (plan.csv) {
        files::WholeFileWriter out(plan.csv->path, never_over);
        // A writer that has already failed is given no rows, which spares formatting the whole
        // table. finish() is called either way, and its answer decides the result.
        if (!out.failure()) {
            bulk::write_grouped_csv(grouped, fmt, report::csv_file_style(fmt), plan.lang, plan.threads,
                                    [&](std::string_view piece) { out.write(piece); });
        }
        if (auto failure = out.finish()) {
            return OutputFailure{plan.csv->given, failure, std::nullopt};
        }
    } else {
        // The table itself goes to the console here, so the progress display ends first.
        // score_and_write_groups stops the same object again afterwards, so stop() has to bear a
        // second call.
        progress.stop();
        bulk::write_grouped_csv(grouped, fmt, report::csv_stream_style(fmt), plan.lang, plan.threads,
                                [&](std::string_view piece) { con.write(piece); });
    }
    return std::nullopt;
}

// Every output the plan names, each on its own; gives those that failed.
std::vector<OutputFailure> write_outputs(const Plan& plan, const scoring::GroupedClass& grouped,
                                         const std::vector<std::string>& reading, console::Console& con,
                                         Progress& progress)
{
    const fs::path* const never_over = plan.from_stdin() ? nullptr : &plan.input;
    std::vector<OutputFailure> failures;
    if (std::optional<OutputFailure> failed = write_table(plan, grouped, reading, con, progress)) {
        failures.push_back(std::move(*failed));
    }
    // Failures carry the name as the user gave it, not the path made from it.
    const auto check = [&](const Output& out, const std::optional<files::WriteFailure>& failure) {
        if (failure) {
            failures.push_back(OutputFailure{out.given, failure, std::nullopt});
        }
    };
    // The picture shows the whole class only, without its groups. When write_svg gives no picture,
    // the failure is recorded with both reasons empty, which sets it apart from a failed write and
    // from a workbook's bounds.
    if (plan.svg) {
        if (const std::optional<std::string> picture =
                report::write_svg(report::class_report(grouped.whole, plan.lang), con.numbers())) {
            check(*plan.svg, files::write_file_whole(plan.svg->path, *picture, never_over));
        } else {
            failures.push_back(OutputFailure{plan.svg->given, std::nullopt, std::nullopt});
        }
    }
    if (plan.summary) {
        const std::vector<std::string> names = report::item_names(grouped.whole, plan.lang);
        check(*plan.summary,
              files::write_file_whole(
                  plan.summary->path,
                  report::summary_json(grouped, names,
                                       report::score_distribution(grouped.whole, plan.choices.bins)),
                  never_over));
    }
    return failures;
}

// The file's name in messages, and the sheet's where the refusal is one
// sheet's.
std::string refused_in(const Plan& plan, const std::string& sheet)
{
    return sheet.empty() ? plan.input_name()
                         : words::fill(words::group_words.in_sheet(plan.lang),
                                       {{"file", plan.input_name()}, {"sheet", sheet}});
}

}  // namespace

std::optional<Error> score_and_write_groups(const Plan& plan, const scoring::Choices& choices,
                                            std::string bytes, console::Console& con, Progress& progress)
{
    auto result = bulk::score_groups(bytes, choices, con.numbers(), plan.threads);
    // Swapping with a temporary frees the input's memory before the outputs are built, where
    // clear() could keep the capacity. Nothing used from here on may view bytes.
    std::string().swap(bytes);
    if (bulk::SheetErrors* refused = std::get_if<bulk::SheetErrors>(&result)) {
        return ScoreError{refused_in(plan, refused->sheet), std::move(refused->errors)};
    }
    // scored and grouped refer into result, which must stay alive and unmoved until the function
    // returns.
    const bulk::GroupedScoring& scored = std::get<bulk::GroupedScoring>(result);
    const scoring::GroupedClass& grouped = scored.grouped;
    progress.stop();
    // Built once for two uses: reported on the console now, and stored in the workbook by
    // write_table. The group source lines therefore have to be appended before write_outputs is
    // called.
    std::vector<std::string> reading =
        scoring::reading_lines(grouped.whole, plan.input_name(), con.numbers(), plan.lang);
    const std::vector<std::string> source = scoring::group_source_lines(scored.source, plan.lang);
    reading.insert(reading.end(), source.begin(), source.end());
    for (const std::string& line : reading) {
        con.report(line);
    }
    Progress writing(con, words::class_words.writing(plan.lang));
    std::vector<OutputFailure> failures = write_outputs(plan, grouped, reading, con, writing);
    writing.stop();
    const scoring::Summary& summary = grouped.whole.summary;
    for (const std::string& line : scoring::summary_lines(summary, con.numbers(), plan.lang)) {
        con.report(line);
    }
    for (const std::string& line : scoring::group_lines(grouped, con.numbers(), plan.lang)) {
        con.report(line);
    }
    if (const std::optional<estimate::ItemAnalysis>& items = summary.item_analysis) {
        for (const std::string& line : report::item_lines(
                 *items, report::item_names(grouped.whole, plan.lang), con.numbers(), plan.lang)) {
            con.report(line);
        }
    }
    // plan_files sets xlsx whenever it sets dropped, so the dereference holds. One failure of any
    // output, the JSON summary included, leaves this line out.
    if (plan.dropped && failures.empty()) {
        con.report(words::fill(words::class_words.written(plan.lang), {{"file", plan.xlsx->given}}));
    }
    if (!failures.empty()) {
        return WriteError{std::move(failures)};
    }
    return std::nullopt;
}

}  // namespace truescore_class
