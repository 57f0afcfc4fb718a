/*
 * Drives each frame through the scene, services, routines and deferred queue in a fixed order.
 * runFrame takes its time step from the clock and hands it to physicsSteps, which turns it into
 * zero or more fixed steps. reportException turns exceptions from callbacks into log lines, so one
 * failing service does not stop the others. A scene requested with loadScene waits in
 * pendingScene_ for the frame's last step, whereas loadSceneNow swaps at once and lets exceptions
 * reach its caller.
 */
#include "engine/core/Engine.h"

#include <cmath>

namespace engine {

Engine::Engine() : scene_(std::make_unique<Scene>(*this)) {}

Engine::~Engine() {
    // The scene is cleared while the services still exist, so objects torn down here can still
    // reach them.
    scene_->clear(false);
    for (auto& s : services_) s->sceneUnloaded();
}

void Engine::reportException(const Component* where, const char* callback,
                             std::exception_ptr error) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string who = "(no object)";
    // The owner is read only while the component is alive; otherwise a fixed label is logged.
    if (where && where->alive())
        who = where->gameObject().name();
    else if (where)
        who = "(destroyed object)";
    std::string type = where ? where->typeName() : "";
    log_.error("exception in " + type + "." + callback + " on '" + who + "': " + what);
}

void Engine::notifyServices(void (EngineService::*what)(GameObject&), const char* callback,
                            GameObject& object) {
    // Each service has its own try, so one that throws cannot keep later ones from hearing about
    // the object.
    for (auto& s : services_) {
        try {
            (s.get()->*what)(object);
        } catch (...) {
            reportException(nullptr, callback, std::current_exception());
        }
    }
}

void Engine::notifyObjectDestroyed(GameObject& object) {
    notifyServices(&EngineService::objectDestroyed, "objectDestroyed", object);
}

void Engine::notifyObjectReleased(GameObject& object) {
    notifyServices(&EngineService::objectReleased, "objectReleased", object);
}

void Engine::registerScene(int index, SceneBuilder builder) {
    sceneBuilders_[index] = std::move(builder);
}

void Engine::loadScene(int index) {
    // A later request in the same frame replaces this one, and -1 marks none.
    pendingScene_ = index;
}

void Engine::loadSceneNow(int index) {
    auto it = sceneBuilders_.find(index);
    if (it == sceneBuilders_.end())
        throw std::invalid_argument("no scene registered with build index " +
                                    std::to_string(index));
    // Reached only once a builder is found, so an unknown index leaves the current scene in place.
    scene_->clear(true);
    for (auto& s : services_) s->sceneUnloaded();
    sceneIndex_ = index;
    scene_->beginBatch();
    try {
        it->second(*scene_);
    } catch (...) {
        // The batch must be closed on this path too; sceneIndex_ already holds the new index.
        scene_->endBatch();
        throw;
    }
    scene_->endBatch();
}

void Engine::physicsSteps(float dt) {
    const auto onError = [this](Component& c, const char* cb, std::exception_ptr e) {
        reportException(&c, cb, e);
    };
    const auto onRoutineError = [this](Component* c, std::exception_ptr e) {
        reportException(c, "routine", e);
    };
    const float step = clock_.fixedDeltaTime();
    // Leftover time carries over: with a 1/60 s step, a 1/120 s frame runs no step and the next
    // such frame runs one.
    physicsAccumulator_ += dt;
    // Tolerance so that a frame of exactly one step always runs one step.
    while (physicsAccumulator_ + 1e-7 >= step) {
        physicsAccumulator_ -= step;
        scene_->forEachActive(&Component::fixedUpdate, onError);
        for (auto& s : services_) {
            try {
                s->physicsStep(step);
            } catch (...) {
                reportException(nullptr, "physicsStep", std::current_exception());
            }
        }
        routines_.notePhysicsStep();
        routines_.resumePhysicsStep(onRoutineError);
    }
    // The tolerance can run a step slightly early and leave a tiny negative remainder; clearing it
    // stops that debt from building up over many frames.
    if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
}

void Engine::runFrame(float realDelta) {
    const auto onError = [this](Component& c, const char* cb, std::exception_ptr e) {
        reportException(&c, cb, e);
    };
    const auto onRoutineError = [this](Component* c, std::exception_ptr e) {
        reportException(c, "routine", e);
    };
    const auto onServiceError = [this](const char* what) {
        reportException(nullptr, what, std::current_exception());
    };

    clock_.beginFrame(realDelta);
    scene_->startPending(onError);
    physicsSteps(clock_.deltaTime());
    input_.beginFrame();
    for (auto& s : services_) {
        try {
            s->beforeUpdate();
        } catch (...) {
            onServiceError("beforeUpdate");
        }
    }
    // Physics callbacks and beforeUpdate may have added components, which must get start() before
    // their first update().
    scene_->startPending(onError);
    scene_->forEachActive(&Component::update, onError);
    routines_.resumeFrame(onRoutineError);
    for (auto& s : services_) {
        try {
            s->update(clock_.deltaTime());
        } catch (...) {
            onServiceError("update");
        }
    }
    scene_->forEachActive(&Component::lateUpdate, onError);
    for (auto& s : services_) {
        try {
            s->draw();
        } catch (...) {
            onServiceError("draw");
        }
    }
    routines_.resumeEndOfFrame(onRoutineError);
    queue_.drain([this](std::exception_ptr e) { reportException(nullptr, "deferred task", e); });
    scene_->flushDestroyed();
    if (pendingScene_ >= 0) {
        // Cleared before loading, so a failed load is not retried every frame and a request made
        // by the builder survives to the next frame.
        const int index = std::exchange(pendingScene_, -1);
        try {
            loadSceneNow(index);
        } catch (...) {
            reportException(nullptr, "loadScene", std::current_exception());
        }
    }
}

void Engine::runFor(double seconds) {
    const double step = clock_.frameStep();
    // Rounded because the step is a float widened to double: 1 s at 1/60 divides to just under 60,
    // and truncation would lose a frame.
    const auto frames = static_cast<long long>(std::llround(seconds / step));
    for (long long i = 0; i < frames; ++i) runFrame(static_cast<float>(step));
}

void Engine::quit() {
    scene_->notifyQuit();
}

}  // namespace engine
