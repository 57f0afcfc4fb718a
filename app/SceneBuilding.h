#pragma once
// Small helpers shared by the code that lays out the default scene: systems under their state
// object, mesh objects with a flat look, and the one screen canvas every screen hangs under.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Widget.h"

namespace drill::scene {

inline engine::Material flat(std::string name, glm::vec4 color) {
    engine::Material m;
    m.name = std::move(name);
    m.color = color;
    return m;
}

inline engine::GameObject& meshObject(engine::Scene& scene, const std::string& name,
                                      engine::GameObject* parent,
                                      std::shared_ptr<engine::Mesh> mesh,
                                      engine::Material material) {
    engine::GameObject& o = scene.createObject(name, parent);
    o.addComponent<engine::MeshFilter>(std::move(mesh));
    o.addComponent<engine::MeshRenderer>(std::move(material));
    return o;
}

// A system on its own object under the state object; the order of calls is the state's order.
template <class T>
T& addSystem(engine::Scene& scene, engine::GameObject& state, const char* name) {
    return scene.createObject(name, &state).addComponent<T>();
}

// The root of every screen: "Canvas", a widget that covers the whole screen and takes no clicks,
// scaled from the reference resolution (widget numbers are reference pixels). Screens are
// "Canvas/<ScreenClass>" with their content in the first child, "Panel", so a script clicks e.g.
// "Canvas/UpgradesUI/Panel/Lifetime".
inline engine::GameObject& canvas(engine::Scene& scene) {
    if (engine::GameObject* found = scene.find("Canvas")) return *found;
    engine::GameObject& root = scene.createObject("Canvas");
    auto& w = root.addComponent<engine::Widget>();
    w.stretch = true;
    w.raycastTarget = false;
    root.addComponent<engine::CanvasScaler>();
    return root;
}

}  // namespace drill::scene
