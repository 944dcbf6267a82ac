#include "words/words.hpp"

#include <optional>

#include "number_text/f1.hpp"
#include "number_text/reader.hpp"

namespace words {
namespace {

std::string fill_bounds(std::string_view text, std::int32_t N, const numbers::NumberFormat& fmt)
{
    return fill(text, {{"0.5", numbers::format_f1(0.5, fmt)},
                       {"N+0.5", numbers::format_f1(static_cast<double>(N) + 0.5, fmt)}});
}

std::string line(std::string_view label, double mean, double lower, double upper,
                 const numbers::NumberFormat& fmt, Lang lang)
{
    std::string s(label);
    s += numbers::format_f1(mean, fmt);
    s += dialogue_words.interval(lang);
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

std::string refuse_r(const numbers::NumberFormat& fmt, Lang lang)
{
    return fill(dialogue_words.refusal_r(lang), {{".", fmt.decimal}});
}

std::string refuse_n(Lang lang)
{
    return std::string(dialogue_words.refusal_n(lang));
}

std::string refuse_k(std::int32_t N, const numbers::NumberFormat& fmt, Lang lang)
{
    return fill_bounds(dialogue_words.refusal_k(lang), N, fmt);
}

Answer<double> read_r(std::string_view text, const numbers::NumberFormat& fmt, Lang lang)
{
    const std::optional<double> v = numbers::parse_decimal(text, fmt);
    if (!v || estimate::check_reliability(*v)) {
        return refuse_r(fmt, lang);
    }
    return *v;
}

std::optional<double> read_r_either(std::string_view text, const numbers::NumberFormat& fmt)
{
    std::optional<double> r = numbers::parse_decimal(text, numbers::NumberFormat{});
    if (!r) {
        r = numbers::parse_decimal(text, fmt);
    }
    if (!r || estimate::check_reliability(*r)) {
        return std::nullopt;
    }
    return r;
}

Answer<std::int32_t> read_n(std::string_view text, Lang lang)
{
    const std::optional<std::int32_t> v = numbers::parse_int32(text);
    if (!v || estimate::check_examinees(*v)) {
        return refuse_n(lang);
    }
    return *v;
}

Answer<double> read_k(std::string_view text, std::int32_t N, const numbers::NumberFormat& fmt, Lang lang)
{
    const std::optional<double> v = numbers::parse_decimal(text, fmt);
    if (!v) {
        return refuse_k(N, fmt, lang);
    }
    if (const std::optional<estimate::Refusal> refusal = estimate::check_rank(*v, N)) {
        if (*refusal == estimate::Refusal::rank_unresolvable) {
            return fill_bounds(dialogue_words.refusal_k_edge(lang), N, fmt);
        }
        return refuse_k(N, fmt, lang);
    }
    return *v;
}

std::string uniform_line(const estimate::Estimate& e, const numbers::NumberFormat& fmt, Lang lang)
{
    return line(dialogue_words.uniform(lang), e.T, e.uniform_lower, e.uniform_upper, fmt, lang);
}

std::string normal_line(const estimate::Estimate& e, const numbers::NumberFormat& fmt, Lang lang)
{
    return line(dialogue_words.normal(lang), e.M, e.normal_lower, e.normal_upper, fmt, lang);
}

std::string all_texts()
{
    return all_of(dialogue_words, Lang::ja) + " = " + std::string(common_words.press_enter.ja) +
           std::string(common_words.output_failed.ja);
}

}  // namespace words
