#pragma once
// Turns contact between the drill and ore into mined ore. While the drill touches pieces it is
// slowed down (the strongest slow-down of the pieces touched wins); each touched piece loses
// health in ticks of 0.1 s; a piece whose health is gone is collected: counted, saved, marked by
// a destroy effect and a few flying copies that hop back to the drill, and switched off. Every
// piece caught by the explosion is collected the same way, whatever its health.

#include <cstddef>
#include <vector>

#include "data/records/MineableType.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "framework/GameSystem.h"

namespace engine {
class ObjectPool;
class Tweens;
}  // namespace engine

namespace drill {

class Mineable;
struct DrillStats;

class MiningSystem : public GameSystem {
public:
    // Health a mining tick takes from a touched piece.
    static constexpr float kTickDamage = 99999;
    static constexpr float kTickSeconds = 0.1f;

    void OnGameStart() override;
    void OnInit() override;
    void OnStateEnter() override;

    void OnMineableEnter(Mineable* mineable);
    void OnMineableExit(Mineable* mineable);
    // The drill's speed, in percent, while it touches that piece: 100 - 100 damage / (1.5 health).
    float CountSlowDown(const Mineable& mineable) const;
    void CollectMineable(Mineable* mineable);
    void AddMinedOreCount(MineableType type);
    void SpawnMinedOre(Mineable* mineable);
    void ExplodeMineables(const std::vector<Mineable*>& mineables);

    // Read now: a piece destroyed while in range is null.
    std::vector<Mineable*> MineablesInRange() const {
        return {mineablesInRange.begin(), mineablesInRange.end()};
    }

private:
    engine::Routine Co_Mining(Mineable* mineable);
    // The flying ore and effects made ahead are for this many pieces.
    std::size_t MostPiecesInALevel() const;
    engine::ObjectPool& Pool();

    std::vector<engine::Handle<Mineable>> mineablesInRange;  // in order of first contact
    const DrillStats* drillStats = nullptr;  // the drill's own, changed in place by upgrades
    engine::ObjectPool* pool_ = nullptr;     // the engine's, kept for the many uses of a blast
    engine::Tweens* tweens_ = nullptr;
    bool warnedNoCounters = false;
    std::vector<engine::Subscription> mineableListeners_;  // of the pieces of this level
};

}  // namespace drill
