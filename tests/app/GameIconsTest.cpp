// The icons the screens name are all drawn, as square pictures with something on them.

#include <gtest/gtest.h>

#include "app/icons/GameIcons.h"

#include <string>
#include <vector>

#include "data/config/UpgradeKinds.h"

namespace {

TEST(GameIcons, EveryIconTheScreensNameIsDrawn) {
    engine::Engine e;
    engine::SpriteSheet& sheet = engine::SpriteSheet::of(e);
    drill::icons::addGameIcons(sheet, 48);
    std::vector<std::string> names = {"money",      "drill",      "finger",     "cross",
                                      "settings",   "haptic_on",  "haptic_off", "ore_coal",
                                      "ore_copper", "ore_steel",  "ore_gold",   "ore_emerald",
                                      "ore_ruby",   "ore_diamond"};
    // Upgrade icons come from the table itself, so a new kind is checked without a change here;
    // other new icons must be added to the list by hand.
    for (const drill::UpgradeKind& kind : drill::kUpgradeKinds) names.emplace_back(kind.icon);
    for (const std::string& name : names) {
        const engine::Pixels* icon = sheet.find(name);
        // Stops the test on a missing icon, since the lines below read through the pointer.
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(icon->width, 48);
        EXPECT_EQ(icon->height, 48);
        int opaque = 0;
        // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. Of 2304
        // pixels, between 289 and 2303 must be above 200.
        for (std::size_t i = 3; i < icon->rgba.size(); i += 4) opaque += icon->rgba[i] > 200;
        EXPECT_GT(opaque, 48 * 48 / 8) << name << " is nearly empty";
        EXPECT_LT(opaque, 48 * 48) << name << " fills its whole square";
    }
}

}  // namespace
