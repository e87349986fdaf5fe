// The splash logos over in-memory images, drawn through a renderer that
// records what it is asked to draw.
#include "engine/filesystem/Providers.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/video/DriverStub.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/GameServices.h"
#include "game/app/ScreenState.h"
#include "game/app/SplashShower.h"
#include "game/ui/WindowFade.h"
#include "tests/support/MemoryProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace ruvo;
namespace video = velmara::video;
namespace mouse = velmara::input::mouse;
namespace keyboard = velmara::input::keyboard;

namespace {

// What each draw call was given.
class RecordingRender2D : public video::IRender2D {
public:
    // One recorded call: "sprite" or "fill", the colour it was given and, for sprites only, the
    // position and horizontal scale; fills store zeros for those.
    struct Draw {
        std::string what;
        uint32_t colour;
        int32_t x, y;
        float scale;
    };

    // Every entry point other than drawSprite and drawScreenQuad does nothing, so draws holds only
    // logo sprites and full-screen fills, in call order.
    bool resetOrigin() override { return true; }
    void setOrigin(const video::Point&) override {}
    void drawEmitter(const velmara::particlesystem::Emitter&) override {}
    void drawText(const video::TextLabel&) override {}
    void drawSpriteSector(const video::Sprite&, float, float) override {}
    void drawSprite(const video::Sprite& sprite, const video::Rect*) override
    {
        // Only scaleX is kept, so the stretch tests read it as the whole scale.
        draws.push_back({"sprite", sprite.color, sprite.x, sprite.y, sprite.scaleX});
    }
    void drawQuad(const video::Quad&) override {}
    void drawMesh(const video::Mesh&) override {}
    // The texture argument is ignored; only the fill colour matters to the fade checks.
    void drawScreenQuad(uint32_t colour, video::Texture*) override { draws.push_back({"fill", colour, 0, 0, 0.0f}); }
    void drawTextWithBackground(const velmara::String&) override {}
    void drawRect(const video::Rect&, uint32_t, bool) override {}
    void setFont(video::Font*) override {}

    // The tests index this by position: [0] is the background fill and [1] the logo sprite when
    // both are drawn.
    std::vector<Draw> draws;
};

// Builds an uncompressed 32-bit TGA in memory so logos can load without files on disk.
std::vector<uint8_t> tga(int width, int height)
{
    // Every pixel byte is 0xFF, so the picture is opaque white. The first 18 bytes are the header
    // and are zeroed next. For example, 200 x 100 gives 18 + 80000 bytes.
    std::vector<uint8_t> bytes(18 + size_t(width) * height * 4, 0xFF);
    std::fill_n(bytes.begin(), 18, uint8_t(0));
    // Image type 2 is uncompressed true-colour in the TGA header.
    bytes[2] = 2;
    // Width and height are written as little-endian 16-bit values, so sizes above 65535 would be
    // cut short.
    bytes[12] = uint8_t(width);
    bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height);
    bytes[15] = uint8_t(height >> 8);
    // 32 bits per pixel agrees with the 4 bytes per pixel counted in the buffer size.
    bytes[16] = 32;
    bytes[17] = 0x28;
    return bytes;
}

class SplashTest : public ::testing::Test {
protected:
    // Installs the provider, the TGA reader, the stub driver and the recording renderer as globals
    // before any shower exists, because creating one loads images through them. The 1024 x 768
    // back buffer is the screen that every centring and stretch expectation uses, and state 1 lets
    // a test see when the shower asks for the menu (2).
    void SetUp() override
    {
        velmara::filesystem::addProvider(&provider);
        video::texturesmanager::registerImageReader(&reader);
        video::g_driver = &driver;
        video::g_render2D = &render;
        video::g_backBufferSize[0] = 1024;
        video::g_backBufferSize[1] = 768;
        mouse::resetState();
        keyboard::resetState();
        g_nextGameState = 1;
        // Three sizes: a small logo, one exactly the back buffer's size, and one whose stretch is
        // limited by its width.
        provider.add("logos/first.tga", tga(200, 100));
        provider.add("logos/screen.tga", tga(1024, 768));
        provider.add("logos/wide.tga", tga(512, 128));
    }
    // The shower is deleted first, while the renderer and driver it may use are still set; then
    // the globals are undone in reverse order.
    void TearDown() override
    {
        deleteSplashShower();
        mouse::resetState();
        keyboard::resetState();
        video::g_render2D = nullptr;
        video::g_driver = nullptr;
        video::texturesmanager::unregisterImageReader(&reader);
        velmara::filesystem::removeAllProviders();
    }

    // The list must be in place before createSplashShower, which reads logos/logos.xml when it is
    // made; the global is returned for convenience.
    SplashShower* shower(const std::string& list)
    {
        provider.addText("logos/logos.xml", list);
        createSplashShower();
        return g_splashShower;
    }

    // Steps of 0.25 s until the main menu is asked for; the seconds taken.
    float runToMenu(SplashShower& s)
    {
        float seconds = 0.0f;
        // The 60 s cap ends the loop if the menu is never asked for; the result is then 60. The
        // step that sets state 2 is included in the count.
        while (g_nextGameState != 2 && seconds < 60.0f) {
            s.update(0.25f);
            seconds += 0.25f;
        }
        return seconds;
    }

    // These outlive every shower a test makes, since TearDown deletes the shower before the
    // fixture's members are destroyed.
    velmara::test::MemoryProvider provider;
    video::TGAImageReader reader;
    video::DriverStub driver;
    RecordingRender2D render;
};

TEST_F(SplashTest, ListAttributesAndDefaults)
{
    // The first image sets every attribute. The one naming a file that is absent is dropped, and
    // the non-image element is ignored, so two logos remain.
    SplashShower* s = shower("<logos><image filename=\"first\" stretch=\"yes\" backcolor=\"12ab34\" esc=\"0\""
                             " duration=\"-3\"/><image filename=\"missing\"/><image filename=\"wide\"/>"
                             "<other filename=\"first\"/></logos>");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->logos.size(), 2u);
    const SplashLogo& first = *s->logos[0];
    EXPECT_TRUE(first.stretch);
    EXPECT_EQ(first.backColor, 0xFF12AB34u);
    EXPECT_FALSE(first.skippable);
    // A negative duration is held at 0.
    EXPECT_EQ(first.duration, 0.0f);
    // Each logo starts at -1, the beginning of its one-second fade-in; the hold runs from 0 to the
    // duration and the fade-out to duration + 1.
    EXPECT_EQ(first.time, -1.0f);
    const SplashLogo& wide = *s->logos[1];
    EXPECT_FALSE(wide.stretch);
    // Defaults: opaque black background, skippable, a one-second hold.
    EXPECT_EQ(wide.backColor, 0xFF000000u);
    EXPECT_TRUE(wide.skippable);
    EXPECT_EQ(wide.duration, 1.0f);
    // A good list does not ask for the menu at creation.
    EXPECT_EQ(g_nextGameState, 1);
}

TEST_F(SplashTest, AlphaInTheColourIsAlwaysOpaqueAndNonNumbersHoldNoTime)
{
    // A "0x" prefix and an alpha byte are accepted, but the alpha becomes FF; "nan" gives no hold;
    // "T" reads as true and "false" as false.
    SplashShower* s = shower("<logos><image filename=\"first\" backcolor=\"0x00ff0000\" duration=\"nan\"/>"
                             "<image filename=\"first\" stretch=\"T\" esc=\"false\" duration=\"2.5\"/></logos>");
    ASSERT_EQ(s->logos.size(), 2u);
    EXPECT_EQ(s->logos[0]->backColor, 0xFFFF0000u);
    EXPECT_EQ(s->logos[0]->duration, 0.0f);
    EXPECT_TRUE(s->logos[1]->stretch);
    EXPECT_FALSE(s->logos[1]->skippable);
    EXPECT_EQ(s->logos[1]->duration, 2.5f);
}

TEST_F(SplashTest, MissingOrBrokenListGoesStraightToTheMenu)
{
    // With no list file at all, the shower still exists but is empty, asks for the menu at once,
    // and draws nothing.
    createSplashShower();
    ASSERT_TRUE(hasSplashShower());
    EXPECT_TRUE(g_splashShower->logos.empty());
    EXPECT_EQ(g_nextGameState, 2);
    g_splashShower->draw();
    EXPECT_TRUE(render.draws.empty());
    deleteSplashShower();
    EXPECT_FALSE(hasSplashShower());

    g_nextGameState = 1;
    // An unclosed document also counts as broken, even though it holds a valid image.
    SplashShower* s = shower("<logos><image filename=\"first\"/>");
    EXPECT_TRUE(s->logos.empty());
    EXPECT_EQ(g_nextGameState, 2);
}

TEST_F(SplashTest, LogosPlayInOrderWithFadesAndHold)
{
    // The first logo takes 1 + 2 + 1 = 4 s, which is 16 steps: after 15 steps it is still current
    // and the 16th moves on. The second takes 1 + 0.5 + 1 = 2.5 s.
    SplashShower* s = shower("<logos><image filename=\"first\" duration=\"2\"/>"
                             "<image filename=\"wide\" duration=\"0.5\"/></logos>");
    ASSERT_EQ(s->logos.size(), 2u);
    // Four seconds for the first (1 in, 2 held, 1 out), then 2.5 s.
    for (int i = 0; i < 15; ++i)
        s->update(0.25f);
    EXPECT_EQ(s->current, 0u);
    s->update(0.25f);
    EXPECT_EQ(s->current, 1u);
    EXPECT_EQ(g_nextGameState, 1);
    EXPECT_FLOAT_EQ(runToMenu(*s), 2.5f);
    // The index stays on the last logo.
    EXPECT_EQ(s->current, 1u);
}

TEST_F(SplashTest, ClickWhileFadingInStartsTheFadeOutAtTheSameOpacity)
{
    SplashShower* s = shower("<logos><image filename=\"first\" duration=\"2\"/><image filename=\"wide\"/></logos>");
    SplashLogo& logo = *s->logos[0];
    // 0.75 s after -1 gives -0.25, three quarters of the way through the fade-in.
    s->update(0.75f);
    EXPECT_FLOAT_EQ(logo.time, -0.25f);
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    mouse::addButtonEvent(mouse::BUTTON_RIGHT, mouse::EVENT_PRESS);
    // A zero step handles input without moving time. The click mirrors the time about the hold,
    // giving duration - time = 2 - (-0.25) = 2.25, so the fade-out starts at the same opacity the
    // fade-in had reached.
    s->update(0.0f);
    EXPECT_FLOAT_EQ(logo.time, 2.25f);
    // The click is used up; the other button's event stays.
    EXPECT_FALSE(mouse::hasButtonEvent(0x10));
    EXPECT_TRUE(mouse::hasButtonEvent(0x11));
    render.draws.clear();
    s->draw();
    // Both draws are present: the background fill, then the logo.
    ASSERT_EQ(render.draws.size(), 2u);
    // 0.25 into the fade-out: three quarters of white, as at -0.25.
    EXPECT_EQ(render.draws[1].colour, lerpColor(0xFFFFFFFF, 0xFF000000, 0.25f));
    EXPECT_EQ(render.draws[1].colour, 0xFFBFBFBFu);
}

TEST_F(SplashTest, EscapeSkipsTheHoldAndClicksDuringTheFadeOutDoNothing)
{
    // After 1.5 s the logo is 0.5 s into its 3 s hold.
    SplashShower* s = shower("<logos><image filename=\"first\" duration=\"3\"/><image filename=\"wide\"/></logos>");
    SplashLogo& logo = *s->logos[0];
    s->update(1.5f);
    keyboard::addKeyEvent(0x1B, false);  // a release is no skip
    s->update(0.0f);
    // The release left the time alone.
    EXPECT_FLOAT_EQ(logo.time, 0.5f);
    keyboard::addKeyEvent(0x1B, true);
    s->update(0.0f);
    // The press jumps to the end of the hold, time = duration, which starts the fade-out.
    EXPECT_FLOAT_EQ(logo.time, 3.0f);
    EXPECT_FALSE(keyboard::hasKeyEvent(0x801B));
    EXPECT_TRUE(keyboard::hasKeyEvent(0x1B));

    // Now 3.5, inside the fade-out. A click and a press here change nothing, and both events stay
    // queued.
    s->update(0.5f);
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    keyboard::addKeyEvent(0x1B, true);
    s->update(0.0f);
    EXPECT_FLOAT_EQ(logo.time, 3.5f);
    // Left for whoever comes next.
    EXPECT_TRUE(mouse::hasButtonEvent(0x10));
    EXPECT_TRUE(keyboard::hasKeyEvent(0x801B));
}

TEST_F(SplashTest, UnskippableLogoIgnoresClicks)
{
    // "n" makes the logo unskippable, so the click is neither used nor consumed.
    SplashShower* s = shower("<logos><image filename=\"first\" esc=\"n\"/></logos>");
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    s->update(0.5f);
    EXPECT_FLOAT_EQ(s->logos[0]->time, -0.5f);
    EXPECT_TRUE(mouse::hasButtonEvent(0x10));
    // From -0.5 the logo still has 0.5 + 1 + 1 = 2.5 s to run.
    EXPECT_FLOAT_EQ(runToMenu(*s), 2.5f);
}

TEST_F(SplashTest, FadeColoursOfBackgroundAndImage)
{
    SplashShower* s = shower("<logos><image filename=\"first\" backcolor=\"204080\" duration=\"1\"/></logos>");
    s->update(0.5f);  // time -0.5
    s->draw();
    ASSERT_EQ(render.draws.size(), 2u);
    EXPECT_EQ(render.draws[0].what, "fill");
    // At half of the fade-in the background is half-way from black: 0x20, 0x40 and 0x80 become
    // 0x10, 0x20 and 0x40.
    EXPECT_EQ(render.draws[0].colour, lerpColor(0xFF000000, 0xFF204080, 0.5f));
    EXPECT_EQ(render.draws[0].colour, 0xFF102040u);
    EXPECT_EQ(render.draws[1].what, "sprite");
    // A half blend of black and white takes each byte to the nearer 128.
    EXPECT_EQ(render.draws[1].colour, 0xFF808080u);
    // Centred with integer halves.
    EXPECT_EQ(render.draws[1].x, (1024 - 200) / 2);
    EXPECT_EQ(render.draws[1].y, (768 - 100) / 2);

    render.draws.clear();
    s->update(1.0f);  // time 0.5: fully shown
    s->draw();
    EXPECT_EQ(render.draws[0].colour, 0xFF204080u);
    EXPECT_EQ(render.draws[1].colour, 0xFFFFFFFFu);
}

TEST_F(SplashTest, StretchKeepsProportionsAndAScreenSizedImageGetsNoFill)
{
    // The wide logo is stretched; the screen-sized one is drawn as it is.
    SplashShower* s = shower("<logos><image filename=\"wide\" stretch=\"1\"/><image filename=\"screen\"/></logos>");
    // One second in, the first logo is fully shown.
    s->update(1.0f);
    s->draw();
    ASSERT_EQ(render.draws.size(), 2u);
    // min(1024 / 512, 768 / 128) = 2: 1024 x 256, centred vertically.
    EXPECT_EQ(render.draws[1].scale, 2.0f);
    EXPECT_EQ(render.draws[1].x, 0);
    EXPECT_EQ(render.draws[1].y, (768 - 256) / 2);

    // Time reaches 2 = duration + 1, the end of the first logo, so the second becomes current.
    s->update(2.0f);
    ASSERT_EQ(s->current, 1u);
    render.draws.clear();
    s->draw();
    // A logo covering the whole back buffer is drawn without a background fill.
    ASSERT_EQ(render.draws.size(), 1u);
    EXPECT_EQ(render.draws[0].what, "sprite");
    EXPECT_EQ(render.draws[0].x, 0);
    EXPECT_EQ(render.draws[0].y, 0);
}

TEST_F(SplashTest, StretchOfAnEmptyFrameLeavesTheScaleAlone)
{
    video::g_gameRenderTarget = nullptr;
    // An empty atlas still gives a frame, but it is 0 wide.
    SplashLogo logo(new video::TextureAtlas());
    ASSERT_NE(logo.currentFrame(), nullptr);
    ASSERT_EQ(logo.currentFrame()->width, 0);
    logo.stretch = true;
    logo.time = 0.5f;
    logo.draw(1024, 768);
    ASSERT_EQ(render.draws.size(), 2u);
    // With a zero-sized frame the stretch keeps scale 1, and centring puts it at half the screen:
    // 512, 384.
    EXPECT_EQ(render.draws[1].scale, 1.0f);
    EXPECT_EQ(render.draws[1].x, 512);
    EXPECT_EQ(render.draws[1].y, 384);
}

TEST_F(SplashTest, LogoOperations)
{
    // With duration 0 the logo finishes at time 1 = duration + 1.
    SplashShower* s = shower("<logos><image filename=\"first\" duration=\"0\"/></logos>");
    SplashLogo& logo = *s->logos[0];
    logo.time = 0.999f;
    EXPECT_FALSE(logo.isFinished());
    // The end is inclusive: 0.999 is not finished, but 1.0 is.
    logo.time = 1.0f;
    EXPECT_TRUE(logo.isFinished());
    logo.restart();
    EXPECT_EQ(logo.time, -1.0f);
    // From -1, skip mirrors to 0 - (-1) = 1. At 1 the hold is already past, so the second skip
    // changes nothing.
    logo.skip();
    EXPECT_EQ(logo.time, 1.0f);
    logo.skip();
    EXPECT_EQ(logo.time, 1.0f);
}

TEST(SplashColour, BlendEnds)
{
    // The blend weight is clamped to 0..1, so -1 and 7 give the end colours.
    EXPECT_EQ(lerpColor(0x11223344, 0x55667788, -1.0f), 0x11223344u);
    EXPECT_EQ(lerpColor(0x11223344, 0x55667788, 0.0f), 0x11223344u);
    EXPECT_EQ(lerpColor(0x11223344, 0x55667788, 1.0f), 0x55667788u);
    EXPECT_EQ(lerpColor(0x11223344, 0x55667788, 7.0f), 0x55667788u);
    // Half of 0 and 255 rounds up to 0x80.
    EXPECT_EQ(lerpColor(0xFF000000, 0xFFFFFFFF, 0.5f), 0xFF808080u);
}

} // namespace
