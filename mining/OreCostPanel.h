#pragma once
// One row of the ore tally: the kind's icon, the number of pieces and their price. It sits on
// the row's own widget, which the tally slides in.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Image;
class Text;
class Widget;
}  // namespace engine

namespace drill {

class OreCostPanel : public engine::Component {
public:
    // Set by the scene builder.
    engine::Handle<engine::Text> oreCount;
    engine::Handle<engine::Text> cost;
    engine::Handle<engine::Image> icon;

    engine::Text* OreCount() const { return oreCount; }
    engine::Text* Cost() const { return cost; }
    engine::Image* Icon() const { return icon; }
    // The row's own widget: what slides in.
    engine::Widget* Widget() const;

    void SetIcon(const std::string& picture);
};

}  // namespace drill
