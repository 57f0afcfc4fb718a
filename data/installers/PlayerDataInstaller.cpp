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
    subscribedTo_ = bootstrap;
    subscription_ = bootstrap->SaveEvent.add([this] { Save(); });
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
    if (!SaveExtension::Save(*store, data, saveKey, engine().log()))
        engine().log().warning(
            "The progress stays in memory and is written again at the next save");
}

void PlayerDataInstaller::onDestroy() {
    if (subscribedTo_ && Bootstrap::Instance() == subscribedTo_)
        subscribedTo_->SaveEvent.remove(subscription_);
    subscribedTo_ = nullptr;
}

}  // namespace drill
