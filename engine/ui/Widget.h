// The node of the interface tree: every screen part, panel, dialog and
// control is a Widget placed relative to its parent.
#pragma once

#include "engine/core/String.h"
#include "engine/core/Unknown.h"
#include "engine/ui/Geometry.h"

#include <cstdint>
#include <vector>

namespace velmara::ui {

// Event codes of the engine's controls; game windows add codes of their own.
constexpr uint32_t EVENT_CLICKED = 1;
constexpr uint32_t EVENT_DRAG_ENDED = 2;
constexpr uint32_t EVENT_TOGGLED = 3;
constexpr uint32_t EVENT_VALUE_CHANGED = 4;

// Alpha below which a widget that is not fading in counts as hidden.
constexpr float VISIBLE_ALPHA = 0.01f;

// Reference-counted. Each child in the list holds one reference; the parent
// link holds none, so a parent never outlives being pointed at: losing a
// parent clears the link.
class Widget : public Unknown {
public:
    Widget();
    ~Widget() override;

    virtual void setPosition(Point point);
    // cursor is in the parent's coordinates.
    virtual void update(float dt, Point cursor);
    virtual void draw();
    virtual void updateAppearance();
    // Passes the event to the parent with this widget as the sender when
    // none is given yet, so it climbs to the first Window on the way up.
    virtual void onEvent(uint32_t code, Widget* sender);
    virtual void onShow(bool shown);

    // Starts showing or hiding over duration seconds (at once for 0), then
    // settles the widget without any cursor over it.
    void fade(bool show, float duration);
    // alpha >= 0.01 or fading in. Hidden widgets are neither updated nor
    // drawn, nor are their children.
    bool isVisible() const;
    // The widget and every parent up the chain are visible.
    static bool isShownWithParents(const Widget* widget);
    // opacity x alpha, times the parent's effective alpha.
    float getEffectiveAlpha() const;
    Point getAbsolutePosition() const;
    // local is in this widget's coordinates: 0 <= x < width, 0 <= y < height.
    bool isInside(Point local) const;
    // Stores the flag and shows the look that goes with it.
    void setEnabled(bool on);

    // Appends with a reference; nothing when listed already. The child's
    // parent link is left as it is.
    void addChild(Widget* child);
    // Drops the first occurrence and its reference; a child whose parent
    // is this widget loses its parent link.
    void removeChild(Widget* child);
    // Moves child under newParent (null: under none), the new parent taking
    // its reference before the old one drops its own.
    static void setParent(Widget* child, Widget* newParent);
    // Last child first, each losing its parent link and its reference.
    void removeAllChildren();
    uint32_t countDescendants() const;
    // This widget when its name matches, else the first match depth-first.
    Widget* findChild(const char* text);
    Widget* findMenuButton();

    Widget* parent() const { return m_parent; }
    const std::vector<Widget*>& children() const { return m_children; }

    Point position{0, 0};
    Size size{0, 0};
    uint8_t enabled = 1;
    float alpha = 1.0f;
    float fadeSpeed = 0.0f;  // alpha per second
    float opacity = 1.0f;
    String name;

private:
    // True when target is this widget or lies anywhere below it in the
    // child lists; listing an ancestor as a child would make the tree a
    // loop that update and draw never leave.
    bool contains(const Widget* target) const;

    Widget* m_parent = nullptr;
    std::vector<Widget*> m_children;
};

} // namespace velmara::ui
