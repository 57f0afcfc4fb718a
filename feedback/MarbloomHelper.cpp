/*
 * Turns game events into analytics reports. A report first passes through DataCreator, which
 * builds the bag of normalised pairs and writes the log text, and then goes to the sink if the
 * engine has one. LevelStart stores the level that LevelComplete and LevelFailed send later, so it
 * has to come before them. Instance and onDestroy share one static pointer to the helper in use.
 */
#include "feedback/MarbloomHelper.h"

#include "engine/analytics/GeneralAnalytics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/SceneLifetime.h"

namespace drill {

namespace {
constexpr const char* kLogPrefix = "=== MarbloomSDK: ";
}  // namespace

MarbloomHelper& MarbloomHelper::Instance(engine::Scene& scene) {
    // A remembered helper that is no longer alive is passed over, and the search below runs again.
    if (instance_ && instance_->alive()) return *instance_;
    if (auto* general = scene.engine().findService<engine::GeneralAnalytics>())
        general->initialize();
    MarbloomHelper* found = scene.findObjectOfType<MarbloomHelper>(true);
    if (!found) {
        engine::GameObject& object = scene.createObject("MarbloomHelper");
        // Made at the first use, which may come mid-dig: it still lives as long as the scene.
        object.addComponent<SceneLifetime>();
        found = &object.addComponent<MarbloomHelper>();
    }
    instance_ = found;
    return *found;
}

void MarbloomHelper::onDestroy() {
    // Only the remembered helper clears the pointer, so destroying another one leaves it valid.
    if (instance_ == this) instance_ = nullptr;
}

engine::AnalyticsEventSink* MarbloomHelper::sink() const {
    return engine().findService<engine::AnalyticsEventSink>();
}

void MarbloomHelper::CustomEvent(const std::string& eventName, const Data& data1, const Data& data2,
                                 const Data& data3) {
    const std::string name = StringConverter(eventName);
    // Built before the sink is checked, so the log text is written even when there is no sink.
    const engine::AnalyticsBag bag = DataCreator(name, data1, data2, data3);
    engine::AnalyticsEventSink* to = sink();
    if (!to) return;
    if (data1)
        to->customEvent(name, bag);
    else
        to->customEvent(name);
}

void MarbloomHelper::LevelStart(std::int32_t level, const Data& data1, const Data& data2,
                                const Data& data3) {
    levelEvent = engine::AnalyticsEventSink::Level{level};
    const engine::AnalyticsBag bag = DataCreator("progression_start", data1, data2, data3);
    if (engine::AnalyticsEventSink* to = sink()) to->progressionStart(levelEvent, bag);
}

void MarbloomHelper::LevelComplete(const Data& data1, const Data& data2, const Data& data3) {
    const engine::AnalyticsBag bag = DataCreator("progression_complete", data1, data2, data3);
    if (engine::AnalyticsEventSink* to = sink()) to->progressionComplete(levelEvent, bag);
}

void MarbloomHelper::LevelFailed(const Data& data1, const Data& data2, const Data& data3) {
    const engine::AnalyticsBag bag = DataCreator("progression_failed", data1, data2, data3);
    if (engine::AnalyticsEventSink* to = sink()) to->progressionFailed(levelEvent, bag);
}

engine::AnalyticsBag MarbloomHelper::DataCreator(const std::string& eventName, const Data& data1,
                                                 const Data& data2, const Data& data3) {
    engine::AnalyticsBag bag;
    std::string text = kLogPrefix + eventName;
    for (const Data* data : {&data1, &data2, &data3}) {
        // A gap does not end the loop: with data1 and data3 given but not data2, the bag gets two
        // entries.
        if (!*data) continue;
        std::string key = StringConverter((*data)->first);
        // Values are normalised like names, so "Gold Ore" is reported as "gold_ore".
        std::string value = StringConverter((*data)->second);
        text += "\n" + key + " = " + value;
        // The strings are moved from here, so the log text has to take them first.
        bag.emplace_back(std::move(key), std::move(value));
    }
    // The log ends every message with its own line break.
    if (logs) engine().log().info(text);
    return bag;
}

std::string MarbloomHelper::StringConverter(const std::string& input) {
    std::string words;
    words.reserve(input.size() + 8);
    for (const char c : input) {
        if (c >= 'A' && c <= 'Z') {
            // The check on the last character keeps "a_B" from getting a second underscore.
            // Capitals in a row are split one by one: "FPS" gives "f_p_s".
            if (!words.empty() && words.back() != '_') words += '_';
            words += static_cast<char>(c - 'A' + 'a');
        } else {
            words += c;
        }
    }
    // "Level Start" is "level _start" at this point and becomes "level__start", which the next
    // pass joins into "level_start".
    for (char& c : words)
        if (c == ' ') c = '_';
    // "__" becomes "_" in one left-to-right pass, so "___" leaves "__".
    std::string joined;
    joined.reserve(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == '_' && i + 1 < words.size() && words[i + 1] == '_') {
            joined += '_';
            ++i;
        } else {
            joined += words[i];
        }
    }
    // Leading underscores are dropped and trailing ones stay; a name of underscores alone gives an
    // empty string.
    const std::size_t first = joined.find_first_not_of('_');
    return first == std::string::npos ? std::string() : joined.substr(first);
}

}  // namespace drill
