/*
 * Turns layer recipes into sample buffers. render and renderLoop both go through addLayer, which
 * runs a tone or noise source, then a one-pole filter, then the envelope, and adds the result to
 * the shared buffer. Phase, noise and filter state are local to each addLayer call, so layers meet
 * only by addition. The sum is neither clipped nor normalised.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/Mixer.h"

namespace engine::synth {

namespace {

constexpr float kRate = static_cast<float>(Mixer::kSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kEdgeSeconds = 0.004f;

// phase is in cycles, not radians: the triangle gives -1 at 0, 0 at 0.25 and 1 at 0.5. Sine
// partials are added at 1/k without normalising, so overtones can push the result past 1. Noise
// comes from addLayer, hence the 0 here.
float wave(Wave w, float phase, int overtones) {
    switch (w) {
        case Wave::Sine: {
            float s = std::sin(kTwoPi * phase);
            for (int k = 2; k <= overtones + 1; ++k) s += std::sin(kTwoPi * phase * k) / k;
            return s;
        }
        case Wave::Triangle:
            return 4.0f * std::abs(phase - std::floor(phase + 0.5f)) - 1.0f;
        case Wave::Square:
            return phase - std::floor(phase) < 0.5f ? 0.7f : -0.7f;
        case Wave::Saw:
            return 2.0f * (phase - std::floor(phase + 0.5f)) * 0.7f;
        case Wave::Noise:
            return 0.0f;
    }
    return 0.0f;
}

void addLayer(std::vector<float>& out, const Layer& layer, bool loop, float loopSeconds) {
    const auto first = static_cast<std::size_t>(std::max(0.0f, layer.start) * kRate);
    const auto count = static_cast<std::size_t>(std::max(0.0f, layer.seconds) * kRate);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    float f0 = layer.frequency;
    float f1 = layer.frequencyEnd > 0.0f ? layer.frequencyEnd : f0;
    // For example, 440.3 Hz over 0.5 s is 220.15 cycles, which rounds to 220 and plays at 440 Hz.
    if (loop) {
        // Whole cycles over the loop: the last sample runs into the first.
        f0 = std::max(1.0f, std::round(f0 * loopSeconds)) / loopSeconds;
        f1 = f0;
    }
    std::uint32_t noise = layer.seed * 747796405u + 2891336453u;
    float filtered = 0.0f;
    // Without a low pass alpha is 1 and the filter passes samples unchanged; 1000 Hz gives about
    // 0.12.
    const float alpha =
        layer.lowPass > 0.0f ? 1.0f - std::exp(-kTwoPi * layer.lowPass / kRate) : 1.0f;
    double phase = 0.0;
    const float edge = kEdgeSeconds * kRate;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float along = count > 1 ? static_cast<float>(i) / (count - 1) : 0.0f;
        float f = f0 * std::pow(f1 / f0, along);
        if (layer.vibrato > 0.0f) f *= 1.0f + layer.vibrato * std::sin(kTwoPi * 6.0f * t);
        float s;
        if (layer.wave == Wave::Noise) {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly and map to -1 up to just under 1.
            s = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
        } else {
            s = wave(layer.wave, static_cast<float>(phase), layer.overtones);
            phase += f / kRate;
            // Wrapping keeps the float cast precise, and whole-number overtones stay continuous
            // across the wrap.
            phase -= std::floor(phase);
        }
        filtered += (s - filtered) * alpha;
        float envelope = layer.gain;
        if (!loop) {
            envelope *= layer.attack > 0.0f ? std::min(1.0f, t / layer.attack) : 1.0f;
            if (layer.decay > 0.0f)
                envelope *= std::exp(-layer.decay * std::max(0.0f, t - layer.attack));
            // edge is about 192 samples, so the last sample is scaled to roughly 1/192.
            envelope *= std::min(1.0f, static_cast<float>(count - i) / edge);
        }
        out[first + i] += filtered * envelope;
    }
}

}  // namespace

std::vector<float> render(const std::vector<Layer>& layers) {
    std::vector<float> out;
    for (const Layer& layer : layers) addLayer(out, layer, false, 0.0f);
    return out;
}

std::vector<float> renderLoop(const std::vector<Layer>& layers, float seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate), 0.0f);
    for (Layer layer : layers) {
        layer.start = 0.0f;
        layer.seconds = seconds;
        addLayer(out, layer, true, seconds);
    }
    out.resize(static_cast<std::size_t>(seconds * kRate));
    return out;
}

}  // namespace engine::synth
