#pragma once
// A flying reward label: it shows an amount, fades out and drifts toward the money label, and
// removes itself once it is invisible.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace drill {

class RewardMoney : public engine::Cloneable<RewardMoney> {
public:
    // Set in the template; a copy points at its own parts.
    engine::Handle<engine::CanvasGroup> canvasGroup;
    engine::Handle<engine::Text> moneyText;

    // moveSpeed is the travel time in seconds. The label is removed fadeDuration + 0.5 s
    // after this call, wherever it then is.
    void Init(std::int32_t moneyValue, float fadeDuration, glm::vec2 targetPosition,
              float moveSpeed);
    engine::Routine Co_Destruction(float time);

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace drill
