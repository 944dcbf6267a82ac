// Reads an item score matrix as CSV on stdin and prints its item analysis
// (estimate::analyse_item_cells, on the cells as the program holds them:
// bytes while they are whole from 0 to 254) at full precision, for
// tests/reference/items_reference.py.  The first line holds the items'
// maxima (a blank cell: unknown; the line "-": no points row), each line
// after it an examinee's scores (a blank cell: missing).  The test's alpha
// (estimate::cronbach_alpha_of_cells) is the reliability and the alpha given.
// Prints one "name value" line a figure, "NA" for nothing; status 2 when a
// cell is not a number.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "estimate/item_cells.hpp"
#include "estimate/items.hpp"
#include "estimate/reliability.hpp"
#include "number_text/reader.hpp"
#include "number_text/shortest.hpp"

namespace {

using Cells = std::vector<std::optional<double>>;

// The cells of one line; nothing when a filled cell is not a number.
std::optional<Cells> cells_of(std::string_view line)
{
    Cells cells;
    for (;;) {
        const std::size_t comma = line.find(',');
        const std::string_view cell = line.substr(0, comma);
        if (cell.empty()) {
            cells.emplace_back();
        } else if (const std::optional<double> x = numbers::parse_decimal(cell, numbers::NumberFormat{})) {
            cells.push_back(x);
        } else {
            return std::nullopt;
        }
        if (comma == std::string_view::npos) {
            return cells;
        }
        line.remove_prefix(comma + 1);
    }
}

void print(const std::string& name, std::optional<double> value)
{
    const std::string text =
        value ? numbers::format_shortest(*value, numbers::NumberFormat{}, numbers::Notation::general) : "NA";
    std::printf("%s %s\n", name.c_str(), text.c_str());
}

void print_item(std::size_t j, const estimate::ItemFigures& item)
{
    const std::string p = "item" + std::to_string(j + 1) + ".";
    print(p + "answered", static_cast<double>(item.answered));
    print(p + "blanks", static_cast<double>(item.blanks));
    print(p + "blank_share", item.blank_share);
    print(p + "mean", item.mean);
    print(p + "sd", item.sd);
    print(p + "maximum", item.maximum);
    print(p + "maximum_from_points", item.maximum_source == estimate::MaximumSource::points_row ? 1.0 : 0.0);
    print(p + "difficulty", item.difficulty);
    print(p + "item_total", item.item_total);
    print(p + "item_rest", item.item_rest);
    print(p + "alpha_if_dropped", item.alpha_if_dropped);
    print(p + "dichotomous", item.dichotomous ? 1.0 : 0.0);
    print(p + "upper_lower", item.upper_lower);
    print(p + "weak", item.weak ? 1.0 : 0.0);
    print(p + "all_same", item.all_same ? 1.0 : 0.0);
    print(p + "raises_alpha", item.raises_alpha ? 1.0 : 0.0);
    std::string frequencies;
    for (const estimate::Frequency& f : item.frequencies) {
        frequencies +=
            (frequencies.empty() ? "" : ";") +
            numbers::format_shortest(f.value, numbers::NumberFormat{}, numbers::Notation::general) + ":" +
            std::to_string(f.count);
    }
    std::printf("%sfrequencies %s\n", p.c_str(), frequencies.empty() ? "NA" : frequencies.c_str());
}

}  // namespace

int main()
{
    std::string line;
    if (!std::getline(std::cin, line)) {
        return 2;
    }
    Cells maxima;
    if (line != "-") {
        std::optional<Cells> read = cells_of(line);
        if (!read) {
            return 2;
        }
        maxima = *read;
    }
    estimate::ItemCells cells;
    std::size_t items = maxima.size();
    while (std::getline(std::cin, line)) {
        std::optional<Cells> row = cells_of(line);
        if (!row || (items != 0 && row->size() != items)) {
            return 2;
        }
        items = row->size();
        for (const std::optional<double>& cell : *row) {
            cells.push_back(cell);
        }
        cells.count_last_row(items);
    }
    const estimate::Reliability reliability = estimate::cronbach_alpha_of_cells(cells, items);
    const std::optional<double> alpha =
        reliability.estimate ? std::optional<double>(reliability.estimate->alpha) : std::nullopt;
    const estimate::ItemAnalysis analysis =
        estimate::analyse_item_cells(cells, items, maxima, alpha.value_or(0.0), alpha);
    print("alpha", alpha);
    for (std::size_t j = 0; j < analysis.items.size(); ++j) {
        print_item(j, analysis.items[j]);
    }
    const estimate::TestFigures& test = analysis.test;
    print("test.examinees", static_cast<double>(test.examinees));
    print("test.mean", test.mean);
    print("test.sd", test.sd);
    print("test.lowest", test.lowest);
    print("test.highest", test.highest);
    print("test.sem", test.sem);
    print("test.split_half", test.split_half);
    return 0;
}
