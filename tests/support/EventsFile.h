#pragma once
// The event names in a run's analytics events file, in order.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> eventNames(const std::filesystem::path& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    const std::string prefix = "{\"event\":\"";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        names.push_back(line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size()));
    }
    return names;
}

}  // namespace testing_support
