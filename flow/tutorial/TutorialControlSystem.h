#pragma once
// Starts the first-time tutorial and shows the drawing hint until the first path is begun.
// Nothing here runs once the player has completed the tutorial.
//
// It must be initialised after the analytics system (so "tutorial_started" is heard) and
// before the last loading system (which restarts an unfinished tutorial's flags).

#include "flow/tutorial/TutorialUI.h"
#include "framework/GameSystemWithScreen.h"

namespace drill {

class TutorialControlSystem : public GameSystemWithScreen<TutorialUI> {
public:
    void OnInit() override;
    void OnDrawStepComplete();
};

}  // namespace drill
