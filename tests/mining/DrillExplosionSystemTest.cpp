// The drill's explosion on the real default scene: the disc of ground it blasts open, the ore
// its sphere catches in one physics step, and the shake and vibration.

#include "mining/DrillExplosionSystem.h"

#include <gtest/gtest.h>

#include <bit>

#include "engine/anim/ParticleEffect.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "ground/MeshDrawer.h"
#include "mining/BlastEffects.h"
#include "mining/ExplosionCollider.h"
#include "tests/mining/MiningGame.h"

namespace drill::testing {
namespace {

class Explosion : public MiningGame {
protected:
    void SetUp() override {
        MiningGame::SetUp();
        // Cell points fall in the middle of the ground's 0.1 grid squares, so the triangle a
        // ray paints has every corner within 0.071 of the point.
        drillAt = {0.05f, -10.05f, 0};
        game().drill->transform().setPosition(drillAt);
        frames(2);
        MeshDrawer::DrawReset();
    }
    DrillExplosionSystem& explosion() { return system<DrillExplosionSystem>(); }
    bool dugAt(glm::vec2 p) {
        const auto& record = *MeshDrawer::MeshesData().front();
        for (std::size_t i = 0; i < record.Colors.size(); ++i)
            if (record.Colors[i].g == 0 &&
                glm::distance(glm::vec2(record.Vertices()[i]), p) < 0.075f)
                return true;
        return false;
    }
    int dugCount() {
        int n = 0;
        for (const auto& c : MeshDrawer::MeshesData().front()->Colors) n += c.g == 0;
        return n;
    }
    // Cell (row r, column c) of the blast grid around the drill.
    glm::vec2 cell(int r, int c) {
        return glm::vec2(drillAt) + DrillExplosionSystem::offset * glm::vec2(c, r);
    }
    void explode() { engine::SignalBus::of(engine()).get<ExplodeDrillSignal>().dispatch(); }
    engine::GameObject& sphere() { return game().drill->parts.explosionCollider->gameObject(); }

    glm::vec3 drillAt{0.0f};
};

TEST_F(Explosion, ARadiusOfFiveCellsBlastsTheDiscButItsBottomRowAndRightColumn) {
    stats().explosionRadius = 5;
    explosion().ExplodeGround();
    struct Case {
        int r, c;
        bool dug;
    };
    for (const Case k : {Case{3, -4, true}, Case{-4, 3, true}, Case{5, 1, false}, Case{5, 0, true},
                         Case{0, -5, true}, Case{-5, 0, false}, Case{0, 5, false}, Case{0, 0, true},
                         Case{4, 4, false}})
        EXPECT_EQ(dugAt(cell(k.r, k.c)), k.dug) << "row " << k.r << ", column " << k.c;
}

TEST_F(Explosion, AHugeRadiusFromAnEditedRecordBlastsTheWholeGroundAndEnds) {
    // Past 2^24 a float radius no longer steps down by one: the grid of rays never ended.
    for (const float radius : {1e9f, 3e38f}) {
        MeshDrawer::DrawReset();
        stats().explosionRadius = radius;
        explosion().ExplodeGround();
        const float cap = DrillExplosionSystem::kMaxGroundBlastRadius;
        EXPECT_GT(explosion().LastCastCount(), 0) << radius;
        EXPECT_LE(explosion().LastCastCount(), static_cast<int>(4 * cap * cap)) << radius;
        EXPECT_TRUE(dugAt(cell(0, 0))) << radius;
        EXPECT_TRUE(dugAt(cell(20, -20))) << radius;
    }
}

TEST_F(Explosion, TheBlastFlashesThrowsDebrisAndLeavesACraterUntilTheRestart) {
    BlastEffects& blast = *explosion().blastEffects;
    stats().explosionRadius = 0;  // even the smallest blast shows
    explode();
    frames(1);
    ASSERT_TRUE(blast.Flashing());
    EXPECT_TRUE(blast.crater->gameObject().activeSelf());
    EXPECT_NEAR(blast.crater->transform().position().x, drillAt.x, 1e-4f);
    EXPECT_GT(blast.crater->transform().localScale().x, BlastEffects::kMinRadius);
    EXPECT_FALSE(blast.earth->particles().empty());
    EXPECT_FALSE(blast.rock->particles().empty());
    runSeconds(BlastEffects::kFlashSeconds + 0.1);
    EXPECT_FALSE(blast.Flashing());  // the flash is over; the crater stays
    EXPECT_TRUE(blast.crater->gameObject().activeSelf());
    engine::SignalBus::of(engine()).get<OnGameRestartSignal>().dispatch();
    EXPECT_FALSE(blast.crater->gameObject().activeSelf());
}

TEST_F(Explosion, ARadiusOfZeroPaintsNothingYetShakesAndVibrates) {
    stats().explosionRadius = 0;
    explode();
    EXPECT_EQ(dugCount(), 0);
    EXPECT_TRUE(game().drillExploded);
    EXPECT_EQ(game().drill->parts.explosionCollider->radius(), 0);
    EXPECT_EQ(shakes, 1);
    EXPECT_EQ(vibrations, 1);
    EXPECT_EQ(destroyEffects(), 1);
}

TEST_F(Explosion, RaysThatMeetAnythingButTaggedGroundPaintNothing) {
    stats().explosionRadius = 5;
    // An untagged box on the ground's layer, in front of the ground over one cell.
    auto& cover = engine().scene().createObject("Cover");
    cover.setLayer(std::countr_zero(config().GroundRaycastLayer));
    cover.addComponent<engine::BoxCollider>(glm::vec3(0.1f, 0.1f, 0.1f));
    cover.transform().setPosition(glm::vec3(cell(2, 2), 0.2f));
    frames(1);
    MeshDrawer::DrawReset();
    explosion().ExplodeGround();
    EXPECT_FALSE(dugAt(cell(2, 2)));
    EXPECT_TRUE(dugAt(cell(2, 1)));
}

TEST_F(Explosion, TheSphereCollectsWhatItOverlapsAfterOnePhysicsStep) {
    stats().explosionRadius = 5;  // a sphere of radius 1
    const glm::vec3 p = drillAt;
    Mineable& partly = placeOre(5, p + glm::vec3(1.2f, 0, 0), 1e9f);  // trigger radius 0.5
    Mineable& outside = placeOre(5, p + glm::vec3(-2.0f, 0, 0), 10);
    Mineable& twice = placeOre(2, p + glm::vec3(0, -0.5f, 0), 10);
    auto& extra = engine().scene().createObject("Second Collider", &twice.gameObject());
    extra.addComponent<engine::SphereCollider>(0.2f).setTrigger(true);
    frames(1);

    explode();
    EXPECT_TRUE(sphere().activeSelf());
    EXPECT_FALSE(collected(partly));  // nothing before the physics step
    for (int i = 0; i < 4 && sphere().activeSelf(); ++i) frames(1);

    EXPECT_FALSE(sphere().activeSelf());
    EXPECT_TRUE(collected(partly));
    EXPECT_EQ(partly.Health, 0);
    EXPECT_FALSE(collected(outside));
    EXPECT_EQ(mined(5), 1);
    EXPECT_EQ(mined(2), 2);  // reached through two of its colliders
    EXPECT_EQ(flyingOre(), 3 * config().MinedOreCount);
    EXPECT_TRUE(game()
                    .drill->parts.explosionCollider->gameObject()
                    .getComponent<ExplosionCollider>()
                    ->mineables()
                    .empty());
}

}  // namespace
}  // namespace drill::testing
