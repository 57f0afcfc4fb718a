#pragma once
// The game's sounds: listens to the game's signals and to what the dig does (the drill's
// speed, each piece mined, the money) and plays the matching effect on the engine's mixer.
// Nothing plays while the player's sound setting is off (the mixer's master volume is 0).

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "data/records/UpgradeType.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Event.h"
#include "feedback/GameSounds.h"
#include "framework/GameSystem.h"

namespace engine {
class Button;
}  // namespace engine

namespace drill {

class SoundSystem : public GameSystem {
public:
    void OnInit() override;
    void onDestroy() override;

    // The sounds, as the mixer names them: waits for them if they are still being made.
    const GameSounds& sounds();

private:
    void OnExplode();
    void OnFinishReached();
    void OnRestart();
    void OnLaunch();
    void OnLifetimeTick(std::int32_t secondsLeft);
    void OnOrePanel(std::int32_t kind);
    void OnUpgradeRefused(UpgradeType type, std::int32_t missing);
    void OnMoneyChange();
    void OnButtonPress(const engine::Button& button, bool clicked);
    // Every frame: the drill's loop follows its speed; a chime for each piece mined.
    engine::Routine Co_FollowDig();
    engine::Routine Co_CountTally();
    engine::Routine Co_Coins(int count);

    void play(engine::SoundId sound, float gain = 1.0f, float pitch = 1.0f);
    bool soundOn() const;
    void takeSounds();  // adds the sounds made beside to the mixer (waits for them)

    engine::Mixer* mixer_ = nullptr;
    GameSounds sounds_;
    SoundMaking* making_ = nullptr;  // null once the sounds are taken up
    int oreKinds_ = 0;
    engine::VoiceId drillVoice_ = engine::kNoVoice;
    glm::vec3 lastDrillPosition_{0.0f};
    float drillLevel_ = 0.0f;  // the loop's smoothed share of full speed
    std::vector<std::int32_t> minedSeen_;
    float lastMoney_ = 0.0f;
    bool finishPlayed_ = false;
    engine::RoutineHandle tallyCounter_;
};

}  // namespace drill
