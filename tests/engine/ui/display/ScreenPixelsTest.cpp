// A screen of controls drawn by the real driver chain (the video module's
// driver choice, the 2D renderer, the Direct3D 9 layer over OpenGL) on the
// X display, its pixels read back from the back buffer.
#include "engine/filesystem/Providers.h"
#include "engine/input/Mouse.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Image.h"
#include "engine/ui/Progess.h"
#include "engine/ui/Text.h"
#include "engine/ui/Window.h"
#include "engine/video/Font.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "platform/d3dgl/Testing.h"
#include "tests/support/MemoryProvider.h"
#include "tests/support/VideoWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace velmara;
using ui::Point;
using ui::Widget;
using Pixels = platform::d3dgl::testing::Pixels;

// The size of the back buffer the video window opens; readBackBuffer must return exactly this.
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 96;

// Colours are written alpha first, then red, green and blue; near compares only the three low
// bytes.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kBlack = 0xFF000000;

// The atlas picture, 64 x 64: frame 0 red (0, 0)-(32, 16), frame 1 green
// (32, 0)-(64, 16), frame 2 blue (0, 16)-(64, 32), frame 3 white
// (0, 32)-(16, 48), frame 4 yellow (16, 32)-(32, 48); the rest black.
uint32_t atlasPixel(int x, int y)
{
    // Rows 0..15 are split at x 32 into frame 0 (red) and frame 1 (green).
    if (y < 16)
        return x < 32 ? kRed : kGreen;
    if (y < 32)
        return kBlue;
    if (y < 48 && x < 16)
        return kWhite;
    if (y < 48 && x < 32)
        return kYellow;
    return kBlack;
}

// An uncompressed 32-bit TGA, top row first.
std::vector<uint8_t> atlasImage()
{
    // The 18-byte TGA header, all zero except the fields set below.
    std::vector<uint8_t> bytes(18, 0);
    // Image type 2: uncompressed true colour.
    bytes[2] = 2;
    // Width and height are 64, in the low byte of each little-endian field.
    bytes[12] = 64;
    bytes[14] = 64;
    // 32 bits per pixel, four bytes each in the loop below.
    bytes[16] = 32;
    // The image descriptor: eight alpha bits plus the top-left origin bit, which makes the rows
    // run top first.
    bytes[17] = 0x28;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint32_t c = atlasPixel(x, y);
            // Low byte first gives blue, green, red, alpha, the order TGA stores pixels in.
            for (int shift : {0, 8, 16, 24})
                bytes.push_back(uint8_t(c >> shift));
        }
    }
    return bytes;
}

std::string atlasDescription()
{
    // Each entry is the name and attributes between the quotes of one image element; the
    // rectangles match the ones atlasPixel paints.
    const char* frames[] = {"0\" x=\"0\" y=\"0\" width=\"32\" height=\"16", "1\" x=\"32\" y=\"0\" width=\"32\" height=\"16",
                            "2\" x=\"0\" y=\"16\" width=\"64\" height=\"16", "3\" x=\"0\" y=\"32\" width=\"16\" height=\"16",
                            "4\" x=\"16\" y=\"32\" width=\"16\" height=\"16"};
    std::string text = "<?xml version=\"1.0\"?><texture_atlas version=\"1\">";
    for (const char* f : frames)
        text += std::string("<image name=\"") + f + "\"/>";
    return text + "</texture_atlas>";
}

// Channels within the tolerance; alpha is not compared (X8 back buffers).
::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 2)
{
    // Shifts 0, 8 and 16 cover blue, green and red; alpha is never read.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        // A difference beyond the tolerance in either direction fails, with both colours in the
        // message.
        if (a - e > tolerance || e - a > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "colour %08X, expected %08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

class ScreenPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without DISPLAY the test is skipped, not failed.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display with OpenGL";
        ASSERT_NO_FATAL_FAILURE(m_video.open(kWidth, kHeight));

        // Makes ui.tga readable and puts both in-memory files into the file system before the
        // atlas is loaded.
        video::texturesmanager::registerImageReader(&m_tga);
        m_provider.add("ui.tga", atlasImage());
        m_provider.add("ui.tai", atlasDescription());
        filesystem::addProvider(&m_provider);

        // The stub would also start; only a real device draws anything.
        ASSERT_TRUE(platform::d3dgl::testing::hasDevice()) << "no OpenGL device on this display";
        ASSERT_NE(video::g_render2D, nullptr);

        atlas = video::TextureAtlas::load("ui", nullptr);
        ASSERT_NE(atlas, nullptr);
        // Five frames, as listed in atlasDescription.
        ASSERT_EQ(atlas->frameCount(), 5u);
        input::mouse::resetState();
    }

    void TearDown() override
    {
        // screen is null if the test never built one.
        if (screen)
            screen->release();
        video::deleteFont(font);
        delete atlas;
        m_video.stopVideo();
        filesystem::removeAllProviders();
        video::texturesmanager::unregisterImageReader(&m_tga);
        m_video.close();
        input::mouse::resetState();
    }

    // One game step's worth: the screen takes the frame's input, is drawn
    // over black, and the back buffer is read before the present.
    Pixels frame(Point cursor)
    {
        // The update runs before the queue is emptied, so the widgets see this frame's button
        // events exactly once.
        screen->update(0.016f, cursor);
        input::mouse::g_buttonEvents.count = 0;
        EXPECT_TRUE(video::beginScene());
        const uint32_t black = kBlack;
        // Clears to black first, so any pixel no widget covers reads black.
        video::clear(1 | 2, &black, 1.0f);
        screen->draw();
        Pixels pixels;
        EXPECT_TRUE(platform::d3dgl::testing::readBackBuffer(pixels));
        EXPECT_TRUE(video::present());
        return pixels;
    }

    // After the release the screen holds the only reference, so the returned pointer stays valid
    // as long as the screen does.
    template <class T>
    T* add(T* widget, Point at)
    {
        widget->setPosition(at);
        Widget::setParent(widget, screen);
        widget->release();
        return widget;
    }

    video::TextureAtlas* atlas = nullptr;
    video::Font* font = nullptr;
    ui::Window* screen = nullptr;

private:
    test::VideoWindow m_video;
    video::TGAImageReader m_tga;
    test::MemoryProvider m_provider;
};

TEST_F(ScreenPixels, ControlsDrawTheirLooksWhereTheyAre)
{
    screen = new ui::Window;
    screen->setPosition(Point{0, 0});

    auto* button = add(new ui::Button(atlas, nullptr), Point{8, 8});  // 32 x 16
    // Normal look is frame 0 (red); hover and pressed both use frame 1 (green).
    button->setFrame(0, ui::Button::LOOK_NORMAL);
    button->setFrame(1, ui::Button::LOOK_HOVER);
    button->setFrame(1, ui::Button::LOOK_PRESSED);

    auto* bar = add(new ui::Progess(atlas), Point{8, 40});  // 64 x 16, half shown
    // Frame 2 is the 64 x 16 blue strip; at value 0.5 only its left 32 pixels, x 8..39, are
    // expected on screen.
    bar->frames[0] = 2;
    bar->updateAppearance();
    bar->value = 0.5f;

    auto* box = add(new ui::CheckBox(atlas), Point{100, 8});  // 16 x 16
    for (uint32_t look = 0; look < ui::CheckBox::LOOK_COUNT; ++look) {
        // Every look gets frame 3 (white) and frame 4 (yellow); the checks below expect white
        // while unchecked and yellow once checked.
        box->setFrame(look, 3, true);
        box->setFrame(look, 4, false);
    }

    auto* faded = add(new ui::Image(atlas), Point{100, 40});
    faded->frames[0] = 3;
    faded->updateAppearance();
    // Half opacity over black turns white 0xFF into about 0x7F per channel, hence the 0xFF7F7F7F
    // check with tolerance 3.
    faded->opacity = 0.5f;

    // 'a' maps to frame 3, the white 16 x 16 square.
    const video::Font::GlyphPair glyphs[] = {{u'a', 3}};
    font = new video::Font(glyphs, 1, new video::TextureAtlas(*atlas));
    auto* text = add(new ui::Text(font), Point{128, 64});
    text->size = ui::Size{32, 32};
    text->label.setText("a");

    Pixels pixels = frame(ui::NO_CURSOR);
    ASSERT_EQ(pixels.width, unsigned(kWidth));
    ASSERT_EQ(pixels.height, unsigned(kHeight));
    // The button spans x 8..39 and y 8..23; the checks at x 40 and x 7 fall just outside it.
    EXPECT_TRUE(near(pixels.at(8, 8), kRed));
    EXPECT_TRUE(near(pixels.at(39, 23), kRed));
    EXPECT_TRUE(near(pixels.at(40, 16), kBlack));
    EXPECT_TRUE(near(pixels.at(7, 16), kBlack));
    // Both x 24 and x 39 lie in the drawn half of the bar; x 41 does not.
    EXPECT_TRUE(near(pixels.at(8 + 16, 48), kBlue));
    EXPECT_TRUE(near(pixels.at(8 + 31, 48), kBlue));
    EXPECT_TRUE(near(pixels.at(8 + 33, 48), kBlack));  // past the value
    EXPECT_TRUE(near(pixels.at(108, 16), kWhite));     // unchecked: no mark
    EXPECT_TRUE(near(pixels.at(108, 48), 0xFF7F7F7F, 3));
    EXPECT_TRUE(near(pixels.at(136, 72), kWhite));  // the text's glyph

    // Hovering the button and clicking the box in one frame.
    input::mouse::addButtonEvent(input::mouse::BUTTON_LEFT, 0);
    // The cursor at 20,12 is over the button, which switches to its green hover frame while the
    // box is left as it was.
    pixels = frame(Point{20, 12});
    EXPECT_TRUE(near(pixels.at(24, 16), kGreen));
    EXPECT_TRUE(near(pixels.at(108, 16), kWhite));  // the release was the button's
    input::mouse::addButtonEvent(input::mouse::BUTTON_LEFT, 0);
    // The cursor at 104,12 is inside the box (100..115, 8..23), so this release checks it, and the
    // button, no longer hovered, is red again.
    pixels = frame(Point{104, 12});
    EXPECT_EQ(box->checked, 1);
    EXPECT_TRUE(near(pixels.at(24, 16), kRed));
    EXPECT_TRUE(near(pixels.at(108, 16), kYellow));

    // A fade out leaves nothing on screen.
    screen->fade(false, 0.0f);
    pixels = frame(ui::NO_CURSOR);
    EXPECT_TRUE(near(pixels.at(24, 16), kBlack));
    EXPECT_TRUE(near(pixels.at(108, 16), kBlack));
}

} // namespace
