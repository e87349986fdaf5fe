// The fonts of the data set as a player sees them: each font is read from
// the built data package, a line of text goes through the video module's
// Direct3D 9Ex driver into an off-screen target, and the pixels read back
// must show distinct glyphs spaced by the font's advances.
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/Font.h"
#include "engine/video/IRender2D.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/TextLabel.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "tests/engine/video/d3d9/D3D9TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace velmara::video::test {

namespace testing = platform::d3dgl::testing;

namespace {

#ifdef RUVO_DATA_DIR

constexpr uint32_t kBlack = 0xFF000000;
constexpr int32_t kTargetWidth = 1024;
constexpr int32_t kTargetHeight = 128;
constexpr int32_t kLeft = 8;
constexpr int32_t kTop = 8;

const char* const kFonts[] = {"fonts/plain32bold",  "fonts/plain38_context", "fonts/plain40_tooltip",
                              "fonts/plain55_tooltip", "fonts/plain55_mainbar", "fonts/plain40b_ui",
                              "fonts/plain55b_ui",  "fonts/plain56b_menu",   "fonts/title20_ui",
                              "fonts/title64_ui",   "fonts/title75_ui"};

// The brightest red value of each pixel column of the line's rows.
std::vector<int> columnInk(const testing::Pixels& pixels, int32_t top, int32_t height)
{
    std::vector<int> ink(pixels.width, 0);
    for (unsigned x = 0; x < pixels.width; ++x) {
        for (int32_t y = top; y < top + height && y < int32_t(pixels.height); ++y)
            ink[x] = std::max(ink[x], int((pixels.at(x, unsigned(y)) >> 16) & 0xFF));
    }
    return ink;
}

class DataSetFonts : public D3D9WindowTest {
protected:
    void SetUp() override
    {
        D3D9WindowTest::SetUp();
        if (IsSkipped())
            return;
        m_package = std::make_unique<filesystem::PackageProvider>(String(RUVO_DATA_DIR "/data.dpak"));
        filesystem::addProvider(m_package.get());
        texturesmanager::registerImageReader(&m_png);
        DriverConfig c = config();
        m_started = initialize(c);
    }
    void TearDown() override
    {
        if (m_started)
            shutdown();
        texturesmanager::unregisterImageReader(&m_png);
        filesystem::removeAllProviders();
        D3D9WindowTest::TearDown();
    }

    // The text in white on black from (kLeft, kTop), read back from an
    // off-screen target; the label's layout bounds in minX and maxX.
    testing::Pixels draw(Font* font, const char* text, int32_t& minX, int32_t& maxX)
    {
        TextLabel label(font);
        label.setBoxSize(kTargetWidth - kLeft, kTargetHeight - kTop);
        label.setText(text);
        label.setColor(0xFFFFFFFF);
        label.setPosition(kLeft, kTop);
        label.rebuild();
        minX = label.minX();
        maxX = label.maxX();
        testing::Pixels pixels;
        if (beginScene()) {
            setRenderTarget(m_target, m_depth);
            clear(kClearColour | kClearDepth, &kBlack, 1.0f);
            g_render2D->drawText(label);
            testing::readRenderTarget(pixels);
            setRenderTarget(nullptr, nullptr);
            present();
        }
        label.destroy();
        return pixels;
    }

    void makeTarget()
    {
        const int32_t size[2] = {kTargetWidth, kTargetHeight};
        m_target = &own(new RenderTarget(size));
        m_depth = &own(new DepthStencilSurface(size));
        ASSERT_TRUE(registerTexture(m_target));
        ASSERT_TRUE(registerDepthStencilSurface(m_depth));
    }

    std::unique_ptr<filesystem::PackageProvider> m_package;
    PNGImageReader m_png;
    RenderTarget* m_target = nullptr;
    DepthStencilSurface* m_depth = nullptr;
    bool m_started = false;
};

TEST_F(DataSetFonts, EveryFontDrawsDistinctGlyphsAtItsAdvances)
{
    ASSERT_TRUE(m_started);
    ASSERT_NE(dynamic_cast<DriverD3D9ExWin32*>(g_driver), nullptr);
    makeTarget();
    for (const char* name : kFonts) {
        SCOPED_TRACE(name);
        std::unique_ptr<Font> font(Font::load(name));
        ASSERT_NE(font, nullptr);
        const int32_t line = font->lineHeight();
        const int32_t a = font->advance(u'A');
        const int32_t b = font->advance(u'B');
        ASSERT_GT(a, 2);
        ASSERT_LE(kLeft + 4 * a, kTargetWidth);

        // "A" and "B" side by side: their columns differ.
        int32_t minX = 0, maxX = 0;
        testing::Pixels pixels = draw(font.get(), "AB", minX, maxX);
        ASSERT_EQ(pixels.width, unsigned(kTargetWidth));
        std::vector<int> ink = columnInk(pixels, kTop, line);
        int differing = 0;
        for (int32_t x = 0; x < std::min(a, b); ++x)
            differing += std::abs(ink[size_t(kLeft + x)] - ink[size_t(kLeft + a + x)]) > 64;
        EXPECT_GE(differing, 2) << "A and B look alike";

        // "AAAA": the same columns repeat every advance of "A", and the ink
        // stays within the sum of the advances, reaching its last glyph.
        pixels = draw(font.get(), "AAAA", minX, maxX);
        // The layout's bounds are the label's own, before its position.
        EXPECT_EQ(minX, 0);
        EXPECT_EQ(maxX, 4 * a);
        ink = columnInk(pixels, kTop, line);
        int inked = 0;
        for (int32_t x = 0; x < 3 * a; ++x) {
            EXPECT_NEAR(ink[size_t(kLeft + x)], ink[size_t(kLeft + a + x)], 24) << "column " << x;
            inked += ink[size_t(kLeft + x)] > 128;
        }
        EXPECT_GT(inked, 3 * a / 4) << "the glyphs leave no ink";
        int firstInk = -1, lastInk = -1;
        for (int32_t x = 0; x < kTargetWidth; ++x) {
            if (ink[size_t(x)] > 32) {
                if (firstInk < 0)
                    firstInk = x;
                lastInk = x;
            }
        }
        EXPECT_GE(firstInk, kLeft);
        EXPECT_LT(lastInk, kLeft + 4 * a);
        EXPECT_GE(lastInk, kLeft + 3 * a);
        // Nothing is drawn above or below the line.
        for (unsigned x = 0; x < pixels.width; x += 3) {
            EXPECT_EQ(pixels.at(x, kTop - 1) & 0xFFFFFF, 0u);
            EXPECT_EQ(pixels.at(x, unsigned(kTop + line)) & 0xFFFFFF, 0u);
        }
    }
}

#else

TEST(DataSetFonts, BuiltWithThePackages)
{
    GTEST_SKIP() << "the packages are not part of this build";
}

#endif

} // namespace

} // namespace velmara::video::test
