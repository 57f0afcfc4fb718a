#pragma once
// Plays a scenario script into the engine's input, one frame at a time: call beforeFrame()
// before every Engine::runFrame().

#include <functional>
#include <string>

#include "app/ScenarioScript.h"

namespace engine {
class Engine;
}

namespace drill {

class ScenarioPlayer {
public:
    struct Hooks {
        // World point on the plane z = 0 -> screen pixels, through the main camera now.
        std::function<glm::vec2(glm::vec3)> worldToScreen;
        // Clicks the widget at an object path; returns false and a reason if it cannot.
        std::function<bool(const std::string& path, std::string& why)> click;
    };

    ScenarioPlayer(ScenarioScript script, engine::Engine& engine, Hooks hooks);

    void beforeFrame();
    bool finished() const { return next_ >= script_.commands.size(); }

private:
    glm::vec2 screenPoint(const ScenarioCommand& c) const;
    void runInstant(const ScenarioCommand& c);
    std::string where(const ScenarioCommand& c) const;

    ScenarioScript script_;
    engine::Engine& engine_;
    Hooks hooks_;
    std::size_t next_ = 0;
    bool started_ = false;
    double remaining_ = 0.0;
    double elapsed_ = 0.0;
    glm::vec2 from_{0.0f}, pointer_{0.0f};
};

}  // namespace drill
