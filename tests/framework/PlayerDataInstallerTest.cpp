#include "data/installers/PlayerDataInstaller.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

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
