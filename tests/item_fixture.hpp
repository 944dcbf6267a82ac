#pragma once

// An item analysis with figures chosen by hand, for the tests of what is
// written of it: four items, the first weak, the second all right, the
// third unflagged, the fourth (scored 0 to 2, its maximum from a points
// row) weak and raising alpha.

#include "estimate/items.hpp"

namespace itemtest {

inline estimate::ItemAnalysis four_items()
{
    estimate::ItemAnalysis a;
    estimate::ItemFigures weak;
    weak.answered = 38;
    weak.blanks = 2;
    weak.blank_share = 0.05;
    weak.mean = 0.25;
    weak.sd = 0.4385290096535146;
    weak.maximum = 1;
    weak.difficulty = 0.25;
    weak.item_total = 0.3;
    weak.item_rest = 0.1;
    weak.alpha_if_dropped = 0.812;
    weak.dichotomous = true;
    weak.upper_lower = -0.1;
    weak.frequencies = {{0, 28}, {1, 10}};
    weak.weak = true;

    estimate::ItemFigures same;
    same.answered = 40;
    same.mean = 1;
    same.sd = 0;
    same.maximum = 1;
    same.difficulty = 1;
    same.dichotomous = true;
    same.upper_lower = 0;
    same.frequencies = {{1, 40}};
    same.all_same = true;

    estimate::ItemFigures good = weak;
    good.blanks = 0;
    good.item_rest = 0.55;
    good.alpha_if_dropped = 0.75;
    good.weak = false;

    estimate::ItemFigures two;
    two.answered = 40;
    two.mean = 1.5;
    two.sd = 0.5;
    two.maximum = 2;
    two.maximum_source = estimate::MaximumSource::points_row;
    two.difficulty = 0.75;
    two.item_total = 0.125;
    two.item_rest = -0.0625;
    two.alpha_if_dropped = 0.8384;
    two.frequencies = {{0.5, 20}, {2, 20}};
    two.weak = true;
    two.raises_alpha = true;

    a.items = {weak, same, good, two};
    a.test.examinees = 40;
    a.test.mean = 12.25;
    a.test.sd = 3;
    a.test.lowest = 4;
    a.test.highest = 19.5;
    a.test.sem = 2.5;
    a.test.split_half = 0.8;
    return a;
}

}  // namespace itemtest
