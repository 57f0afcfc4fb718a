// Path drawing on the real default scene: the brush, the path points and the cursor marker.

#include <gtest/gtest.h>

#include "app/SceneLayout.h"
#include "data/config/GameConfig.h"
#include "data/signals/ProjectSignals.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/signals/SignalBus.h"
#include "ground/CursorFollowingSystem.h"
#include "ground/DrawCircle.h"
#include "ground/Drill.h"
#include "ground/MeshDrawer.h"
#include "ground/PathPoint.h"
#include "tests/support/GameFixture.h"

namespace {

class DrawSystemOnGround : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startDig();
    }
    glm::vec2 screenOf(glm::vec3 world) {
        return glm::vec2(game().mainCamera->worldToScreenPoint(world));
    }
    int redVertices() {
        int n = 0;
        for (const auto& c : drill::MeshDrawer::MeshesData().front()->Colors) n += c.r == 0;
        return n;
    }
    // Marked vertices within `reach` of a point of the ground (the section is not moved in x, y).
    int redVerticesNear(glm::vec2 at, float reach) {
        const auto& data = *drill::MeshDrawer::MeshesData().front();
        int n = 0;
        for (std::size_t i = 0; i < data.Vertices().size(); ++i)
            n += data.Colors[i].r == 0 && glm::distance(glm::vec2(data.Vertices()[i]), at) < reach;
        return n;
    }
};

}  // namespace

TEST_F(DrawSystemOnGround, DownHeldAndUpInOneFrameClearsDrawsOnceAndDisablesThePoints) {
    auto& input = engine().input();
    input.press(screenOf({0, -3, 0}));
    frames(1);
    input.move(screenOf({0, -4, 0}));
    frames(1);
    ASSERT_EQ(game().pathPoints.size(), 2u);
    drill::PathPoint* old = game().pathPoints.front();
    input.release(screenOf({0, -4, 0}));
    frames(1);

    input.press(screenOf({2, -6, 0}));
    input.release(screenOf({2, -6, 0}));
    frames(1);
    // The old route is gone (its points back in the pool), the brush drew one new point, and
    // the release already switched its trigger off.
    ASSERT_EQ(game().pathPoints.size(), 1u);
    EXPECT_FALSE(old->gameObject().activeSelf());
    EXPECT_NEAR(game().pathPoints[0]->transform().position().x, 2.0f, 0.05f);
    EXPECT_FALSE(game().pathPoints[0]->collider->enabled());
}

TEST_F(DrawSystemOnGround, AStrokeFasterThanTheBrushLeavesAnUnbrokenMarkButNoExtraPoints) {
    auto& input = engine().input();
    input.press(screenOf({-2, -5, 0}));
    frames(1);
    const std::size_t points = game().pathPoints.size();
    input.move(screenOf({2, -5, 0}));  // four units, twenty brush widths, in one frame
    frames(1);
    for (float x = -1.6f; x <= 1.6f; x += 0.4f)
        EXPECT_GT(redVerticesNear({x, -5}, 0.15f), 0) << "a gap in the mark at x = " << x;
    EXPECT_EQ(game().pathPoints.size(), points + 1);  // one more, where the finger is
    EXPECT_EQ(redVerticesNear({0, -6}, 0.3f), 0);     // only along the stroke
}

TEST_F(DrawSystemOnGround, ABrushPartlyOffTheGroundPaintsButPlacesNoPoint) {
    const float edge = session->layout().ground.width / 2;
    engine().input().press(screenOf({edge - 0.05f, -5, 0}));
    frames(1);
    engine().input().move(screenOf({edge - 0.05f, -7, 0}));
    frames(3);
    EXPECT_TRUE(game().pathPoints.empty());
    EXPECT_GT(redVertices(), 0);
}

TEST_F(DrawSystemOnGround, APathPointReportsTheDrillItselfButNotAChildCollider) {
    auto& tmpl = session->config().PathPointPrefab->gameObject();
    int reported = 0;
    auto& bus = engine::SignalBus::of(engine());
    bus.get<drill::PathPointDetectedDrillSignal>().addListener([&](int) { ++reported; });

    // A child collider of the drill, well away from the drill's own capsule.
    auto& arm = engine().scene().createObject("Arm", &game().drill->gameObject());
    arm.transform().setLocalPosition({3, 0, 0});
    arm.addComponent<engine::SphereCollider>(0.2f);
    frames(1);
    const glm::vec3 armAt = arm.transform().position();
    engine().scene().instantiate(tmpl, armAt, glm::quat(1, 0, 0, 0));
    frames(2);
    EXPECT_EQ(reported, 0);
    engine().scene().instantiate(tmpl, game().drill->transform().position(), glm::quat(1, 0, 0, 0));
    frames(2);
    EXPECT_EQ(reported, 1);
}

TEST_F(DrawSystemOnGround, TheCursorMarkerFollowsWhileHeldAndOneRoutineAtATime) {
    auto& cursor = *drill::Bootstrap::Instance()->GetSystem<drill::CursorFollowingSystem>();
    auto* marker = engine().scene().find("Cursor Marker");
    engine().input().press(screenOf({1, -4, 0}));
    frames(1);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_NEAR(marker->transform().position().x, 1.0f, 0.05f);
    EXPECT_NEAR(marker->transform().position().z, 0.0f, 1e-3f);
    const auto routines = engine().routines().count();
    engine().input().release(screenOf({1, -4, 0}));
    frames(1);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(cursor.Following());
    EXPECT_EQ(engine().routines().count(), routines - 1);
    engine().input().press(screenOf({-1, -4, 0}));
    frames(1);
    EXPECT_EQ(engine().routines().count(), routines);
    EXPECT_NEAR(marker->transform().position().x, -1.0f, 0.05f);
}

TEST_F(DrawSystemOnGround, PointsArePlacedOnlyFartherThanTheMinimumFromTheLastOne) {
    // The brush plane lies 2 units in front of the points (z = 0), so distances are never below
    // 2; with a minimum of 2.5 the spacing along the route shows.
    session->config().MinDistanceBetweenPathPoints = 2.5f;
    struct Step {
        float y;
        std::size_t points;
    };
    // The first point is measured from (0, 0, 0): |(0, -1, -2)| = 2.24, |(0, -2, -2)| = 2.83;
    // then from the last point: dy 1 gives 2.24, dy 1.6 gives 2.56.
    const Step steps[] = {{-1, 0}, {-2, 1}, {-3, 1}, {-3.6f, 2}};
    engine().input().press(screenOf({0, steps[0].y, 0}));
    for (const Step& s : steps) {
        engine().input().move(screenOf({0, s.y, 0}));
        frames(1);
        EXPECT_EQ(game().pathPoints.size(), s.points) << "at y " << s.y;
    }
}

TEST_F(DrawSystemOnGround, ABrushWithNoPointsCountsAsLyingOnTheGround) {
    game().drawCircle->points.clear();
    engine().input().press(screenOf({0, 5, 0}));  // above the surface
    frames(1);
    EXPECT_EQ(game().pathPoints.size(), 1u);
}

TEST_F(DrawSystemOnGround, NothingIsDrawnOnceTheDrillHasExploded) {
    game().drillExploded = true;
    const int marked = redVertices();  // the tunnel dug under the standing drill
    engine().input().press(screenOf({0, -3, 0}));
    frames(2);
    EXPECT_TRUE(game().pathPoints.empty());
    EXPECT_EQ(redVertices(), marked);
}
