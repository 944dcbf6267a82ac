/*
 * Builds a score class's label from its bounds.
 */
#include "report/class_label.hpp"

#include "number_text/shortest.hpp"

namespace report {

std::string class_label(const estimate::Distribution& table, std::size_t c, const numbers::NumberFormat& fmt)
{
    const estimate::ScoreClass& k = table.classes[c];
    const auto text = [&fmt](double v) { return numbers::format_shortest(v, fmt); };
    if (table.points) {
        return text(k.lower);
    }
    // Of five classes only c = 4 can be closed; its upper bound is then a score it holds, so
    // nothing is subtracted.
    const bool closed = table.top_closed && c + 1 == table.classes.size();
    return text(k.lower) + "-" + text(table.whole && !closed ? k.upper - 1 : k.upper);
}

}  // namespace report
