/*
 * Holds a session of three questions over a console and prints the estimates worked out from the
 * answers. Each question goes through ask, which repeats it until a check accepts the line, so
 * converse goes on with accepted values alone or stops when the input ends. A write the console
 * refuses leaves converse as console::OutputError, and run_dialogue turns it into an exit status.
 * The stream overload wraps its streams in a console and joins the same path.
 */
#include "dialogue/dialogue.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "estimate/answers.hpp"
#include "estimate/estimate.hpp"
#include "console/stream_console.hpp"
#include "words/words.hpp"

namespace truescore {
namespace {

using words::Answer;

// The dialogue speaks Japanese in every locale.
constexpr words::Lang ja = words::Lang::ja;
constexpr const words::DialogueWords& says = words::dialogue_words;

// Asks with prompt until check accepts an answer.  Nothing when the input
// ends first.  Lines that are too long or not text get default_refusal.
template <typename T, typename Check>
std::optional<T> ask(console::Console& con, std::string_view prompt, const std::string& default_refusal,
                     Check check)
{
    std::string line;
    for (;;) {
        con.write(prompt);
        const console::LineStatus status = con.read_line(line);
        if (status == console::LineStatus::end) {
            return std::nullopt;
        }
        // check sees only lines read with status ok; for another status the line's content is not
        // looked at and the prompt comes again.
        if (status != console::LineStatus::ok) {
            con.report(default_refusal);
            continue;
        }
        Answer<T> answer = check(line);
        // An Answer holds either the accepted value or the text of the refusal, so when this
        // misses, the std::get below finds the string.
        if (const T* value = std::get_if<T>(&answer)) {
            return *value;
        }
        con.report(std::get<std::string>(answer));
    }
}

int converse(console::Console& con);

}  // namespace

int run_dialogue(console::Console& con)
{
    try {
        return converse(con);
    } catch (const console::OutputError&) {
        con.report(words::common_words.output_failed(ja));
        return exit_output_failed;
    }
}

namespace {

int converse(console::Console& con)
{
    const numbers::NumberFormat& fmt = con.numbers();

    const std::optional<double> r = ask<double>(
        con, words::prompt(says.question_r(ja)), words::refuse_r(fmt, ja), [&](const std::string& line) {
            return words::answer(estimate::read_r(line, fmt),
                                 [&](estimate::Refusal) { return words::refuse_r(fmt, ja); });
        });
    if (!r) {
        con.report(says.input_ended(ja));
        return exit_input_ended;
    }

    const std::optional<std::int32_t> n = ask<std::int32_t>(
        con, words::prompt(says.question_n(ja)), words::refuse_n(ja), [](const std::string& line) {
            return words::answer(estimate::read_n(line),
                                 [](estimate::Refusal) { return words::refuse_n(ja); });
        });
    if (!n) {
        con.report(says.input_ended(ja));
        return exit_input_ended;
    }

    // k is asked last because its reader and both of its refusal texts need the accepted n.
    const std::optional<double> k = ask<double>(
        con, words::prompt(says.question_k(ja)), words::refuse_k(*n, fmt, ja), [&](const std::string& line) {
            return words::answer(estimate::read_k(line, *n, fmt), [&](estimate::Refusal why) {
                return why == estimate::Refusal::rank_unresolvable ? words::refuse_k_edge(*n, fmt, ja)
                                                                   : words::refuse_k(*n, fmt, ja);
            });
        });
    if (!k) {
        con.report(says.input_ended(ja));
        return exit_input_ended;
    }

    // std::get throws std::bad_variant_access if estimate returns anything but an Estimate, and
    // run_dialogue catches OutputError alone, so the three readers must accept only what estimate
    // can work with.
    const estimate::Estimate e = std::get<estimate::Estimate>(estimate::estimate(*r, *n, *k));
    con.write(words::uniform_line({e.T, e.uniform_lower, e.uniform_upper}, fmt, ja) + "\n" +
              words::normal_line({e.M, e.normal_lower, e.normal_upper}, fmt, ja) + "\n\n");
    con.write(words::common_words.press_enter(ja));
    std::string ignored;
    // The status is not looked at: input that ends here still gives exit_completed, since the
    // estimates are already written.
    con.read_line(ignored);
    return exit_completed;
}

}  // namespace

int run_dialogue(std::istream& in, std::ostream& out, std::ostream& err, const numbers::NumberFormat& numbers)
{
    console::StreamConsole con(in, out, err, numbers);
    return run_dialogue(con);
}

std::string all_texts()
{
    return words::all_texts();
}

}  // namespace truescore
