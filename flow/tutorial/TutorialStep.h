#pragma once
// One step of a scripted tutorial. A step decides by itself when it is done (input, a signal,
// anything) and then calls Complete(); the tutorial system moves on from there. Steps are
// plain objects owned by their node, made from the designer's tutorial file.

#include <string>

#include "engine/core/Event.h"

namespace drill {

class TutorialSystem;

class TutorialStep {
public:
    TutorialStep() = default;
    TutorialStep(const TutorialStep&) = delete;
    TutorialStep& operator=(const TutorialStep&) = delete;
    virtual ~TutorialStep() = default;

    // Raised by Complete(), after the step's own OnComplete.
    engine::Event<> CompleteEvent;

    // Every frame while the step is active.
    virtual void OnUpdate() = 0;
    // Remembers the system, logs "Tutorial step <Class> begins", then OnBegin().
    virtual void Begin(TutorialSystem& system);

    // The step's class without namespaces: "DrawTutorialStep".
    std::string ClassName() const;

protected:
    virtual void OnBegin() = 0;
    virtual void OnComplete() = 0;
    // Logs "Tutorial step <Class> completed", OnComplete(), then raises CompleteEvent.
    virtual void Complete();

    TutorialSystem* system = nullptr;

private:
    void Log(bool begins) const;
};

}  // namespace drill
