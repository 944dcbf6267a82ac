#include "report/svg_writer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "report/cells.hpp"
#include "report/detail/svg_parts.hpp"
#include "words/report_words.hpp"
#include "words/words.hpp"
#include "number_text/shortest.hpp"

namespace report {

namespace detail {

// A coordinate: one decimal, never "-0.0".
std::string num(double v)
{
    return fmt::format("{:.1f}", v + 0.0);
}

// Text for an XML text node or attribute value.
std::string escape(std::string_view raw)
{
    // Characters that XML cannot hold are replaced first. The loop then reads text and writes to
    // out, so the '&' of an entity it has just added is not escaped again.
    const std::string text = xml_text(raw);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                    out += "\xEF\xBF\xBD";  // U+FFFD: XML 1.0 has no other controls
                } else {
                    out.push_back(c);
                }
        }
    }
    return out;
}

}  // namespace detail

namespace {

using detail::escape;
using detail::num;
constexpr double width = detail::svg_width;
constexpr double right_margin = 30;
constexpr double header_height = 118;  // title, subtitle, legend, top axis
constexpr double row_height = 18;
constexpr double footer_height = 40;  // bottom axis
constexpr std::size_t label_columns = 24;
// In a long picture the T axis's numbers come again in a band of their own
// after every so many rows, so that the scale stays in view.
constexpr std::size_t rows_per_band = 50;
constexpr double band_height = 18;
// Between the subjects' panels of one picture, a blank band.
constexpr double subject_gap = 24;

constexpr std::string_view uniform_colour = "#6baed6";
constexpr std::string_view uniform_point = "#08519c";
constexpr std::string_view normal_colour = "#fdae6b";
constexpr std::string_view normal_point = "#a63603";

// At most max display columns of text, cut at a character boundary with an
// ellipsis.
std::string shorten(std::string_view text, std::size_t max)
{
    if (display_width(text) <= max) {
        return std::string(text);
    }
    // One column is kept back for the ellipsis, so max must be at least 1, or max - 1 would wrap
    // round. With max 24, thirteen kana take 26 columns and are cut to eleven: those take 22, and
    // a twelfth would pass 23.
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t next = end + 1;
        // Continuation bytes have the form 10xxxxxx, so this moves next to the start of the
        // following character and no character is split.
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
            ++next;
        }
        if (display_width(text.substr(0, next)) > max - 1) {
            break;
        }
        end = next;
    }
    return std::string(text.substr(0, end)) + std::string(words::report_words.ellipsis.ja);
}

// r as given, or alpha's to three decimals.
std::string reliability_text(const scoring::Summary& s, const numbers::NumberFormat& fmt)
{
    return s.source == scoring::ReliabilitySource::given
               ? numbers::format_shortest(s.reliability, fmt, numbers::Notation::general)
               : numbers::format_fixed(s.reliability, 3, fmt);
}

// The T scale: whole tens covering 20 to 80 and every interval.
struct Scale {
    double lo, hi, left, right;
    // Linear from lo at left to hi at right. With 20 to 80 drawn between 42 and 870, T = 50 lies
    // halfway, at 456. hi has to be above lo, which the starting values 20 and 80 in write_svg
    // provide.
    double x(double t) const { return left + (t - lo) / (hi - lo) * (right - left); }
};

// Where everything goes: the examinees with figures in the order drawn
// (by T), their labels, the T scale and the rows' places.
struct Layout {
    std::vector<std::size_t> order;   // rows of the report, lowest T first
    std::vector<std::string> labels;  // as shown, cut to label_columns
    std::vector<std::string> names;   // whole, for the tooltips
    Scale scale{};
    double plot_top = header_height;

    // The top of row n, below the axis bands before it.
    double row_top(std::size_t n) const
    {
        return plot_top + row_height * static_cast<double>(n) +
               band_height * static_cast<double>(n == 0 ? 0 : (n - 1) / rows_per_band);
    }
    double plot_bottom() const { return row_top(std::max<std::size_t>(order.size(), 1) - 1) + row_height; }
};

// Row i's name: its ids joined by spaces (the empty ones left out), or
// without any, its row number from 1.
std::string label_of(const ClassReport& report, std::size_t i)
{
    const scoring::Row& row = report.rows[i];
    std::string name;
    if (report.has_id) {
        name = row.id;
        for (const std::string& id : row.more_ids) {
            if (!id.empty()) {
                name += (name.empty() ? "" : " ") + id;
            }
        }
    }
    return name.empty() ? std::to_string(i + 1) : name;
}

// The layout of report's examinees with figures, sorted (stable) by T: the
// scale holds 20 to 80 and every interval, in whole tens.
Layout layout_of(const ClassReport& report, std::vector<std::size_t> order)
{
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return report.rows[a].figures->T < report.rows[b].figures->T;
    });
    Layout layout;
    std::size_t widest = 2;
    double lo = 20, hi = 80;
    for (const std::size_t i : order) {
        const scoring::Row& row = report.rows[i];
        layout.names.push_back(label_of(report, i));
        layout.labels.push_back(shorten(layout.names.back(), label_columns));
        widest = std::max(widest, display_width(layout.labels.back()));
        const estimate::Estimate& e = *row.figures;
        lo = std::min({lo, e.uniform_lower, e.normal_lower});
        hi = std::max({hi, e.uniform_upper, e.normal_upper});
    }
    layout.order = std::move(order);
    layout.scale = Scale{std::floor(lo / 10) * 10, std::ceil(hi / 10) * 10,
                         16 + 7 * static_cast<double>(widest) + 12, width - right_margin};
    return layout;
}

// The title, the subtitle and the legend.
void append_heading(std::string& s, const ClassReport& report, std::string_view title,
                    const numbers::NumberFormat& fmt)
{
    const words::ReportWords& w = words::report_words;
    const words::Lang lang = report.lang;
    s += fmt::format("<text x=\"16\" y=\"28\" font-size=\"18\" font-weight=\"bold\">{}</text>\n",
                     escape(title));
    s +=
        fmt::format("<text x=\"16\" y=\"50\">{}</text>\n",
                    escape(words::fill(w.subtitle(lang), {{"r", reliability_text(report.summary, fmt)},
                                                          {"n", std::to_string(report.summary.examinees)}})));
    const auto legend = [&](double x, std::string_view fill, std::string_view point, std::string_view text) {
        s += fmt::format("<rect x=\"{}\" y=\"64\" width=\"28\" height=\"8\" fill=\"{}\"/>", num(x), fill);
        s += fmt::format("<circle cx=\"{}\" cy=\"68\" r=\"3.5\" fill=\"{}\"/>", num(x + 14), point);
        s += fmt::format("<text x=\"{}\" y=\"72\">{}</text>\n", num(x + 36), text);
    };
    legend(16, uniform_colour, uniform_point, escape(w.uniform_legend(lang)));
    legend(330, normal_colour, normal_point, escape(w.normal_legend(lang)));
}

// The rows' shading, the grid with its ticks above, below and in every
// band, the T axis's name, the dashed line at 50, and a note where no
// examinee has a score.
void append_grid(std::string& s, const Layout& layout, const numbers::NumberFormat& fmt, words::Lang lang)
{
    const Scale& scale = layout.scale;
    const std::size_t rows = layout.order.size();
    const double plot_top = layout.plot_top;
    const double plot_bottom = layout.plot_bottom();
    for (std::size_t n = 0; n < rows; n += 2) {
        s += fmt::format("<rect x=\"0\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#f3f3f3\"/>\n",
                         num(layout.row_top(n)), num(width), num(row_height));
    }
    for (double t = scale.lo; t <= scale.hi; t += 10) {
        const std::string x = num(scale.x(t));
        const std::string tick = escape(numbers::format_shortest(t, fmt, numbers::Notation::general));
        s += fmt::format("<line x1=\"{0}\" y1=\"{1}\" x2=\"{0}\" y2=\"{2}\" stroke=\"#d0d0d0\"/>\n", x,
                         num(plot_top), num(plot_bottom));
        s += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n", x, num(plot_top - 8),
                         tick);
        s += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n", x,
                         num(plot_bottom + 18), tick);
        for (std::size_t n = rows_per_band; n < rows; n += rows_per_band) {
            s += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\" fill=\"#606060\">{}</text>\n", x,
                             num(layout.row_top(n) - 5), tick);
        }
    }
    s += fmt::format("<text x=\"16\" y=\"{}\" font-weight=\"bold\">T</text>\n", num(plot_top - 8));
    s += fmt::format(
        "<line x1=\"{0}\" y1=\"{1}\" x2=\"{0}\" y2=\"{2}\" stroke=\"#404040\" stroke-dasharray=\"4 3\"/>\n",
        num(scale.x(50)), num(plot_top - 4), num(plot_bottom + 4));
    if (rows == 0) {
        s += fmt::format("<text x=\"{}\" y=\"{}\">{}</text>\n", num(scale.left + 8), num(plot_top + 13),
                         escape(words::common_words.no_scores(lang)));
    }
}

// The group of the n-th examinee drawn: the tooltip with the two result
// lines, the label, the two intervals and the two estimates.
void append_examinee(std::string& s, const Layout& layout, std::size_t n, const estimate::Estimate& e,
                     const numbers::NumberFormat& fmt, words::Lang lang)
{
    const Scale& scale = layout.scale;
    const double y = layout.row_top(n);
    s += "<g class=\"examinee\"><title>";
    s += escape(layout.names[n]);
    s += "\n";
    s += escape(words::uniform_line({e.T, e.uniform_lower, e.uniform_upper}, fmt, lang));
    s += "\n";
    s += escape(words::normal_line({e.M, e.normal_lower, e.normal_upper}, fmt, lang));
    s += "</title>";
    s += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"end\">{}</text>", num(scale.left - 8),
                     num(y + 13), escape(layout.labels[n]));
    s += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"5\" fill=\"{}\"/>",
                     num(scale.x(e.uniform_lower)), num(y + 3),
                     num(scale.x(e.uniform_upper) - scale.x(e.uniform_lower)), uniform_colour);
    s += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"5\" fill=\"{}\"/>",
                     num(scale.x(e.normal_lower)), num(y + 10),
                     num(scale.x(e.normal_upper) - scale.x(e.normal_lower)), normal_colour);
    s += fmt::format("<circle cx=\"{}\" cy=\"{}\" r=\"3\" fill=\"{}\"/>", num(scale.x(e.T)), num(y + 5.5),
                     uniform_point);
    s += fmt::format("<circle cx=\"{}\" cy=\"{}\" r=\"3\" fill=\"{}\"/></g>\n", num(scale.x(e.M)),
                     num(y + 12.5), normal_point);
}

// A class's picture, its height and where its examinees' rows go; nothing
// where more than svg_max_examinees examinees have a score.
struct Picture {
    Layout layout;
    double examinees_height, height;
};

std::optional<Picture> picture_of(const ClassReport& report)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        if (report.rows[i].figures) {
            order.push_back(i);
        }
    }
    if (order.size() > svg_max_examinees) {
        return std::nullopt;
    }
    Picture picture{layout_of(report, std::move(order)), 0, 0};
    picture.examinees_height = picture.layout.plot_bottom() + footer_height;
    picture.height =
        picture.examinees_height + (report.distribution ? detail::histogram_height(*report.distribution) : 0);
    return picture;
}

void append_svg_start(std::string& s, double height)
{
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"{0}\" height=\"{1}\" "
        "viewBox=\"0 0 {0} {1}\" font-family=\"sans-serif\" font-size=\"12\">\n",
        num(width), num(height));
}

// The picture's drawing from its white ground to its histogram, titled by
// title.
void append_picture(std::string& s, const ClassReport& report, const Picture& picture, std::string_view title,
                    const numbers::NumberFormat& fmt)
{
    const Layout& layout = picture.layout;
    s +=
        fmt::format("<rect width=\"{}\" height=\"{}\" fill=\"#ffffff\"/>\n", num(width), num(picture.height));
    append_heading(s, report, title, fmt);
    append_grid(s, layout, fmt, report.lang);
    for (std::size_t n = 0; n < layout.order.size(); ++n) {
        append_examinee(s, layout, n, *report.rows[layout.order[n]].figures, fmt, report.lang);
    }
    if (report.distribution) {
        detail::append_histogram(s, *report.distribution, picture.examinees_height, fmt, report.lang);
    }
}

}  // namespace

std::optional<std::string> write_svg(const ClassReport& report, const numbers::NumberFormat& fmt)
{
    const std::optional<Picture> picture = picture_of(report);
    if (!picture) {
        return std::nullopt;
    }
    std::string s;
    s.reserve(2000 + 600 * picture->layout.order.size());
    append_svg_start(s, picture->height);
    append_picture(s, report, *picture, words::report_words.title(report.lang), fmt);
    s += "</svg>\n";
    return s;
}

std::optional<std::string> write_subjects_svg(std::span<const ClassReport> reports,
                                              std::span<const std::string> names,
                                              const numbers::NumberFormat& fmt)
{
    std::vector<Picture> pictures;
    double height = 0;
    for (const ClassReport& report : reports) {
        std::optional<Picture> picture = picture_of(report);
        if (!picture) {
            return std::nullopt;
        }
        height += picture->height + (pictures.empty() ? 0 : subject_gap);
        pictures.push_back(std::move(*picture));
    }
    std::string s;
    append_svg_start(s, height);
    double top = 0;
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        const words::Lang lang = reports[p].lang;
        s += fmt::format("<g class=\"subject\" transform=\"translate(0 {})\">\n", num(top));
        append_picture(s, reports[p], pictures[p],
                       words::fill(words::report_words.subject_title(lang),
                                   {{"subject", names[p]}, {"title", words::report_words.title(lang)}}),
                       fmt);
        s += "</g>\n";
        top += pictures[p].height + subject_gap;
    }
    s += "</svg>\n";
    return s;
}

}  // namespace report
