#pragma once
// The real game, headless, on the default scene, with a fresh data folder and a captured log.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "data/records/GameData.h"
#include "engine/core/Log.h"
#include "framework/Bootstrap.h"
#include "tests/support/ScenarioAssets.h"

namespace testing_support {

inline std::filesystem::path freshTempDir(const std::string& tag) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("drill-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = freshTempDir("game");
        options.headless = true;
        options.dataDir = dataDir.string();
        options.assetsDir = scenarioAssetsDir();
        session = std::make_unique<drill::GameSession>(options);
        log = std::make_unique<engine::LogCapture>(engine().log());
        engine().clock().useFixedFrames(1.0f / 60.0f);
    }
    // Ends this run and starts the game again on the same data folder.
    void relaunch() {
        log.reset();
        session.reset();
        session = std::make_unique<drill::GameSession>(options);
        log = std::make_unique<engine::LogCapture>(engine().log());
        engine().clock().useFixedFrames(1.0f / 60.0f);
        start();
    }

    void TearDown() override {
        log.reset();
        session.reset();
        std::filesystem::remove_all(dataDir);
    }

    engine::Engine& engine() { return session->engine(); }
    void start() {
        session->start();
        frames(2);  // start-up runs in the first frame; the per-tick lists fill at its end
    }
    // Starts the game and lets the drill land in the ground: on a fresh record the first dig
    // begins without a tap, with the jump.
    void startDig() {
        start();
        for (int i = 0; i < 600 && !inState(drill::GameStateID::Game); ++i) frames(1);
        ASSERT_TRUE(inState(drill::GameStateID::Game)) << "the first dig did not begin";
        frames(2);  // the landed drill digs its first hole
    }
    bool inState(drill::GameStateID id) {
        auto* bootstrap = drill::Bootstrap::Instance();
        return bootstrap && bootstrap->HasCurrentState() &&
               bootstrap->GetCurrentGamestateID() == id;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().runFrame();
    }
    drill::GameData& game() { return *drill::Bootstrap::Instance()->GameData(); }

    std::filesystem::path dataDir;
    drill::AppOptions options;
    std::unique_ptr<drill::GameSession> session;
    std::unique_ptr<engine::LogCapture> log;
};

}  // namespace testing_support
