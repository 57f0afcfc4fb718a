#pragma once
// What the renderer's tests of a grid drawn through its colour map set up: the grid under an
// orthographic camera looking down -z, in a small square off-screen window (no vsync, no frame
// pacing, no samples).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/gl/Gl.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Looks.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace testing_support {

// Adds a look that reads a grid's colour map: `fragment` its frame's stage, `cached` (when not
// empty) the stage kept in a cache.
inline void addMapLook(engine::Engine& engine, const std::string& name, const char* fragment,
                       const char* cached = "") {
    engine::Look look;
    look.name = name;
    look.cached = cached;
    look.fragment = fragment;
    look.vertexColorMap = true;
    engine::Looks::of(engine).add(look);
}

// A white grid of cells x cells from `origin` across `size`, in the plane z = origin.z.
inline std::shared_ptr<engine::Mesh> whiteGrid(const std::string& name, glm::vec3 origin,
                                               glm::vec2 size, int cells) {
    auto grid =
        std::make_shared<engine::Mesh>(engine::Mesh::grid(name, origin, size, cells, cells));
    grid->setColors(std::vector<engine::Color32>(grid->vertexCount(), {255, 255, 255, 255}));
    return grid;
}

// Adds the grid, drawn with `look`, and a camera seeing `orthographicSize` units above and below
// its middle, looking down -z (a camera looks along its +z) and rolled by `roll` radians.
inline engine::Camera& addGridView(engine::Scene& scene, std::shared_ptr<engine::Mesh> grid,
                                   const std::string& look, float orthographicSize,
                                   float roll = 0.0f) {
    engine::GameObject& g = scene.createObject(grid->name());
    g.addComponent<engine::MeshFilter>().setSharedMesh(std::move(grid));
    engine::Material material;
    material.look = look;
    g.addComponent<engine::MeshRenderer>().setMaterial(material);
    engine::GameObject& c = scene.createObject("camera");
    auto& camera = c.addComponent<engine::Camera>();
    camera.setOrthographic(true);
    camera.setOrthographicSize(orthographicSize);
    c.transform().setRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)) *
                              glm::angleAxis(roll, glm::vec3(0, 0, 1)));
    return camera;
}

// A square off-screen window of `side` pixels that reads the pixels `rect` (x, y from the
// bottom left, width, height) of each frame it shows into `into`.
inline std::unique_ptr<engine::Window> openReadingWindow(engine::Engine& engine, int side,
                                                         glm::ivec4 rect, std::uint8_t* into,
                                                         std::string& error) {
    engine::WindowOptions options;
    options.width = options.height = side;
    options.vsync = false;
    options.holdFrameRate = false;
    options.multisample = 0;
    options.afterFrame = [rect, into] {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(rect.x, rect.y, rect.z, rect.w, GL_RGBA, GL_UNSIGNED_BYTE, into);
        return true;
    };
    return engine::Window::open(engine, options, error);
}

}  // namespace testing_support
