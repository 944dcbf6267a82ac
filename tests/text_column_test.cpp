#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "text_column.hpp"

namespace {

// Ends kept modulo 16, so that a few hundred bytes pass its multiples as a
// column past 4 GiB passes 2^32: empty texts, texts that pass one multiple
// and texts longer than two, pushed one by one and appended from columns
// of their own (which pass multiples too), read back whole.
TEST(TextColumn, TextsPastTheEndsBitsReadBackWhole)
{
    std::mt19937 random(17);
    std::vector<std::string> expected;
    scoring::BasicTextColumn<4> column;
    const auto text = [&] {
        const std::size_t length = random() % 4 == 0   ? 0
                                   : random() % 3 == 0 ? 20 + random() % 30
                                                       : random() % 9;
        std::string t;
        for (std::size_t i = 0; i < length; ++i) {
            t += static_cast<char>('a' + random() % 26);
        }
        return t;
    };
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 7; ++i) {
            expected.push_back(text());
            column.push_back(expected.back());
        }
        scoring::BasicTextColumn<4> more;
        for (int i = 0; i < 5; ++i) {
            expected.push_back(text());
            more.push_back(expected.back());
        }
        column.append(more);
    }
    ASSERT_EQ(column.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(column[i], expected[i]) << "text " << i;
    }
    // Appended to an empty column, and an empty one appended: the same.
    scoring::BasicTextColumn<4> copy;
    copy.append(column);
    copy.append(scoring::BasicTextColumn<4>());
    ASSERT_EQ(copy.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(copy[i], expected[i]) << "text " << i;
    }
}

}  // namespace
