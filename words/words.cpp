#include "words.hpp"

namespace words {
namespace {

constexpr std::string_view label_uniform = "一様分布：　Mean = ";
constexpr std::string_view label_normal = "正規分布：　Mean = ";
constexpr std::string_view label_interval = "    95%Invl = [";

// {0.5} and {N+0.5} stand for numbers in the user's format.
constexpr std::string_view refusal_r = "信頼性係数は0から1までの数値で入力してください（例：0{.}9）。";
constexpr std::string_view refusal_n = "受験者総数Nは1から2147483647までの整数で入力してください。";
constexpr std::string_view refusal_k = "順位kは{0.5}より大きく{N+0.5}より小さい数値で入力してください。";
constexpr std::string_view refusal_k_edge = "順位kが{0.5}または{N+0.5}に近すぎるため計算できません。";

std::string fill(std::string_view text, std::string_view key, std::string_view value)
{
    std::string s(text);
    if (const auto at = s.find(key); at != std::string::npos) {
        s.replace(at, key.size(), value);
    }
    return s;
}

std::string fill_bounds(std::string_view text, std::int32_t N, const numbers::NumberFormat& fmt)
{
    return fill(fill(text, "{0.5}", numbers::format_f1(0.5, fmt)), "{N+0.5}",
                numbers::format_f1(static_cast<double>(N) + 0.5, fmt));
}

std::string line(std::string_view label, double mean, double lower, double upper,
                 const numbers::NumberFormat& fmt)
{
    std::string s(label);
    s += numbers::format_f1(mean, fmt);
    s += label_interval;
    s += numbers::format_f1(lower, fmt);
    s += ", ";
    s += numbers::format_f1(upper, fmt);
    s += "]";
    return s;
}

}  // namespace

std::string prompt(std::string_view question)
{
    std::string s(question);
    s += question.ends_with("）") ? "= " : " = ";
    return s;
}

std::string refuse_r(const numbers::NumberFormat& fmt)
{
    return fill(refusal_r, "{.}", fmt.decimal);
}

std::string refuse_n()
{
    return std::string(refusal_n);
}

std::string refuse_k(std::int32_t N, const numbers::NumberFormat& fmt)
{
    return fill_bounds(refusal_k, N, fmt);
}

Answer<double> read_r(std::string_view text, const numbers::NumberFormat& fmt)
{
    const std::optional<double> v = numbers::parse_decimal(text, fmt);
    if (!v || estimate::check_reliability(*v)) {
        return refuse_r(fmt);
    }
    return *v;
}

Answer<std::int32_t> read_n(std::string_view text)
{
    const std::optional<std::int32_t> v = numbers::parse_int32(text);
    if (!v || estimate::check_examinees(*v)) {
        return refuse_n();
    }
    return *v;
}

Answer<double> read_k(std::string_view text, std::int32_t N, const numbers::NumberFormat& fmt)
{
    const std::optional<double> v = numbers::parse_decimal(text, fmt);
    if (!v) {
        return refuse_k(N, fmt);
    }
    if (const std::optional<estimate::Refusal> refusal = estimate::check_rank(*v, N)) {
        if (*refusal == estimate::Refusal::rank_unresolvable) {
            return fill_bounds(refusal_k_edge, N, fmt);
        }
        return refuse_k(N, fmt);
    }
    return *v;
}

std::string uniform_line(const estimate::Estimate& e, const numbers::NumberFormat& fmt)
{
    return line(label_uniform, e.T, e.uniform_lower, e.uniform_upper, fmt);
}

std::string normal_line(const estimate::Estimate& e, const numbers::NumberFormat& fmt)
{
    return line(label_normal, e.M, e.normal_lower, e.normal_upper, fmt);
}

std::string all_texts()
{
    std::string s;
    for (const std::string_view t : {question_r, question_n, question_k, std::string_view(" = "),
                                     label_uniform, label_normal, label_interval, prompt_end, refusal_r,
                                     refusal_n, refusal_k, refusal_k_edge, input_ended, output_failed}) {
        s += t;
    }
    return s;
}

}  // namespace words
