// The comics player: what its file may hold, the pictures one after
// another with their fades, camera, subtitles, voices and music, and the
// click that goes on.
#include "game/ui/Comics.h"

#include "engine/core/CsvTable.h"
#include "engine/filesystem/Providers.h"
#include "engine/input/Mouse.h"
#include "engine/sound/Instance.h"
#include "engine/video/Sprite.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/StringTable.h"
#include "tests/support/MemoryProvider.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ruvo {
namespace {

namespace mouse = velmara::input::mouse;

constexpr const char* kStrings = "cmx_p1;The storm came.\r\n"
                                 "cmx_p2;We built again.\r\n"
                                 "cmx_p3;The end.\r\n";

std::string labelText(const velmara::video::TextLabel& label)
{
    std::string text;
    for (const char16_t* c = label.text(); c != nullptr && *c != 0; ++c)
        text += char(*c);
    return text;
}

class ComicsPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        velmara::filesystem::addProvider(&files);
        deleteStrings();
        g_strings = new StringTable("not found");
        velmara::CsvTable table;
        table.setSeparator(';');
        ASSERT_TRUE(table.parse(kStrings, std::strlen(kStrings)));
        g_strings->fill(table);
        savedWidth = g_renderTargetWidth;
        g_renderTargetWidth = 1366;
        mouse::resetState();
    }
    void TearDown() override
    {
        comics.stop();
        mouse::resetState();
        g_renderTargetWidth = savedWidth;
        deleteStrings();
        velmara::filesystem::removeProvider(&files);
    }

    bool load(const std::string& xml)
    {
        files.addText("comics/lvl05.xml", xml);
        return comics.load(velmara::String("comics/lvl05.xml"));
    }
    // Three pictures that no atlas backs, over music.
    void loadThree()
    {
        ASSERT_TRUE(load("<comics name='c'><music filename='music/comics.ogg'/>"
                         "<frame image='comics/p1.jpg'/><frame image='comics/p2'/><frame image='comics/p3'/>"
                         "</comics>"));
    }
    // A left-button release in this frame's events.
    static void release() { mouse::addButtonEvent(mouse::BUTTON_LEFT, 0); }
    uint32_t pictureColour() const { return comics.frames[comics.current].picture->color; }

    velmara::test::MemoryProvider files;
    Comics comics;
    int32_t savedWidth = 0;
};

TEST_F(ComicsPlayer, RefusesFilesItCannotPlay)
{
    EXPECT_FALSE(comics.load(velmara::String("")));
    EXPECT_FALSE(comics.load(velmara::String("comics/lvl09.xml")));
    EXPECT_FALSE(load("<comics name='c'><frame image='a'/>"));
    EXPECT_FALSE(load("<strip name='c'><frame image='a'/></strip>"));
    EXPECT_FALSE(load("<comics><frame image='a'/></comics>"));
    EXPECT_FALSE(load("<comics name='c'><music/><frame image='a'/></comics>"));
    // Nothing to show: no frame, or none that names its picture.
    EXPECT_FALSE(load("<comics name='c'/>"));
    EXPECT_FALSE(load("<comics name='c'><frame camera_position='0.5'/></comics>"));
    EXPECT_TRUE(comics.frames.empty());
    // Nothing to update or draw, and nothing that breaks.
    comics.update(1.0f);
    comics.showFrame(3);
    comics.draw();
    EXPECT_FALSE(comics.finished);
}

TEST_F(ComicsPlayer, ReadsFramesInOrderSkipsThoseWithoutPictureAndHoldsTheCameraToTheWidth)
{
    ASSERT_TRUE(load("<comics name='first days'>"
                     "<frame image='comics/p1' camera_position='2.5'/><frame camera_position='0.3'/>"
                     "<frame image='comics/p2' camera_position='-1'/><frame image='comics/p3' camera_position=''/>"
                     "<frame image='comics/p3' camera_position='0.25'/></comics>"));
    EXPECT_STREQ(comics.name.c_str(), "first days");
    ASSERT_EQ(comics.frames.size(), 4u);
    EXPECT_EQ(comics.frames[0].requestedCamera, 1.0f);
    EXPECT_EQ(comics.frames[1].requestedCamera, 0.0f);
    EXPECT_EQ(comics.frames[2].requestedCamera, 0.0f);
    EXPECT_EQ(comics.frames[3].requestedCamera, 0.25f);
    EXPECT_EQ(comics.frames[1].base, "p2");
    // No music element: the player runs without one.
    EXPECT_EQ(comics.music, nullptr);
}

TEST_F(ComicsPlayer, AMissingPictureStillNamesItsSubtitleFromTheFrame)
{
    loadThree();
    // No atlas exists for any picture; the names come from "image".
    EXPECT_EQ(comics.frames[0].atlas, nullptr);
    EXPECT_EQ(comics.frames[0].base, "p1");
    EXPECT_EQ(labelText(comics.subtitle), "The storm came.");
    EXPECT_EQ(Comics::voicePath(comics.frames[1].base), "sound/vo/cmx_p2.ogg");
    // A key the table lacks shows its fallback.
    ASSERT_TRUE(load("<comics name='c'><frame image='comics/unknown'/></comics>"));
    EXPECT_EQ(labelText(comics.subtitle), "not found");
}

TEST_F(ComicsPlayer, FramesFadeInAndOutOneAfterAnotherOnClicksUntilThePlayerHasRunPastTheLast)
{
    velmara::test::SoundRecorder sounds;
    loadThree();
    comics.advance();
    velmara::sound::Instance* music = sounds.last("music/comics.ogg");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->playing, 1);
    EXPECT_EQ(music->loop, 1);
    EXPECT_EQ(music->volume, 0.4f);
    EXPECT_EQ(pictureColour(), 0xFF000000u);

    // Half a second into the first picture: half shown, the music half up.
    comics.update(0.5f);
    EXPECT_FLOAT_EQ(comics.fade, 0.5f);
    EXPECT_EQ(pictureColour(), 0xFF7F7F7Fu);
    EXPECT_FLOAT_EQ(music->volume, 0.2f);
    velmara::sound::Instance* voice = sounds.last("sound/vo/cmx_p1.ogg");
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->playing, 0);
    // Fully shown: its voice starts, once.
    comics.update(0.6f);
    EXPECT_EQ(comics.fade, 1.0f);
    EXPECT_EQ(pictureColour(), 0xFFFFFFFFu);
    EXPECT_EQ(voice->playing, 1);
    voice->playing = 0;
    comics.update(0.5f);
    EXPECT_EQ(voice->playing, 0);

    // A click ends the picture: it fades out over a second, the next fades in.
    release();
    comics.update(0.0f);
    EXPECT_TRUE(comics.leaving);
    EXPECT_FALSE(mouse::hasButtonEvent(0));
    comics.update(0.5f);
    EXPECT_EQ(comics.current, 0u);
    EXPECT_FLOAT_EQ(comics.fade, 0.5f);
    // The music stays while the first picture fades out.
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
    comics.update(0.5f);
    EXPECT_EQ(comics.current, 1u);
    EXPECT_FALSE(comics.leaving);
    EXPECT_EQ(comics.fade, 0.0f);
    EXPECT_EQ(labelText(comics.subtitle), "We built again.");
    EXPECT_EQ(sounds.count("sound/vo/cmx_p2.ogg"), 1);

    for (int picture = 1; picture < 3; ++picture) {
        comics.update(1.0f);
        release();
        comics.update(0.0f);
        comics.update(0.25f);
        if (picture == 2) {
            // The last picture takes the music down with it.
            EXPECT_FLOAT_EQ(music->volume, 0.3f);
        }
        comics.update(0.75f);
    }
    EXPECT_TRUE(comics.finished);
    EXPECT_EQ(comics.current, 2u);
    EXPECT_EQ(music->volume, 0.0f);
}

TEST_F(ComicsPlayer, AClickDuringTheFadeInFadesOutFromWhereItStood)
{
    loadThree();
    comics.advance();
    comics.update(0.3f);
    release();
    comics.update(0.0f);
    comics.update(0.2f);
    EXPECT_NEAR(comics.fade, 0.1f, 1e-6f);
    EXPECT_EQ(comics.current, 0u);
    comics.update(0.15f);
    EXPECT_EQ(comics.current, 1u);
}

TEST_F(ComicsPlayer, ASinglePictureStaysLitAndOneClickEndsTheComics)
{
    ASSERT_TRUE(load("<comics name='c'><frame image='comics/p1'/></comics>"));
    comics.advance();
    EXPECT_EQ(pictureColour(), 0xFFFFFFFFu);
    comics.update(0.4f);
    EXPECT_EQ(pictureColour(), 0xFFFFFFFFu);
    release();
    comics.update(0.0f);
    comics.update(0.2f);
    EXPECT_EQ(pictureColour(), 0xFFFFFFFFu);
    EXPECT_FALSE(comics.finished);
    comics.update(0.25f);
    EXPECT_TRUE(comics.finished);
    EXPECT_EQ(comics.current, 0u);
}

TEST_F(ComicsPlayer, TheViewStaysInsideThePictureAndTheSubtitleStartsAtTheScreensLeftEdge)
{
    g_renderTargetWidth = 1280;
    ASSERT_TRUE(load("<comics name='c'><frame image='comics/p1' camera_position='0'/>"
                     "<frame image='comics/p2' camera_position='1'/>"
                     "<frame image='comics/p3' camera_position='0.5'/></comics>"));
    comics.update(0.0f);
    // Half the view is 640 pixels: the left edge of the picture is the
    // view's left edge.
    EXPECT_FLOAT_EQ(comics.frames[0].camera, 640.0f / 1366.0f);
    EXPECT_EQ(comics.cameraOffset().x, 0);
    // The subtitle keeps 40 pixels from the screen's sides.
    EXPECT_EQ(comics.subtitle.x(), 40);
    EXPECT_EQ(comics.subtitle.y(), 621);
    comics.showFrame(1);
    EXPECT_FLOAT_EQ(comics.frames[1].camera, 726.0f / 1366.0f);
    EXPECT_EQ(comics.cameraOffset().x, 86);
    EXPECT_EQ(comics.subtitle.x(), 126);
    comics.showFrame(2);
    EXPECT_EQ(comics.frames[2].camera, 0.5f);
    EXPECT_EQ(comics.cameraOffset().x, 43);
    // A view as wide as the picture shows all of it.
    g_renderTargetWidth = 1366;
    comics.showFrame(0);
    EXPECT_EQ(comics.cameraOffset().x, 0);
}

} // namespace
} // namespace ruvo
