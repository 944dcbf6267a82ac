/*
 * Each reader parses the text first and passes only a parsed value to its check from estimate.hpp,
 * so text that is no number is refused before its range is looked at. read_n has to come before
 * read_k, whose rank is checked against the N already accepted.
 */
#include "estimate/answers.hpp"

#include "number_text/reader.hpp"

namespace estimate {

Reading<double> read_r(std::string_view text, const numbers::NumberFormat& fmt)
{
    const std::optional<double> r = numbers::parse_decimal(text, fmt);
    if (!r) {
        return Refusal::not_a_number;
    }
    if (const std::optional<Refusal> refusal = check_reliability(*r)) {
        return *refusal;
    }
    return *r;
}

std::optional<double> read_r_either(std::string_view text, const numbers::NumberFormat& fmt)
{
    // The plain format goes first, so a text both formats can read takes its plain value. fmt is
    // tried only where that parse fails, not where the plain value fails check_reliability.
    std::optional<double> r = numbers::parse_decimal(text, numbers::NumberFormat{});
    if (!r) {
        r = numbers::parse_decimal(text, fmt);
    }
    if (!r || check_reliability(*r)) {
        return std::nullopt;
    }
    return r;
}

Reading<std::int32_t> read_n(std::string_view text)
{
    const std::optional<std::int32_t> N = numbers::parse_int32(text);
    if (!N) {
        return Refusal::not_a_number;
    }
    if (const std::optional<Refusal> refusal = check_examinees(*N)) {
        return *refusal;
    }
    return *N;
}

Reading<double> read_k(std::string_view text, std::int32_t N, const numbers::NumberFormat& fmt)
{
    const std::optional<double> k = numbers::parse_decimal(text, fmt);
    if (!k) {
        return Refusal::not_a_number;
    }
    if (const std::optional<Refusal> refusal = check_rank(*k, N)) {
        return *refusal;
    }
    return *k;
}

}  // namespace estimate
