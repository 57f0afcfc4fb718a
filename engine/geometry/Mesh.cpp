/*
 * Stores mesh data and builds four simple shapes from it. Geometry setters raise a version number
 * and drop the grid layout, while single colour writes collect in a list that takeColorChanges()
 * hands over and empties. After setColors() one flag stands for the whole mesh and the list stays
 * empty until the next take. The builders fill local arrays and pass them through the same
 * setters, so a new mesh starts with all its colours pending.
 */
#include "engine/geometry/Mesh.h"

#include <cmath>
#include <stdexcept>

namespace engine {

void Mesh::setVertices(std::vector<glm::vec3> vertices) {
    vertices_ = std::move(vertices);
    // Starting from the first vertex, not from zero, keeps the origin out of bounds that do not
    // reach it. An empty mesh gets zero bounds.
    boundsMin_ = boundsMax_ = vertices_.empty() ? glm::vec3(0.0f) : vertices_.front();
    for (const glm::vec3& v : vertices_) {
        boundsMin_ = glm::min(boundsMin_, v);
        boundsMax_ = glm::max(boundsMax_, v);
    }
    ++geometryVersion_;
    grid_.reset();
}

void Mesh::setTriangles(std::vector<std::int32_t> triangles) {
    // Checked before anything is stored, so a rejected list, say of 7 indices, leaves the mesh and
    // its version as they were.
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument("mesh '" + name_ + "': triangle list length " +
                                    std::to_string(triangles.size()) + " is not a multiple of 3");
    triangles_ = std::move(triangles);
    ++geometryVersion_;
    grid_.reset();
}

void Mesh::setColors(std::vector<Color32> colors) {
    colors_ = std::move(colors);
    changedFlag_.assign(colors_.size(), 0);
    changedVertices_.clear();
    allColorsChanged_ = true;
}

void Mesh::setColor(std::size_t vertex, Color32 color) {
    // Until setColors() has sized the colours, every index is out of range and the write is
    // ignored.
    if (vertex >= colors_.size() || colors_[vertex] == color) return;
    colors_[vertex] = color;
    // A pending full upload already covers this vertex, and the flag keeps a vertex written twice
    // from being listed twice.
    if (allColorsChanged_ || changedFlag_[vertex]) return;
    changedFlag_[vertex] = 1;
    changedVertices_.push_back(static_cast<std::uint32_t>(vertex));
}

Mesh::ColorChanges Mesh::takeColorChanges() {
    ColorChanges out;
    out.all = allColorsChanged_;
    if (!out.all) {
        // Clearing only the listed flags costs the number of changes, not the mesh size. In the
        // other case no flag is set: setColors() zeroed them and setColor() has left them alone
        // since.
        for (std::uint32_t v : changedVertices_) changedFlag_[v] = 0;
        out.vertices.swap(changedVertices_);
    }
    changedVertices_.clear();
    allColorsChanged_ = false;
    return out;
}

Mesh Mesh::grid(std::string name, glm::vec3 origin, glm::vec2 size, int columns, int rows) {
    if (columns < 1 || rows < 1) throw std::invalid_argument("grid needs at least one cell");
    Mesh m(std::move(name));
    std::vector<glm::vec3> v;
    v.reserve(static_cast<std::size_t>(columns + 1) * (rows + 1));
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            v.push_back(origin + glm::vec3(size.x * c / columns, size.y * r / rows, 0.0f));
    std::vector<std::int32_t> t;
    t.reserve(static_cast<std::size_t>(columns) * rows * 6);
    const int stride = columns + 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int i = r * stride + c;
            // With 2 columns the stride is 3, so the cell at i = 1 gives triangles 1, 4, 2 and 2,
            // 4, 5, which share the edge 2 to 4.
            t.insert(t.end(), {i, i + stride, i + 1, i + 1, i + stride, i + stride + 1});
        }
    }
    m.setVertices(std::move(v));
    m.setTriangles(std::move(t));
    m.setColors(std::vector<Color32>(m.vertexCount(), Color32{255, 255, 255, 255}));
    // Set last, because setVertices() and setTriangles() each reset the layout.
    m.grid_ = GridLayout{glm::vec2(origin), size, columns, rows};
    return m;
}

Mesh Mesh::box(std::string name, glm::vec3 size) {
    Mesh m(std::move(name));
    const glm::vec3 h = size * 0.5f;
    std::vector<glm::vec3> v;
    std::vector<std::int32_t> t;
    // Six faces, four vertices each, so every face can be shaded flat.
    const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& f : n) {
        // u must not be parallel to f, or the cross product below would be zero.
        const glm::vec3 u = std::abs(f.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 w = glm::cross(f, u);
        const auto base = static_cast<std::int32_t>(v.size());
        for (glm::vec2 s : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
            v.push_back((f + u * s.x + w * s.y) * h);
        // u x w equals f, so both triangles run counter-clockwise seen from outside.
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.setVertices(std::move(v));
    m.setTriangles(std::move(t));
    m.setColors(std::vector<Color32>(m.vertexCount(), Color32{255, 255, 255, 255}));
    return m;
}

Mesh Mesh::cone(std::string name, float radius, float height, int segments) {
    Mesh m(std::move(name));
    std::vector<glm::vec3> v;
    std::vector<std::int32_t> t;
    // The side faces get their own vertices so that each can be shaded flat.
    for (int i = 0; i < segments; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(segments);
        const auto base = static_cast<std::int32_t>(v.size());
        v.emplace_back(radius * std::cos(a0), 0.0f, radius * std::sin(a0));
        v.emplace_back(radius * std::cos(a1), 0.0f, radius * std::sin(a1));
        v.emplace_back(0.0f, -height, 0.0f);
        // Only the sloping sides are made; the base circle stays open.
        t.insert(t.end(), {base, base + 1, base + 2});
    }
    m.setVertices(std::move(v));
    m.setTriangles(std::move(t));
    m.setColors(std::vector<Color32>(m.vertexCount(), Color32{255, 255, 255, 255}));
    return m;
}

Mesh Mesh::disc(std::string name, float radius, int segments) {
    Mesh m(std::move(name));
    std::vector<glm::vec3> v{glm::vec3(0.0f)};
    std::vector<std::int32_t> t;
    for (int i = 0; i < segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        v.emplace_back(radius * std::cos(a), radius * std::sin(a), 0.0f);
        // The modulo closes the rim: with 4 segments, i = 3 gives 0, 4, 1.
        t.insert(t.end(), {0, 1 + i, 1 + (i + 1) % segments});
    }
    m.setVertices(std::move(v));
    m.setTriangles(std::move(t));
    m.setColors(std::vector<Color32>(m.vertexCount(), Color32{255, 255, 255, 255}));
    return m;
}

}  // namespace engine
