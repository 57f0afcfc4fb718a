#pragma once
// Sounds made in code: a sound is a few layers (a tone or a noise, its pitch glide, its
// envelope and filter) summed into one mono buffer at the mixer's rate. Cheap enough to make a
// whole game's effects at start-up in a few milliseconds, and no recorded files to ship.
//
//   using engine::synth::Layer;
//   std::vector<float> pop = engine::synth::render({
//       Layer{.wave = Wave::Sine, .seconds = 0.12f, .frequency = 880, .frequencyEnd = 1320}});

#include <cstdint>
#include <vector>

namespace engine::synth {

enum class Wave : std::uint8_t { Sine, Triangle, Square, Saw, Noise };

struct Layer {
    Wave wave = Wave::Sine;
    float start = 0.0f;         // seconds from the sound's start
    float seconds = 0.2f;       // the layer's length
    float frequency = 440.0f;   // Hz at its start (for noise: none)
    float frequencyEnd = 0.0f;  // Hz at its end, glided exponentially; 0 keeps the start
    float gain = 0.5f;
    float attack = 0.004f;   // seconds of linear rise
    float decay = 8.0f;      // exponential fall after the attack, per second; 0 holds
    int overtones = 0;       // extra partials k = 2.., each at 1/k (a richer, brighter tone)
    float lowPass = 0.0f;    // Hz of a one-pole low pass over the layer; 0 none
    float vibrato = 0.0f;    // depth, a share of the frequency, at 6 Hz
    std::uint32_t seed = 1;  // the noise's
};

// All layers summed. The end of each layer fades over a few milliseconds, so nothing clicks.
std::vector<float> render(const std::vector<Layer>& layers);

// A seamless loop `seconds` long: each tone is tuned to a whole number of cycles over the
// loop, and nothing fades in or out (decay and attack are ignored).
std::vector<float> renderLoop(const std::vector<Layer>& layers, float seconds);

}  // namespace engine::synth
