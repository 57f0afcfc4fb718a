/*
 * Reads the settings section of the layout file into FeedbackLayout, giving each field a bound:
 * sizes must be above zero, while the margin may also be zero.
 */
#include "feedback/FeedbackLayout.h"

namespace drill {

void readFeedbackLayout(ConfigReader::Object& o, FeedbackLayout& l) {
    o.object("settings", [&](ConfigReader::Object& s) {
        s.number("buttonSize", l.settings.buttonSize, NumberBound::Positive);
        s.number("margin", l.settings.margin, NumberBound::NonNegative);
        s.number("windowWidth", l.settings.windowWidth, NumberBound::Positive);
        s.number("windowHeight", l.settings.windowHeight, NumberBound::Positive);
        s.number("hapticSize", l.settings.hapticSize, NumberBound::Positive);
    });
}

}  // namespace drill
