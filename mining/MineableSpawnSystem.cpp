/*
 * Walks down the strip from its top line, placing one randomly sized and turned copy of an ore
 * template at each step. OnStateEnter owns the loop and the two counters, depth and
 * currentMineableLevel; SpawnMineable reads the level to choose a template. The pieces are added
 * to game->mineables, where MiningSystem subscribes to them on entering its own state, so this
 * state has to be entered first.
 */
#include "mining/MineableSpawnSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "mining/Mineable.h"

namespace drill {

void MineableSpawnSystem::OnStateEnter() {
    currentMineableLevel = 0;
    if (!leftBoundPoint || !rightBoundPoint) {
        engine().log().error("MineableSpawnSystem: the spawn strip's bound points are not set");
        return;
    }
    const glm::vec3 left = leftBoundPoint->position();
    const glm::vec3 right = rightBoundPoint->position();
    depth = left.y;
    const float bottom = config->MaxMineableDepth;
    if (left.y <= bottom) return;  // a strip that starts below the deepest line holds no ore
    if (config->mineables.empty() || config->MaxMineableGap <= 0) {
        // The loader refuses both; a configuration built in code gets a message, not a hang.
        engine().log().error(
            "MineableSpawnSystem: no ore spawned (expected at least one ore template and "
            "MaxMineableGap above 0)");
        return;
    }
    engine::Random& random = engine().random();
    // The deepest line's distance from y = 0 is shared out equally: -100 with 4 templates gives
    // bands of 25. With gaps of 2 the 13th gap ends a band after 26, and the next one again runs
    // for a full 25.
    const float band = std::abs(bottom / static_cast<float>(config->mineables.size()));
    float countdown = band;
    // The body runs before the test, so the top line gets a piece and back() in the log below has
    // something to return.
    do {
        const float x = random.range(left.x, right.x);
        Mineable* piece = SpawnMineable({x, depth, left.z});
        engine::Transform& t = piece->transform();
        const float s = random.range(config->MinMineableSize, config->MaxMineableSize);
        t.setLocalScale(glm::vec3(s));
        const float theta = random.range(0.0f, 360.0f);
        t.setRotation(glm::angleAxis(glm::radians(theta), glm::vec3(0, 0, 1)));
        game->mineables.push_back(piece);
        const float gap = random.range(config->MinMineableGap, config->MaxMineableGap);
        depth -= gap;
        countdown -= gap;
        if (countdown <= 0) {
            ++currentMineableLevel;
            countdown = band;  // the overshoot is dropped, not carried into the next band
        }
    } while (depth > bottom);
    engine().log().info(fmt::format("Spawned {} pieces of ore from y = {:.1f} down to y = {:.1f}",
                                    game->mineables.size(), left.y,
                                    game->mineables.back()->transform().position().y));
}

Mineable* MineableSpawnSystem::SpawnMineable(glm::vec3 point) {
    // A level past the last band keeps the last template: with 4 templates, level 5 still gives
    // index 3. The list must not be empty, which OnStateEnter checks before its loop.
    const auto last = static_cast<std::int32_t>(config->mineables.size()) - 1;
    const std::size_t index = static_cast<std::size_t>(std::min(currentMineableLevel, last));
    const Mineable* original = config->mineables[index].Template;
    if (!original)
        throw std::logic_error(
            fmt::format("MineableSpawnSystem: ore template {} has no scene object", index));
    engine::GameObject& copy =
        scene().instantiate(original->gameObject(), point, glm::quat(1, 0, 0, 0));
    return copy.getComponent<Mineable>();
}

}  // namespace drill
