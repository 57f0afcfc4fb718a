#pragma once
// The one door to the publisher's analytics: names are normalised into lower-case words joined
// by underscores, each report writes its log text, and the report goes to the publisher's
// event sink (engine::AnalyticsEventSink). The first call of the run also starts the general
// analytics service.
//
//   MarbloomHelper::Instance(scene()).CustomEvent("tutorial_started");

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/analytics/AnalyticsEventSink.h"
#include "engine/core/Component.h"

namespace engine {
class Scene;
}  // namespace engine

namespace drill {

class MarbloomHelper : public engine::Component {
public:
    // A key and the text of its value.
    using DataPair = std::pair<std::string, std::string>;
    using Data = std::optional<DataPair>;

    // Every report writes its log text when on.
    bool logs = true;

    // The helper of the running game: the remembered one, else one found in the scene
    // (inactive ones included), else a new object "MarbloomHelper" carrying it.
    // The first call of a run starts the general analytics service.
    static MarbloomHelper& Instance(engine::Scene& scene);

    // Only the presence of data1 decides whether the pairs are sent; all given pairs are logged.
    void CustomEvent(const std::string& eventName, const Data& data1 = {}, const Data& data2 = {},
                     const Data& data3 = {});
    void LevelStart(std::int32_t level, const Data& data1 = {}, const Data& data2 = {},
                    const Data& data3 = {});
    // Report on the level of the last LevelStart (level 0 before any).
    void LevelComplete(const Data& data1 = {}, const Data& data2 = {}, const Data& data3 = {});
    void LevelFailed(const Data& data1 = {}, const Data& data2 = {}, const Data& data3 = {});

    // Lower-case words joined by underscores: "upgrade_ExplosionRadius2" gives
    // "upgrade_explosion_radius2"; a name already in that form is unchanged.
    static std::string StringConverter(const std::string& input);

    void onDestroy() override;

private:
    engine::AnalyticsBag DataCreator(const std::string& eventName, const Data& data1,
                                     const Data& data2, const Data& data3);
    engine::AnalyticsEventSink* sink() const;

    engine::AnalyticsEventSink::Level levelEvent;
    static inline MarbloomHelper* instance_ = nullptr;
};

}  // namespace drill
