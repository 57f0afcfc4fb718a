#pragma once
// The nine callbacks a game state delivers to its systems.

#include <cstdint>

namespace drill {

// One value per callback, used to index a system's table of overridden callbacks.
enum class SystemCallback : uint8_t {
    OnGameStart,
    OnStateEnter,
    OnInit,
    OnUpdate,
    OnLateUpdate,
    OnFixedUpdate,
    OnCustomTick,
    OnStateExit,
    OnGameEnd,
};
inline constexpr int kSystemCallbackCount = 9;

class IGameSystem {
public:
    virtual ~IGameSystem() = default;
    virtual void OnGameStart() = 0;
    virtual void OnStateEnter() = 0;
    virtual void OnInit() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnLateUpdate() = 0;
    virtual void OnFixedUpdate() = 0;
    virtual void OnCustomTick() = 0;
    virtual void OnStateExit() = 0;
    virtual void OnGameEnd() = 0;
};

}  // namespace drill
