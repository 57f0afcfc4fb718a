#pragma once
// The frame driver and the owner of every engine facility. One Engine runs one scene at a time.
//
// One frame, in this order:
//   1. start() of components that have not started yet
//   2. fixed physics steps, each: fixedUpdate(), services' physics step (simulation, then
//      trigger and collision callbacks), routines waiting for the physics step
//   3. input (pointer events queued since the last frame are applied)
//   4. update()            5. routines (next frame, seconds)      6. services' update (tweens)
//   7. lateUpdate()        8. services' draw                      9. end-of-frame routines
//  10. the deferred main-thread queue    11. objects destroyed at the end of the frame
//  12. a requested scene load
// An exception thrown by any callback is caught, logged with the component's object name, and
// the frame goes on.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/EngineService.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Routines.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"

namespace engine {

struct ScreenSize {
    int width = 1080;
    int height = 1920;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Clock& clock() { return clock_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    MainThreadQueue& queue() { return queue_; }
    Routines& routines() { return routines_; }
    Scene& scene() { return *scene_; }
    ScreenSize screen() const { return screen_; }
    void setScreen(ScreenSize size) { screen_ = size; }

    template <class T, class... Args>
    T& addService(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        servicesByType_[std::type_index(typeid(T))] = &ref;
        services_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* findService() const {
        auto it = servicesByType_.find(std::type_index(typeid(T)));
        return it == servicesByType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    T& service() const {
        if (T* s = findService<T>()) return *s;
        throw std::logic_error("engine service not installed: " + demangledName(typeid(T)));
    }

    // Scenes are built by code: a builder per build index.
    using SceneBuilder = std::function<void(Scene&)>;
    void registerScene(int index, SceneBuilder builder);
    // Replaces the current scene at the end of the frame.
    void loadScene(int index);
    // Replaces the current scene now (start-up, tests).
    void loadSceneNow(int index);
    int currentSceneIndex() const { return sceneIndex_; }

    void runFrame(float realDelta = 0.0f);
    // Headless: frames of the clock's fixed step until `seconds` of game time have passed.
    void runFor(double seconds);
    void quit();

    // Logs an exception from a callback with the component's object name.
    void reportException(const Component* where, const char* callback, std::exception_ptr error);
    void notifyObjectDestroyed(GameObject& object);
    void notifyObjectReleased(GameObject& object);

private:
    void notifyServices(void (EngineService::*what)(GameObject&), const char* callback,
                        GameObject& object);
    void physicsSteps(float dt);

    Clock clock_;
    Input input_;
    Log log_;
    Random random_;
    MainThreadQueue queue_;
    Routines routines_{clock_};
    std::unique_ptr<Scene> scene_;
    ScreenSize screen_;
    std::vector<std::unique_ptr<EngineService>> services_;
    std::map<std::type_index, EngineService*> servicesByType_;
    std::map<int, SceneBuilder> sceneBuilders_;
    int sceneIndex_ = -1;
    int pendingScene_ = -1;
    double physicsAccumulator_ = 0.0;
};

}  // namespace engine
