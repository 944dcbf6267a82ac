#pragma once

// The dialogue's words: its questions, refusals and result lines, for the
// console dialogue and the web page alike, so that both ask, refuse and
// answer in the same bytes.  The dialogue speaks Japanese in every locale;
// the page speaks its reader's language.  Pure functions; all text is UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "words/common_words.hpp"
#include "words/language.hpp"
#include "number_text/format.hpp"

namespace words {

struct DialogueWords {
    // The three questions, as the page labels its fields.  The dialogue asks
    // each as prompt(question).
    Text question_r{"信頼性係数", "Reliability coefficient"};
    Text question_n{"受験者総数N", "Number of examinees N"};
    Text question_k{"順位k（1：最下位 <= k <= N：最上位）", "Rank k (1: lowest <= k <= N: highest)"};
    Text input_ended{"入力が終わったため、計算せずに終了します。",
                     "The input ended before the answers; nothing was computed."};
    // {.} is the decimal separator, {0.5} and {N+0.5} numbers, in the user's
    // format.
    Text refusal_r{"信頼性係数は0から1までの数値で入力してください（例：0{.}9）。",
                   "Enter the reliability coefficient as a number from 0 to 1 (e.g. 0{.}9)."};
    Text refusal_n{"受験者総数Nは1から2147483647までの整数で入力してください。",
                   "Enter the number of examinees N as a whole number from 1 to 2147483647."};
    Text refusal_k{"順位kは{0.5}より大きく{N+0.5}より小さい数値で入力してください。",
                   "Enter the rank k as a number greater than {0.5} and less than {N+0.5}."};
    Text refusal_k_edge{"順位kが{0.5}または{N+0.5}に近すぎるため計算できません。",
                        "The rank k is too close to {0.5} or {N+0.5} to be computed."};
    // The result lines: the label, then the mean and the interval.
    Text uniform{"一様分布：　Mean = ", "Uniform:   Mean = "};
    Text normal{"正規分布：　Mean = ", "Normal:    Mean = "};
    Text interval{"    95%Invl = [", "    95%Invl = ["};
};

inline constexpr DialogueWords dialogue_words{};

// question followed by " = ", or "= " when question ends in a full-width
// parenthesis (as the rank's does).  Guarantees: the dialogue's prompt bytes.
std::string prompt(std::string_view question);

// An answer read and checked, or the message that refuses it.
template <typename T>
using Answer = std::variant<T, std::string>;

// reading's value, or refuse(why) for a reading refused for the reason why:
// an answer read elsewhere (estimate::Reading<T>) with its refusal worded.
template <typename T, typename Why, typename Refuse>
Answer<T> answer(const std::variant<T, Why>& reading, Refuse refuse)
{
    if (const T* value = std::get_if<T>(&reading)) {
        return *value;
    }
    return refuse(std::get<Why>(reading));
}

// The refusal of each answer, whichever check it failed, but for a k
// refused only for lying too near its bounds (refuse_k_edge): r's names
// fmt's decimal separator, k's the bounds 0.5 and N + 0.5 in fmt.
std::string refuse_r(const numbers::NumberFormat& fmt, Lang lang);
std::string refuse_n(Lang lang);
std::string refuse_k(std::int32_t N, const numbers::NumberFormat& fmt, Lang lang);

// The refusal of a k between 0.5 and N + 0.5 but too near either to be
// computed, the bounds in fmt.
std::string refuse_k_edge(std::int32_t N, const numbers::NumberFormat& fmt, Lang lang);

// What a result line shows: an estimate and its 95% interval.
struct Interval {
    double mean;
    double lower;
    double upper;
};

// The two result lines, without line ends, each figure in F1 with fmt:
// "一様分布：　Mean = 27.6    95%Invl = [21.4, 33.8]" for T and the uniform
// interval, "正規分布：　Mean = 29.6    95%Invl = [23.7, 35.5]" for M and
// the normal one.
std::string uniform_line(const Interval& uniform, const numbers::NumberFormat& fmt, Lang lang);
std::string normal_line(const Interval& normal, const numbers::NumberFormat& fmt, Lang lang);

// Every text the dialogue says (in Japanese), to check that a console can
// show them with any number format's separators.
std::string all_texts();

}  // namespace words
