/*
 * Keeps boolean parameters in flat lists searched from the front, with values and names held apart
 * and joined by the hashed id.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

namespace engine {

void Animator::addBool(std::string_view name, bool initial) {
    const int id = stringToHash(name);
    setBool(id, initial);
    auto it =
        std::find_if(names_.begin(), names_.end(), [&](const auto& n) { return n.first == id; });
    // The first name stored under an id stays; declaring it again resets only the value.
    if (it == names_.end()) names_.emplace_back(id, std::string(name));
}

void Animator::setBool(int id, bool value) {
    auto it =
        std::find_if(bools_.begin(), bools_.end(), [&](const auto& b) { return b.first == id; });
    if (it == bools_.end())
        bools_.emplace_back(id, value);
    else
        it->second = value;
}

bool Animator::getBool(int id) const {
    auto it =
        std::find_if(bools_.begin(), bools_.end(), [&](const auto& b) { return b.first == id; });
    // An unknown id and a stored false look alike here; hasParameter() tells them apart.
    return it != bools_.end() && it->second;
}

bool Animator::hasParameter(int id) const {
    return std::any_of(bools_.begin(), bools_.end(), [&](const auto& b) { return b.first == id; });
}

std::string_view Animator::nameOf(int id) const {
    for (const auto& [key, name] : names_)
        if (key == id) return name;
    return {};
}

}  // namespace engine
