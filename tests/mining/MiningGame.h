/*
 * Base fixture for tests that need a running dig with known ore. SetUp starts the dig, clears the
 * spawned ore and then begins counting signals, so the counts start from zero for the test. A test
 * usually adjusts the stats or configuration, places pieces, calls a system or runs frames, and
 * reads the results through the helpers. A derived fixture that overrides SetUp must call this one
 * first.
 */
#pragma once
// The real default scene with the ore under the test's control: the spawned pieces are removed,
// pieces are placed by hand, the ore counters exist, and signals are counted.

#include <algorithm>
#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/records/DrillStats.h"
#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/signals/SignalBus.h"
#include "framework/Bootstrap.h"
#include "ground/Drill.h"
#include "mining/Mineable.h"
#include "mining/MinedOre.h"
#include "tests/support/GameFixture.h"

namespace drill::testing {

class MiningGame : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startDig();
        // The objects go before the list is cleared, as the list is the way to reach them.
        for (Mineable* m : game().mineables) engine().scene().destroyImmediate(m->gameObject());
        game().mineables.clear();
        // One zero per ore template, so a counter's index is its template's index.
        game().minedOre = std::vector<std::int32_t>(session->config().mineables.size(), 0);
        auto& bus = engine::SignalBus::of(engine());
        bus.get<VibrateSignal>().addListener([this] { ++vibrations; });
        bus.get<ShakeCameraSignal>().addListener([this] { ++shakes; });
        bus.get<ExplodeDrillSignal>().addListener([this] { explodedAt = now(); });
    }

    template <class T>
    T& system() {
        return *Bootstrap::Instance()->GetSystem<T>();
    }
    GameConfig& config() { return session->config(); }
    DrillStats& stats() { return *game().drill->DrillStats; }
    double now() { return engine().clock().time(); }
    void runSeconds(double seconds) {
        // The small margin keeps rounding in the summed frame times from adding an extra frame.
        const double end = now() + seconds - 1e-6;
        while (now() < end) frames(1);
    }

    // A piece of the ore template `kind` (its index in the configuration) at a world point.
    Mineable& placeOre(std::size_t kind, glm::vec3 at, float health) {
        const Mineable& original = *config().mineables.at(kind).Template;
        auto& o = engine().scene().instantiate(original.gameObject(), at, glm::quat(1, 0, 0, 0));
        Mineable& m = *o.getComponent<Mineable>();
        m.Health = health;
        game().mineables.push_back(&m);
        return m;
    }
    // A collected piece is switched off, not destroyed, so references to it stay usable.
    bool collected(const Mineable& m) const { return !m.gameObject().activeSelf(); }

    int flyingOre() {
        return static_cast<int>(engine().scene().findObjectsOfType<MinedOre>().size());
    }
    int destroyEffects() {
        int n = 0;
        // Other particle effects may be in the scene, so the configured effect is picked out by
        // name.
        for (auto* e : engine().scene().findObjectsOfType<engine::ParticleEffect>())
            if (e->gameObject().name() == config().MineableDestroyVfx->name()) ++n;
        return n;
    }
    std::int32_t mined(std::size_t index) { return game().minedOre->at(index); }

    int vibrations = 0;
    int shakes = 0;
    // Negative until the drill explodes; tests use that to check that it has not.
    double explodedAt = -1;
};

}  // namespace drill::testing
