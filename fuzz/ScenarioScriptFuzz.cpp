// Scenario scripts: a text is a script whose run fits the runner's frame counter, or one
// std::invalid_argument naming the file and line.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/ScenarioScript.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const drill::ScenarioScript s = drill::ScenarioScript::parse(text, "s.txt");
        FUZZ_CHECK(s.duration() >= 0 && s.duration() <= drill::ScenarioScript::kMaxTotalSeconds);
        for (const auto& c : s.commands)
            FUZZ_CHECK(std::isfinite(c.point.x) && std::isfinite(c.point.y) && c.line > 0);
    } catch (const std::invalid_argument& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("s.txt:", 0) == 0);
    }
    return 0;
}
