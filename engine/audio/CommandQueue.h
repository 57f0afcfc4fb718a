#pragma once
// Inside of the mixer (game code includes engine/audio/Audio.h): a fixed ring of commands from
// one writer thread (the game's) to one reader thread (the audio device's). Neither side
// allocates or waits; a full ring refuses the command and the writer counts it as dropped.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace engine {

template <class T, std::size_t N>
class CommandQueue {
    static_assert((N & (N - 1)) == 0, "the capacity is a power of two");

public:
    // Writer side. False when the ring is full.
    bool push(const T& item) {
        const std::uint32_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == N) return false;
        items_[head & (N - 1)] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    // Reader side. False when the ring is empty.
    bool pop(T& item) {
        const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        item = items_[tail & (N - 1)];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, N> items_{};
    alignas(64) std::atomic<std::uint32_t> head_{0};
    alignas(64) std::atomic<std::uint32_t> tail_{0};
};

}  // namespace engine
