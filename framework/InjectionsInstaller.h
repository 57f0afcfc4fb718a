#pragma once
// Gives every system its references on Bootstrap's pre-start event: each field a system names
// receives the last object on offer that fits its type.

#include <vector>

#include "engine/core/Event.h"
#include "framework/InjectionItem.h"
#include "framework/Installer.h"

namespace drill {

class Bootstrap;
class GameSystem;

class InjectionsInstaller : public Installer {
public:
    // Set by the scene builder: offered after Bootstrap's itemsToInject (settings assets).
    std::vector<InjectionItem> additionalInjections;

    int Order() const override { return 100; }
    // Subscribes Inject() to Bootstrap's GamePreStartEvent.
    void Process() override;

    // The injection pass over Bootstrap's systems.
    void Inject();
    // Does nothing when there is no system or nothing to offer.
    static void Inject(const std::vector<GameSystem*>& systems,
                       const std::vector<InjectionItem>& injections);
    static void Process(const std::vector<GameSystem*>& systems,
                        const std::vector<InjectionItem>& injections);
};

}  // namespace drill
