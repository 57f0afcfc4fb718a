#pragma once

#include <cstdlib>
#include <string>

namespace data_tests {

// The repository root, so tests read the shipped assets. CTest sets DRILL_SOURCE_DIR.
inline std::string sourceDir() {
    const char* dir = std::getenv("DRILL_SOURCE_DIR");
    return dir ? dir : ".";
}

}  // namespace data_tests
