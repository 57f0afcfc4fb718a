/*
 * Checks the text made from numbers: integers grouped by thousands, and floats without a needless
 * decimal point.
 */
#include "engine/ui/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(NumberFormat, GroupedNumbersPutASeparatorBeforeEveryThreeDigits) {
    // A minus sign is not a digit, so -999 gets no separator. The smallest value has no positive
    // counterpart in 64 bits, so it cannot simply be negated first.
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1500, "1,500"},
        {1234567, "1,234,567"},
        {-1500, "-1,500"},
        {-999, "-999"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::formatGrouped(c.value), c.text) << c.value;

    engine::NumberCulture dots;
    dots.groupSeparator = ".";
    EXPECT_EQ(engine::formatGrouped(1234567, dots), "1.234.567");
}

TEST(NumberFormat, PlainFloatsShowWholeValuesWithoutADecimalPoint) {
    // 1500000 must not switch to exponent form.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {120.0f, "120"}, {0.0f, "0"}, {-5.0f, "-5"}, {99.5f, "99.5"}, {1500000.0f, "1500000"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::formatPlain(c.value), c.text) << c.value;
}
