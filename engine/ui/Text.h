#pragma once
// A text label drawn inside its rectangle. Labels do not take clicks unless asked to, so a
// label on a button never swallows the button's click.

#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/ui/Widget.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

class Text : public Cloneable<Text, Widget> {
public:
    Text() { raycastTarget = false; }
    explicit Text(Rect r, std::string t = {}) : Text() {
        rect = r;
        text = std::move(t);
    }

    std::string text;
    float fontSize = 36.0f;  // pixels
    glm::vec4 color{1.0f};
    TextAlign alignment = TextAlign::Center;

    WidgetKind kind() const override { return WidgetKind::Text; }
};

}  // namespace engine
