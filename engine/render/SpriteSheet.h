#pragma once
// The pictures widgets name in Image::sprite. The game draws or loads them and adds them here by
// name; the renderer packs them into one texture and draws an Image whose sprite is listed here
// with that picture, tinted by the image's colour and fitted into its rectangle with its aspect
// kept. A few names are drawn as shapes by the renderer itself when no picture has the name:
// "panel" (rounded), "button" (rounded, with a lip), "bar" (a pill) and "circle". Any other
// name, or none, is a plain tinted rectangle.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Pixels.h"

namespace engine {

class SpriteSheet : public EngineService {
public:
    static SpriteSheet& of(Engine& engine);  // adds it on first use

    // Adds a picture or replaces the one of that name. Throws std::invalid_argument for an
    // empty name or pixels that do not match their size.
    void add(const std::string& name, Pixels pixels);
    const Pixels* find(const std::string& name) const;

    struct Entry {
        std::string name;
        Pixels pixels;
    };
    const std::vector<Entry>& all() const { return entries_; }
    std::uint64_t version() const { return version_; }

private:
    std::vector<Entry> entries_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
