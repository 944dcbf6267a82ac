#pragma once

// What the picture's parts share (svg_writer.cpp draws the examinees,
// svg_histogram.cpp the scores' spread): its coordinates and texts as SVG
// writes them, and the histogram panel.

#include <string>
#include <string_view>

#include "estimate/distribution.hpp"
#include "number_text/format.hpp"
#include "words/language.hpp"

namespace report::detail {

// The picture's width in pixels.
inline constexpr double svg_width = 900;

// A coordinate: one decimal, never "-0.0".
std::string num(double v);

// Text for an XML text node or attribute value: escaped, and what XML
// cannot hold (cells.hpp: xml_text, control characters) as U+FFFD.
std::string escape(std::string_view raw);

// The height of histogram's panel: nothing (0) for a table without classes.
double histogram_height(const estimate::Distribution& table);

// Appends to s the panel of table from y = top down, histogram_height(table)
// pixels tall and the picture's width: a title with the class width, one bar
// per class (its count over it where there is one, a tooltip with its label
// and count), the labels under them (every so many where they would
// overlap), and the axes' names in lang (words::distribution_words).
// Numbers in fmt.  Appends nothing for a table without classes.
void append_histogram(std::string& s, const estimate::Distribution& table, double top,
                      const numbers::NumberFormat& fmt, words::Lang lang);

}  // namespace report::detail
