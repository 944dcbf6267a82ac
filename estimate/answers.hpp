#pragma once

// The three answers of the dialogue (and the page's fields, and the class
// program's --reliability) read from the text a user typed and checked as
// the estimation checks them: the value, or the check it failed.  What a
// refusal says is words/'s to word.  Pure functions; text is UTF-8.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "estimate/estimate.hpp"
#include "number_text/format.hpp"

namespace estimate {

// An answer read and checked: its value, or why it is refused.
template <typename T>
using Reading = std::variant<T, Refusal>;

// r read with numbers::parse_decimal in fmt: Refusal::not_a_number where
// it reads no number, Refusal::reliability where check_reliability refuses
// it.
Reading<double> read_r(std::string_view text, const numbers::NumberFormat& fmt);

// r as a script or a query writes it ('.' for decimals, no grouping), or
// else as the user writes it in fmt; checked as read_r checks it.  Nothing
// when neither reads it or it lies outside [0, 1].
std::optional<double> read_r_either(std::string_view text, const numbers::NumberFormat& fmt);

// N read with numbers::parse_int32: Refusal::not_a_number where it reads no
// 32-bit integer, Refusal::examinees where check_examinees refuses it.
Reading<std::int32_t> read_n(std::string_view text);

// k read with numbers::parse_decimal in fmt: Refusal::not_a_number where
// it reads no number, else check_rank's refusal against N (Refusal::rank or
// Refusal::rank_unresolvable).  Assumes N passed check_examinees.
Reading<double> read_k(std::string_view text, std::int32_t N, const numbers::NumberFormat& fmt);

}  // namespace estimate
