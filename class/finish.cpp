/*
 * Turns the Error that ended a run into its message and exit status. finish visits the error and
 * sends each kind to its own branch; the helpers above it pick a text in the run's language and
 * fill in option, file or reason. Messages go out through the console's report, and the status is
 * returned rather than acted on. Options at fault give exit_usage, input that cannot be read or
 * scored gives exit_bad_input, and outputs that fail give exit_output_failed.
 */
#include "class/finish.hpp"

#include <algorithm>
#include <string>
#include <type_traits>

#include "class/class_run.hpp"
#include "estimate/distribution.hpp"
#include "class/subjects_run.hpp"
#include "files/reason.hpp"
#include "report/svg_writer.hpp"
#include "report/xlsx_writer.hpp"
#include "scoring/messages.hpp"
#include "words/key_words.hpp"
#include "words/class_words.hpp"
#include "words/common_words.hpp"
#include "words/distribution_words.hpp"

namespace truescore_class {
namespace {

using words::Lang;
constexpr const words::ClassWords& says = words::class_words;

// The words for a system error, shared by failed reads and failed writes. files::reason_of sorts
// the code into a few reasons first, so that the texts need not know the platform's codes.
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
    // A code with no reason of its own is told by its number, the one detail left to tell such
    // errors apart.
    return words::fill(says.other_reason(lang), {{"code", std::to_string(error.value())}});
}

// Goes from the most telling cause to the least: the target being the input, then the system's
// error, then merely the step that failed.
std::string write_reason(const files::WriteFailure& failure, Lang lang)
{
    if (failure.what == files::WriteError::target_is_input) {
        return std::string(says.is_input(lang));
    }
    // An error_code converts to true only when its value is not zero, so a failure without a
    // system error goes on to the texts below.
    if (failure.error) {
        return reason(failure.error, lang);
    }
    return std::string(failure.what == files::WriteError::cannot_create ? says.cannot_create(lang)
                                                                        : says.cannot_replace(lang));
}

// text with the option and the value (or file) refused.
std::string refusal(const words::Text& text, const std::string& option, const std::string& value, Lang lang)
{
    // The one value is offered under two names, since some texts speak of a value and others of a
    // file; each text takes the placeholders it has.
    return words::fill(text(lang), {{"option", option}, {"value", value}, {"file", value}});
}

// Most kinds differ only in their text and share the lambda below, which fills in the option and
// the value.
std::string usage_message(const UsageError& e, Lang lang)
{
    using K = UsageError::Kind;
    const auto with = [&](const words::Text& text) { return refusal(text, e.option, e.value, lang); };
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
        case K::bad_lang:
            return with(says.bad_lang);
        case K::bad_output:
            return with(says.bad_output);
        case K::same_file:
            return with(says.same_file);
        case K::same_outputs:
            return with(says.same_outputs);
        case K::summary_over_output:
            return with(says.summary_over_output);
        case K::header_twice:
            return with(says.header_twice);
        case K::bad_max_input:
            return with(says.bad_max_input);
        case K::too_many_classes:
            // Filled apart from the others because it also states the limit. The value is the bin
            // width, already formatted by score_and_write.
            return words::fill(words::distribution_words.too_many_classes(lang),
                               {{"value", e.value}, {"max", std::to_string(estimate::max_classes)}});
    }
    // Reached only by a kind without a case above, which would be reported as an empty message. A
    // new kind therefore needs its case here.
    return {};
}

// What the program says of a choice refused, naming the option.
const words::Text& choice_text(scoring::ChoiceRefusal::What what)
{
    using What = scoring::ChoiceRefusal::What;
    switch (what) {
        case What::max_rows:
        case What::max_cells:
            // One text serves both limits, because the option named in the message tells them
            // apart. The column choices below share theirs in the same way.
            return says.bad_count;
        case What::encoding:
            return says.bad_encoding;
        case What::score:
        case What::id:
        case What::keep:
            return says.bad_column;
        case What::header:  // the options state the header by --header or --no-header: never
        case What::header_and_row:
            return says.header_twice;
        case What::header_row:
            return says.bad_header_row;
        case What::blank_items:
            return says.bad_blank_items;
        case What::decimal:
            return says.bad_decimal;
        case What::absent:
            return says.bad_absent;
        case What::bins:
            return words::distribution_words.bad_bins;
        case What::key:
            return words::key_words.bad_key;
        case What::key_no_items:
            return words::key_words.key_no_items;
        case What::key_and_score:
            return words::key_words.key_and_score;
        case What::reliability:
            // Leaves the switch for the return at the end, which also gives the function a text to
            // refer to for a value without a case.
            break;
    }
    return says.bad_reliability;
}

int finish_usage(const UsageError& e, console::Console& con, Lang lang)
{
    using K = UsageError::Kind;
    con.report(usage_message(e, lang));
    // The hint on usage follows only these four kinds. The others name a particular value or
    // clash, and their own text has to suffice. The status is the same for both.
    if (e.kind == K::unknown_option || e.kind == K::needs_value || e.kind == K::too_many_files ||
        e.kind == K::given_twice) {
        con.report(says.usage_hint(lang));
    }
    return exit_usage;
}

// Reports each error on a line of its own with the file's name in front, then a hint if the bytes
// could not be decoded. The status depends on the whole list, not on the first error.
int finish_score(const ScoreError& e, console::Console& con, Lang lang)
{
    for (const std::string& line : scoring::describe_all(e.errors, con.numbers(), lang)) {
        con.report(e.file + ": " + line);
    }
    const bool not_decoded = std::any_of(e.errors.errors.begin(), e.errors.errors.end(), [](const auto& x) {
        // The problem is tested first: parse_error is looked at only when the error concerns the
        // file itself.
        return x.problem == scoring::Problem::file && x.parse_error.kind == table::ErrorKind::invalid_bytes;
    });
    if (not_decoded) {
        con.report(says.encoding_hint(lang));
    }
    // Columns chosen that do not fit the file are the options' fault.
    const bool choices = std::any_of(e.errors.errors.begin(), e.errors.errors.end(),
                                     [](const scoring::Error& x) { return x.in_choices; });
    // One error in the choices decides for all: with three errors of which one has in_choices set,
    // the status is exit_usage (2), not exit_bad_input (1).
    return choices ? exit_usage : exit_bad_input;
}

// The order of the tests carries the meaning: a workbook limit first, then neither limit nor
// failure, which stands for a picture with too many examinees, and last a failed write.
std::string output_message(const OutputFailure& out, Lang lang)
{
    if (const auto& beyond = out.beyond_workbook) {
        return beyond->what == report::WorkbookBeyond::What::rows
                   ? words::fill(says.too_many_rows_for_xlsx(lang),
                                 {{"file", out.file},
                                  {"max", std::to_string(report::xlsx_max_rows)},
                                  {"n", std::to_string(beyond->size)}})
                   : words::fill(says.text_too_long_for_xlsx(lang),
                                 {{"file", out.file},
                                  {"max", std::to_string(report::xlsx_max_cell_characters)},
                                  {"cell", beyond->cell},
                                  {"n", std::to_string(beyond->size)}});
    }
    // write_outputs leaves both fields empty only for the picture, so no other output may be
    // recorded that way, or it would get this text.
    if (!out.failure) {
        return words::fill(says.too_many_for_svg(lang),
                           {{"n", std::to_string(report::svg_max_examinees)}, {"file", out.file}});
    }
    // failure is known to hold a value here, since the test above has returned otherwise.
    return words::fill(says.not_written(lang),
                       {{"file", out.file}, {"reason", write_reason(*out.failure, lang)}});
}

}  // namespace

// The branch is chosen at compile time for each type the Error can hold, so a branch may use
// members that only its own type has.
int finish(const Error& error, console::Console& con, Lang lang)
{
    return std::visit(
        [&](const auto& e) -> int {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, UsageError>) {
                return finish_usage(e, con, lang);
            } else if constexpr (std::is_same_v<E, ChoiceError>) {
                // For example, a refused score column has What::score: choice_text gives
                // bad_column, and refusal fills in the option and the refused value.
                con.report(refusal(choice_text(e.refusal.what), e.option, e.refusal.value, lang));
                return exit_usage;
            } else if constexpr (std::is_same_v<E, ReadError>) {
                con.report(words::fill(says.cannot_read(lang),
                                       {{"file", e.file}, {"reason", reason(e.error, lang)}}));
                return exit_bad_input;
            } else if constexpr (std::is_same_v<E, ScoreError>) {
                return finish_score(e, con, lang);
            } else if constexpr (std::is_same_v<E, WriteError>) {
                // Each failed output gets its own message, but there is one status for them all,
                // also when other outputs were written.
                for (const OutputFailure& out : e.outputs) {
                    con.report(output_message(out, lang));
                }
                return exit_output_failed;
            } else if constexpr (std::is_same_v<E, ConsoleGone>) {
                con.report(words::common_words.output_failed(lang));
                return exit_output_failed;
            } else if constexpr (std::is_same_v<E, SubjectError>) {
                return finish_subject(e, con, lang);
            } else if constexpr (std::is_same_v<E, SubjectsError>) {
                return finish_subjects(e, con, lang);
            } else if constexpr (std::is_same_v<E, Stopped>) {
                // Running out of memory has its own text, as run leaves what empty in that case.
                // The std::string around it gives both sides of the conditional one type.
                con.report(e.out_of_memory ? std::string(says.out_of_memory(lang))
                                           : words::fill(says.stopped(lang), {{"what", e.what}}));
                return exit_bad_input;
            } else {
                // Takes every type not named above, HelpShown among them, without a message. A
                // type newly added to Error would land here silently, so it needs a branch of its
                // own if it has something to say.
                return exit_usage;
            }
        },
        error);
}

}  // namespace truescore_class
