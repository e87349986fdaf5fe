// The panel of the level's three tasks: a check box and a text each, a met
// task crossed out.
#pragma once

#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"
#include "engine/ui/Window.h"

#include <cstdint>

namespace velmara::ui {
class CheckBox;
}

namespace velmara::video {
class Font;
class TextureAtlas;
}

namespace ruvo {

class Level;
struct LevelTask;

// One task's line. The panel places and draws it; the line follows its task.
class TaskLine {
public:
    TaskLine(velmara::video::TextureAtlas* atlas, velmara::video::Font* font);
    ~TaskLine();
    TaskLine(const TaskLine&) = delete;
    TaskLine& operator=(const TaskLine&) = delete;

    // number: 1 for the level's first task. Without a level the line hides.
    void update(float dt, Level* level, uint32_t number);
    // centreY: the middle of the line; x: where its check box starts.
    void draw(int32_t x, int32_t centreY);

    bool shown = false;
    // 0..1: how far the text is crossed out.
    float done = 0.0f;
    velmara::ui::CheckBox* checkBox;  // one reference, the line's
    velmara::video::TextLabel text;
    velmara::video::Sprite strike;

private:
    void rebuild(const Level& level, const LevelTask& task, uint32_t number);
};

class TaskPanel : public velmara::ui::Window {
public:
    static constexpr uint32_t kLineCount = 3;

    // Loads "interface/ingame" and the lines' font; what does not load is
    // left out.
    TaskPanel();
    ~TaskPanel() override;

    using velmara::ui::Window::update;
    // The panel takes no cursor: the level input reads its area instead.
    void update(float dt);
    // The background, then the shown lines shared out over the band.
    void draw() override;

    // point in target pixels lies on the panel's inner area, where the
    // level input shows the tasks' tooltip.
    bool containsPoint(velmara::ui::Point point) const;
    // Where the tasks' tooltip of that size is placed, in target pixels:
    // centred over the panel's parchment, above its top edge.
    velmara::ui::Point tooltipAnchor(velmara::ui::Size tooltip) const;
    uint32_t countLines() const;

    TaskLine* lines[kLineCount] = {};

private:
    velmara::video::TextureAtlas* m_atlas = nullptr;
};

extern TaskPanel* g_taskPanel;

} // namespace ruvo
