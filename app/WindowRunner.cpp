#include "app/WindowRunner.h"

#include <cstdio>
#include <optional>

#include "app/GameSession.h"
#include "app/ScenarioPlayer.h"
#include "app/WindowIcon.h"
#include "app/icons/GameIcons.h"
#include "engine/audio/Audio.h"
#include "engine/haptics/Haptics.h"
#include "engine/render/SpriteSheet.h"
#include "engine/sdl/AudioOutput.h"
#include "engine/sdl/Rumble.h"
#include "engine/sdl/Window.h"

namespace drill {

int runWindow(const AppOptions& options, const HeadlessRun& run) {
    if (auto problem = engine::Window::displayProblem()) {
        std::fprintf(stderr, "drill: cannot open a window: %s; run it with --headless\n",
                     problem->c_str());
        return 1;
    }
    GameSession session(options);
    // Icons are drawn only where they are seen (about 50 ms of start-up).
    icons::addGameIcons(engine::SpriteSheet::of(session.engine()), session.config());
    if (auto rumble = engine::openRumble(session.engine().log()))
        engine::Haptics::of(session.engine()).setDevice(std::move(rumble));
    // A screenshot run is a picture: its mix stays on the game thread, unheard.
    engine::Audio& audio = engine::Audio::of(session.engine());
    if (options.screenshot.empty())
        if (auto output = engine::openAudioOutput(session.engine().log(), audio.mixer()))
            audio.setDevice(std::move(output));
    engine::WindowOptions window;
    window.title = "Drill";
    window.icon = windowIcon();
    if (options.sizeGiven) {
        window.width = options.width;
        window.height = options.height;
    }
    std::optional<ScenarioPlayer> player;
    if (!options.screenshot.empty()) {
        // A screenshot is a repeatable picture: fixed steps, and the scenario if one is given.
        window.fixedStep = true;
        window.screenshotPath = options.screenshot;
        window.screenshotAfterSeconds =
            run.seconds.value_or(run.scenario ? run.scenario->duration() : 1.0);
    }
    if (run.scenario) {
        player.emplace(makeScenarioPlayer(session, *run.scenario));
        window.beforeFrame = [&player] {
            player->beforeFrame();
        };
    }
    session.start();
    const int code = engine::Window::run(session.engine(), window);
    session.engine().quit();
    return code;
}

}  // namespace drill
