/*
 * Runs a session frame by frame at a fixed 1/60 s step, with no window. When there is a scenario,
 * its player feeds the input before each frame, through hooks that convert world points and click
 * widgets on the live session. The run ends after a frame count worked out beforehand, logs a
 * summary and returns the session's verdict on unsaved progress.
 */
#include "app/HeadlessRunner.h"

#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "app/ScenarioPlayer.h"
#include "data/records/GameData.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "feedback/MainCamera.h"
#include "framework/Bootstrap.h"
#include "ground/Drill.h"
#include "ground/MeshDrawer.h"

namespace drill {

// The camera beside the MainCamera component is preferred, then whichever camera the scene has.
// With none, x and y pass through unconverted.
glm::vec2 worldToScreen(GameSession& session, glm::vec3 world) {
    engine::Engine& e = session.engine();
    auto* marker = e.scene().findObjectOfType<MainCamera>();
    auto* camera = marker ? marker->gameObject().getComponent<engine::Camera>() : nullptr;
    if (!camera) camera = e.scene().findObjectOfType<engine::Camera>();
    if (!camera) return glm::vec2(world);
    return glm::vec2(camera->worldToScreenPoint(world));
}

// The hooks refer to the session and its engine without owning them, so both must outlive the
// player. Camera and widgets are looked up at each call, which keeps the hooks valid across scene
// loads.
ScenarioPlayer makeScenarioPlayer(GameSession& session, ScenarioScript script) {
    engine::Engine& e = session.engine();
    ScenarioPlayer::Hooks hooks;
    hooks.worldToScreen = [&session](glm::vec3 world) {
        return worldToScreen(session, world);
    };
    hooks.click = [&e](const std::string& path, std::string& why) {
        return engine::UI::of(e).clickByPath(path, &why);
    };
    return ScenarioPlayer(std::move(script), e, std::move(hooks));
}

namespace {

// The dig's story in one line: the state, the route and the tunnel.
std::string runSummary() {
    const Bootstrap* b = Bootstrap::Instance();
    if (!b || !b->HasCurrentState()) return "no state entered";
    const char* name = GameStateName(b->GetCurrentGamestateID());
    std::size_t dug = 0;
    // A vertex counts as dug when its green channel is 0; each comparison adds 0 or 1.
    for (const auto& record : MeshDrawer::MeshesData())
        for (const engine::Color32& c : record->Colors) dug += c.g == 0;
    const glm::vec3 at =
        b->GameData()->drill ? b->GameData()->drill->transform().position() : glm::vec3(0.0f);
    return fmt::format(
        "state {}, {} path points, {} ground vertices dug, drill at ({:.2f}, {:.2f})",
        name ? name : "?", b->GameData()->pathPoints.size(), dug, at.x, at.y);
}

// An entered state is the sign that start-up went through; the frame loop asks once, after the
// first frame.
bool startedUp() {
    const Bootstrap* bootstrap = Bootstrap::Instance();
    return bootstrap && bootstrap->HasCurrentState();
}
}  // namespace

int runHeadless(GameSession& session, const HeadlessRun& run) {
    engine::Engine& e = session.engine();
    e.clock().useFixedFrames(1.0f / 60.0f);
    session.start();
    std::optional<ScenarioPlayer> player;
    // A given length wins; otherwise a scenario of 3.5 s runs for 4.5 s, and a run without one
    // takes 5 s.
    double seconds = run.seconds.value_or(5.0);
    if (run.scenario) {
        player.emplace(makeScenarioPlayer(session, *run.scenario));
        if (!run.seconds) seconds = run.scenario->duration() + 1.0;
    }
    const double step = e.clock().frameStep();
    // 5 s at 1/60 s is 300 frames. The step comes from a float and is not exactly 1/60, so the
    // quotient can fall just short of 300 and plain truncation would lose a frame.
    const auto frames = static_cast<long long>(std::llround(seconds / step));
    for (long long i = 0; i < frames; ++i) {
        // Input must be in place before the frame that is to react to it.
        if (player) player->beforeFrame();
        e.runFrame(static_cast<float>(step));
        // Start-up runs in the first frame; a configuration error there ends the run (the
        // error itself is in the log above).
        if (i == 0 && !startedUp()) {
            std::fprintf(stderr, "drill: start-up failed; see the error above\n");
            return 1;
        }
    }
    e.log().info(fmt::format("Headless run finished after {} frames ({:.2f} s): {}", frames,
                             e.clock().time() + step, runSummary()));
    // The engine quits first, so finish() judges the store after the last chance to write to it.
    e.quit();
    return session.finish(0);
}

}  // namespace drill
