// The tooltip and the dialog bubble as the player sees them: drawn with
// the data set's fonts and interface atlas through the Direct3D 9Ex driver
// into the game's off-screen target, where the costs' resource symbols
// show in their own colours and the amounts in the colours of the stock.
#include "engine/app/Libraries.h"
#include "engine/core/CsvTable.h"
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/DDSImageReader.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/IRender2D.h"
#include "engine/video/JPGImageReader.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/Tooltip.h"
#include "platform/d3dgl/Testing.h"
#include "platform/system/Library.h"
#include "tests/support/ShotFile.h"
#include "tests/support/ImageWriters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

using namespace ruvo;
namespace video = velmara::video;
namespace testing_gl = platform::d3dgl::testing;

namespace {

#ifdef RUVO_DATA_DIR

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr uint32_t kBackground = 0xFF204060;

int channel(uint32_t argb, int shift)
{
    return int((argb >> shift) & 0xFF);
}

// Pixels of the box whose colour is near rgb.
int countNear(const testing_gl::Pixels& pixels, int32_t left, int32_t top, int32_t width, int32_t height, uint32_t rgb,
              int tolerance)
{
    int count = 0;
    for (int32_t y = std::max(top, 0); y < std::min(top + height, kHeight); ++y) {
        for (int32_t x = std::max(left, 0); x < std::min(left + width, kWidth); ++x) {
            const uint32_t p = pixels.at(unsigned(x), unsigned(y));
            bool near = true;
            for (int shift = 0; shift <= 16; shift += 8)
                near = near && std::abs(channel(p, shift) - channel(rgb, shift)) <= tolerance;
            count += near;
        }
    }
    return count;
}

// Pixels of the box in which one channel clearly leads the other two.
int countLeading(const testing_gl::Pixels& pixels, int32_t left, int32_t top, int32_t width, int32_t height, int shift)
{
    int count = 0;
    for (int32_t y = std::max(top, 0); y < std::min(top + height, kHeight); ++y) {
        for (int32_t x = std::max(left, 0); x < std::min(left + width, kWidth); ++x) {
            const uint32_t p = pixels.at(unsigned(x), unsigned(y));
            const int lead = channel(p, shift);
            bool leads = lead > 100;
            for (int other = 0; other <= 16; other += 8)
                leads = leads && (other == shift || lead > channel(p, other) + 60);
            count += leads;
        }
    }
    return count;
}

class TooltipShot : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display with OpenGL";
        ASSERT_TRUE(std::filesystem::exists(RUVO_DATA_DIR "/data.dpak")) << "the packages are built with ruvo";
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        testing_gl::reset();
        ASSERT_TRUE(velmara::windowsystem::initialize());
        m_windowSystem = true;
        velmara::app::readOsVersion();
        const auto frame = velmara::windowsystem::getWindowFrameSize(false);
        ASSERT_TRUE(m_window.create(velmara::String(), 14, 0, 0, kWidth + frame.width, kHeight + frame.height,
                                    nullptr, 0, nullptr));
        m_window.clientSize = {uint32_t(kWidth), uint32_t(kHeight)};
        video::DriverConfig config{32, 16, 0, 0, 1, 60, &m_window};
        ASSERT_TRUE(video::initialize(config));
        m_started = true;
        m_package = std::make_unique<velmara::filesystem::PackageProvider>(velmara::String(RUVO_DATA_DIR "/data.dpak"));
        velmara::filesystem::addProvider(m_package.get());
        video::texturesmanager::registerImageReader(&m_png);
        video::texturesmanager::registerImageReader(&m_jpg);
        video::texturesmanager::registerImageReader(&m_dds);
        GameApp::createRenderTarget();
        g_strings = new StringTable("not found");
        const char csv[] = "numbers_magnitude_separator; \r\nshot_01_leader;Welcome to the island!\r\n";
        velmara::CsvTable table;
        table.setSeparator(';');
        ASSERT_TRUE(table.parse(csv, std::strlen(csv)));
        g_strings->fill(table);
    }
    void TearDown() override
    {
        m_tooltip.reset();
        m_bubble.reset();
        deleteStrings();
        video::FontCache::clear();
        if (m_started) {
            GameApp::releaseRenderTarget();
            video::shutdown();
        }
        video::texturesmanager::unregisterImageReader(&m_png);
        video::texturesmanager::unregisterImageReader(&m_jpg);
        video::texturesmanager::unregisterImageReader(&m_dds);
        velmara::filesystem::removeAllProviders();
        if (!m_windowSystem)
            return;
        m_window.destroy();
        platform::restoreHiddenLibraries();
        testing_gl::reset();
        velmara::app::freeLibraries();
        velmara::windowsystem::shutdown();
    }

    testing_gl::Pixels drawFrame()
    {
        testing_gl::Pixels pixels;
        if (!video::beginScene())
            return pixels;
        video::setRenderTarget(g_renderTarget, g_depthSurface);
        video::clear(video::kClearColour | video::kClearDepth, &kBackground, 1.0f);
        m_tooltip->draw();
        m_bubble->draw();
        testing_gl::readRenderTarget(pixels);
        video::setRenderTarget(nullptr, nullptr);
        video::present();
        return pixels;
    }

    std::unique_ptr<velmara::filesystem::PackageProvider> m_package;
    video::PNGImageReader m_png;
    video::JPGImageReader m_jpg;
    video::DDSImageReader m_dds;
    velmara::windowsystem::MainWindow m_window;
    std::unique_ptr<Tooltip> m_tooltip;
    std::unique_ptr<DialogBubble> m_bubble;
    bool m_windowSystem = false;
    bool m_started = false;
};

TEST_F(TooltipShot, TheCostsShowTheirResourceSymbolsAndTheStocksColours)
{
    ASSERT_NE(dynamic_cast<video::DriverD3D9ExWin32*>(video::g_driver), nullptr);
    m_tooltip = std::make_unique<Tooltip>();
    m_bubble = std::make_unique<DialogBubble>();
    ASSERT_NE(m_tooltip->text.costLabel.font(), nullptr) << "the data set's fonts/plain55_tooltip";
    Level level;
    level.stock[kResourceFood] = 12;
    level.stock[kResourceWood] = 2;
    ActionDesc desc;
    desc.cost[kResourceFood] = 12;  // covered: green
    desc.cost[kResourceWood] = 3;   // short: red
    desc.yield[kResourceRock] = 4;
    m_tooltip->setRichText(velmara::String("Build a hut"), desc, &level);
    m_tooltip->setPosition(video::Point{100, 100});
    m_bubble->show(velmara::String("shot"), false);
    ASSERT_TRUE(m_bubble->isOpen());

    const testing_gl::Pixels pixels = drawFrame();
    ASSERT_EQ(pixels.width, unsigned(kWidth));
    velmara::test::writeShot(pixels, RUVO_DATA_DIR "/tooltip_shot.png");

    // The first line is "F" and "12": the food symbol in its own colour,
    // then green digits; the second is "W" and "3" in red.
    const video::TextLabel& costs = m_tooltip->text.costLabel;
    const video::Font* font = costs.font();
    const int32_t line = font->lineHeight();
    const int32_t symbol = font->advance(u'F');
    EXPECT_GT(countNear(pixels, costs.x(), costs.y(), symbol, line, 0xB5C934, 24), 20) << "the food symbol";
    EXPECT_GT(countLeading(pixels, costs.x() + symbol, costs.y(), 2 * font->advance(u'1'), line, 8), 20)
        << "green digits";
    const int32_t wood = font->advance(u'W');
    EXPECT_GT(countNear(pixels, costs.x(), costs.y() + line, wood, line, 0x8A5A2B, 24), 20) << "the wood symbol";
    EXPECT_GT(countLeading(pixels, costs.x() + wood, costs.y() + line, font->advance(u'3'), line, 16), 10)
        << "red digits";
    EXPECT_GT(countNear(pixels, m_tooltip->text.yieldLabel.x(), m_tooltip->text.yieldLabel.y(), font->advance(u'R'),
                        line, 0x9A9A96, 24),
              20)
        << "the rock symbol";
    // The text of the bubble is drawn in its dark brown.
    const video::TextLabel& text = m_bubble->text;
    EXPECT_GT(countNear(pixels, text.x(), text.y(), text.boxWidth(), text.boxHeight(), 0x422002, 40), 20);
}

#endif

} // namespace
