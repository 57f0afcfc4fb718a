#pragma once
// Loads the player record from the preference store at start-up, offers it to the systems and
// writes it back on every raise of Bootstrap's SaveEvent (a record equal to the one the store
// holds from this run's last write is on disk already, and is not written again), except in a run
// whose store could not be read at start-up: that run plays on with a new record and leaves the
// stored one as it was. A save that fails (the store locked, the disk full) is kept by the store
// and tried again once a second while the game runs; the run's end tries once more
// (GameSession::finish).

#include <optional>

#include "data/records/PlayerData.h"
#include "engine/core/Event.h"
#include "framework/Installer.h"

namespace engine {
class PreferenceStore;
}  // namespace engine

namespace drill {

class Bootstrap;

class PlayerDataInstaller : public Installer {
public:
    static constexpr const char* saveKey = "saveKey";

    // Set by the scene builder; start-up stops without it.
    engine::PreferenceStore* store = nullptr;
    // Designer-side test switch and record; the built game ignores both and always loads.
    bool isTesting = false;
    PlayerData testData;

    int Order() const override { return 2; }
    void Process() override;

    // The record to use: the stored one, or a new record when nothing is stored.
    PlayerData HandlePlayerData();
    // The live record offered to the systems.
    PlayerData& Data() { return data; }

    void update() override;

    static constexpr double kRetrySeconds = 1.0;

private:
    PlayerData Load();
    void Save();

    PlayerData data;
    // What this run last wrote to the store, while the store holds it.
    std::optional<PlayerData> written_;
    // Set when the store could not be read at start-up: this run never writes the record.
    bool savingBlocked_ = false;
    // A save failed and the store holds it until a retry writes it.
    bool retrying_ = false;
    double nextRetry_ = 0.0;
};

}  // namespace drill
