/*
 * Runs a player data installer on a real preference store in a temporary folder and checks what it
 * loads, when a save request writes, and what it does with a store it cannot read. The fixture's
 * tests start the game, edit the record behind installer->Data() and save through Bootstrap; a
 * restart rebuilds the scene and loads the record again. Some of them change the database file
 * through a second SQLite connection, to make loading fail or to see whether a save has written.
 * The last test leaves the store unset and reads the failure from the log.
 */
#include "data/installers/PlayerDataInstaller.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include <sqlite3.h>

#include "data/persistence/SaveExtension.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/framework/FrameworkScene.h"

namespace drill::testing {
namespace {

using engine::Scene;

// Keeps the pointer that was injected by the time of OnInit, to be compared with the installer's
// own record.
class WalletSystem : public GameSystem {
public:
    PlayerData* seen = nullptr;
    void OnInit() override { seen = player; }
};

struct StoredGame : ::testing::Test {
    // The process id and the test name keep tests that run side by side out of each other's files.
    // folder must stand before store, which builds its path from it.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("drill-player-installer-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::PreferenceStore store{folder / "prefs.db"};
    PlayerDataInstaller* installer = nullptr;
    WalletSystem* system = nullptr;

    FrameworkScene game{[this](FrameworkScene& g, Scene& s) {
        // With the ready-made record taken away, the player record comes from the
        // PlayerDataInstaller added below.
        s.find("Installers")->getComponent<RecordsInstaller>()->record = nullptr;
        // The callback runs again when the scene is reloaded, so after a restart installer and
        // system point at the new objects. References taken from the old ones must not be used
        // then.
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
    // The first build plus the reload. Without this check the values below could still be those of
    // the old record in memory.
    EXPECT_EQ(game.builds, 2);
    const PlayerData& loaded = installer->Data();
    EXPECT_FALSE(loaded.isFirstLaunch);
    EXPECT_EQ(loaded.currentLevel, 4);
    // 3.0 and 1.5 are exact in binary, so the comparison needs no tolerance.
    EXPECT_EQ(loaded.oreRewards, (std::vector<float>{3.0f, 1.5f}));
    EXPECT_EQ(system->seen, &loaded);
}

// Runs one statement on the store's file through a connection of its own, as another process
// would.
void runOnFile(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only, which is why it must return void; the calling
    // test goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(StoredGame, AStoreThatCannotBeReadAtStartUpIsNotWrittenOverInThatRun) {
    PlayerData progress;
    progress.wallet.SetMoney(500);
    progress.isFirstLaunch = false;
    engine::Log quiet;
    // Written before start-up, so the store holds 500 in money when the game tries to load it.
    ASSERT_TRUE(SaveExtension::Save(store, progress, "saveKey", quiet));
    const std::string stored = *store.getString("saveKey");
    // Counts the lines instead of looking for one, so that a repeated report would show.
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
    // Two requests with 20 in money have left the stored text exactly as it was, and the report
    // was not repeated.
    EXPECT_EQ(store.getString("saveKey"), stored);
    EXPECT_EQ(mentions(), 1);

    // The next run reads the progress again.
    game.bootstrap->GameRestart(0);
    game.t.frames(2);
    // The refusal to save lasts for one run only. The 20 existed just in memory and is gone, while
    // the stored 500 is back.
    EXPECT_EQ(installer->Data().wallet.CurrentMoney(), 500);
}

// The store belongs to this run alone (the data folder is locked), so a record equal to the one
// it last wrote is on disk already. A stranger's write shows whether a request wrote.
TEST_F(StoredGame, ARequestWritesOnlyARecordThatDiffersFromTheLastOneWritten) {
    game.startUp();
    installer->Data().currentLevel = 2;
    game.bootstrap->SaveGame();
    ASSERT_TRUE(store.has("saveKey"));
    // Replaces the stored value without the installer's knowledge. If 'mark' is still there after
    // a request, the request did not write.
    const auto markStored = [&] {
        runOnFile(folder / "prefs.db",
                  "UPDATE preferences SET value = 'mark' WHERE key = 'saveKey'");
    };
    markStored();
    game.bootstrap->SaveGame();
    game.bootstrap->SaveGame();
    // The record still equals the one written with level 2, so neither request touched the store.
    EXPECT_EQ(store.getString("saveKey"), "mark");

    // Each change alone makes the next request write; `before` is saved first.
    struct Change {
        const char* what;
        // before may be empty. The record is not reset between cases, so each change is applied on
        // top of the earlier ones.
        std::function<void(PlayerData&)> before, change;
    };
    const std::vector<Change> changes{
        {"money", nullptr,
         [](PlayerData& p) {
             p.wallet.SetCurrentMoney(12.5f);
         }},
        {"money from 0 to -0", [](PlayerData& p) { p.wallet.SetCurrentMoney(0.0f); },
         [](PlayerData& p) {
             // 0.0f == -0.0f is true, so comparing the amounts with == would find no change and
             // skip this write.
             p.wallet.SetCurrentMoney(-0.0f);
         }},
        {"an upgrade level", nullptr,
         [](PlayerData& p) {
             p.upgradeData[UpgradeType::Mining] = 1;
         }},
        {"a reward waiting", nullptr,
         [](PlayerData& p) {
             p.oreRewards.push_back(4.0f);
         }},
        {"the drill's statistics", nullptr,
         [](PlayerData& p) {
             p.drillStats = DrillStats{9, 1, 5};
         }},
        {"a tutorial step", nullptr,
         [](PlayerData& p) {
             p.tutorialDrawStepComplete = true;
         }},
    };
    engine::Log quiet;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Settles the starting point with a save of its own. In the -0 case the money is still
        // 12.5 from the case before; it is saved as 0 first, so that the sign alone differs
        // afterwards.
        if (c.before) {
            c.before(installer->Data());
            game.bootstrap->SaveGame();
        }
        c.change(installer->Data());
        // Must come after the save above, which would overwrite the mark, and before the request
        // under test.
        markStored();
        game.bootstrap->SaveGame();
        // Ends the test on failure, because loading 'mark' below would say nothing about the
        // record.
        ASSERT_NE(store.getString("saveKey"), "mark");
        EXPECT_TRUE(SaveExtension::Load(store, "saveKey", PlayerData{}, quiet) ==
                    installer->Data());
    }
}

TEST(PlayerDataInstaller, WithoutAPreferenceStoreStopsStartUp) {
    FrameworkScene game([](FrameworkScene&, Scene& s) {
        s.find("Installers")->getComponent<RecordsInstaller>()->record = nullptr;
        s.find("Installers")->addComponent<PlayerDataInstaller>();
    });
    // The failure does not leave startUp as an exception; it is found in the log.
    game.startUp();
    EXPECT_TRUE(
        game.logContains("PlayerDataInstaller on 'Installers': no preference store is set"));
}

}  // namespace
}  // namespace drill::testing
