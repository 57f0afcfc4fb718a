/*
 * Mines the ore the drill touches and sends the yield flying back to it. Entering a piece starts a
 * ticking routine on that piece and may slow the drill; leaving it stops the routine and works the
 * speed out again. A piece whose Health runs out and a piece caught in the blast both end in
 * CollectMineable, which counts it, saves, plays the effect and hides it. mineablesInRange is the
 * shared state behind the drill's speed, and the counters in game->minedOre are what the ore tally
 * later prices.
 */
#include "mining/MiningSystem.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "data/config/GameConfig.h"
#include "data/records/DrillStats.h"
#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/Tweens.h"
#include "framework/Bootstrap.h"
#include "ground/Drill.h"
#include "mining/Mineable.h"
#include "mining/MinedOre.h"

namespace drill {

namespace {
// glm's constructor takes w first, so this is the identity rotation.
const glm::quat kNoRotation(1, 0, 0, 0);
}  // namespace

void MiningSystem::OnGameStart() {
    // Flying ore and effects come from the pool, many at a time in a blast; between uses they
    // wait beside their templates, out of the level's objects. Made before the first frame for
    // as many pieces as a level can hold, so that neither the first dig nor the first blast
    // copies anything; bounded, as the numbers are designer data (beyond it a blast copies
    // what it lacks).
    constexpr std::size_t kMostFlyingReserved = 1000;
    engine::ObjectPool& pool = Pool();
    const std::size_t pieces = MostPiecesInALevel();
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const auto perPiece = static_cast<std::size_t>(std::max(config->MinedOreCount, 0));
    if (config->MinedOrePrefab) {
        const engine::GameObject& ore = config->MinedOrePrefab->gameObject();
        pool.keepReleasedUnder(ore, ore.parent());
        // With 10 flying copies per piece, 51 pieces reserve 510, while 200 pieces would need 2000
        // and are held to 1000.
        pool.reserve(ore, std::min(kMostFlyingReserved, pieces * perPiece));
    }
    if (const engine::GameObject* vfx = config->MineableDestroyVfx) {
        pool.keepReleasedUnder(*vfx, vfx->parent());
        pool.reserve(*vfx, pieces);
    }
}

void MiningSystem::OnInit() {
    // Without a drill the pointer stays null, and CountSlowDown then works with a damage of 0.
    drillStats = game->drill ? game->drill->DrillStats : nullptr;
    engine::SignalBus::of(engine()).get<ExplodeMineablesSignal>().addListener(
        this, &MiningSystem::ExplodeMineables);
}

void MiningSystem::OnStateEnter() {
    // The pieces of earlier levels are gone, and their listeners with them.
    std::erase_if(mineableListeners_, [](const engine::Subscription& s) { return !s; });
    // Pieces added to the list after this point get no listeners until the state is entered again.
    for (Mineable* m : game->mineables) {
        mineableListeners_.push_back(
            m->OnDrillEnter.add([this](Mineable* piece) { OnMineableEnter(piece); }));
        mineableListeners_.push_back(
            m->OnDrillExit.add([this](Mineable* piece) { OnMineableExit(piece); }));
    }
}

engine::ObjectPool& MiningSystem::Pool() {
    if (!pool_) pool_ = &engine::ObjectPool::of(engine());
    return *pool_;
}

std::size_t MiningSystem::MostPiecesInALevel() const {
    // From the surface to the deepest line at the smallest gap; bounded, as the numbers are
    // designer data.
    constexpr std::size_t kMostReserved = 200;
    // Written as negated comparisons so that a NaN is refused along with zero and values of the
    // wrong sign.
    if (!(config->MinMineableGap > 0.0f) || !(config->MaxMineableDepth < 0.0f)) return 0;
    // The extra 1 is the piece on the top line: a depth of -100 with a smallest gap of 2 gives 51.
    // The limit is compared as a float first, because casting a float too large for the integer
    // type is undefined.
    const float pieces = -config->MaxMineableDepth / config->MinMineableGap + 1.0f;
    return pieces >= static_cast<float>(kMostReserved) ? kMostReserved
                                                       : static_cast<std::size_t>(pieces);
}

float MiningSystem::CountSlowDown(const Mineable& mineable) const {
    const float damage = drillStats ? drillStats->damage : 0.0f;
    return damage / -1.5f / mineable.Health * 100.0f + 100.0f;
}

void MiningSystem::OnMineableEnter(Mineable* mineable) {
    mineablesInRange.push_back(mineable);
    const float x = CountSlowDown(*mineable);
    // The modifier is only ever lowered here, so the piece that slows the drill most decides: with
    // pieces at 80 and 60 it stays at 60.
    if (x < game->speedPercentModifier) game->speedPercentModifier = x;
    // The routine belongs to the piece, not to this system, so that stopAllRoutines on exit ends
    // the mining of this piece and leaves the others ticking.
    mineable->startRoutine(Co_Mining(mineable));
}

void MiningSystem::OnMineableExit(Mineable* mineable) {
    if (auto it = std::find(mineablesInRange.begin(), mineablesInRange.end(), mineable);
        it != mineablesInRange.end())
        mineablesInRange.erase(it);
    mineable->stopAllRoutines();
    // Starts again from full speed and takes the lowest value among the pieces left: once the
    // piece at 60 is gone, one at 80 sets the modifier to 80. The departing piece must already be
    // off the list, or it would go on slowing the drill.
    game->speedPercentModifier = 100;
    for (const Mineable* r : mineablesInRange) {
        if (!r) continue;  // destroyed while in range (blown up, or the dig restarted)
        const float x = CountSlowDown(*r);
        if (x < game->speedPercentModifier) game->speedPercentModifier = x;
    }
}

// The first tick lands at once on contact and the wait comes after it. If a tick took 1, a Health
// of 3 would last three ticks with two waits between them. Health is not restored when the drill
// leaves, so a later contact continues where this one stopped.
engine::Routine MiningSystem::Co_Mining(Mineable* mineable) {
    for (;;) {
        if (mineable->Health <= 0) co_return;
        mineable->Health -= kTickDamage;
        if (mineable->Health <= 0) {
            mineable->Health = 0;
            CollectMineable(mineable);
            co_return;
        }
        engine::SignalBus::of(engine()).get<VibrateSignal>().dispatch();
        co_await engine::waitSeconds(kTickSeconds);
    }
}

void MiningSystem::CollectMineable(Mineable* mineable) {
    // Comes first, so that the piece's routine is stopped and its slowdown lifted before it is
    // hidden. For a piece the drill never touched there is nothing to remove, and only the speed
    // is worked out again.
    OnMineableExit(mineable);
    AddMinedOreCount(mineable->Type());
    if (Bootstrap* bootstrap = Bootstrap::Instance()) bootstrap->SaveGame();
    const glm::vec3 at = mineable->transform().position();
    if (config->MineableDestroyVfx) Pool().get(*config->MineableDestroyVfx, at, kNoRotation);
    // Has to run before the piece is switched off for good, as the copies take their place, scale,
    // mesh and material from it.
    SpawnMinedOre(mineable);
    mineable->gameObject().setActive(false);
}

// A counter is found by the kind's position in config->mineables, the same order in which the ore
// tally creates and prices them. If two entries share a type, the first one gets the count.
void MiningSystem::AddMinedOreCount(MineableType type) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < config->mineables.size(); ++i) {
        if (config->mineables[i].Type == type) {
            index = i;
            break;
        }
    }
    const std::string_view kind = mineableTypeName(type);
    if (!game->minedOre || index >= game->minedOre->size()) {
        // The ore tally creates the counters at the start of a dig; without it nothing counts.
        if (!warnedNoCounters)
            engine().log().warning(
                "MiningSystem: no ore counters for this dig; mined ore is not "
                "counted");
        warnedNoCounters = true;
        engine().log().info(fmt::format("Mined {}", kind.empty() ? "ore" : kind));
        return;
    }
    const std::int32_t count = ++(*game->minedOre)[index];
    engine().log().info(fmt::format("Mined {} ({} this dig)", kind.empty() ? "ore" : kind, count));
}

void MiningSystem::SpawnMinedOre(Mineable* mineable) {
    if (!config->MinedOrePrefab) return;
    // Looked up once: a blast spawns hundreds, and a service is found by its type's name.
    if (!tweens_) tweens_ = &engine::Tweens::of(engine());
    engine::Tweens& tweens = *tweens_;
    engine::ObjectPool& pool = Pool();
    engine::Random& random = engine().random();
    const engine::Transform& from = mineable->transform();
    for (std::int32_t i = 0; i < config->MinedOreCount; ++i) {
        engine::GameObject& copy =
            pool.get(config->MinedOrePrefab->gameObject(), from.position(), kNoRotation);
        MinedOre* ore = copy.getComponent<MinedOre>();
        // A pooled copy may still wear the looks of another kind from its last flight, so mesh and
        // material are set on each use.
        if (ore && ore->MeshFilter() && mineable->MeshFilter())
            ore->MeshFilter()->setSharedMesh(mineable->MeshFilter()->sharedMeshPtr());
        if (ore && ore->MeshRenderer() && mineable->MeshRenderer())
            ore->MeshRenderer()->setMaterial(mineable->MeshRenderer()->material());
        engine::Transform& t = copy.transform();
        // The last flight shrank a reused copy to nothing; without this it would fly unseen.
        t.setLocalScale(from.localScale());
        const float theta = random.range(0.0f, 360.0f);
        t.setRotation(from.rotation() * glm::angleAxis(glm::radians(theta), glm::vec3(0, 0, 1)));
        const glm::vec3 p = t.position();
        const float rx = random.range(-3.0f, 3.0f);
        const float ry = random.range(-3.0f, 3.0f);
        engine::GameObject* flying = &copy;
        // The flight has two stages: 0.2 seconds of scatter, up to 3 units each way in x and y,
        // then a one-second hop during which the copy shrinks to zero. The callbacks capture the
        // copy and not the piece, which is already switched off by then.
        tweens.move(t, {p.x + rx, p.y + ry, p.z}, 0.2f).onComplete([this, flying] {
            engine::Tweens& tw = *tweens_;
            engine::Transform& ft = flying->transform();
            tw.scale(ft, glm::vec3(0.0f), 1.0f);
            // Read when the scatter ends, so the hop aims at where the drill is at that moment and
            // does not follow it further. Without a drill the copy hops close to its own place.
            const glm::vec3 target =
                (game->drill ? game->drill->transform().position() : ft.position()) -
                glm::vec3(1.0f);
            tw.jump(ft, target, 1.0f, 1, 1.0f).onComplete([this, flying] {
                // Released only after the hop, when the shrinking that runs beside it has had the
                // same second to finish.
                Pool().release(*flying);
            });
        });
    }
}

void MiningSystem::ExplodeMineables(const std::vector<Mineable*>& mineables) {
    engine().log().info(fmt::format("The blast caught {} piece{} of ore", mineables.size(),
                                    mineables.size() == 1 ? "" : "s"));
    for (Mineable* piece : mineables) {
        // A piece caught by the blast is spent whatever Health it had left, and 0 is the value
        // that marks it as collected.
        piece->Health = 0;
        CollectMineable(piece);
    }
}

}  // namespace drill
