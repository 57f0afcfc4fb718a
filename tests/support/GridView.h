#pragma once
// What the renderer's tests of a grid drawn through its colour map set up: the grid under an
// orthographic camera looking down -z, in a small square off-screen window (no vsync, no frame
// pacing, no samples).

#include <functional>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace testing_support {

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

// A square off-screen window of `side` pixels whose frames end with `afterFrame`.
inline std::unique_ptr<engine::Window> openSquareWindow(engine::Engine& engine, int side,
                                                        std::function<bool()> afterFrame,
                                                        std::string& error) {
    engine::WindowOptions options;
    options.width = options.height = side;
    options.vsync = false;
    options.holdFrameRate = false;
    options.multisample = 0;
    options.afterFrame = std::move(afterFrame);
    return engine::Window::open(engine, options, error);
}

}  // namespace testing_support
