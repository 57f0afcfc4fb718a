/*
 * Pins down the edges of two list helpers: Push, which appends up to a bound and shifts once it is
 * reached, and GetRandom, which picks an element from a range of indexes. Small case tables cover
 * the results, and calls with unusable arguments must throw.
 */
#include "framework/CollectionExtensions.h"

#include <gtest/gtest.h>

#include <set>

namespace drill {
namespace {

using Strings = std::vector<std::string>;

TEST(CollectionExtensions, PushAppendsBelowTheBoundAndShiftsAtIt) {
    struct Case {
        Strings before;
        int maxCount;
        Strings after;
    };
    // A list longer than the bound keeps its length. With maxCount 3, a b c e shifts within slots
    // 0 to 2, d lands in slot 2, and e in slot 3 stays.
    for (const Case& c : std::vector<Case>{
             {{"a", "b", "c"}, 3, {"b", "c", "d"}},
             {{"a", "b"}, 3, {"a", "b", "d"}},
             {{"a", "b", "c", "e"}, 3, {"b", "c", "d", "e"}},
             {{}, 1, {"d"}},
         }) {
        Strings list = c.before;
        CollectionExtensions::Push(list, std::string("d"), c.maxCount);
        EXPECT_EQ(list, c.after) << "maxCount " << c.maxCount;
    }
    Strings list{"a"};
    EXPECT_THROW(CollectionExtensions::Push(list, std::string("d"), 0), std::invalid_argument);
}

TEST(CollectionExtensions, GetRandomPicksOnlyInsideItsRange) {
    engine::Random random(7);
    const std::vector<int> five{10, 11, 12, 13, 14};
    struct Case {
        int min, max;
        std::set<int> allowed;
    };
    // A max of 0 means the end of the list, so {2, 0} allows indexes 2 to 4. Otherwise max is
    // exclusive: {1, 3} allows indexes 1 and 2.
    for (const Case& c :
         std::vector<Case>{{0, 0, {10, 11, 12, 13, 14}}, {2, 0, {12, 13, 14}}, {1, 3, {11, 12}}}) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            int index = -1;
            const int v = CollectionExtensions::GetRandom(five, random, index, c.min, c.max);
            EXPECT_EQ(v, five[index]);
            seen.insert(v);
        }
        EXPECT_EQ(seen, c.allowed) << "[" << c.min << ", " << c.max << ")";
    }
    for (int i = 0; i < 50; ++i) EXPECT_LT(CollectionExtensions::GetRandom(five, random), 15);
    EXPECT_THROW(CollectionExtensions::GetRandom(std::vector<int>{}, random), std::out_of_range);
    // Index 5 is one past the last element, so the range is empty.
    EXPECT_THROW(CollectionExtensions::GetRandom(five, random, 5, 0), std::out_of_range);
}

}  // namespace
}  // namespace drill
