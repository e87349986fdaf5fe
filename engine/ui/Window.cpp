// Aligned windows and their event queues.
#include "engine/ui/Window.h"

#include "engine/ui/Drawing.h"

namespace velmara::ui {

namespace {

// Where one axis of a widget of length size goes inside container by the
// two alignment bits of that axis.
int32_t alignAxis(uint32_t bits, uint32_t low, uint32_t high, int32_t anchor, int32_t container, int32_t size)
{
    // The arithmetic is 64-bit, so container minus size cannot overflow. With container 800 and
    // size 200, room is 600: centred gives 300, and the high side gives 600.
    const int64_t room = int64_t(container) - size;
    int64_t place = anchor;
    if ((bits & low) && (bits & high))
        place = room / 2;
    else if (bits & low)
        place = 0;
    else if (bits & high)
        place = room;
    // A result outside the int32 range is clamped to the nearest end.
    if (place < INT32_MIN)
        return INT32_MIN;
    if (place > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(place);
}

} // namespace

Window::Window() = default;

Window::~Window() = default;

void Window::setPosition(Point point)
{
    // The anchor is kept apart from position because an aligned draw overwrites position. Axes
    // without alignment bits fall back to the anchor.
    anchor = point;
    position = point;
}

void Window::update(float dt, Point cursor)
{
    // The queue is emptied before the tree is updated, so afterwards it holds only what was
    // emitted in this update.
    m_events.clear();
    Widget::update(dt, cursor);
}

void Window::draw()
{
    if (!isVisible())
        return;
    // Alignment is recomputed on every draw, so the window follows the size of the current target.
    if (alignment != 0)
        position = getAlignedPosition();
    Widget::draw();
}

void Window::onEvent(uint32_t code, Widget* sender)
{
    // clear keeps the capacity, so this reserve sizes the queue from the descendant count only on
    // the first event.
    if (m_events.capacity() == 0)
        m_events.reserve(countDescendants());
    // The sender is stored without a reference, so it may be read only while this frame's events
    // are handled.
    m_events.push_back(Event{code, sender});
}

Point Window::getAlignedPosition() const
{
    const Size container = targetSize();
    return Point{alignAxis(alignment, ALIGN_LEFT, ALIGN_RIGHT, anchor.x, container.width, size.width),
                 alignAxis(alignment, ALIGN_TOP, ALIGN_BOTTOM, anchor.y, container.height, size.height)};
}

} // namespace velmara::ui
