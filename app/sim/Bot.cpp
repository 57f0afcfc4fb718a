/*
 * Plays digs as a state machine: beforeFrame() runs the handler of the current phase, which waits
 * by returning, moves on through enter(), or stops the run through fail(). A dig goes through
 * Payout, Shop, Launch, Dig, Finish if that panel opens, Tally, and Restart if the game is not
 * back at tap-to-play at once. The record of a dig is started in launch(), filled in during the
 * dig and the tally, and handed out by the next payout(), once its rewards are in the wallet. The
 * ledger follows the same money independently and is compared with the wallet after each credit
 * and purchase.
 */
#include "app/sim/Bot.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/UI.h"
#include "framework/Bootstrap.h"
#include "ground/Drill.h"
#include "mining/Mineable.h"

namespace drill {

namespace {

// Game seconds each phase may last before the bot calls the game stuck.
constexpr double kStartUpLimit = 10;
constexpr double kPayoutLimit = 10;
constexpr double kLaunchLimit = 10;
constexpr double kDigLimit = 180;
constexpr double kTallyLimit = 20;
// After the last panel, the tally reports its total; the bot reads on a little after it.
constexpr double kTallySettle = 0.3;

// Depth grows as y falls and is cut to whole units: y = -12.7 gives 12, and anything above -1
// gives 0.
int depthOf(float y) {
    const double d = std::trunc(-static_cast<double>(y));
    return d > 0 ? static_cast<int>(d) : 0;
}

const char* stateName() {
    const Bootstrap* b = Bootstrap::Instance();
    if (!b || !b->HasCurrentState()) return "none";
    const char* name = GameStateName(b->GetCurrentGamestateID());
    return name ? name : "?";
}

bool inState(GameStateID id) {
    const Bootstrap* b = Bootstrap::Instance();
    return b && b->HasCurrentState() && b->GetCurrentGamestateID() == id;
}

// Dereferences the bootstrap unchecked, as game() does: beforeFrame() tests for it before running
// any phase but StartUp, and startUp() tests for it before reading the record.
PlayerData& player() {
    return *Bootstrap::Instance()->PlayerData();
}
GameData& game() {
    return *Bootstrap::Instance()->GameData();
}

}  // namespace

std::string Bot::buyPath(UpgradeType type) {
    const UpgradeKind* kind = upgradeKind(type);
    return kind ? "Canvas/UpgradesUI/Panel/" + std::string(kind->name) : std::string();
}

Bot::Bot(GameSession& session, const SimulationOptions& options, DigDone onDig)
    : session_(session), options_(options), onDig_(std::move(onDig)), target_(options.digs) {
    const GameConfig& config = session.config();
    tables_ = upgradeTablesOf(config);
    const auto& ground = session.layout().ground;
    // The ground is centred on x = 0 and runs down from y = 0: width 40 and depth 100 give -20,
    // 20, -100, 0.
    bounds_ = {-ground.width / 2, ground.width / 2, -ground.depth, 0.0f};
}

// Restarting the phase clock here is what makes the time limits count per phase, so phase_ should
// not be set directly.
void Bot::enter(Phase phase) {
    phase_ = phase;
    phaseStart_ = session_.engine().clock().time();
}

double Bot::phaseSeconds() const {
    return session_.engine().clock().time() - phaseStart_;
}

// Keeps the first failure only, since later ones may just follow from it. The message names the
// dig in progress: with 3 done it starts "dig 4:". A held pointer is let go so that the input is
// not left pressed when the bot stops.
void Bot::fail(const std::string& why) {
    if (failed()) return;
    failure_ = fmt::format("dig {}: {}", digsDone_ + 1, why);
    if (pointerDown_) session_.engine().input().release(pointerAt_);
    pointerDown_ = false;
}

bool Bot::screenOpen(const char* panelPath) const {
    const engine::GameObject* panel = session_.engine().scene().find(panelPath);
    return panel && panel->activeInHierarchy();
}

bool Bot::click(const char* path, std::string& why) {
    return engine::UI::of(session_.engine()).clickByPath(path, &why);
}

glm::vec2 Bot::toScreen(glm::vec2 world) const {
    return worldToScreen(session_, glm::vec3(world, 0.0f));
}

// With no drill this gives the origin, which reads as depth 0 and so cannot raise the depth
// recorded.
glm::vec2 Bot::drillPoint() const {
    const Drill* drill = game().drill;
    return drill ? glm::vec2(drill->transform().position()) : glm::vec2(0.0f);
}

// Leaves out pieces that are null, out of health or inactive, so the steering gets only ore that
// can still be mined.
std::vector<glm::vec2> Bot::orePieces() const {
    std::vector<glm::vec2> pieces;
    for (const Mineable* piece : game().mineables)
        if (piece && piece->Health > 0 && piece->gameObject().activeInHierarchy())
            pieces.emplace_back(piece->transform().position());
    return pieces;
}

std::array<int, kUpgradeCount> Bot::levels() const {
    std::array<int, kUpgradeCount> owned{};
    for (UpgradeType type : kUpgradeTypes) {
        const auto it = player().upgradeData.find(type);
        // The record holds the index of the highest level owned, with no entry for none: absent
        // counts as 0, a stored 0 as 1, a stored 2 as 3.
        owned[static_cast<std::size_t>(type)] =
            it == player().upgradeData.end() ? 0 : it->second + 1;
    }
    return owned;
}

float Bot::money() const {
    return player().wallet.CurrentMoney();
}

void Bot::beforeFrame() {
    if (finished()) return;
    if (phase_ != Phase::StartUp && !Bootstrap::Instance())
        return fail("the game has no bootstrap");
    switch (phase_) {
        case Phase::StartUp:
            return startUp();
        case Phase::Payout:
            return payout();
        case Phase::Shop:
            return shop();
        case Phase::Launch:
            return launch();
        case Phase::Dig:
            return dig();
        // Next on the finish panel leads to the tally; tally() then waits for its panel, which
        // need not be open yet.
        case Phase::Finish: {
            std::string why;
            if (!click(kNextPath, why))
                return fail(fmt::format("cannot click {}: {}", kNextPath, why));
            return enter(Phase::Tally);
        }
        case Phase::Tally:
            return tally();
        case Phase::Restart:
            if (inState(GameStateID::TapToPlay)) return arrivedInTapToPlay();
            if (phaseSeconds() > kPayoutLimit)
                return fail(
                    fmt::format("OK on the tally did not restart the dig (state {})", stateName()));
            return;
    }
}

void Bot::startUp() {
    if (Bootstrap::Instance() && inState(GameStateID::TapToPlay)) {
        // The ledger starts from whatever the loaded record holds, so a run can continue an
        // earlier save.
        ledger_.open(money());
        cycleStart_ = session_.engine().clock().time();
        return arrivedInTapToPlay();
    }
    if (phaseSeconds() > kStartUpLimit)
        fail(fmt::format("the game did not reach tap-to-play after start-up (state {})",
                         stateName()));
}

// The restart (or the start-up) has just entered tap-to-play: the rewards waiting in the
// record are credited by the game shortly.
void Bot::arrivedInTapToPlay() {
    // The tutorial gives the player its starting money on every entry until it is over.
    if (!player().tutorialCompleted) ledger_.open(money());
    // Summed on arrival because the list is empty by the time payout() accepts the credit. Each
    // reward is cut to a whole number before adding, as in tally(), so the two sums can be
    // compared exactly: 10.9 and 5.5 make 15, not 16.
    pendingPayout_ = 0;
    for (float reward : player().oreRewards) pendingPayout_ += static_cast<std::int64_t>(reward);
    enter(Phase::Payout);
}

// An empty reward list is the sign that the game has credited the wallet; until then the phase
// waits, up to its limit.
void Bot::payout() {
    if (!player().oreRewards.empty()) {
        if (phaseSeconds() > kPayoutLimit)
            fail(fmt::format("the rewards of the last dig were not credited after {} s",
                             kPayoutLimit));
        return;
    }
    // digToReport_ is false on the first pass after start-up, where rewards left in the record are
    // credited without belonging to a dig of this run.
    if (digToReport_ && pendingPayout_ != current_.earned)
        return fail(fmt::format("the tally priced the dig at {} but {} waited to be credited",
                                current_.earned, pendingPayout_));
    ledger_.credit(pendingPayout_);
    if (std::string why = ledger_.check(money()); !why.empty()) return fail(why);

    if (digToReport_) {
        engine::Engine& e = session_.engine();
        current_.money = static_cast<std::int64_t>(money());
        // Runs from the previous payout to this one, so shopping, the tally and the restart count
        // as well as the digging.
        current_.gameSeconds = e.clock().time() - cycleStart_;
        cycleStart_ = e.clock().time();
        digToReport_ = false;
        ++digsDone_;
        e.log().info(fmt::format("Bot: dig {} done: depth {}, earned {}, money {}", current_.dig,
                                 current_.depth, current_.earned, current_.money));
        if (onDig_) onDig_(current_);
        // After the last dig the phase stays at Payout, and beforeFrame() does nothing more. The
        // dig has been reported by then.
        if (finished()) return;
    }
    enter(Phase::Shop);
}

void Bot::shop() {
    // The first dig of a fresh record: the drill jumps in without a tap.
    if (!player().tutorialDrawStepComplete) return enter(Phase::Launch);

    std::string why;
    const auto offer = chooseUpgrade(options_.upgrades, tables_, player().upgradeData, money());
    if (offer) {
        // One click a frame, as a finger would.
        const std::array<int, kUpgradeCount> before = levels();
        const float moneyBefore = money();
        const std::string path = buyPath(offer->type);
        if (!click(path.c_str(), why))
            return fail(fmt::format("cannot buy {} for {} with {} in the wallet: {}",
                                    upgradeTypeName(offer->type), offer->price, moneyBefore, why));
        // Compares the levels of all kinds, so a click that bought another kind or two levels at
        // once fails too: from 2, 1, 0, buying the second must give exactly 2, 2, 0.
        std::array<int, kUpgradeCount> expected = before;
        ++expected[static_cast<std::size_t>(offer->type)];
        if (levels() != expected)
            return fail(fmt::format("{} did not buy the next level of {}", path,
                                    upgradeTypeName(offer->type)));
        ledger_.pay(offer->price);
        if (std::string wrong = ledger_.check(money()); !wrong.empty())
            return fail(fmt::format("after buying {}: {}", upgradeTypeName(offer->type), wrong));
        // Stays in Shop, so the next frame chooses again with the new levels and money; the tap
        // comes only when no offer is left.
        return;
    }
    if (!click(kTapPath, why)) {
        // Say what the wallet could not reach: the usual reason the tap stays out of reach.
        const std::optional<UpgradeOffer> cheapest = cheapestNextLevel();
        std::string wallet = fmt::format("{} in the wallet", money());
        if (cheapest)
            wallet += fmt::format(", the cheapest level ({}) costs {}",
                                  upgradeTypeName(cheapest->type), cheapest->price);
        return fail(fmt::format("cannot click {} ({}): {}", kTapPath, wallet, why));
    }
    enter(Phase::Launch);
}

// Ignores whether the wallet can pay. On equal prices the earlier kind in kUpgradeTypes wins, and
// the result is empty when no kind has a next level.
std::optional<UpgradeOffer> Bot::cheapestNextLevel() const {
    std::optional<UpgradeOffer> cheapest;
    for (UpgradeType type : kUpgradeTypes)
        if (auto next = nextLevel(tables_, player().upgradeData, type);
            next && (!cheapest || next->price < cheapest->price))
            cheapest = next;
    return cheapest;
}

// The blast hands its pieces over once, a physics step after the explosion; a piece reached
// through two of its colliders is listed twice but counted once here. The bus is emptied when
// the scene reloads, so the signal is looked up afresh each time.
void Bot::watchBlast(bool on) {
    auto& signal = engine::SignalBus::of(session_.engine()).get<ExplodeMineablesSignal>();
    // Taking off the earlier listener first keeps a repeated call from leaving two, which would
    // count each blast twice.
    if (blastListener_) signal.removeListener(*blastListener_);
    blastListener_.reset();
    if (!on) return;
    blastListener_ = signal.addListener([this](const std::vector<Mineable*>& caught) {
        std::vector<const Mineable*> distinct(caught.begin(), caught.end());
        // unique only drops neighbours that are equal, so the pointers must be sorted first: B, A,
        // B, null ends as two pieces.
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        distinct.erase(std::remove(distinct.begin(), distinct.end(), nullptr), distinct.end());
        current_.blastPieces += static_cast<int>(distinct.size());
    });
}

void Bot::launch() {
    if (!inState(GameStateID::Game)) {
        if (phaseSeconds() > kLaunchLimit)
            fail(fmt::format("the drill was launched but the dig did not start (state {})",
                             stateName()));
        return;
    }
    // A fresh record is started only now, because payout() still needed the last one. It must come
    // before watchBlast(), whose listener adds to current_.
    current_ = DigRecord{};
    current_.dig = digsDone_ + 1;
    current_.levels = levels();
    if (const auto next = cheapestNextLevel()) current_.cheapestNext = next->price;
    watchBlast(true);
    // Steering is rebuilt for each dig, so no state carries over; begin() gives the point to
    // press, and dig() then drags the pointer from there.
    steering_.emplace(options_.route, bounds_);
    pointerAt_ = toScreen(steering_->begin(drillPoint()));
    session_.engine().input().press(pointerAt_);
    pointerDown_ = true;
    enter(Phase::Dig);
}

void Bot::dig() {
    engine::Engine& e = session_.engine();
    const glm::vec2 drill = drillPoint();
    // Keeps the deepest point reached, not the last one, so a drill that climbs again loses
    // nothing.
    current_.depth = std::max(current_.depth, depthOf(drill.y));

    const bool over = screenOpen(kTallyPanel) || screenOpen(kFinishPanel);
    // Lets go once, at the first sign that the dig is over. The phase stays at Dig until a panel
    // opens, and the pointerDown_ test below stops the steering meanwhile.
    if (pointerDown_ && (over || game().drillExploded || game().finishReached)) {
        e.input().release(pointerAt_);
        pointerDown_ = false;
    }
    // The finish panel is tested first because its Next button has to be clicked before the tally
    // can be read.
    if (screenOpen(kFinishPanel)) return enter(Phase::Finish);
    if (screenOpen(kTallyPanel)) return enter(Phase::Tally);
    if (phaseSeconds() > kDigLimit)
        return fail(fmt::format("the dig did not end after {} s of game time (state {})", kDigLimit,
                                stateName()));
    if (!pointerDown_) return;
    pointerAt_ = toScreen(steering_->step(drill, orePieces(), e.clock().frameStep()));
    e.input().move(pointerAt_);
}

void Bot::tally() {
    if (phaseSeconds() > kTallyLimit)
        return fail(fmt::format("the tally did not finish after {} s", kTallyLimit));
    if (!screenOpen(kTallyPanel)) return;
    const GameData& g = game();
    const PlayerData& p = player();
    if (!g.minedOre) return fail("the tally opened with no ore counters");

    // Every mined kind gets one priced panel; wait for all of them.
    std::size_t kinds = 0;
    // The comparison adds 0 or 1, so this counts kinds, not pieces: counters of 3, 0, 2 give 2
    // rewards to wait for.
    for (std::int32_t n : *g.minedOre) kinds += n > 0;
    const double now = session_.engine().clock().time();
    if (p.oreRewards.size() < kinds) return;
    // Remembers the first frame on which all rewards were there; the settle time runs from it, and
    // it is cleared afterwards for the next dig.
    if (!tallyCompleteAt_) tallyCompleteAt_ = now;
    if (now - *tallyCompleteAt_ < kTallySettle) return;
    tallyCompleteAt_.reset();

    // Everything taken from this dig is settled before the OK click, since the click may restart
    // the game at once and the records read here may then change.
    watchBlast(false);
    current_.pieces = *g.minedOre;
    current_.tutorial = !p.tutorialCompleted;
    current_.finished = g.finishReached;
    current_.earned = 0;
    for (float reward : p.oreRewards) current_.earned += static_cast<std::int64_t>(reward);
    // Tutorial digs skip this check, so their payout may differ from the ore table.
    if (p.tutorialCompleted) {
        // The tally prices each kind as the ore table says.
        const auto& ore = session_.config().mineables;
        std::int64_t priced = 0;
        for (std::size_t i = 0; i < current_.pieces.size() && i < ore.size(); ++i)
            if (current_.pieces[i] > 0)
                priced += static_cast<std::int64_t>(ore[i].Reward *
                                                    static_cast<float>(current_.pieces[i]));
        if (priced != current_.earned)
            return fail(fmt::format("the tally paid {} for ore the tables price at {}",
                                    current_.earned, priced));
    }
    // Makes the coming payout() check and report this dig; it has to be set before the phase moves
    // on.
    digToReport_ = true;

    std::string why;
    if (!click(kOkPath, why)) return fail(fmt::format("cannot click {}: {}", kOkPath, why));
    // If the click has already brought the game back, Restart is skipped; otherwise that phase
    // waits for tap-to-play.
    if (inState(GameStateID::TapToPlay)) return arrivedInTapToPlay();
    enter(Phase::Restart);
}

}  // namespace drill
