#include "app/WindowRunner.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "app/PrintSave.h"
#include "app/ScenarioPlayer.h"
#include "app/WindowIcon.h"
#include "app/icons/GameIcons.h"
#include "data/config/GameConfig.h"
#include "engine/audio/Audio.h"
#include "engine/core/BackgroundTask.h"
#include "engine/core/Log.h"
#include "engine/core/StartupTimeline.h"
#include "engine/haptics/Haptics.h"
#include "engine/platform/AudioOutput.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/PageBridge.h"
#include "engine/platform/Rumble.h"
#include "engine/platform/Window.h"
#include "engine/render/SpriteSheet.h"
#include "engine/ui/Widget.h"
#include "feedback/GameSounds.h"

namespace drill {

namespace {

// The game in a window, as one frame loop that owns everything its frames use: in a browser
// the loop outlives the call that started it.
class WindowGame : public WindowGameLoop {
public:
    WindowGame(const AppOptions& options, const HeadlessRun& run) : session_(options) {
        engine::StartupTimeline& times = engine::StartupTimeline::of(session_.engine());
        times.mark("session");
        // The icons (50-100 ms of painting) are drawn beside the window's opening, into a
        // sheet of their own, and join the game's before its first frame.
        engine::BackgroundTask painting([this] { icons::addGameIcons(icons_, session_.config()); });
        // So are the sound effects (tens of milliseconds), taken up by the sound system.
        SoundMaking::of(session_.engine())
            .start(static_cast<int>(session_.config().mineables.size()));
        if (auto rumble = engine::openRumble(session_.engine().log()))
            engine::Haptics::of(session_.engine()).setDevice(std::move(rumble));
        times.mark("rumble");
        engine::WindowOptions window;
        window.title = "Drill";
        window.icon = windowIcon();
        window.cacheDir = (GameSession::dataDir(options.dataDir) / "cache").string();
        if (options.sizeGiven) {
            window.width = options.width;
            window.height = options.height;
        }
        if (!options.screenshot.empty()) {
            // A screenshot is a repeatable picture: fixed steps, and the scenario if one is
            // given.
            window.fixedStep = true;
            window.screenshotPath = options.screenshot;
            window.screenshotAfterSeconds =
                run.seconds.value_or(run.scenario ? run.scenario->duration() : 1.0);
        }
        if (run.scenario) {
            player_.emplace(makeScenarioPlayer(session_, *run.scenario));
            window.beforeFrame = [this] {
                player_->beforeFrame();
            };
        }
        answerThePage(options);
        session_.start();
        times.mark("scene");
        window_ = engine::Window::open(session_.engine(), window, error_);
        painting.wait();
        engine::SpriteSheet& sheet = engine::SpriteSheet::of(session_.engine());
        for (const engine::SpriteSheet::Entry& icon : icons_.all())
            sheet.add(icon.name, icon.pixels);
        times.add("icons", painting.workMs(), /*beside=*/true);
        times.mark("icons joined");
        // A screenshot run is a picture: its mix stays on the game thread, unheard.
        if (window_ && options.screenshot.empty()) openAudioBeside();
    }
    ~WindowGame() override {
        if (!closed_) close();
    }

    bool opened() const { return window_ != nullptr; }
    const std::string& error() const { return error_; }

    bool step() override {
        try {
            takeAudio();
            if (window_->step()) return true;
            const int code = window_->result();
            close();
            // Writes what failed saves left behind; unsaved progress makes the exit non-zero.
            exitCode_ = session_.finish(code);
        } catch (const std::exception& e) {
            // The desktop's main() would catch this; in a browser nothing above the frame does.
            std::fprintf(stderr, "drill: %s\n", e.what());
            exitCode_ = 1;
        }
        return false;
    }
    int exitCode() const override { return exitCode_; }
    engine::Engine& engine() override { return session_.engine(); }

private:
    // What a page's script (a browser test) may ask: where a world point or a widget is on
    // the screen, in drawable pixels ("x y"; "" for a widget not shown), and the stored record.
    void answerThePage(const AppOptions& options) {
        engine::answerPage("screenPoint", [this](const std::string& argument) {
            std::istringstream in(argument);
            float x = 0, y = 0, z = 0;
            if (!(in >> x >> y)) return std::string();
            in >> z;
            const glm::vec2 p = worldToScreen(session_, {x, y, z});
            return fmt::format("{:.1f} {:.1f}", p.x, p.y);
        });
        engine::answerPage("widget", [this](const std::string& path) {
            engine::GameObject* object = session_.engine().scene().find(path);
            if (!object || !object->activeInHierarchy()) return std::string();
            const auto* widget = object->getComponent<engine::Widget>();
            if (!widget) return std::string();
            const engine::Rect r = widget->worldRect();
            return fmt::format("{:.1f} {:.1f}", r.x + r.width / 2, r.y + r.height / 2);
        });
        engine::answerPage("record", [options](const std::string&) {
            std::ostringstream out;
            printSave(options, out);
            return out.str();
        });
    }

    // Opening the sound device can take 100 ms (SDL waiting on ALSA): it opens beside the
    // first frames, once the window has set up SDL's video, and the mixer plays on the game
    // thread, unheard, until the device is taken up. What the opening logs is kept until then.
    void openAudioBeside() {
        audioLog_.setSink([this](engine::LogLevel level, std::string_view line) {
            audioLines_.emplace_back(level, std::string(line));
        });
        engine::Mixer& mixer = engine::Audio::of(session_.engine()).mixer();
        audioOpening_ = std::make_unique<engine::BackgroundTask>(
            [this, &mixer] { audioOutput_ = engine::openAudioOutput(audioLog_, mixer); });
    }
    void takeAudio() {
        if (!audioOpening_ || !audioOpening_->finished()) return;
        audioOpening_->wait();
        audioOpening_.reset();
        for (const auto& [level, line] : audioLines_) session_.engine().log().write(level, line);
        audioLines_.clear();
        if (audioOutput_) engine::Audio::of(session_.engine()).setDevice(std::move(audioOutput_));
    }

    void close() {
        audioOpening_.reset();  // SDL's video goes below: the opening must be over
        for (const char* name : {"screenPoint", "widget", "record"}) engine::answerPage(name, {});
        window_.reset();
        session_.engine().quit();
        closed_ = true;
    }

    GameSession session_;
    engine::SpriteSheet icons_;  // painted beside the start-up, then copied into the game's
    std::optional<ScenarioPlayer> player_;
    std::unique_ptr<engine::Window> window_;
    engine::Log audioLog_;  // what opening the sound device says, kept for the game's log
    std::vector<std::pair<engine::LogLevel, std::string>> audioLines_;
    std::unique_ptr<engine::AudioDevice> audioOutput_;
    std::unique_ptr<engine::BackgroundTask> audioOpening_;
    std::string error_;  // why the window could not be opened
    int exitCode_ = 0;
    bool closed_ = false;
};

}  // namespace

std::unique_ptr<WindowGameLoop> openWindowGame(const AppOptions& options, const HeadlessRun& run,
                                               std::string& error) {
    auto game = std::make_unique<WindowGame>(options, run);
    if (game->opened()) return game;
    error = game->error();
    return nullptr;
}

int runWindow(const AppOptions& options, const HeadlessRun& run) {
    const auto cannotOpen = [](const std::string& why) {
        std::fprintf(stderr, "drill: cannot open a window: %s; run it with --headless\n",
                     why.c_str());
        return 1;
    };
    // The display only: the window's own context is the first and only one made.
    if (auto problem = engine::Window::displayProblem(/*probeContext=*/false))
        return cannotOpen(*problem);
    std::string error;
    auto game = openWindowGame(options, run, error);
    if (!game) return cannotOpen(error);
    return engine::runFrames(std::move(game));
}

}  // namespace drill
