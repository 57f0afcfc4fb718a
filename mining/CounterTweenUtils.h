#pragma once
// Numbers that count on a text label: the money counter, the tally's piece counts and prices.

#include <cstdint>

#include "engine/tween/Tween.h"
#include "engine/ui/NumberFormat.h"

namespace engine {
class Text;
}  // namespace engine

namespace drill {

class CounterTweenUtils {
public:
    // Counts the label from fromValue to endValue over duration seconds with the default ease.
    // With the separator the digits are grouped in the given culture (the invariant one when
    // none is given: 1,234,567); without it they are plain (1234567). The label keeps its text
    // until the first update. The label is the tween's target: killing its tweens kills the
    // counter, and destroying it drops the counter.
    static engine::Tween DOCounter(engine::Text& target, std::int32_t fromValue,
                                   std::int32_t endValue, float duration,
                                   bool addThousandsSeparator = true,
                                   const engine::NumberCulture* culture = nullptr);
};

}  // namespace drill
