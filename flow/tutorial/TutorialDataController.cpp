/*
 * Keeps the finished node keys twice: a vector in finishing order, which is what gets stored, and
 * a set for lookups. The constructor reads the stored text through FromJson and falls back to an
 * empty record on failure. CompleteNode updates both containers and then writes the vector out
 * through ToJson. If the old text could be neither read nor copied aside, saving stays off for the
 * life of the object.
 */
#include "flow/tutorial/TutorialDataController.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "data/persistence/SaveExtension.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"

namespace drill {

std::string TutorialDataController::ToJson(const TutorialData& data) {
    nlohmann::ordered_json j;
    j["CompletedNodes"] = data.CompletedNodes;
    // Indent -1 gives a single line. The replace handler substitutes bytes that are not valid
    // UTF-8, where the default one would throw in the middle of a save.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TutorialData TutorialDataController::FromJson(const std::string& text) {
    // The player record's cap: a real record is a few dozen characters.
    if (text.size() > SaveExtension::kMaxStoredTextSize)
        throw std::invalid_argument(fmt::format("too long: {} characters, at most {}", text.size(),
                                                SaveExtension::kMaxStoredTextSize));
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        // Parser errors become std::invalid_argument, the one type the constructor catches around
        // FromJson.
        throw std::invalid_argument("not JSON");
    }
    if (!j.is_object()) throw std::invalid_argument("not a JSON object");
    TutorialData data;
    // A record without the member is an empty one, as a JSON reader filling defaults gives.
    const auto it = j.find("CompletedNodes");
    if (it == j.end()) return data;
    if (!it->is_array()) throw std::invalid_argument("CompletedNodes is not a list");
    for (const auto& key : *it) {
        if (!key.is_string()) throw std::invalid_argument("CompletedNodes holds a non-text entry");
        data.CompletedNodes.push_back(key.get<std::string>());
    }
    return data;
}

TutorialDataController::TutorialDataController(engine::PreferenceStore& store, engine::Log& log)
    : store_(&store), log_(&log) {
    std::optional<std::string> text;
    try {
        text = store.getString(Key);
    } catch (const engine::StorageError& e) {
        // The stored progress may be fine: this run must not write over it.
        savingBlocked_ = true;
        log.error(fmt::format(
            "\"{}\": the stored record cannot be read ({}); using a new record that will not be "
            "saved, so the stored progress stays as it is",
            Key, e.what()));
    }
    if (text) {
        try {
            // Assigned only when FromJson returns, so a list that fails halfway leaves the record
            // empty, not partly filled.
            data = FromJson(*text);
        } catch (const std::invalid_argument& e) {
            std::string kept;
            try {
                kept = fmt::format("the stored text is kept under \"{}\"",
                                   SaveExtension::KeepUnreadable(store, Key, *text));
            } catch (const engine::StorageError& storeError) {
                savingBlocked_ = true;  // a save would destroy the only copy
                kept = fmt::format(
                    "the stored text could not be kept ({}), so the new record will not be saved",
                    storeError.what());
            }
            log.error(
                fmt::format("\"{}\": the stored record cannot be read ({}); using a new record; {}",
                            Key, e.what(), kept));
        }
    }
    // Fills the lookup set from the loaded list; without this HasKey would report stored nodes as
    // unfinished.
    nodesMap.insert(data.CompletedNodes.begin(), data.CompletedNodes.end());
}

// Does not look for the key first: completing a node twice lists it twice in the vector and once
// in the set.
void TutorialDataController::CompleteNode(const std::string& key) {
    log_->info("Node with key: " + key + " completed");
    data.CompletedNodes.push_back(key);
    nodesMap.insert(key);
    Save();
}

// Does not save, so a restart before the next CompleteNode loads the old progress again.
void TutorialDataController::Reset() {
    data.CompletedNodes.clear();
    nodesMap.clear();
}

void TutorialDataController::Save() {
    if (savingBlocked_) return;
    // A failed write is kept by the store and tried again with the player record's.
    std::string why;
    if (!store_->save(Key, ToJson(data), &why))
        log_->error(fmt::format("\"{}\": the record was not saved ({})", Key, why));
}

}  // namespace drill
