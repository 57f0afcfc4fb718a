// assets/default_scene.json: a text is a layout the scene can be built from, or one
// ConfigError naming the file.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/SceneLayout.h"
#include "data/config/ConfigError.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const drill::SceneLayout l = drill::parseSceneLayout("default_scene.json", text);
        // What the scene builder counts: a ground of at least one cell, discs of bounded size.
        const float columns = std::floor(l.ground.width / l.ground.cell + 0.5f);
        const float rows = std::floor(l.ground.depth / l.ground.cell + 0.5f);
        FUZZ_CHECK(columns >= 1 && rows >= 1 && (columns + 1) * (rows + 1) <= 4e6f);
        FUZZ_CHECK(l.brushRadius / l.brushSpacing <= 20.0f);
        FUZZ_CHECK(l.drill.miningCircleRadius / l.brushSpacing <= 20.0f);
    } catch (const drill::ConfigError& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("default_scene.json: ", 0) == 0);
    }
    return 0;
}
