/*
 * Mixes mono sounds into a stereo stream, with control and mixing split between two threads. Calls
 * such as play() and setVoice() only fill in a command and push it onto the ring; render() drains
 * the ring, applies the commands to the voices and then mixes. The voices therefore belong to the
 * rendering side and need no lock. Sample data is not copied but read through a pointer into
 * sounds_, so it must stay in place while a voice plays.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Gains glide towards their targets in about 5 ms, so starts, stops and changes never click.
constexpr float kGlide = 1.0f / (0.005f * Mixer::kSampleRate);
// A gliding gain only approaches zero, so a stopping voice is freed once it falls below this.
constexpr float kSilent = 1e-4f;

// Soft limiter: untouched up to kKnee, then bent smoothly towards full scale, never past it.
constexpr float kKnee = 0.7f;
// An input of 1.0 gives over = 1 and comes out as 0.85; 1.3 gives over = 2 and comes out as 0.9.
float limit(float x) {
    const float a = std::abs(x);
    if (a <= kKnee) return x;
    const float over = (a - kKnee) / (1.0f - kKnee);
    return std::copysign(kKnee + (1.0f - kKnee) * over / (1.0f + over), x);
}

}  // namespace

SoundId Mixer::addSound(std::vector<float> samples) {
    const std::size_t n = soundCount_.load(std::memory_order_relaxed);
    if (n >= kMaxSounds) throw std::length_error("the mixer holds at most 128 sounds");
    sounds_[n] = std::move(samples);
    // Raised after the samples are in place, with release order, so a thread that reads the count
    // with acquire finds the sound filled.
    soundCount_.store(n + 1, std::memory_order_release);
    return static_cast<SoundId>(n);
}

void Mixer::send(const Command& command) {
    if (!commands_.push(command)) ++dropped_;
}

VoiceId Mixer::play(SoundId sound, float gain, float pitch, bool loop) {
    // An empty sound must not become a voice: render() would wrap a looping one by a length of
    // zero.
    if (sound >= soundCount() || sounds_[sound].empty()) return kNoVoice;
    const VoiceId id = nextVoice_++;
    // kNoVoice marks a free slot in render(), so the counter skips it when it wraps round.
    if (nextVoice_ == kNoVoice) nextVoice_ = 1;
    Command c;
    c.kind = Command::Kind::Play;
    c.loop = loop;
    c.voice = id;
    c.data = sounds_[sound].data();
    c.length = static_cast<std::uint32_t>(sounds_[sound].size());
    c.gain = std::max(0.0f, gain);
    // The floor keeps the position moving forward and the division by pitch in freeVoice()
    // defined.
    c.pitch = std::max(0.01f, pitch);
    // If the ring is full the id is still returned, but no voice carries it and later calls with
    // it find nothing.
    send(c);
    return id;
}

void Mixer::setVoice(VoiceId voice, float gain, float pitch) {
    if (voice == kNoVoice) return;
    Command c;
    c.kind = Command::Kind::Set;
    c.voice = voice;
    c.gain = std::max(0.0f, gain);
    c.pitch = std::max(0.01f, pitch);
    send(c);
}

void Mixer::stop(VoiceId voice) {
    if (voice == kNoVoice) return;
    Command c;
    c.kind = Command::Kind::Stop;
    c.voice = voice;
    send(c);
}

void Mixer::stopAll() {
    Command c;
    c.kind = Command::Kind::StopAll;
    send(c);
}

void Mixer::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    Command c;
    c.kind = Command::Kind::Master;
    c.gain = master_;
    send(c);
}

Mixer::Voice* Mixer::find(VoiceId id) noexcept {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

// Takes a free slot, else the one-shot that ends soonest in output time: 1000 samples left at
// pitch 2 count as 500 and go before 600 left at pitch 1. Loops are not taken over, so the result
// is null when every slot holds one, and apply() then skips the sound.
Mixer::Voice* Mixer::freeVoice() noexcept {
    Voice* best = nullptr;
    double bestLeft = 0.0;
    for (Voice& v : voices_) {
        if (v.id == kNoVoice) return &v;
        if (v.loop) continue;
        const double left = (v.length - v.position) / v.pitch;
        if (!best || left < bestLeft) {
            best = &v;
            bestLeft = left;
        }
    }
    return best;
}

void Mixer::apply(const Command& c) noexcept {
    switch (c.kind) {
        case Command::Kind::Play:
            if (Voice* v = freeVoice()) {
                *v = Voice{};
                v->id = c.voice;
                v->data = c.data;
                v->length = c.length;
                v->gain = c.gain;  // one-shots start at full gain: their attack is in the sound
                v->targetGain = c.gain;
                v->pitch = c.pitch;
                v->loop = c.loop;
                if (c.loop) v->gain = 0.0f;  // a loop fades in from wherever it starts
            }
            break;
        case Command::Kind::Set:
            // A stopping voice ignores new settings; a raised target would keep it from fading out
            // and freeing its slot.
            if (Voice* v = find(c.voice); v && !v->stopping) {
                v->targetGain = c.gain;
                v->pitch = c.pitch;
            }
            break;
        case Command::Kind::Stop:
            if (Voice* v = find(c.voice)) {
                v->stopping = true;
                v->targetGain = 0.0f;
            }
            break;
        case Command::Kind::StopAll:
            for (Voice& v : voices_) {
                v.stopping = v.id != kNoVoice;
                v.targetGain = 0.0f;
            }
            break;
        case Command::Kind::Master:
            masterTarget_ = c.gain;
            break;
    }
}

void Mixer::render(float* out, int frames) noexcept {
    // Commands are drained before mixing, so a change takes effect at the start of a block, not
    // inside it.
    Command c;
    while (commands_.pop(c)) apply(c);
    std::fill(out, out + 2 * std::max(0, frames), 0.0f);
    int active = 0;
    for (Voice& v : voices_) {
        if (v.id == kNoVoice) continue;
        for (int i = 0; i < frames; ++i) {
            auto at = static_cast<std::uint32_t>(v.position);
            if (at >= v.length) {
                if (!v.loop) {
                    v.id = kNoVoice;
                    break;
                }
                // The remainder keeps the fraction, so the loop stays in pitch: position 101.5 in
                // a sound of 100 samples becomes 1.5.
                v.position = std::fmod(v.position, static_cast<double>(v.length));
                at = static_cast<std::uint32_t>(v.position);
            }
            const float frac = static_cast<float>(v.position - at);
            // Reads between two samples: values 0.2 and 0.6 at fraction 0.25 give 0.3. Past the
            // last sample a loop blends into its first and a one-shot into silence.
            const float next = at + 1 < v.length ? v.data[at + 1] : (v.loop ? v.data[0] : 0.0f);
            const float sample = v.data[at] + (next - v.data[at]) * frac;
            v.gain += (v.targetGain - v.gain) * kGlide;
            out[2 * i] += sample * v.gain;
            v.position += v.pitch;
            // Only a stopping voice is freed for being quiet; one set to zero gain plays on and
            // can be raised again.
            if (v.stopping && v.gain < kSilent) {
                v.id = kNoVoice;
                break;
            }
        }
        if (v.id != kNoVoice) ++active;
    }
    // Master gain and limiter act on the sum of the voices, which so far sits in the left channel
    // only; the result goes to both.
    for (int i = 0; i < frames; ++i) {
        masterGain_ += (masterTarget_ - masterGain_) * kGlide;
        const float s = limit(out[2 * i] * masterGain_);
        out[2 * i] = s;
        out[2 * i + 1] = s;
    }
    activeVoices_.store(active, std::memory_order_relaxed);
}

}  // namespace engine
