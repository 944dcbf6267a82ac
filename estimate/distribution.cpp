/*
 * Sorts scores into classes numbered by whole multiples of the width. distribute finds the range
 * in one pass, settles the width, turns the lowest score and the top into class numbers, and
 * counts in a second pass. Bounds both writes the class limits and places the scores, so the two
 * agree to the last bit. recount does no width arithmetic: it searches the bounds stored in a
 * finished table.
 */
#include "estimate/distribution.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace estimate {
namespace {

// 2^52: beyond it not every whole number of widths is a double.
constexpr double bound_limit = 4503599627370496.0;

// The bounds i w, computed without drift where w is a short decimal.
class Bounds {
public:
    explicit Bounds(double w) : w_(w)
    {
        double scale = 1;
        // Keeps the first m / 10^d that gives back w exactly. For 2.5, scale 1 gives m = 3, which
        // fails, and scale 10 gives m = 25, which holds. If none holds, scale_ stays 0 and
        // operator() falls back to i * w.
        for (int d = 0; d <= 9; ++d, scale *= 10) {
            const double m = std::round(w * scale);
            if (m >= 1 && m < bound_limit && m / scale == w) {
                m_ = m;
                scale_ = scale;
                return;
            }
        }
    }
    // Bound i: (i m) / 10^d, or i w for a width that is no short decimal.
    double operator()(std::int64_t i) const
    {
        const auto x = static_cast<double>(i);
        // Multiplying first leaves the division as the only rounding while the whole product is
        // below 2^53: bound 3 of width 0.1 is 3 * 1 / 10 = 0.3, where 3 * 0.1 gives
        // 0.30000000000000004.
        return scale_ == 0 ? x * w_ : x * m_ / scale_;
    }
    // The i with bound(i) <= x < bound(i + 1).  Assumes |x / w| < 2^52.
    std::int64_t index(double x) const
    {
        // The quotient is only a first guess, because it is rounded. 0.3 / 0.1 comes out just
        // under 3 and floors to 2; the second loop then finds 0.3 >= bound(3) and moves on to 3.
        auto i = static_cast<std::int64_t>(std::floor(x / w_));
        while (x < (*this)(i)) {
            --i;
        }
        while (x >= (*this)(i + 1)) {
            ++i;
        }
        return i;
    }

private:
    double w_;
    double m_ = 0;
    double scale_ = 0;  // 10^d; 0 where w is no short decimal
};

bool is_whole(double x)
{
    return std::floor(x) == x;
}

}  // namespace

double default_width(double lowest, double highest, std::optional<double> maximum)
{
    const double top = maximum ? std::max(highest, *maximum) : highest;
    const double bottom = maximum ? std::min(lowest, 0.0) : lowest;
    const double span = top - bottom;
    if (!(span > 20)) {
        return 1;
    }
    // The smallest of 1, 2, 5 x 10^k at or above span / 15.
    // least > 4/3, so decade >= 1: the width is whole.
    const double least = span / 15;
    // A span of 100 gives least 6.67 and decade 1; 1, 2 and 5 all fall short, so the next round
    // tries 10 and returns it. A span of 30 gives least 2 and returns 2.
    double decade = std::pow(10.0, std::floor(std::log10(least)));
    constexpr std::array<double, 3> steps{1, 2, 5};
    for (;; decade *= 10) {
        const auto* step = std::find_if(steps.begin(), steps.end(),
                                        [&](double candidate) { return candidate * decade >= least; });
        if (step != steps.end()) {
            return *step * decade;
        }
    }
}

std::optional<Distribution> distribute(std::span<const std::optional<double>> scores,
                                       std::optional<double> maximum, std::optional<double> width)
{
    if (width && !(std::isfinite(*width) && *width > 0)) {
        throw std::invalid_argument("distribute: the width is not a finite number above 0");
    }
    if (maximum && !std::isfinite(*maximum)) {
        throw std::invalid_argument("distribute: the maximum is not finite");
    }
    std::size_t n = 0;
    double lowest = 0, highest = 0;
    bool all_whole = true;
    for (const std::optional<double>& s : scores) {
        if (!s) {
            continue;
        }
        if (!std::isfinite(*s)) {
            throw std::invalid_argument("distribute: a score is not finite");
        }
        // The first present score replaces the initial 0, which would otherwise pass for a score:
        // 40 and 60 give a lowest of 40.
        lowest = n == 0 ? *s : std::min(lowest, *s);
        highest = n == 0 ? *s : std::max(highest, *s);
        all_whole = all_whole && is_whole(*s);
        ++n;
    }
    Distribution table;
    // With no score present the range is 0 to 0, yet the empty table still gets a width: 10 for a
    // maximum of 100.
    table.width = width ? *width : default_width(lowest, highest, maximum);
    if (n == 0) {
        return table;
    }
    const double w = table.width;
    const double top = maximum ? std::max(highest, *maximum) : highest;
    // (A span beyond the largest double gives the default width infinity.)
    if (!std::isfinite(w) || std::max(std::fabs(lowest), std::fabs(top)) / w >= bound_limit ||
        (top - lowest) / w > static_cast<double>(max_classes) + 1) {
        return std::nullopt;
    }
    // index casts x / w to a 64-bit integer, so it may be asked only after the limits above hold.
    // They test the number of classes loosely; size tests it exactly.
    const Bounds bound(w);
    table.whole = all_whole && is_whole(w);
    table.points = table.whole && w == 1;
    std::int64_t last = bound.index(top);
    // With w = 10 a top of 100 has index 10 and is itself a bound, so the table ends at class 9,
    // 90 to 100. If every score is 100 and no maximum is known, the class 100 to 110 stays.
    table.top_closed = !table.points && bound(last) == top && (maximum || lowest < top);
    if (table.top_closed) {
        --last;
    }
    // A lowest score at the closed top (every score the full mark) is in
    // the top class.
    const std::int64_t first = std::min(bound.index(lowest), last);
    // first is capped at last, so size is at least 1 and the cast cannot wrap.
    const auto size = static_cast<std::size_t>(last - first + 1);
    if (size > max_classes) {
        return std::nullopt;
    }
    table.classes.resize(size);
    for (std::size_t c = 0; c < size; ++c) {
        const auto i = first + static_cast<std::int64_t>(c);
        table.classes[c].lower = bound(i);
        table.classes[c].upper = bound(i + 1);
    }
    for (const std::optional<double>& s : scores) {
        if (s) {
            // A score at a closed top has an index one past the last class; the cap brings 100
            // back from 10 to 9.
            const std::int64_t i = std::min(bound.index(*s), first + static_cast<std::int64_t>(size) - 1);
            ++table.classes[static_cast<std::size_t>(i - first)].count;
        }
    }
    std::size_t cumulative = 0;
    const auto present = static_cast<double>(n);
    for (ScoreClass& c : table.classes) {
        cumulative += c.count;
        c.share = static_cast<double>(c.count) / present;
        c.cumulative = cumulative;
        // Dividing the running count, not adding up shares, makes the last value n / n, exactly 1.
        c.cumulative_share = static_cast<double>(cumulative) / present;
    }
    return table;
}

Distribution recount(const Distribution& table, std::span<const std::optional<double>> scores)
{
    Distribution again = table;
    std::vector<ScoreClass>& classes = again.classes;
    for (ScoreClass& c : classes) {
        c.count = 0;
    }
    std::size_t n = 0;
    for (const std::optional<double>& s : scores) {
        if (!s) {
            continue;
        }
        // The negated test also refuses not-a-number, which fails every comparison. The empty
        // check must come first, since front and back need a class.
        if (classes.empty() || !(*s >= classes.front().lower && *s <= classes.back().upper)) {
            throw std::invalid_argument("recount: a score outside the table's classes");
        }
        // A score on a shared bound goes to the upper class: 20 falls in 20 to 30, not 10 to 20.
        // Only the last upper bound itself finds no class above it, and it is counted in the last
        // one.
        const auto above =
            std::upper_bound(classes.begin(), classes.end(), *s,
                             [](double score, const ScoreClass& c) { return score < c.upper; });
        ++(above == classes.end() ? classes.back() : *above).count;
        ++n;
    }
    std::size_t cumulative = 0;
    // Dividing by 1 where no score is present gives shares of 0 instead of 0 / 0.
    const double present = n == 0 ? 1 : static_cast<double>(n);
    for (ScoreClass& c : classes) {
        cumulative += c.count;
        c.share = static_cast<double>(c.count) / present;
        c.cumulative = cumulative;
        c.cumulative_share = static_cast<double>(cumulative) / present;
    }
    return again;
}

}  // namespace estimate
