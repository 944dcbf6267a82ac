#include "class_run.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <variant>

#include "class_words.hpp"
#include "report_words.hpp"
#include "words.hpp"
#include "csv_writer.hpp"
#include "estimate.hpp"
#include "messages.hpp"
#include "reason.hpp"
#include "whole_file.hpp"
#include "parallel.hpp"
#include "scoring.hpp"
#include "stream.hpp"
#include "svg_writer.hpp"
#include "xlsx_writer.hpp"

#ifndef TRUESCORE_VERSION
#define TRUESCORE_VERSION "0"
#endif

namespace truescore_class {
namespace {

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
    } kind;
    std::string option;  // the option concerned, when there is one
    std::string value;   // the value or file refused
};

// The input file could not be read (status 1).
struct ReadError {
    std::string file;
    std::error_code error;
};

// The class could not be scored (status 1).
struct ScoreError {
    std::string file;
    scoring::Errors errors;
};

// An output could not be written (status 3).
struct WriteError {
    std::string file;
    std::optional<files::WriteFailure> failure;  // nothing: too many examinees for the picture
};

// The console refused what the user should have seen (status 3).
struct ConsoleGone {};

// The help shown in place of a run: nothing was asked of the program
// (status 2, nothing more to say).
struct HelpShown {};

using Error = std::variant<UsageError, ReadError, ScoreError, WriteError, ConsoleGone, HelpShown>;

// ---------------------------------------------------------------------------
// Options into a plan.

struct OptionValues {
    std::optional<std::string> reliability, items, score, id, sheet, output, svg, lang;
    std::vector<std::string> files;
    bool help = false;
    bool version = false;
};

// Every option that takes a value, in the order the help lists them.
constexpr std::string_view value_options[] = {"--reliability", "--items",  "--score", "--id",
                                              "--sheet",       "--output", "--svg",   "--lang"};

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
    app.add_option("--sheet", v.sheet);
    app.add_option("--output", v.output);
    app.add_option("--svg", v.svg);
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
    for (const std::string& extra : app.remaining()) {
        if (extra.size() > 1 && extra[0] == '-') {
            return UsageError{UsageError::Kind::unknown_option, extra, {}};
        }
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

struct Output {
    std::string given;  // as the user wrote it, for messages
    fs::path path;
};

// A run, decided: what to do, what to read, how to score and where to write.
struct Plan {
    enum class Action { score, help, version, help_and_wait } action = Action::score;
    Lang lang = Lang::ja;
    scoring::Choices choices;
    std::string input_given = "-";  // "-": standard input
    fs::path input;
    std::optional<Output> csv, xlsx, svg;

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

std::variant<Plan, Error> make_plan(const std::vector<std::string>& args, console::Console& con, Lang lang)
{
    auto parsed = parse_options(args);
    if (const UsageError* refused = std::get_if<UsageError>(&parsed)) {
        return *refused;
    }
    OptionValues& v = std::get<OptionValues>(parsed);
    Plan plan;
    plan.lang = lang;
    if (v.lang && !words::parse_language(*v.lang, plan.lang)) {
        return UsageError{UsageError::Kind::bad_lang, "--lang", *v.lang};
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
    plan.choices.threads = scoring::hardware_threads();
    for (const auto& [option, spec] : {std::pair("--score", &v.score), std::pair("--id", &v.id)}) {
        if (!column_ok(*spec)) {
            return UsageError{UsageError::Kind::bad_column, option, **spec};
        }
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
    const std::optional<Output>& table = plan.csv ? plan.csv : plan.xlsx;
    if (table && plan.svg && same_file(table->path, plan.svg->path)) {
        return UsageError{UsageError::Kind::same_outputs, {}, plan.svg->given};
    }
    for (const std::optional<Output>* out : {&plan.csv, &plan.xlsx, &plan.svg}) {
        std::error_code ec;
        if (*out && !plan.from_stdin() && fs::equivalent((*out)->path, plan.input, ec)) {
            return UsageError{UsageError::Kind::same_file, {}, (*out)->given};
        }
    }
    return plan;
}

// ---------------------------------------------------------------------------
// Read, score, write.

// Shows the phase of a run on a terminal once it has taken a second.
class Progress {
public:
    Progress(console::Console& con, std::string_view first)
        : con_(con), phase_(first), thread_([this] { show(); })
    {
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
        thread_.join();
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
        return con.read_all();
    }
    auto read = files::read_file(plan.input);
    if (auto* failure = std::get_if<files::ReadFailure>(&read)) {
        return ReadError{plan.input_given, failure->error};
    }
    return std::get<std::string>(std::move(read));
}

std::optional<Error> write_outputs(const Plan& plan, const scoring::ScoredClass& scored,
                                   console::Console& con, Progress& progress)
{
    const numbers::NumberFormat& fmt = con.numbers();
    const fs::path* const never_over = plan.from_stdin() ? nullptr : &plan.input;
    const auto failed = [](const Output& out, const std::optional<files::WriteFailure>& failure) {
        return failure ? std::optional<Error>(WriteError{out.given, failure}) : std::nullopt;
    };
    // The picture first, so that a picture too large to draw or a folder
    // that cannot be written stops the run before the table is out.
    if (plan.svg) {
        const std::optional<std::string> picture = report::write_svg(scored.to_report(plan.lang), fmt);
        if (!picture) {
            return WriteError{plan.svg->given, std::nullopt};
        }
        if (auto e = failed(*plan.svg, files::write_file_whole(plan.svg->path, *picture, never_over))) {
            return e;
        }
    }
    if (plan.xlsx) {
        return failed(*plan.xlsx,
                      report::write_xlsx(scored.to_report(plan.lang), plan.xlsx->path, never_over));
    }
    if (plan.csv) {
        const auto write_rows = [&](const fs::path& temporary) {
            std::ofstream out(temporary, std::ios::binary);
            scoring::stream_csv(scored, fmt, report::csv_file_style(fmt), plan.lang, plan.choices.threads,
                                [&](std::string_view piece) {
                                    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                                });
            out.flush();
            return static_cast<bool>(out);
        };
        return failed(*plan.csv, files::write_file_whole_by(plan.csv->path, write_rows, never_over));
    }
    // Rows on a screen show their own progress; a status line would only
    // break into them.
    progress.stop();
    scoring::stream_csv(scored, fmt, report::csv_stream_style(fmt), plan.lang, plan.choices.threads,
                        [&](std::string_view piece) { con.write(piece); });
    return std::nullopt;
}

// Reads, scores and writes the class; the summary follows the figures.
std::optional<Error> score_and_write(const Plan& plan, console::Console& con)
{
    Progress progress(con, says.reading(plan.lang));
    auto bytes = read_input(plan, con);
    if (Error* e = std::get_if<Error>(&bytes)) {
        return *e;
    }
    progress.phase(says.scoring(plan.lang));
    auto result = scoring::score_class(std::get<std::string>(bytes), plan.choices, con.numbers());
    std::string().swap(std::get<std::string>(bytes));
    if (scoring::Errors* errors = std::get_if<scoring::Errors>(&result)) {
        return ScoreError{plan.input_name(), std::move(*errors)};
    }
    const scoring::ScoredClass& scored = std::get<scoring::ScoredClass>(result);
    progress.phase(says.writing(plan.lang));
    if (std::optional<Error> e = write_outputs(plan, scored, con, progress)) {
        return e;
    }
    progress.stop();
    for (const std::string& line : scoring::summary_lines(scored.summary, con.numbers(), plan.lang)) {
        con.report(line);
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
                return exit_bad_input;
            } else if constexpr (std::is_same_v<E, WriteError>) {
                if (!e.failure) {
                    con.report(
                        words::fill(says.too_many_for_svg(lang),
                                    {{"n", std::to_string(report::svg_max_examinees)}, {"file", e.file}}));
                } else {
                    con.report(words::fill(says.not_written(lang),
                                           {{"file", e.file}, {"reason", write_reason(*e.failure, lang)}}));
                }
                return exit_output_failed;
            } else if constexpr (std::is_same_v<E, ConsoleGone>) {
                con.report(words::common_words.output_failed(lang));
                return exit_output_failed;
            } else {
                return exit_usage;
            }
        },
        error);
}

}  // namespace

int run(console::Console& con, const std::vector<std::string>& args, Lang lang)
{
    std::optional<Error> error;
    // --lang holds even when the other options are refused.
    Lang speaks = language(args, lang);
    try {
        auto plan = make_plan(args, con, lang);
        if (Error* refused = std::get_if<Error>(&plan)) {
            error = std::move(*refused);
        } else {
            speaks = std::get<Plan>(plan).lang;
            error = act(std::get<Plan>(plan), con);
        }
    } catch (const console::OutputError&) {
        error = ConsoleGone{};
    }
    return error ? finish(*error, con, speaks) : exit_done;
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
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
        for (const std::string& name : option->get_snames()) {
            names.push_back("-" + name);
        }
    }
    return names;
}

std::string all_texts(Lang lang)
{
    return words::all_of(says, lang) + words::all_of(words::common_words, lang) +
           words::all_of(words::report_words, lang);
}

}  // namespace truescore_class
