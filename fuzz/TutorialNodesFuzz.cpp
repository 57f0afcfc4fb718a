// assets/tutorial.json: a text is a list of nodes the tutorial can be built from, or one
// ConfigError naming the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/config/ConfigError.h"
#include "flow/tutorial/TutorialNodesLoader.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto assets = drill::parseTutorialNodes("tutorial.json", text);
        for (const auto& node : assets) FUZZ_CHECK(!node.steps.empty());
        drill::makeTutorialNodes(assets);
    } catch (const drill::ConfigError& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("tutorial.json: ", 0) == 0);
    }
    return 0;
}
