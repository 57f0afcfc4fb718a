#pragma once
// Draws the MeshFilter's mesh of the same object. The material names the look it is drawn with
// (a shader program the game registers in Looks) and gives it a colour and parameters.

#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    // A look registered in Looks; empty: the engine's plain look (colour times vertex colour,
    // lit flat from the scene's light).
    std::string look;
    // Float uniforms of the look, by name.
    std::vector<std::pair<std::string, float>> parameters;
    // Draw order among transparent things; higher later.
    int sortOrder = 0;
};

class MeshRenderer : public Cloneable<MeshRenderer> {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(Material material) : material_(std::move(material)) {}

    const Material& material() const { return material_; }
    Material& material() { return material_; }
    void setMaterial(Material m) { material_ = std::move(m); }

private:
    Material material_;
};

}  // namespace engine
