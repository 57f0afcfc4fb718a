#include "feedback/SoundSystem.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/UI.h"
#include "ground/Drill.h"

namespace drill {

void SoundSystem::OnInit() {
    // A bare test engine has no audio: then nothing sounds.
    auto* audio = engine().findService<engine::Audio>();
    if (!audio) return;
    mixer_ = &audio->mixer();
    // The effects are made beside the game thread (begun here unless the window began them
    // earlier) and added to the mixer when done, or when the first of them is to play,
    // whichever comes first: the same sounds either way.
    oreKinds_ = static_cast<int>(config->mineables.size());
    making_ = &SoundMaking::of(engine());
    making_->start(oreKinds_);

    auto& bus = engine::SignalBus::of(engine());
    bus.get<ExplodeDrillSignal>().addListener(this, &SoundSystem::OnExplode);
    bus.get<FinishReachedSignal>().addListener(this, &SoundSystem::OnFinishReached);
    bus.get<OnGameRestartSignal>().addListener(this, &SoundSystem::OnRestart);
    bus.get<DrillLaunchedSignal>().addListener(this, &SoundSystem::OnLaunch);
    bus.get<DrillLifetimeTickSignal>().addListener(this, &SoundSystem::OnLifetimeTick);
    bus.get<OreCostPanelSignal>().addListener(this, &SoundSystem::OnOrePanel);
    bus.get<UpgradeRefusedSignal>().addListener(this, &SoundSystem::OnUpgradeRefused);
    lastMoney_ = player->wallet.CurrentMoney();
    keep(player->wallet.OnMoneyChange.add([this] { OnMoneyChange(); }));
    if (auto* ui = engine().findService<engine::UI>())
        keep(ui->onPress.add([this](const engine::Button& button, bool clicked) {
            OnButtonPress(button, clicked);
        }));
    startRoutine(Co_FollowDig());
}

void SoundSystem::onDestroy() {
    making_ = nullptr;  // what is being made is kept by the engine for the next system
    if (mixer_) mixer_->stop(drillVoice_);
    GameSystem::onDestroy();
}

const GameSounds& SoundSystem::sounds() {
    takeSounds();
    return sounds_;
}

void SoundSystem::takeSounds() {
    if (!making_) return;
    sounds_ = GameSounds::add(*mixer_, making_->take(oreKinds_));
    making_ = nullptr;
}

bool SoundSystem::soundOn() const {
    return mixer_ && mixer_->masterVolume() > 0.0f;
}

void SoundSystem::play(engine::SoundId sound, float gain, float pitch) {
    if (soundOn()) mixer_->play(sound, gain, pitch);
}

void SoundSystem::OnExplode() {
    play(sounds().explosion, 1.0f);
}

void SoundSystem::OnFinishReached() {
    // Each of the drill's colliders reports the finish; one fanfare a dig.
    if (finishPlayed_) return;
    finishPlayed_ = true;
    play(sounds().finish, 0.9f);
}

void SoundSystem::OnRestart() {
    finishPlayed_ = false;
}

void SoundSystem::OnLaunch() {
    play(sounds().launch, 0.8f);
}

void SoundSystem::OnLifetimeTick(std::int32_t secondsLeft) {
    if (secondsLeft > kLifetimeWarningSeconds || secondsLeft < 0) return;
    if (secondsLeft <= 1)
        play(sounds().lifetimeLastTick, 0.8f);
    else
        play(sounds().lifetimeTick, 0.7f);
}

void SoundSystem::OnOrePanel(std::int32_t kind) {
    const float depth = config->mineables.size() > 1
                            ? static_cast<float>(kind) / (config->mineables.size() - 1)
                            : 0.0f;
    play(sounds().tallyPanel, 0.8f, 1.0f + 0.25f * depth);
    if (tallyCounter_) stopRoutine(tallyCounter_);
    tallyCounter_ = startRoutine(Co_CountTally());
}

engine::Routine SoundSystem::Co_CountTally() {
    // The rows count up over a second: a tick every 80 ms, rising a little.
    for (int i = 0; i < 12; ++i) {
        play(sounds().tallyCount, 0.5f, 1.0f + 0.03f * i);
        co_await engine::waitSeconds(0.08f);
    }
}

void SoundSystem::OnUpgradeRefused(UpgradeType, std::int32_t) {
    play(sounds().refused, 0.8f);
}

void SoundSystem::OnMoneyChange() {
    const float now = player->wallet.CurrentMoney();
    const float before = lastMoney_;
    lastMoney_ = now;
    if (now < before) {
        play(sounds().purchase, 0.8f);
    } else if (now > before) {
        // Money arriving: a short run of coins, more for a bigger sum.
        const int coins =
            std::clamp(static_cast<int>(std::log10(now - before + 1.0f) * 3.0f), 1, 8);
        startRoutine(Co_Coins(coins));
    }
}

engine::Routine SoundSystem::Co_Coins(int count) {
    for (int i = 0; i < count; ++i) {
        play(sounds().coin, 0.6f, 1.0f + 0.04f * (i % 4));
        co_await engine::waitSeconds(0.07f);
    }
}

void SoundSystem::OnButtonPress(const engine::Button&, bool clicked) {
    if (clicked) play(sounds().click, 0.6f);
}

engine::Routine SoundSystem::Co_FollowDig() {
    for (;;) {
        co_await engine::nextFrame();
        if (making_ && making_->finished()) takeSounds();
        Drill* drill = game->drill;
        const float dt = engine().clock().deltaTime();
        float target = 0.0f;
        if (drill && dt > 0.0f) {
            const glm::vec3 at = drill->transform().position();
            const float moved = glm::length(at - lastDrillPosition_);
            lastDrillPosition_ = at;
            const float normal =
                std::max(0.01f, player->drillStats ? player->drillStats->damage : 1.0f);
            // Digging: moving at drilling speed, not jumping in or teleported by the restart.
            const bool digging = !game->drillExploded && !game->finishReached &&
                                 drill->gameObject().activeInHierarchy() && at.y < 0.0f;
            if (digging) target = std::clamp(moved / dt / normal, 0.0f, 1.5f);
            if (moved / dt > 20.0f * normal) target = 0.0f;
        }
        // Smoothed, so the loop glides between frames rather than stepping.
        drillLevel_ += (target - drillLevel_) * std::min(1.0f, dt * 12.0f);
        const bool audible = soundOn() && drillLevel_ > 0.02f;
        if (audible && drillVoice_ == engine::kNoVoice)
            drillVoice_ = mixer_->play(sounds().drillLoop, 0.0f, 1.0f, true);
        if (drillVoice_ != engine::kNoVoice) {
            if (audible)
                mixer_->setVoice(drillVoice_, 0.55f * std::min(1.0f, drillLevel_),
                                 0.7f + 0.45f * drillLevel_);
            else {
                mixer_->stop(drillVoice_);
                drillVoice_ = engine::kNoVoice;
            }
        }

        // A chime for every piece mined since the last frame, by its kind.
        if (game->minedOre) {
            const std::vector<std::int32_t>& mined = *game->minedOre;
            if (minedSeen_.size() != mined.size()) minedSeen_.assign(mined.size(), 0);
            for (std::size_t k = 0; k < mined.size(); ++k) {
                if (mined[k] > minedSeen_[k] && k < sounds().ore.size())
                    play(sounds().ore[k], 0.8f);
                minedSeen_[k] = mined[k];
            }
        }
    }
}

}  // namespace drill
