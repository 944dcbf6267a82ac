#pragma once

// How a test's scores spread: the frequency table of the scores present,
// in classes of one width.  Pure: no locale, no text (the labels are the
// writers', report/class_label.hpp).

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace estimate {

// One class of scores: [lower, upper), or [lower, upper] for the last class
// of a table whose top is closed (Distribution::top_closed).
struct ScoreClass {
    double lower = 0, upper = 0;
    std::size_t count = 0;        // scores in the class
    double share = 0;             // count / the scores present
    std::size_t cumulative = 0;   // scores in this class and those below it
    double cumulative_share = 0;  // cumulative / the scores present (exactly 1 in the last class)

    friend bool operator==(const ScoreClass&, const ScoreClass&) = default;
};

struct Distribution {
    double width = 0;
    // Every class is one whole point (width 1, every score whole): the
    // classes are the points themselves, 0, 1, ..., 10, the top one
    // half-open like the others.
    bool points = false;
    // The last class holds its upper bound: 90-100 on a 100-point test.
    bool top_closed = false;
    // Every bound and every score is a whole number: a class [90, 100)
    // holds the points 90 to 99, as schools write it ("90-99").
    bool whole = false;
    std::vector<ScoreClass> classes;  // ascending, adjacent, none left out (count 0 kept)
};

// The most classes a table holds: a width finer than that asks for a table
// no reader takes in.
inline constexpr std::size_t max_classes = 1000;

// The width a table of scores from lowest to highest takes by default, on a
// test whose scale runs to maximum where it is known (maximum >= highest
// assumed where given): over the span, from lowest (from 0 when the
// maximum is known and lowest is not below 0) to the larger of highest and
// maximum, width 1 where the span is at most 20 points, else the smallest
// of 1, 2, 5 x 10^k that makes at most 15 classes of it: 10 for a 100-point
// test, 5 for a 50-point one, 2 for a 30-point one.  Always a whole number.
// Assumes finite arguments, lowest <= highest.
double default_width(double lowest, double highest, std::optional<double> maximum);

// The frequency table of the present scores in classes of width (by
// default default_width's), up to maximum, the test's highest possible
// score, where it is known.
//
// The classes: [i w, (i + 1) w) for whole i, from the one that holds the
// lowest score to the one that holds the larger of the highest score and
// maximum, none left out between.  Where that top is a bound, i w, and
// the maximum is known or some score lies below the top, the top falls in
// the class below it, closed at the top: 90-100, not a class 100-110 of
// its own (schools' 0-9, 10-19, ..., 90-100), so that a full mark is in the
// top class whatever the others scored; except where each class is one
// whole point (Distribution::points).  Bounds carry no drift: a width with at
// most 9 decimals (0.1, 0.5, 2.5) is taken as m / 10^d with m and d whole,
// and bound i is (i m) / 10^d, the double nearest the decimal bound (3 x
// 0.1 gives the bound 0.3, the double a text "0.3" reads as); a score is
// placed by comparing it with those bounds, so 0.3 falls in [0.3, 0.4).
// Another width gives the bounds i w.  Shares are counts over the scores
// present.
//
// Returns nothing where the classes would be more than max_classes, or a
// bound beyond 2^52 widths from 0; an empty table (no classes) where no
// score is present.  Throws std::invalid_argument when a present score or
// maximum is not finite, or width is not a finite number above 0.
std::optional<Distribution> distribute(std::span<const std::optional<double>> scores,
                                       std::optional<double> maximum,
                                       std::optional<double> width = std::nullopt);

// The frequency table of scores in table's classes: its width, flags and
// bounds kept, every class counted again from scores, so that the tables of
// a year's classes, each recounted in the year's table, compare class by
// class (the empty ones kept).  A score goes where distribute would put it:
// in the first class whose upper bound is above it, the top score in the
// last class.  Shares are counts over the scores present (0 where none is).
//
// Throws std::invalid_argument when a present score lies outside the
// table's classes (below the first's lower bound or above the last's upper
// one), as any does where table has no class: scores must be a part of
// the scores table was made of.
Distribution recount(const Distribution& table, std::span<const std::optional<double>> scores);

}  // namespace estimate
