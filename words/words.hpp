#pragma once

// The dialogue's words: its questions, refusals and result lines, for the
// console dialogue and the web page alike, so that both ask, refuse and
// answer in the same bytes.  Pure functions; all text is UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "estimate.hpp"
#include "numbers.hpp"

namespace words {

// The three questions, as the page labels its fields.  The dialogue asks
// each as prompt(question).
inline constexpr std::string_view question_r = "信頼性係数";
inline constexpr std::string_view question_n = "受験者総数N";
inline constexpr std::string_view question_k = "順位k（1：最下位 <= k <= N：最上位）";

// question followed by " = ", or "= " when question ends in a full-width
// parenthesis (as the rank's does).  Guarantees: the dialogue's prompt bytes.
std::string prompt(std::string_view question);

inline constexpr std::string_view prompt_end = "Enterキーを押して終了。";
inline constexpr std::string_view input_ended = "入力が終わったため、計算せずに終了します。";
inline constexpr std::string_view output_failed = "出力を書き込めなかったため、終了します。";

// An answer read and checked, or the message that refuses it.
template <typename T>
using Answer = std::variant<T, std::string>;

// The refusals of a malformed answer: r's names fmt's decimal separator, k's
// the bounds 0.5 and N + 0.5 in fmt.
std::string refuse_r(const numbers::NumberFormat& fmt);
std::string refuse_n();
std::string refuse_k(std::int32_t N, const numbers::NumberFormat& fmt);

// r read with numbers::parse_decimal in fmt and checked by
// estimate::check_reliability.
Answer<double> read_r(std::string_view text, const numbers::NumberFormat& fmt);

// N read with numbers::parse_int32 and checked by estimate::check_examinees.
Answer<std::int32_t> read_n(std::string_view text);

// k read with numbers::parse_decimal in fmt and checked by
// estimate::check_rank against N; a k too near either end gets its own
// message.  Assumes N passed read_n.
Answer<double> read_k(std::string_view text, std::int32_t N, const numbers::NumberFormat& fmt);

// The two result lines, without line ends, each figure in F1 with fmt:
// "一様分布：　Mean = 27.6    95%Invl = [21.4, 33.8]" and
// "正規分布：　Mean = 29.6    95%Invl = [23.7, 35.5]".
std::string uniform_line(const estimate::Estimate& e, const numbers::NumberFormat& fmt);
std::string normal_line(const estimate::Estimate& e, const numbers::NumberFormat& fmt);

// Every text above in any number format's place, to check that a console
// can show them.
std::string all_texts();

}  // namespace words
