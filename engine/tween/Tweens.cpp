/*
 * Builds each kind of animation as a TweenData subclass and hands it to the core, which calls
 * begin and apply on it. The factories all go through add, which sets the duration and target and
 * returns a handle holding the id. Kinds other than the counter read their start value in begin,
 * so it is the value at the moment the wait ends. Animated objects are held by raw address; the
 * object and scene notices at the end drop tweens through the core.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include "engine/core/Engine.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TweenCore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// a at 0, exactly b at 1 (a + (b - a) * t may miss b by a rounding step).
template <class T>
T lerp(T a, T b, float t) {
    return a * (1.0f - t) + b * t;
}

struct MoveTween : TweenData {
    Transform* transform;
    glm::vec3 from{0.0f};
    glm::vec3 to;
    MoveTween(Transform& t, glm::vec3 goal) : transform(&t), to(goal) {}
    void begin() override { from = transform->position(); }
    void apply(float e) override { transform->setPosition(lerp(from, to, e)); }
};

struct ScaleTween : TweenData {
    Transform* transform;
    glm::vec3 from{1.0f};
    glm::vec3 to;
    ScaleTween(Transform& t, glm::vec3 goal) : transform(&t), to(goal) {}
    void begin() override { from = transform->localScale(); }
    void apply(float e) override { transform->setLocalScale(lerp(from, to, e)); }
};

// Keeps the goal both as a quaternion and as Euler angles. Fast turns between the two rotations,
// while the other mode blends each angle, so a turn from 0 to 360 on one axis passes through 180
// instead of standing still.
struct RotateTween : TweenData {
    Transform* transform;
    glm::vec3 toEuler;
    glm::quat to;
    RotateMode mode;
    float speed;  // degrees per second; 0 when a duration was given
    glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 fromEuler{0.0f};

    RotateTween(Transform& t, glm::vec3 euler, RotateMode m, float degreesPerSecond)
        : transform(&t),
          toEuler(euler),
          to(Transform::fromEuler(euler)),
          mode(m),
          speed(degreesPerSecond) {}

    void begin() override {
        fromRotation = transform->rotation();
        fromEuler = transform->eulerAngles();
        // A speed of 0 leaves the duration that add set.
        if (speed == 0.0f) return;
        float angle = 0.0f;
        if (mode == RotateMode::Fast) {
            // A quaternion and its negative are the same rotation, so the sign is dropped to
            // measure the shorter arc. The min keeps a rounding step above 1 out of acos, which
            // would give NaN. For rotations 90 degrees apart the dot is about 0.707, its acos 45
            // degrees, doubled 90.
            const float d = std::min(1.0f, std::abs(glm::dot(fromRotation, to)));
            angle = glm::degrees(2.0f * std::acos(d));
        } else {
            const glm::vec3 change = glm::abs(toEuler - fromEuler);
            // The axis with the largest change turns at the given speed and the others finish with
            // it: changes of 30, 90 and 0 at 45 degrees per second take 2 s.
            angle = std::max({change.x, change.y, change.z});
        }
        // A negative speed gives 0, and the core then finishes the tween in the same update.
        duration = speed > 0.0f ? angle / speed : 0.0f;
    }

    void apply(float e) override {
        // Sets the goal itself, so the end carries no rounding from the blend.
        if (e == 1.0f) {
            transform->setRotation(to);
        } else if (mode == RotateMode::Fast) {
            transform->setRotation(glm::slerp(fromRotation, to, e));  // takes the shorter arc
        } else {
            transform->setRotation(Transform::fromEuler(lerp(fromEuler, toEuler, e)));
        }
    }
};

struct JumpTween : TweenData {
    Transform* transform;
    glm::vec3 from{0.0f};
    glm::vec3 to;
    float power;
    int jumps;
    JumpTween(Transform& t, glm::vec3 goal, float height, int count)
        : transform(&t), to(goal), power(height), jumps(std::max(1, count)) {}
    void begin() override { from = transform->position(); }
    void apply(float e) override {
        glm::vec3 p = lerp(from, to, e);
        // Outside this range there is no arc, so an ease that overshoots adds no extra hop past
        // the goal.
        if (e > 0.0f && e < 1.0f) {
            // Along the eased progress, so the arc's shape does not depend on the ease.
            const float phase = e * static_cast<float>(jumps);
            // f is the progress within the current hop, and 4f(1 - f) is a parabola that peaks at
            // 1 halfway. With 2 jumps, e = 0.25 gives f = 0.5 and the full power; e = 0.5 gives f
            // = 0, back on the straight line.
            const float f = phase - std::floor(phase);
            p.y += power * 4.0f * f * (1.0f - f);
        }
        transform->setPosition(p);
    }
};

struct FloatTween : TweenData {
    std::function<float()> getter;
    std::function<void(float)> setter;
    float from = 0.0f;
    float to;
    FloatTween(std::function<float()> get, std::function<void(float)> set, float goal)
        : getter(std::move(get)), setter(std::move(set)), to(goal) {}
    // Without a getter the tween starts from 0.
    void begin() override { from = getter ? getter() : 0.0f; }
    void apply(float e) override {
        if (setter) setter(lerp(from, to, e));
    }
};

struct VectorTween : TweenData {
    std::function<glm::vec3()> getter;
    std::function<void(glm::vec3)> setter;
    glm::vec3 from{0.0f};
    glm::vec3 to;
    VectorTween(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 goal)
        : getter(std::move(get)), setter(std::move(set)), to(goal) {}
    void begin() override { from = getter ? getter() : glm::vec3(0.0f); }
    void apply(float e) override {
        if (setter) setter(lerp(from, to, e));
    }
};

// The ends are 64-bit because the difference of two ints can overflow an int, as from -2000000000
// to 2000000000.
struct CounterTween : TweenData {
    std::int64_t from;
    std::int64_t to;
    std::function<void(int)> onValue;
    CounterTween(int start, int goal, std::function<void(int)> callback)
        : from(start), to(goal), onValue(std::move(callback)) {}
    void apply(float e) override {
        // Rounds to the nearest step: from 10 to 20 at e = 0.26 the offset 2.6 becomes 3, giving
        // 13. The callback runs on each apply, even when the number has not changed.
        const auto value = e == 1.0f ? to : from + std::llround(static_cast<double>(to - from) * e);
        if (onValue) onValue(static_cast<int>(value));
    }
};

}  // namespace

// Handles keep weak pointers to this shared core, which is how they notice that the service is
// gone.
Tweens::Tweens() : core_(std::make_shared<TweenCore>()) {}

Tweens::~Tweens() = default;

Tweens& Tweens::of(Engine& engine) {
    return engine.service<Tweens>();
}

Tween Tweens::add(std::unique_ptr<TweenData> tween, float duration, TweenTarget target) {
    // A negative duration becomes 0, which ends the tween on the first update after its delay.
    tween->duration = std::max(0.0f, duration);
    // Must be set before the core's add, which files the tween under target.object.
    tween->target = target;
    const std::uint64_t id = core_->add(std::move(tween));
    return Tween(core_, id);
}

// Does not stop a move already running on the transform: both write the position each frame, and
// the one added later wins. Kill the old one first to replace it.
Tween Tweens::move(Transform& transform, glm::vec3 to, float duration) {
    return add(std::make_unique<MoveTween>(transform, to), duration, &transform);
}

Tween Tweens::rotate(Transform& transform, glm::vec3 eulerDegrees, float duration,
                     RotateMode mode) {
    return add(std::make_unique<RotateTween>(transform, eulerDegrees, mode, 0.0f), duration,
               &transform);
}

Tween Tweens::rotateAtSpeed(Transform& transform, glm::vec3 eulerDegrees, float degreesPerSecond,
                            RotateMode mode) {
    // A speed of 0 would mean "no speed given" to the tween; below 0 it jumps to the goal.
    const float speed = degreesPerSecond > 0.0f ? degreesPerSecond : -1.0f;
    // The 0 is replaced in begin, where the start rotation and so the angle to turn are known.
    return add(std::make_unique<RotateTween>(transform, eulerDegrees, mode, speed), 0.0f,
               &transform);
}

Tween Tweens::scale(Transform& transform, glm::vec3 to, float duration) {
    return add(std::make_unique<ScaleTween>(transform, to), duration, &transform);
}

Tween Tweens::jump(Transform& transform, glm::vec3 to, float power, int jumps, float duration) {
    return add(std::make_unique<JumpTween>(transform, to, power, jumps), duration, &transform);
}

Tween Tweens::moveWidget(Widget& widget, glm::vec2 to, float duration) {
    Widget* w = &widget;
    // The 2D position travels as a vec3 with z at 0 to reuse VectorTween, and z is dropped again
    // on writing. The lambdas hold the widget's address, so it must outlive the tween.
    return add(std::make_unique<VectorTween>(
                   [w] { return glm::vec3(w->worldPosition(), 0.0f); },
                   [w](glm::vec3 p) { w->setWorldPosition(glm::vec2(p)); }, glm::vec3(to, 0.0f)),
               duration, w);
}

Tween Tweens::fade(CanvasGroup& group, float to, float duration) {
    CanvasGroup* g = &group;
    return add(std::make_unique<FloatTween>([g] { return g->alpha(); },
                                            [g](float a) { g->setAlpha(a); }, to),
               duration, g);
}

Tween Tweens::fill(Image& image, float to, float duration) {
    Image* i = &image;
    return add(std::make_unique<FloatTween>([i] { return i->fillAmount(); },
                                            [i](float f) { i->setFillAmount(f); }, to),
               duration, i);
}

Tween Tweens::counter(int from, int to, float duration, std::function<void(int)> onValue,
                      TweenTarget target) {
    // The start is fixed here, so a delay does not change where the count begins.
    return add(std::make_unique<CounterTween>(from, to, std::move(onValue)), duration, target);
}

// Only a target with an object lets the destruction of that object drop the tween. Callbacks that
// capture anything shorter-lived need such a target or an explicit kill.
Tween Tweens::to(std::function<float()> getter, std::function<void(float)> setter, float to,
                 float duration, TweenTarget target) {
    return add(std::make_unique<FloatTween>(std::move(getter), std::move(setter), to), duration,
               target);
}

Tween Tweens::toVector(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                       glm::vec3 to, float duration, TweenTarget target) {
    return add(std::make_unique<VectorTween>(std::move(getter), std::move(setter), to), duration,
               target);
}

// Matches the exact address given as key when the tween was made, so a transform's tweens need the
// transform's address, not its object's. Returns how many were killed.
int Tweens::killTarget(const void* target, bool complete) {
    return core_->killTarget(target, complete);
}

void Tweens::killAll() {
    core_->killAll();
}

std::size_t Tweens::activeCount() const {
    return core_->liveCount();
}

void Tweens::update(float dt) {
    core_->update(dt);
}

// Drops the object's tweens without running their completion callbacks, since those could reach
// into the object that is going away.
void Tweens::objectDestroyed(GameObject& object) {
    core_->dropObject(object);
}

void Tweens::objectReleased(GameObject& object) {
    core_->dropObject(object);
}

// Ends every tween, including those tied to no object, again without completion callbacks.
void Tweens::sceneUnloaded() {
    core_->killAll();
}

}  // namespace engine
