/*
 * Advances on each step's CompleteEvent. Begin() picks the first node whose key has no record,
 * BeginStep() subscribes to the current step and starts it, and completion returns through
 * CompleteStepAndContinue(), which records a finished node and begins the next step. These methods
 * share node and stepIndex, and CurrentStep() may be called only while node is set.
 */
#include "flow/tutorial/TutorialSystem.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/signals/SignalBus.h"

namespace drill {

void TutorialSystem::Begin() {
    if (!store)
        throw std::logic_error("TutorialSystem on '" + gameObject().path() +
                               "': no preference store is set");
    dataController = std::make_unique<TutorialDataController>(*store, engine().log());
    if (IsTutorialCompleted()) return;
    SelectNode();
    BeginStep();
}

bool TutorialSystem::IsTutorialCompleted() const {
    for (const TutorialNode& n : nodes)
        if (!dataController->HasKey(n.Key)) return false;
    engine().log().info("Tutorial passed");
    return true;
}

void TutorialSystem::SelectNode() {
    for (TutorialNode& n : nodes) {
        if (!dataController->HasKey(n.Key)) {
            node = &n;
            return;
        }
    }
}

void TutorialSystem::BeginStep() {
    if (IsTutorialCompleted()) return;
    TutorialStep& step = CurrentStep();
    // Subscribed before Begin(), because a step may complete inside its OnBegin and that
    // completion must be heard.
    completeListener_ = step.CompleteEvent.add([this] { CompleteStepAndContinue(); });
    const std::uint64_t exitsBefore = exits_;
    step.Begin(*this);
    // A step that completed inside its OnBegin has already moved the tutorial on, and the
    // next step (if any) was begun in full by that call.
    if (exits_ != exitsBefore) return;
    shouldUpdate = true;
    if (OnStepBegin.hasListeners()) OnStepBegin.raise(step);
}

void TutorialSystem::CompleteStepAndContinue() {
    CompleteStep();
    BeginStep();
}

void TutorialSystem::ExitStep() {
    completeListener_.reset();
    shouldUpdate = false;
    ++exits_;
}

void TutorialSystem::CompleteStep() {
    ExitStep();
    // Raised before stepIndex moves, so CurrentStep() is still the finished step.
    if (OnStepComplete.hasListeners()) OnStepComplete.raise(CurrentStep());
    ++stepIndex;
    if (stepIndex < static_cast<std::int32_t>(node->Steps.size())) return;
    // The key must be recorded before SelectNode(), which would otherwise pick the same node
    // again. After the last node SelectNode() leaves node unchanged, and BeginStep() stops at its
    // completion check.
    dataController->CompleteNode(node->Key);
    stepIndex = 0;
    SelectNode();
}

void TutorialSystem::update() {
    if (shouldUpdate && node) CurrentStep().OnUpdate();
}

void TutorialSystem::onDestroy() {
    if (auto* bus = engine().findService<engine::SignalBus>())
        for (const TutorialNode& n : nodes)
            for (const auto& step : n.Steps) bus->removeListenersOf(step.get());
}

}  // namespace drill
