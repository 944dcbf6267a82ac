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
#include "estimate/estimate.hpp"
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

// The refusals of a malformed answer: r's names fmt's decimal separator, k's
// the bounds 0.5 and N + 0.5 in fmt.
std::string refuse_r(const numbers::NumberFormat& fmt, Lang lang);
std::string refuse_n(Lang lang);
std::string refuse_k(std::int32_t N, const numbers::NumberFormat& fmt, Lang lang);

// r read with numbers::parse_decimal in fmt and checked by
// estimate::check_reliability.
Answer<double> read_r(std::string_view text, const numbers::NumberFormat& fmt, Lang lang);

// r as a script or a query writes it ('.' for decimals, no grouping), or
// else as the user writes it in fmt; checked as read_r checks it.  Nothing
// when neither reads it or it lies outside [0, 1].
std::optional<double> read_r_either(std::string_view text, const numbers::NumberFormat& fmt);

// N read with numbers::parse_int32 and checked by estimate::check_examinees.
Answer<std::int32_t> read_n(std::string_view text, Lang lang);

// k read with numbers::parse_decimal in fmt and checked by
// estimate::check_rank against N; a k too near either end gets its own
// message.  Assumes N passed read_n.
Answer<double> read_k(std::string_view text, std::int32_t N, const numbers::NumberFormat& fmt, Lang lang);

// The two result lines, without line ends, each figure in F1 with fmt:
// "一様分布：　Mean = 27.6    95%Invl = [21.4, 33.8]" and
// "正規分布：　Mean = 29.6    95%Invl = [23.7, 35.5]".
std::string uniform_line(const estimate::Estimate& e, const numbers::NumberFormat& fmt, Lang lang);
std::string normal_line(const estimate::Estimate& e, const numbers::NumberFormat& fmt, Lang lang);

// Every text the dialogue says (in Japanese), to check that a console can
// show them with any number format's separators.
std::string all_texts();

}  // namespace words
