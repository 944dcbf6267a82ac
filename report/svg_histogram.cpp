/*
 * Draws a score distribution as a histogram panel, appended to SVG text that the caller opens and
 * closes. histogram_height gives the room the panel takes and append_histogram draws it downwards
 * from a given top; both treat a table without classes as no panel, and they must go on agreeing
 * or the caller's picture is sized wrongly. Heights all come from one mapping scaled to the
 * highest count, and the classes share the plot's width equally.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "number_text/shortest.hpp"
#include "report/cells.hpp"
#include "report/class_label.hpp"
#include "report/detail/svg_parts.hpp"
#include "words/distribution_words.hpp"

namespace report::detail {
namespace {

// Must leave room below plot_bottom for the labels and the axis name, the lowest text, which sits
// at 240 + 40 = 280.
constexpr double panel_height = 300;
constexpr double plot_left = 70, plot_right = svg_width - 30;
constexpr double plot_top = 70, plot_bottom = 240;  // from the panel's top
constexpr double character_width = 7;               // of a narrow character at 12 pixels

// The step of the count axis: the least of 1, 2, 5 x 10^k that marks the
// highest count in at most 5 steps.
std::size_t count_step(std::size_t highest)
{
    // The steps rise within a decade and from one to the next, so the first that reaches is the
    // least. For a highest count of 37, 1, 2 and 5 reach at most 25, and 10 reaches 50, so the
    // step is 10.
    for (std::size_t decade = 1;; decade *= 10) {
        const std::array<std::size_t, 3> steps{decade, 2 * decade, 5 * decade};
        const auto* step =
            std::find_if(steps.begin(), steps.end(), [highest](std::size_t s) { return s * 5 >= highest; });
        if (step != steps.end()) {
            return *step;
        }
    }
}

}  // namespace

double histogram_height(const estimate::Distribution& table)
{
    return table.classes.empty() ? 0 : panel_height;
}

void append_histogram(std::string& s, const estimate::Distribution& table, double top,
                      const numbers::NumberFormat& fmt, words::Lang lang)
{
    if (table.classes.empty()) {
        return;
    }
    const words::DistributionWords& w = words::distribution_words;
    const std::size_t n = table.classes.size();
    // Starts at 1 because y_of divides by it, and the counts may all be 0.
    std::size_t highest = 1;
    std::vector<std::string> labels;
    std::size_t widest = 1;
    for (std::size_t c = 0; c < n; ++c) {
        highest = std::max(highest, table.classes[c].count);
        labels.push_back(class_label(table, c, fmt));
        // Measured before escaping, since an entity such as &lt; shows as a single character.
        widest = std::max(widest, display_width(labels.back()));
    }
    const double bar = (plot_right - plot_left) / static_cast<double>(n);
    const double y0 = top + plot_top, y1 = top + plot_bottom;
    // SVG's y grows downwards, so a count of 0 lies at y1 and the highest at y0. With top 0 and a
    // highest count of 10, a count of 5 lies at 240 - 170 * 5 / 10 = 155.
    const auto y_of = [&](std::size_t count) {
        return y1 - (y1 - y0) * static_cast<double>(count) / static_cast<double>(highest);
    };
    s += fmt::format(
        "<g class=\"distribution\">\n<line x1=\"16\" y1=\"{0}\" x2=\"{1}\" y2=\"{0}\" stroke=\"#c0c0c0\"/>\n",
        num(top + 10), num(svg_width - 16));
    const std::string width = numbers::format_shortest(table.width, fmt, numbers::Notation::general);
    s += fmt::format("<text x=\"16\" y=\"{}\" font-size=\"15\" font-weight=\"bold\">{}</text>\n",
                     num(top + 40), escape(words::fill(w.panel_title(lang), {{"width", width}})));
    // The count axis: its grid and numbers, its name turned upright.
    const std::size_t step = count_step(highest);
    // Drawn before the bars, because SVG paints later elements over earlier ones.
    for (std::size_t k = 0; k <= highest; k += step) {
        s += fmt::format(
            "<line x1=\"{0}\" y1=\"{1}\" x2=\"{2}\" y2=\"{1}\" stroke=\"#e0e0e0\"/>"
            "<text x=\"{3}\" y=\"{4}\" text-anchor=\"end\">{5}</text>\n",
            num(plot_left), num(y_of(k)), num(plot_right), num(plot_left - 6), num(y_of(k) + 4), k);
    }
    s += fmt::format("<text transform=\"translate(28 {}) rotate(-90)\" text-anchor=\"middle\">{}</text>\n",
                     num((y0 + y1) / 2), escape(w.axis_count(lang)));
    // The bars, side by side, each with its count and tooltip.
    const bool counts_fit = bar >= character_width * 3;
    for (std::size_t c = 0; c < n; ++c) {
        const estimate::ScoreClass& k = table.classes[c];
        const double x = plot_left + bar * static_cast<double>(c);
        s += fmt::format(
            "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#4e81bd\" stroke=\"#ffffff\">"
            "<title>{}</title></rect>",
            num(x), num(y_of(k.count)), num(bar), num(y1 - y_of(k.count)),
            escape(words::fill(w.bar_tip(lang), {{"label", labels[c]}, {"count", std::to_string(k.count)}})));
        if (counts_fit && k.count > 0) {
            s += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>", num(x + bar / 2),
                             num(y_of(k.count) - 4), k.count);
        }
        s += "\n";
    }
    // The base line comes after the bars so that their white outlines do not cover it.
    s += fmt::format("<line x1=\"{0}\" y1=\"{1}\" x2=\"{2}\" y2=\"{1}\" stroke=\"#404040\"/>\n",
                     num(plot_left), num(y1), num(plot_right));
    // The labels: every every-th, where each would not fit under its bar.
    const auto every =
        static_cast<std::size_t>(std::ceil((character_width * static_cast<double>(widest) + 6) / bar));
    // A step of 0 would never end the loop, so it is held to at least 1.
    for (std::size_t c = 0; c < n; c += std::max<std::size_t>(every, 1)) {
        s += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n",
                         num(plot_left + bar * (static_cast<double>(c) + 0.5)), num(y1 + 16),
                         escape(labels[c]));
    }
    s += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n</g>\n",
                     num((plot_left + plot_right) / 2), num(y1 + 40), escape(w.axis_scores(lang)));
}

}  // namespace report::detail
