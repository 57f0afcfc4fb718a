#pragma once
// Small helpers shared by every folder's part of the default scene: systems under their state
// object, mesh objects with a flat look, the one screen canvas every screen hangs under, and the
// widgets screens are made of.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "framework/ScreenRect.h"

namespace drill::scene {

inline engine::Material flat(std::string name, glm::vec4 color) {
    engine::Material m;
    m.name = std::move(name);
    m.color = color;
    return m;
}

inline glm::vec4 opaque(glm::vec3 c) {
    return glm::vec4(c, 1.0f);
}

inline engine::Rect rectOf(const ScreenRect& r) {
    return {r.x, r.y, r.width, r.height};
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

// A screen object under the canvas that covers the screen and takes no clicks, with its content
// panel, the first child.
template <class T>
T& screenObject(engine::Scene& scene, const char* name, engine::GameObject*& panel) {
    engine::GameObject& o = scene.createObject(name, &canvas(scene));
    auto& whole = o.addComponent<engine::Widget>();
    whole.stretch = true;
    whole.raycastTarget = false;
    panel = &scene.createObject("Panel", &o);
    T& screen = o.addComponent<T>();
    return screen;
}

// An image on an object; it takes no clicks unless asked.
inline engine::Image& image(engine::GameObject& o, engine::Rect r, const std::string& sprite,
                            glm::vec4 color, bool takesClicks = false) {
    auto& i = o.addComponent<engine::Image>(r);
    i.sprite = sprite;
    i.color = color;
    i.raycastTarget = takesClicks;
    return i;
}

// An image on a new child object, taking no clicks.
inline engine::Image& image(engine::Scene& scene, const std::string& name,
                            engine::GameObject& parent, engine::Rect r, const std::string& sprite,
                            glm::vec4 color) {
    return image(scene.createObject(name, &parent), r, sprite, color);
}

// A text label on a new child object.
inline engine::Text& label(engine::Scene& scene, const std::string& name,
                           engine::GameObject& parent, engine::Rect r, const std::string& text,
                           float size, glm::vec4 color,
                           engine::TextAlign align = engine::TextAlign::Center) {
    auto& t = scene.createObject(name, &parent).addComponent<engine::Text>(r, text);
    t.fontSize = size;
    t.color = color;
    t.alignment = align;
    return t;
}

// A button on a new child object, drawn by its image, which covers the same rectangle; the
// button stays the children's frame.
inline engine::Button& button(engine::Scene& scene, const char* name, engine::GameObject& parent,
                              engine::Rect r, glm::vec4 color) {
    engine::GameObject& o = scene.createObject(name, &parent);
    auto& b = o.addComponent<engine::Button>(r);
    image(o, r, "button", color);
    return b;
}

}  // namespace drill::scene
