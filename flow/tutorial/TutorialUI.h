#pragma once
// The tutorial's overlay: the hint for drawing the first path (a line of text and a finger).

#include "framework/UIScreen.h"

namespace drill {

class TutorialUI : public UIScreen {};

}  // namespace drill
