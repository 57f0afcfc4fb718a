#include "ground/DrawCircle.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace drill {

void DrawCircle::remapReferences(const engine::CloneMap& map) {
    for (engine::Transform*& t : points) t = &map.map(&t->gameObject())->transform();
}

void DrawCircle::BuildRing(int count, float radius, bool withCentre) {
    auto add = [&](glm::vec3 local) {
        auto& o = scene().createObject("Point" + std::to_string(points.size()), &gameObject());
        o.transform().setLocalPosition(local);
        points.push_back(&o.transform());
    };
    if (withCentre) add(glm::vec3(0.0f));
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        add(glm::vec3(radius * std::cos(a), radius * std::sin(a), 0.0f));
    }
}

}  // namespace drill
