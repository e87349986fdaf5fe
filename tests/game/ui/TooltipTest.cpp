// The tooltip: each setter's content and frame size, the wrap of long
// bodies, the costs row with its arrow, the nine pieces of the frame, the
// layout on a move, hiding, drawing, and missing or broken inputs.
#include "engine/video/Font.h"
#include "engine/video/TextureAtlas.h"
#include "game/level/Level.h"
#include "game/ui/Tooltip.h"
#include "tests/game/ui/InterfaceFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace ruvo;
using velmara::String;
using velmara::test::InterfaceSizes;
using velmara::test::lineWidth;

namespace {

// What the frame adds round its content.
constexpr int kAddedWidth = 2 * Tooltip::kMarginX;
// Unlike the width, which adds kMarginX on both sides, the height adds two margins that can
// differ, so the content need not sit vertically centred in the frame.
constexpr int kAddedHeight = Tooltip::kMarginTop + Tooltip::kMarginBottom;
// The content's offset from the tooltip's corner; the tests add it to the point given to
// setPosition, e.g. a body at (100 + kLeft, 200 + kTop).
constexpr int kLeft = Tooltip::kMarginX;
constexpr int kTop = Tooltip::kMarginTop;

// Title and body: letters 2 pixels closer, lines 30 apart.
int textWidth(int glyphs)
{
    // The -2 is the same letter spacing the first test reads back from the body label, so these
    // widths match what the label lays out.
    return lineWidth(glyphs, InterfaceSizes::kTextGlyph, -2);
}

// An n-line text is (n - 1) * kTextStep + kTextLine high: each line but the last advances by the
// step, and only the last takes a full line height.
constexpr int kTextStep = InterfaceSizes::kTextLine - 10;
// Cost and yield rows are measured in counts of this glyph width, e.g. two per cost entry of a
// letter and an amount, with the markup adding nothing.
constexpr int kSymbol = InterfaceSizes::kSymbolGlyph;

std::u16string textOf(const velmara::video::TextLabel& label)
{
    // A label with no text yields an empty string, so an expectation fails on its value instead of
    // building a string from null.
    return label.text() != nullptr ? std::u16string(label.text()) : std::u16string();
}

// Owns the tooltip through a pointer so that each test builds it only after the base fixture has
// set up its interface files.
class TooltipLayout : public velmara::test::InterfaceFilesTest {
protected:
    void TearDown() override
    {
        // The tooltip is destroyed before the base fixture tears down, the reverse of the order in
        // which they were set up.
        tooltip.reset();
        velmara::test::InterfaceFilesTest::TearDown();
    }
    Tooltip& make()
    {
        // Each call replaces any earlier tooltip; the returned reference stays valid until the
        // next make or TearDown.
        tooltip = std::make_unique<Tooltip>();
        return *tooltip;
    }
    // The top-left corner of a drawn sprite's frame.
    static velmara::video::Point corner(const velmara::video::Sprite& sprite)
    {
        const velmara::video::AtlasFrame* frame = sprite.currentFrame();
        // Adds the frame's drawing offset to the sprite's position, so tests compare where the
        // picture starts, not the sprite's anchor; the sprite must have a current frame, since the
        // pointer is dereferenced unchecked.
        return velmara::video::Point{sprite.x + frame->offsetX, sprite.y + frame->offsetY};
    }
    static void expectQuad(const velmara::video::Quad& quad, int left, int top, int right, int bottom)
    {
        // Corner 0 is the top-left and corner 3 the bottom-right; only corner 1's x and corner 2's
        // y are checked beyond these, as the right and bottom edges they share.
        EXPECT_EQ(quad.corners[0].x, left);
        EXPECT_EQ(quad.corners[0].y, top);
        EXPECT_EQ(quad.corners[3].x, right);
        EXPECT_EQ(quad.corners[3].y, bottom);
        EXPECT_EQ(quad.corners[1].x, right);
        EXPECT_EQ(quad.corners[2].y, bottom);
    }

    std::unique_ptr<Tooltip> tooltip;
};

TEST_F(TooltipLayout, ABodyAloneIsItsNaturalSizePlusTheMarginsAndCentred)
{
    Tooltip& t = make();
    EXPECT_FALSE(t.isShown());
    t.setText(String("Hello"));
    EXPECT_TRUE(t.isShown());
    EXPECT_TRUE(t.shownWithBody);
    EXPECT_FALSE(t.shownWithTitle);
    // "Hello" is five glyphs, so the frame is textWidth(5) wide plus the side margins, and one
    // full text line tall.
    EXPECT_EQ(t.width(), textWidth(5) + kAddedWidth);
    EXPECT_EQ(t.height(), InterfaceSizes::kTextLine + kAddedHeight);
    t.setPosition(velmara::video::Point{100, 200});
    EXPECT_EQ(t.body.x(), 100 + kLeft);
    EXPECT_EQ(t.body.y(), 200 + kTop);
    // Lines of the body stand 30 pixels apart.
    t.setText(String("ab\ncdef"));
    // The width follows the widest line, "cdef" at four glyphs, not the whole string.
    EXPECT_EQ(t.width(), textWidth(4) + kAddedWidth);
    EXPECT_EQ(t.height(), kTextStep + InterfaceSizes::kTextLine + kAddedHeight);
    EXPECT_EQ(t.body.x(), 100 + kLeft);
    EXPECT_EQ(t.body.lineStep(), kTextStep);
    EXPECT_EQ(t.body.letterSpacing(), -2);
}

TEST_F(TooltipLayout, ALongBodyWrapsAtOneAndAHalfTitlesAShortOneKeepsItsWidth)
{
    Tooltip& t = make();
    // Title 26 wide: bodies wider than 39 wrap there, one word a line.
    t.setTitleAndText(String("Tip"), String("aaaa bbbb cccc"));
    EXPECT_TRUE(t.shownWithTitle && t.shownWithBody);
    // Each word sits on its own line after the wrap, so the widest line is a four-glyph word.
    EXPECT_EQ(t.width(), textWidth(4) + kAddedWidth);
    // One title line over a three-line body: two steps and one full line.
    EXPECT_EQ(t.height(), InterfaceSizes::kTextLine + (2 * kTextStep + InterfaceSizes::kTextLine) + kAddedHeight);
    // The wrap limit is one and a half times the width of the three-glyph title.
    EXPECT_LE(t.body.boxWidth(), 3 * textWidth(3) / 2);
    t.setTitleAndText(String("Tip"), String("ab"));
    // A body narrower than the title leaves the title as the widest content.
    EXPECT_EQ(t.width(), textWidth(3) + kAddedWidth);
    EXPECT_EQ(t.height(), 2 * InterfaceSizes::kTextLine + kAddedHeight);
    // A body just at the limit stays on one line.
    t.setTitleAndText(String("Tips"), String("abcd"));  // 34, limit 51
    EXPECT_EQ(t.height(), 2 * InterfaceSizes::kTextLine + kAddedHeight);
    EXPECT_EQ(t.width(), textWidth(4) + kAddedWidth);
}

TEST_F(TooltipLayout, AnEmptyFirstTextHidesTheTooltipInEverySetter)
{
    Tooltip& t = make();
    const uint32_t costs[kResourceCount] = {1, 0, 0, 0, 0};
    ActionDesc desc;
    desc.cost[kResourceRock] = 1;
    // A failed ASSERT here ends only the lambda, so the test goes on to the next setter.
    auto showSomething = [&] {
        t.setText(String("x"));
        ASSERT_TRUE(t.isShown());
    };
    showSomething();
    t.setText(String());
    EXPECT_FALSE(t.isShown());
    showSomething();
    t.setTitleAndText(String(), String("text"));
    EXPECT_FALSE(t.isShown());
    showSomething();
    // With setTitleAndText an empty body hides the tooltip as well, even when the title is not
    // empty.
    t.setTitleAndText(String("title"), String());
    EXPECT_FALSE(t.isShown());
    showSomething();
    t.show(String(), String("kkk"), String("text"));
    EXPECT_FALSE(t.isShown());
    showSomething();
    t.setRichText(String(), desc, nullptr);
    EXPECT_FALSE(t.isShown());
    // The cost flag is cleared even though desc carries a cost, so nothing from the hidden call
    // remains to draw.
    EXPECT_FALSE(t.text.hasCosts);
    showSomething();
    t.setCostText(String(), costs, true, true, true);
    EXPECT_FALSE(t.isShown());
    // Nothing hidden is drawn.
    velmara::test::DrawLog log;
    t.draw();
    EXPECT_TRUE(log.order.empty());
}

TEST_F(TooltipLayout, CostsWithYieldsTakeALineEachWithTheArrowBetween)
{
    Tooltip& t = make();
    ActionDesc desc;
    desc.cost[kResourceFood] = 2;
    desc.cost[kResourceWood] = 3;
    desc.yield[kResourceRock] = 4;
    t.setRichText(String("Build"), desc, nullptr);
    // With yields present, each cost takes its own line.
    EXPECT_EQ(textOf(t.text.costLabel), u"F^1512^C\nW^1513^C");
    EXPECT_EQ(textOf(t.text.yieldLabel), u"R^9604^C");
    ASSERT_TRUE(t.text.hasCosts && t.text.hasYields);
    // Row: costs 24, 4, arrow 16, 4, yields 24; the costs two lines high.
    const int rowWidth = 2 * kSymbol + 4 + InterfaceSizes::kArrowWidth + 4 + 2 * kSymbol;
    const int rowHeight = 2 * InterfaceSizes::kSymbolLine;
    EXPECT_EQ(t.width(), rowWidth + kAddedWidth);
    EXPECT_EQ(t.height(), InterfaceSizes::kTextLine + rowHeight + kAddedHeight);
    t.setPosition(velmara::video::Point{10, 20});
    // Since the width is rowWidth plus kAddedWidth, this comes to 10 + kMarginX, the same left
    // edge as plain content.
    const int rowLeft = 10 + (t.width() - rowWidth) / 2;
    const int rowTop = 20 + kTop + InterfaceSizes::kTextLine;
    EXPECT_EQ(t.text.costLabel.x(), rowLeft);
    EXPECT_EQ(t.text.costLabel.y(), rowTop);
    const velmara::video::Point arrow = corner(t.text.arrow);
    EXPECT_EQ(arrow.x, rowLeft + 2 * kSymbol + 4);
    // The arrow is centred vertically in the two-symbol-line row.
    EXPECT_EQ(arrow.y, rowTop + (rowHeight - InterfaceSizes::kArrowHeight) / 2);
    EXPECT_EQ(t.text.yieldLabel.x(), arrow.x + InterfaceSizes::kArrowWidth + 4);
    // The single yield line is centred the same way, half a symbol line down: (2 * kSymbolLine -
    // kSymbolLine) / 2.
    EXPECT_EQ(t.text.yieldLabel.y(), rowTop + (rowHeight - InterfaceSizes::kSymbolLine) / 2);
    EXPECT_EQ(t.title.x(), 10 + kLeft);
    EXPECT_EQ(t.title.y(), 20 + kTop);

    velmara::test::DrawLog log;
    t.draw();
    EXPECT_EQ(log.countOf(&t.text.arrow), 1u);
    EXPECT_EQ(log.texts.size(), 3u);  // title, costs, yields
}

TEST_F(TooltipLayout, OnlyCostsStandOnOneLineWithoutAnArrow)
{
    Tooltip& t = make();
    ActionDesc desc;
    desc.cost[kResourceRock] = 3;
    desc.cost[kResourceFood] = 2;
    desc.workers = 2;
    t.setRichText(String("Repair"), desc, nullptr);
    // Without yields, the entries share one line separated by spaces, and the two workers appear
    // as an entry of their own.
    EXPECT_EQ(textOf(t.text.costLabel), u"F^1512^C R^1513^C U^1512^C");
    EXPECT_FALSE(t.text.hasYields);
    const int space = tooltip->text.costLabel.font()->advance(u' ');
    const int costs = 6 * kSymbol + 2 * space;
    // The frame takes whichever is wider, the cost row or the six-glyph title "Repair".
    EXPECT_EQ(t.width(), std::max(costs, textWidth(6)) + kAddedWidth);
    EXPECT_EQ(t.height(), InterfaceSizes::kTextLine + InterfaceSizes::kSymbolLine + kAddedHeight);
    velmara::test::DrawLog log;
    t.draw();
    EXPECT_EQ(log.countOf(&t.text.arrow), 0u);

    // One worker is never listed: a free action shows its title alone.
    ActionDesc free;
    t.setRichText(String("Repair"), free, nullptr);
    EXPECT_FALSE(t.text.hasCosts);
    EXPECT_FALSE(t.text.hasYields);
    EXPECT_EQ(t.width(), textWidth(6) + kAddedWidth);
    EXPECT_EQ(t.height(), InterfaceSizes::kTextLine + kAddedHeight);
    // Only yields: on one line.
    free.yield[kResourceWood] = 1;
    free.yield[kResourceMana] = 1;
    t.setRichText(String("Repair"), free, nullptr);
    EXPECT_EQ(textOf(t.text.yieldLabel), u"W^9601^C M^9601^C");
}

TEST_F(TooltipLayout, CostsAreColouredAgainstTheLevelsStock)
{
    Tooltip& t = make();
    Level level;
    level.stock[kResourceRock] = 5;
    ActionDesc desc;
    desc.cost[kResourceRock] = 5;
    desc.cost[kResourceWood] = 1;
    t.setRichText(String("Build"), desc, &level);
    // The rock stock equals its cost of 5, so this case fixes how an exactly covered cost is
    // marked, while the uncovered wood entry is listed first.
    EXPECT_EQ(textOf(t.text.costLabel), u"W^9101^C R^1515^C");
}

TEST_F(TooltipLayout, TheYieldLinesOfFoodRocksAndSandalFollowTheirFlags)
{
    Tooltip& t = make();
    const uint32_t amounts[kResourceCount] = {3, 9, 5, 7, 1};
    t.setCostText(String("Produces"), amounts, true, true, false);
    EXPECT_TRUE(t.text.hasYields);
    EXPECT_FALSE(t.text.hasCosts);
    // Only the food and rock flags are set, so two lines are built; the other amounts are ignored.
    EXPECT_EQ(textOf(t.text.yieldLabel), u"F^9605^C\nR^9603^C");
    EXPECT_EQ(t.height(), InterfaceSizes::kTextLine + 2 * InterfaceSizes::kSymbolLine + kAddedHeight);
    t.setCostText(String("Produces"), amounts, false, false, true);
    EXPECT_EQ(textOf(t.text.yieldLabel), u"S^9607^C");
    // No line at all: the title alone.
    t.setCostText(String("Produces"), amounts, false, false, false);
    EXPECT_TRUE(t.isShown());
    EXPECT_FALSE(t.text.hasYields);
    EXPECT_EQ(t.height(), InterfaceSizes::kTextLine + kAddedHeight);
}

TEST_F(TooltipLayout, ASubtitleStandsUnderTheTitleAndWidensTheBodysWrap)
{
    Tooltip& t = make();
    // Title 26 wide, subtitle 60: the body wraps at 60, not 39, and its
    // first line keeps the blank that ended it.
    t.show(String("Lvl"), String("kkkkk"), String("aaaa bbbb cccc"));
    EXPECT_TRUE(t.text.hasYields);
    EXPECT_EQ(textOf(t.text.yieldLabel), u"kkkkk");
    // The subtitle is five symbols wide and wider than the title, so the body wraps at its width.
    EXPECT_EQ(t.body.boxWidth(), 5 * kSymbol);
    EXPECT_EQ(t.width(), 5 * kSymbol + kAddedWidth);
    const int body = 2 * kTextStep + InterfaceSizes::kTextLine;
    EXPECT_EQ(t.height(), InterfaceSizes::kTextLine + InterfaceSizes::kSymbolLine + body + kAddedHeight);
    t.setPosition(velmara::video::Point{0, 0});
    EXPECT_EQ(t.text.yieldLabel.x(), (t.width() - 5 * kSymbol) / 2);
    EXPECT_EQ(t.text.yieldLabel.y(), 3 + InterfaceSizes::kTextLine);
    // The body starts below both the title line and the subtitle line.
    EXPECT_EQ(t.body.y(), 3 + InterfaceSizes::kTextLine + InterfaceSizes::kSymbolLine);
    // Without a subtitle the wrap is one and a half titles.
    t.show(String("Lvl"), String(), String("aaaa bbbb"));
    EXPECT_FALSE(t.text.hasYields);
    EXPECT_EQ(t.width(), textWidth(4) + kAddedWidth);
    EXPECT_EQ(t.height(), InterfaceSizes::kTextLine + kTextStep + InterfaceSizes::kTextLine + kAddedHeight);
}

TEST_F(TooltipLayout, TheNinePiecesFrameTheContentAndTheEdgesStretch)
{
    Tooltip& t = make();
    t.setText(String("Hello"));
    t.setPosition(velmara::video::Point{100, 200});
    const int w = t.width();
    const int h = t.height();
    const int cw = InterfaceSizes::kCornerWidth;
    const int ch = InterfaceSizes::kCornerHeight;
    EXPECT_EQ(corner(t.pieces[Tooltip::kTopLeft]).x, 100);
    EXPECT_EQ(corner(t.pieces[Tooltip::kTopLeft]).y, 200);
    EXPECT_EQ(corner(t.pieces[Tooltip::kTopRight]).x, 100 + w - cw);
    EXPECT_EQ(corner(t.pieces[Tooltip::kBottomLeft]).y, 200 + h - ch);
    EXPECT_EQ(corner(t.pieces[Tooltip::kBottomRight]).x, 100 + w - cw);
    EXPECT_EQ(corner(t.pieces[Tooltip::kBottomRight]).y, 200 + h - ch);
    // The edges stretch between the corners, so their length follows the tooltip's size while the
    // corners keep the atlas's size.
    expectQuad(t.quads[Tooltip::kTopEdge], 100 + cw, 200, 100 + w - cw, 200 + ch);
    expectQuad(t.quads[Tooltip::kLeftEdge], 100, 200 + ch, 100 + cw, 200 + h - ch);
    expectQuad(t.quads[Tooltip::kCentre], 100 + cw, 200 + ch, 100 + w - cw, 200 + h - ch);
    expectQuad(t.quads[Tooltip::kRightEdge], 100 + w - cw, 200 + ch, 100 + w, 200 + h - ch);
    expectQuad(t.quads[Tooltip::kBottomEdge], 100 + cw, 200 + h - ch, 100 + w - cw, 200 + h);
    // Each stretched piece shows its own frame, read from inside its edges.
    const velmara::video::AtlasFrame* centre = t.pieces[Tooltip::kCentre].currentFrame();
    // The UVs lie strictly inside the frame's edges, sampling inward from its border.
    EXPECT_GT(t.quads[Tooltip::kCentre].corners[0].u, centre->uLeft);
    EXPECT_LT(t.quads[Tooltip::kCentre].corners[3].u, centre->uRight);
    EXPECT_GT(t.quads[Tooltip::kCentre].corners[0].v, centre->vTop);
    EXPECT_LT(t.quads[Tooltip::kCentre].corners[3].v, centre->vBottom);
    EXPECT_EQ(t.pieces[Tooltip::kCentre].frameIndex, 30u);

    // Corners, then edges and centre, then the text.
    velmara::test::DrawLog log;
    t.draw();
    // Four corner sprites, five stretched quads and a single text; a body alone draws no rule.
    ASSERT_EQ(log.order.size(), 4u + 5u + 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(log.order[i].kind, velmara::test::DrawLog::kSprite);
    for (int i = 4; i < 9; ++i)
        EXPECT_EQ(log.order[i].kind, velmara::test::DrawLog::kQuad);
    EXPECT_EQ(log.order[9].item, &t.body);
}

TEST_F(TooltipLayout, TheTitleRuleSpansTheFrameUnderTheTitle)
{
    Tooltip& t = make();
    t.setTitleAndText(String("Title"), String("body"));
    t.setPosition(velmara::video::Point{40, 50});
    const velmara::video::Sprite& rule = t.pieces[Tooltip::kTitleRule];
    // The rule is stretched along x to the tooltip's full width: a tooltip twice kRuleWidth wide
    // gives scaleX 2.
    EXPECT_FLOAT_EQ(rule.scaleX, float(t.width()) / float(InterfaceSizes::kRuleWidth));
    EXPECT_FLOAT_EQ(rule.scaleY, 1.0f);
    EXPECT_EQ(rule.x, 40);
    // The rule sits at the bottom of the title line.
    EXPECT_EQ(rule.y, 50 + kTop + InterfaceSizes::kTextLine);
    velmara::test::DrawLog log;
    t.draw();
    EXPECT_EQ(log.countOf(&rule), 1u);
    // A title with nothing under it has no rule; a body alone has none.
    ActionDesc free;
    // A free action shows the title alone, so no rule is drawn and only one text is drawn.
    t.setRichText(String("Title"), free, nullptr);
    log.clearLog();
    t.draw();
    EXPECT_EQ(log.countOf(&rule), 0u);
    EXPECT_EQ(log.texts.size(), 1u);
    t.setText(String("body"));
    log.clearLog();
    t.draw();
    EXPECT_EQ(log.countOf(&rule), 0u);
}

TEST_F(TooltipLayout, AMoveLaysOutAgainOnlyWhenThePlaceChanged)
{
    Tooltip& t = make();
    t.setText(String("Hello"));
    const uint32_t afterSet = t.layoutCount();
    t.setPosition(velmara::video::Point{5, 6});
    // A new place costs one layout; the same place again costs none.
    EXPECT_EQ(t.layoutCount(), afterSet + 1);
    t.setPosition(velmara::video::Point{5, 6});
    EXPECT_EQ(t.layoutCount(), afterSet + 1);
    EXPECT_EQ(t.x(), 5);
    EXPECT_EQ(t.y(), 6);
    // A new content keeps the place.
    t.setText(String("Hi"));
    EXPECT_EQ(t.x(), 5);
    EXPECT_EQ(t.body.x(), 5 + kLeft);
    // Hidden, then shown again by the next setter.
    t.hide();
    EXPECT_FALSE(t.isShown());
    t.setText(String("Hi"));
    EXPECT_TRUE(t.isShown());
}

TEST_F(TooltipLayout, BrokenMarkupAndControlCharactersLayOutWithoutHarm)
{
    Tooltip& t = make();
    // Dangling and repeated markers, control characters, bytes that are not valid text and
    // blank-only strings each go through sizing, placing, update and draw.
    for (const char* text : {"^", "^^^", "^9", "^99", "^C^C^I", "a^12", "\t\r\n\n", "\xFF\xFE\xC3", "^999^999x^",
                             "\n", " ", "     a     "}) {
        SCOPED_TRACE(text);
        t.setTitleAndText(String(text), String(text));
        EXPECT_GE(t.width(), 16);
        EXPECT_GE(t.height(), 6);
        // A negative x and a large y place the tooltip off the usual area.
        t.setPosition(velmara::video::Point{-5, 2000});
        t.update(0.1f);
        velmara::test::DrawLog log;
        t.draw();
    }
    // Markup takes no width.
    t.setText(String("^151ab^C"));
    // The colour markup adds no width, so this measures as the two glyphs "ab".
    EXPECT_EQ(t.width(), textWidth(2) + kAddedWidth);
}

// No interface files are loaded here, so the tooltip has no fonts or atlas.
class TooltipWithoutFiles : public ::testing::Test {};

TEST_F(TooltipWithoutFiles, MissingFontsAndAtlasGiveAnEmptyFrameAndDrawNoPieces)
{
    Tooltip t;
    t.setTitleAndText(String("Title"), String("A body"));
    EXPECT_TRUE(t.isShown());
    // With nothing measurable, the frame is its margins alone.
    EXPECT_EQ(t.width(), kAddedWidth);
    EXPECT_EQ(t.height(), kAddedHeight);
    t.setPosition(velmara::video::Point{1, 1});
    velmara::test::DrawLog log;
    t.draw();
    EXPECT_TRUE(log.drawn.empty());
    EXPECT_TRUE(log.quads.empty());
    // A second release, then another setter and draw, must still run.
    t.release();
    t.release();
    t.setText(String("again"));
    t.draw();
}

class TooltipShortAtlas : public velmara::test::InterfaceFilesTest {};

TEST_F(TooltipShortAtlas, PiecesTheAtlasLacksAreLeftOutNotShownAsFrameZero)
{
    // An atlas of 28 frames: the pieces from 28 on are missing.
    std::string frames;
    // Each of the 28 entries is a 6 by 5 image.
    for (int i = 0; i < 28; ++i)
        frames += velmara::test::taiImage(std::to_string(i), 0, 0, 6, 5);
    provider.addText("interface/common.tai", velmara::test::tai(frames));
    Tooltip t;
    ActionDesc desc;
    desc.cost[kResourceRock] = 1;
    desc.yield[kResourceWood] = 1;
    t.setRichText(String("Title"), desc, nullptr);
    t.setPosition(velmara::video::Point{0, 0});
    velmara::test::DrawLog log;
    t.draw();
    // Pieces whose index is past the end of the atlas are left out rather than drawn with frame 0.
    for (const auto& entry : log.drawn)
        EXPECT_NE(entry.frame, 0u);
    EXPECT_EQ(log.countOf(&t.pieces[Tooltip::kTopLeft]), 1u);
    EXPECT_EQ(log.countOf(&t.pieces[Tooltip::kBottomRight]), 0u);
    EXPECT_EQ(log.countOf(&t.text.arrow), 0u);
    // Of the stretched pieces, only the top edge has a frame in this atlas.
    EXPECT_EQ(log.quads.size(), 1u);  // the top edge
}

} // namespace
