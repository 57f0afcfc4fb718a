// assets/drill_jumping.json: a text is the settings or one ConfigError naming the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/config/ConfigError.h"
#include "data/config/DrillJumpingSettingsLoader.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        drill::parseDrillJumpingSettings("drill_jumping.json", text);
    } catch (const drill::ConfigError& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("drill_jumping.json: ", 0) == 0);
    }
    return 0;
}
