// The tooltip and the dialog bubble as the player sees them: drawn with
// the data set's fonts and interface atlas through the Direct3D 9Ex driver
// into the game's off-screen target, where the costs' resource symbols
// show in their own colours and the amounts in the colours of the stock.
#include "engine/core/CsvTable.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Video.h"
#include "game/app/GameVideo.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/Tooltip.h"
#include "platform/d3dgl/Testing.h"
#include "tests/support/GameShotFixture.h"
#include "tests/support/ShotFile.h"
#include "tests/support/ImageWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        for (int32_t x = std::max(left, 0); x < std::min(left + width, kWidth); ++x)
            count += velmara::test::near(pixels.at(unsigned(x), unsigned(y)), rgb, tolerance);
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

class TooltipShot : public velmara::test::GameShotFixture {
protected:
    void SetUp() override
    {
        if (!open(kWidth, kHeight, RUVO_DATA_DIR))
            return;
        addPackage("data.dpak");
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
        GameShotFixture::TearDown();
    }

    testing_gl::Pixels drawFrame()
    {
        return shoot(kBackground, [&] {
            m_tooltip->draw();
            m_bubble->draw();
        });
    }

    std::unique_ptr<Tooltip> m_tooltip;
    std::unique_ptr<DialogBubble> m_bubble;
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

// A board stretched far beyond its pieces, over a light ground, reads as
// one dark board everywhere inside its gold line: no see-through band
// where the stretched pieces meet, across or along the text.
TEST_F(TooltipShot, AWideBoardIsDarkRightUpToItsGoldLine)
{
    m_tooltip = std::make_unique<Tooltip>();
    m_bubble = std::make_unique<DialogBubble>();
    const std::string blanks(40, ' ');
    m_tooltip->setText(velmara::String((blanks + "\n" + blanks + "\n" + blanks).c_str()));
    m_tooltip->setPosition(video::Point{100, 100});
    ASSERT_GT(m_tooltip->width(), 200);
    ASSERT_GT(m_tooltip->height(), 60);

    // Filtered as the game draws it.
    gamevideo::setSamplerFilters(static_cast<uint32_t>(video::TextureFilter::Linear), true);
    const testing_gl::Pixels pixels = shoot(0xFFE0E0E0, [&] { m_tooltip->draw(); });
    constexpr int32_t kInsideGold = 5;
    int light = 0;
    for (int32_t y = m_tooltip->y() + kInsideGold; y < m_tooltip->y() + m_tooltip->height() - kInsideGold; ++y) {
        for (int32_t x = m_tooltip->x() + kInsideGold; x < m_tooltip->x() + m_tooltip->width() - kInsideGold; ++x) {
            const uint32_t p = pixels.at(unsigned(x), unsigned(y));
            light += std::max({channel(p, 16), channel(p, 8), channel(p, 0)}) > 0x50;
        }
    }
    EXPECT_EQ(light, 0) << "pixels of the board that let the ground through";
}

#endif

} // namespace
