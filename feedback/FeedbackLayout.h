#pragma once
// The feedback's section of the layout file: the settings button and its window (designer data,
// read at start-up; a missing field keeps the value below).

#include "data/config/ConfigReader.h"

namespace drill {

struct FeedbackLayout {
    // Screen pixels at the reference resolution.
    struct Settings {
        float buttonSize = 150.0f;   // the settings button, in the top-left corner
        float margin = 40.0f;        // from the screen's edges
        float windowWidth = 460.0f;  // the panel under the button
        float windowHeight = 210.0f;
        float hapticSize = 150.0f;  // the vibration button in the panel
    } settings;
};

// Reads "settings" from the layout file's top-level object.
void readFeedbackLayout(ConfigReader::Object& o, FeedbackLayout& l);

}  // namespace drill
