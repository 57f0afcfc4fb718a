#include "data/installers/PlayerDataInstaller.h"

#include <stdexcept>

#include "data/persistence/SaveExtension.h"
#include "engine/core/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/Bootstrap.h"

namespace drill {

void PlayerDataInstaller::Process() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap) throw std::logic_error("PlayerDataInstaller: the scene has no Bootstrap");
    if (!store)
        throw std::runtime_error("PlayerDataInstaller on '" + gameObject().path() +
                                 "': no preference store is set");
    data = HandlePlayerData();
    bootstrap->itemsToInject.push_back(InjectionItem::of(&data));
    keep(bootstrap->SaveEvent.add([this] { Save(); }));
}

PlayerData PlayerDataInstaller::HandlePlayerData() {
    return Load();
}

PlayerData PlayerDataInstaller::Load() {
    SaveExtension::LoadOutcome outcome = SaveExtension::LoadOutcome::Loaded;
    PlayerData loaded =
        SaveExtension::Load(*store, saveKey, PlayerData{}, engine().log(), &outcome);
    savingBlocked_ = outcome == SaveExtension::LoadOutcome::StoreFailed;
    return loaded;
}

void PlayerDataInstaller::Save() {
    // The stored progress could not be read at start-up: writing this run's record would
    // replace it. The load already said so in the log.
    if (savingBlocked_) return;
    // Many requests come with nothing changed (every piece a blast collects asks for one):
    // the store holds exactly this record already, durably.
    if (written_ && *written_ == data && !store->isPending(saveKey)) return;
    written_.reset();
    if (SaveExtension::Save(*store, data, saveKey, engine().log())) {
        written_ = data;
    } else if (!retrying_) {
        retrying_ = true;
        nextRetry_ = engine().clock().time() + kRetrySeconds;
        engine().log().warning(
            "The progress stays in memory; the game tries to write it again every second and "
            "at exit");
    }
}

void PlayerDataInstaller::update() {
    // The store keeps every write that failed (this record's and the tutorial's); trying them
    // again costs at most the store's short busy wait, once a second.
    if (!store || !store->hasPending()) return;
    const double now = engine().clock().time();
    if (now < nextRetry_) return;
    nextRetry_ = now + kRetrySeconds;
    if (store->retryPending()) {
        retrying_ = false;
        engine().log().info("The progress that could not be written before is saved now");
    }
}

}  // namespace drill
