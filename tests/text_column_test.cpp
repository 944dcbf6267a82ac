#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "scoring/text_column.hpp"

namespace {

using Column = scoring::PackedTexts<4>;

// Ends kept modulo 16, so that a few hundred bytes pass its multiples as a
// column past 4 GiB passes 2^32: empty texts, texts that pass one multiple
// and texts longer than two, pushed one by one and appended from columns
// of their own (which pass multiples too), copied or moved in as parts, and
// pushed after those parts: read back whole, in order.
TEST(TextColumn, TextsPastTheEndsBitsReadBackWhole)
{
    std::mt19937 random(17);
    std::vector<std::string> expected;
    Column column;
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
        Column more;
        for (int i = 0; i < 5; ++i) {
            expected.push_back(text());
            more.push_back(expected.back());
        }
        if (round % 3 == 0) {
            column.append(more);
        } else {
            column.append(std::move(more));
            ASSERT_EQ(more.size(), 0U);  // NOLINT(bugprone-use-after-move): left empty, as promised
        }
    }
    ASSERT_EQ(column.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(column[i], expected[i]) << "text " << i;
    }
    // Appended to an empty column, and an empty one appended: the same.
    Column copy;
    copy.append(column);
    copy.append(Column());
    ASSERT_EQ(copy.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(copy[i], expected[i]) << "text " << i;
    }
    // A column of parts moved whole into an empty one, which takes all its
    // parts and pushes after them; the column moved is left empty.
    Column parts;
    parts.append(std::move(column));
    ASSERT_EQ(column.size(), 0U);  // NOLINT(bugprone-use-after-move): left empty, as promised
    parts.push_back("after");
    ASSERT_EQ(parts.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(parts[i], expected[i]) << "text " << i;
    }
    ASSERT_EQ(parts[expected.size()], "after");
    expected.emplace_back("after");
    // Appended to itself, copied and moved: its texts twice, then four
    // times.  A column moved into itself keeps its texts.
    // NOLINTBEGIN(bugprone-use-after-move,performance-move-const-arg)
    parts.append(parts);
    parts.append(std::move(parts));
    ASSERT_EQ(parts.size(), 4 * expected.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        ASSERT_EQ(parts[i], expected[i % expected.size()]) << "text " << i;
    }
    // NOLINTEND(bugprone-use-after-move,performance-move-const-arg)
}

}  // namespace
