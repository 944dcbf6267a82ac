/*
 * Carries one run from arguments to exit status. The arguments become a plan; the plan either
 * prints help or the version, or goes to score_and_write, which reads the input whole and takes
 * one of four routes: subjects in groups, subjects, groups, or a single class. Failures travel
 * back as an optional Error, empty on success, and run alone turns them into a message and a
 * status through finish. Exceptions are caught in run and made into Errors too. A Progress shows
 * the current phase and is stopped before lines are reported on the single-class route.
 */
#include "class/class_run.hpp"

#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "class/finish.hpp"
#include "class/group_run.hpp"
#include "class/options.hpp"
#include "class/plan.hpp"
#include "class/progress.hpp"
#include "class/subject_groups_run.hpp"
#include "class/subjects_run.hpp"
#include "estimate/answers.hpp"
#include "estimate/distribution.hpp"
#include "files/whole_file.hpp"
#include "number_text/shortest.hpp"
#include "report/class_report.hpp"
#include "report/csv_writer.hpp"
#include "report/item_table.hpp"
#include "report/summary_json.hpp"
#include "bulk/csv_writer.hpp"
#include "bulk/groups.hpp"
#include "bulk/scoring.hpp"
#include "report/svg_writer.hpp"
#include "report/xlsx_writer.hpp"
#include "scoring/messages.hpp"
#include "scoring/scoring.hpp"
#include "words/layout_words.hpp"
#include "words/class_words.hpp"
#include "words/column_words.hpp"
#include "words/common_words.hpp"
#include "words/distribution_words.hpp"
#include "words/option_words.hpp"
#include "words/encoding_words.hpp"
#include "words/group_words.hpp"
#include "words/item_words.hpp"
#include "words/page_field_words.hpp"
#include "words/report_words.hpp"
#include "words/subject_words.hpp"
#include "words/words.hpp"

#ifndef TRUESCORE_VERSION
// Has to be a string literal, quotes included, because it is joined to neighbouring literals at
// compile time. With this fallback the version action prints "truescore-class 0".
#define TRUESCORE_VERSION "0"
#endif

namespace truescore_class {
namespace {

namespace fs = std::filesystem;
using words::Lang;
constexpr const words::ClassWords& says = words::class_words;

// ---------------------------------------------------------------------------
// Read, score, write.

std::variant<std::string, Error> read_input(const Plan& plan, console::Console& con)
{
    if (plan.from_stdin()) {
        // Standard input gives no error code of its own here: an empty result is taken as more
        // than max_input bytes, and gets the code that finish words as too large.
        std::optional<std::string> all = con.read_all(plan.max_input);
        if (!all) {
            return ReadError{plan.input_name(), std::make_error_code(std::errc::file_too_large)};
        }
        // The return type is a variant, so the string has to be moved explicitly; returning *all
        // as it stands would copy the whole input.
        return std::move(*all);
    }
    auto read = files::read_file(plan.input, plan.max_input);
    if (auto* failure = std::get_if<files::ReadFailure>(&read)) {
        return ReadError{plan.input_given, failure->error};
    }
    // Getting from the moved variant moves the string out, again to spare a copy of the input.
    return std::get<std::string>(std::move(read));
}

// The results table: to the workbook or CSV file the plan names, else to
// standard output.  check gets each file's outcome.
template <typename Check>
void write_table(const Plan& plan, const scoring::ScoredClass& scored,
                 const std::optional<estimate::Distribution>& spread, const std::vector<std::string>& reading,
                 console::Console& con, Progress& progress, const Check& check)
{
    const numbers::NumberFormat& fmt = con.numbers();
    // The input's path goes to each file writer so that an output naming the same file can be
    // refused (WriteError::target_is_input). Standard input has no path to protect, hence null.
    const fs::path* const never_over = plan.from_stdin() ? nullptr : &plan.input;
    if (plan.xlsx) {
        report::ClassReport whole = report::class_report(scored, plan.lang);
        whole.distribution = spread;
        whole.made_by = "truescore-class " TRUESCORE_VERSION;
        whole.options = plan.options;
        whole.reading = reading;
        // Asked before writing: a report that does not fit a workbook is recorded with what went
        // beyond the limit, and write_xlsx is not called for it.
        if (std::optional<report::WorkbookBeyond> beyond = report::beyond_workbook(whole)) {
            check(*plan.xlsx, std::nullopt, std::move(beyond));
        } else {
            // Called with two arguments, the third one's default meaning that nothing is beyond
            // the workbook. Check is a template parameter so that this default survives; a
            // std::function would lose it.
            check(*plan.xlsx, report::write_xlsx(whole, plan.xlsx->path, never_over));
        }
    } else if (plan.csv) {
        files::WholeFileWriter out(plan.csv->path, never_over);
        // Formatting rows is skipped when the writer has already failed. finish is still called
        // below, so the outcome reaches check either way.
        if (!out.failure()) {
            bulk::write_csv(scored, fmt, report::csv_file_style(fmt), plan.lang, plan.threads,
                            [&](std::string_view piece) { out.write(piece); });
        }
        check(*plan.csv, out.finish());
    } else {
        // Rows on a screen show their own progress; a status line would
        // only break into them.
        progress.stop();
        // Nothing is given to check here: trouble with the console is not an OutputFailure but a
        // console::OutputError, which leaves by exception and is caught in run.
        bulk::write_csv(scored, fmt, report::csv_stream_style(fmt), plan.lang, plan.threads,
                        [&](std::string_view piece) { con.write(piece); });
    }
}

// Writes every output the plan names, each on its own: one that fails does
// not keep the others from being written.  Gives those that failed.
std::vector<OutputFailure> write_outputs(const Plan& plan, const scoring::ScoredClass& scored,
                                         const std::optional<estimate::Distribution>& spread,
                                         const std::vector<std::string>& reading, console::Console& con,
                                         Progress& progress)
{
    const fs::path* const never_over = plan.from_stdin() ? nullptr : &plan.input;
    std::vector<OutputFailure> failures;
    // Records an output only when it has a failure or a workbook limit to tell; a call with
    // neither means the file was written.
    const auto check = [&](const Output& out, const std::optional<files::WriteFailure>& failure,
                           std::optional<report::WorkbookBeyond> beyond = std::nullopt) {
        if (failure || beyond) {
            failures.push_back(OutputFailure{out.given, failure, std::move(beyond)});
        }
    };
    // The table goes first, then the picture, then the summary. Failures are collected in this
    // order and finish reports them in the same order.
    write_table(plan, scored, spread, reading, con, progress, check);
    if (plan.svg) {
        // A report of its own, because the workbook's is local to write_table. The program's name,
        // the options and the reading lines are not set for the picture.
        report::ClassReport drawn = report::class_report(scored, plan.lang);
        drawn.distribution = spread;
        if (const std::optional<std::string> picture = report::write_svg(drawn, con.numbers())) {
            check(*plan.svg, files::write_file_whole(plan.svg->path, *picture, never_over));
        } else {
            // Pushed directly, since check would drop an entry with neither a failure nor a limit.
            // That pair of empty fields is the mark by which output_message knows a picture with
            // too many examinees.
            failures.push_back(OutputFailure{plan.svg->given, std::nullopt, std::nullopt});
        }
    }
    if (plan.summary) {
        const std::vector<std::string> names = report::item_names(scored, plan.lang);
        check(*plan.summary,
              files::write_file_whole(plan.summary->path, report::summary_json(scored.summary, names, spread),
                                      never_over));
    }
    return failures;
}

// The reliability, asked in the window as the dialogue asks it (the same
// question and refusal, read by estimate::read_r in the console's format),
// and asked again after each refusal.  Nothing when the input ends first.
std::optional<double> ask_reliability(console::Console& con, Lang lang)
{
    const numbers::NumberFormat& fmt = con.numbers();
    const std::string prompt = words::prompt(words::dialogue_words.question_r(lang));
    std::string line;
    for (;;) {
        con.write(prompt);
        const console::LineStatus status = con.read_line(line);
        if (status == console::LineStatus::end) {
            return std::nullopt;
        }
        // A status that is neither end nor ok falls through to the refusal below, just as a line
        // that read_r refuses does, and the question is asked again.
        if (status == console::LineStatus::ok) {
            const estimate::Reading<double> r = estimate::read_r(line, fmt);
            if (const double* value = std::get_if<double>(&r)) {
                return *value;
            }
        }
        con.report(words::refuse_r(fmt, lang));
    }
}

// A file dropped on the program's window carries no options: where neither
// the reliability nor the items are given, the window asks for the
// reliability (subjects have theirs: the options refuse them without).  An
// input that ends first leaves the choices as they are (the scoring then
// says what is missing).
scoring::Choices dropped_choices(const Plan& plan, console::Console& con)
{
    // The plan is const, so an answer goes into a copy. The single-class and group routes must
    // therefore use the returned choices, not plan.choices.
    scoring::Choices choices = plan.choices;
    if (plan.dropped && plan.subjects.empty() && !choices.reliability && !choices.items) {
        choices.reliability = ask_reliability(con, plan.lang);
    }
    return choices;
}

// Reads, scores and writes the class; the summary follows the figures, the
// outputs that could not be written follow the summary.
std::optional<Error> score_and_write(const Plan& plan, console::Console& con)
{
    // Asked before the status line starts and before the input is read, so the question stands
    // alone in the window.
    const scoring::Choices choices = dropped_choices(plan, con);
    Progress progress(con, says.reading(plan.lang));
    auto bytes = read_input(plan, con);
    if (const Error* e = std::get_if<Error>(&bytes)) {
        return *e;
    }
    // Has to be tested before the plain subjects below, whose condition is true here as well.
    // plan.choices serves because dropped_choices changes nothing when there are subjects.
    if (!plan.subjects.empty() && bulk::grouped(plan.choices, std::get<std::string>(bytes))) {
        return score_subject_groups_and_write(plan, std::get<std::string>(bytes), con, progress);
    }
    if (!plan.subjects.empty()) {
        return score_subjects_and_write(plan, std::get<std::string>(bytes), con, progress);
    }
    progress.phase(says.scoring(plan.lang));
    if (bulk::grouped(choices, std::get<std::string>(bytes))) {
        // The text is moved into the group route. This branch returns at once, so the emptied
        // bytes are not used again.
        return score_and_write_groups(plan, choices, std::get<std::string>(std::move(bytes)), con, progress);
    }
    auto result = bulk::score_class(std::get<std::string>(bytes), choices, con.numbers(), plan.threads);
    // Swapping with a temporary releases the input's memory before the report and outputs are
    // built; clear() could keep the capacity. Nothing after this line may hold a view into bytes.
    std::string().swap(std::get<std::string>(bytes));
    if (scoring::Errors* errors = std::get_if<scoring::Errors>(&result)) {
        return ScoreError{plan.input_name(), std::move(*errors)};
    }
    const scoring::ScoredClass& scored = std::get<scoring::ScoredClass>(result);
    const std::optional<estimate::Distribution> spread = report::score_distribution(scored, choices.bins);
    // No distribution is an error only when a bin width was asked for; without one the run goes on
    // and the outputs get an empty spread. The check stands before write_outputs, so this refusal
    // leaves no output begun.
    if (!spread && choices.bins) {
        progress.stop();
        return UsageError{UsageError::Kind::too_many_classes,
                          std::string(words::option_text(words::Option::bins).names),
                          numbers::format_shortest(*choices.bins, con.numbers())};
    }
    // What was read, before the figures: a wrong column shows at once.
    const std::vector<std::string> reading =
        scoring::reading_lines(scored, plan.input_name(), con.numbers(), plan.lang);
    progress.stop();
    for (const std::string& line : reading) {
        con.report(line);
    }
    // The first Progress was stopped for the reading lines, so writing gets a new one. write_table
    // may stop it early when the rows go to standard output.
    Progress writing(con, says.writing(plan.lang));
    std::vector<OutputFailure> failures = write_outputs(plan, scored, spread, reading, con, writing);
    writing.stop();
    // Reported even when some outputs failed: the figures are sound whatever became of the files,
    // and the failures are returned only afterwards.
    for (const std::string& line : scoring::summary_lines(scored.summary, con.numbers(), plan.lang)) {
        con.report(line);
    }
    if (const std::optional<estimate::ItemAnalysis>& items = scored.summary.item_analysis) {
        for (const std::string& line :
             report::item_lines(*items, report::item_names(scored, plan.lang), con.numbers(), plan.lang)) {
            con.report(line);
        }
    }
    // A dropped plan must name a workbook, as its given name is read here without a test. The
    // message is held back if even one output failed.
    if (plan.dropped && failures.empty()) {
        con.report(words::fill(says.written(plan.lang), {{"file", plan.xlsx->given}}));
    }
    if (!failures.empty()) {
        return WriteError{std::move(failures)};
    }
    return std::nullopt;
}

// Gives nothing when the action is done, else the Error that finish turns into a status. Only the
// score action leaves the switch.
std::optional<Error> act(const Plan& plan, console::Console& con)
{
    switch (plan.action) {
        case Plan::Action::help:
            con.write(help_text(plan.lang));
            return std::nullopt;
        case Plan::Action::version:
            con.write("truescore-class " TRUESCORE_VERSION "\n");
            return std::nullopt;
        case Plan::Action::help_and_wait: {
            con.write(help_text(plan.lang));
            con.write("\n");
            con.write(words::common_words.press_enter(plan.lang));
            std::string ignored;
            con.read_line(ignored);
            // Help shown in place of scoring is no success: HelpShown has no message of its own,
            // and finish gives it exit_usage.
            return HelpShown{};
        }
        case Plan::Action::score:
            break;
    }
    return score_and_write(plan, con);
}

}  // namespace

// The plan, the action and their exceptions all end in one optional Error, so a single line below
// settles the status: exit_done when it is empty, else what finish returns.
int run(console::Console& con, const std::vector<std::string>& args, Lang lang, encoding::Encoding legacy)
{
    std::optional<Error> error;
    // --lang holds even when the other options are refused.
    Lang speaks = language(args, lang);
    // Stays false until a plan exists, so refused options end the program without waiting for
    // Enter.
    bool wait = false;
    try {
        auto plan = make_plan(args, con, lang, legacy);
        if (Error* refused = std::get_if<Error>(&plan)) {
            error = std::move(*refused);
        } else {
            // From here on messages use the plan's language, including those for exceptions thrown
            // while acting. Before this, language(args, lang) decides.
            speaks = std::get<Plan>(plan).lang;
            wait = std::get<Plan>(plan).dropped;
            error = act(std::get<Plan>(plan), con);
        }
    } catch (const console::OutputError&) {
        error = ConsoleGone{};
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so this handler has to stand before the
        // general one, or running out of memory would be told as an ordinary stop.
        error = Stopped{true, {}};
    } catch (const std::exception& e) {
        error = Stopped{false, e.what()};
    }
    const int status = error ? finish(*error, con, speaks) : exit_done;
    if (wait) {
        // The window closes with the program: keep what it says in view.
        try {
            // The status is already settled, so a console that fails during this wait changes
            // nothing and its exception is dropped.
            con.write("\n");
            con.write(words::common_words.press_enter(speaks));
            std::string ignored;
            con.read_line(ignored);
        } catch (const console::OutputError&) {
        }
    }
    return status;
}

std::string all_texts(Lang lang)
{
    // The help holds the table of options' texts, filled in.
    return words::all_of(says, lang) + words::all_of(words::common_words, lang) +
           words::all_of(words::report_words, lang) + words::all_of(words::encoding_words, lang) +
           words::all_of(words::page_field_words, lang) + words::all_of(words::column_words, lang) +
           words::all_of(words::layout_words, lang) + words::all_of(words::item_words, lang) +
           words::all_of(words::distribution_words, lang) + words::all_of(words::group_words, lang) +
           words::all_of(words::subject_words, lang) + help_text(lang);
}

}  // namespace truescore_class
