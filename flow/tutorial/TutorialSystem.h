#pragma once
// Runs a scripted tutorial: its nodes in order, each node's steps in order. Finished nodes are
// remembered across runs (TutorialDataController), so a finished node never runs again; a node
// left half-way starts again from its first step at the next Begin(). The system knows nothing
// of the game: the steps do.
//
// When a step completes, all of this happens inside its Complete() call: the step's completion
// line and OnComplete, OnStepComplete, the node's bookkeeping and save, then the next step's
// begin line, its OnBegin and OnStepBegin.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "flow/tutorial/TutorialDataController.h"
#include "flow/tutorial/TutorialNode.h"

namespace engine {
class PreferenceStore;
}  // namespace engine

namespace drill {

class TutorialSystem : public engine::Component {
public:
    // Set by the scene builder.
    std::vector<TutorialNode> nodes;
    engine::PreferenceStore* store = nullptr;

    engine::Event<TutorialStep&> OnStepBegin;
    engine::Event<TutorialStep&> OnStepComplete;

    // Loads the record and begins the first step of the first unfinished node, if any.
    // Throws std::logic_error when no store is set.
    void Begin();

    void update() override;
    // Steps are plain objects: their signal listeners leave the bus with the system.
    void onDestroy() override;

    // For tests and tools.
    const TutorialNode* CurrentNode() const { return node; }
    std::int32_t StepIndex() const { return stepIndex; }
    bool StepActive() const { return shouldUpdate; }
    const TutorialDataController* DataController() const { return dataController.get(); }

private:
    void SelectNode();
    void BeginStep();
    void CompleteStep();
    void CompleteStepAndContinue();
    void ExitStep();
    bool IsTutorialCompleted() const;
    TutorialStep& CurrentStep() const { return *node->Steps[static_cast<std::size_t>(stepIndex)]; }

    TutorialNode* node = nullptr;
    std::int32_t stepIndex = 0;
    std::unique_ptr<TutorialDataController> dataController;
    bool shouldUpdate = false;
    engine::Subscription completeListener_;  // of the current step
    // Counts finished steps, so a step that completes inside its own OnBegin is noticed.
    std::uint64_t exits_ = 0;
};

}  // namespace drill
