// Start-up on real files: the designer's configuration, the preference store and the record.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/PrintSave.h"
#include "data/config/ConfigError.h"
#include "data/records/PlayerData.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/support/GameFixture.h"

namespace {
class StartUp : public testing_support::GameFixture {};
}  // namespace

TEST_F(StartUp, StartUpFitsTheCameraAndHandsOverToTapToPlay) {
    start();
    EXPECT_TRUE(log->contains("Current screen size is 1080x1920. Aspect ratio is 0.5625"));
    auto* bootstrap = drill::Bootstrap::Instance();
    EXPECT_EQ(bootstrap->GetCurrentGamestateID(), drill::GameStateID::TapToPlay);
    EXPECT_FALSE(bootstrap->HasLastState());
    // The unfinished tutorial's flags were reset and saved at the end of loading.
    EXPECT_TRUE(session->store().has("saveKey"));
    EXPECT_EQ(session->store().keys(), std::vector<std::string>{"saveKey"});
}

TEST_F(StartUp, ARecordSavedInOneRunComesBackInTheNext) {
    start();
    drill::PlayerData& p = *drill::Bootstrap::Instance()->PlayerData();
    p.wallet.SetMoney(125);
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
    EXPECT_EQ(drill::printSave(options, printed), 0);
    EXPECT_NE(printed.str().find("\"oreRewards\": [\n    30.0,\n    5.5,\n    12.0\n  ]"),
              std::string::npos)
        << printed.str();
}

TEST_F(StartUp, ABrokenStoredRecordStartsWithDefaultsAndKeepsTheText) {
    session->store().setString("saveKey", "this is not a record");
    start();
    EXPECT_EQ(drill::Bootstrap::Instance()->GetCurrentGamestateID(), drill::GameStateID::TapToPlay);
    // A new record: its first launch is reported (and cleared) as for a fresh player.
    EXPECT_TRUE(log->contains("first_game_launch"));
    EXPECT_FALSE(drill::Bootstrap::Instance()->PlayerData()->isFirstLaunch);
    EXPECT_EQ(session->store().getString("saveKey.unreadable"), "this is not a record");
    int mentions = 0;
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
    broken.replace(broken.find("\"DrillRotateSpeed\": 200"), 23, "\"DrillRotateSpeed\": \"fast\"");
    std::ofstream(dir / "game_config.json") << broken;

    drill::AppOptions options;
    options.assetsDir = dir.string();
    options.dataDir = (dir / "data").string();
    try {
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
