#pragma once
// The depth meter: the depth as a number, a bar that fills towards full depth, and a small drill
// icon that slides along the bar (and past its end when the drill goes deeper).

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "framework/UIScreen.h"

namespace engine {
class Image;
class Text;
class Widget;
}  // namespace engine

namespace drill {

class DepthUI : public UIScreen {
public:
    // Set by the scene builder. The icon and the end point share a parent widget; positions
    // are taken in that parent's frame.
    engine::Handle<engine::Text> depthText;
    engine::Handle<engine::Image> depthBarFill;
    engine::Handle<engine::Image> depthBarDrillIcon;
    engine::Handle<engine::Widget> drillIconEndPoint;

    // Recorded by Subscribe: where the icon stands at zero and at full depth.
    glm::vec3 drillIconInitPosition{0.0f};
    glm::vec3 drillIconEndPosition{0.0f};

    void Subscribe() override;
    void SetDepthText(float depth);
    void UpdateDepthBarFill(float depth, float maxDepth);
};

}  // namespace drill
