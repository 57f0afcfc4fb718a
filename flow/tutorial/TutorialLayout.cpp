/*
 * Reads the optional look and motion of the drawing hint into the layout struct, passing bounds
 * for the sizes, sway and period.
 */
#include "flow/tutorial/TutorialLayout.h"

namespace drill {

void readTutorialLayout(ConfigReader::Object& o, TutorialLayout& l) {
    o.object("tutorialHint", [&](ConfigReader::Object& t) {
        t.string("text", l.tutorialHint.text);
        t.number("textTop", l.tutorialHint.textTop);
        t.number("fontSize", l.tutorialHint.fontSize, NumberBound::Positive);
        t.number("fingerSize", l.tutorialHint.fingerSize, NumberBound::Positive);
        t.number("fingerTop", l.tutorialHint.fingerTop);
        t.number("fingerTravel", l.tutorialHint.fingerTravel);
        t.number("fingerSway", l.tutorialHint.fingerSway, NumberBound::NonNegative);
        // FingerHint leaves the finger still for a period of zero or less, hence the positive
        // bound.
        t.number("fingerPeriod", l.tutorialHint.fingerPeriod, NumberBound::Positive);
    });
}

}  // namespace drill
