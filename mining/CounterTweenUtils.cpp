/*
 * Runs a number on a label by handing the engine's counter tween a writer that formats each value
 * as text.
 */
#include "mining/CounterTweenUtils.h"

#include <optional>
#include <string>

#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace drill {

engine::Tween CounterTweenUtils::DOCounter(engine::Text& target, std::int32_t fromValue,
                                           std::int32_t endValue, float duration,
                                           bool addThousandsSeparator,
                                           const engine::NumberCulture* culture) {
    // Copied, so the counter does not depend on the caller's culture outliving it.
    std::optional<engine::NumberCulture> inUse;
    if (addThousandsSeparator) inUse = culture ? *culture : engine::NumberCulture::Invariant();
    engine::Text* label = &target;
    // The writer holds its own copy of the culture; an empty one means plain digits, so 1234 is
    // written 1,234 in the invariant culture and 1234 without the separator.
    auto write = [label, inUse](int x) {
        label->text = inUse ? engine::formatGrouped(x, *inUse) : std::to_string(x);
    };
    return engine::Tweens::of(target.engine()).counter(fromValue, endValue, duration, write, label);
}

}  // namespace drill
