#pragma once
// The balancing bot: plays digs on a live headless game the way a player does. It reads the
// records (money, levels, the drill, the ore pieces, the game state) to decide, and acts only
// through the pointer and clicks on the screens' buttons by object path. After every dig it
// checks that the wallet holds the rewards taken less the prices paid.
//
// Call beforeFrame() before every Engine::runFrame(); it reports each finished dig.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/sim/DigRecord.h"
#include "app/sim/Ledger.h"
#include "app/sim/RouteSteering.h"
#include "app/sim/SimulationOptions.h"
#include "app/sim/UpgradeChoice.h"

namespace drill {

class GameSession;

class Bot {
public:
    using DigDone = std::function<void(const DigRecord&)>;

    Bot(GameSession& session, const SimulationOptions& options, DigDone onDig);

    void beforeFrame();

    bool finished() const { return digsDone_ >= target_ || failed(); }
    bool failed() const { return !failure_.empty(); }
    // "dig 12: ..." naming what went wrong, or empty.
    const std::string& failure() const { return failure_; }
    int digsDone() const { return digsDone_; }
    const Ledger& ledger() const { return ledger_; }

    // The fixed object paths the bot clicks.
    static constexpr const char* kTapPath = "Canvas/TapToPlayUI/Panel/Tap";
    static constexpr const char* kOkPath = "Canvas/OreCostUI/Panel/OK";
    static constexpr const char* kNextPath = "Canvas/FinishUI/Panel/Next";
    static constexpr const char* kTallyPanel = "Canvas/OreCostUI/Panel";
    static constexpr const char* kFinishPanel = "Canvas/FinishUI/Panel";
    static std::string buyPath(UpgradeType type);

private:
    enum class Phase { StartUp, Payout, Shop, Launch, Dig, Finish, Tally, Restart };

    void enter(Phase phase);
    void fail(const std::string& why);
    double phaseSeconds() const;
    bool screenOpen(const char* panelPath) const;
    bool click(const char* path, std::string& why);
    glm::vec2 toScreen(glm::vec2 world) const;
    glm::vec2 drillPoint() const;
    std::vector<glm::vec2> orePieces() const;
    std::array<int, kUpgradeCount> levels() const;
    float money() const;
    std::optional<UpgradeOffer> cheapestNextLevel() const;

    void startUp();
    void arrivedInTapToPlay();
    void payout();
    void shop();
    void launch();
    void dig();
    void tally();
    void watchBlast(bool on);

    GameSession& session_;
    SimulationOptions options_;
    DigDone onDig_;
    int target_;
    UpgradeTables tables_{};
    GroundBounds bounds_;

    Phase phase_ = Phase::StartUp;
    double phaseStart_ = 0;
    std::string failure_;
    int digsDone_ = 0;
    Ledger ledger_;

    // The dig being played, and its payout waiting to be credited.
    DigRecord current_;
    std::int64_t pendingPayout_ = 0;
    bool digToReport_ = false;
    double cycleStart_ = 0;
    std::optional<RouteSteering> steering_;
    bool pointerDown_ = false;
    glm::vec2 pointerAt_{0.0f};
    std::optional<double> tallyCompleteAt_;
    // Listens to the blast's hand-over during a dig, to count what it caught.
    std::optional<std::uint64_t> blastListener_;
};

}  // namespace drill
