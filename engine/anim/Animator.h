#pragma once
// Drives an object's animation states through named parameters. Only boolean parameters exist
// so far; a parameter is addressed by the hash of its name (Animator::stringToHash("Drill")),
// computed once by the caller. The renderer reads the parameters to pick what to play.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Cloneable<Animator> {
public:
    // FNV-1a of the name's bytes: the same on every run and platform.
    static constexpr int stringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    // Declares a parameter with its starting value and keeps its name for debugging.
    void addBool(std::string_view name, bool initial = false);

    // Setting a parameter that was never declared declares it.
    void setBool(int id, bool value);
    // False for a parameter that was never set or declared.
    bool getBool(int id) const;
    bool hasParameter(int id) const;

    // Every boolean parameter by id, in the order first declared or set.
    const std::vector<std::pair<int, bool>>& bools() const { return bools_; }
    // The declared name of a parameter, or empty when it was only ever set by id.
    std::string_view nameOf(int id) const;

private:
    std::vector<std::pair<int, bool>> bools_;
    std::vector<std::pair<int, std::string>> names_;
};

}  // namespace engine
