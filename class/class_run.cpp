#include "class/class_run.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <variant>

#include "words/class_words.hpp"
#include "words/report_words.hpp"
#include "words/words.hpp"
#include "report/csv_writer.hpp"
#include "estimate/estimate.hpp"
#include "encoding/legacy.hpp"
#include "scoring/messages.hpp"
#include "files/reason.hpp"
#include "files/whole_file.hpp"
#include "bulk/processors.hpp"
#include "scoring/cell_reader.hpp"
#include "scoring/scoring.hpp"
#include "bulk/csv_writer.hpp"
#include "bulk/scoring.hpp"
#include "report/svg_writer.hpp"
#include "report/xlsx_writer.hpp"

#ifndef TRUESCORE_VERSION
#define TRUESCORE_VERSION "0"
#endif

namespace truescore_class {
namespace {

// The most input read unless --max-input says otherwise, in MiB: far beyond
// any class (a million examinees take some 30 MB).
constexpr std::size_t default_max_input_mib = 1024;

namespace fs = std::filesystem;
using words::Lang;
constexpr const words::ClassWords& says = words::class_words;

// ---------------------------------------------------------------------------
// What a run can end in, each with its message and status at finish().

// The options refused (status 2).
struct UsageError {
    enum class Kind {
        unknown_option,
        needs_value,
        given_twice,
        too_many_files,
        unreadable_options,
        bad_reliability,
        bad_lang,
        bad_column,
        bad_output,
        same_file,
        same_outputs,
        header_twice,
        bad_header_row,
        bad_max_input,
        bad_count,
        bad_blank_items,
        bad_decimal,
        bad_absent,
        bad_encoding,
    } kind;
    std::string option;  // the option concerned, when there is one
    std::string value;   // the value or file refused
};

// The input file could not be read (status 1).  (The members of these
// errors are read by finish()'s visitor, which cppcheck does not follow.)
struct ReadError {
    // cppcheck-suppress unusedStructMember
    std::string file;
    std::error_code error;
};

// The class could not be scored (status 1).
struct ScoreError {
    // cppcheck-suppress unusedStructMember
    std::string file;
    // cppcheck-suppress unusedStructMember
    scoring::Errors errors;
};

// One output that could not be written.
struct OutputFailure {
    // cppcheck-suppress unusedStructMember
    std::string file;
    std::optional<files::WriteFailure> failure;             // nothing: beyond what the format holds
    std::optional<report::WorkbookBeyond> beyond_workbook;  // and nothing here: the picture's
};

// Outputs that could not be written, each on its own: the others were
// written (status 3).
struct WriteError {
    // cppcheck-suppress unusedStructMember
    std::vector<OutputFailure> outputs;
};

// The console refused what the user should have seen (status 3).
struct ConsoleGone {};

// The run could not go on: the memory ran out (a file too large for it),
// or the program met what it did not foresee (status 1).
struct Stopped {
    bool out_of_memory = false;
    // cppcheck-suppress unusedStructMember
    std::string what;
};

// The help shown in place of a run: nothing was asked of the program
// (status 2, nothing more to say).
struct HelpShown {};

using Error = std::variant<UsageError, ReadError, ScoreError, WriteError, ConsoleGone, Stopped, HelpShown>;

// ---------------------------------------------------------------------------
// Options into a plan.

struct OptionValues {
    std::optional<std::string> reliability, items, score, id, output, svg, lang, encoding, sheet;
    std::optional<std::string> header_row, blank_items, decimal, absent, max_input, max_rows, max_cells;
    std::vector<std::string> files;
    bool header = false;
    bool no_header = false;
    bool help = false;
    bool version = false;
};

// Every option that takes a value, in the order the help lists them.
constexpr std::string_view value_options[] = {"--reliability", "--items",       "--score",     "--id",
                                              "--header-row",  "--blank-items", "--decimal",   "--absent",
                                              "--encoding",    "--sheet",       "--output",    "--svg",
                                              "--max-input",   "--max-rows",    "--max-cells", "--lang"};

void add_options(CLI::App& app, OptionValues& v)
{
    app.set_help_flag();
    // A path on Windows may begin with '/': it is never an option.
    app.allow_windows_style_options(false);
    app.allow_extras();
    app.add_flag("-h,--help", v.help);
    app.add_flag("--version", v.version);
    app.add_option("--reliability", v.reliability);
    app.add_option("--items", v.items);
    app.add_option("--score", v.score);
    app.add_option("--id", v.id);
    app.add_flag("--header", v.header);
    app.add_flag("--no-header", v.no_header);
    app.add_option("--header-row", v.header_row);
    app.add_option("--blank-items", v.blank_items);
    app.add_option("--decimal", v.decimal);
    app.add_option("--absent", v.absent);
    app.add_option("--encoding", v.encoding);
    app.add_option("--sheet", v.sheet);
    app.add_option("--output", v.output);
    app.add_option("--svg", v.svg);
    app.add_option("--max-input", v.max_input);
    app.add_option("--max-rows", v.max_rows);
    app.add_option("--max-cells", v.max_cells);
    app.add_option("--lang", v.lang);
    app.add_option("file", v.files);
}

bool is_value_option(std::string_view arg)
{
    return std::find(std::begin(value_options), std::end(value_options), arg) != std::end(value_options);
}

// The option named by an argument ("--output" of "--output=x.csv"), or
// nothing for a file.
std::optional<std::string_view> option_of(std::string_view arg)
{
    if (arg.size() < 2 || arg[0] != '-') {
        return std::nullopt;
    }
    return arg.substr(0, arg.find('='));
}

// What CLI11 leaves for us to word: an option given twice, an option
// without its value.  Scanned before CLI11 parses, so that its own (English)
// messages never reach the user.
std::optional<UsageError> scan(const std::vector<std::string>& args)
{
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            break;
        }
        const std::optional<std::string_view> option = option_of(args[i]);
        if (!option) {
            continue;
        }
        if (std::find(seen.begin(), seen.end(), *option) != seen.end()) {
            return UsageError{UsageError::Kind::given_twice, std::string(*option), {}};
        }
        seen.push_back(*option);
        if (is_value_option(args[i])) {
            if (i + 1 >= args.size()) {
                return UsageError{UsageError::Kind::needs_value, args[i], {}};
            }
            ++i;
        }
    }
    return std::nullopt;
}

std::variant<OptionValues, UsageError> parse_options(const std::vector<std::string>& args)
{
    if (std::optional<UsageError> refused = scan(args)) {
        return *refused;
    }
    OptionValues v;
    CLI::App app("truescore-class");
    add_options(app, v);
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        return UsageError{UsageError::Kind::unreadable_options, {}, e.what()};
    }
    const std::vector<std::string> extras = app.remaining();
    const auto unknown = std::find_if(extras.begin(), extras.end(), [](const std::string& extra) {
        return extra.size() > 1 && extra[0] == '-';
    });
    if (unknown != extras.end()) {
        return UsageError{UsageError::Kind::unknown_option, *unknown, {}};
    }
    if (v.files.size() > 1) {
        return UsageError{UsageError::Kind::too_many_files, {}, v.files[1]};
    }
    return v;
}

std::string lower_extension(const std::string& name)
{
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return ext;
}

// A column given as a number must count from 1.
bool column_ok(const std::optional<std::string>& spec)
{
    if (!spec) {
        return true;
    }
    const std::string_view s = *spec;
    const std::size_t begin = s.find_first_not_of(" \t");
    const std::size_t end = s.find_last_not_of(" \t");
    if (begin == std::string_view::npos) {
        return false;
    }
    const std::string_view t = s.substr(begin, end - begin + 1);
    return !(t.find_first_not_of('0') == std::string_view::npos);
}

// The options that say how the file is laid out: its header, blank items,
// decimal separator and absence marks.
std::optional<UsageError> file_choices(const OptionValues& v, scoring::Choices& choices)
{
    using K = UsageError::Kind;
    if (static_cast<int>(v.header) + static_cast<int>(v.no_header) +
            static_cast<int>(v.header_row.has_value()) >
        1) {
        return UsageError{K::header_twice, v.no_header ? "--no-header" : "--header-row", {}};
    }
    choices.header = v.header      ? scoring::Choices::Header::yes
                     : v.no_header ? scoring::Choices::Header::no
                                   : scoring::Choices::Header::guess;
    if (v.header_row) {
        const std::optional<std::int32_t> row = numbers::parse_int32(*v.header_row);
        if (!row || *row < 1) {
            return UsageError{K::bad_header_row, "--header-row", *v.header_row};
        }
        choices.header_row = static_cast<std::size_t>(*row);
    }
    if (v.blank_items) {
        if (*v.blank_items != "zero" && *v.blank_items != "missing") {
            return UsageError{K::bad_blank_items, "--blank-items", *v.blank_items};
        }
        choices.blank_items = *v.blank_items == "zero" ? scoring::Choices::BlankItems::zero
                                                       : scoring::Choices::BlankItems::missing;
    }
    if (v.decimal) {
        if (*v.decimal != "." && *v.decimal != ",") {
            return UsageError{K::bad_decimal, "--decimal", *v.decimal};
        }
        choices.decimal = v.decimal->front();
    }
    if (v.absent) {
        std::string_view marks = *v.absent;
        for (;;) {
            const std::size_t comma = marks.find(',');
            const std::string_view mark = scoring::trim(marks.substr(0, comma));
            if (mark.empty()) {
                return UsageError{K::bad_absent, "--absent", *v.absent};
            }
            choices.absent.emplace_back(mark);
            if (comma == std::string_view::npos) {
                break;
            }
            marks.remove_prefix(comma + 1);
        }
    }
    return std::nullopt;
}

struct Output {
    std::string given;  // as the user wrote it, for messages
    fs::path path;
};

// "<name>-results.xlsx" beside the file given (in UTF-8): the file's name
// without its extension, the suffix, ".xlsx".
Output beside(const std::string& given, std::string_view suffix, const console::Console& con)
{
    const std::size_t name =
        given.find_last_of("/\\") == std::string::npos ? 0 : given.find_last_of("/\\") + 1;
    const std::size_t dot = given.rfind('.');
    const std::string stem = dot != std::string::npos && dot > name ? given.substr(0, dot) : given;
    std::string out = stem + std::string(suffix) + ".xlsx";
    fs::path path = con.path(out);
    return Output{std::move(out), std::move(path)};
}

// A run, decided: what to do, what to read, how to score and where to write.
struct Plan {
    enum class Action { score, help, version, help_and_wait } action = Action::score;
    Lang lang = Lang::ja;
    scoring::Choices choices;
    std::string input_given = "-";  // "-": standard input
    fs::path input;
    std::optional<Output> csv, xlsx, svg;
    // A file dropped on the program's own window: the results go beside it,
    // and the window waits for Enter before it closes.
    bool dropped = false;
    std::string options;  // as typed, for the workbook's summary
    // The most bytes of input read (--max-input, in MiB): a file without end
    // (/dev/zero) or far beyond any class ends in a message, not in the
    // machine's memory taken.
    std::size_t max_input = default_max_input_mib << 20;

    bool from_stdin() const { return input_given == "-"; }
    std::string input_name() const
    {
        return from_stdin() ? std::string(says.standard_input(lang)) : input_given;
    }
};

// Whether two paths name one file, existing or not.
bool same_file(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) {
        return true;
    }
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec);
    if (ec) {
        return a.lexically_normal() == b.lexically_normal();
    }
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return !ec && ca == cb;
}

std::variant<Plan, Error> make_plan(const std::vector<std::string>& args, console::Console& con, Lang lang,
                                    encoding::Encoding legacy)
{
    auto parsed = parse_options(args);
    if (const UsageError* refused = std::get_if<UsageError>(&parsed)) {
        return *refused;
    }
    OptionValues& v = std::get<OptionValues>(parsed);
    Plan plan;
    plan.lang = lang;
    for (const std::string& arg : args) {
        plan.options += (plan.options.empty() ? "" : " ") + arg;
    }
    if (v.lang && !words::parse_language(*v.lang, plan.lang)) {
        return UsageError{UsageError::Kind::bad_lang, "--lang", *v.lang};
    }
    if (v.max_input) {
        const std::optional<std::int32_t> mib = numbers::parse_int32(*v.max_input);
        if (!mib || *mib < 1) {
            return UsageError{UsageError::Kind::bad_max_input, "--max-input", *v.max_input};
        }
        plan.max_input = static_cast<std::size_t>(*mib) << 20;
    }
    if (v.help) {
        plan.action = Plan::Action::help;
        return plan;
    }
    if (v.version) {
        plan.action = Plan::Action::version;
        return plan;
    }
    if (v.files.empty() && con.interactive()) {
        // Started with no file at a terminal, or double-clicked: nothing is
        // piped in, so say how to use it (and keep a new window open).
        plan.action = Plan::Action::help_and_wait;
        return plan;
    }

    plan.choices.items = v.items;
    plan.choices.score = v.score;
    plan.choices.id = v.id;
    plan.choices.sheet = v.sheet;
    plan.choices.legacy = legacy;
    for (const auto& [option, value, bound] :
         {std::tuple("--max-rows", &v.max_rows, &plan.choices.limits.rows),
          std::tuple("--max-cells", &v.max_cells, &plan.choices.limits.cells)}) {
        if (*value) {
            const std::optional<std::int32_t> n = numbers::parse_int32(**value);
            if (!n || *n < 1) {
                return UsageError{UsageError::Kind::bad_count, option, **value};
            }
            *bound = static_cast<std::size_t>(*n);
        }
    }
    if (v.encoding) {
        plan.choices.encoding = encoding::encoding_named(*v.encoding);
        if (!plan.choices.encoding) {
            return UsageError{UsageError::Kind::bad_encoding, "--encoding", *v.encoding};
        }
    }
    for (const auto& [option, spec] : {std::pair("--score", &v.score), std::pair("--id", &v.id)}) {
        if (!column_ok(*spec)) {
            return UsageError{UsageError::Kind::bad_column, option, **spec};
        }
    }
    if (std::optional<UsageError> refused = file_choices(v, plan.choices)) {
        return *refused;
    }
    if (v.reliability) {
        plan.choices.reliability = words::read_r_either(*v.reliability, con.numbers());
        if (!plan.choices.reliability) {
            return UsageError{UsageError::Kind::bad_reliability, "--reliability", *v.reliability};
        }
    }
    if (!v.files.empty()) {
        plan.input_given = v.files.front();
    }
    if (!plan.from_stdin()) {
        plan.input = con.path(plan.input_given);
    }
    if (v.output) {
        const std::string ext = lower_extension(*v.output);
        if (ext != ".csv" && ext != ".xlsx") {
            return UsageError{UsageError::Kind::bad_output, "--output", *v.output};
        }
        (ext == ".csv" ? plan.csv : plan.xlsx) = Output{*v.output, con.path(*v.output)};
    }
    if (v.svg) {
        plan.svg = Output{*v.svg, con.path(*v.svg)};
    }
    if (!plan.from_stdin() && !v.output && !v.svg && con.own_window()) {
        plan.dropped = true;
        plan.xlsx = beside(plan.input_given, says.dropped_suffix(plan.lang), con);
    }
    const std::optional<Output>& table = plan.csv ? plan.csv : plan.xlsx;
    if (table && plan.svg && same_file(table->path, plan.svg->path)) {
        return UsageError{UsageError::Kind::same_outputs, {}, plan.svg->given};
    }
    // An output may not be the input, named or redirected to standard input.
    for (const std::optional<Output>* out : {&plan.csv, &plan.xlsx, &plan.svg}) {
        std::error_code ec;
        if (*out && (plan.from_stdin() ? files::is_standard_input((*out)->path)
                                       : fs::equivalent((*out)->path, plan.input, ec))) {
            return UsageError{UsageError::Kind::same_file, {}, (*out)->given};
        }
    }
    return plan;
}

// ---------------------------------------------------------------------------
// Read, score, write.

// Shows the phase of a run on a terminal once it has taken a second, on a
// thread of its own; where the system refuses one, the run goes on without.
class Progress {
public:
    Progress(console::Console& con, std::string_view first) : con_(con), phase_(first)
    {
        try {
            thread_ = std::thread([this] { show(); });
        } catch (const std::system_error&) {
            done_ = true;
        }
    }
    ~Progress() { stop(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void phase(std::string_view text)
    {
        const std::lock_guard lock(mutex_);
        phase_ = text;
    }

    // Clears the status line; after this the console is the caller's alone.
    void stop()
    {
        {
            const std::lock_guard lock(mutex_);
            if (done_) {
                return;
            }
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    void show()
    {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
            return;
        }
        while (!done_) {
            con_.progress(phase_);
            wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return done_; });
        }
        con_.progress("");
    }

    console::Console& con_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string_view phase_;
    bool done_ = false;
    std::thread thread_;
};

std::variant<std::string, Error> read_input(const Plan& plan, console::Console& con)
{
    if (plan.from_stdin()) {
        std::optional<std::string> all = con.read_all(plan.max_input);
        if (!all) {
            return ReadError{plan.input_name(), std::make_error_code(std::errc::file_too_large)};
        }
        return std::move(*all);
    }
    auto read = files::read_file(plan.input, plan.max_input);
    if (auto* failure = std::get_if<files::ReadFailure>(&read)) {
        return ReadError{plan.input_given, failure->error};
    }
    return std::get<std::string>(std::move(read));
}

// The results table: to the workbook or CSV file the plan names, else to
// standard output.  check gets each file's outcome.
template <typename Check>
void write_table(const Plan& plan, scoring::ScoredClass& scored, const std::vector<std::string>& reading,
                 console::Console& con, Progress& progress, const Check& check)
{
    const numbers::NumberFormat& fmt = con.numbers();
    const fs::path* const never_over = plan.from_stdin() ? nullptr : &plan.input;
    if (plan.xlsx) {
        report::ClassReport whole = report::class_report(scored, plan.lang);
        whole.made_by = "truescore-class " TRUESCORE_VERSION;
        whole.options = plan.options;
        whole.reading = reading;
        if (std::optional<report::WorkbookBeyond> beyond = report::beyond_workbook(whole)) {
            check(*plan.xlsx, std::nullopt, std::move(beyond));
        } else {
            check(*plan.xlsx, report::write_xlsx(whole, plan.xlsx->path, never_over));
        }
    } else if (plan.csv) {
        files::WholeFileWriter out(plan.csv->path, never_over);
        if (!out.failure()) {
            bulk::write_csv(scored, fmt, report::csv_file_style(fmt), plan.lang, bulk::usable_processors(),
                            [&](std::string_view piece) { out.write(piece); });
        }
        check(*plan.csv, out.finish());
    } else {
        // Rows on a screen show their own progress; a status line would
        // only break into them.
        progress.stop();
        bulk::write_csv(scored, fmt, report::csv_stream_style(fmt), plan.lang, bulk::usable_processors(),
                        [&](std::string_view piece) { con.write(piece); });
    }
}

// Writes every output the plan names, each on its own: one that fails does
// not keep the others from being written.  Gives those that failed.
std::vector<OutputFailure> write_outputs(const Plan& plan, scoring::ScoredClass& scored,
                                         const std::vector<std::string>& reading, console::Console& con,
                                         Progress& progress)
{
    const fs::path* const never_over = plan.from_stdin() ? nullptr : &plan.input;
    std::vector<OutputFailure> failures;
    const auto check = [&](const Output& out, const std::optional<files::WriteFailure>& failure,
                           std::optional<report::WorkbookBeyond> beyond = std::nullopt) {
        if (failure || beyond) {
            failures.push_back(OutputFailure{out.given, failure, std::move(beyond)});
        }
    };
    write_table(plan, scored, reading, con, progress, check);
    if (plan.svg) {
        if (const std::optional<std::string> picture =
                report::write_svg(report::class_report(scored, plan.lang), con.numbers())) {
            check(*plan.svg, files::write_file_whole(plan.svg->path, *picture, never_over));
        } else {
            failures.push_back(OutputFailure{plan.svg->given, std::nullopt, std::nullopt});
        }
    }
    return failures;
}

// Reads, scores and writes the class; the summary follows the figures, the
// outputs that could not be written follow the summary.
std::optional<Error> score_and_write(const Plan& plan, console::Console& con)
{
    Progress progress(con, says.reading(plan.lang));
    auto bytes = read_input(plan, con);
    if (Error* e = std::get_if<Error>(&bytes)) {
        return *e;
    }
    progress.phase(says.scoring(plan.lang));
    auto result = bulk::score_class(std::get<std::string>(bytes), plan.choices, con.numbers(),
                                    bulk::usable_processors());
    std::string().swap(std::get<std::string>(bytes));
    if (scoring::Errors* errors = std::get_if<scoring::Errors>(&result)) {
        return ScoreError{plan.input_name(), std::move(*errors)};
    }
    scoring::ScoredClass& scored = std::get<scoring::ScoredClass>(result);
    // What was read, before the figures: a wrong column shows at once.
    const std::vector<std::string> reading =
        scoring::reading_lines(scored, plan.input_name(), con.numbers(), plan.lang);
    progress.stop();
    for (const std::string& line : reading) {
        con.report(line);
    }
    Progress writing(con, says.writing(plan.lang));
    std::vector<OutputFailure> failures = write_outputs(plan, scored, reading, con, writing);
    writing.stop();
    for (const std::string& line : scoring::summary_lines(scored.summary, con.numbers(), plan.lang)) {
        con.report(line);
    }
    if (plan.dropped && failures.empty()) {
        con.report(words::fill(says.written(plan.lang), {{"file", plan.xlsx->given}}));
    }
    if (!failures.empty()) {
        return WriteError{std::move(failures)};
    }
    return std::nullopt;
}

std::string help_text(Lang lang)
{
    return words::fill(says.help(lang), {{"svg_max", std::to_string(report::svg_max_examinees)}});
}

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
            return HelpShown{};
        }
        case Plan::Action::score:
            break;
    }
    return score_and_write(plan, con);
}

// ---------------------------------------------------------------------------
// The one exit: each error's message and status.

std::string reason(const std::error_code& error, Lang lang)
{
    switch (files::reason_of(error)) {
        case files::Reason::not_found:
            return std::string(says.not_found(lang));
        case files::Reason::permission_denied:
            return std::string(says.permission_denied(lang));
        case files::Reason::is_a_folder:
            return std::string(says.is_a_folder(lang));
        case files::Reason::no_space:
            return std::string(says.no_space(lang));
        case files::Reason::read_only:
            return std::string(says.read_only(lang));
        case files::Reason::too_large:
            return words::fill(says.too_large(lang), {{"mib", std::to_string(default_max_input_mib)}});
        case files::Reason::other:
            break;
    }
    return words::fill(says.other_reason(lang), {{"code", std::to_string(error.value())}});
}

std::string write_reason(const files::WriteFailure& failure, Lang lang)
{
    if (failure.what == files::WriteError::target_is_input) {
        return std::string(says.is_input(lang));
    }
    if (failure.error) {
        return reason(failure.error, lang);
    }
    return std::string(failure.what == files::WriteError::cannot_create ? says.cannot_create(lang)
                                                                        : says.cannot_replace(lang));
}

std::string usage_message(const UsageError& e, Lang lang)
{
    using K = UsageError::Kind;
    const auto with = [&](const words::Text& text) {
        return words::fill(text(lang), {{"option", e.option}, {"value", e.value}, {"file", e.value}});
    };
    switch (e.kind) {
        case K::unknown_option:
            return with(says.unknown_option);
        case K::needs_value:
            return with(says.needs_value);
        case K::given_twice:
            return with(says.given_twice);
        case K::too_many_files:
            return with(says.too_many_files);
        case K::unreadable_options:
            return with(says.bad_options);
        case K::bad_reliability:
            return with(says.bad_reliability);
        case K::bad_lang:
            return with(says.bad_lang);
        case K::bad_column:
            return with(says.bad_column);
        case K::bad_output:
            return with(says.bad_output);
        case K::same_file:
            return with(says.same_file);
        case K::same_outputs:
            return with(says.same_outputs);
        case K::header_twice:
            return with(says.header_twice);
        case K::bad_header_row:
            return with(says.bad_header_row);
        case K::bad_max_input:
            return with(says.bad_max_input);
        case K::bad_count:
            return with(says.bad_count);
        case K::bad_blank_items:
            return with(says.bad_blank_items);
        case K::bad_decimal:
            return with(says.bad_decimal);
        case K::bad_absent:
            return with(says.bad_absent);
        case K::bad_encoding:
            return with(says.bad_encoding);
    }
    return {};
}

int finish(const Error& error, console::Console& con, Lang lang)
{
    const numbers::NumberFormat& fmt = con.numbers();
    return std::visit(
        [&](const auto& e) -> int {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, UsageError>) {
                con.report(usage_message(e, lang));
                if (e.kind == UsageError::Kind::unknown_option || e.kind == UsageError::Kind::needs_value ||
                    e.kind == UsageError::Kind::too_many_files || e.kind == UsageError::Kind::given_twice) {
                    con.report(says.usage_hint(lang));
                }
                return exit_usage;
            } else if constexpr (std::is_same_v<E, ReadError>) {
                con.report(words::fill(says.cannot_read(lang),
                                       {{"file", e.file}, {"reason", reason(e.error, lang)}}));
                return exit_bad_input;
            } else if constexpr (std::is_same_v<E, ScoreError>) {
                for (const std::string& line : scoring::describe_all(e.errors, fmt, lang)) {
                    con.report(e.file + ": " + line);
                }
                const bool not_decoded =
                    std::any_of(e.errors.errors.begin(), e.errors.errors.end(), [](const auto& x) {
                        return x.problem == scoring::Problem::file &&
                               x.parse_error.kind == table::ErrorKind::invalid_bytes;
                    });
                if (not_decoded) {
                    con.report(says.encoding_hint(lang));
                }
                // Columns chosen that do not fit the file are the options' fault.
                const bool choices = std::any_of(e.errors.errors.begin(), e.errors.errors.end(),
                                                 [](const scoring::Error& x) { return x.in_choices; });
                return choices ? exit_usage : exit_bad_input;
            } else if constexpr (std::is_same_v<E, WriteError>) {
                for (const OutputFailure& out : e.outputs) {
                    if (const auto& beyond = out.beyond_workbook) {
                        con.report(
                            beyond->what == report::WorkbookBeyond::What::rows
                                ? words::fill(says.too_many_rows_for_xlsx(lang),
                                              {{"file", out.file},
                                               {"max", std::to_string(report::xlsx_max_rows)},
                                               {"n", std::to_string(beyond->size)}})
                                : words::fill(says.text_too_long_for_xlsx(lang),
                                              {{"file", out.file},
                                               {"max", std::to_string(report::xlsx_max_cell_characters)},
                                               {"cell", beyond->cell},
                                               {"n", std::to_string(beyond->size)}}));
                    } else if (!out.failure) {
                        con.report(words::fill(
                            says.too_many_for_svg(lang),
                            {{"n", std::to_string(report::svg_max_examinees)}, {"file", out.file}}));
                    } else {
                        con.report(
                            words::fill(says.not_written(lang),
                                        {{"file", out.file}, {"reason", write_reason(*out.failure, lang)}}));
                    }
                }
                return exit_output_failed;
            } else if constexpr (std::is_same_v<E, ConsoleGone>) {
                con.report(words::common_words.output_failed(lang));
                return exit_output_failed;
            } else if constexpr (std::is_same_v<E, Stopped>) {
                con.report(e.out_of_memory ? std::string(says.out_of_memory(lang))
                                           : words::fill(says.stopped(lang), {{"what", e.what}}));
                return exit_bad_input;
            } else {
                return exit_usage;
            }
        },
        error);
}

}  // namespace

int run(console::Console& con, const std::vector<std::string>& args, Lang lang, encoding::Encoding legacy)
{
    std::optional<Error> error;
    // --lang holds even when the other options are refused.
    Lang speaks = language(args, lang);
    bool wait = false;
    try {
        auto plan = make_plan(args, con, lang, legacy);
        if (Error* refused = std::get_if<Error>(&plan)) {
            error = std::move(*refused);
        } else {
            speaks = std::get<Plan>(plan).lang;
            wait = std::get<Plan>(plan).dropped;
            error = act(std::get<Plan>(plan), con);
        }
    } catch (const console::OutputError&) {
        error = ConsoleGone{};
    } catch (const std::bad_alloc&) {
        error = Stopped{true, {}};
    } catch (const std::exception& e) {
        error = Stopped{false, e.what()};
    }
    const int status = error ? finish(*error, con, speaks) : exit_done;
    if (wait) {
        // The window closes with the program: keep what it says in view.
        try {
            con.write("\n");
            con.write(words::common_words.press_enter(speaks));
            std::string ignored;
            con.read_line(ignored);
        } catch (const console::OutputError&) {
        }
    }
    return status;
}

Lang language(const std::vector<std::string>& args, Lang lang)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            break;
        }
        if (args[i] == "--lang" && i + 1 < args.size()) {
            words::parse_language(args[i + 1], lang);
        } else if (args[i].starts_with("--lang=")) {
            words::parse_language(std::string_view(args[i]).substr(7), lang);
        }
    }
    return lang;
}

std::vector<std::string> option_names()
{
    OptionValues v;
    CLI::App app("truescore-class");
    add_options(app, v);
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        const auto with = [&](const std::string& dashes) {
            return [dashes](const std::string& name) { return dashes + name; };
        };
        std::transform(option->get_lnames().begin(), option->get_lnames().end(), std::back_inserter(names),
                       with("--"));
        std::transform(option->get_snames().begin(), option->get_snames().end(), std::back_inserter(names),
                       with("-"));
    }
    return names;
}

std::string all_texts(Lang lang)
{
    return words::all_of(says, lang) + words::all_of(words::common_words, lang) +
           words::all_of(words::report_words, lang);
}

}  // namespace truescore_class
