// Small screens of widgets for the tests of this folder: one atlas of known
// frames over a texture that needs no file, a font over it, the frame's
// mouse queue, and probes that count what the tree does to them.
#pragma once

#include "engine/input/Mouse.h"
#include "engine/ui/Widget.h"
#include "engine/ui/MouseEvents.h"
#include "engine/ui/Window.h"
#include "engine/video/DriverStub.h"
#include "engine/video/Font.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "tests/engine/ui/RecordingRender2D.h"
#include "tests/support/MemoryFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmara::test {

// Frames of the test atlas, by the role the tests give them.
enum TestFrame : uint32_t {
    BUTTON_NORMAL = 0,  // 100 x 40, as are the next three
    BUTTON_HOVER = 1,
    BUTTON_PRESSED = 2,
    BUTTON_DISABLED = 3,
    SLIDER_TRACK = 4,  // 200 x 20
    SLIDER_FILL = 5,   // 200 x 20
    SCROLL_TRACK = 6,  // 20 x 200
    SCROLL_THUMB = 7,  // 20 x 20
    BOX = 8,           // 16 x 16, as are the next two
    MARK = 9,
    BOX_HOVER = 10,
    BAR = 11,          // 80 x 20
    PICTURE = 12,      // 50 x 30
    PICTURE_OFF = 13,  // 60 x 36
    SLIDER_THUMB = 14, // 20 x 20: the frame every slider thumb is given
    WIDE = 15,         // 120 x 10
};

struct FrameSize {
    int width;
    int height;
};

inline constexpr FrameSize kFrameSizes[] = {{100, 40}, {100, 40}, {100, 40}, {100, 40}, {200, 20}, {200, 20},
                                            {20, 200}, {20, 20},  {16, 16},  {16, 16},  {16, 16},  {80, 20},
                                            {50, 30},  {60, 36},  {20, 20},  {120, 10}};

// A ".tai" with the frames above, side by side on a 256 x 256 texture.
inline std::string testAtlasDescription()
{
    std::string body;
    int x = 0;
    for (uint32_t i = 0; i < sizeof(kFrameSizes) / sizeof(kFrameSizes[0]); ++i) {
        const FrameSize s = kFrameSizes[i];
        body += "<image name=\"" + std::to_string(i) + "\" x=\"" + std::to_string(x % 200) + "\" y=\"0\" width=\"" +
                std::to_string(s.width) + "\" height=\"" + std::to_string(s.height) + "\"/>";
        x += 10;
    }
    return "<?xml version=\"1.0\"?><texture_atlas version=\"1\">" + body + "</texture_atlas>";
}

// A widget that counts how the tree reaches it.
class Probe : public ui::Widget {
public:
    void update(float dt, ui::Point cursor) override
    {
        ++updates;
        lastCursor = cursor;
        Widget::update(dt, cursor);
    }
    void draw() override
    {
        ++draws;
        Widget::draw();
    }
    void onShow(bool shown) override
    {
        ++shows;
        lastShown = shown;
    }

    int updates = 0;
    int draws = 0;
    int shows = 0;
    bool lastShown = false;
    ui::Point lastCursor{0, 0};
};

// A window that keeps what its queue held after each of its updates, as a
// game window reads it.
class RecordingWindow : public ui::Window {
public:
    void update(float dt, ui::Point cursor) override
    {
        Window::update(dt, cursor);
        seen = m_events;
    }
    std::vector<Event> seen;
};

// The null driver, a recording renderer over an 800 x 600 back buffer,
// the atlas and a clean mouse state for each test.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        video::g_driver = &driver;
        const int32_t size[2] = {256, 256};
        m_texture = new video::RenderTarget(size);
        const std::string text = testAtlasDescription();
        MemoryFile description("ui.tai", std::vector<uint8_t>(text.begin(), text.end()));
        atlas = new video::TextureAtlas(m_texture, &description, nullptr);
        ASSERT_EQ(atlas->frameCount(), 16u);
        input::mouse::resetState();
        // Not released by anyone: the recorder lives in the fixture.
        video::g_render2D = &renderer;
        video::g_renderTarget = nullptr;
        video::g_backBufferSize[0] = 800;
        video::g_backBufferSize[1] = 600;
    }
    void TearDown() override
    {
        video::g_render2D = nullptr;
        input::mouse::resetState();
        if (m_font)
            video::deleteFont(m_font);
        delete atlas;
        m_texture->release();
        video::g_driver = nullptr;
    }

    // A font whose 'a' and 'b' are frames 8 and 9 (16 x 16); the font owns
    // its copy of the atlas.
    video::Font* font()
    {
        if (!m_font) {
            const video::Font::GlyphPair pairs[] = {{u'a', BOX}, {u'b', MARK}};
            m_font = new video::Font(pairs, 2, new video::TextureAtlas(*atlas));
        }
        return m_font;
    }

    // This frame's left-button events and the button state.
    static void press()
    {
        input::mouse::addButtonEvent(input::mouse::BUTTON_LEFT, input::mouse::EVENT_PRESS);
        input::mouse::setButtonState(input::mouse::BUTTON_LEFT, 1);
    }
    static void release()
    {
        input::mouse::addButtonEvent(input::mouse::BUTTON_LEFT, 0);
        input::mouse::setButtonState(input::mouse::BUTTON_LEFT, 0);
    }
    static bool queued(uint8_t code) { return input::mouse::hasButtonEvent(code); }
    // The end of a frame: the queue empties as the input update does it.
    static void endFrame() { input::mouse::g_buttonEvents.count = 0; }

    video::DriverStub driver;
    RecordingRender2D renderer;
    video::TextureAtlas* atlas = nullptr;

private:
    video::RenderTarget* m_texture = nullptr;
    video::Font* m_font = nullptr;
};

} // namespace velmara::test
