#include "dialogue.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "estimate.hpp"
#include "stream_console.hpp"

namespace truescore {
namespace {

constexpr std::string_view prompt_r = "信頼性係数 = ";
constexpr std::string_view prompt_n = "受験者総数N = ";
constexpr std::string_view prompt_k = "順位k（1：最下位 <= k <= N：最上位）= ";
constexpr std::string_view label_uniform = "一様分布：　Mean = ";
constexpr std::string_view label_normal = "正規分布：　Mean = ";
constexpr std::string_view label_interval = "    95%Invl = [";
constexpr std::string_view prompt_end = "Enterキーを押して終了。";

// Messages on the error stream.  {0.5} and {N+0.5} stand for numbers in the
// user's format.
constexpr std::string_view refuse_r = "信頼性係数は0から1までの数値で入力してください（例：0{.}9）。";
constexpr std::string_view refuse_n = "受験者総数Nは1から2147483647までの整数で入力してください。";
constexpr std::string_view refuse_k = "順位kは{0.5}より大きく{N+0.5}より小さい数値で入力してください。";
constexpr std::string_view refuse_k_edge = "順位kが{0.5}または{N+0.5}に近すぎるため計算できません。";
constexpr std::string_view input_ended = "入力が終わったため、計算せずに終了します。";
constexpr std::string_view output_failed = "出力を書き込めなかったため、終了します。";

std::string fill(std::string_view text, std::string_view key, std::string_view value)
{
    std::string s(text);
    const auto at = s.find(key);
    if (at != std::string::npos) {
        s.replace(at, key.size(), value);
    }
    return s;
}

// A parsed answer, or the message that refuses it.
template <typename T>
using Answer = std::variant<T, std::string>;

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
        if (status != console::LineStatus::ok) {
            con.report(default_refusal);
            continue;
        }
        Answer<T> answer = check(line);
        if (const T* value = std::get_if<T>(&answer)) {
            return *value;
        }
        con.report(std::get<std::string>(answer));
    }
}

std::string result_line(std::string_view label, double mean, double lower, double upper,
                        const numbers::NumberFormat& fmt)
{
    std::string s(label);
    s += numbers::format_f1(mean, fmt);
    s += label_interval;
    s += numbers::format_f1(lower, fmt);
    s += ", ";
    s += numbers::format_f1(upper, fmt);
    s += "]\n";
    return s;
}

int converse(console::Console& con);

}  // namespace

int run_dialogue(console::Console& con)
{
    try {
        return converse(con);
    } catch (const console::OutputError&) {
        con.report(output_failed);
        return exit_output_failed;
    }
}

namespace {

int converse(console::Console& con)
{
    const numbers::NumberFormat& fmt = con.numbers();

    const std::string no_r = fill(refuse_r, "{.}", fmt.decimal);
    const std::optional<double> r =
        ask<double>(con, prompt_r, no_r, [&](const std::string& line) -> Answer<double> {
            const std::optional<double> v = numbers::parse_decimal(line, fmt);
            if (!v || estimate::check_reliability(*v)) {
                return no_r;
            }
            return *v;
        });
    if (!r) {
        con.report(input_ended);
        return exit_input_ended;
    }

    const std::string no_n(refuse_n);
    const std::optional<std::int32_t> n =
        ask<std::int32_t>(con, prompt_n, no_n, [&](const std::string& line) -> Answer<std::int32_t> {
            const std::optional<std::int32_t> v = numbers::parse_int32(line);
            if (!v || estimate::check_examinees(*v)) {
                return no_n;
            }
            return *v;
        });
    if (!n) {
        con.report(input_ended);
        return exit_input_ended;
    }

    const std::string low = numbers::format_f1(0.5, fmt);
    const std::string high = numbers::format_f1(static_cast<double>(*n) + 0.5, fmt);
    const std::string no_k = fill(fill(refuse_k, "{0.5}", low), "{N+0.5}", high);
    const std::optional<double> k =
        ask<double>(con, prompt_k, no_k, [&](const std::string& line) -> Answer<double> {
            const std::optional<double> v = numbers::parse_decimal(line, fmt);
            if (!v) {
                return no_k;
            }
            if (const std::optional<estimate::Refusal> refusal = estimate::check_rank(*v, *n)) {
                if (*refusal == estimate::Refusal::rank_unresolvable) {
                    return fill(fill(refuse_k_edge, "{0.5}", low), "{N+0.5}", high);
                }
                return no_k;
            }
            return *v;
        });
    if (!k) {
        con.report(input_ended);
        return exit_input_ended;
    }

    const estimate::Estimate e = std::get<estimate::Estimate>(estimate::estimate(*r, *n, *k));
    con.write(result_line(label_uniform, e.T, e.uniform_lower, e.uniform_upper, fmt) +
              result_line(label_normal, e.M, e.normal_lower, e.normal_upper, fmt) + "\n");
    con.write(prompt_end);
    std::string ignored;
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
    std::string s;
    for (const std::string_view t :
         {prompt_r, prompt_n, prompt_k, label_uniform, label_normal, label_interval, prompt_end, refuse_r,
          refuse_n, refuse_k, refuse_k_edge, input_ended, output_failed}) {
        s += t;
    }
    return s;
}

}  // namespace truescore
