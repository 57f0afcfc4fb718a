// The drill's body: its models, its collision reports and its statistics.

#include <gtest/gtest.h>

#include "data/config/GameConfig.h"
#include "data/records/PlayerData.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/physics/Physics.h"
#include "ground/Drill.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TestEngine.h"

// Model id n hides model n and shows n + 1, so 0 switches from model 0 to model 1. An id past the
// end acts like the last step: with four models, 5 gives the same result as 2. For -1 no model is
// on beforehand and none may come on.
TEST(Drill, UpdateDrillModelHidesTheLevelsModelAndShowsTheNext) {
    struct Case {
        int modelId;
        int hidden, shown;  // -1: nothing changes
    };
    for (const Case c : {Case{-1, -1, -1}, Case{0, 0, 1}, Case{2, 2, 3}, Case{5, 2, 3}}) {
        // A new engine for each case keeps the models of one case out of the next.
        testing_support::TestEngine t;
        auto& drill = t.scene().createObject("Drill").addComponent<drill::Drill>();
        for (int i = 0; i < 4; ++i) {
            auto& m = t.scene().createObject("Model" + std::to_string(i), &drill.gameObject());
            m.setActive(i == c.hidden);  // only the model the call must hide is on
            drill.parts.models.push_back(&m);
        }
        drill.UpdateDrillModel(c.modelId);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(drill.Models()[static_cast<std::size_t>(i)]->activeSelf(), i == c.shown)
                << "model " << i << " after UpdateDrillModel(" << c.modelId << ")";
        }
    }
}

// The handler is called directly with no subscriber, so it has to cope with an empty listener
// list.
TEST(Drill, ACollisionWithNobodyListeningStillStoresThePointAndPlaysTheEffect) {
    testing_support::TestEngine t;
    auto& obj = t.scene().createObject("Drill");
    auto& drill = obj.addComponent<drill::Drill>();
    auto& fx = t.scene().createObject("Fx", &obj).addComponent<engine::ParticleEffect>();
    drill.parts.miningVfx = &fx;
    engine::Collision c;
    c.contacts.push_back({glm::vec3(1, 2, 0), glm::vec3(0, 1, 0)});
    drill.onCollisionEnter(c);
    EXPECT_EQ(drill.CollisionPoint(), glm::vec3(1, 2, 0));
    EXPECT_TRUE(fx.isPlaying());
}

namespace {
class DrillLoading : public testing_support::GameFixture {};
}  // namespace

// The statistics start equal in value to the configured base, and the drill points at the player's
// own object, hence the comparison of addresses.
TEST_F(DrillLoading, AFreshPlayerGetsTheBaseStatisticsAndTheDrillSharesThem) {
    start();
    drill::PlayerData& player = *drill::Bootstrap::Instance()->PlayerData();
    const drill::GameConfig& config = session->config();
    ASSERT_TRUE(player.drillStats);
    EXPECT_EQ(*player.drillStats, config.baseDrillStats);
    EXPECT_EQ(game().drill->DrillStats, &*player.drillStats);
    // Raising the player's damage must leave the base alone, which proves the player holds a copy.
    player.drillStats->damage += 1;
    EXPECT_NE(config.baseDrillStats.damage, player.drillStats->damage);
    EXPECT_EQ(game().drillInitPoint, session->layout().drill.start);
}

// Only the models go dark; the object, its collider and its body stay active, so hiding the drill
// does not remove it from physics.
TEST_F(DrillLoading, DisablingTheDrillHidesItsModelsOnly) {
    start();
    drill::Drill& drill = *game().drill;
    drill.Disable();
    for (auto* m : drill.Models()) EXPECT_FALSE(m->activeSelf());
    EXPECT_TRUE(drill.gameObject().activeSelf());
    EXPECT_TRUE(drill.gameObject().getComponent<engine::CapsuleCollider>()->isActiveAndEnabled());
    EXPECT_TRUE(drill.Rigidbody()->isActiveAndEnabled());
}
