#pragma once

// The label of a class of the scores' frequency table, as the workbook, the
// picture and the JSON show it.

#include <cstddef>
#include <string>

#include "estimate/distribution.hpp"
#include "number_text/format.hpp"

namespace report {

// The label of table.classes[c], its bounds written shortest in fmt: where every class is one point, the
// point
// ("7"); where every bound and score is whole, the points the class holds,
// as schools write them ("90-99", and "90-100" for a last class closed at
// the top); else both bounds ("72.5-75"), the class holding its lower bound
// and, but for a last class closed at the top, not its upper one.  Assumes
// c < table.classes.size().
std::string class_label(const estimate::Distribution& table, std::size_t c, const numbers::NumberFormat& fmt);

}  // namespace report
