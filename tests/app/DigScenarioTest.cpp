// Drawing a route, following it and digging, on the real default scene driven by a script.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/ScenarioPlayer.h"
#include "app/SceneLayout.h"
#include "engine/geometry/Mesh.h"
#include "ground/Drill.h"
#include "ground/DrillMovementSystem.h"
#include "ground/MeshDrawer.h"
#include "ground/PathPoint.h"
#include "tests/support/GameFixture.h"

namespace {

class DigScenario : public testing_support::GameFixture {
protected:
    // Runs the script to its end, calling onFrame after every frame.
    template <class F>
    void play(const std::string& script, F&& onFrame) {
        auto player =
            drill::makeScenarioPlayer(*session, drill::ScenarioScript::parse(script, "test"));
        while (!player.finished()) {
            player.beforeFrame();
            engine().runFrame();
            onFrame();
        }
    }

    // The colour of the ground vertex nearest to a world point (x, y).
    engine::Color32 groundAt(float x, float y) {
        const auto& record = drill::MeshDrawer::MeshesData().front();
        const int columns =
            static_cast<int>(session->layout().ground.width / session->layout().ground.cell + 0.5f);
        const int col = static_cast<int>(
            std::lround((x + session->layout().ground.width / 2) / session->layout().ground.cell));
        const int row = static_cast<int>(
            std::lround((y + session->layout().ground.depth) / session->layout().ground.cell));
        return record->Colors[static_cast<std::size_t>(row * (columns + 1) + col)];
    }

    drill::DrillMovementSystem& movement() {
        return *drill::Bootstrap::Instance()->GetSystem<drill::DrillMovementSystem>();
    }
};

const char* kRouteDown = R"(
press world 0 -1
move world 0 -2.5 over 0.5
move world 0.8 -4 over 0.5
move world 0.8 -6 over 0.5
release
wait 3
)";

}  // namespace

TEST_F(DigScenario, TheDrillPassesEveryPathPointInOrderAndDigsTheRoute) {
    startDig();
    std::vector<glm::vec3> drillTrack;
    play(kRouteDown, [&] { drillTrack.push_back(game().drill->transform().position()); });

    const auto& points = game().pathPoints;
    ASSERT_GT(points.size(), 10u);

    // For every point, the first frame the drill was on it; the frames must not go back.
    long last = -1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec3 p = points[i]->transform().position();
        const auto hit = std::find_if(drillTrack.begin() + std::max(last, 0L), drillTrack.end(),
                                      [&](glm::vec3 d) { return glm::distance(d, p) <= 0.1001f; });
        ASSERT_NE(hit, drillTrack.end()) << "point " << i << " never reached";
        last = hit - drillTrack.begin();
    }
    EXPECT_NEAR(drillTrack.back().x, 0.8f, 0.15f);
    EXPECT_NEAR(drillTrack.back().y, -6.0f, 0.15f);

    // The ground under the route is dug (green 0 with red 0); ground beside it is untouched.
    for (glm::vec2 p : {glm::vec2(0, -2), glm::vec2(0.4f, -3.25f), glm::vec2(0.8f, -5)}) {
        const engine::Color32 c = groundAt(p.x, p.y);
        EXPECT_EQ(c.g, 0) << p.x << "," << p.y;
        EXPECT_EQ(c.r, 0) << p.x << "," << p.y;
    }
    EXPECT_EQ(groundAt(-4, -4).g, 255);
    EXPECT_EQ(groundAt(-4, -4).r, 255);
}

TEST_F(DigScenario, ANewPressHaltsTheDrillAndDiscardsTheOldPath) {
    startDig();
    play("press world 0 -1\nmove world 0 -8 over 1\nwait 0.5\n", [] {});
    ASSERT_TRUE(movement().IsMoving());
    ASSERT_FALSE(game().pathPoints.empty());
    const glm::vec3 before = game().drill->transform().position();

    // Above the surface: the brush finds no ground, so the new press draws nothing.
    play("release\nwait 0.1\npress world 0 3\nwait 0.5\n", [] {});
    EXPECT_FALSE(movement().IsMoving());
    EXPECT_EQ(movement().LastPointId(), -1);
    EXPECT_TRUE(game().pathPoints.empty());
    const glm::vec3 after = game().drill->transform().position();
    EXPECT_LT(glm::distance(before, after), 0.6f);  // moved only until the new press
    // The undug rest of the old path lost its mark; the dug part keeps it.
    EXPECT_EQ(groundAt(0, -7.5f).r, 255);
    EXPECT_EQ(groundAt(0, -1.5f).g, 0);
}

TEST_F(DigScenario, TheHeadlessRunTellsTheDigsStoryInItsLog) {
    drill::HeadlessRun run;
    run.scenario =
        drill::ScenarioScript::load(std::string(DRILL_SOURCE_DIR) + "/scenarios/dig_route.txt");
    EXPECT_EQ(drill::runHeadless(*session, run), 0);
    EXPECT_TRUE(log->contains("Current screen size is 1080x1920. Aspect ratio is 0.5625"));
    const std::string last = log->lines().back();
    EXPECT_NE(last.find("Headless run finished after 324 frames (5.40 s): state Game"),
              std::string::npos)
        << last;
    EXPECT_EQ(last.find(" 0 ground vertices dug"), std::string::npos) << last;
}
