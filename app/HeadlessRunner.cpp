#include "app/HeadlessRunner.h"

#include <cmath>

#include "app/GameSession.h"
#include "app/ScenarioPlayer.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "feedback/MainCamera.h"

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
    }
    e.quit();
    e.log().info("Headless run finished after " + std::to_string(frames) + " frames");
    return 0;
}

}  // namespace drill
