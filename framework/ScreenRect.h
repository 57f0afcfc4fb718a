#pragma once
// What every folder's section of the layout file (assets/default_scene.json) shares: a widget's
// rectangle, in pixels of the reference screen relative to its parent widget, and its reader.

#include <string_view>

#include "data/config/ConfigReader.h"

namespace drill {

// The largest coordinate a position in the layout file may have, either way.
constexpr float kLayoutFar = 1e4f;

struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Reads {"x", "y", "width", "height"} (both sizes positive) from the object at key.
inline void readScreenRect(ConfigReader::Object& o, std::string_view key, ScreenRect& r) {
    o.object(key, [&](ConfigReader::Object& e) {
        e.number("x", r.x);
        e.number("y", r.y);
        e.number("width", r.width, NumberBound::Positive);
        e.number("height", r.height, NumberBound::Positive);
    });
}

}  // namespace drill
