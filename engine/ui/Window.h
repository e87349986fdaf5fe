// The container widget of screens, panels and dialogs: placed by an anchor
// or aligned inside the current target, and the collector of the events
// that its descendants emit.
#pragma once

#include "engine/ui/Widget.h"

#include <cstdint>
#include <vector>

namespace velmara::ui {

// Alignment bits; both bits of a pair centre on that axis, 0 keeps the anchor.
constexpr uint32_t ALIGN_LEFT = 1;
constexpr uint32_t ALIGN_RIGHT = 2;
constexpr uint32_t ALIGN_CENTER = 3;
constexpr uint32_t ALIGN_TOP = 4;
constexpr uint32_t ALIGN_BOTTOM = 8;
constexpr uint32_t ALIGN_MIDDLE = 12;

class Window : public Widget {
public:
    struct Event {
        uint32_t code;
        Widget* sender;  // not a counted reference: valid during this frame's handling
    };

    Window();
    ~Window() override;

    void setPosition(Point point) override;
    // Empties the queue, then updates the tree. A derived window calls this
    // first and then reads what its descendants emitted in this update.
    void update(float dt, Point cursor) override;
    // Aligns itself first when it has an alignment.
    void draw() override;
    // Queues the event; it climbs no further.
    void onEvent(uint32_t code, Widget* sender) override;

    // The anchor, or for each aligned axis the place inside the render
    // target bound last (the back buffer when none is).
    Point getAlignedPosition() const;

    const std::vector<Event>& events() const { return m_events; }
    // Forgets what the descendants emitted, so that nothing of it is read
    // as if it had happened in the next update.
    void clearEvents() { m_events.clear(); }

    Point anchor{0, 0};
    uint32_t alignment = 0;

protected:
    std::vector<Event> m_events;
};

} // namespace velmara::ui
