#pragma once

#include <stdexcept>
#include <string>

namespace drill {

// A designer file that cannot be used. The message is one line naming the file, the field and
// what was expected: "assets/game_config.json: mineables[3].Reward: expected a number".
class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace drill
