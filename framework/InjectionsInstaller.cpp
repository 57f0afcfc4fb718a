/*
 * Waits for the pre-start event, then offers one combined list of objects to Bootstrap's systems.
 * Both source lists are read when the event fires, so items added after Process() still count.
 */
#include "framework/InjectionsInstaller.h"

#include <stdexcept>

#include "framework/Bootstrap.h"
#include "framework/GameSystem.h"
#include "framework/Injections.h"

namespace drill {

void InjectionsInstaller::Process() {
    Bootstrap* b = Bootstrap::Instance();
    if (!b) throw std::logic_error("InjectionsInstaller: the scene has no Bootstrap");
    keep(b->GamePreStartEvent.add([this] { Inject(); }));
}

void InjectionsInstaller::Inject() {
    Bootstrap* b = Bootstrap::Instance();
    if (!b) return;
    std::vector<InjectionItem> injections = b->itemsToInject;
    // Appended last so these win: if item 0 and an additional item 1 both fit a field, the field
    // ends up with item 1.
    injections.insert(injections.end(), additionalInjections.begin(), additionalInjections.end());
    Inject(b->systems, injections);
}

void InjectionsInstaller::Inject(const std::vector<GameSystem*>& systems,
                                 const std::vector<InjectionItem>& injections) {
    if (systems.empty() || injections.empty()) return;
    Process(systems, injections);
}

void InjectionsInstaller::Process(const std::vector<GameSystem*>& systems,
                                  const std::vector<InjectionItem>& injections) {
    // One Injections serves the whole loop, as each system sets its own class on it first.
    Injections in(injections);
    for (GameSystem* system : systems) system->ReceiveInjections(in);
}

}  // namespace drill
