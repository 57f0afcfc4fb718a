#pragma once
// The tween service: value animations over time (move, rotate, scale, jump, fade, fill, an
// integer counter, any float), advanced once per frame on the main thread, after routines.
//
//   auto& tweens = engine.addService<engine::Tweens>();   // once
//   engine::Tweens::of(engine).move(transform, {0, 5, 0}, 0.3f).onComplete([] { ... });
//
// Timing: a tween started before the service's update in a frame (in update(), a routine)
// advances by that whole frame; one started from a tween callback starts on the next frame.
// Start values are taken when the tween starts (after its delay), not when it is created.
// A tween reaching its end sets exactly the end value. Tweens use kDefaultEase unless
// setEase says otherwise. A tween whose target's object is destroyed is dropped without its
// completion callback; a scene unload kills every tween.

#include <cstddef>
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/EngineService.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTarget.h"

namespace engine {

class Engine;

class CanvasGroup;
class Image;
class TweenCore;
class Widget;
struct TweenData;

enum class RotateMode {
    // The shorter way round between the two orientations (a slerp), never more than one turn:
    // 350 -> 10 degrees passes through 0.
    Fast,
    // Each Euler angle (degrees, as the transform reads them back, 0..360) lerps on its own to
    // the given one: 350 -> 10 turns back through 180.
    Euler,
};

class Tweens : public EngineService {
public:
    Tweens();
    ~Tweens() override;

    // The service installed on the engine; throws std::logic_error when there is none.
    static Tweens& of(Engine& engine);

    // World position to `to`. Target: the transform.
    Tween move(Transform& transform, glm::vec3 to, float duration);
    // World rotation to Euler angles in degrees. Target: the transform.
    Tween rotate(Transform& transform, glm::vec3 eulerDegrees, float duration,
                 RotateMode mode = RotateMode::Fast);
    // As rotate, at degreesPerSecond instead of over a duration. The duration is fixed when the
    // tween starts (after its delay): the angle between the rotation at that moment and the
    // goal (Fast: the angle of the shortest rotation; Euler: the largest change of one angle)
    // divided by the speed. A speed of 0 or less jumps to the goal at the first update.
    Tween rotateAtSpeed(Transform& transform, glm::vec3 eulerDegrees, float degreesPerSecond,
                        RotateMode mode = RotateMode::Fast);
    // Local scale to `to`. Target: the transform.
    Tween scale(Transform& transform, glm::vec3 to, float duration);
    // World position to `to` along `jumps` arcs of height `power` above the straight line:
    // the straight line (x, y, z) follows the ease, and y gets the arc on top of it; at the end
    // the transform stands exactly on `to`. Target: the transform.
    Tween jump(Transform& transform, glm::vec3 to, float power, int jumps, float duration);
    // A widget's screen position (its pivot, Widget::worldPosition) to a screen point.
    // Target: the widget.
    Tween moveWidget(Widget& widget, glm::vec2 to, float duration);
    // Group transparency to `to`. Target: the group.
    Tween fade(CanvasGroup& group, float to, float duration);
    // Image fill amount to `to`. Target: the image.
    Tween fill(Image& image, float to, float duration);
    // An integer from `from` to `to`: onValue gets the current value (rounded) on every update,
    // and exactly `to` on the last one. It is not called before the first update.
    Tween counter(int from, int to, float duration, std::function<void(int)> onValue,
                  TweenTarget target = {});
    // Any float: starts from getter() when the tween starts, setter gets every new value.
    Tween to(std::function<float()> getter, std::function<void(float)> setter, float to,
             float duration, TweenTarget target = {});

    // Any vector (widget positions, colours' rgb): as `to`, component by component.
    Tween toVector(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                   glm::vec3 to, float duration, TweenTarget target = {});

    // Kills every tween of that target (the address given as, or implied by, its target);
    // returns how many. With complete, each jumps to its end and completes, in start order.
    int killTarget(const void* target, bool complete = false);
    // Kills every tween without completing it.
    void killAll();
    // Tweens started and not yet over.
    std::size_t activeCount() const;

    void update(float dt) override;
    void objectDestroyed(GameObject& object) override;
    void objectReleased(GameObject& object) override;
    void sceneUnloaded() override;

private:
    Tween add(std::unique_ptr<TweenData> tween, float duration, TweenTarget target);

    std::shared_ptr<TweenCore> core_;
};

}  // namespace engine
