/*
 * Prints the player record by reading "saveKey" from the store, decoding it to PlayerData and
 * encoding that as JSON. A missing store or record is a normal answer with code 0; a record that
 * cannot be decoded gives 1.
 */
#include "app/PrintSave.h"

#include "app/GameSession.h"
#include "data/persistence/PlayerDataJson.h"
#include "data/persistence/SaveExtension.h"
#include "data/records/PlayerData.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"

namespace drill {

int printSave(const AppOptions& options, std::ostream& out) {
    const auto dir = GameSession::dataDir(options.dataDir);
    const auto file = dir / "prefs.sqlite";
    // Tested before opening, so a folder without a store gets a plain answer.
    if (!std::filesystem::exists(file)) {
        out << "No player record is stored in " << dir.string() << "\n";
        return 0;
    }
    // Read-only and without the folder's claim: a running game may hold it.
    engine::PreferenceStore store(file, engine::PreferenceStore::Access::ReadOnly);
    const auto text = store.getString("saveKey");
    if (!text) {
        out << "No player record is stored in " << dir.string() << "\n";
        return 0;
    }
    try {
        out << playerDataToJsonText(SaveExtension::fromStoredText<PlayerData>(*text)) << "\n";
    } catch (const std::exception& e) {
        out << "The stored player record cannot be read: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace drill
