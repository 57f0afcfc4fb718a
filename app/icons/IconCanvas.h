#pragma once
// A small painter for the game's icons: shapes given as signed distances (negative inside)
// over a square picture whose coordinates run from -1 to 1, y up, each filled with a smooth
// edge one pixel wide and laid over what is there.

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Pixels.h"

namespace drill::icons {

using Distance = std::function<float(glm::vec2)>;

class IconCanvas {
public:
    explicit IconCanvas(int size);

    void fill(const Distance& shape, glm::vec4 color);
    // The outline of a shape, `width` units wide, centred on its edge.
    void stroke(const Distance& shape, float width, glm::vec4 color);
    engine::Pixels pixels() const;

private:
    int size_;
    float pixel_;
    std::vector<glm::vec4> colors_;  // straight alpha
};

// Distances.
float circle(glm::vec2 p, glm::vec2 centre, float radius);
float box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float rounding = 0.0f);
float capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
float polygon(glm::vec2 p, const std::vector<glm::vec2>& corners);
// p turned by -angle about the centre (to draw a shape turned by angle).
glm::vec2 turned(glm::vec2 p, glm::vec2 centre, float angle);

}  // namespace drill::icons
