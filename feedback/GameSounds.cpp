/*
 * Synthesises the game's sound effects as sample buffers and registers them with the mixer. The
 * work is split in two: make() renders everything without a mixer and names each sound by its
 * index, and add() later swaps those indices for the mixer's own ids. SoundMaking runs the first
 * half on a background task, and take() hands over the result, rendering on the calling thread
 * when there is no usable task. The task writes made_, so nothing may read that member before
 * waiting for it.
 */
#include "feedback/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"

namespace drill {

namespace {

using engine::synth::Layer;
using engine::synth::Wave;

// Semitones above a base pitch.
float note(float base, float semitones) {
    // Twelve semitones double the frequency: note(523.25, 12) is 1046.5, and note(523.25, 7) is
    // about 784.
    return base * std::pow(2.0f, semitones / 12.0f);
}

std::vector<float> motorLoop() {
    // A low motor hum with a grinding band of noise; the pitch of the whole follows the speed.
    return engine::synth::renderLoop({Layer{.wave = Wave::Saw, .frequency = 55, .gain = 0.22f},
                                      Layer{.wave = Wave::Square, .frequency = 110, .gain = 0.06f},
                                      Layer{.wave = Wave::Noise, .gain = 0.35f, .lowPass = 900},
                                      Layer{.wave = Wave::Noise, .gain = 0.08f, .lowPass = 4000}},
                                     0.5f);
}

// A bright pick-up chime: deeper kinds sound higher, with more partials and a second note.
std::vector<float> oreChime(int kind, int kinds) {
    // Kinds count from 0, so depth runs from 0 for the first to 1 for the last: kind 1 of 5 gives
    // 0.25. A single kind gets 0 instead of a division by zero.
    const float depth = kinds > 1 ? static_cast<float>(kind) / (kinds - 1) : 0.0f;
    // Rounding keeps the pitch on a whole semitone. Kind 1 of 5 is 0.25 * 12 = 3 semitones up,
    // about 622 Hz.
    const float base = note(523.25f, std::round(depth * 12.0f));  // C5 up to an octave higher
    // Depth also lengthens the chime from 0.22 to 0.47 seconds and slows its decay from 14 to 8.
    // The cast drops the fraction, so overtones climb in whole steps from 1 to 5.
    std::vector<Layer> layers{Layer{.wave = Wave::Sine,
                                    .seconds = 0.22f + 0.25f * depth,
                                    .frequency = base,
                                    .gain = 0.28f,
                                    .decay = 14.0f - 6.0f * depth,
                                    .overtones = 1 + static_cast<int>(depth * 4.0f)},
                              Layer{.wave = Wave::Noise,
                                    .seconds = 0.03f,
                                    .gain = 0.18f,
                                    .attack = 0.001f,
                                    .decay = 60.0f,
                                    .lowPass = 3000}};
    // Integer division sets the threshold: with 5 kinds it is 1, so only kind 0 goes without the
    // fifth. With one or two kinds it is 0 and every kind has it.
    if (kind >= kinds / 3)  // from the middle kinds on, a fifth follows
        layers.push_back(Layer{.wave = Wave::Sine,
                               .start = 0.06f,
                               .seconds = 0.25f + 0.3f * depth,
                               .frequency = note(base, 7),
                               .gain = 0.2f,
                               .decay = 10.0f - 4.0f * depth,
                               .overtones = 1 + static_cast<int>(depth * 3.0f)});
    // With 5 kinds the threshold is 10 / 3 = 3, so kinds 3 and 4 add the octave. With one kind it
    // is 0, so that kind gets all the layers although its depth is 0.
    if (kind >= (2 * kinds) / 3)  // the deepest kinds add the octave, with a shimmer
        layers.push_back(Layer{.wave = Wave::Sine,
                               .start = 0.12f,
                               .seconds = 0.45f,
                               .frequency = note(base, 12),
                               .gain = 0.16f,
                               .decay = 5.0f,
                               .overtones = 2,
                               .vibrato = 0.01f});
    return engine::synth::render(layers);
}

// The thump and both bursts of noise start together; the rumble enters at 0.1 seconds and ends
// last, at 2.1.
std::vector<float> blast() {
    return engine::synth::render({
        // The thump: a sine falling from 120 Hz to 35 Hz.
        Layer{.wave = Wave::Sine,
              .seconds = 1.0f,
              .frequency = 120,
              .frequencyEnd = 35,
              .gain = 0.9f,
              .attack = 0.002f,
              .decay = 3.5f},
        // The blast: loud noise, darkening.
        Layer{.wave = Wave::Noise,
              .seconds = 1.6f,
              .gain = 0.9f,
              .attack = 0.001f,
              .decay = 3.0f,
              .lowPass = 1800,
              .seed = 7},
        Layer{.wave = Wave::Noise,
              .seconds = 0.25f,
              .gain = 0.5f,
              .attack = 0.001f,
              .decay = 14.0f,
              .lowPass = 7000,
              .seed = 11},
        // The rumble that rolls on.
        Layer{.wave = Wave::Noise,
              .start = 0.1f,
              .seconds = 2.0f,
              .gain = 0.45f,
              .attack = 0.05f,
              .decay = 1.6f,
              .lowPass = 250,
              .seed = 13},
    });
}

}  // namespace

// Uses only its argument and local data, which is what lets SoundMaking run it off the game
// thread. The ids it returns are indices into made.samples and mean nothing to a mixer until add()
// has translated them.
GameSounds::Made GameSounds::make(int oreKinds) {
    Made made;
    GameSounds& s = made.ids;
    // Returns the index of the buffer just stored. The motor loop gets 0, the ore sounds follow
    // from 1, and with 5 kinds the lifetime tick gets 6.
    const auto keep = [&made](std::vector<float> samples) {
        made.samples.push_back(std::move(samples));
        return static_cast<engine::SoundId>(made.samples.size() - 1);
    };
    s.drillLoop = keep(motorLoop());
    // A zero or negative count leaves the ore list empty, so code that picks an ore sound by kind
    // must check its size.
    for (int k = 0; k < std::max(0, oreKinds); ++k) s.ore.push_back(keep(oreChime(k, oreKinds)));
    s.lifetimeTick = keep(engine::synth::render({Layer{
        .wave = Wave::Square, .seconds = 0.12f, .frequency = 880, .gain = 0.18f, .decay = 18.0f}}));
    // 1175 Hz is about five semitones above the ordinary tick's 880, and the sine adds the octave
    // below it.
    s.lifetimeLastTick = keep(engine::synth::render(
        {Layer{.wave = Wave::Square,
               .seconds = 0.3f,
               .frequency = 1175,
               .gain = 0.22f,
               .decay = 8.0f},
         Layer{
             .wave = Wave::Sine, .seconds = 0.3f, .frequency = 587, .gain = 0.2f, .decay = 8.0f}}));
    s.explosion = keep(blast());
    // The tone enters at 0.12 seconds, while the noise is still sounding, and sweeps up from 660
    // to 990 Hz.
    s.tallyPanel = keep(engine::synth::render({Layer{.wave = Wave::Noise,
                                                     .seconds = 0.22f,
                                                     .gain = 0.25f,
                                                     .attack = 0.08f,
                                                     .decay = 12.0f,
                                                     .lowPass = 2500,
                                                     .seed = 3},
                                               Layer{.wave = Wave::Sine,
                                                     .start = 0.12f,
                                                     .seconds = 0.12f,
                                                     .frequency = 660,
                                                     .frequencyEnd = 990,
                                                     .gain = 0.22f,
                                                     .decay = 20.0f}}));
    s.tallyCount = keep(engine::synth::render({Layer{.wave = Wave::Triangle,
                                                     .seconds = 0.04f,
                                                     .frequency = 1760,
                                                     .gain = 0.14f,
                                                     .attack = 0.001f,
                                                     .decay = 60.0f}}));
    // The second note is five semitones up, about 1318.5 Hz, and starts at 0.07 seconds, just
    // before the first ends at 0.08.
    s.coin = keep(engine::synth::render({Layer{.wave = Wave::Sine,
                                               .seconds = 0.08f,
                                               .frequency = note(987.77f, 0),
                                               .gain = 0.22f,
                                               .attack = 0.001f,
                                               .decay = 25.0f,
                                               .overtones = 2},
                                         Layer{.wave = Wave::Sine,
                                               .start = 0.07f,
                                               .seconds = 0.35f,
                                               .frequency = note(987.77f, 5),
                                               .gain = 0.25f,
                                               .attack = 0.001f,
                                               .decay = 9.0f,
                                               .overtones = 2}}));
    // Three rising notes of a major chord, 0.08 seconds apart; the first two last 0.1, so each
    // overlaps the next slightly, and the last is held.
    s.purchase = keep(engine::synth::render({Layer{.wave = Wave::Triangle,
                                                   .seconds = 0.1f,
                                                   .frequency = 523.25f,
                                                   .gain = 0.3f,
                                                   .decay = 15.0f},
                                             Layer{.wave = Wave::Triangle,
                                                   .start = 0.08f,
                                                   .seconds = 0.1f,
                                                   .frequency = 659.25f,
                                                   .gain = 0.3f,
                                                   .decay = 15.0f},
                                             Layer{
                                                 .wave = Wave::Triangle,
                                                 .start = 0.16f,
                                                 .seconds = 0.35f,
                                                 .frequency = 783.99f,
                                                 .gain = 0.3f,
                                                 .decay = 7.0f,
                                             },
                                             Layer{.wave = Wave::Noise,
                                                   .seconds = 0.05f,
                                                   .gain = 0.12f,
                                                   .decay = 40.0f,
                                                   .lowPass = 5000,
                                                   .seed = 5}}));
    // Two falling notes; the first ends at 0.12 seconds and the second starts at 0.13, so a short
    // gap separates them.
    s.refused = keep(engine::synth::render(
        {Layer{
             .wave = Wave::Square, .seconds = 0.12f, .frequency = 196, .gain = 0.2f, .decay = 6.0f},
         Layer{.wave = Wave::Square,
               .start = 0.13f,
               .seconds = 0.2f,
               .frequency = 147,
               .gain = 0.2f,
               .decay = 6.0f}}));
    s.launch = keep(engine::synth::render({Layer{.wave = Wave::Noise,
                                                 .seconds = 0.35f,
                                                 .gain = 0.3f,
                                                 .attack = 0.05f,
                                                 .decay = 6.0f,
                                                 .lowPass = 1500,
                                                 .seed = 9},
                                           Layer{.wave = Wave::Sine,
                                                 .seconds = 0.3f,
                                                 .frequency = 220,
                                                 .frequencyEnd = 660,
                                                 .gain = 0.25f,
                                                 .decay = 5.0f}}));
    std::vector<Layer> fanfare;
    // Semitones of a major chord with its octave on top. The notes start at 0, 0.11, 0.22 and 0.33
    // seconds, and the last one is held for 0.9.
    const float steps[] = {0, 4, 7, 12};
    for (int i = 0; i < 4; ++i)
        fanfare.push_back(Layer{.wave = Wave::Saw,
                                .start = 0.11f * i,
                                .seconds = i == 3 ? 0.9f : 0.16f,
                                .frequency = note(523.25f, steps[i]),
                                .gain = 0.2f,
                                .decay = i == 3 ? 2.5f : 8.0f,
                                .lowPass = 3500});
    // An octave below the chord's base, this note starts at 0.33 seconds, together with the last
    // of the four (3 * 0.11). If the spacing changes, this start must change too.
    fanfare.push_back(Layer{.wave = Wave::Sine,
                            .start = 0.33f,
                            .seconds = 0.9f,
                            .frequency = note(261.63f, 0),
                            .gain = 0.3f,
                            .decay = 2.5f,
                            .overtones = 2});
    s.finish = keep(engine::synth::render(fanfare));
    s.click = keep(engine::synth::render({Layer{.wave = Wave::Sine,
                                                .seconds = 0.05f,
                                                .frequency = 1200,
                                                .frequencyEnd = 700,
                                                .gain = 0.25f,
                                                .attack = 0.001f,
                                                .decay = 50.0f}}));
    return made;
}

// Takes Made by value because the buffers are moved out of it. They are added in order, so ids[i]
// becomes the mixer's id for samples[i].
GameSounds GameSounds::add(engine::Mixer& mixer, Made made) {
    std::vector<engine::SoundId> ids;
    for (std::vector<float>& samples : made.samples)
        ids.push_back(mixer.addSound(std::move(samples)));
    GameSounds s = std::move(made.ids);
    // Every single SoundId field has to be in this list. One left out would keep its index from
    // make() and could name a different sound in the mixer.
    for (engine::SoundId* id :
         {&s.drillLoop, &s.lifetimeTick, &s.lifetimeLastTick, &s.explosion, &s.tallyPanel,
          &s.tallyCount, &s.coin, &s.purchase, &s.refused, &s.launch, &s.finish, &s.click})
        *id = ids[*id];
    // The ore sounds are a vector of their own and are translated the same way, keeping their
    // order by kind.
    for (engine::SoundId& id : s.ore) id = ids[id];
    return s;
}

GameSounds GameSounds::create(engine::Mixer& mixer, int oreKinds) {
    return add(mixer, make(oreKinds));
}

SoundMaking& SoundMaking::of(engine::Engine& engine) {
    if (SoundMaking* making = engine.findService<SoundMaking>()) return *making;
    return engine.addService<SoundMaking>();
}

// Members are destroyed in reverse order of declaration, so making_ goes before made_, the member
// its task writes. Swapping the two declarations would break that.
SoundMaking::~SoundMaking() = default;  // waits for the making

void SoundMaking::start(int oreKinds) {
    // A pending or finished task blocks a new one until take() clears it, even if this call names
    // another count; take() deals with the mismatch.
    if (making_) return;
    oreKinds_ = oreKinds;
    // The task holds this and writes made_, so the service must stay in place and leave made_
    // alone until the task is done.
    making_ = std::make_unique<engine::BackgroundTask>(
        [this, oreKinds] { made_ = GameSounds::make(oreKinds); });
}

bool SoundMaking::finished() const {
    // False when nothing was started, because take() would then have to render the sounds itself.
    return making_ && making_->finished();
}

GameSounds::Made SoundMaking::take(int oreKinds) {
    // Dropping the task leads into the next line, which renders the right number of ore sounds on
    // the calling thread.
    if (making_ && oreKinds_ != oreKinds) making_.reset();  // made for other kinds: not used
    if (!making_) return GameSounds::make(oreKinds);
    // The wait must come before made_ is read. Clearing the task afterwards lets start() work
    // again and keeps a second take() from returning the emptied made_.
    making_->wait();
    making_.reset();
    return std::move(made_);
}

}  // namespace drill
