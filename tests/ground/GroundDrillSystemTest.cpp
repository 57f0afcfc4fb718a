// Digging: the tunnel painted under the drill's mining circle, on the real default scene.

#include <gtest/gtest.h>

#include "app/SceneLayout.h"
#include "ground/Drill.h"
#include "ground/MeshDrawer.h"
#include "tests/support/GameFixture.h"

namespace {

class Digging : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startDig();
    }
    // Dug vertices of the ground within `radius` of (x, y).
    int dugNear(float x, float y, float radius) {
        const auto& record = *drill::MeshDrawer::MeshesData().front();
        int n = 0;
        for (std::size_t i = 0; i < record.Colors.size(); ++i) {
            const glm::vec3 v = record.Vertices()[i];
            if (glm::distance(glm::vec2(v), glm::vec2(x, y)) <= radius && record.Colors[i].g == 0)
                ++n;
        }
        return n;
    }
    void putDrill(glm::vec3 p) {
        drill::MeshDrawer::DrawReset();
        game().drill->transform().setPosition(p);
        frames(1);
    }
};

}  // namespace

TEST_F(Digging, TheGroundIsDugUnderTheMiningCircleWithinTheRaysReach) {
    // The ground's face lies at z = groundZ; rays start 1 unit in front of the circle and
    // reach 30 units.
    const float g = session->layout().ground.z;
    struct Case {
        float drillZ;
        bool dug;
    };
    for (const Case c : {Case{0, true}, Case{g + 0.9f, true}, Case{g + 1.1f, false},
                         Case{g - 28.9f, true}, Case{g - 29.1f, false}}) {
        putDrill({0, -10, c.drillZ});
        EXPECT_EQ(dugNear(0, -10, 0.5f) > 0, c.dug) << "drill at z " << c.drillZ;
    }
}

TEST_F(Digging, CirclePointsOffTheGroundPaintNothingAndTheOthersStillDig) {
    const float edge = session->layout().ground.width / 2;
    putDrill({edge - 0.1f, -10, 0});
    EXPECT_GT(dugNear(edge - 0.1f, -10, 0.5f), 10);
    EXPECT_EQ(dugNear(0, -10, 6.0f), 0);
}
