// Text label layout: glyph quads, markup colours and slant, alignment,
// word wrap, clipping to the box, and the buffers behind them.
#include "engine/video/Font.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/TextLabel.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/VertexBuffer.h"
#include "tests/engine/video/AtlasTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace velmara;
using namespace velmara::video;
using velmara::test::tai;
using velmara::test::taiImage;

// A font of three glyphs, all 20 high: 'a' 10 wide, 'b' 20, 'c' 10; every
// other character (the space included) takes the default advance, 10.
class TextLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global driver is set before the texture, atlas and font are built, so the
        // registrations that later tests inspect in driver.textures and driver.buffers land in
        // this fixture's driver.
        g_driver = &driver;
        const int32_t size[2] = {40, 20};
        // The 40 x 20 texture is filled exactly by the three glyph images laid side by side, so u
        // is pixel x divided by 40: 'b' spans x 10 to 30, which is u 0.25 to 0.75.
        m_texture = new RenderTarget(size);
        const std::string text =
            tai(taiImage("0", 0, 0, 10, 20) + taiImage("1", 10, 0, 20, 20) + taiImage("2", 30, 0, 10, 20));
        test::MemoryFile description("t.tai", test::Bytes(text.begin(), text.end()));
        auto* atlas = new TextureAtlas(m_texture, &description, nullptr);
        // Each pair maps a character to an atlas image index: 'a', 'b' and 'c' use images 0, 1 and
        // 2 of the description above.
        const Font::GlyphPair pairs[] = {{u'a', 0}, {u'b', 1}, {u'c', 2}};
        font = new Font(pairs, 3, atlas);
    }
    void TearDown() override
    {
        // The font is deleted before the texture is released. g_driver is cleared last so that no
        // later test sees a driver that is destroyed with this fixture.
        deleteFont(font);
        m_texture->release();
        g_driver = nullptr;
    }

    // Holds one glyph rectangle rebuilt from its six vertices, with the half-pixel shift removed.
    // slant is how far the top edge sits right of the bottom edge, and it is 0 for upright glyphs.
    struct Quad {
        float left, top, right, bottom;  // without the half-pixel shift
        float slant;
        float uLeft, vTop, uRight, vBottom;
        uint32_t color;
    };
    // Glyph i owns vertices i*6 to i*6+5. Vertex 0 is top-left, 2 is bottom-left and 4 is
    // bottom-right, while 3 and 5 repeat 1 and 2. left is read from vertex 2 because vertex 0
    // carries the slant. Adding 0.5 undoes the shift: a stored x of 9.5 reads back as 10.
    static Quad quad(const TextLabel& label, uint32_t i)
    {
        const Vertex* v = label.vertexBuffer()->data() + i * 6;
        return Quad{v[2].x + 0.5f, v[0].y + 0.5f, v[4].x + 0.5f, v[2].y + 0.5f, v[0].x - v[2].x,
                    v[0].u, v[0].v, v[4].u, v[4].v, v[0].colour};
    }
    // Lists the glyphs in glyph order. Spaces count as glyphs, but tabs and carriage returns
    // produce none, as the control-character test shows.
    static std::vector<float> lefts(const TextLabel& label)
    {
        std::vector<float> out;
        for (uint32_t i = 0; i < label.glyphCount(); ++i)
            out.push_back(quad(label, i).left);
        return out;
    }
    static std::vector<float> tops(const TextLabel& label)
    {
        std::vector<float> out;
        for (uint32_t i = 0; i < label.glyphCount(); ++i)
            out.push_back(quad(label, i).top);
        return out;
    }

    test::RegistrationDriver driver;
    Font* font = nullptr;

private:
    RenderTarget* m_texture = nullptr;
};

// The default box width is 0x3FFFFFFF and the line step equals the font's 20-pixel height when
// spacing is 0. Setting the same font again must not register its texture a second time.
TEST_F(TextLabelTest, DefaultsAndTheFontsTextureRegistered)
{
    TextLabel label(font);
    EXPECT_EQ(label.color(), 0xFFFFFFFFu);
    EXPECT_EQ(label.boxWidth(), 0x3FFFFFFF);
    EXPECT_EQ(label.alignment(), 1u);
    EXPECT_EQ(label.lineStep(), 20);
    EXPECT_FALSE(label.wordWrap());
    EXPECT_TRUE(label.isDirty());
    ASSERT_EQ(driver.textures.size(), 1u);
    EXPECT_EQ(driver.textures[0], font->atlas()->texture());
    label.setFont(font);
    EXPECT_EQ(driver.textures.size(), 1u);
}

TEST_F(TextLabelTest, GlyphQuadsHaveSixVerticesHalfAPixelUpAndLeft)
{
    TextLabel label(font);
    label.setText("ab c");
    label.rebuild();
    ASSERT_EQ(label.glyphCount(), 4u);  // the space is a glyph without a picture
    // 'a' is 10 wide, so 'b' starts at 10. 'b' is 20 wide, so the space starts at 30, and its
    // default advance of 10 puts 'c' at 40, which ends at maxX 50.
    EXPECT_EQ(lefts(label), (std::vector<float>{0, 10, 30, 40}));
    const Vertex* v = label.vertexBuffer()->data() + 6;  // 'b'
    EXPECT_EQ(v[0].x, 9.5f);
    EXPECT_EQ(v[0].y, -0.5f);
    EXPECT_EQ(v[1].x, 29.5f);
    EXPECT_EQ(v[2].y, 19.5f);
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[1].u, 0.75f);
    // The bottom edge reaches v 1.0 because every glyph image is as tall as the 20-pixel texture.
    EXPECT_EQ(v[4].v, 1.0f);
    EXPECT_EQ(v[0].z, 0.0f);
    EXPECT_EQ(std::memcmp(&v[3], &v[1], sizeof(Vertex)), 0);
    EXPECT_EQ(std::memcmp(&v[5], &v[2], sizeof(Vertex)), 0);
    // The space is drawn as a quad with zero texture width (u 0 to 0) that still advances 10
    // pixels.
    const Quad space = quad(label, 2);
    EXPECT_EQ(space.uLeft, 0.0f);
    EXPECT_EQ(space.uRight, 0.0f);
    EXPECT_EQ(space.right - space.left, 10.0f);
    EXPECT_EQ(label.minX(), 0);
    EXPECT_EQ(label.minY(), 0);
    EXPECT_EQ(label.maxX(), 50);
    EXPECT_EQ(label.maxY(), 20);
    EXPECT_FALSE(label.isDirty());
    EXPECT_EQ(label.vertexBuffer()->dirtyFirst(), 0);
    // Four glyphs of six vertices each give 24 vertices marked for upload.
    EXPECT_EQ(label.vertexBuffer()->dirtyLast(), 24);
}

TEST_F(TextLabelTest, LetterSpacingFollowsEveryGlyph)
{
    TextLabel label(font);
    label.setSpacing(3, 5);
    // The line step is the 20-pixel height plus the line spacing of 5.
    EXPECT_EQ(label.lineStep(), 25);
    label.setText("aba\nc");
    label.rebuild();
    // Each glyph is followed by 3 pixels of spacing: 0, then 10+3 = 13, then 13+20+3 = 36. The
    // line feed resets x to 0 for 'c'.
    EXPECT_EQ(lefts(label), (std::vector<float>{0, 13, 36, 0}));
    EXPECT_EQ(tops(label), (std::vector<float>{0, 0, 0, 25}));
    uint32_t next = 0;
    // The first line measures 36+10 = 46, and next is 4, the index just after the line feed.
    // measureWord stops at the line feed after 3 characters.
    EXPECT_EQ(label.layoutLine(0, &next), 46);  // the last spacing is taken back
    EXPECT_EQ(next, 4u);
    uint32_t consumed = 0;
    EXPECT_EQ(label.measureWord(0, &consumed), 46);
    EXPECT_EQ(consumed, 3u);
}

TEST_F(TextLabelTest, ColourMarkupAndReset)
{
    TextLabel label(font);
    label.setColor(0x80112233);
    label.setText("^900a^019b^Cc");
    label.rebuild();
    ASSERT_EQ(label.glyphCount(), 3u);
    // The alpha 0x80 is kept from the label colour and each digit sets one channel: 9 gives 0xFF,
    // 1 gives 0x1F and 0 gives 0x03. ^C restores 0x80112233.
    EXPECT_EQ(quad(label, 0).color, 0x80FF0303u);
    EXPECT_EQ(quad(label, 1).color, 0x80031FFFu);
    EXPECT_EQ(quad(label, 2).color, 0x80112233u);
    // Markup sequences take no width, so the glyphs sit at 0, 10 and 30 exactly as they would
    // without them.
    EXPECT_EQ(lefts(label), (std::vector<float>{0, 10, 30}));
}

TEST_F(TextLabelTest, CaretWithoutAFullCodeIsDrawn)
{
    TextLabel label(font);
    label.setText("a^9");
    label.rebuild();
    ASSERT_EQ(label.glyphCount(), 3u);
    // A caret with fewer than three following characters is drawn as text, and '^' and '9' take
    // the default advance of 10 each.
    EXPECT_EQ(lefts(label), (std::vector<float>{0, 10, 20}));
    label.setText("^X^9a");
    label.rebuild();
    // Neither "^X" nor "^9a" forms a code, so all five characters become glyphs.
    EXPECT_EQ(label.glyphCount(), 5u);
}

TEST_F(TextLabelTest, ItalicSlantsTheTopEdgeByHalfTheSpace)
{
    TextLabel label(font);
    label.setText("a^Ib^Cc");
    label.rebuild();
    ASSERT_EQ(label.glyphCount(), 3u);
    EXPECT_EQ(quad(label, 0).slant, 0.0f);
    // 5 is half of the default advance of 10. ^C ends the slant as well as the colour.
    EXPECT_EQ(quad(label, 1).slant, 5.0f);
    EXPECT_EQ(quad(label, 2).slant, 0.0f);
    // The slant does not widen the bounds: 10+20+10 = 40.
    EXPECT_EQ(label.maxX(), 40);
}

TEST_F(TextLabelTest, ControlCharactersTakeNoWidth)
{
    TextLabel label(font);
    label.setText("a\tb\r");
    label.rebuild();
    EXPECT_EQ(lefts(label), (std::vector<float>{0, 10}));
}

TEST_F(TextLabelTest, MiddleAndCentredSingleLine)
{
    TextLabel label(font);
    label.setBoxSize(100, 50);
    label.setAlignment(0x44);
    label.setText("aaaaaa");
    label.rebuild();
    ASSERT_EQ(label.glyphCount(), 6u);
    // With alignment 0x44 the text is centred on both axes: (100-60)/2 = 20 across and (50-20)/2 =
    // 15 down.
    EXPECT_EQ(quad(label, 0).left, 20.0f);
    EXPECT_EQ(quad(label, 0).top, 15.0f);
}

TEST_F(TextLabelTest, RightBottomAndOffsetAlignments)
{
    TextLabel label(font);
    label.setBoxSize(100, 50);
    label.setAlignment(0x22);
    label.setText("ab\nc");
    label.rebuild();
    // With alignment 0x22 each line is pushed to the right edge: the 30-wide "ab" starts at 70 and
    // the 10-wide "c" at 90. The two lines, 40 high in total, start at 50-40 = 10.
    EXPECT_EQ(lefts(label), (std::vector<float>{70, 80, 90}));
    EXPECT_EQ(tops(label), (std::vector<float>{10, 10, 30}));

    label.setAlignment(0);  // the text offset on the first line, 0 after
    label.setTextOffset(7, 0);
    label.rebuild();
    EXPECT_EQ(lefts(label), (std::vector<float>{7, 17, 0}));
}

TEST_F(TextLabelTest, WrapMovesAWordThatDoesNotFitToTheNextLine)
{
    TextLabel label(font);
    label.setBoxSize(100, 200);
    label.setWordWrap();
    label.setText("aaaaaa aaaa");
    label.rebuild();
    ASSERT_EQ(label.glyphCount(), 11u);
    // The first word plus the space fill 70 pixels. "aaaa" would end at 110, which is past 100, so
    // it moves to the next line at top 20.
    EXPECT_EQ(quad(label, 6).left, 60.0f);  // the space stays on the first line
    EXPECT_EQ(quad(label, 7).left, 0.0f);
    EXPECT_EQ(quad(label, 7).top, 20.0f);
    uint32_t next = 0;
    // The width reported for the first line includes the trailing space, and next is 7, the first
    // character of the moved word.
    EXPECT_EQ(label.layoutLine(0, &next), 70);
    EXPECT_EQ(next, 7u);
}

TEST_F(TextLabelTest, WrapBreaksAWordWiderThanTheBoxWhereItReachesTheEdge)
{
    TextLabel label(font);
    label.setBoxSize(100, 200);
    label.setWordWrap();
    label.setText("bbbbbbbc");  // 150 wide
    label.rebuild();
    // At 150 pixels the word cannot fit on any line, so it is cut. Four 'b's reach 80, and the
    // fifth would reach the 100 edge, so the second line holds "bbbc" from 0.
    EXPECT_EQ(lefts(label), (std::vector<float>{0, 20, 40, 60, 0, 20, 40, 60}));
    EXPECT_EQ(tops(label), (std::vector<float>{0, 0, 0, 0, 20, 20, 20, 20}));
    uint32_t next = 0;
    EXPECT_EQ(label.layoutLine(0, &next), 80);
    EXPECT_EQ(next, 4u);
}

TEST_F(TextLabelTest, WrapAtASpaceThenALineFeedLeavesAnEmptyLine)
{
    TextLabel label(font);
    label.setBoxSize(100, 200);
    label.setWordWrap();
    label.setText("aaaaaaaaa \nc");
    label.rebuild();
    // The space that reaches the edge ends the first line and belongs to it.
    ASSERT_EQ(label.glyphCount(), 11u);
    EXPECT_EQ(quad(label, 9).top, 0.0f);
    EXPECT_EQ(quad(label, 9).left, 90.0f);
    EXPECT_EQ(quad(label, 10).top, 40.0f);
    EXPECT_EQ(quad(label, 10).left, 0.0f);
    uint32_t next = 0;
    // The line width of 90 excludes the space, and next is 10, the line feed. That line feed then
    // ends a second, empty line, so 'c' lands at 40, two steps of 20 down.
    EXPECT_EQ(label.layoutLine(0, &next), 90);
    EXPECT_EQ(next, 10u);
}

TEST_F(TextLabelTest, WrapGivesAGlyphAsWideAsTheBoxALineOfItsOwn)
{
    TextLabel label(font);
    label.setBoxSize(20, 200);
    label.setWordWrap();
    label.setText("abab");
    label.rebuild();
    EXPECT_EQ(tops(label), (std::vector<float>{0, 0, 20, 20}));
}

TEST_F(TextLabelTest, WrapAlwaysMovesOnWithNegativeSpacingOrAZeroBox)
{
    TextLabel label(font);
    label.setWordWrap();
    // A spacing of -30 makes every advance negative. The test only requires that layout ends and
    // places glyphs instead of stalling.
    label.setSpacing(-30, 0);
    label.setBoxSize(15, 1000);
    label.setText("ab ab bbbb a");
    label.rebuild();
    EXPECT_GT(label.glyphCount(), 0u);
    label.setSpacing(0, 0);
    label.setBoxSize(0, 1000);
    label.rebuild();
    EXPECT_EQ(label.glyphCount(), 0u);  // nothing starts inside a box of no width
    uint32_t next = 0;
    label.layoutLine(0, &next);
    // Even in a box of width 0, layoutLine moves next forward, so a caller that loops over lines
    // always makes progress.
    EXPECT_GT(next, 0u);
}

TEST_F(TextLabelTest, GlyphsAreCutToTheBoxSides)
{
    TextLabel label(font);
    label.setAlignment(0);
    label.setBoxSize(25, 20);
    label.setTextOffset(-5, 0);
    label.setText("abc");
    label.rebuild();
    ASSERT_EQ(label.glyphCount(), 2u);  // 'c' would start at 25: outside
    const Quad a = quad(label, 0);  // its left half is cut away
    // 'a' would span -5 to 5. Clipping keeps 0 to 5 and moves uLeft from 0 to 5/40 = 0.125.
    EXPECT_EQ(a.left, 0.0f);
    EXPECT_EQ(a.right, 5.0f);
    EXPECT_FLOAT_EQ(a.uLeft, 0.125f);
    EXPECT_FLOAT_EQ(a.uRight, 0.25f);
    const Quad b = quad(label, 1);
    EXPECT_EQ(b.left, 5.0f);
    EXPECT_EQ(b.right, 25.0f);
    EXPECT_EQ(label.maxX(), 25);

    label.setTextOffset(-5, 0);
    label.setBoxSize(20, 20);
    label.rebuild();
    ASSERT_EQ(label.glyphCount(), 2u);
    const Quad cut = quad(label, 1);  // 'b' from 5, cut at 20
    EXPECT_EQ(cut.right, 20.0f);
    // 'b' spans 5 to 25 and is cut at 20. 15 of its 20 pixels remain, so uRight covers 15/20 of
    // the 0.5 u-range that 'b' spans.
    EXPECT_FLOAT_EQ(cut.uRight, 0.25f + 0.5f * 15.0f / 20.0f);
}

TEST_F(TextLabelTest, LinesAreCutToTheBoxTopAndBottom)
{
    TextLabel label(font);
    label.setBoxSize(100, 30);
    label.setTextOffset(0, -5);
    label.setText("a\nb\nc");
    label.rebuild();
    ASSERT_EQ(label.glyphCount(), 2u);  // 'c' at 35 lies below the box
    const Quad a = quad(label, 0);
    // The first line spans -5 to 15 and is cut at 0, so vTop moves to 5/20 = 0.25.
    EXPECT_EQ(a.top, 0.0f);
    EXPECT_EQ(a.bottom, 15.0f);
    EXPECT_FLOAT_EQ(a.vTop, 0.25f);
    EXPECT_FLOAT_EQ(a.vBottom, 1.0f);
    const Quad b = quad(label, 1);
    EXPECT_EQ(b.top, 15.0f);
    EXPECT_EQ(b.bottom, 30.0f);
    // 'b' spans 15 to 35 and is cut at the 30-pixel bottom, keeping 15/20 of its height: v 0.75.
    EXPECT_FLOAT_EQ(b.vBottom, 0.75f);
}

TEST_F(TextLabelTest, LinesScrolledAboveStillTakeTheirStepAndTheirMarkup)
{
    TextLabel label(font);
    label.setColor(0xFF000000);
    label.setBoxSize(100, 100);
    label.setTextOffset(0, -41);
    label.setText("a\n^900a\nb\nc");
    label.rebuild();
    ASSERT_EQ(label.glyphCount(), 2u);
    // Lines start at -41, -21, -1 and 19. The first two lines lie wholly above the box and draw
    // nothing, yet the ^900 on the second line still colours 'b'.
    EXPECT_EQ(quad(label, 0).top, 0.0f);   // 'b' at -1, its top row cut
    EXPECT_EQ(quad(label, 0).color, 0xFFFF0303u);
    EXPECT_EQ(quad(label, 1).top, 19.0f);
}

TEST_F(TextLabelTest, OnlyChangesMakeTheLabelDirty)
{
    TextLabel label(font);
    label.setText("a");
    label.rebuild();
    label.setPosition(5, 6);
    label.setColor(0xFFFFFFFF);
    label.setAlignment(1);
    label.setBoxSize(0x3FFFFFFF, 0x3FFFFFFF);
    label.setSpacing(0, 0);
    label.setFont(font);
    // Each setter here passes a value that leaves the layout as it was. setPosition also leaves
    // the label clean while x() reports the new value.
    EXPECT_FALSE(label.isDirty());
    EXPECT_EQ(label.x(), 5);
    label.setWordWrap();
    EXPECT_TRUE(label.isDirty());
    label.rebuild();
    label.setWordWrap();
    // Turning word wrap on when it is already on is not a change. setText always marks the label
    // dirty, even when the text is the same.
    EXPECT_FALSE(label.isDirty());
    label.setText("a");
    EXPECT_TRUE(label.isDirty());
}

TEST_F(TextLabelTest, BuffersGrowByTwiceTheTextAndAreReused)
{
    TextLabel label(font);
    label.setText("abc");
    // Capacity is twice the length plus one: 2*(3+1) = 8 units, which gives 8*6 = 48 vertices.
    EXPECT_EQ(label.capacity(), 8u);
    VertexBuffer* first = label.vertexBuffer();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->vertexCount(), 48u);
    EXPECT_TRUE(first->isDynamic());
    ASSERT_EQ(driver.buffers.size(), 1u);
    label.setText("abcdefg");
    // Seven units still fit below the capacity of 8, so the same buffer is kept.
    EXPECT_EQ(label.vertexBuffer(), first);
    label.setText("abcdefgh");
    EXPECT_EQ(label.capacity(), 18u);
    // Eight units need 2*(8+1) = 18. The old buffer is unregistered as the new one is registered,
    // so the driver still lists exactly one.
    ASSERT_EQ(driver.buffers.size(), 1u);
    EXPECT_EQ(driver.buffers[0], label.vertexBuffer());
    label.setText("");
    label.rebuild();
    EXPECT_EQ(label.glyphCount(), 0u);
    label.destroy();
    // destroy unregisters the buffer and drops the text, leaving both pointers null.
    EXPECT_TRUE(driver.buffers.empty());
    EXPECT_EQ(label.vertexBuffer(), nullptr);
    EXPECT_EQ(label.text(), nullptr);
}

TEST_F(TextLabelTest, CharactersOfTwoUnitsStayInsideTheLockedRange)
{
    TextLabel label(font);
    label.setText("a\xF0\x9F\x98\x80" "b");  // a, U+1F600, b
    // The four-byte sequence becomes two units, so "a", the character and "b" give a length of 4.
    EXPECT_EQ(label.length(), 4u);
    label.rebuild();
    EXPECT_EQ(label.glyphCount(), 4u);
    EXPECT_GE(label.vertexBuffer()->dirtyLast(), int32_t(label.glyphCount() * 6));

    label.setText("\x80\x80\xE0" "a\xF8");  // broken sequences
    label.rebuild();
    // Broken sequences never yield more glyphs than units, and the dirty range always covers every
    // glyph's six vertices.
    EXPECT_LE(label.glyphCount(), label.length());
    EXPECT_GE(label.vertexBuffer()->dirtyLast(), int32_t(label.glyphCount() * 6));
    EXPECT_LT(label.length(), label.capacity());
}

TEST_F(TextLabelTest, NothingIsLaidOutWithoutAFont)
{
    TextLabel label(nullptr);
    label.setText("abc");
    label.rebuild();
    EXPECT_EQ(label.glyphCount(), 0u);
    // Without a font the bounds stay at their empty starting values: minX INT32_MAX and maxY
    // INT32_MIN.
    EXPECT_EQ(label.minX(), 0x7FFFFFFF);
    EXPECT_EQ(label.maxY(), int32_t(0x80000000));
}

} // namespace
