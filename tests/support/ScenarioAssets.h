#pragma once
// The assets the scripted scenario tests play: the shipped files, with the designer values they
// were written for (tests/support/scenario_values.json) put back in place. A scenario walks its
// finger past ore pieces and reads prices that follow from those values; tuning the shipped
// economy must not move them. Built once per test process in a temporary folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace testing_support {

namespace detail {

class ScenarioAssetsFolder {
public:
    ScenarioAssetsFolder() {
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(DRILL_SOURCE_DIR) / "assets";
        std::random_device rd;
        path_ = fs::temp_directory_path() /
                ("drill-scenario-assets-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), path_ / entry.path().filename());

        std::ifstream valuesFile(fs::path(DRILL_SOURCE_DIR) / "tests/support/scenario_values.json");
        const nlohmann::ordered_json values = nlohmann::ordered_json::parse(valuesFile);
        for (const auto& [file, fields] : values.items()) {
            if (!fields.is_object()) continue;  // a comment
            std::ifstream in(path_ / file);
            if (!in) throw std::runtime_error("scenario values name a missing asset: " + file);
            nlohmann::ordered_json asset = nlohmann::ordered_json::parse(in);
            for (const auto& [key, value] : fields.items()) asset[key] = value;
            std::ofstream(path_ / file) << asset.dump(2) << '\n';
        }
    }
    ~ScenarioAssetsFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace detail

inline std::string scenarioAssetsDir() {
    static const detail::ScenarioAssetsFolder folder;
    return folder.path().string();
}

}  // namespace testing_support
