// Playing a script into the engine: timing of waits and moves, clicks by object path.

#include <gtest/gtest.h>

#include "app/ScenarioPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UI.h"
#include "tests/support/TestEngine.h"

namespace {

// Records the frame and the whole-pixel x at which the pointer goes down or comes up, so a test
// can compare exact strings: a press at x 10 seen in frame 31 becomes "31:down@10". Frames without
// an edge add nothing, which is why the steps of a move leave no entry of their own.
struct Pointer : engine::Component {
    std::vector<std::string> seen;  // "frame:what@x"
    void update() override {
        const auto& in = engine().input();
        const std::string at = "@" + std::to_string(static_cast<int>(in.pointerPosition().x));
        const std::string f = std::to_string(engine().clock().frameCount()) + ":";
        if (in.pointerWentDown()) seen.push_back(f + "down" + at);
        if (in.pointerWentUp()) seen.push_back(f + "up" + at);
    }
};

drill::ScenarioPlayer player(engine::Engine& e, const std::string& text) {
    drill::ScenarioPlayer::Hooks hooks;
    // The hook keeps a reference to the engine, so the engine must outlive the player that carries
    // it. The reason that clickByPath writes to `why` ends up in the player's log line.
    hooks.click = [&e](const std::string& path, std::string& why) {
        return engine::UI::of(e).clickByPath(path, &why);
    };
    return drill::ScenarioPlayer(drill::ScenarioScript::parse(text, "t.txt"), e, hooks);
}

// beforeFrame has to come first: it feeds the script's input for the frame that runFrame then
// shows to the components.
void run(engine::Engine& e, drill::ScenarioPlayer& p, int frames) {
    for (int i = 0; i < frames; ++i) {
        p.beforeFrame();
        e.runFrame();
    }
}

}  // namespace

TEST(ScenarioPlayer, WaitsAndMovesTakeTheirTimeOneStepAFrame) {
    testing_support::TestEngine t;
    auto& probe = t.scene().createObject("Probe").addComponent<Pointer>();
    auto p = player(t.engine, "wait 0.5\npress screen 0 10\nmove screen 60 10 over 0.1\nrelease\n");
    // The script needs 30 frames for the wait, 6 for the move and 1 for the release, 37 in all, so
    // 40 leaves a little room.
    run(t.engine, p, 40);
    EXPECT_TRUE(p.finished());
    // 30 frames of waiting; the press and the move's first 10 px step in frame 31, the sixth
    // step in frame 36, the release in the frame after.
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"31:down@10", "37:up@60"}));
}

TEST(ScenarioPlayer, ClicksAWidgetByItsPathAndLogsWhatItCannotClick) {
    testing_support::TestEngine t;
    t.engine.addService<engine::UI>(t.engine);
    auto& canvas = t.scene().createObject("Canvas");
    auto& button = t.scene().createObject("Ok", &canvas).addComponent<engine::Button>();
    int clicks = 0;
    const engine::Subscription counting = button.onClick.add([&] { ++clicks; });
    auto p = player(t.engine, "click Canvas/Ok\nclick Canvas/Missing\n");
    run(t.engine, p, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(t.log.contains("t.txt:2: cannot click 'Canvas/Missing': no object at path"));
}
