// Fonts from "sym" descriptions beside their atlases, the font cache, its
// registry and its file hook.
#include "engine/core/Crc.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/NamedResources.h"
#include "engine/video/TextureAtlas.h"
#include "tests/engine/video/AtlasTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace velmara;
using namespace velmara::video;
using velmara::test::tai;
using velmara::test::taiImage;
using velmara::test::utf16;

// The base fixture supplies provider, the in-memory file store the loaders read from. The font
// cache is cleared before the base teardown so that no cached font outlives its test.
class FontTest : public test::AtlasFilesTest {
protected:
    void TearDown() override
    {
        FontCache::clear();
        AtlasFilesTest::TearDown();
    }
    // A font "name": its image, atlas description and "sym" description.
    void addFont(const std::string& name, const std::string& frames, const std::u16string& symbols)
    {
        // Three files share the name: a 64 by 32 image, the atlas description as text, and the
        // "sym" description encoded as UTF-16 bytes.
        provider.add(name + ".tga", test::tgaImage(64, 32));
        provider.addText(name + ".tai", tai(frames));
        provider.add(name + ".sym", utf16(symbols));
    }
    // Frames named "0", "1" ... of the given widths, heights 12, 13 ...
    static std::string frames(std::initializer_list<int> widths)
    {
        // For widths {10, 20} this yields frame "0" at x 0, width 10, height 12, and frame "1" at
        // x 8, width 20, height 13.
        std::string text;
        int i = 0;
        for (int width : widths) {
            text += taiImage(std::to_string(i), 8 * i, 0, width, 12 + i);
            ++i;
        }
        return text;
    }
};

using FontPtr = std::unique_ptr<Font, void (*)(Font*)>;

// Font::load's result is paired with deleteFont as its deleter; a null result gives an empty
// pointer, which the tests check before use.
FontPtr loadFont(const char* name)
{
    return FontPtr(Font::load(name), deleteFont);
}

TEST_F(FontTest, WordsMapTheirCharactersToTheFrameOfTheirNumber)
{
    // A space separates words: "AB" is word 0 and takes frame 0, "C" is word 1 and takes frame 1,
    // and the space itself maps to no glyph.
    addFont("f", frames({10, 20}), u"AB C");
    FontPtr font = loadFont("f");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyph(u'A'), 0);
    EXPECT_EQ(font->glyph(u'B'), 0);
    EXPECT_EQ(font->glyph(u'C'), 1);
    EXPECT_EQ(font->glyph(u' '), Font::kNoGlyph);
    EXPECT_EQ(font->glyph(u'D'), Font::kNoGlyph);
    EXPECT_EQ(font->lineHeight(), 12);  // the frame of A, the lowest code
    // The mapped characters' advances sum to 10 + 10 + 20 = 40 over three characters, and 40 * 3 /
    // (3 * 4) = 10. An unmapped character such as Z advances by that default, while C advances by
    // its frame width, 20.
    EXPECT_EQ(font->defaultAdvance(), (10u + 10u + 20u) * 3u / (3u * 4u));
    EXPECT_EQ(font->advance(u'C'), 20);
    EXPECT_EQ(font->advance(u'Z'), 10);
    EXPECT_STREQ(font->name().c_str(), "f");
    EXPECT_EQ(font->atlas()->frameCount(), 2u);
}

TEST_F(FontTest, FramesAreFoundByTheirNumberNotTheirPlace)
{
    // The frame named "1" comes first in the atlas and "0" second. Word 0, "z", therefore reaches
    // position 1 and word 1, "ab\nc", position 0. The double space yields no extra word, since two
    // frames suffice. A request written with a backslash finds files stored under a slash.
    addFont("fonts/f", taiImage("1", 0, 0, 7, 30) + taiImage("0", 8, 0, 9, 11), u"z  ab\nc");
    FontPtr font = loadFont("fonts\\f");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyph(u'z'), 1);  // word 0 is drawn by the frame named "0"
    EXPECT_EQ(font->glyph(u'a'), 0);
    EXPECT_EQ(font->glyph(u'\n'), 0);  // a line break belongs to its word
    EXPECT_EQ(font->lineHeight(), 30);  // '\n' is the lowest code, drawn by the frame named "1"
    EXPECT_STREQ(font->name().c_str(), "fonts\\f");  // as requested
}

TEST_F(FontTest, LaterPairOfTheSameCharacterWins)
{
    // 'A' appears in both words, and the mapping from word 1 replaces the one from word 0.
    addFont("f", frames({4, 8}), u"xA Ay");
    FontPtr font = loadFont("f");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyph(u'A'), 1);
    EXPECT_EQ(font->lineHeight(), 12);  // the first A, from word 0
}

TEST_F(FontTest, MismatchedOrMissingFilesGiveNull)
{
    // The cases are: two words but one frame; frames "0" and "2" with no "1"; two frames that both
    // read as 0; a description of only spaces; a negative width; a width of 100000; no "sym" file;
    // no image; an atlas description replaced by binary bytes; a 32-character name; no files at
    // all; and an empty name. Each fails both directly and through the cache.
    addFont("words", frames({4}), u"a b");                        // more words than frames
    addFont("number", taiImage("0", 0, 0, 4, 4) + taiImage("2", 0, 0, 4, 4), u"a b");
    addFont("gap", taiImage("0", 0, 0, 4, 4) + taiImage("x", 0, 0, 4, 4), u"a b");  // "x" reads 0
    addFont("blank", frames({4}), u"   ");
    addFont("narrow", taiImage("0", 0, 0, -4, 4), u"a");
    addFont("huge", taiImage("0", 0, 0, 100000, 4), u"a");
    provider.add("nosym.tga", test::tgaImage(4, 4));
    provider.addText("nosym.tai", tai(frames({4})));
    provider.add("noimage.sym", utf16(u"a"));
    provider.addText("noimage.tai", tai(frames({4})));
    addFont("binary", "", u"a");
    provider.add("binary.tai", test::Bytes{0x00, 0x54, 0x41, 0x49});  // replaces the description
    addFont("01234567890123456789012345678901", frames({4}), u"a");

    for (const char* name : {"words", "number", "gap", "blank", "narrow", "huge", "nosym", "noimage", "binary",
                             "01234567890123456789012345678901", "missing", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Font::load(name), nullptr);
        EXPECT_EQ(FontCache::get(name), nullptr);
    }
    EXPECT_EQ(Font::load(nullptr), nullptr);
}

// 1 + 1021 = 1022 units of 'a' fill bytes 0 to 2043, and the space takes bytes 2044 and 2045. 'b',
// at 2046, falls outside the 2046 bytes read.
TEST_F(FontTest, OnlyTheFirst2046BytesAreRead)
{
    std::u16string text = u"a";
    text.append(1021, u'a');
    text += u" b";  // the space is the last unit read; b, a second word, is not
    addFont("long", frames({4}), text);
    FontPtr font = loadFont("long");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyph(u'b'), Font::kNoGlyph);
}

TEST_F(FontTest, DescriptionIsLittleEndianAndAnOddByteIsDropped)
{
    // Bytes 41 00 read as U+0041 and 1F 04 as U+041F, low byte first. The lone fifth byte is
    // dropped, and a 0 unit ends the text.
    provider.add("odd.sym", test::Bytes{0x41, 0x00, 0x1F, 0x04, 0x42});
    char16_t buffer[Font::kDescriptionUnits];
    ASSERT_TRUE(Font::findDescription(String("odd.sym"), buffer));
    EXPECT_EQ(buffer[0], u'A');
    EXPECT_EQ(buffer[1], u'\u041F');
    EXPECT_EQ(buffer[2], 0);
    // An empty name and a name with no file both report failure.
    EXPECT_FALSE(Font::findDescription(String(""), buffer));
    EXPECT_FALSE(Font::findDescription(String("none.sym"), buffer));
}

TEST_F(FontTest, EveryCutOfTheFilesFailsOrLoadsCleanly)
{
    // Every prefix of the atlas text is paired with the "sym" bytes cut at 0, 3, 6, 9 and 12 of
    // its 12 bytes, so odd cuts split a unit. Any font that loads from a pair must have a nonzero
    // line height and no more than the two frames written.
    const std::string atlas = tai(frames({4, 6}));
    const test::Bytes symbols = utf16(u"ab\nc d");
    provider.add("f.tga", test::tgaImage(64, 32));
    for (size_t length = 0; length <= atlas.size(); ++length) {
        provider.addText("f.tai", atlas.substr(0, length));
        for (size_t bytes = 0; bytes <= symbols.size(); bytes += 3) {
            provider.add("f.sym", test::Bytes(symbols.begin(), symbols.begin() + long(bytes)));
            FontPtr font = loadFont("f");
            if (font) {
                EXPECT_NE(font->lineHeight(), 0);
                EXPECT_LT(font->atlas()->frameCount(), 3u);
            }
        }
    }
}

TEST_F(FontTest, CacheLoadsOnceAndRetriesAfterAFailure)
{
    // A miss is not remembered: once the files appear, the same name loads. The second get returns
    // the same pointer without another lookup of late.sym, and clear removes the registry entry
    // the cache had made.
    EXPECT_EQ(FontCache::get("late"), nullptr);
    addFont("late", frames({4}), u"a");
    Font* font = FontCache::get("late");
    ASSERT_TRUE(font);
    const int lookups = provider.lookups["late.sym"];
    EXPECT_EQ(FontCache::get("late"), font);
    EXPECT_EQ(provider.lookups["late.sym"], lookups);
    FontCache::clear();
    EXPECT_EQ(findNamedResource("late"), nullptr);
}

TEST_F(FontTest, InstallTakesOneFreeHookSlot)
{
    // Installing twice succeeds but leaves onFile in only one slot. With every slot taken by
    // another hook, install fails; once slot 2 is freed, onFile goes there. Clear empties only
    // that slot and leaves slot 3's hook alone. The final loop leaves all slots empty for later
    // tests.
    FileHook other = [](filesystem::File*) {};
    ASSERT_TRUE(FontCache::install());
    EXPECT_TRUE(FontCache::install());
    int mine = 0;
    for (FileHook hook : g_fileHooks)
        mine += hook == &FontCache::onFile;
    EXPECT_EQ(mine, 1);
    FontCache::clear();
    for (FileHook& hook : g_fileHooks)
        hook = other;
    EXPECT_FALSE(FontCache::install());
    g_fileHooks[2] = nullptr;
    EXPECT_TRUE(FontCache::install());
    EXPECT_EQ(g_fileHooks[2], &FontCache::onFile);
    FontCache::clear();
    EXPECT_EQ(g_fileHooks[2], nullptr);
    EXPECT_EQ(g_fileHooks[3], other);
    for (FileHook& hook : g_fileHooks)
        hook = nullptr;
}

TEST_F(FontTest, ChangedSymFileDropsItsCachedFont)
{
    // A changed file without the "sym" extension leaves the cached font registered. A "sym" file
    // of the same base name, even in another directory, removes it, and the next get loads a fresh
    // font.
    addFont("f", frames({4}), u"a");
    Font* font = FontCache::get("f");
    ASSERT_TRUE(font);
    test::MemoryFile other("fonts/f.tai", test::Bytes());
    FontCache::onFile(&other);  // not a "sym" file
    EXPECT_EQ(findNamedResource("f")->value, font);
    test::MemoryFile changed("data/f.sym", test::Bytes());
    FontCache::onFile(&changed);
    EXPECT_EQ(findNamedResource("f"), nullptr);
    EXPECT_TRUE(FontCache::get("f"));
}

TEST(NamedResources, ChainsByTheLowFourBitsOfTheCrc)
{
    // The bucket is the CRC-32 of the name masked to its low four bits, so there are 16 chains.
    EXPECT_EQ(hashName16("abc"), crc32(3, "abc") & 15u);
    // Names of one bucket, to check the chain order.
    std::vector<std::string> names;
    const unsigned bucket = hashName16("n0");
    // The search starts with "n0" itself, so names[0] is "n0" and the other two are the next names
    // that hash to its bucket.
    for (int i = 0; names.size() < 3; ++i) {
        std::string name = "n";
        name += std::to_string(i);
        if (hashName16(name.c_str()) == bucket)
            names.push_back(name);
    }
    int values[3] = {};
    for (int i = 0; i < 3; ++i)
        registerNamedResource(new NamedResource{names[size_t(i)].c_str(), &values[i], nullptr, nullptr});
    NamedResource* head = g_namedResources[bucket];
    ASSERT_TRUE(head);
    EXPECT_EQ(head->value, &values[0]);
    EXPECT_EQ(head->next->value, &values[1]);
    EXPECT_EQ(head->next->next->previous, head->next);
    EXPECT_EQ(findNamedResource(names[2].c_str())->value, &values[2]);

    removeNamedResource(names[0].c_str());  // the head moves on
    ASSERT_EQ(g_namedResources[bucket]->value, &values[1]);
    EXPECT_EQ(g_namedResources[bucket]->previous, nullptr);
    // Removing the tail clears the survivor's next link. An unknown name is then removed without
    // error, and clearing empties all 16 buckets.
    removeNamedResource(names[2].c_str());
    EXPECT_EQ(g_namedResources[bucket]->next, nullptr);
    removeNamedResource("not there");
    clearNamedResources();
    for (NamedResource* chain : g_namedResources)
        EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(findNamedResource(names[1].c_str()), nullptr);
}

} // namespace
