#pragma once
// The game's sound effects, made in code when the sound system starts: each is a short recipe
// of tones and noise (engine/audio/Synth.h), added to the mixer once. Making them (tens of
// milliseconds) needs no mixer and can run on any thread; adding them is the game thread's.

#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/BackgroundTask.h"
#include "engine/core/EngineService.h"

namespace engine {
class Engine;
}  // namespace engine

namespace drill {

struct GameSounds {
    engine::SoundId drillLoop = 0;         // the motor and grinding, looped while the drill digs
    std::vector<engine::SoundId> ore;      // one per ore kind, shallow to deep, richer with depth
    engine::SoundId lifetimeTick = 0;      // a warning beep in the last seconds
    engine::SoundId lifetimeLastTick = 0;  // the last second's, higher
    engine::SoundId explosion = 0;
    engine::SoundId tallyPanel = 0;  // a row of the tally slides in
    engine::SoundId tallyCount = 0;  // one tick of its counting
    engine::SoundId coin = 0;        // money arriving in the counter
    engine::SoundId purchase = 0;
    engine::SoundId refused = 0;
    engine::SoundId launch = 0;  // the tap that throws the drill in
    engine::SoundId finish = 0;  // the finish line's fanfare
    engine::SoundId click = 0;   // any button

    // Every sound's samples; `ids` names each sound by its index in `samples`.
    struct Made;
    // Makes every sound, `oreKinds` ore sounds among them.
    static Made make(int oreKinds);
    // Adds what make() made to the mixer: the sounds as the mixer names them.
    static GameSounds add(engine::Mixer& mixer, Made made);
    // Both at once.
    static GameSounds create(engine::Mixer& mixer, int oreKinds);
};

struct GameSounds::Made {
    GameSounds ids;
    std::vector<std::vector<float>> samples;
};

// The sounds being made beside the game thread, from as early as the game's configuration is
// known (the window starts them before it opens, so they are done by its first frame); the
// sound system starts them itself where nobody did, and takes them when it needs them.
class SoundMaking : public engine::EngineService {
public:
    static SoundMaking& of(engine::Engine& engine);  // adds it on first use
    ~SoundMaking() override;

    // Starts making the sounds for `oreKinds` ore kinds, unless that is under way already.
    void start(int oreKinds);
    // Whether take() would not wait.
    bool finished() const;
    // The sounds for `oreKinds` (waits for them; made here if asked for other kinds or none
    // were started). Once: a second take() starts again.
    GameSounds::Made take(int oreKinds);

private:
    int oreKinds_ = -1;
    GameSounds::Made made_;
    std::unique_ptr<engine::BackgroundTask> making_;  // writes made_ until it is done
};

}  // namespace drill
