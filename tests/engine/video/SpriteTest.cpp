// Sprites over atlases built from in-memory descriptions: frame seeking,
// animation timing, events, transform and hit test.
#include "engine/video/RenderTarget.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "tests/engine/video/AtlasTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace velmara;
using namespace velmara::video;
using velmara::test::tai;
using velmara::test::taiImage;

// Atlases over one render target, cut by descriptions given in code.
class SpriteTest : public ::testing::Test {
protected:
    // Every atlas a test builds shares this one 64 x 64 render target, which is enough for up to
    // eight 8-pixel frames in a row.
    SpriteTest()
    {
        const int32_t size[2] = {64, 64};
        m_texture = new RenderTarget(size);
    }
    ~SpriteTest() override
    {
        // The atlases are destroyed first, so none outlives the texture it was cut from, and the
        // fixture's own reference is released last.
        m_atlases.clear();
        m_texture->release();
    }

    // frames frames of 8 x 8 in a row, plus the animations given.
    TextureAtlas* atlas(int frames, const std::string& animations = "")
    {
        // Frame i is named by its index and sits at x = 8 * i, y = 0, so the frames tile the top
        // row left to right.
        std::string body;
        for (int i = 0; i < frames; ++i)
            body += taiImage(std::to_string(i), 8 * i, 0, 8, 8);
        const std::string text = tai(body + animations);
        test::MemoryFile description("t.tai", test::Bytes(text.begin(), text.end()));
        m_atlases.push_back(std::make_unique<TextureAtlas>(m_texture, &description, nullptr));
        // A mismatch here means the description did not produce the frames the test expects, so
        // later index checks would be meaningless.
        EXPECT_EQ(m_atlases.back()->frameCount(), uint32_t(frames));
        return m_atlases.back().get();
    }

private:
    RenderTarget* m_texture;
    std::vector<std::unique_ptr<TextureAtlas>> m_atlases;
};

// Four listed frames at 4 fps last 1 s at speed 1, 0.25 s per position; the tags name positions 3
// and 1, while 4 lies past the last position 3.
const std::string kFour = "<animation name=\"four\" fps=\"4\" frames_count=\"4\" tags_count=\"3\""
                          " frames=\"3 2 1 0\" tags=\"3 1 4\"/>";

// A freshly built sprite is white, fully opaque, unscaled, unflipped and idle, and updating an
// idle sprite reports no events.
TEST_F(SpriteTest, DefaultsAndFirstFrame)
{
    Sprite s(atlas(2));
    EXPECT_EQ(s.atlasIndex, 0u);
    EXPECT_EQ(s.frameIndex, 0u);
    EXPECT_EQ(s.color, 0xFFFFFFFFu);
    EXPECT_EQ(s.alpha, 255);
    EXPECT_EQ(s.scaleX, 1.0f);
    EXPECT_EQ(s.flipFlags, 0u);
    EXPECT_EQ(s.blendMode, 0u);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.update(1.0f), 0u);
}

// Frame indices count through the atlases in order: 0..2 fall in the three-frame atlas and 3..6 in
// the four-frame one, so 5 is frame 2 of atlas 1 and 7 is past the end.
TEST_F(SpriteTest, GlobalFrameIndexRunsAcrossTheAtlases)
{
    TextureAtlas* list[] = {atlas(3), atlas(4, kFour)};
    Sprite s(2, list);
    ASSERT_TRUE(s.playAnimation("four", 1.0f, true));
    ASSERT_TRUE(s.setFrame(5));
    EXPECT_EQ(s.atlasIndex, 1u);
    EXPECT_EQ(s.frameIndex, 2u);
    // Seeking a frame stops the animation that was playing.
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.setFrame(7));
    EXPECT_EQ(s.atlasIndex, 1u);
    EXPECT_EQ(s.frameIndex, 2u);
    EXPECT_TRUE(s.setFrame(2));
    EXPECT_EQ(s.atlasIndex, 0u);
    EXPECT_EQ(s.frameIndex, 2u);
}

// selectFrame takes the frame first and the atlas second, and checks the frame only against that
// atlas: atlas 1 has a single frame, and there is no atlas 2.
TEST_F(SpriteTest, SelectFrameChecksOnlyThatAtlasAndKeepsPlaying)
{
    TextureAtlas* list[] = {atlas(4, kFour), atlas(1)};
    Sprite s(2, list);
    ASSERT_TRUE(s.playAnimation("four", 1.0f, true));
    EXPECT_TRUE(s.selectFrame(0, 1));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(s.selectFrame(1, 1));
    EXPECT_FALSE(s.selectFrame(0, 2));
    // Failed selections leave the earlier selection in place.
    EXPECT_EQ(s.atlasIndex, 1u);
}

TEST_F(SpriteTest, EmptyListHasNoFrameAndNoAnimation)
{
    Sprite s(0, nullptr);
    EXPECT_FALSE(s.setFrame(0));
    EXPECT_FALSE(s.playAnimation("four", 1.0f, false));
    EXPECT_EQ(s.currentFrame(), nullptr);
    EXPECT_FALSE(s.hitTest(Point{0, 0}));
}

// The search runs over the atlases in order; speed 2 halves the 1 s duration, and playback starts
// on the first listed frame, 3.
TEST_F(SpriteTest, PlayAnimationTakesTheFirstAtlasThatHasIt)
{
    TextureAtlas* list[] = {atlas(1), atlas(4, kFour)};
    Sprite s(2, list);
    s.setFrame(0);
    EXPECT_FALSE(s.playAnimation("missing", 1.0f, false));
    EXPECT_EQ(s.atlasIndex, 0u);
    ASSERT_TRUE(s.playAnimation("four", 2.0f, true));
    EXPECT_EQ(s.atlasIndex, 1u);
    EXPECT_EQ(s.frameIndex, 3u);
    EXPECT_FLOAT_EQ(s.animationDuration, 0.5f);
    EXPECT_EQ(s.animationTime, 0.0f);
    EXPECT_EQ(s.loop, 1);
}

// For "a", 4 frames / 8 fps / speed 2 = 0.25 s; for "b", a missing fps counts as 1, giving 3 / 1 /
// 1 = 3 s.
TEST_F(SpriteTest, DurationIsFramesOverFpsOverSpeed)
{
    Sprite s(atlas(4, "<animation name=\"a\" fps=\"8\" frames_count=\"4\" frames=\"0 1 2 3\"/>"
                      "<animation name=\"b\" frames_count=\"3\" frames=\"0 1 2\"/>"));
    ASSERT_TRUE(s.playAnimation("a", 2.0f, false));
    EXPECT_FLOAT_EQ(s.animationDuration, 0.25f);
    ASSERT_TRUE(s.playAnimation("b", 1.0f, false));  // no fps: one frame a second
    EXPECT_FLOAT_EQ(s.animationDuration, 3.0f);
}

TEST_F(SpriteTest, FrameSequenceFollowsTheTime)
{
    Sprite s(atlas(4, kFour));
    ASSERT_TRUE(s.playAnimation("four", 1.0f, true));  // 1 s, listed frames 3 2 1 0
    // With 0.125 s steps each listed frame shows for two steps; the eighth step reaches 1.0 s and
    // wraps back to the first listed frame, 3.
    const uint32_t expected[] = {3, 3, 2, 2, 1, 1, 0, 0, 3};
    for (uint32_t frame : expected) {
        EXPECT_EQ(s.frameIndex, frame) << s.animationTime;
        s.update(0.125f);
    }
}

TEST_F(SpriteTest, SinglePassEndsOnItsLastFrameWithOneEventAndNoTags)
{
    Sprite s(atlas(4, kFour));
    ASSERT_TRUE(s.playAnimation("four", 1.0f, false));
    // A 1.5 s step overshoots the 1 s single pass; only one kEnded event is reported, and no tags
    // are reported on the way.
    ASSERT_EQ(s.update(1.5f), 1u);
    EXPECT_EQ(s.events[0].type, SpriteEvent::kEnded);
    EXPECT_EQ(s.events[0].animation, s.atlases[0]->findAnimation("four"));
    EXPECT_EQ(s.frameIndex, 0u);  // the fourth listed frame
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.update(1.0f), 0u);
}

// Tags are reported for the positions an update finishes: 0 to 0.5 s finishes positions 0 and 1.
TEST_F(SpriteTest, SinglePassEndsExactlyAtItsDurationWithoutTheLastStepsTags)
{
    Sprite s(atlas(4, kFour));
    ASSERT_TRUE(s.playAnimation("four", 1.0f, false));
    ASSERT_EQ(s.update(0.5f), 1u);  // positions 0 and 1
    EXPECT_EQ(s.events[0].type, SpriteEvent::kTag);
    EXPECT_EQ(s.events[0].tag, 1u);
    EXPECT_TRUE(s.isPlaying());
    // The step that ends a single pass reports only kEnded, dropping the tags of positions it
    // finishes, here 2 and 3.
    ASSERT_EQ(s.update(0.5f), 1u);  // tag 3 at position 3 is not reported
    EXPECT_EQ(s.events[0].type, SpriteEvent::kEnded);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(SpriteTest, LoopReportsTagsPassedAndWraps)
{
    Sprite s(atlas(4, kFour));
    ASSERT_TRUE(s.playAnimation("four", 1.0f, true));
    // 0.9 s finishes positions 0 to 2, each 0.25 s, so only the tag at position 1 is reported,
    // while the time sits inside position 3.
    EXPECT_EQ(s.update(0.9f), 1u);  // positions 0..2: tag 1
    EXPECT_EQ(s.events[0].type, SpriteEvent::kTag);
    EXPECT_EQ(s.events[0].tag, 1u);
    ASSERT_EQ(s.update(0.3f), 1u);  // position 3 only; the tag 4 never fires
    EXPECT_EQ(s.events[0].type, SpriteEvent::kTag);
    EXPECT_EQ(s.events[0].tag, 3u);
    // 0.9 + 0.3 = 1.2 s wraps by the 1 s duration to 0.2 s, which is position 0.
    EXPECT_NEAR(s.animationTime, 0.2f, 1e-6f);
    EXPECT_EQ(s.frameIndex, 3u);  // the first listed frame
    EXPECT_TRUE(s.isPlaying());
}

// The 0.02 s loop would pass thousands of tagged positions in 1000 s, but the count returned stops
// at kMaxEvents, filled in order, and the time still wraps into range.
TEST_F(SpriteTest, ManyTagsInOneUpdateFillOnlyFourRecords)
{
    Sprite s(atlas(2, "<animation name=\"t\" fps=\"100\" frames_count=\"2\" tags_count=\"2\""
                      " frames=\"0 1\" tags=\"0 1\"/>"));
    ASSERT_TRUE(s.playAnimation("t", 1.0f, true));
    ASSERT_EQ(s.update(1000.0f), Sprite::kMaxEvents);
    EXPECT_EQ(s.events[0].tag, 0u);
    EXPECT_EQ(s.events[1].tag, 1u);
    EXPECT_EQ(s.events[2].tag, 0u);
    EXPECT_EQ(s.events[3].tag, 1u);
    EXPECT_GE(s.animationTime, 0.0f);
    EXPECT_LT(s.animationTime, s.animationDuration);
}

TEST_F(SpriteTest, HugeStepAgainstATinyDurationStillReturns)
{
    // fps 1e30 gives a duration near 2e-30 s; the update must still return promptly with the time
    // inside that duration. Tag 5 names no existing position.
    Sprite s(atlas(2, "<animation name=\"t\" fps=\"1e30\" frames_count=\"2\" tags_count=\"1\""
                      " frames=\"0 1\" tags=\"5\"/>"));
    ASSERT_TRUE(s.playAnimation("t", 1.0f, true));
    EXPECT_EQ(s.update(1e6f), 0u);
    EXPECT_LT(s.animationTime, s.animationDuration);
    EXPECT_LT(s.frameIndex, 2u);
}

// "bad" lasts 1 s at 2 fps; its second position lists frame 9, which the two-frame atlas lacks, so
// the sprite keeps showing frame 1 until the pass ends.
TEST_F(SpriteTest, ListedFramesBeyondTheAtlasAreNeverShown)
{
    Sprite s(atlas(2, "<animation name=\"bad\" fps=\"2\" frames_count=\"2\" frames=\"1 9\"/>"
                      "<animation name=\"start\" frames_count=\"1\" frames=\"5\"/>"));
    ASSERT_TRUE(s.playAnimation("bad", 1.0f, false));
    EXPECT_EQ(s.frameIndex, 1u);
    s.update(0.75f);
    EXPECT_EQ(s.frameIndex, 1u);  // listed frame 9 does not exist
    EXPECT_EQ(s.update(1.0f), 1u);
    EXPECT_EQ(s.frameIndex, 1u);
    // "start" lists only frame 5, so it is refused before playing, and nothing keeps running.
    EXPECT_FALSE(s.playAnimation("start", 1.0f, true));  // would start on a missing frame
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(SpriteTest, AnimationWithoutFramesIsRefused)
{
    // The animation declares no frames, so playing it must fail and leave the chosen frame and the
    // idle state alone.
    Sprite s(atlas(2, "<animation name=\"empty\" fps=\"10\"/>"));
    s.setFrame(1);
    EXPECT_FALSE(s.playAnimation("empty", 1.0f, true));
    EXPECT_EQ(s.frameIndex, 1u);
    EXPECT_EQ(s.update(0.5f), 0u);
}

// These cases are checked: negative speed, NaN speed, fps 0 and speed 0 must neither loop forever
// nor step through frames.
TEST_F(SpriteTest, DurationsThatAreNotPositiveNeitherHangNorMove)
{
    Sprite s(atlas(3, "<animation name=\"a\" fps=\"3\" frames_count=\"3\" tags_count=\"1\" frames=\"2 1 0\""
                      " tags=\"1\"/>"
                      "<animation name=\"zero\" fps=\"0\" frames_count=\"3\" frames=\"2 1 0\"/>"));
    ASSERT_TRUE(s.playAnimation("a", -1.0f, true));  // negative duration
    // Speed -1 makes the duration negative; a looped play holds its first listed frame, 2, and
    // reports nothing.
    EXPECT_EQ(s.update(0.5f), 0u);
    EXPECT_EQ(s.frameIndex, 2u);
    ASSERT_TRUE(s.playAnimation("a", -1.0f, false));
    // A single pass with a negative duration ends at once: one kEnded event, landing on the last
    // listed frame, 0.
    EXPECT_EQ(s.update(0.01f), 1u);
    EXPECT_EQ(s.frameIndex, 0u);
    ASSERT_TRUE(s.playAnimation("a", std::nanf(""), true));
    EXPECT_EQ(s.update(0.5f), 0u);
    ASSERT_TRUE(s.playAnimation("zero", 1.0f, true));  // fps 0: holds its first frame
    EXPECT_EQ(s.update(100.0f), 0u);
    EXPECT_EQ(s.frameIndex, 2u);
    ASSERT_TRUE(s.playAnimation("a", 0.0f, false));  // speed 0: never ends
    EXPECT_EQ(s.update(100.0f), 0u);
    EXPECT_TRUE(s.isPlaying());
}

// The expected points follow from scaling about the pivot (4, 2), turning a quarter towards +y and
// moving the pivot onto (100, 50).
TEST_F(SpriteTest, TransformScalesRotatesAboutThePivotAndMoves)
{
    Sprite s(atlas(1));
    s.pivotX = 4;
    s.pivotY = 2;
    s.scaleX = 2.0f;
    s.scaleY = 3.0f;
    s.rotation = float(M_PI / 2);
    s.x = 100;
    s.y = 50;
    Matrix3 m;
    s.getTransform(m);
    // The pivot lands on the position; local (5, 2) is one pixel right of
    // it, scaled by 2 and turned a quarter towards +y.
    auto apply = [&](float px, float py) {
        // A row vector (px, py, 1) times m: column 0 gives x, column 1 gives y, and row 2 carries
        // the translation.
        return std::pair<float, float>{px * m.at(0, 0) + py * m.at(1, 0) + m.at(2, 0),
                                       px * m.at(0, 1) + py * m.at(1, 1) + m.at(2, 1)};
    };
    auto [x0, y0] = apply(4, 2);
    EXPECT_NEAR(x0, 100.0f, 1e-4f);
    EXPECT_NEAR(y0, 50.0f, 1e-4f);
    auto [x1, y1] = apply(5, 2);
    EXPECT_NEAR(x1, 100.0f, 1e-4f);
    EXPECT_NEAR(y1, 52.0f, 1e-4f);
    // Local (4, 3) is one pixel below the pivot; scaleY 3 makes that 3, and the quarter turn sends
    // +y to -x, giving (97, 50).
    auto [x2, y2] = apply(4, 3);
    EXPECT_NEAR(x2, 97.0f, 1e-4f);
    EXPECT_NEAR(y2, 50.0f, 1e-4f);
    // The last column stays (0, 0, 1), so the matrix is affine.
    EXPECT_EQ(m.at(2, 2), 1.0f);
    EXPECT_EQ(m.at(0, 2), 0.0f);

    // Without the turn the inverse is exact: (110, 62) lies (10, 12) from
    // the position, which is (5, 3) local pixels past the pivot.
    s.rotation = 0.0f;
    s.scaleY = 4.0f;
    const Point local = s.toLocal(Point{110, 62});
    // The pivot (4, 2) plus (5, 3) gives (9, 5).
    EXPECT_EQ(local.x, 9);
    EXPECT_EQ(local.y, 5);
}

// The 8 x 8 frame at (10, 20) is hit on both 10 and 18, since 10 + 8 is inside and the far edge
// counts.
TEST_F(SpriteTest, HitTestIncludesTheFarEdgesAndHonoursTheOffset)
{
    Sprite s(atlas(1));  // frame 8 x 8
    s.x = 10;
    s.y = 20;
    EXPECT_TRUE(s.hitTest(Point{10, 20}));
    EXPECT_TRUE(s.hitTest(Point{18, 28}));
    EXPECT_FALSE(s.hitTest(Point{19, 28}));
    EXPECT_FALSE(s.hitTest(Point{9, 20}));
    // The frame's own offset moves the area to x 15..23, so 12 now misses and 23 hits.
    s.atlases[0]->frames()[0].offsetX = 5;
    EXPECT_FALSE(s.hitTest(Point{12, 20}));
    EXPECT_TRUE(s.hitTest(Point{23, 20}));
    s.scaleX = 0.0f;  // nothing left to hit
    EXPECT_FALSE(s.hitTest(Point{15, 20}));
}

// The sprite's offset (-4, 30) starts the area at (6, 50) while x and y keep their values.
TEST_F(SpriteTest, OffsetShiftsTheHitAreaWithoutMovingThePivotOrThePosition)
{
    Sprite s(atlas(1));  // frame 8 x 8
    s.x = 10;
    s.y = 20;
    s.offsetX = -4;
    s.offsetY = 30;
    EXPECT_TRUE(s.hitTest(Point{6, 50}));
    EXPECT_FALSE(s.hitTest(Point{10, 20}));
    EXPECT_EQ(s.x, 10);
    // Scaled about the pivot, then placed at position plus offset.
    s.scaleX = 2.0f;
    // The point is 10 pixels right of (6, 50); halved by scaleX 2 that is local (5, 0) past the
    // pivot, which is still 0.
    const Point local = s.toLocal(Point{6 + 10, 50});
    EXPECT_EQ(local.x, 5);
    EXPECT_EQ(local.y, 0);
}

// setMirrored sets or clears only the horizontal flag, keeping the vertical one the test set by
// hand.
TEST_F(SpriteTest, ModeAndMirrorAreTheOwnersMarks)
{
    Sprite s(atlas(1));
    EXPECT_EQ(s.mode, Sprite::kModeNormal);
    EXPECT_FALSE(s.isMirrored());
    s.flipFlags = Sprite::kFlipVertical;
    s.setMirrored(true);
    EXPECT_TRUE(s.isMirrored());
    EXPECT_EQ(s.flipFlags, Sprite::kFlipHorizontal | Sprite::kFlipVertical);
    s.setMirrored(false);
    EXPECT_EQ(s.flipFlags, Sprite::kFlipVertical);
}

// assign and init reset every field to a newly built sprite's values, including stale events,
// which go back to kEnded.
TEST_F(SpriteTest, InitAndAssignStartOverAsNewlyBuiltSprites)
{
    TextureAtlas* one = atlas(2);
    TextureAtlas* list[] = {atlas(3), atlas(4, kFour)};
    Sprite s(one);
    ASSERT_TRUE(s.setFrame(1));
    s.x = 40;
    s.offsetX = 3;
    s.mode = Sprite::kModeShadow;
    s.alpha = 0;
    s.scaleY = 0.5f;
    s.events[2] = SpriteEvent{SpriteEvent::kTag, nullptr, 3};
    s.assign(2, list);
    ASSERT_EQ(s.atlases.size(), 2u);
    EXPECT_EQ(s.atlases[1], list[1]);
    EXPECT_EQ(s.frameIndex, 0u);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.offsetX, 0);
    EXPECT_EQ(s.mode, Sprite::kModeNormal);
    EXPECT_EQ(s.alpha, 255);
    EXPECT_EQ(s.scaleY, 1.0f);
    EXPECT_EQ(s.events[2].type, SpriteEvent::kEnded);
    // Seven frames in all, three plus four, so global frame 5 exists after assign.
    EXPECT_TRUE(s.setFrame(5));  // frames now run through both atlases
    ASSERT_TRUE(s.playAnimation("four", 1.0f, true));
    s.init(one);
    ASSERT_EQ(s.atlases.size(), 1u);
    EXPECT_EQ(s.atlases[0], one);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.atlasIndex, 0u);
    EXPECT_NE(s.currentFrame(), nullptr);
    // Back on the two-frame atlas alone, frame 2 no longer exists.
    EXPECT_FALSE(s.setFrame(2));
}

TEST_F(SpriteTest, DeleteSpritesEmptiesTheList)
{
    // A null entry sits among the sprites; deleting also releases the vector's storage, so its
    // capacity drops to zero.
    std::vector<Sprite*> sprites{new Sprite(atlas(1)), nullptr, new Sprite(0, nullptr)};
    deleteSprites(sprites);
    EXPECT_TRUE(sprites.empty());
    EXPECT_EQ(sprites.capacity(), 0u);
    deleteSprites(sprites);  // nothing left to delete
}

TEST(ModulateColor, ScalesEveryChannel)
{
    uint32_t c = 0x80FF4001;
    modulateColor(c, 255);
    EXPECT_EQ(c, 0x80FF4001u);
    modulateColor(c, 0);
    EXPECT_EQ(c, 0u);
    uint32_t d = 0xFF804000;
    modulateColor(d, 127);
    // ((c + 1) * 128 - 1) >> 8 per channel
    EXPECT_EQ(d, 0x7F402000u);
}

} // namespace
