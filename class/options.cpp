#include "class/options.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "bulk/groups.hpp"
#include "bulk/processors.hpp"
#include "class/class_run.hpp"
#include "class/subject_options.hpp"
#include "files/whole_file.hpp"
#include "number_text/reader.hpp"
#include "scoring/choices.hpp"
#include "words/class_words.hpp"
#include "words/option_words.hpp"

namespace truescore_class {
namespace {

namespace fs = std::filesystem;
using words::Lang;
using words::Option;
using words::OptionText;
constexpr const words::ClassWords& says = words::class_words;

// An option's name as the user reads it in a refusal ("--score").
std::string name_of(Option option)
{
    return std::string(words::option_text(option).names);
}

// ---------------------------------------------------------------------------
// The table of options into CLI11.

// The options as given, before their values are read.
struct OptionValues {
    // Each option's value, where it takes one and was given.
    std::array<std::optional<std::string>, words::option_texts.size()> values;
    // Each option that takes no value: whether it was given.
    std::array<bool, words::option_texts.size()> flags{};
    std::vector<std::string> files;

    const std::optional<std::string>& operator[](words::Option option) const
    {
        return values[static_cast<std::size_t>(option)];
    }
    bool given(words::Option option) const { return flags[static_cast<std::size_t>(option)]; }
};

// Each of an option's names ("-h", "--help" of "-h,--help").
std::vector<std::string_view> names_of(const OptionText& option)
{
    std::vector<std::string_view> names;
    for (std::string_view rest = option.names;;) {
        const std::size_t comma = rest.find(',');
        names.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) {
            return names;
        }
        rest.remove_prefix(comma + 1);
    }
}

void add_options(CLI::App& app, OptionValues& v)
{
    app.set_help_flag();
    // A path on Windows may begin with '/': it is never an option.
    app.allow_windows_style_options(false);
    app.allow_extras();
    for (const OptionText& option : words::option_texts) {
        const auto at = static_cast<std::size_t>(option.option);
        if (option.takes_value()) {
            app.add_option(std::string(option.names), v.values[at]);
        } else {
            app.add_flag(std::string(option.names), v.flags[at]);
        }
    }
    app.add_option("file", v.files);
}

bool is_value_option(std::string_view arg)
{
    return std::any_of(
        words::option_texts.begin(), words::option_texts.end(), [arg](const OptionText& option) {
            const std::vector<std::string_view> names = names_of(option);
            return option.takes_value() && std::find(names.begin(), names.end(), arg) != names.end();
        });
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

// What CLI11 leaves for us to word, scanned before it parses so that its
// own (English) messages never reach the user: an option given twice, by
// the name it is given by ("-h" and "--help" are two; an option the table
// does not hold counts too), and an option without its value.  (CLI11
// counts an option's values, not the names given, and sees nothing of the
// options it does not know but the extras they leave.)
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

// The options in args (argv[1] on), or the first refused: an option given
// twice, or without its value, an option that the table does not hold, two
// files.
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

std::optional<std::string_view> view(const std::optional<std::string>& text)
{
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// The choices that the options state, as scoring::read_choices takes them:
// views of v's texts.
// With subjects, the score, the items and a reliability in pairs are the
// subjects' (read_subjects), not the run's.
scoring::ChoiceTexts choice_texts(const OptionValues& v, bool subjects)
{
    scoring::ChoiceTexts texts;
    texts.score = subjects ? std::nullopt : view(v[Option::score]);
    texts.id = view(v[Option::id]);
    texts.items = subjects ? std::nullopt : view(v[Option::items]);
    texts.sheet = view(v[Option::sheet]);
    texts.reliability = view(v[Option::reliability]);
    if (subjects && texts.reliability && !one_reliability(*texts.reliability)) {
        texts.reliability.reset();
    }
    if (v.given(Option::header) || v.given(Option::no_header)) {
        texts.header = v.given(Option::header) ? "yes" : "no";
    }
    texts.header_row = view(v[Option::header_row]);
    texts.blank_items = view(v[Option::blank_items]);
    texts.decimal = view(v[Option::decimal]);
    texts.absent = view(v[Option::absent]);
    texts.encoding = view(v[Option::encoding]);
    texts.max_rows = view(v[Option::max_rows]);
    texts.max_cells = view(v[Option::max_cells]);
    if (v.given(Option::all_rows)) {
        texts.all_rows = "yes";
    }
    texts.keep = view(v[Option::keep]);
    texts.bins = view(v[Option::bins]);
    texts.key = view(v[Option::key]);
    return texts;
}

// ---------------------------------------------------------------------------
// The choices of how to read and score the class.

// The option that states a choice, as the user reads it in a refusal.
std::string option_stating(scoring::ChoiceRefusal::What what, const OptionValues& v)
{
    using What = scoring::ChoiceRefusal::What;
    switch (what) {
        case What::max_rows:
            return name_of(Option::max_rows);
        case What::max_cells:
            return name_of(Option::max_cells);
        case What::encoding:
            return name_of(Option::encoding);
        case What::score:
            return name_of(Option::score);
        case What::id:
            return name_of(Option::id);
        case What::keep:
            return name_of(Option::keep);
        case What::header:
        case What::header_and_row:
            return name_of(v.given(Option::no_header) ? Option::no_header : Option::header_row);
        case What::header_row:
            return name_of(Option::header_row);
        case What::blank_items:
            return name_of(Option::blank_items);
        case What::decimal:
            return name_of(Option::decimal);
        case What::absent:
            return name_of(Option::absent);
        case What::bins:
            return name_of(Option::bins);
        case What::key:
        case What::key_no_items:
            return name_of(Option::key);
        case What::key_and_score:
            return name_of(Option::score);
        case What::reliability:
            break;
    }
    return name_of(Option::reliability);
}

// The choices the options state, read as the page reads its fields; and
// --header with --no-header, two options for one choice, refused where the
// header's choice is read.
std::variant<scoring::Choices, Error> read_choices(const OptionValues& v, const numbers::NumberFormat& fmt,
                                                   bool subjects)
{
    using What = scoring::ChoiceRefusal::What;
    auto read = scoring::read_choices(choice_texts(v, subjects), fmt);
    auto* refused = std::get_if<scoring::ChoiceRefusal>(&read);
    if (v.given(Option::header) && v.given(Option::no_header) &&
        (refused == nullptr || refused->what >= What::header)) {
        return UsageError{UsageError::Kind::header_twice, name_of(Option::no_header), {}};
    }
    if (refused != nullptr) {
        std::string option = option_stating(refused->what, v);
        return ChoiceError{std::move(*refused), std::move(option)};
    }
    return std::get<scoring::Choices>(std::move(read));
}

// ---------------------------------------------------------------------------
// The files.

std::string lower_extension(const std::string& name)
{
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return ext;
}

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

// The input and the outputs: each output .csv or .xlsx, beside a file
// dropped on the program's own window, never the input nor one another.
std::optional<UsageError> plan_files(const OptionValues& v, const console::Console& con, Plan& plan)
{
    const std::optional<std::string>& output = v[Option::output];
    const std::optional<std::string>& svg = v[Option::svg];
    if (!v.files.empty()) {
        plan.input_given = v.files.front();
    }
    if (!plan.from_stdin()) {
        plan.input = con.path(plan.input_given);
    }
    if (output) {
        const std::string ext = lower_extension(*output);
        if (ext != ".csv" && ext != ".xlsx") {
            return UsageError{UsageError::Kind::bad_output, name_of(Option::output), *output};
        }
        (ext == ".csv" ? plan.csv : plan.xlsx) = Output{*output, con.path(*output)};
    }
    if (svg) {
        plan.svg = Output{*svg, con.path(*svg)};
    }
    if (const std::optional<std::string>& summary = v[Option::summary]) {
        plan.summary = Output{*summary, con.path(*summary)};
    }
    if (!plan.from_stdin() && !output && !svg && con.own_window()) {
        plan.dropped = true;
        plan.xlsx = beside(plan.input_given, says.dropped_suffix(plan.lang), con);
    }
    const std::optional<Output>& table = plan.csv ? plan.csv : plan.xlsx;
    if (table && plan.svg && same_file(table->path, plan.svg->path)) {
        return UsageError{UsageError::Kind::same_outputs, {}, plan.svg->given};
    }
    const auto over_summary = [&plan](const std::optional<Output>& other) {
        return plan.summary && other && same_file(other->path, plan.summary->path);
    };
    if (over_summary(table) || over_summary(plan.svg)) {
        return UsageError{UsageError::Kind::summary_over_output, {}, plan.summary->given};
    }
    // An output may not be the input, named or redirected to standard input.
    for (const std::optional<Output>* out : {&plan.csv, &plan.xlsx, &plan.svg, &plan.summary}) {
        std::error_code ec;
        if (*out && (plan.from_stdin() ? files::is_standard_input((*out)->path)
                                       : fs::equivalent((*out)->path, plan.input, ec))) {
            return UsageError{UsageError::Kind::same_file, {}, (*out)->given};
        }
    }
    return std::nullopt;
}

// The subjects texts state, into the plan: several as plan.subjects, one
// as plan.choices (the run of one score column it is); or the refusal.
std::optional<SubjectRefusal> plan_subjects(const SubjectTexts& texts, const numbers::NumberFormat& fmt,
                                            Plan& plan)
{
    auto read = read_subjects(texts, plan.choices, fmt);
    if (SubjectRefusal* refused = std::get_if<SubjectRefusal>(&read)) {
        return std::move(*refused);
    }
    std::vector<scoring::Subject>& subjects = std::get<std::vector<scoring::Subject>>(read);
    if (subjects.size() == 1) {
        plan.choices = std::move(subjects.front().choices);
    } else {
        plan.subjects = std::move(subjects);
    }
    return std::nullopt;
}

}  // namespace

std::variant<Plan, Error> make_plan(const std::vector<std::string>& args, console::Console& con, Lang lang,
                                    encoding::Encoding legacy)
{
    auto parsed = parse_options(args);
    if (const UsageError* refused = std::get_if<UsageError>(&parsed)) {
        return *refused;
    }
    const OptionValues& v = std::get<OptionValues>(parsed);
    Plan plan;
    plan.lang = lang;
    for (const std::string& arg : args) {
        plan.options += (plan.options.empty() ? "" : " ") + arg;
    }
    if (const std::optional<std::string>& text = v[Option::lang];
        text && !words::parse_language(*text, plan.lang)) {
        return UsageError{UsageError::Kind::bad_lang, name_of(Option::lang), *text};
    }
    if (const std::optional<std::string>& text = v[Option::max_input]) {
        const std::optional<std::int32_t> mib = numbers::parse_int32(*text);
        if (!mib || *mib < 1) {
            return UsageError{UsageError::Kind::bad_max_input, name_of(Option::max_input), *text};
        }
        plan.max_input = static_cast<std::size_t>(*mib) << 20;
    }
    if (v.given(Option::help)) {
        plan.action = Plan::Action::help;
        return plan;
    }
    if (v.given(Option::version)) {
        plan.action = Plan::Action::version;
        return plan;
    }
    if (v.files.empty() && con.interactive()) {
        // Started with no file at a terminal, or double-clicked: nothing is
        // piped in, so say how to use it (and keep a new window open).
        plan.action = Plan::Action::help_and_wait;
        return plan;
    }

    const SubjectTexts subject_texts{view(v[Option::score]), view(v[Option::items]),
                                     view(v[Option::reliability])};
    const bool subjects = states_subjects(subject_texts);
    auto choices = read_choices(v, con.numbers(), subjects);
    if (Error* refused = std::get_if<Error>(&choices)) {
        return std::move(*refused);
    }
    plan.choices = std::get<scoring::Choices>(std::move(choices));
    plan.choices.legacy = legacy;
    // The group column, read as the score column is; a blank one names none.
    if (const std::optional<std::string>& group = v[Option::group]) {
        if (group->find_first_not_of(" \t") == std::string::npos) {
            return UsageError{UsageError::Kind::needs_value, name_of(Option::group), *group};
        }
        plan.choices.group = *group;
    }
    if (subjects) {
        if (std::optional<SubjectRefusal> refused = plan_subjects(subject_texts, con.numbers(), plan)) {
            return SubjectError{std::move(*refused)};
        }
    }
    plan.threads = bulk::usable_processors();
    if (std::optional<UsageError> refused = plan_files(v, con, plan)) {
        return *refused;
    }
    return plan;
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

}  // namespace truescore_class
