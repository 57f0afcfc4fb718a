// Start-up on real files: the designer's configuration, the preference store and the record.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/HeadlessRunner.h"
#include "app/PrintSave.h"
#include "data/config/ConfigError.h"
#include "data/records/PlayerData.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Widget.h"
#include "ground/Drill.h"
#include "tests/support/GameFixture.h"

namespace {
// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class StartUp : public testing_support::GameFixture {};
}  // namespace

TEST_F(StartUp, StartUpFitsTheCameraAndHandsOverToTapToPlay) {
    start();
    // 1080 / 1920 = 0.5625, the portrait shape that the screens are laid out for.
    EXPECT_TRUE(log->contains("Current screen size is 1080x1920. Aspect ratio is 0.5625"));
    auto* bootstrap = drill::Bootstrap::Instance();
    EXPECT_EQ(bootstrap->GetCurrentGamestateID(), drill::GameStateID::TapToPlay);
    EXPECT_FALSE(bootstrap->HasLastState());
    // The unfinished tutorial's flags were reset and saved at the end of loading.
    EXPECT_TRUE(session->store().has("saveKey"));
    // The whole list is compared, so a clean start must not leave a "saveKey.unreadable" entry
    // behind.
    EXPECT_EQ(session->store().keys(), std::vector<std::string>{"saveKey"});
}

TEST_F(StartUp, ARecordSavedInOneRunComesBackInTheNext) {
    start();
    drill::PlayerData& p = *drill::Bootstrap::Instance()->PlayerData();
    p.wallet.SetMoney(125);
    // The values differ from one another, and one level is negative, so a field that is lost,
    // swapped or clamped on the way to the store and back shows up.
    p.upgradeData = {{drill::UpgradeType::Lifetime, 2}, {drill::UpgradeType::Mining, -1}};
    p.oreRewards = {30, 5.5f, 12};
    p.drillStats->damage = 3.5f;
    p.isFirstLaunch = false;
    p.tutorialCompleted = true;
    drill::Bootstrap::Instance()->SaveGame();
    const drill::PlayerData saved = p;  // p dies with the first run's scene
    relaunch();
    const drill::PlayerData& q = *drill::Bootstrap::Instance()->PlayerData();
    EXPECT_EQ(q.wallet.CurrentMoney(), 125);
    EXPECT_EQ(q.upgradeData, saved.upgradeData);
    EXPECT_EQ(q.oreRewards, saved.oreRewards);
    EXPECT_EQ(q.drillStats->damage, 3.5f);
    EXPECT_FALSE(q.isFirstLaunch);
    EXPECT_TRUE(q.tutorialCompleted);

    std::ostringstream printed;
    // printSave gets the same options as the session, so it reads the record that was just saved.
    // The expected text fixes the layout as well: one price per line, whole numbers written with
    // ".0".
    EXPECT_EQ(drill::printSave(options, printed), 0);
    EXPECT_NE(printed.str().find("\"oreRewards\": [\n    30.0,\n    5.5,\n    12.0\n  ]"),
              std::string::npos)
        << printed.str();
}

TEST_F(StartUp, ABrokenStoredRecordStartsWithDefaultsAndKeepsTheText) {
    // The bad text has to be in the store before start(), which is when the record is read.
    session->store().setString("saveKey", "this is not a record");
    start();
    EXPECT_EQ(drill::Bootstrap::Instance()->GetCurrentGamestateID(), drill::GameStateID::TapToPlay);
    // A new record: its first launch is reported (and cleared) as for a fresh player.
    EXPECT_TRUE(log->contains("first_game_launch"));
    EXPECT_FALSE(drill::Bootstrap::Instance()->PlayerData()->isFirstLaunch);
    // The text is kept under a second key because the new record is saved over "saveKey".
    EXPECT_EQ(session->store().getString("saveKey.unreadable"), "this is not a record");
    int mentions = 0;
    // Each comparison adds 0 or 1, so this counts the lines that mention the key.
    // "saveKey.unreadable" contains it too, so the trouble may be told in one line only.
    for (const auto& line : log->lines()) mentions += line.find("saveKey") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST(StartUpFiles, ABrokenConfigurationFileStopsStartUpNamingTheField) {
    const auto dir = testing_support::freshTempDir("assets");
    const std::string source = std::string(DRILL_SOURCE_DIR) + "/assets/";
    std::filesystem::copy_file(source + "drill_jumping.json", dir / "drill_jumping.json");
    std::ifstream in(source + "game_config.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string broken = text.str();
    // 23 is the length of the text being replaced, quotes included. If the shipped file no longer
    // holds exactly that text, find returns npos and replace throws std::out_of_range, so the test
    // fails instead of loading an unbroken file.
    broken.replace(broken.find("\"DrillRotateSpeed\": 200"), 23, "\"DrillRotateSpeed\": \"fast\"");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // session reads it.
    std::ofstream(dir / "game_config.json") << broken;

    drill::AppOptions options;
    options.assetsDir = dir.string();
    options.dataDir = (dir / "data").string();
    try {
        // The error must come from the constructor; start() is never called here.
        drill::GameSession session(options);
        ADD_FAILURE() << "a broken file was accepted";
    } catch (const drill::ConfigError& e) {
        EXPECT_NE(
            std::string(e.what()).find("game_config.json: DrillRotateSpeed: expected a number"),
            std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(dir);
}

TEST(StartUpFiles, ADamagedStoreIsMovedAsideAndTheGameStartsWithAFreshOne) {
    const auto dir = testing_support::freshTempDir("damaged");
    const auto file = dir / "prefs.sqlite";
    // 3000 letters Z: the file exists and has content, but it lacks the header that SQLite
    // expects.
    std::ofstream(file, std::ios::binary) << std::string(3000, '\x5a');
    drill::AppOptions options;
    options.headless = true;
    options.dataDir = dir.string();
    options.assetsDir = std::string(DRILL_SOURCE_DIR) + "/assets";
    {
        // The notice goes to standard output while the session is being constructed, so the
        // capture has to begin before that line and is read right after it.
        testing::internal::CaptureStdout();
        drill::GameSession session(options);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(file.string() +
                           ": cannot set up the preference store (file is not a "
                           "database); it was moved to " +
                           file.string() + ".damaged and the game starts with a fresh store"),
                  std::string::npos)
            << out;
        // Goes on to play on the replacement store: having "saveKey" after two frames shows that
        // it takes writes.
        session.start();
        for (int i = 0; i < 2; ++i) session.engine().runFrame();
        EXPECT_TRUE(session.store().has("saveKey"));
    }
    // The session has been destroyed with its scope by now. The file that was moved aside must
    // hold the same 3000 bytes.
    std::ifstream kept(dir / "prefs.sqlite.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), std::string(3000, '\x5a'));
    std::filesystem::remove_all(dir);
}

// Where the drill and a screen's widget sit in the screens' frame, as shares of its size.
struct InFrame {
    glm::vec2 drill, settings;
};

class ScreensAndWorld : public testing_support::GameFixture {
protected:
    // Starts a new game at the given window size and returns both places as shares of the frame: a
    // point in the frame's centre gives (0.5, 0.5) at every size, which makes different windows
    // comparable.
    InFrame placesAt(int width, int height) {
        // The log capture is attached to the engine's log, so it goes before the session that owns
        // the engine. Both are gone before a new session is opened with the same options.
        log.reset();
        session.reset();
        options.width = width;
        options.height = height;
        session = std::make_unique<drill::GameSession>(options);
        log = std::make_unique<engine::LogCapture>(engine().log());
        // Set before start() so that start-up already runs on frames of a fixed length and does
        // not depend on the machine's speed.
        engine().clock().useFixedFrames(1.0f / 60.0f);
        start();
        const engine::Rect frame = engine::CanvasScaler::frameFor({width, height}, {1080, 1920});
        const auto share = [&](glm::vec2 p) {
            return (p - frame.position()) / frame.size();
        };
        // The drill is placed in the world and the button on the canvas. Both are brought to
        // window coordinates first, so one share function serves the two.
        const glm::vec3 drill = game().drill->transform().position();
        const auto* button = engine()
                                 .scene()
                                 .find("Canvas/SettingsUI/Panel/Settings")
                                 ->getComponent<engine::Widget>();
        return {share(drill::worldToScreen(*session, drill)), share(button->worldRect().center())};
    }
};

TEST_F(ScreensAndWorld, ShareOneCentredFrameAtAnyWindowSize) {
    const InFrame reference = placesAt(1080, 1920);
    // One window has the reference shape at half size, three are wider and one is taller. The
    // first entry spells out its type because the bare braces after it give the compiler nothing
    // to deduce the list's type from.
    for (const engine::ScreenSize size :
         {engine::ScreenSize{540, 960}, {800, 960}, {1280, 720}, {1080, 2340}, {2000, 1000}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const InFrame at = placesAt(size.width, size.height);
        // The tolerance is 1% of the frame, about 11 pixels across at the reference width.
        EXPECT_NEAR(at.drill.x, reference.drill.x, 0.01f);
        EXPECT_NEAR(at.drill.y, reference.drill.y, 0.01f);
        EXPECT_NEAR(at.settings.x, reference.settings.x, 0.01f);
        EXPECT_NEAR(at.settings.y, reference.settings.y, 0.01f);
    }
}
