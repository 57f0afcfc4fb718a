// The end of a dig at the finish line, and the restart in place that follows the tally.

#include <gtest/gtest.h>

#include "engine/anim/ParticleEffect.h"
#include "flow/FinishSystem.h"

#include <cstddef>
#include <functional>

#include "app/HeadlessRunner.h"
#include "app/ScenarioPlayer.h"
#include "data/config/GameConfig.h"
#include "data/persistence/SaveExtension.h"
#include "data/records/GameData.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "ground/Drill.h"
#include "ground/MeshDrawer.h"
#include "ground/PathPoint.h"
#include "mining/Mineable.h"
#include "tests/flow/FlowFixture.h"

namespace {

using drill::GameStateID;

// Objects of an ore piece: it and everything under it.
std::size_t objectsOf(const engine::GameObject& o) {
    std::size_t n = 1;
    for (const engine::GameObject* c : o.children()) n += objectsOf(*c);
    return n;
}

// Every listener on the game's signals.
std::size_t busListeners(engine::SignalBus& bus) {
    using namespace drill;
    return bus.get<DrillDepthAnalyticsSignal>().listenerCount() +
           bus.get<DrillEnteredMineableZoneSignal>().listenerCount() +
           bus.get<ExplodeDrillSignal>().listenerCount() +
           bus.get<ExplodeMineablesSignal>().listenerCount() +
           bus.get<ExtractedResourcesAnalyticsSignal>().listenerCount() +
           bus.get<FinishReachedSignal>().listenerCount() +
           bus.get<LaunchLifeTimerSignal>().listenerCount() +
           bus.get<LaunchOreCostScreenSignal>().listenerCount() +
           bus.get<OnGameRestartSignal>().listenerCount() +
           bus.get<PathPointDetectedDrillSignal>().listenerCount() +
           bus.get<RestartGameSignal>().listenerCount() +
           bus.get<SendAnalyticsEventSignal>().listenerCount() +
           bus.get<ShakeCameraSignal>().listenerCount() +
           bus.get<UpgradeAnalyticsSignal>().listenerCount() +
           bus.get<VibrateSignal>().listenerCount();
}

class FinishAndRestart : public flow_testing::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        startDig();
        bus().get<drill::FinishReachedSignal>().addListener([this] { ++finishes; });
        bus().get<drill::LaunchOreCostScreenSignal>().addListener([this] { ++tallies; });
    }
    glm::vec3 finishLine() { return {0, session->layout().flow.finishLineY, 0}; }
    // Draws a short route under the drill and lets it follow for a while.
    void dig() {
        auto player = drill::makeScenarioPlayer(
            *session, drill::ScenarioScript::parse("press world 0 -1.5\nmove world 0.5 -4 over "
                                                   "0.4\nrelease\nwait 0.5\n",
                                                   "dig"));
        while (!player.finished()) {
            player.beforeFrame();
            engine().runFrame();
        }
    }
    void restart() { bus().get<drill::RestartGameSignal>().dispatch(); }
    int paintedVertices() {
        int n = 0;
        for (const auto& c : drill::MeshDrawer::MeshesData().front()->Colors)
            n += c.r != 255 || c.g != 255;
        return n;
    }
    // What the renderer reads: the ground mesh's own colours (a fresh start's are all white).
    int markedGroundVertices() {
        int n = 0;
        for (const auto& c : drill::MeshDrawer::MeshesData().front()->Mesh->colors())
            n += c.r != 255 || c.g != 255 || c.b != 255;
        return n;
    }
    int finishes = 0;
    int tallies = 0;
};

TEST_F(FinishAndRestart, OnlyTheDrillReachesTheFinish) {
    engine::GameObject& stranger = engine().scene().createObject("Stranger");
    stranger.addComponent<engine::Rigidbody>().setKinematic(true);
    stranger.addComponent<engine::SphereCollider>(0.3f);
    stranger.transform().setPosition(finishLine());
    frames(3);
    EXPECT_EQ(finishes, 0);
    EXPECT_FALSE(game().finishReached);

    game().drill->transform().setPosition(finishLine());
    frames(3);
    EXPECT_GE(finishes, 1);
    EXPECT_TRUE(game().finishReached);
    // The finish is celebrated first, then its screen opens.
    EXPECT_TRUE(engine()
                    .scene()
                    .find("FinishCelebration")
                    ->getComponent<engine::ParticleEffect>()
                    ->isPlaying());
    EXPECT_FALSE(isOpen("FinishUI"));
    frames(static_cast<int>(drill::FinishSystem::kCelebrationSeconds * 60) + 1);
    EXPECT_TRUE(isOpen("FinishUI"));
    // Another touch of the line leaves the same state.
    bus().get<drill::FinishReachedSignal>().dispatch();
    EXPECT_TRUE(game().finishReached);
    EXPECT_TRUE(isOpen("FinishUI"));

    ASSERT_TRUE(click("Canvas/FinishUI/Panel/Next"));
    EXPECT_FALSE(isOpen("FinishUI"));
    EXPECT_EQ(tallies, 1);
}

// However a dig meets the line, its ore is priced once: a blast that reaches the line is still
// the end by the blast, and a route that crosses the line again after Next opens no second tally.
TEST_F(FinishAndRestart, ADigEndsOnceAndItsOreIsPricedOnce) {
    const float y = finishLine().y;
    struct Case {
        const char* name;
        int finishes;  // reports of the line this dig
        std::function<void()> play;
    };
    const Case cases[] = {
        {"a blast just above the line", 0,
         [&] {
             game().drill->transform().setPosition({0, y + 0.9f, 0});
             frames(3);
             ASSERT_EQ(finishes, 0) << "the drill itself must not touch the line here";
             bus().get<drill::ExplodeDrillSignal>().dispatch();
             frames(30);
             EXPECT_FALSE(isOpen("FinishUI")) << "the blast ended this dig";
             click("Canvas/FinishUI/Panel/Next");
         }},
        {"the line crossed again after Next", 1,
         [&] {
             game().drill->transform().setPosition(finishLine());
             frames(3 + static_cast<int>(drill::FinishSystem::kCelebrationSeconds * 60));
             ASSERT_TRUE(click("Canvas/FinishUI/Panel/Next"));
             game().drill->transform().setPosition({0, y + 3, 0});
             frames(3);
             game().drill->transform().setPosition(finishLine());
             frames(3);
             EXPECT_FALSE(isOpen("FinishUI")) << "this dig's finish was already confirmed";
             click("Canvas/FinishUI/Panel/Next");
         }},
    };
    finishTutorial();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(inState(GameStateID::Game));
        (*game().minedOre)[0] = 1;
        const int talliesBefore = tallies;
        const int finishesBefore = finishes;
        c.play();
        frames(200);  // past the blast's wait for its tally and the rows
        EXPECT_EQ(finishes - finishesBefore, c.finishes) << "the depth is reported once";
        EXPECT_LE(tallies - talliesBefore, 1);
        EXPECT_EQ(player().oreRewards.size(), 1u) << "one coal, one price";
        ASSERT_TRUE(click("Canvas/OreCostUI/Panel/OK"));
        frames(120);  // the reward is paid at tap-to-play
        ASSERT_TRUE(player().oreRewards.empty());
        ASSERT_TRUE(click("Canvas/TapToPlayUI/Panel/Tap"));
        for (int i = 0; i < 600 && !inState(GameStateID::Game); ++i) frames(1);
    }
}

TEST_F(FinishAndRestart, TheRestartPutsTheDrillBackAndClearsTheDig) {
    dig();
    ASSERT_FALSE(game().pathPoints.empty());
    ASSERT_GT(paintedVertices(), 0);
    // The dig ends by the explosion, which hides the drill's models.
    game().drillExploded = true;
    game().drill->Disable();
    game().drill->transform().setRotation(glm::angleAxis(1.0f, glm::vec3(0, 0, 1)));
    engine().scene().createObject("Flying Ore");
    // A piece hung under a start-up object goes because the dig's list holds it.
    engine::GameObject& piece =
        engine().scene().createObject("Ore", engine().scene().find("Templates"));
    game().mineables.push_back(&piece.addComponent<drill::Mineable>());

    restart();
    EXPECT_EQ(game().drill->transform().position(), game().drillInitPoint);
    EXPECT_EQ(game().drill->transform().rotation(), game().drillInitRotation);
    EXPECT_FALSE(game().drillExploded);
    EXPECT_FALSE(game().finishReached);
    EXPECT_TRUE(game().drill->Models().front()->activeSelf());
    EXPECT_TRUE(game().pathPoints.empty());
    EXPECT_EQ(paintedVertices(), 0);
    EXPECT_EQ(markedGroundVertices(), 0);
    EXPECT_EQ(drill::Bootstrap::Instance()->GetLastGamestateID(), GameStateID::Game);
    frames(1);
    // Gone from the scene (and freed: only a search may look for them now).
    EXPECT_EQ(engine().scene().find("Flying Ore"), nullptr);
    EXPECT_EQ(engine().scene().find("Templates/Ore"), nullptr);
    // The ore in the scene is the next level's only, fresh from the spawn of tap-to-play.
    EXPECT_EQ(engine().scene().findObjectsOfType<drill::Mineable>().size(),
              game().mineables.size());
}

// The route's points go back to the pool at the restart, not into the bin: the next dig's
// route takes them again instead of copying hundreds of new ones.
TEST_F(FinishAndRestart, TheNextDigsRouteReusesThePointsTheRestartGaveBack) {
    finishTutorial();
    dig();
    const std::size_t placed = game().pathPoints.size();
    ASSERT_GT(placed, 0u);
    const engine::GameObject& point = session->config().PathPointPrefab->gameObject();
    auto& pool = engine::ObjectPool::of(engine());
    restart();
    frames(1);
    const std::size_t waiting = pool.releasedCount(point);
    EXPECT_GE(waiting, placed);
    ASSERT_TRUE(click("Canvas/TapToPlayUI/Panel/Tap"));
    for (int i = 0; i < 600 && !inState(GameStateID::Game); ++i) frames(1);
    ASSERT_TRUE(inState(GameStateID::Game));
    dig();
    ASSERT_GT(game().pathPoints.size(), 0u);
    EXPECT_EQ(pool.releasedCount(point), waiting - game().pathPoints.size());
}

TEST_F(FinishAndRestart, WithAMiningLevelTheRestartShowsTheUpgradedModel) {
    player().upgradeData[drill::UpgradeType::Mining] = 0;
    game().drill->Disable();
    restart();
    const auto& models = game().drill->Models();
    EXPECT_FALSE(models[0]->activeSelf());
    EXPECT_TRUE(models[1]->activeSelf());
}

TEST_F(FinishAndRestart, FiftyRestartsLeaveTheSceneAndTheBusAsTheFirstDid) {
    // A player past the tutorial: every restart waits for the tap that begins the next dig.
    finishTutorial();
    auto cycle = [&] {
        dig();
        engine().scene().createObject("Effect");  // something the dig left at the root
        ASSERT_GT(markedGroundVertices(), 0);
        restart();
        ASSERT_EQ(markedGroundVertices(), 0);
        frames(2);
        ASSERT_TRUE(click("Canvas/TapToPlayUI/Panel/Tap"));
        for (int i = 0; i < 600 && !inState(GameStateID::Game); ++i) frames(1);
        ASSERT_TRUE(inState(GameStateID::Game));
    };
    // Each level spawns its own number of ore pieces; everything else must stay as it was.
    auto objectsBesideOre = [&] {
        std::size_t n = engine().scene().objectCount();
        for (const drill::Mineable* m : game().mineables) n -= objectsOf(m->gameObject());
        return n;
    };
    cycle();
    const std::size_t objects = objectsBesideOre();
    const std::size_t listeners = busListeners(bus());
    for (int i = 1; i < 50; ++i) cycle();
    EXPECT_EQ(objectsBesideOre(), objects);
    EXPECT_EQ(busListeners(bus()), listeners);
}

}  // namespace

namespace {

class FinishScenario : public flow_testing::FlowFixture {};

TEST_F(FinishScenario, ALongRouteDownEndsTheDigAtTheFinishLine) {
    // A player past the tutorial whose drill lasts the whole way down.
    drill::PlayerData record;
    record.tutorialDrawStepComplete = record.tutorialUpgradeStepComplete = true;
    record.tutorialCompleted = true;
    record.isFirstLaunch = false;
    record.drillStats = session->config().baseDrillStats;
    record.drillStats->lifetime = 120;
    ASSERT_TRUE(drill::SaveExtension::Save(session->store(), record, "saveKey", engine().log()));
    drill::HeadlessRun run;
    run.scenario =
        drill::ScenarioScript::load(std::string(DRILL_SOURCE_DIR) + "/scenarios/finish_line.txt");
    EXPECT_EQ(drill::runHeadless(*session, run), 0);
    EXPECT_TRUE(log->contains("The drill reached the finish line"));
    EXPECT_FALSE(log->contains("cannot click"));  // each screen was open for its button
    EXPECT_GT(log->indexOf("Restart: "), log->indexOf("Ore tally: "));
    EXPECT_NE(log->lines().back().find("state Game, 0 path points"), std::string::npos)
        << "the next dig began after the restart: " << log->lines().back();
}

}  // namespace

namespace {

class DigLoop : public flow_testing::FlowFixture {
protected:
    // Runs frames until the condition holds, for at most `seconds` of game time.
    template <class F>
    bool runUntil(F&& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) frames(1);
        return done();
    }
};

TEST_F(DigLoop, AReturningPlayerTapsDigsUntilTheBlastConfirmsTheTallyAndIsBackAtTheTap) {
    start();
    finishTutorial();
    player().drillStats->lifetime = 2;
    enter(GameStateID::TapToPlay);
    ASSERT_TRUE(isOpen("TapToPlayUI"));
    ASSERT_TRUE(click("Canvas/TapToPlayUI/Panel/Tap"));
    ASSERT_TRUE(runUntil([&] { return inState(GameStateID::Game); }, 3));

    ASSERT_TRUE(runUntil([&] { return isOpen("OreCostUI"); }, 8)) << "the blast opens the tally";
    EXPECT_TRUE(game().drillExploded);
    frames(120);  // the rows come in
    ASSERT_TRUE(click("Canvas/OreCostUI/Panel/OK"));

    EXPECT_TRUE(inState(GameStateID::TapToPlay));
    EXPECT_TRUE(isOpen("TapToPlayUI"));
    EXPECT_TRUE(isOpen("UpgradesUI"));
    EXPECT_FALSE(game().drillExploded);
    EXPECT_EQ(game().drill->transform().position(), game().drillInitPoint);
    EXPECT_TRUE(game().drill->Models().front()->activeSelf());
    frames(120);
    EXPECT_TRUE(inState(GameStateID::TapToPlay)) << "the next dig waits for the tap";
    EXPECT_GT(log->indexOf("Restart: "), log->indexOf("The drill exploded"));
}

}  // namespace
