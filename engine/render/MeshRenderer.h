#pragma once
// Draws the MeshFilter's mesh of the same object. The material is a small description the
// renderer understands: a base colour, and whether the vertex colours carry ground marks.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    // How vertex colours are read: multiplied into the colour, or as ground marks (red 0 =
    // drawn path, green 0 = dug tunnel, else untouched ground).
    enum class VertexColors { Multiply, GroundMarks } vertexColors = VertexColors::Multiply;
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
