#pragma once
// Triangle mesh data: vertex positions, one 8-bit RGBA colour per vertex, and a triangle index
// list (three indices per triangle). Colour writes are tracked per vertex, so a renderer can
// upload only what changed since it last looked, once a frame.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/geometry/Color32.h"

namespace engine {

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<std::int32_t>& triangles() const { return triangles_; }
    const std::vector<Color32>& colors() const { return colors_; }
    std::size_t vertexCount() const { return vertices_.size(); }
    std::size_t triangleCount() const { return triangles_.size() / 3; }

    // Geometry changes bump geometryVersion(): renderers and colliders rebuild.
    void setVertices(std::vector<glm::vec3> vertices);
    void setTriangles(std::vector<std::int32_t> triangles);
    std::uint64_t geometryVersion() const { return geometryVersion_; }

    // Replaces every colour (costs the size of the mesh; marks all vertices changed).
    void setColors(std::vector<Color32> colors);
    // Changes one vertex colour; marks it changed only if the value differs.
    void setColor(std::size_t vertex, Color32 color);

    // Vertices whose colour changed since the last takeColorChanges(), each listed once, in
    // the order first changed. `all` is true after setColors (upload everything).
    struct ColorChanges {
        bool all = false;
        std::vector<std::uint32_t> vertices;
    };
    ColorChanges takeColorChanges();
    bool hasColorChanges() const { return allColorsChanged_ || !changedVertices_.empty(); }

    // The layout of a mesh made by grid(): vertex (column c, row r) is c + r * (columns + 1).
    // Any later geometry change forgets it.
    struct GridLayout {
        glm::vec2 origin{0.0f};
        glm::vec2 size{0.0f};
        int columns = 0;
        int rows = 0;
    };
    const std::optional<GridLayout>& gridLayout() const { return grid_; }

    // Axis-aligned bounds of the vertices, in the mesh's own space.
    glm::vec3 boundsMin() const { return boundsMin_; }
    glm::vec3 boundsMax() const { return boundsMax_; }

    // A flat grid in the xy plane: (columns + 1) x (rows + 1) vertices from `origin`, cells of
    // `cell` units, two triangles a cell, colours white. Used for ground sections.
    static Mesh grid(std::string name, glm::vec3 origin, glm::vec2 size, int columns, int rows);
    // A closed box mesh centred on the origin.
    static Mesh box(std::string name, glm::vec3 size);
    // A cone along -y: the base circle at y = 0, the tip at y = -height.
    static Mesh cone(std::string name, float radius, float height, int segments);
    // A disc of `segments` triangles in the xy plane, centred on the origin.
    static Mesh disc(std::string name, float radius, int segments);

private:
    std::string name_;
    std::vector<glm::vec3> vertices_;
    std::vector<std::int32_t> triangles_;
    std::vector<Color32> colors_;
    std::vector<std::uint8_t> changedFlag_;  // one per vertex, set while listed in changedVertices_
    std::vector<std::uint32_t> changedVertices_;
    bool allColorsChanged_ = false;
    std::uint64_t geometryVersion_ = 0;
    glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
    std::optional<GridLayout> grid_;
};

}  // namespace engine
