#pragma once
// The publisher's analytics, on our side: every report becomes one JSON line appended to an
// events file, so a designer can read what a run reported:
//
//   {"event":"upgrade_mining3","params":{},"time":12.5}
//   {"event":"progression_start","level":2,"params":{"mode":"daily"},"time":40.0}
//
// "time" is the game time of the report (it starts at 0 with every run). The file is opened
// for appending at the first report and flushed after every line. A file that cannot be
// written is reported once in the log and the game goes on; reports are still counted.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

// String pairs sent with a report, in order.
using AnalyticsBag = std::vector<std::pair<std::string, std::string>>;

class AnalyticsEventSink : public EngineService {
public:
    // An empty file path keeps reports in the count only.
    AnalyticsEventSink(const Clock& clock, Log& log, std::filesystem::path file);
    ~AnalyticsEventSink() override;

    // The service installed on the engine; throws std::logic_error when there is none.
    static AnalyticsEventSink& of(Engine& engine) { return engine.service<AnalyticsEventSink>(); }

    // A custom event by name alone, or with a bag of pairs.
    void customEvent(std::string_view name);
    void customEvent(std::string_view name, const AnalyticsBag& data);

    // A level's progression reports go through its level object.
    struct Level {
        std::int32_t number = 0;
    };
    Level level(std::int32_t number) const { return Level{number}; }
    void progressionStart(const Level& level, const AnalyticsBag& data);
    void progressionComplete(const Level& level, const AnalyticsBag& data);
    void progressionFailed(const Level& level, const AnalyticsBag& data);

    std::uint64_t reports() const { return reports_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void write(std::string_view event, const Level* level, const AnalyticsBag& data);

    const Clock* clock_;
    Log* log_;
    std::filesystem::path file_;
    std::ofstream out_;
    bool failed_ = false;
    std::uint64_t reports_ = 0;
};

}  // namespace engine
