// The task panel: the level's goals as check box lines, texts from the
// level's own keys, a met goal crossed out over half a second.
#include "game/ui/TaskPanel.h"

#include "engine/ui/CheckBox.h"
#include "engine/ui/Drawing.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/ui/WindowFade.h"
#include "game/ui/WindowParts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ruvo {

namespace {

using velmara::ui::Point;

constexpr velmara::ui::Size kPanelSize{418, 178};
constexpr uint32_t kBackgroundFrame = 3;
constexpr uint32_t kStrikeFrame = 36;
constexpr uint32_t kUncheckedFrame = 71;
constexpr uint32_t kCheckedFrame = 72;
constexpr uint32_t kTextColour = 0xFF422002;
constexpr Point kTextOffset{0, -2};
constexpr int32_t kTextGap = 5;
// The lines share the band from y 50 to 130, their boxes starting at x 55.
constexpr int32_t kLinesLeft = 55;
constexpr int32_t kBandTop = 50;
constexpr float kBandHeight = 80.0f;
// Half a second to cross a text out, and as long to take the stroke back.
constexpr float kStrikeRate = 2.0f;
// The hover area inside the frame.
constexpr int32_t kAreaLeft = 38;
constexpr int32_t kAreaTop = 40;
constexpr int32_t kAreaRightInset = 16;
constexpr int32_t kAreaBottomInset = 16;
// The tooltip's middle across, and the line its top is lifted from by 5/4
// of its height.
constexpr Point kTooltipPlace{221, 24};

// Goals whose count builds up in steps the player follows: buildings,
// quests and drops.
bool countsInSteps(uint32_t code)
{
    const uint32_t group = code & 0x700;
    return group == 0x200 || group == 0x300 || group == 0x400;
}

void replaceAll(velmara::String& text, const char* marker, uint32_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%u", value);
    const unsigned markerLength = unsigned(std::strlen(marker));
    const unsigned digitsLength = unsigned(std::strlen(digits));
    for (int at = text.find(marker); at >= 0; at = text.find(marker, unsigned(at) + digitsLength))
        text.replace(unsigned(at), markerLength, digits);
}

} // namespace

TaskLine::TaskLine(velmara::video::TextureAtlas* atlas, velmara::video::Font* font)
    : checkBox(new velmara::ui::CheckBox(hasFrame(atlas, kCheckedFrame) ? atlas : nullptr)), text(font),
      strike(hasFrame(atlas, kStrikeFrame) ? atlas : nullptr)
{
    for (uint32_t look = 0; look < velmara::ui::CheckBox::LOOK_COUNT; ++look) {
        checkBox->setFrame(look, kUncheckedFrame, true);
        checkBox->setFrame(look, kCheckedFrame, false);
    }
    text.setAlignment(velmara::video::TextLabel::kAlignLeft);
    text.setTextOffset(kTextOffset.x, kTextOffset.y);
    text.setColor(kTextColour);
    strike.setFrame(kStrikeFrame);
    strike.alpha = 0;
}

TaskLine::~TaskLine()
{
    checkBox->release();
}

void TaskLine::rebuild(const Level& level, const LevelTask& task, uint32_t number)
{
    shown = task.code != 0;
    char key[decltype(Level::name)::capacity() + 16];
    std::snprintf(key, sizeof(key), "%s_task%02u", level.name.c_str(), number);
    velmara::String line = findLocalized(key);
    if (countsInSteps(task.code) && task.progress > 0 && task.progress < task.count)
        line.append(localize("task_not_complette"));
    replaceAll(line, "%COUNT%", task.count);
    // A goal passed by more than its count has nothing left, not the
    // difference wrapped round.
    replaceAll(line, "%LEFT_COUNT%", task.count > task.progress ? task.count - task.progress : 0);
    text.setText(line);
    checkBox->checked = task.count <= task.progress ? 1 : 0;
}

void TaskLine::update(float dt, Level* level, uint32_t number)
{
    if (level == nullptr || number < 1 || number > Level::kTaskCount) {
        shown = false;
        done = 0.0f;
        return;
    }
    LevelTask& task = level->tasks[number - 1];
    if (task.changed) {
        task.changed = false;
        rebuild(*level, task, number);
    }
    const bool met = task.count <= task.progress;
    done = std::clamp(done + (met ? kStrikeRate : -kStrikeRate) * dt, 0.0f, 1.0f);
    checkBox->update(dt, kCursorTaken);
    text.setColor(velmara::ui::fadeColor(kTextColour, 1.0f - done * 0.5f));
    text.rebuild();
    strike.alpha = met ? velmara::ui::alphaByte(done) : 0;
    if (done > 0.0f) {
        // An empty text has no extent to cross out.
        const int32_t width = text.glyphCount() > 0 ? text.maxX() - text.minX() : 0;
        const velmara::video::AtlasFrame* frame = strike.currentFrame();
        strike.scaleX = frame != nullptr && frame->width > 0 ? float(width) * done / float(frame->width) : 0.0f;
        strike.scaleY = 1.0f;
    }
    strike.update(dt);
}

void TaskLine::draw(int32_t x, int32_t centreY)
{
    checkBox->position = Point{x, centreY - checkBox->size.height / 2};
    checkBox->draw();
    const int32_t textX = x + checkBox->size.width + kTextGap;
    const int32_t lineHeight = text.font() != nullptr ? text.font()->lineHeight() : 0;
    text.setPosition(textX, centreY - lineHeight / 2);
    velmara::ui::drawText(text);
    if (strike.alpha == 0 || text.glyphCount() == 0)
        return;
    // Through the middle of the letters, from where the first one starts.
    strike.x = textX + text.minX();
    strike.y = text.y() + (text.minY() + text.maxY()) / 2;
    velmara::ui::drawSprite(strike, nullptr);
}

TaskPanel::TaskPanel()
{
    alignment = velmara::ui::ALIGN_RIGHT | velmara::ui::ALIGN_BOTTOM;
    size = kPanelSize;
    m_atlas = velmara::video::loadAtlas("interface/ingame");
    addImage(this, m_atlas, kBackgroundFrame, Point{0, 0});
    velmara::video::Font* font = velmara::video::FontCache::get("fonts/plain32bold");
    for (TaskLine*& line : lines)
        line = new TaskLine(m_atlas, font);
}

TaskPanel::~TaskPanel()
{
    for (TaskLine* line : lines)
        delete line;
    removeAllChildren();
    delete m_atlas;
}

void TaskPanel::update(float dt)
{
    Window::update(dt, kCursorTaken);
    for (uint32_t i = 0; i < kLineCount; ++i)
        lines[i]->update(dt, g_level, i + 1);
}

void TaskPanel::draw()
{
    if (!isVisible())
        return;
    Window::draw();
    const uint32_t count = countLines();
    const float step = count > 0 ? kBandHeight / float(count) : kBandHeight;
    const Point corner = getAbsolutePosition();
    float centre = float(corner.y + kBandTop) + step / 2.0f;
    for (TaskLine* line : lines) {
        if (!line->shown)
            continue;
        line->draw(corner.x + kLinesLeft, velmara::ui::truncatePixels(centre));
        centre += step;
    }
}

bool TaskPanel::containsPoint(Point point) const
{
    const Point corner = getAlignedPosition();
    const int64_t x = int64_t(point.x) - corner.x;
    const int64_t y = int64_t(point.y) - corner.y;
    return x >= kAreaLeft && y >= kAreaTop && x < size.width - kAreaRightInset && y < size.height - kAreaBottomInset;
}

Point TaskPanel::tooltipAnchor(velmara::ui::Size tooltip) const
{
    const Point corner = getAlignedPosition();
    return Point{corner.x + kTooltipPlace.x - tooltip.width / 2, corner.y + kTooltipPlace.y - tooltip.height * 5 / 4};
}

uint32_t TaskPanel::countLines() const
{
    uint32_t count = 0;
    for (const TaskLine* line : lines)
        count += line->shown ? 1 : 0;
    return count;
}

} // namespace ruvo
