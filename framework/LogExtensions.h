#pragma once
// The framework's debug log. The built game discards its messages; the engine log is for what a
// player's run should tell.

#include <string_view>

namespace drill {

class LogExtensions {
public:
    static void Log(std::string_view message) { (void)message; }
};

}  // namespace drill
