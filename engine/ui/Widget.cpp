// The widget tree: links, fades, events and the recursive update and draw.
#include "engine/ui/Widget.h"

#include <algorithm>

namespace velmara::ui {

Widget::Widget() = default;

Widget::~Widget()
{
    // The count is already 0 here, so the parent's list entry goes without
    // a release: the reference it stood for is the one that just ended.
    if (m_parent) {
        Widget* parent = m_parent;
        m_parent = nullptr;
        auto it = std::find(parent->m_children.begin(), parent->m_children.end(), this);
        if (it != parent->m_children.end())
            parent->m_children.erase(it);
    }
    removeAllChildren();
}

void Widget::setPosition(Point point)
{
    position = point;
}

void Widget::update(float dt, Point cursor)
{
    if (!isVisible())
        return;
    alpha = std::clamp(alpha + fadeSpeed * dt, 0.0f, 1.0f);
    if (m_children.empty())
        return;
    const Point local = subtractPoints(cursor, position);
    // A child's update may change this list (a window reacting to its
    // events, a child removing itself): walk it by index and keep the child
    // alive for the length of its own update.
    for (size_t i = 0; i < m_children.size(); ++i) {
        Widget* child = m_children[i];
        child->addRef();
        child->update(dt, local);
        child->release();
    }
}

void Widget::draw()
{
    if (!isVisible())
        return;
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->draw();
}

void Widget::updateAppearance() {}

void Widget::onEvent(uint32_t code, Widget* sender)
{
    if (m_parent)
        m_parent->onEvent(code, sender ? sender : this);
}

void Widget::onShow(bool) {}

void Widget::fade(bool show, float duration)
{
    if (duration <= 0.0f) {
        fadeSpeed = 0.0f;
        alpha = show ? 1.0f : 0.0f;
    } else {
        fadeSpeed = (show ? 1.0f : -1.0f) / duration;
    }
    onShow(show);
    update(0.0f, NO_CURSOR);
}

bool Widget::isVisible() const
{
    return alpha >= VISIBLE_ALPHA || fadeSpeed > 0.0f;
}

bool Widget::isShownWithParents(const Widget* widget)
{
    for (; widget; widget = widget->m_parent) {
        if (!widget->isVisible())
            return false;
    }
    return true;
}

float Widget::getEffectiveAlpha() const
{
    const float own = opacity * alpha;
    return m_parent ? own * m_parent->getEffectiveAlpha() : own;
}

Point Widget::getAbsolutePosition() const
{
    return m_parent ? addPoints(position, m_parent->getAbsolutePosition()) : position;
}

bool Widget::isInside(Point local) const
{
    return local.x >= 0 && local.x < size.width && local.y >= 0 && local.y < size.height;
}

void Widget::setEnabled(bool on)
{
    enabled = on ? 1 : 0;
    updateAppearance();
}

void Widget::addChild(Widget* child)
{
    if (!child || child->contains(this))
        return;
    if (std::find(m_children.begin(), m_children.end(), child) != m_children.end())
        return;
    m_children.push_back(child);
    child->addRef();
}

void Widget::removeChild(Widget* child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    m_children.erase(it);
    // A child left pointing here would reach this widget after it is gone
    // (its events, its alpha, its position, its own destructor).
    if (child->m_parent == this)
        child->m_parent = nullptr;
    child->release();
}

void Widget::setParent(Widget* child, Widget* newParent)
{
    if (!child || child->m_parent == newParent)
        return;
    if (newParent && child->contains(newParent))
        return;
    Widget* oldParent = child->m_parent;
    child->m_parent = newParent;
    if (newParent &&
        std::find(newParent->m_children.begin(), newParent->m_children.end(), child) == newParent->m_children.end()) {
        newParent->m_children.push_back(child);
        child->addRef();
    }
    if (oldParent)
        oldParent->removeChild(child);
}

void Widget::removeAllChildren()
{
    while (!m_children.empty()) {
        Widget* child = m_children.back();
        m_children.pop_back();
        if (child->m_parent == this)
            child->m_parent = nullptr;
        child->release();
    }
}

uint32_t Widget::countDescendants() const
{
    uint32_t count = static_cast<uint32_t>(m_children.size());
    for (const Widget* child : m_children)
        count += child->countDescendants();
    return count;
}

Widget* Widget::findChild(const char* text)
{
    if (name == (text ? text : ""))
        return this;
    for (Widget* child : m_children) {
        if (Widget* found = child->findChild(text))
            return found;
    }
    return nullptr;
}

Widget* Widget::findMenuButton()
{
    return findChild("btn_menu");
}

bool Widget::contains(const Widget* target) const
{
    if (this == target)
        return true;
    for (const Widget* child : m_children) {
        if (child->contains(target))
            return true;
    }
    return false;
}

} // namespace velmara::ui
