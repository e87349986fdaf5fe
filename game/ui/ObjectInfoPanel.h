// The small window over a level object that shows how far its work or its
// construction has come, or how many lives a building has left.
#pragma once

#include "engine/ui/Window.h"

namespace velmara::ui {
class Image;
class Progess;
}

namespace ruvo {

class ObjectInfoPanel : public velmara::ui::Window {
public:
    // progressLook: the work bar (set) or the lives bar (clear).
    explicit ObjectInfoPanel(bool progressLook);
    ~ObjectInfoPanel() override;

    // The bar shows value (0..1); the panel stands a little up-left of the
    // point, so that the point is about the middle of its top edge.
    void setValue(velmara::ui::Point point, float value);
    // The panel has no controls: it only advances its pictures.
    using Window::update;
    void update(float dt);
    void draw() override;

    float value() const;

    static constexpr int32_t kOffsetX = -35;
    static constexpr int32_t kOffsetY = -9;

    // Children of the panel, held by it.
    velmara::ui::Image* image = nullptr;
    velmara::ui::Progess* bar = nullptr;
};

} // namespace ruvo
