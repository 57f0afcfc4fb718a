#include "feedback/VibrationSystem.h"

#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/haptics/Haptics.h"
#include "engine/signals/SignalBus.h"

namespace drill {

void VibrationSystem::OnInit() {
    engine::SignalBus::of(engine()).get<VibrateSignal>().addListener(this,
                                                                     &VibrationSystem::Vibrate, 0);
}

void VibrationSystem::Vibrate() {
    if (!player->hapticEnabled) return;
    // A run without the haptics service (a bare test engine) has nothing to vibrate.
    if (auto* haptics = engine().findService<engine::Haptics>()) haptics->vibrate();
}

}  // namespace drill
