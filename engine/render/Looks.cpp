/*
 * Holds the looks by unique name and counts changes, so that a renderer can compare version()
 * instead of the looks themselves.
 */
#include "engine/render/Looks.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

Looks& Looks::of(Engine& engine) {
    if (Looks* looks = engine.findService<Looks>()) return *looks;
    return engine.addService<Looks>();
}

void Looks::add(Look look) {
    if (look.name.empty()) throw std::invalid_argument("a look needs a name");
    if (look.fragment.empty())
        throw std::invalid_argument("look '" + look.name + "' has no fragment body");
    // Every check comes before the list is touched, so a throw leaves the looks and the version as
    // they were.
    for (const BakedTexture& t : look.textures) {
        if (t.uniform.empty() || t.fragment.empty())
            throw std::invalid_argument("look '" + look.name +
                                        "': a baked texture needs a uniform and a fragment body");
        if (t.size < 16 || t.size > 4096)
            throw std::invalid_argument("look '" + look.name + "': texture '" + t.uniform +
                                        "' must be 16 to 4096 texels wide");
    }
    auto it = std::find_if(looks_.begin(), looks_.end(),
                           [&](const Look& l) { return l.name == look.name; });
    // A changed look takes the old one's place, so the order in all() stays the same.
    if (it != looks_.end()) {
        if (*it == look) return;  // the same look again rebuilds nothing
        *it = std::move(look);
    } else {
        looks_.push_back(std::move(look));
    }
    ++version_;
}

const Look* Looks::find(const std::string& name) const {
    // The pointer leads into the vector: a later add() may move the looks or replace this one, so
    // it should not be kept.
    for (const Look& l : looks_)
        if (l.name == name) return &l;
    return nullptr;
}

}  // namespace engine
