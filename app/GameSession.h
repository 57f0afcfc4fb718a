#pragma once
// One run of the game: the engine with its services, the designer files read at start-up, the
// preference store, and the scenes the engine can load.

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/SceneLayout.h"
#include "data/config/DrillJumpingSettings.h"
#include "data/config/GameConfig.h"
#include "engine/core/Engine.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/PreferenceStore.h"
#include "flow/tutorial/TutorialNodesLoader.h"

namespace drill {

class GameSession {
public:
    // Claims the data folder for this run (one game per folder), reads the designer files and
    // opens the store; throws ConfigError / StorageError (DataFolderInUse when another game
    // holds the folder) with a message naming the culprit.
    explicit GameSession(const AppOptions& options);
    ~GameSession();

    engine::Engine& engine() { return *engine_; }
    GameConfig& config() { return config_; }
    DrillJumpingSettings& jumpingSettings() { return jumping_; }
    // The default scene's layout; changes apply to the next scene load.
    SceneLayout& layout() { return layout_; }
    engine::PreferenceStore& store() { return *store_; }
    const std::filesystem::path& assetsDir() const { return assetsDir_; }

    // Loads the default scene: start-up runs in the first frame.
    void start();

    // The end of a run: writes what the store still holds from failed saves. When something
    // stays unsaved it says so as the run's last line, on standard error, and gives a non-zero
    // exit code; otherwise it gives exitCode.
    int finish(int exitCode);

    static std::filesystem::path findAssetsDir(const std::string& given);
    // The data folder, absolute and resolved (a ".." above "/" is dropped, as the system does).
    static std::filesystem::path dataDir(const std::string& given);

private:
    // First in, last out: the folder stays claimed until the store and the events file close.
    std::unique_ptr<engine::DataFolderLock> lock_;
    std::unique_ptr<engine::Engine> engine_;
    std::filesystem::path assetsDir_;
    GameConfig config_;
    DrillJumpingSettings jumping_;
    SceneLayout layout_;
    std::vector<TutorialNodeAsset> tutorial_;
    std::unique_ptr<engine::PreferenceStore> store_;
};

}  // namespace drill
