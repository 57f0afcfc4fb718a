#pragma once
// The ore tally: keeps one counter per ore kind for the dig, and at its end prices what was
// mined, shows one row per mined kind, records each price for the reward animation and reports
// the total. The player's OK (or the cross) starts the restart.
//
// Confirming while the rows are still coming in finishes the tally first, at once: every price
// is recorded and the total reported before the restart runs, so the reward animation that the
// restart starts walks a complete list that nothing appends to afterwards.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Routine.h"
#include "framework/GameSystemWithScreen.h"
#include "mining/OreCostUI.h"

namespace drill {

class ExtractedResourcesAnalyticsSignal;
class RestartGameSignal;

class MinedOreCountSystem : public GameSystemWithScreen<OreCostUI> {
public:
    void OnInit() override;
    void OnStateEnter() override;

    // True from the first row of a tally until its total is reported.
    bool TallyRunning() const { return tally.running; }

private:
    void OnDrillExplosion();
    void LaunchPanelsAnimation();
    void OnOkButtonClick();

    engine::Routine Co_UpdateAndOpenUI();
    engine::Routine Co_PanelsAnimation();

    void BeginTally();
    // Prices the kinds from the next one on until one with pieces gets its row; false once
    // every kind is done. Without animate the price is recorded and no row is shown.
    bool LaunchNextPanel(bool animate);
    void EndTally();

    RestartGameSignal* restartGameSignal = nullptr;
    ExtractedResourcesAnalyticsSignal* extractedResourcesSignal = nullptr;

    struct Tally {
        bool running = false;
        std::int32_t launchedPanels = 0;
        std::int32_t allMinedOre = 0;
        std::int32_t total = 0;  // the prices so far, as the rows show them
        std::size_t i = 0;       // the next ore kind
        std::string summary;     // for the log: "3 Coal for 15, 1 Gold for 40"
    } tally;
    engine::RoutineHandle openRoutine = 0;
    engine::RoutineHandle panelsRoutine = 0;
};

}  // namespace drill
