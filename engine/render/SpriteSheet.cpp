/*
 * Keeps named pictures in a list, in the order their names were first added, and finds them by a
 * linear search.
 */
#include "engine/render/SpriteSheet.h"

#include <stdexcept>

namespace engine {

SpriteSheet& SpriteSheet::of(Engine& engine) {
    if (SpriteSheet* sheet = engine.findService<SpriteSheet>()) return *sheet;
    return engine.addService<SpriteSheet>();
}

void SpriteSheet::add(const std::string& name, Pixels pixels) {
    if (name.empty()) throw std::invalid_argument("a sprite needs a name");
    if (!pixels.valid())
        throw std::invalid_argument("sprite '" + name + "': its pixels do not match its size");
    // Raised after both checks, so a rejected picture leaves the version alone, while a
    // replacement counts just like a new name.
    ++version_;
    for (Entry& e : entries_) {
        if (e.name == name) {
            e.pixels = std::move(pixels);
            return;
        }
    }
    // Growing the list can move its entries, which invalidates pointers find() returned earlier.
    entries_.push_back({name, std::move(pixels)});
}

const Pixels* SpriteSheet::find(const std::string& name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e.pixels;
    return nullptr;
}

}  // namespace engine
