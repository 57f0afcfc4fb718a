#pragma once
// Shows where a route must begin: at the start of a dig a ring pulses on the drill until a route
// starts from it (the drill touches a path point), and a stroke that does not reach the drill
// brings up a short hint beside the drill to start there. Only looks: drawing and the drill's
// movement follow their own rules.

#include "engine/core/Handle.h"
#include "framework/GameSystem.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace drill {

class RouteStartSystem : public GameSystem {
public:
    // Set by the scene builder: both hang at the drill (world-space widgets).
    engine::Handle<engine::Image> ring;
    engine::Handle<engine::Text> hint;

    // A stroke held this long without reaching the drill brings up the hint.
    static constexpr float kMissSeconds = 0.25f;
    static constexpr float kHintSeconds = 2.0f;

    void OnInit() override;
    void OnStateEnter() override;
    void OnUpdate() override;

    bool RingShown() const;
    bool HintShown() const;

private:
    void OnRouteStarted(int pointId);
    void Hide();

    bool started_ = false;
    bool pressed_ = false;
    float heldFor_ = 0.0f;
    float hintLeft_ = 0.0f;
    float time_ = 0.0f;
    float ringSize_ = 0.0f;
};

}  // namespace drill
