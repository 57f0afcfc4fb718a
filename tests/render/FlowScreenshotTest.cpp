// The screens of a dig as the window draws them, for a player past the tutorial: the upgrades
// panel before the tap, the blast at the end of the drill's life, and the ore tally after it.

#include <functional>
#include <vector>

#include "app/icons/GameIcons.h"
#include "data/records/PlayerData.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteSheet.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "framework/Bootstrap.h"
#include "framework/UIManager.h"
#include "ground/Drill.h"
#include "tests/render/Screenshots.h"

namespace {

using testing_support::Picture;

class FlowScreenshot : public testing_support::ScreenshotFixture {
protected:
    drill::PlayerData& player() { return *drill::Bootstrap::Instance()->PlayerData(); }

    // A returning player, past the tutorial, whose drill lives two seconds: the record is
    // saved by a first run, and the game started again on it.
    void SetUp() override {
        ScreenshotFixture::SetUp();
        if (IsSkipped()) return;
        start();
        player().tutorialDrawStepComplete = true;
        player().tutorialUpgradeStepComplete = true;
        player().tutorialCompleted = true;
        player().drillStats->lifetime = 2;
        drill::Bootstrap::Instance()->SaveGame();
        log.reset();
        session.reset();
        session = std::make_unique<drill::GameSession>(options);
        log = std::make_unique<engine::LogCapture>(engine().log());
        engine().clock().useFixedFrames(1.0f / 60.0f);
        drill::icons::addGameIcons(engine::SpriteSheet::of(engine()), session->config());
    }
    // Runs `then` with the frame's number after every frame.
    static std::function<void()> eachFrame(std::function<void(int frame)> then) {
        return [then, frame = 0]() mutable {
            then(++frame);
        };
    }
    void click(const std::string& path) {
        std::string why;
        EXPECT_TRUE(engine::UI::of(engine()).clickByPath(path, &why)) << path << ": " << why;
    }
    const engine::Image& image(const std::string& path) {
        engine::GameObject* o = engine().scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        static engine::Image none;
        const engine::Image* i = o ? o->getComponent<engine::Image>() : nullptr;
        return i ? *i : none;
    }
    // The share of a patch of the image's face, right of its middle (clear of its icon, its
    // numbers and its shine), drawn in the image's colour times `tint`.
    float faceShare(const Picture& shot, const std::string& path, float tint = 1.0f,
                    float along = 0.9f) {
        const engine::Image& i = image(path);
        const engine::Rect r = i.worldRect();
        const glm::vec3 want = glm::vec3(i.color) * 255.0f * tint;
        const glm::vec2 at(r.x + r.width * along, r.y + r.height * 0.6f);
        return shot.share(at, static_cast<int>(r.width * 0.04f),
                          [&](glm::vec3 c) { return glm::length(c - want) < 30.0f; });
    }
};

// After the tap and the jump, a route through the coal below the drill (seed 1).
const char* const kCoalRoute = R"(
wait 1.5
press world 0 -1
move world 1.35 -3 over 0.4
move world 0.25 -5 over 0.4
release
)";

TEST_F(FlowScreenshot, TheUpgradesPanelShowsItsThreeButtonsBeforeTheTap) {
    const Picture shot = shoot("upgrades", "", 1.0);
    ASSERT_FALSE(shot.rgb.empty());
    // The first upgrade is paid for with the money of a first dig; the dearer two are greyed.
    EXPECT_GT(faceShare(shot, "Canvas/UpgradesUI/Panel/Lifetime"), 0.8f) << shot.path;
    for (const char* button : {"Mining", "ExplosionRadius"}) {
        const std::string path = std::string("Canvas/UpgradesUI/Panel/") + button;
        EXPECT_LT(faceShare(shot, path), 0.2f) << button << " looks buyable in " << shot.path;
        EXPECT_GT(shot.share(image(path).worldRect().center(), 2,
                             [](glm::vec3 c) { return !testing_support::earthBrown(c); }),
                  0.9f)
            << button << " is not drawn in " << shot.path;
    }
}

TEST_F(FlowScreenshot, EachCardShowsItsLevelAndTheValueOwnedBesideTheNext) {
    const Picture shot = shoot("upgrade_cards", "", 1.0);
    ASSERT_FALSE(shot.rgb.empty());
    const engine::Image& face = image("Canvas/UpgradesUI/Panel/Mining");
    const glm::vec3 faceColor = glm::vec3(face.color) * 255.0f;
    // The columns of a label's rectangle with any pixel unlike the card's face: its text.
    const auto inkColumns = [&](const std::string& path) {
        engine::GameObject* o = engine().scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return std::pair<int, int>{0, 0};
        const engine::Rect r = o->getComponent<engine::Widget>()->worldRect();
        int first = -1, last = -1;
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
                if (glm::length(shot.at(x, y) - faceColor) > 90.0f) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return std::pair<int, int>{first, last};
    };
    const auto [levelFrom, levelTo] = inkColumns("Canvas/UpgradesUI/Panel/Mining/Level");
    EXPECT_GT(levelTo - levelFrom, 10) << "no level in the card's corner in " << shot.path;
    // "2 -> 2.5 m/s" spreads over most of the card; the next value alone would not.
    const auto [valueFrom, valueTo] = inkColumns("Canvas/UpgradesUI/Panel/Mining/Value");
    EXPECT_GT(valueTo - valueFrom, face.worldRect().width * 0.55f)
        << "the value label holds one number in " << shot.path;
}

TEST_F(FlowScreenshot, TheBlastLeavesADarkHoleWhereTheDrillWas) {
    glm::vec3 drill(0.0f);
    bool exploded = false;
    const Picture shot = shoot("explosion", "", 5.0, eachFrame([&](int frame) {
                                   if (frame == 3) click("Canvas/TapToPlayUI/Panel/Tap");
                                   const drill::GameData* game =
                                       drill::Bootstrap::Instance()->GameData();
                                   if (game && game->drill && !exploded)
                                       drill = game->drill->transform().position();
                                   exploded = exploded || (game && game->drillExploded);
                               }));
    ASSERT_FALSE(shot.rgb.empty());
    ASSERT_TRUE(exploded) << "the drill lived past the picture";
    const glm::vec2 at = onScreen({drill.x, drill.y, session->layout().ground.z});
    EXPECT_GT(shot.share(at, 8, testing_support::tunnelDark), 0.8f)
        << "the blasted disc at " << at.x << "," << at.y << " in " << shot.path;
}

TEST_F(FlowScreenshot, TheTallyListsTheOreOfTheDigAfterTheBlast) {
    const char* route = kCoalRoute;
    const Picture shot = shoot("tally", route, 8.5, eachFrame([&](int frame) {
                                   if (frame == 3) click("Canvas/TapToPlayUI/Panel/Tap");
                               }));
    ASSERT_FALSE(shot.rgb.empty());
    ASSERT_TRUE(drill::Bootstrap::Instance()->GameData()->drillExploded);
    EXPECT_GT(faceShare(shot, "Canvas/OreCostUI/Panel/Sheet"), 0.8f) << shot.path;
    // Between the count and the price (the coin closes the row on the right).
    EXPECT_GT(faceShare(shot, "Canvas/OreCostUI/Panel/Row0", 1.0f, 0.62f), 0.8f)
        << "the first kind's row in " << shot.path;
    // The total row under the rows, its coin golden, and a coin on the row's price.
    const engine::Image& total = image("Canvas/OreCostUI/Panel/Total");
    const engine::Rect t = total.worldRect();
    const glm::vec3 want = glm::vec3(total.color) * 255.0f;
    EXPECT_GT(shot.share({t.x + t.width * 0.55f, t.y + t.height * 0.5f}, 4,
                         [&](glm::vec3 c) { return glm::length(c - want) < 30.0f; }),
              0.8f)
        << "the total row in " << shot.path;
    const auto gold = [](glm::vec3 c) {
        return c.r > 180 && c.g > 110 && c.b < 110;
    };
    for (const char* coin :
         {"Canvas/OreCostUI/Panel/Total/Coin", "Canvas/OreCostUI/Panel/Row0/Coin"})
        EXPECT_GT(shot.share(image(coin).worldRect().center(), 3, gold), 0.5f)
            << coin << " in " << shot.path;
}

TEST_F(FlowScreenshot, AfterTheRestartTheGroundShowsNothingOfTheDigBefore) {
    // The tally's dig, with frames drawn while its tunnel and the blast's hole are on screen,
    // so that what the renderer kept of the ground holds them; OK on the tally restarts the
    // level, and the picture is taken a second later.
    const char* route = kCoalRoute;
    alsoDrawn = [](double t) {
        return (t > 3.0 && t < 3.1) || (t > 7.5 && t < 7.6);
    };
    glm::vec3 blast(0.0f);
    bool restarted = false;
    const Picture shot = shoot("restart", route, 9.5, eachFrame([&](int frame) {
                                   if (frame == 3) click("Canvas/TapToPlayUI/Panel/Tap");
                                   drill::GameData* game = drill::Bootstrap::Instance()->GameData();
                                   if (!game || restarted) return;
                                   if (game->drill && !game->drillExploded)
                                       blast = game->drill->transform().position();
                                   if (engine().clock().time() >= 8.5 && game->drillExploded) {
                                       click("Canvas/OreCostUI/Panel/OK");
                                       restarted = true;
                                   }
                               }));
    ASSERT_FALSE(shot.rgb.empty());
    ASSERT_TRUE(restarted) << "the tally showed";
    ASSERT_FALSE(drill::Bootstrap::Instance()->GameData()->drillExploded) << "a new level";
    const float z = session->layout().ground.z;
    // Where the hole and the route were: earth again.
    for (const glm::vec3 at :
         {blast, glm::vec3(1.35f, -3.0f, 0.0f), glm::vec3(0.8f, -4.0f, 0.0f)}) {
        const glm::vec2 p = onScreen({at.x, at.y, z});
        EXPECT_GT(shot.share(p, 6, testing_support::earthBrown), 0.8f)
            << "earth at " << p.x << "," << p.y << " in " << shot.path;
    }
}

}  // namespace
