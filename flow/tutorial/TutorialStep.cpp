/*
 * Runs a step's beginning and completion, logging each before calling the subclass's hook.
 */
#include "flow/tutorial/TutorialStep.h"

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"
#include "flow/tutorial/TutorialSystem.h"

namespace drill {

void TutorialStep::Begin(TutorialSystem& tutorial) {
    // Set first, because Log writes nothing without it and steps reach the engine through it.
    system = &tutorial;
    Log(true);
    OnBegin();
}

void TutorialStep::Complete() {
    Log(false);
    OnComplete();
    // Raised last, so listeners find OnComplete's work already done.
    if (CompleteEvent.hasListeners()) CompleteEvent.raise();
}

std::string TutorialStep::ClassName() const {
    return engine::shortTypeName(typeid(*this));
}

void TutorialStep::Log(bool begins) const {
    if (!system) return;
    system->engine().log().info("Tutorial step " + ClassName() + " " +
                                (begins ? "begins" : "completed"));
}

}  // namespace drill
