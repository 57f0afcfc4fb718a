// Spawning the ore strip on the real default scene, with the gaps fixed so every line is known.

#include "mining/MineableSpawnSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/mining/MiningGame.h"

namespace drill::testing {
namespace {

class Spawning : public MiningGame {
protected:
    // Spawns a strip whose top line is at `top`, with every gap `gap`.
    void spawn(float top, float bottom, float gap) {
        config().MinMineableGap = config().MaxMineableGap = gap;
        config().MaxMineableDepth = bottom;
        auto& spawner = system<MineableSpawnSystem>();
        glm::vec3 left = spawner.leftBoundPoint->position();
        spawner.leftBoundPoint->setPosition({left.x, top, left.z});
        spawner.OnStateEnter();
    }
    std::vector<float> heights() {
        std::vector<float> ys;
        for (Mineable* m : game().mineables) ys.push_back(m->transform().position().y);
        return ys;
    }
};

TEST_F(Spawning, EveryBandOfTheStripGetsTheNextTemplate) {
    ASSERT_EQ(config().mineables.size(), 7u);
    spawn(0, -50, 2);
    const auto& pieces = game().mineables;
    ASSERT_EQ(pieces.size(), 25u);  // y = 0, -2, ..., -48
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i]->transform().position().y, -2.0f * static_cast<float>(i));
        // A band is 50 / 7 high: four pieces of each template, the last one alone in the last.
        const std::size_t band = std::min<std::size_t>(i / 4, 6);
        EXPECT_EQ(pieces[i]->Type(), config().mineables[band].Type) << "piece " << i + 1;
    }
}

TEST_F(Spawning, TheStripEndsAboveTheDeepestLine) {
    struct Case {
        float top, bottom;
        std::size_t pieces;
    };
    for (const Case c : {Case{0, -48, 24},   // the gap lands exactly on the line: none there
                         Case{0, -1, 1},     // one gap reaches past it
                         Case{-50, -50, 0},  // a strip starting on the line holds no ore
                         Case{-60, -50, 0}}) {
        for (Mineable* m : game().mineables) engine().scene().destroyImmediate(m->gameObject());
        game().mineables.clear();
        spawn(c.top, c.bottom, 2);
        EXPECT_EQ(game().mineables.size(), c.pieces) << c.top << " to " << c.bottom;
        for (float y : heights()) EXPECT_GT(y, c.bottom);
    }
}

TEST_F(Spawning, PiecesLieInTheStripWithTheirOwnSizeAndTurnAndColliders) {
    config().MinMineableSize = 0.5f;
    config().MaxMineableSize = 1.0f;
    spawn(-3, -50, 2);
    auto& spawner = system<MineableSpawnSystem>();
    const float left = spawner.leftBoundPoint->position().x;
    const float right = spawner.rightBoundPoint->position().x;
    bool turned = false;
    for (Mineable* m : game().mineables) {
        const auto& t = m->transform();
        EXPECT_GE(t.position().x, left);
        EXPECT_LE(t.position().x, right);
        EXPECT_EQ(t.position().z, spawner.leftBoundPoint->position().z);
        const glm::vec3 s = t.localScale();
        EXPECT_TRUE(s.x >= 0.5f && s.x <= 1.0f && s.x == s.y && s.y == s.z);
        turned = turned || std::abs(t.eulerAngles().z) > 1.0f;
        EXPECT_EQ(m->MeshFilter()->gameObject().getComponent<Mineable>(), m);
        EXPECT_NE(m->gameObject().getComponent<engine::SphereCollider>(), nullptr);
    }
    EXPECT_TRUE(turned);
}

TEST_F(Spawning, PastTheLastBandTheDeepestTemplateIsUsed) {
    // A strip that starts above y = 0 runs through more bands than there are templates.
    spawn(30, -50, 2);
    EXPECT_GT(system<MineableSpawnSystem>().CurrentMineableLevel(), 6);
    EXPECT_EQ(game().mineables.back()->Type(), config().mineables.back().Type);
}

}  // namespace
}  // namespace drill::testing
