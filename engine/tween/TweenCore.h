#pragma once
// Inside of the tween module: the list of tweens and the rules for advancing, completing and
// killing them. Game code uses Tweens and Tween and never includes this header.
//
// Lists are changed safely from inside callbacks: while a frame's pass runs, new tweens wait in
// `added_` until the pass is over (they advance from the next frame on), and killed tweens are
// only flagged dead; the dead are swept out when no pass is running.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenTarget.h"

namespace engine {

// One tween. Each kind (move, rotate, fade, ...) fills in begin() and apply().
struct TweenData {
    virtual ~TweenData() = default;
    // Runs once, when the delay is over (or when a kill completes a tween that never began):
    // captures the start values; a speed-based tween turns its speed into `duration` here.
    virtual void begin() {}
    // Sets the animated value to the eased fraction of the way; 1 gives exactly the end value.
    virtual void apply(float eased) = 0;

    std::uint64_t id = 0;
    TweenTarget target;
    float duration = 0.0f;
    float delay = 0.0f;  // what is left of it
    float elapsed = 0.0f;
    Ease ease = kDefaultEase;
    std::function<void()> onComplete;
    bool begun = false;
    bool dead = false;
    // The other live tweens of target.object, in the list TweenCore keeps for it.
    TweenData* prevOfObject = nullptr;
    TweenData* nextOfObject = nullptr;
    bool listed = false;
};

class TweenCore {
public:
    std::uint64_t add(std::unique_ptr<TweenData> tween);
    // The tween with that id while it is alive, else null.
    TweenData* find(std::uint64_t id) const;

    void kill(std::uint64_t id, bool complete);
    int killTarget(const void* key, bool complete);
    void killAll();
    void dropObject(const GameObject& object);

    // Advances every tween by dt. Exceptions from callbacks are gathered, their tweens dropped,
    // and the first is rethrown once the pass is over.
    void update(float dt);

    std::size_t liveCount() const { return live_.size(); }

private:
    void advance(TweenData& tween, float dt);
    void finish(TweenData& tween);
    void markDead(TweenData& tween);
    void sweep();

    std::vector<std::unique_ptr<TweenData>> tweens_;
    std::vector<std::unique_ptr<TweenData>> added_;
    std::unordered_map<std::uint64_t, TweenData*> live_;
    // The first of the live tweens of each object they are dropped with (the rest follow by
    // nextOfObject), so destroying an object costs its own tweens, not a walk over all of them,
    // and a tween joins or leaves its object's list without a search or an allocation.
    std::unordered_map<const GameObject*, TweenData*> byObject_;
    void unlist(TweenData& tween);
    std::uint64_t lastId_ = 0;
    bool updating_ = false;
};

}  // namespace engine
