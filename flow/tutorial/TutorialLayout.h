#pragma once
// The tutorial's section of the layout file: the drawing hint (designer data, read at start-up;
// a missing field keeps the value below).

#include <string>

#include "data/config/ConfigReader.h"

namespace drill {

struct TutorialLayout {
    struct TutorialHint {
        std::string text = "Draw the drill's path\nwith your finger";
        float textTop = 450.0f;  // from the top of the screen
        float fontSize = 60.0f;
        float fingerSize = 200.0f;  // the finger picture, under the text
        float fingerTop = 700.0f;
        float fingerTravel = 260.0f;  // the finger draws a stroke this far down,
        float fingerSway = 90.0f;     // winding this far to each side,
        float fingerPeriod = 1.8f;    // in this many seconds, again and again
    } tutorialHint;
};

// Reads "tutorialHint" from the layout file's top-level object.
void readTutorialLayout(ConfigReader::Object& o, TutorialLayout& l);

}  // namespace drill
