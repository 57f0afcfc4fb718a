#include "data/installers/PlayerDataInstaller.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <sqlite3.h>

#include "data/persistence/SaveExtension.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/framework/FrameworkScene.h"

namespace drill::testing {
namespace {

using engine::Scene;

class WalletSystem : public GameSystem {
public:
    PlayerData* seen = nullptr;
    void OnInit() override { seen = player; }
};

struct StoredGame : ::testing::Test {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("drill-player-installer-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::PreferenceStore store{folder / "prefs.db"};
    PlayerDataInstaller* installer = nullptr;
    WalletSystem* system = nullptr;

    FrameworkScene game{[this](FrameworkScene& g, Scene& s) {
        s.find("Installers")->getComponent<RecordsInstaller>()->record = nullptr;
        installer = &s.find("Installers")->addComponent<PlayerDataInstaller>();
        installer->store = &store;
        g.states->firstGameState = GameStateID::Loading;
        system = &FrameworkScene::add<WalletSystem>(
            s, FrameworkScene::state(s, GameStateID::Loading), "Wallet");
    }};

    ~StoredGame() override { std::filesystem::remove_all(folder); }
};

TEST_F(StoredGame, AFirstStartOffersANewRecordAndWritesNothing) {
    game.startUp();
    EXPECT_EQ(system->seen, &installer->Data());
    EXPECT_EQ(game.bootstrap->PlayerData(), &installer->Data());
    EXPECT_TRUE(installer->Data().isFirstLaunch);
    EXPECT_FALSE(installer->Data().drillStats.has_value());
    EXPECT_FALSE(store.has("saveKey"));
}

TEST_F(StoredGame, ASavedRecordComesBackAfterTheSceneIsReloaded) {
    game.startUp();
    installer->Data().isFirstLaunch = false;
    installer->Data().currentLevel = 4;
    installer->Data().oreRewards = {3.0f, 1.5f};
    game.bootstrap->SaveGame();
    ASSERT_TRUE(store.has("saveKey"));

    game.bootstrap->GameRestart(0);
    game.t.frames(2);
    EXPECT_EQ(game.builds, 2);
    const PlayerData& loaded = installer->Data();
    EXPECT_FALSE(loaded.isFirstLaunch);
    EXPECT_EQ(loaded.currentLevel, 4);
    EXPECT_EQ(loaded.oreRewards, (std::vector<float>{3.0f, 1.5f}));
    EXPECT_EQ(system->seen, &loaded);
}

// Runs one statement on the store's file through a connection of its own, as another process
// would.
void runOnFile(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(StoredGame, AStoreThatCannotBeReadAtStartUpIsNotWrittenOverInThatRun) {
    PlayerData progress;
    progress.wallet.SetMoney(500);
    progress.isFirstLaunch = false;
    engine::Log quiet;
    ASSERT_TRUE(SaveExtension::Save(store, progress, "saveKey", quiet));
    const std::string stored = *store.getString("saveKey");
    const auto mentions = [&] {
        int n = 0;
        for (const auto& line : game.t.log.lines())
            n += line.find("the stored record cannot be read") != std::string::npos;
        return n;
    };

    // The table is out of reach while the record is loaded, and back for the saves after.
    runOnFile(folder / "prefs.db", "ALTER TABLE preferences RENAME TO away");
    game.startUp();
    runOnFile(folder / "prefs.db", "ALTER TABLE away RENAME TO preferences");
    EXPECT_TRUE(installer->Data().isFirstLaunch);  // played with a new record
    EXPECT_EQ(mentions(), 1);
    EXPECT_TRUE(game.logContains("will not be saved, so the stored progress stays as it is"));

    installer->Data().wallet.SetMoney(20);
    game.bootstrap->SaveGame();
    game.bootstrap->SaveGame();
    EXPECT_EQ(store.getString("saveKey"), stored);
    EXPECT_EQ(mentions(), 1);

    // The next run reads the progress again.
    game.bootstrap->GameRestart(0);
    game.t.frames(2);
    EXPECT_EQ(installer->Data().wallet.CurrentMoney(), 500);
}

TEST(PlayerDataInstaller, WithoutAPreferenceStoreStopsStartUp) {
    FrameworkScene game([](FrameworkScene&, Scene& s) {
        s.find("Installers")->getComponent<RecordsInstaller>()->record = nullptr;
        s.find("Installers")->addComponent<PlayerDataInstaller>();
    });
    game.startUp();
    EXPECT_TRUE(
        game.logContains("PlayerDataInstaller on 'Installers': no preference store is set"));
}

}  // namespace
}  // namespace drill::testing
