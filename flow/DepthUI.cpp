/*
 * Draws the depth meter from the numbers it is given, skipping widgets that are not set.
 */
#include "flow/DepthUI.h"

#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"

namespace drill {

namespace {
glm::vec3 placeOf(const engine::Widget& w) {
    return {w.rect.x, w.rect.y, 0.0f};
}
}  // namespace

// Has to run before the first UpdateDepthBarFill, which moves the icon between the two places
// recorded here.
void DepthUI::Subscribe() {
    if (depthBarDrillIcon) drillIconInitPosition = placeOf(*depthBarDrillIcon);
    if (drillIconEndPoint) drillIconEndPosition = placeOf(*drillIconEndPoint);
}

void DepthUI::SetDepthText(float depth) {
    if (depthText) depthText->text = engine::formatPlain(depth);
}

void DepthUI::UpdateDepthBarFill(float depth, float maxDepth) {
    // A full-scale depth of zero or less (a designer's slip) leaves the meter empty.
    const float f = maxDepth > 0.0f ? depth / maxDepth : 0.0f;
    if (depthBarFill) depthBarFill->setFillAmount(f);
    if (depthBarDrillIcon) {
        // The share is not clamped: depth 50 of 40 gives 1.25, a quarter of the way past the end.
        const glm::vec3 at =
            drillIconInitPosition + (drillIconEndPosition - drillIconInitPosition) * f;
        depthBarDrillIcon->rect.x = at.x;
        depthBarDrillIcon->rect.y = at.y;
    }
}

}  // namespace drill
