#pragma once
// Loads and saves the tutorial's progress under "TutorialDataController" in the preference
// store. A stored text that cannot be read starts an empty record, writes one log line and is
// kept under "TutorialDataController.unreadable" (or a numbered key after it), as the player
// record does. Store failures are logged; the game goes on with what it has in memory.

#include <set>
#include <string>
#include <vector>

#include "flow/tutorial/TutorialData.h"

namespace engine {
class Log;
class PreferenceStore;
}  // namespace engine

namespace drill {

class TutorialDataController {
public:
    static constexpr const char* Key = "TutorialDataController";

    TutorialDataController(engine::PreferenceStore& store, engine::Log& log);

    const std::vector<std::string>& CompletedNodes() const { return data.CompletedNodes; }

    // Logs "Node with key: <key> completed", records the key and saves.
    void CompleteNode(const std::string& key);
    bool HasKey(const std::string& key) const { return nodesMap.contains(key); }
    // Forgets every finished node in memory; the stored copy changes at the next save.
    void Reset();

    // The stored text of a record, and back (throws std::invalid_argument with the reason).
    static std::string ToJson(const TutorialData& data);
    static TutorialData FromJson(const std::string& text);

private:
    void Save();

    engine::PreferenceStore* store_;
    engine::Log* log_;
    TutorialData data;
    std::set<std::string, std::less<>> nodesMap;
};

}  // namespace drill
