#pragma once
// A set of brush sample points laid out as a circle; they move with the component's object and
// only their world positions are used. Serves as the path brush and as the drill's mining circle.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace drill {

class DrawCircle : public engine::Cloneable<DrawCircle> {
public:
    // Set by the scene builder.
    std::vector<engine::Transform*> points;

    const std::vector<engine::Transform*>& Points() const { return points; }

    void remapReferences(const engine::CloneMap& map) override;

    // Fills a disc of `radius` with points about `spacing` apart (the centre, then rings), so
    // that the rays through them cover every triangle of a ground with cells of that size.
    void BuildDisc(float radius, float spacing);
};

}  // namespace drill
