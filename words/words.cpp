/*
 * Builds the prompts, refusals and result lines from the constant word tables, holding no state
 * between calls. Refusals that quote a bound or the decimal separator pass through fill, while
 * result lines are joined piece by piece in line().
 */
#include "words/words.hpp"

#include "number_text/f1.hpp"

namespace words {
namespace {

std::string fill_bounds(std::string_view text, std::int32_t N, const numbers::NumberFormat& fmt)
{
    // The keys must match the placeholders in the texts letter for letter. With N = 40 the bounds
    // are 0.5 and 40.5.
    return fill(text, {{"0.5", numbers::format_f1(0.5, fmt)},
                       {"N+0.5", numbers::format_f1(static_cast<double>(N) + 0.5, fmt)}});
}

std::string line(std::string_view label, const Interval& figures, const numbers::NumberFormat& fmt, Lang lang)
{
    std::string s(label);
    s += numbers::format_f1(figures.mean, fmt);
    // This text opens the bracket that the last append closes.
    s += dialogue_words.interval(lang);
    s += numbers::format_f1(figures.lower, fmt);
    s += ", ";
    s += numbers::format_f1(figures.upper, fmt);
    s += "]";
    return s;
}

}  // namespace

std::string prompt(std::string_view question)
{
    std::string s(question);
    // The comparison is by UTF-8 bytes, so an ASCII ")" still gets the leading space.
    s += question.ends_with("）") ? "= " : " = ";
    return s;
}

std::string refuse_r(const numbers::NumberFormat& fmt, Lang lang)
{
    // With a decimal comma, 0{.}9 reads 0,9.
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

std::string refuse_k_edge(std::int32_t N, const numbers::NumberFormat& fmt, Lang lang)
{
    return fill_bounds(dialogue_words.refusal_k_edge(lang), N, fmt);
}

std::string uniform_line(const Interval& uniform, const numbers::NumberFormat& fmt, Lang lang)
{
    return line(dialogue_words.uniform(lang), uniform, fmt, lang);
}

std::string normal_line(const Interval& normal, const numbers::NumberFormat& fmt, Lang lang)
{
    return line(dialogue_words.normal(lang), normal, fmt, lang);
}

std::string all_texts()
{
    // The " = " comes from prompt(), not from a field of dialogue_words, so it is added here by
    // hand.
    return all_of(dialogue_words, Lang::ja) + " = " + std::string(common_words.press_enter.ja) +
           std::string(common_words.output_failed.ja);
}

}  // namespace words
