/*
 * Builds a disc of sample points as child objects, a centre plus concentric rings, and redirects
 * the point list when the object is cloned.
 */
#include "ground/DrawCircle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace drill {

void DrawCircle::remapReferences(const engine::CloneMap& map) {
    // Without this the clone's list would still refer to the original's points.
    for (engine::Transform*& t : points) t = &map.map(&t->gameObject())->transform();
}

namespace {
void addPoint(DrawCircle& circle, glm::vec3 local) {
    auto& o = circle.scene().createObject("Point" + std::to_string(circle.points.size()),
                                          &circle.gameObject());
    o.transform().setLocalPosition(local);
    circle.points.push_back(&o.transform());
}
}  // namespace

void DrawCircle::BuildDisc(float radius, float spacing) {
    addPoint(*this, glm::vec3(0.0f));
    // The small subtraction stops rounding error from adding a ring: a ratio of 3.00001 still
    // gives 3.
    const int rings = static_cast<int>(std::ceil(radius / spacing - 1e-4f));
    for (int k = 1; k <= rings; ++k) {
        const float r = radius * static_cast<float>(k) / static_cast<float>(rings);
        // Rounding up keeps neighbours within spacing. With radius 1 and spacing 0.5, the rings at
        // 0.5 and 1 get 7 and 13 points.
        const int count = std::max(6, static_cast<int>(std::ceil(6.2831853f * r / spacing)));
        for (int i = 0; i < count; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            addPoint(*this, glm::vec3(r * std::cos(a), r * std::sin(a), 0.0f));
        }
    }
}

}  // namespace drill
