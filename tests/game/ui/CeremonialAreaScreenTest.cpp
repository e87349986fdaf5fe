// Whether the ceremonial area has statue progress to show: best results
// per group of 16 levels against the statues already shown. And the area
// over the data set: statues rising with the profile's progress, their
// dust and the construction sound while they rise, the greeting once per
// profile, the statues' tooltips and the way back.
#include "game/app/Profiles.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/Button.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/sound/Instance.h"
#include "engine/video/TextureAtlas.h"
#include "game/ui/AchievementsScreen.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/Tooltip.h"
#include "tests/game/ui/MenuScreenFixture.h"
#include "tests/support/RecordingRender2D.h"
#include "tests/support/SoundRecorder.h"

#include <string>

#include <gtest/gtest.h>

using namespace ruvo;

namespace {

// Two reset profiles with current index 1, so progress stored in profile 0 must never count.
class StatueProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_profiles.clear();
        g_profiles.resize(2);
        for (Profile& profile : g_profiles)
            profile.reset();
        g_currentProfileIndex = 1;
    }
    void TearDown() override
    {
        g_profiles.clear();
        g_currentProfileIndex = 0;
    }
    Profile& current() { return g_profiles[1]; }
};

TEST_F(StatueProgress, NothingToShowWithoutAProfileOrWithoutBestResults)
{
    EXPECT_FALSE(statuesCompleted());
    // A result of 4 is a win but not a best result; only 5 counts toward a statue.
    current().levelResults[3] = 4;  // won, but not with the best result
    EXPECT_FALSE(statuesCompleted());
    // With no profiles at all the check returns false.
    g_profiles.clear();
    EXPECT_FALSE(statuesCompleted());
}

TEST_F(StatueProgress, ABestResultNotYetShownInItsGroupCounts)
{
    // The group is the level index divided by 16: level 21 is in group 1 and level 63 is in group
    // 3.
    current().levelResults[16 + 5] = 5;  // group 1
    EXPECT_TRUE(statuesCompleted());
    // statueStages holds how many best results a group already shows; one shown against one best
    // leaves nothing new.
    current().statueStages[1] = 1;
    EXPECT_FALSE(statuesCompleted());
    // Another profile's progress is not the current one's.
    g_profiles[0].levelResults[63] = 5;
    EXPECT_FALSE(statuesCompleted());
    current().levelResults[63] = 5;  // the last level of group 3
    EXPECT_TRUE(statuesCompleted());
    current().statueStages[3] = 1;
    EXPECT_FALSE(statuesCompleted());
    // A shown count above the best results is a difference too.
    current().statueStages[0] = 2;
    EXPECT_TRUE(statuesCompleted());
}

} // namespace


namespace {

constexpr const char* kLoop = "sound/construct_repair_loop.ogg";

// Converts the label's UTF-16 text to ASCII, writing '?' for units of 0x80 and above; a label with
// no text gives an empty string.
std::string textOf(const velmara::video::TextLabel& label)
{
    std::string text;
    if (const char16_t* units = label.text()) {
        for (; *units != 0; ++units)
            text.push_back(*units < 0x80 ? char(*units) : '?');
    }
    return text;
}

class CeremonialArea : public menutest::MenuScreen {
protected:
    // Saves the render target width, which one test narrows, and installs the sound recorder,
    // tooltip and dialog bubble globals the screen uses. It adds a profile whose greeting is
    // already done and starts both game states at 5, the value the tests read as staying in the
    // area.
    void SetUp() override
    {
        m_targetWidth = g_renderTargetWidth;
        MenuScreen::SetUp();
        setScreenRects();
        sounds = std::make_unique<velmara::test::SoundRecorder>();
        g_tooltip = new Tooltip();
        g_dialogBubble = new DialogBubble();
        player = &addNamed("Moana");
        player->ceremonialIntroPending = false;
        area = new CeremonialAreaScreen();
        g_ceremonialArea = area;
        g_gameState = 5;
        g_nextGameState = 5;
    }
    void TearDown() override
    {
        // Clears the global before deleting the screen so nothing is left pointing at it; the
        // width is restored last.
        g_ceremonialArea = nullptr;
        delete area;
        g_dialogBubble->release();
        g_dialogBubble = nullptr;
        delete g_tooltip;
        g_tooltip = nullptr;
        sounds.reset();
        MenuScreen::TearDown();
        g_renderTargetWidth = m_targetWidth;
    }
    void step(float seconds = 0.04f, velmara::ui::Point cursor = velmara::ui::NO_CURSOR)
    {
        // Updates the area with the given cursor, then moves the fixture on to the next frame.
        area->update(seconds, cursor);
        nextFrame();
    }
    // Seconds of frames of 0.04 s.
    void run(float seconds)
    {
        // The 1e-4 margin stops float drift from adding an extra step: run(0.16f) makes exactly
        // four steps of 0.04 s.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.04f)
            step();
    }
    void winBest(uint32_t first, uint32_t count)
    {
        for (uint32_t level = first; level < first + count; ++level)
            player->levelResults[level] = 5;
    }
    velmara::Vector2 largeFrameCentre(uint32_t frame) const
    {
        // A frame's centre is the sprite position plus the frame's offset plus half its size.
        const velmara::video::AtlasFrame& f = area->largeStatue.atlases[0]->frames()[frame];
        return velmara::Vector2{float(area->largeStatue.x + f.offsetX) + float(f.width) * 0.5f,
                                float(area->largeStatue.y + f.offsetY) + float(f.height) * 0.5f};
    }

    std::unique_ptr<velmara::test::SoundRecorder> sounds;
    Profile* player = nullptr;
    CeremonialAreaScreen* area = nullptr;

private:
    int32_t m_targetWidth = 0;
};

TEST_F(CeremonialArea, ANewStatueStageRisesForTwoSecondsAndIsThenShownForGood)
{
    // Levels 0 to 2 give group 0 three best results and level 20 gives group 1 one, so each
    // group's target is its best-result count.
    winBest(0, 3);
    winBest(20, 1);
    player->changed = false;
    area->tick(2);
    EXPECT_EQ(area->groups[0]->target, 3);
    EXPECT_EQ(area->groups[1]->target, 1);
    EXPECT_EQ(area->groups[2]->target, 0);
    EXPECT_EQ(area->groups[0]->rising.frameIndex, area->groups[0]->frameFor(3));
    EXPECT_EQ(area->groups[1]->rising.frameIndex, 17u + 1u) << "the second statue's stages follow the first's";
    ASSERT_NE(area->groups[0]->dust, nullptr);
    EXPECT_EQ(area->groups[0]->dust->active, 1);
    EXPECT_EQ(area->groups[2]->dust->active, 0) << "no progress, no dust";
    // 1.88 s is 47 steps, short of the two-second rise. The next 0.16 s passes it, writing the
    // stages into the profile, marking it changed and stopping the dust.
    run(1.88f);
    EXPECT_EQ(player->statueStages[0], 0) << "still rising";
    EXPECT_GT(area->groups[0]->rising.alpha, 200);
    run(0.16f);
    EXPECT_EQ(player->statueStages[0], 3);
    EXPECT_EQ(player->statueStages[1], 1);
    EXPECT_TRUE(player->changed);
    EXPECT_EQ(area->groups[0]->shown.frameIndex, 3u);
    EXPECT_EQ(area->groups[0]->dust->active, 0);
    EXPECT_FALSE(statuesCompleted());
    // The next visit has nothing new: the statues stand as they are.
    player->changed = false;
    // A second visit finds every target equal to what is shown, so no stage rises and the loop is
    // never started again.
    area->tick(2);
    run(3.0f);
    EXPECT_FALSE(player->changed);
    EXPECT_EQ(sounds->count(kLoop), 1);
}

TEST_F(CeremonialArea, TheConstructionSoundLoopsWhileAStageRisesThoughNoStatueIsFinished)
{
    // One best result in group 0 makes a stage rise without finishing the statue.
    winBest(5, 1);
    area->tick(2);
    ASSERT_EQ(sounds->count(kLoop), 1);
    velmara::sound::Instance* loop = sounds->last(kLoop);
    EXPECT_EQ(loop->playing, 1);
    EXPECT_EQ(loop->loop, 1);
    run(1.0f);
    EXPECT_EQ(loop->playing, 1) << "heard while the statue rises";
    EXPECT_NE(area->constructionSound, nullptr);
    // 1.0 s plus 1.04 s is 51 steps, past the two-second rise, so the loop stops and the screen
    // drops its pointer.
    run(1.04f);
    EXPECT_EQ(loop->playing, 0) << "silent once it stands";
    EXPECT_EQ(area->constructionSound, nullptr);
    EXPECT_EQ(area->largeDust->active, 0) << "no layer of the large statue rose";
}

TEST_F(CeremonialArea, LeavingWhileAStageRisesSilencesTheBuilders)
{
    winBest(5, 1);
    // In these tests tick's argument sets where back leads: 1 leads to 4, 0 to 2 and 2 to 3.
    area->tick(1);
    run(0.5f);
    velmara::sound::Instance* loop = sounds->last(kLoop);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->playing, 1);
    pressKey(0x1B);
    step();
    EXPECT_EQ(g_nextGameState, 4);
    // What the game does as it switches away from the area.
    area->release();
    EXPECT_EQ(loop->playing, 0);
    EXPECT_EQ(area->constructionSound, nullptr);
}

TEST_F(CeremonialArea, NoProgressNoSound)
{
    area->tick(0);
    run(0.5f);
    EXPECT_EQ(sounds->count(kLoop), 0);
}

TEST_F(CeremonialArea, AFinishedStatueRaisesTheLayerOfTheLargeStatueWithItsDust)
{
    // Sixteen best results finish statue 0, which places the large statue's dust at the centre of
    // its lowest layer frame.
    winBest(0, 16);
    area->tick(2);
    // The first finished statue gives the lowest layer, 81.
    ASSERT_NE(area->largeDust, nullptr);
    EXPECT_EQ(area->largeDust->active, 1);
    velmara::Vector2 expected = largeFrameCentre(81);
    EXPECT_FLOAT_EQ(area->largeDust->position.x, expected.x);
    EXPECT_FLOAT_EQ(area->largeDust->position.y, expected.y);
    {
        velmara::test::RecordingRender2D render;
        // One second into the two-second rise, the large statue draws its base 77 and then layer
        // 81 at about half the base's alpha, within 2 for rounding.
        step(1.0f);
        area->draw();
        std::vector<uint32_t> frames;
        for (const auto& drawn : render.drawn) {
            if (drawn.sprite == &area->largeStatue)
                frames.push_back(drawn.frame);
        }
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0], 77u);
        EXPECT_EQ(frames[1], 81u);
        // Half risen: the layer half as strong as the statue.
        uint8_t alphas[2] = {0, 0};
        size_t n = 0;
        for (const auto& drawn : render.drawn) {
            if (drawn.sprite == &area->largeStatue && n < 2)
                alphas[n++] = drawn.alpha;
        }
        EXPECT_NEAR(alphas[1], alphas[0] / 2, 2);
    }
    // 1.2 s more makes 2.2 s in all, so the stage stands and the large dust stops.
    run(1.2f);
    EXPECT_EQ(player->statueStages[0], 16);
    EXPECT_EQ(area->largeDust->active, 0);
    // The second finished statue: the layer above it, 80.
    winBest(16, 16);
    area->tick(2);
    expected = largeFrameCentre(80);
    EXPECT_FLOAT_EQ(area->largeDust->position.y, expected.y);
    EXPECT_LT(expected.y, largeFrameCentre(81).y) << "higher up the statue";
}

TEST_F(CeremonialArea, EverythingShownStandsWithFourLayersAndBackFromTheMapLeadsToTheMap)
{
    // With all 64 levels best and 16 stages shown in every group nothing rises, so no loop starts.
    // The large statue draws its base and then layers 81 to 78, bottom to top.
    winBest(0, 64);
    for (uint8_t& stage : player->statueStages)
        stage = 16;
    area->tick(2);
    EXPECT_EQ(sounds->count(kLoop), 0);
    velmara::test::RecordingRender2D render;
    area->draw();
    std::vector<uint32_t> frames;
    for (const auto& drawn : render.drawn) {
        if (drawn.sprite == &area->largeStatue)
            frames.push_back(drawn.frame);
    }
    EXPECT_EQ(frames, (std::vector<uint32_t>{77, 81, 80, 79, 78}));
    pressKey(0x1B);
    step();
    EXPECT_EQ(g_nextGameState, 3);
}

TEST_F(CeremonialArea, BackGoesWhereThePlayerCameFrom)
{
    area->tick(1);
    pressKey(0x1B);
    step();
    EXPECT_EQ(g_nextGameState, 4) << "to the achievements";
    g_nextGameState = 5;
    area->tick(0);
    // The left part is updated once before its back button's absolute position is read. The click
    // point 40 by 20 pixels from that position lies inside the button.
    area->leftPart->update(0.0f, velmara::ui::NO_CURSOR);
    const velmara::ui::Point at = area->leftPart->backButton->getAbsolutePosition();
    const velmara::ui::Point middle{at.x + 40, at.y + 20};
    // Hover, press and release each take their own frame, as the button needs to see the press
    // before the release.
    step(0.04f, middle);
    leftPress();
    step(0.04f, middle);
    leftRelease();
    step(0.04f, middle);
    EXPECT_EQ(g_nextGameState, 2) << "to the main menu";
    // From the map while a statue still rises: the area stays until it
    // stands, then back is the map.
    g_nextGameState = 5;
    // Level 40 is in group 2; while its stage rises, escape leaves the state at 5. After 2.1 s the
    // statue stands and escape leads to the map.
    winBest(40, 1);
    area->tick(2);
    pressKey(0x1B);
    step();
    EXPECT_EQ(g_nextGameState, 5);
    run(2.1f);
    pressKey(0x1B);
    step();
    EXPECT_EQ(g_nextGameState, 3);
}

TEST_F(CeremonialArea, TheGreetingIsShownOnTheFirstVisitOfEachProfileOnly)
{
    // A pending greeting opens on tick, and the profile's flag is cleared and marked changed so
    // the greeting is not shown again.
    player->ceremonialIntroPending = true;
    player->changed = false;
    area->tick(2);
    ASSERT_TRUE(g_dialogBubble->isOpen());
    EXPECT_STREQ(g_dialogBubble->dialogKey(), "dolina01_dlg01");
    EXPECT_FALSE(player->ceremonialIntroPending);
    EXPECT_TRUE(player->changed);
    // Escape waits while the greeting is being read.
    pressKey(0x1B);
    step();
    EXPECT_EQ(g_nextGameState, 5);
    g_dialogBubble->close();
    // The flag is already cleared, so a second tick opens no bubble.
    area->tick(2);
    EXPECT_FALSE(g_dialogBubble->isOpen()) << "once";
    // A player who came farther hears the other greeting.
    Profile& second = addNamed("Keoni");
    g_currentProfileIndex = 1;
    second.lastLevel = 17;
    area->tick(0);
    ASSERT_TRUE(g_dialogBubble->isOpen());
    EXPECT_STREQ(g_dialogBubble->dialogKey(), "dolina01_dlg02");
    g_dialogBubble->close();
    Profile& third = addNamed("Lani");
    g_currentProfileIndex = 2;
    third.lastLevel = 16;
    area->tick(0);
    EXPECT_STREQ(g_dialogBubble->dialogKey(), "dolina01_dlg01");
    g_dialogBubble->close();
}

TEST_F(CeremonialArea, HoveringAStatueNamesItWithItsProgress)
{
    // Groups 0 and 1 are finished and shown, and group 2 shows 5 of its 5 best results, so nothing
    // is left to rise once run(2.1f) is done.
    winBest(0, 32);
    winBest(32, 5);
    player->statueStages[0] = 16;
    player->statueStages[1] = 16;
    player->statueStages[2] = 5;
    area->tick(2);
    run(2.1f);
    // The large statue with two finished statues beside it.
    step(0.04f, velmara::ui::Point{700, 300});
    ASSERT_TRUE(g_tooltip->isShown());
    const std::string large = textOf(g_tooltip->title) + "|" + textOf(g_tooltip->body);
    EXPECT_NE(large.find("Great statue"), std::string::npos) << large;
    EXPECT_NE(large.find("2 of 4"), std::string::npos) << large;
    // Placed centred over the statue's area, above it.
    EXPECT_EQ(g_tooltip->x(), 700 - g_tooltip->width() / 2);
    EXPECT_EQ(g_tooltip->y(), std::max(80 - 15 - g_tooltip->height(), 0));
    // A border point is inside; on the narrowest target the canvas is
    // shifted by the centring.
    EXPECT_EQ(CeremonialAreaScreen::statueAt(velmara::ui::Point{230, 270}), 0);
    EXPECT_EQ(CeremonialAreaScreen::statueAt(velmara::ui::Point{229, 270}), -1);
    EXPECT_EQ(CeremonialAreaScreen::statueAt(velmara::ui::Point{1150, 670}), 3);
    EXPECT_EQ(CeremonialAreaScreen::statueAt(velmara::ui::Point{700, 671}), -1);
    // A 1024 target centres the 1366 canvas, shifting it left by (1366 - 1024) / 2 = 171. Canvas x
    // = 820 therefore lands at screen x = 649, and one more pixel is inside statue 2.
    g_renderTargetWidth = 1024;
    step(0.04f, velmara::ui::Point{820 - 171 + 1, 400});
    EXPECT_EQ(area->hovered, 2);
    const std::string third = textOf(g_tooltip->title) + "|" + textOf(g_tooltip->body);
    EXPECT_NE(third.find("5 of 16"), std::string::npos) << third;
    // A point away from every statue hides the tooltip.
    step(0.04f, velmara::ui::Point{10, 10});
    EXPECT_FALSE(g_tooltip->isShown());
}

} // namespace

namespace {

// What the two award screens read of the data set: their pictures with
// every frame they show, the emitters, and every key of their texts.
TEST_F(CeremonialArea, TheAwardScreensFindTheirPicturesEmittersAndTexts)
{
    auto load = [](const char* name) {
        // Wraps each loaded atlas in a unique_ptr so it is freed at the end of the test; a failed
        // load gives a null pointer.
        return std::unique_ptr<velmara::video::TextureAtlas>(velmara::video::TextureAtlas::load(name, nullptr));
    };
    for (const char* picture : {"interface/achievment_background", "interface/ceremonial_area_background"}) {
        const auto atlas = load(picture);
        ASSERT_NE(atlas, nullptr) << picture;
        // Both backgrounds cover the whole 1366 x 768 canvas with one frame.
        EXPECT_EQ(atlas->frames()[0].width, 1366) << picture;
        EXPECT_EQ(atlas->frames()[0].height, 768) << picture;
    }
    ASSERT_NE(load("interface/ceremonial_area_clouds"), nullptr);
    // The achievements' one frame list: 0..60 and 61..113.
    const auto first = load("interface/achievements");
    const auto second = load("interface/achievements2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The achievement icons span two atlases read as one list: 61 frames in the first and 53 in
    // the second make 114.
    EXPECT_EQ(first->frameCount(), 61u);
    EXPECT_EQ(first->frameCount() + second->frameCount(), 114u);
    EXPECT_EQ(first->frames()[4].width, AchievementEntry::kWidth);
    EXPECT_EQ(first->frames()[4].height, AchievementEntry::kHeight);
    // The statues: 17 stages of each, the great statue's base and layers.
    const auto area1 = load("interface/ceremonial_area1");
    const auto area2 = load("interface/ceremonial_area2");
    const auto area3 = load("interface/ceremonial_area3");
    ASSERT_NE(area1, nullptr);
    ASSERT_NE(area2, nullptr);
    ASSERT_NE(area3, nullptr);
    EXPECT_EQ(area1->frameCount(), 43u);
    EXPECT_EQ(area2->frameCount(), 34u);
    EXPECT_EQ(area3->frameCount(), 82u);
    // Frames 77 to 81 of the third atlas are the great statue's base and layers; each must cover
    // more than 100 pixels.
    for (uint32_t frame : {77u, 78u, 79u, 80u, 81u})
        EXPECT_GT(area3->frames()[frame].width * area3->frames()[frame].height, 100) << frame;
    for (const char* path :
         {"particles/ceremonial_area_volcano.emt", "particles/ceremonial_area_statue_dust.emt"}) {
        velmara::particlesystem::Emitter emitter;
        // Both emitters must load and allow at least one particle.
        EXPECT_TRUE(emitter.load(velmara::String(path))) << path;
        EXPECT_GT(emitter.maxParticles, 0u) << path;
    }
    std::vector<std::string> keys = {"btn_achivements", "total_scores", "total_coins", "btn_back",
                                     "btn_ceremonial", "dolina01_dlg01_01_leader", "dolina01_dlg02_01_leader"};
    for (int statue = 0; statue < 5; ++statue)
        keys.push_back("statue" + std::to_string(statue));
    // The loop adds a title key and a text key for each of achievements 00 to 52, using two-digit
    // numbers.
    for (int id = 0; id <= 52; ++id) {
        char key[32];
        std::snprintf(key, sizeof(key), "achievement%02d_title", id);
        keys.push_back(key);
        std::snprintf(key, sizeof(key), "achievement%02d_text", id);
        keys.push_back(key);
    }
    for (const std::string& key : keys)
        EXPECT_NE(g_strings->table.find(key.c_str()), nullptr) << key;
}

} // namespace
