// Widgets as the window draws them: rounded panels, named icons, a plain rectangle for a
// sprite nobody drew, and bars filled in part beside whole ones (drawn together where they can
// be, each still cut to its filled part).

#include "engine/ui/Image.h"
#include "framework/SceneBuilding.h"
#include "tests/render/Screenshots.h"

namespace {

class WidgetScreenshot : public testing_support::ScreenshotFixture {};

bool near(glm::vec3 got, glm::vec3 want) {
    return glm::length(got - want) < 12.0f;
}

TEST_F(WidgetScreenshot, PanelsAreRoundedIconsArePicturedAndUnknownSpritesArePlain) {
    const glm::vec3 blue(0.2f, 0.45f, 0.85f), red(0.9f, 0.1f, 0.1f);
    const auto place = [&](const char* name, engine::Rect r, const char* sprite, glm::vec3 c,
                           float filled = 1.0f) {
        engine::GameObject& o =
            session->engine().scene().createObject(name, &drill::scene::canvas(engine().scene()));
        auto& image = o.addComponent<engine::Image>(r);
        image.sprite = sprite;
        image.color = glm::vec4(c, 1.0f);
        image.setFillAmount(filled);
    };
    // In reference pixels (1080 x 1920); the window is half that.
    const auto shot = shoot("widgets", "", 0.2, {}, [&] {
        place("Panel", {100, 600, 880, 500}, "panel", blue);
        place("Coin", {440, 700, 200, 200}, "money", glm::vec3(1.0f));
        place("Unknown", {100, 1300, 300, 200}, "no_such_sprite", red);
        place("Whole bar", {500, 1300, 400, 60}, "bar", red);
        place("Half bar", {500, 1400, 400, 60}, "bar", red, 0.5f);
        place("Whole bar after", {500, 1500, 400, 60}, "bar", red);
    });
    ASSERT_FALSE(shot.rgb.empty());
    const glm::vec3 blue255 = blue * 255.0f, red255 = red * 255.0f;
    const auto isBlue = [&](glm::vec3 c) {
        return near(c, blue255);
    };
    EXPECT_GT(shot.share({270, 520}, 10, isBlue), 0.95f) << "the panel's body, " << shot.path;
    EXPECT_FALSE(isBlue(shot.at(51, 301))) << "a rounded corner, " << shot.path;
    const glm::vec3 coin = shot.at(270, 400);
    EXPECT_TRUE(coin.r > 200 && coin.g > 110 && coin.b < 110)
        << "gold in the coin, got " << coin.r << "," << coin.g << "," << coin.b << " in "
        << shot.path;
    // A sprite nobody drew: the whole rectangle in its colour, corners too.
    for (glm::vec2 p : {glm::vec2(51, 651), glm::vec2(198, 748), glm::vec2(125, 700)})
        EXPECT_TRUE(near(shot.at(int(p.x), int(p.y)), red255)) << p.x << "," << p.y;
    // The bars, at three quarters of their length: red where filled only.
    for (const auto& [y, filled] : {std::pair{665, true}, {715, false}, {765, true}})
        EXPECT_EQ(near(shot.at(400, y), red255), filled)
            << "the bar at y " << y << ", " << shot.path;
}

}  // namespace
