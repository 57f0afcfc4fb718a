#include "app/HeadlessRunner.h"

#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "app/ScenarioPlayer.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "feedback/MainCamera.h"
#include "framework/Bootstrap.h"

namespace drill {

ScenarioPlayer makeScenarioPlayer(GameSession& session, ScenarioScript script) {
    engine::Engine& e = session.engine();
    ScenarioPlayer::Hooks hooks;
    hooks.worldToScreen = [&e](glm::vec3 world) {
        auto* marker = e.scene().findObjectOfType<MainCamera>();
        auto* camera = marker ? marker->gameObject().getComponent<engine::Camera>() : nullptr;
        if (!camera) camera = e.scene().findObjectOfType<engine::Camera>();
        if (!camera) return glm::vec2(world);
        return glm::vec2(camera->worldToScreenPoint(world));
    };
    hooks.click = [&e](const std::string& path, std::string& why) {
        return engine::UI::of(e).clickByPath(path, &why);
    };
    return ScenarioPlayer(std::move(script), e, std::move(hooks));
}

namespace {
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
    double seconds = run.seconds.value_or(5.0);
    if (run.scenario) {
        player.emplace(makeScenarioPlayer(session, *run.scenario));
        if (!run.seconds) seconds = run.scenario->duration() + 1.0;
    }
    const double step = e.clock().frameStep();
    const auto frames = static_cast<long long>(std::llround(seconds / step));
    for (long long i = 0; i < frames; ++i) {
        if (player) player->beforeFrame();
        e.runFrame(static_cast<float>(step));
        // Start-up runs in the first frame; a configuration error there ends the run (the
        // error itself is in the log above).
        if (i == 0 && !startedUp()) {
            std::fprintf(stderr, "drill: start-up failed; see the error above\n");
            return 1;
        }
    }
    std::string state = "no state";
    if (const Bootstrap* b = Bootstrap::Instance(); b && b->HasCurrentState())
        if (const char* name = GameStateName(b->GetCurrentGamestateID())) state = name;
    e.log().info("Headless run finished after " + std::to_string(frames) + " frames (" +
                 fmt::format("{:.2f}", e.clock().time() + step) + " s), in state " + state);
    e.quit();
    return 0;
}

}  // namespace drill
