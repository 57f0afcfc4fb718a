// assets/game_config.json: a text is a configuration or one ConfigError naming the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/config/ConfigError.h"
#include "data/config/GameConfigLoader.h"
#include "fuzz/FuzzCheck.h"

// Runs arbitrary bytes through the game configuration parser. An accepted text must yield at least
// one mineable and a positive maximum gap no smaller than the minimum. Exceptions other than
// ConfigError are not caught, so they end the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const drill::GameConfig c = drill::parseGameConfig("game_config.json", text);
        FUZZ_CHECK(!c.mineables.empty());
        FUZZ_CHECK(c.MaxMineableGap > 0 && c.MaxMineableGap >= c.MinMineableGap);
    } catch (const drill::ConfigError& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("game_config.json: ", 0) == 0);
    }
    return 0;
}
