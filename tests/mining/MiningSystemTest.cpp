// Mining on the real default scene: the slow-down, the ticks, collection and its traces.

#include "mining/MiningSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "tests/mining/MiningGame.h"

namespace drill::testing {
namespace {

constexpr glm::vec3 kAway{5, -30, 0};  // far from the drill

using Mining = MiningGame;

TEST_F(Mining, AWeakPieceIsCollectedInTheCallThatReportedTheContact) {
    stats().damage = 10;
    Mineable& piece = placeOre(0, kAway, 100);
    auto& mining = system<MiningSystem>();
    // Damage 10 against health 100, a ratio of 0.1, takes 6.667 off the full 100. The 90 and 80
    // expected in a later test fit the same rate: 30000 / 200000 = 0.15 takes 10, and 30000 /
    // 100000 = 0.3 takes 20.
    EXPECT_NEAR(mining.CountSlowDown(piece), 93.333f, 1e-3f);
    int saves = 0;
    // Declared after the counter its callback refers to, so it goes out of scope first.
    const engine::Subscription counting = Bootstrap::Instance()->SaveEvent.add([&] { ++saves; });

    mining.OnMineableEnter(&piece);

    EXPECT_TRUE(collected(piece));
    EXPECT_EQ(piece.Health, 0);
    // No frame has run: the slow-down is already lifted, 100 being full speed.
    EXPECT_EQ(game().speedPercentModifier, 100);
    EXPECT_EQ(mined(0), 1);
    EXPECT_EQ(saves, 1);
    // Only a tick that the piece survives vibrates, and this one fell to its first.
    EXPECT_EQ(vibrations, 0);
    EXPECT_TRUE(mining.MineablesInRange().empty());
}

TEST_F(Mining, APieceThatSurvivesTwoTicksVibratesTwiceAndKeepsTheDrillSlowUntilCollected) {
    stats().damage = 10;
    Mineable& piece = placeOre(0, kAway, 250000);  // above 2 and at most 3 ticks
    system<MiningSystem>().OnMineableEnter(&piece);
    // The first tick runs inside the enter call, before time moves on.
    EXPECT_EQ(vibrations, 1);
    runSeconds(0.15);
    EXPECT_EQ(vibrations, 2);
    EXPECT_FALSE(collected(piece));
    EXPECT_LT(game().speedPercentModifier, 100);
    runSeconds(0.1);
    EXPECT_TRUE(collected(piece));
    // The third tick collects the piece, so it adds no vibration to the two before it.
    EXPECT_EQ(vibrations, 2);
    EXPECT_EQ(game().speedPercentModifier, 100);
}

TEST_F(Mining, TheStrongestSlowDownOfThePiecesStillTouchedWins) {
    // After its first tick the first piece has 200000 health left: a slow-down to 90.
    stats().damage = 30000;
    // A tick takes 99999 here: 299999 falls to 200000, and the second piece's 100000 falls to 1,
    // just enough to stay in play.
    Mineable& first = placeOre(0, kAway, 299999);
    Mineable& second = placeOre(0, kAway, 100000);  // 80, and survives its first tick
    auto& mining = system<MiningSystem>();
    mining.OnMineableEnter(&first);
    mining.OnMineableEnter(&second);
    EXPECT_NEAR(game().speedPercentModifier, 80, 1e-3f);
    // Blasting the second piece takes it out of the comparison, so the weaker slow-down of the
    // first applies again.
    mining.ExplodeMineables({&second});
    EXPECT_NEAR(game().speedPercentModifier, 90, 1e-3f);
    mining.OnMineableExit(&first);
    EXPECT_EQ(game().speedPercentModifier, 100);
    EXPECT_FALSE(collected(first));
    EXPECT_EQ(first.Health, 200000);  // leaving keeps the lowered health
}

TEST_F(Mining, LeavingAPieceStopsItsTicks) {
    Mineable& piece = placeOre(0, kAway, 250000);
    auto& mining = system<MiningSystem>();
    mining.OnMineableEnter(&piece);
    mining.OnMineableExit(&piece);
    runSeconds(0.5);
    // The one vibration is from the tick on entering; half a second would have been enough for the
    // remaining ticks to collect the piece.
    EXPECT_EQ(vibrations, 1);
    EXPECT_FALSE(collected(piece));
}

TEST_F(Mining, EveryCollectedPieceLeavesFlyingCopiesThatHopToTheDrillAndOneDestroyEffect) {
    // Far more health than ticks could remove in this test: a blast collects a piece whatever its
    // health.
    Mineable& a = placeOre(2, kAway, 1e9f);
    Mineable& b = placeOre(3, kAway + glm::vec3(1, 0, 0), 10);
    system<MiningSystem>().ExplodeMineables({&a, &b});
    EXPECT_TRUE(collected(a));
    EXPECT_TRUE(collected(b));
    EXPECT_EQ(mined(2), 1);
    EXPECT_EQ(mined(3), 1);
    EXPECT_EQ(flyingOre(), 2 * config().MinedOreCount);
    EXPECT_EQ(destroyEffects(), 2);
    // A copy wears the looks of its piece.
    const auto copies = engine().scene().findObjectsOfType<MinedOre>();
    // Takes the first copy found to be one of a's, the piece blasted first. The two pieces are of
    // different kinds, so their looks can tell them apart.
    EXPECT_EQ(copies.front()->MeshFilter()->sharedMesh(), a.MeshFilter()->sharedMesh());
    EXPECT_EQ(copies.front()->MeshRenderer()->material().color, a.MeshRenderer()->material().color);
    runSeconds(1.5);  // 0.2 s out, 1 s back to the drill; the effect plays out and goes
    EXPECT_EQ(flyingOre(), 0);
    EXPECT_EQ(destroyEffects(), 0);
}

TEST_F(Mining, FlyingOreAndEffectsAreMadeAheadAndReusedBlastAfterBlast) {
    // Two baselines are used: this one, from before any piece is placed, shows at the end that
    // nothing was left behind, while the one in the loop shows that the blast itself created no
    // objects.
    const std::size_t objects = engine().scene().objectCount();
    // The second round uses another kind, so a reused copy that kept the mesh or scale of the
    // first round would be caught.
    for (std::size_t kind : {2u, 5u}) {
        SCOPED_TRACE(kind);
        Mineable& a = placeOre(kind, kAway, 10);
        Mineable& b = placeOre(kind, kAway + glm::vec3(1, 0, 0), 10);
        const std::size_t placed = engine().scene().objectCount();
        system<MiningSystem>().ExplodeMineables({&a, &b});
        EXPECT_EQ(engine().scene().objectCount(), placed);  // nothing copied
        EXPECT_EQ(flyingOre(), 2 * config().MinedOreCount);
        EXPECT_EQ(destroyEffects(), 2);
        for (const MinedOre* copy : engine().scene().findObjectsOfType<MinedOre>()) {
            EXPECT_EQ(copy->MeshFilter()->sharedMesh(), a.MeshFilter()->sharedMesh());
            EXPECT_EQ(copy->transform().localScale(), a.transform().localScale());
        }
        // The copies and effects must have finished before the next round, or its counts would
        // include them.
        runSeconds(1.5);
        EXPECT_EQ(flyingOre(), 0);
        EXPECT_EQ(destroyEffects(), 0);
        engine().scene().destroy(a.gameObject());
        engine().scene().destroy(b.gameObject());
        frames(1);
    }
    EXPECT_EQ(engine().scene().objectCount(), objects);
}

TEST_F(Mining, AKindWithNoTemplateIsCountedAtTheFirstCounter) {
    Mineable& piece = placeOre(4, kAway, 10);
    // No template has this type, though the piece was made from template 4. Counter 4 staying at 0
    // shows that the type decides the counter, not the template the piece came from.
    piece.parts.type = static_cast<MineableType>(42);
    system<MiningSystem>().ExplodeMineables({&piece});
    EXPECT_EQ(mined(0), 1);
    EXPECT_EQ(mined(4), 0);
}

TEST_F(Mining, WithoutOreCountersAPieceIsStillCollectedAndTheGapIsLoggedOnce) {
    // Leaves no counters at all, which is not the same as counters at zero, so mined() cannot be
    // used in this test.
    game().minedOre.reset();
    Mineable& a = placeOre(0, kAway, 10);
    Mineable& b = placeOre(0, kAway, 10);
    system<MiningSystem>().ExplodeMineables({&a, &b});
    EXPECT_TRUE(collected(a) && collected(b));
    // Two pieces find the counters absent, yet one line is expected, not one per piece.
    EXPECT_EQ(std::count_if(log->lines().begin(), log->lines().end(),
                            [](const std::string& l) {
                                return l.find("no ore counters") != std::string::npos;
                            }),
              1);
}

TEST_F(Mining, OnlyTheDrillsOwnColliderMinesAPiece) {
    // A collider hung below the drill moves with its body but is not the drill.
    auto& probe = engine().scene().createObject("Probe", &game().drill->gameObject());
    probe.addComponent<engine::SphereCollider>(0.3f);
    probe.transform().setLocalPosition({4, 0, 0});
    const glm::vec3 drillAt = game().drill->transform().position();
    // Six below the drill's start and four to the side, the probe's own offset. Moving the drill
    // straight down brings the probe onto the piece with the drill 4 away; moving it sideways as
    // well puts the drill there and the probe 4 beyond.
    Mineable& piece = placeOre(0, drillAt + glm::vec3(4, -6, 0), 10);
    int enters = 0;
    const engine::Subscription counting = piece.OnDrillEnter.add([&](Mineable*) { ++enters; });

    game().drill->transform().setPosition(drillAt + glm::vec3(0, -6, 0));  // the probe touches
    // Contacts are found as frames run, so a few must pass before the absence of an enter means
    // anything.
    frames(4);
    EXPECT_EQ(enters, 0);
    game().drill->transform().setPosition(drillAt + glm::vec3(4, -6, 0));  // the drill touches
    frames(4);
    EXPECT_EQ(enters, 1);
}

}  // namespace
}  // namespace drill::testing
