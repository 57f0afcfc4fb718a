#include "engine/analytics/AnalyticsEventSink.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/storage/WriteBack.h"

namespace engine {

AnalyticsEventSink::AnalyticsEventSink(const Clock& clock, Log& log, std::filesystem::path file)
    : clock_(&clock), log_(&log), file_(std::move(file)) {}

AnalyticsEventSink::~AnalyticsEventSink() = default;

void AnalyticsEventSink::customEvent(std::string_view name) {
    write(name, nullptr, {});
}

void AnalyticsEventSink::customEvent(std::string_view name, const AnalyticsBag& data) {
    write(name, nullptr, data);
}

void AnalyticsEventSink::progressionStart(const Level& level, const AnalyticsBag& data) {
    write("progression_start", &level, data);
}

void AnalyticsEventSink::progressionComplete(const Level& level, const AnalyticsBag& data) {
    write("progression_complete", &level, data);
}

void AnalyticsEventSink::progressionFailed(const Level& level, const AnalyticsBag& data) {
    write("progression_failed", &level, data);
}

namespace {
bool endsWithoutNewline(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return false;
    in.seekg(-1, std::ios::end);
    char last = '\n';
    in.get(last);
    return last != '\n';
}
}  // namespace

void AnalyticsEventSink::write(std::string_view event, const Level* level,
                               const AnalyticsBag& data) {
    ++reports_;
    if (file_.empty() || failed_) return;
    if (!out_.is_open()) {
        std::error_code ignored;
        if (file_.has_parent_path())
            std::filesystem::create_directories(file_.parent_path(), ignored);
        // A line cut short by an earlier run (killed mid-write, a full disk) must not swallow
        // this run's first event: appends start on a fresh line.
        const bool endsCut = endsWithoutNewline(file_);
        out_.open(file_, std::ios::out | std::ios::app);
        if (endsCut) out_ << '\n';
    }
    // ordered_json keeps the fields in the order a reader expects them.
    nlohmann::ordered_json line;
    line["event"] = std::string(event);
    if (level) line["level"] = level->number;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : data) params[key] = value;
    line["params"] = std::move(params);
    // Game time to the millisecond: a float step sum carries noise (1.200000062584877).
    line["time"] = std::round(clock_->time() * 1000.0) / 1000.0;
    // Names come from the game and may hold any bytes: replace what is not UTF-8.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
    if (out_) writeBack();
    if (!out_) {
        failed_ = true;
        out_.close();
        log_->error(fmt::format(
            "Analytics: the events file '{}' cannot be written; events are no longer recorded",
            file_.string()));
    }
}

}  // namespace engine
