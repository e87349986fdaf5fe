// Texture atlases loaded by base name over in-memory TGA images and ".tai"
// descriptions, good and damaged.
#include "engine/video/RenderTarget.h"
#include "engine/video/Texture.h"
#include "engine/video/TextureAtlas.h"
#include "tests/engine/video/AtlasTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace velmara;
using namespace velmara::video;
using velmara::test::AtlasFilesTest;
using velmara::test::tai;
using velmara::test::taiImage;

using AtlasPtr = std::unique_ptr<TextureAtlas>;

class TextureAtlasTest : public AtlasFilesTest {
protected:
    // Adds a 64 x 32 TGA image and the given text as "gfx/a.tai", then loads by the base name. The
    // caller owns the returned atlas.
    AtlasPtr loadWith(const std::string& description)
    {
        provider.add("gfx/a.tga", test::tgaImage(64, 32));
        provider.addText("gfx/a.tai", description);
        return AtlasPtr(loadAtlas("gfx/a"));
    }
    // Damaged or foreign descriptions all fall back to the whole image.
    void expectWholeTexture(const TextureAtlas& atlas)
    {
        // The fallback is one frame over the whole image, with u and v from 0 to 1 and no
        // animations.
        ASSERT_EQ(atlas.frameCount(), 1u);
        const AtlasFrame& f = atlas.frames()[0];
        EXPECT_EQ(f.left, 0);
        EXPECT_EQ(f.top, 0);
        EXPECT_EQ(f.right, 64);
        EXPECT_EQ(f.bottom, 32);
        EXPECT_EQ(f.width, 64);
        EXPECT_EQ(f.height, 32);
        EXPECT_EQ(f.uRight, 1.0f);
        EXPECT_EQ(f.vBottom, 1.0f);
        EXPECT_EQ(atlas.animationCount(), 0u);
    }
};

TEST(AtlasFrame, NewFrameIsAnEmptyBox)
{
    const AtlasFrame f;
    // Each minimum starts at the largest value and each maximum at the smallest, so left > right
    // marks the box as empty.
    EXPECT_EQ(f.left, 0x7fffffff);
    EXPECT_EQ(f.top, 0x7fffffff);
    EXPECT_EQ(f.right, int32_t(0x80000000));
    EXPECT_EQ(f.bottom, int32_t(0x80000000));
    EXPECT_EQ(f.uLeft, 1e30f);
    EXPECT_EQ(f.vBottom, -1e30f);
    EXPECT_EQ(f.width, 0);
    EXPECT_EQ(f.offsetY, 0);
}

TEST_F(TextureAtlasTest, FramesTakeRectanglesSizesOffsetsAndTextureCoordinates)
{
    AtlasPtr atlas = loadWith(tai(taiImage("0", 4, 4, 16, 16, "frame_width=\"10\" frame_height=\"10\"") +
                                  taiImage("1", 32, 8, 8, 4, "offset_x=\"-3\" offset_y=\"5\"") +
                                  taiImage("2", 1, 2, 3, 4, "offset_x=\"7\" frame_width=\"9\"")));
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->frameCount(), 3u);
    EXPECT_EQ(atlas->path(), "gfx/a.tai");
    const AtlasFrame* f = atlas->frames();
    EXPECT_EQ(f[0].left, 4);
    EXPECT_EQ(f[0].top, 4);
    // frame_width and frame_height shrink the rectangle to 4+10 = 14, while width and height keep
    // the image's 16.
    EXPECT_EQ(f[0].right, 14);
    EXPECT_EQ(f[0].bottom, 14);
    EXPECT_EQ(f[0].width, 16);
    EXPECT_EQ(f[0].height, 16);
    // 32+8 = 40 and 8+4 = 12. The offsets are taken as signed numbers.
    EXPECT_EQ(f[1].right, 40);
    EXPECT_EQ(f[1].bottom, 12);
    EXPECT_EQ(f[1].offsetX, -3);
    EXPECT_EQ(f[1].offsetY, 5);
    // One attribute of a pair counts as neither.
    EXPECT_EQ(f[2].right, 4);
    EXPECT_EQ(f[2].offsetX, 0);
    EXPECT_EQ(f[2].offsetY, 0);
    // No half-texel shift.
    EXPECT_FLOAT_EQ(f[1].uLeft, 32.0f / 64.0f);
    EXPECT_FLOAT_EQ(f[1].vTop, 8.0f / 32.0f);
    EXPECT_FLOAT_EQ(f[1].uRight, 40.0f / 64.0f);
    EXPECT_FLOAT_EQ(f[1].vBottom, 12.0f / 32.0f);
}

TEST_F(TextureAtlasTest, AnimationsKeepNameFpsFramesAndTags)
{
    // Numbers in frames and tags are separated by any whitespace, including the leading space and
    // the newline in " 2 0\n1".
    AtlasPtr atlas = loadWith(tai(taiImage("0", 0, 0, 8, 8) +
                                  "<animation name=\"walk\" fps=\"12.5\" frames_count=\"3\" tags_count=\"2\""
                                  " frames=\" 2 0\n1\" tags=\"1 7\"/>"
                                  "<animation name=\"idle\" frames_count=\"1\" frames=\"0\"/>"
                                  "<animation name=\"still\" fps=\"\" frames_count=\"2\" frames=\"4\"/>"));
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->animationCount(), 3u);
    const AtlasAnimation* walk = atlas->findAnimation("walk");
    ASSERT_TRUE(walk);
    EXPECT_FLOAT_EQ(walk->fps, 12.5f);
    ASSERT_EQ(walk->frameCount, 3u);
    EXPECT_EQ(walk->frames()[0], 2u);
    EXPECT_EQ(walk->frames()[1], 0u);
    EXPECT_EQ(walk->frames()[2], 1u);
    ASSERT_EQ(walk->tagCount, 2u);
    EXPECT_EQ(walk->tags()[0], 1u);
    EXPECT_EQ(walk->tags()[1], 7u);
    EXPECT_EQ(atlas->findAnimation("idle")->fps, 1.0f);   // fps missing
    const AtlasAnimation* still = atlas->findAnimation("still");
    EXPECT_EQ(still->fps, 0.0f);                           // fps present but empty
    EXPECT_EQ(still->frames()[0], 4u);                     // kept unchecked
    EXPECT_EQ(still->frames()[1], 0u);                     // missing numbers read 0
    EXPECT_EQ(atlas->findAnimation("Walk"), nullptr);      // case-sensitive
    // Passing the animation's own name returns the very same object.
    EXPECT_EQ(atlas->findAnimation(walk->name), walk);
}

TEST_F(TextureAtlasTest, FirstOfTwoEqualNamesWinsAndLongNamesAreCut)
{
    AtlasPtr atlas = loadWith(tai(taiImage("0", 0, 0, 8, 8) +
                                  "<animation name=\"a\" frames_count=\"1\" frames=\"0\" fps=\"1\"/>"
                                  "<animation name=\"a\" frames_count=\"1\" frames=\"0\" fps=\"2\"/>"
                                  "<animation name=\"abcdefghijklmnopqrstuvwxyz\" frames_count=\"1\"/>"));
    ASSERT_TRUE(atlas);
    // Both animations named "a" are kept, but lookup returns the first one, whose fps is 1.
    EXPECT_EQ(atlas->findAnimation("a")->fps, 1.0f);
    const AtlasAnimation* cut = atlas->animations()[2];
    // The 26-letter name is cut to 23 characters, and the third animation still sits at index 2.
    EXPECT_STREQ(cut->name, "abcdefghijklmnopqrstuvw");
    EXPECT_EQ(cut->nameLength, 23u);
}

TEST_F(TextureAtlasTest, ForeignOrDamagedDescriptionsGiveTheWholeTexture)
{
    const std::string frame = taiImage("0", 1, 1, 2, 2);
    // Each case is rejected as a whole, so one bad value, even in a later animation, also discards
    // the valid frame. 2147483600+100 overflows a signed 32-bit right edge.
    const std::string cases[] = {
        tai(frame, "2"),
        tai(frame, "x1"),
        "<?xml version=\"1.0\"?><atlas version=\"1\">" + frame + "</atlas>",
        "<?xml version=\"1.0\"?><texture_atlas>" + frame + "</texture_atlas>",
        tai(""),                                                  // no frame
        tai(frame).substr(0, 40),                                 // cut short: parse error
        "",
        tai(taiImage("0", 2147483600, 0, 100, 1)),                // right edge past 32 bits
        tai("<image x=\"99999999999\"/>"),
        tai(frame + "<animation frames_count=\"-1\"/>"),
        tai(frame + "<animation frames_count=\"4294967297\"/>"),
        tai(frame + "<animation frames_count=\"1\" tags_count=\"100000000\"/>"),
    };
    for (const std::string& description : cases) {
        SCOPED_TRACE(description);
        // The files are added again on each pass, replacing the previous description under the
        // same name.
        provider.add("gfx/a.tga", test::tgaImage(64, 32));
        provider.addText("gfx/a.tai", description);
        AtlasPtr atlas(loadAtlas("gfx/a"));
        ASSERT_TRUE(atlas);
        expectWholeTexture(*atlas);
        // Even a refused description leaves its path recorded on the atlas.
        EXPECT_EQ(atlas->path(), "gfx/a.tai");
    }
}

TEST_F(TextureAtlasTest, EveryCutOfADescriptionLoadsCleanly)
{
    const std::string full = tai(taiImage("0", 0, 0, 8, 8, "offset_x=\"1\" offset_y=\"2\"") +
                                 "<animation name=\"a\" fps=\"3\" frames_count=\"2\" tags_count=\"1\""
                                 " frames=\"0 0\" tags=\"1\"/>");
    provider.add("gfx/a.tga", test::tgaImage(64, 32));
    // Tries every prefix of a valid description, from empty up to one byte short of the whole.
    for (size_t length = 0; length < full.size(); ++length) {
        provider.addText("gfx/a.tai", full.substr(0, length));
        AtlasPtr atlas(loadAtlas("gfx/a"));
        ASSERT_TRUE(atlas);
        ASSERT_GE(atlas->frameCount(), 1u);
        for (uint32_t i = 0; i < atlas->animationCount(); ++i)
            EXPECT_LE(atlas->animations()[i]->frameCount, 2u);
    }
}

TEST_F(TextureAtlasTest, BinaryMarkOrNoDescriptionGiveTheWholeTexture)
{
    provider.add("gfx/a.tga", test::tgaImage(64, 32));
    AtlasPtr bare(loadAtlas(String("gfx/a")));
    ASSERT_TRUE(bare);
    expectWholeTexture(*bare);
    // Without a description the atlas falls back to the whole image and records no path.
    EXPECT_TRUE(bare->path().empty());

    test::MemoryFile* binary = provider.add("gfx/a.tai", test::Bytes{0x00, 0x54, 0x41, 0x49, '<', 'x'});
    AtlasPtr marked(loadAtlas("gfx/a"));
    ASSERT_TRUE(marked);
    expectWholeTexture(*marked);
    EXPECT_EQ(marked->path(), "gfx/a.tai");
    // A description carrying the binary mark is not parsed as text: the atlas falls back to the
    // whole image, keeps the path, and leaves the file closed.
    EXPECT_FALSE(binary->isOpen());
}

TEST_F(TextureAtlasTest, NoLoadableImageGivesNull)
{
    EXPECT_EQ(loadAtlas("gfx/none"), nullptr);
    provider.addText("gfx/bad.tga", "not an image");
    provider.addText("gfx/bad.tai", tai(taiImage("0", 0, 0, 1, 1)));
    // A description alone is not enough: an image that cannot be read gives null even when its
    // .tai file is valid.
    EXPECT_EQ(loadAtlas("gfx/bad"), nullptr);
    EXPECT_EQ(loadAtlas(""), nullptr);
}

TEST_F(TextureAtlasTest, BaseNameIsNormalisedAndItsExtensionReplaced)
{
    provider.add("gfx/a.tga", test::tgaImage(4, 4));
    provider.addText("gfx/a.tai", tai(taiImage("0", 0, 0, 2, 2) + taiImage("1", 2, 0, 2, 2)));
    // The backslash becomes a slash and ".png" is replaced, so both gfx/a.tga and its two-frame
    // description are found.
    AtlasPtr atlas(loadAtlas("gfx\\a.png"));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->frameCount(), 2u);
}

TEST_F(TextureAtlasTest, AtlasesShareTheirTextureUntilTheLastGoes)
{
    provider.add("gfx/a.tga", test::tgaImage(8, 8));
    AtlasPtr first(loadAtlas("gfx/a"));
    AtlasPtr second(loadAtlas("gfx/a"));
    ASSERT_TRUE(first && second);
    // Loading the same base name twice yields one shared texture object.
    EXPECT_EQ(first->texture(), second->texture());
    driver.registerTexture(first->texture());
    first.reset();
    // The texture stays registered while any atlas still holds it.
    EXPECT_EQ(driver.textures.size(), 1u);
    second.reset();
    EXPECT_TRUE(driver.textures.empty());  // the last reference unregisters it
}

TEST_F(TextureAtlasTest, CopyHasItsOwnAnimationsOverTheSharedTexture)
{
    AtlasPtr source = loadWith(tai(taiImage("0", 0, 0, 8, 8) + taiImage("1", 8, 0, 8, 8) +
                                   "<animation name=\"run\" fps=\"4\" frames_count=\"2\" tags_count=\"1\""
                                   " frames=\"1 0\" tags=\"1\"/>"));
    ASSERT_TRUE(source);
    // The copy gets byte-identical frames, new animation objects with the same contents, and
    // another reference to the same texture.
    auto copy = std::make_unique<TextureAtlas>(*source);
    EXPECT_EQ(copy->texture(), source->texture());
    EXPECT_EQ(copy->path(), source->path());
    ASSERT_EQ(copy->frameCount(), 2u);
    EXPECT_EQ(std::memcmp(copy->frames(), source->frames(), 2 * sizeof(AtlasFrame)), 0);
    const AtlasAnimation* run = copy->findAnimation("run");
    ASSERT_TRUE(run);
    EXPECT_NE(run, source->findAnimation("run"));
    EXPECT_EQ(run->frames()[0], 1u);
    EXPECT_EQ(run->tags()[0], 1u);
    EXPECT_EQ(run->fps, 4.0f);
    Texture* texture = source->texture();
    driver.registerTexture(texture);
    source.reset();
    EXPECT_EQ(driver.textures.size(), 1u);  // the copy still holds it
    copy.reset();
    EXPECT_TRUE(driver.textures.empty());
}

TEST_F(TextureAtlasTest, FrameNamesAreKeptWholeInFrameOrder)
{
    provider.add("f.tga", test::tgaImage(8, 8));
    provider.addText("f.tai", tai(taiImage("12", 0, 0, 1, 1) + taiImage("", 1, 0, 1, 1) +
                                  taiImage("a longer name", 2, 0, 1, 1) + "<image x=\"3\"/>"));
    AtlasFrameNames* names = nullptr;
    // load fills the names table through its second argument, and the caller takes ownership of
    // it.
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("f", &names));
    std::unique_ptr<AtlasFrameNames> owned(names);
    ASSERT_TRUE(atlas && names);
    EXPECT_EQ(names->atlas, atlas.get());
    ASSERT_EQ(names->count, 4u);
    EXPECT_STREQ(names->names[0], "12");
    EXPECT_STREQ(names->names[1], "");
    EXPECT_STREQ(names->names[2], "a longer name");
    EXPECT_STREQ(names->names[3], "");  // no name attribute
    // The names are stored one after another: "12" plus its terminator is 3 bytes, so the second
    // name starts at names[0] + 3.
    EXPECT_EQ(names->names[1], names->names[0] + 3);
}

TEST_F(TextureAtlasTest, NoNamesTableWithoutADescription)
{
    provider.add("f.tga", test::tgaImage(8, 8));
    // names starts out non-null so the test can see load overwrite it with null.
    AtlasFrameNames* names = reinterpret_cast<AtlasFrameNames*>(1);
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("f", &names));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(names, nullptr);
}

TEST_F(TextureAtlasTest, DescriptionThatCannotBeReadWholeIsRefused)
{
    provider.add("gfx/a.tga", test::tgaImage(64, 32));
    test::MemoryFile* file = provider.addText("gfx/a.tai", tai(taiImage("0", 0, 0, 2, 2)));
    // The description cannot be read whole, and the atlas still loads with the whole-image frame.
    file->failAt = 0;
    AtlasPtr atlas(loadAtlas("gfx/a"));
    ASSERT_TRUE(atlas);
    expectWholeTexture(*atlas);
}

TEST(TextureAtlas, DefaultAtlasCoversTheGameRenderTarget)
{
    const int32_t size[2] = {320, 200};
    auto* target = new RenderTarget(size);
    g_gameRenderTarget = target;
    {
        TextureAtlas atlas;
        // The default atlas takes g_gameRenderTarget and covers its full 320 x 200 size.
        EXPECT_EQ(atlas.texture(), target);
        ASSERT_EQ(atlas.frameCount(), 1u);
        EXPECT_EQ(atlas.frames()[0].right, 320);
        EXPECT_EQ(atlas.frames()[0].bottom, 200);
        EXPECT_EQ(atlas.frames()[0].vBottom, 1.0f);
        TextureAtlas copy(atlas);  // a texture outside the manager is shared as it is
        EXPECT_EQ(copy.texture(), target);
    }
    g_gameRenderTarget = nullptr;
    // release returning 0 shows that both atlases gave back their references when they left the
    // scope.
    EXPECT_EQ(target->release(), 0u);
}

TEST(TextureAtlas, DeleteAtlasesEmptiesTheList)
{
    const int32_t size[2] = {4, 4};
    auto* target = new RenderTarget(size);
    // Both atlases share the target, and the null entry in the middle must be passed over.
    std::vector<TextureAtlas*> list{new TextureAtlas(target, nullptr, nullptr), nullptr,
                                    new TextureAtlas(target, nullptr, nullptr)};
    deleteAtlases(list);
    EXPECT_TRUE(list.empty());
    // The list is emptied and its storage freed, leaving capacity 0. The test then drops its own
    // reference to the target.
    EXPECT_EQ(list.capacity(), 0u);
    target->release();
}

} // namespace
