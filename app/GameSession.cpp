/*
 * Assembles one run of the game and closes its books at the end. The constructor claims the data
 * folder, reads the designer files, opens the store, adds the engine's services and registers
 * scene 0, without loading it. start() loads that scene, and finish() retries failed saves and
 * settles the exit code. The scene builder works on pointers to the session's own members, so the
 * session must stay where it is for as long as scenes can load.
 */
#include "app/GameSession.h"

#include <fmt/format.h>

#include <cstdio>

#include "app/DefaultScene.h"
#include "app/SceneLayout.h"
#include "data/config/DrillJumpingSettingsLoader.h"
#include "data/config/GameConfigLoader.h"
#include "engine/analytics/AnalyticsEventSink.h"
#include "engine/analytics/GeneralAnalytics.h"
#include "engine/audio/Audio.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Looks.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"
#include "ground/looks/GroundLook.h"
#include "mining/looks/OreLooks.h"

namespace drill {

namespace fs = std::filesystem;

// A given folder is taken unchecked. Otherwise game_config.json decides: the working directory
// comes before the source tree, and when neither has the file the answer is still "assets".
fs::path GameSession::findAssetsDir(const std::string& given) {
    if (!given.empty()) return given;
    if (fs::exists("assets/game_config.json")) return "assets";
#ifdef DRILL_SOURCE_DIR
    const fs::path source = fs::path(DRILL_SOURCE_DIR) / "assets";
    if (fs::exists(source / "game_config.json")) return source;
#endif
    return "assets";
}

// Resolving to one spelling matters because the folder's claim and its files are all reached
// through this path. The root folder "/" also has no file name, but it is kept as it is.
fs::path GameSession::dataDir(const std::string& given) {
    const fs::path dir = given.empty() ? engine::defaultDataDir("drill") : fs::path(given);
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist yet, as before a first run. If
    // resolving fails, the path is tidied by its text alone.
    fs::path resolved = fs::weakly_canonical(fs::absolute(dir), error);
    if (error) resolved = fs::absolute(dir).lexically_normal();
    // "/a/" and "/a" are one folder.
    if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path())
        resolved = resolved.parent_path();
    return resolved;
}

// The claim is the first initializer, so a folder held by another game throws before the engine
// exists or a designer file is read.
GameSession::GameSession(const AppOptions& options)
    : lock_(engine::claimDataFolder(dataDir(options.dataDir))),
      engine_(std::make_unique<engine::Engine>()),
      assetsDir_(findAssetsDir(options.assetsDir)) {
    config_ = loadGameConfig((assetsDir_ / "game_config.json").string());
    jumping_ = loadDrillJumpingSettings((assetsDir_ / "drill_jumping.json").string());
    layout_ = loadSceneLayout((assetsDir_ / "default_scene.json").string());
    tutorial_ = loadTutorialNodes((assetsDir_ / "tutorial.json").string());
    const fs::path data = dataDir(options.dataDir);

    engine::Engine& e = *engine_;
    std::filesystem::path movedTo;
    std::string why;
    store_ = std::make_unique<engine::PreferenceStore>(
        engine::PreferenceStore::openOrSetAside(data / "prefs.sqlite", &movedTo, &why));
    // A non-empty path means the old store was set aside. That is logged, not thrown, so the run
    // goes on.
    if (!movedTo.empty())
        e.log().error(fmt::format("{}; it was moved to {} and the game starts with a fresh store",
                                  why, movedTo.string()));

    // Seeded before the scene is registered, so building it already draws from the chosen seed.
    e.random().seed(options.seed);
    e.setScreen({options.width, options.height});
    // Hook order matters: physics steps, then widgets see the pointer, then tweens advance.
    e.addService<engine::SignalBus>();
    e.addService<engine::Physics>();
    e.addService<engine::ObjectPool>();
    e.addService<engine::UI>(e);
    e.addService<engine::Tweens>();
    e.addService<engine::Haptics>();
    e.addService<engine::Audio>();
    e.addService<engine::GeneralAnalytics>(e.log());
    // One JSON line per analytics event, for designers.
    e.addService<engine::AnalyticsEventSink>(e.clock(), e.log(), data / "events.jsonl");
    // The game's looks, built by the renderer when a window opens.
    engine::Looks& looks = engine::Looks::of(e);
    addGroundLook(looks);
    addOreLooks(looks);

    // The lambda copies the context, but its pointers lead to the live members: a layout changed
    // later is seen by the next load.
    SceneContext context{&config_, &jumping_, store_.get(), &layout_, &tutorial_};
    e.registerScene(0, [context](engine::Scene& scene) { buildDefaultScene(scene, context); });
}

GameSession::~GameSession() = default;

int GameSession::finish(int exitCode) {
    std::string why;
    // True from retryPending means nothing is left unsaved, and the caller's code passes through.
    if (!store_ || store_->retryPending(&why)) return exitCode;
    std::string keys;
    for (const std::string& key : store_->pendingKeys())
        keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
    // Flushed first, so that buffered output does not appear after the warning.
    std::fflush(stdout);
    std::fprintf(stderr,
                 "drill: the progress of this run was not saved (%s: %s); the stored record is "
                 "older than the game you played\n",
                 keys.c_str(), why.c_str());
    // An earlier failure keeps its own code; only a success turns into 1.
    return exitCode == 0 ? 1 : exitCode;
}

void GameSession::start() {
    engine_->loadSceneNow(0);
}

}  // namespace drill
