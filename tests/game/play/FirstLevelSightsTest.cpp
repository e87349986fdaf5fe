// What a returning player sees and hears on the first level, played on the X
// display through the mouse alone (DisplayPlay.h) and read back from the
// screen: the game's cursor over the ground, an object and a drop, the hut
// rising on its building site, the chopping heard in the mixed sound (SDL's
// "disk" driver), a taken drop's label rising while its icon flies to its
// counter, the selection marker under the hovered hut, the task lines
// ticking and crossed out as their tasks are met, fireworks over the won
// level, and back on the world map the notice of the achievement the win
// earned. The screens on the way are kept beside the build as pictures.
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Image.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Profile.h"
#include "game/app/Profiles.h"
#include "game/app/StringTable.h"
#include "game/level/CursorState.h"
#include "game/level/Fireworks.h"
#include "game/level/FireworksShow.h"
#include "game/level/LevelTask.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/AchievementNotices.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/DropLabels.h"
#include "game/ui/LevelCompleteImage.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "game/ui/MainBar.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/SelectionMarker.h"
#include "game/ui/TaskPanel.h"
#include "tests/game/play/DisplayPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ruvo;
using velmara::ui::Point;
using Pixels = platform::d3dgl::testing::Pixels;

namespace {

// The trees cleared before this play: the ten of the first level make the
// fifty of achievement 31.
constexpr uint32_t kTreesClearedBefore = 45;
constexpr uint32_t kWoodcutter = 31;

// A rectangle of target pixels, right and bottom exclusive.
struct Area {
    int32_t left, top, right, bottom;
};

uint8_t red(uint32_t c) { return uint8_t(c >> 16); }
uint8_t green(uint32_t c) { return uint8_t(c >> 8); }
uint8_t blue(uint32_t c) { return uint8_t(c); }

// The pointer's look: the plain one is white, the one over an order gold.
bool golden(uint32_t c) { return red(c) > 170 && blue(c) < 140 && red(c) - blue(c) > 80 && green(c) > 110; }
bool white(uint32_t c) { return red(c) > 215 && green(c) > 215 && blue(c) > 215; }

std::string utf8Of(const char16_t* text)
{
    char utf8[256];
    velmara::wideToUtf8(utf8, sizeof(utf8), text != nullptr ? text : u"");
    return utf8;
}

class FirstLevelSights : public testsupport::DisplayPlay {
protected:
    FirstLevelSights() : DisplayPlay("ruvo_sights_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        recordTheMix();
        writeReturningPlayer();
    }

    // A player who has played before: the first level open, forty-five
    // trees cleared on other islands, the music turned off.
    void writeReturningPlayer()
    {
        Profile profile{};
        profile.reset();
        profile.setName("Tane");
        profile.levelResults[0] = 1;
        profile.counters[10] = kTreesClearedBefore;
        profile.soundVolume = 0.75f;
        writePlayer(profile, "game_cursor\t= true\r\nmus_volume\t= 0.000000\r\nsnd_volume\t= 0.750000\r\n");
    }

    // The loudest sample of the mix between two byte offsets.
    int loudestBetween(uintmax_t from, uintmax_t to) const
    {
        std::ifstream in(m_mix, std::ios::binary);
        in.seekg(std::streamoff(from));
        std::vector<int16_t> samples(size_t(to > from ? to - from : 0) / sizeof(int16_t));
        in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t)));
        int loudest = 0;
        for (int16_t s : samples)
            loudest = std::max(loudest, std::abs(int(s)));
        return loudest;
    }

    // The window pixels that show an area of the target.
    static Area onWindow(const Area& area, const Pixels& shot)
    {
        const Point a = windowPixelOf(Point{area.left, area.top});
        const Point b = windowPixelOf(Point{area.right, area.bottom});
        return Area{std::clamp(a.x, 0, int32_t(shot.width)), std::clamp(a.y, 0, int32_t(shot.height)),
                    std::clamp(b.x, 0, int32_t(shot.width)), std::clamp(b.y, 0, int32_t(shot.height))};
    }
    // How many window pixels of the area differ between two shots.
    static int differing(const Pixels& a, const Pixels& b, const Area& area, int tolerance = 24)
    {
        const Area on = onWindow(area, a);
        int count = 0;
        for (int32_t y = on.top; y < on.bottom; ++y) {
            for (int32_t x = on.left; x < on.right; ++x)
                count += near(a.at(unsigned(x), unsigned(y)), b.at(unsigned(x), unsigned(y)), tolerance) ? 0 : 1;
        }
        return count;
    }
    template <class Test>
    static int counted(const Pixels& shot, const Area& area, Test test)
    {
        const Area on = onWindow(area, shot);
        int count = 0;
        for (int32_t y = on.top; y < on.bottom; ++y) {
            for (int32_t x = on.left; x < on.right; ++x)
                count += test(shot.at(unsigned(x), unsigned(y))) ? 1 : 0;
        }
        return count;
    }
    // Where a level sprite's frame is drawn, in target pixels.
    static Area drawnBounds(const velmara::video::Sprite& sprite, bool onMap = true)
    {
        const velmara::video::AtlasFrame* frame = sprite.currentFrame();
        if (frame == nullptr)
            return Area{0, 0, 0, 0};
        // (p - pivot) x scale + position, over the frame's rectangle.
        const LevelPoint camera = onMap ? g_level->cameraOffset() : LevelPoint{0, 0};
        const float sx = std::fabs(sprite.scaleX), sy = std::fabs(sprite.scaleY);
        const float left = float(frame->offsetX - sprite.pivotX) * sx, top = float(frame->offsetY - sprite.pivotY) * sy;
        const int32_t x = sprite.x - camera.x, y = sprite.y - camera.y;
        return Area{x + int32_t(left), y + int32_t(top), x + int32_t(left + float(frame->right - frame->left) * sx),
                    y + int32_t(top + float(frame->bottom - frame->top) * sy)};
    }

    // The pointer's picture at a target pixel after that many frames there:
    // the pixels that change when the pointer leaves, told gold from white.
    struct PointerLook {
        int goldenPixels = 0;
        int whitePixels = 0;
    };
    PointerLook pointerAt(Point target, int framesThere = 4)
    {
        moveTo(target);
        frames(framesThere);
        const Pixels with = screen();
        moveTo(Point{target.x + 180, target.y - 120});
        frames(2);
        const Pixels without = screen();
        // The arrow stands right of and below its tip.
        const Area area{target.x, target.y, target.x + 26, target.y + 34};
        const Area on = onWindow(area, with);
        PointerLook look;
        for (int32_t y = on.top; y < on.bottom; ++y) {
            for (int32_t x = on.left; x < on.right; ++x) {
                const uint32_t c = with.at(unsigned(x), unsigned(y));
                if (near(c, without.at(unsigned(x), unsigned(y)), 24))
                    continue;
                look.goldenPixels += golden(c) ? 1 : 0;
                look.whitePixels += white(c) ? 1 : 0;
            }
        }
        return look;
    }

    // A target pixel on bare ground: a cell that nothing covers, away from
    // the objects and the windows.
    static bool bareGround(Point* cursor)
    {
        for (uint32_t cell = 0; cell < LevelGrid::kCellCount; ++cell) {
            const GridCell at = LevelGrid::cellFromIndex(cell);
            bool clear = true;
            for (int32_t dr = -2; dr <= 2; ++dr) {
                for (int32_t dc = -2; dc <= 2; ++dc) {
                    const uint32_t near = LevelGrid::cellOrNone(at.column + dc, at.row + dr);
                    clear = clear && near != LevelGrid::kNoCell && g_level->objectAtCell(near) == nullptr;
                }
            }
            if (clear && aimAtCell(cell, cursor) && !g_taskPanel->containsPoint(*cursor) &&
                cursor->x + 220 < g_renderTargetWidth && cursor->y > 160)
                return true;
        }
        return false;
    }

    // The number the main bar's counter shows.
    static int shownCount(uint32_t counter) { return std::atoi(g_mainBar->counterText(counter).c_str()); }

    // The check box and text of a task line as the panel draws them.
    static Area lineArea(const TaskLine& line)
    {
        const Point box = line.checkBox->getAbsolutePosition();
        return Area{box.x, box.y, line.text.x() + std::max(line.text.maxX(), 1), box.y + line.checkBox->size.height};
    }

};

TEST_F(FirstLevelSights, AReturningPlayerSeesAndHearsTheFirstLevelToItsWinAndTheAchievementItEarns)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_NE(g_mainMenu, nullptr);
    ASSERT_EQ(g_profiles.size(), 1u);
    frames(20);

    // The map, and the first level's button.
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    // No level started yet: the intro comes first.
    ASSERT_GT(clickThroughComics(), 0);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 200));
    click(Point{g_renderTargetWidth / 2, g_renderTargetHeight / 2});
    ASSERT_TRUE(framesUntil([] { return !g_worldMap->ways.running() && !g_worldMap->flag.isHopping(); }, 400));
    click(onTarget(g_worldMap->buttons[0]));
    ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level != nullptr && screenClear(); }, 400));
    ASSERT_TRUE(clickThroughDialog());
    frames(10);

    // Once the greeting is read the hint's arrow points at a palm near
    // the hut, drawn over the level in its golden yellow.
    ASSERT_TRUE(framesUntil([] { return g_objectHint->targetObject != nullptr && g_objectHint->sprite.alpha >= 250; },
                            90));
    EXPECT_NE(dynamic_cast<const Tree*>(g_objectHint->targetObject), nullptr);
    const int arrowPixels = counted(screen(), drawnBounds(g_objectHint->sprite),
                                    [](uint32_t c) { return near(c, 0xF2C14E, 30); });
    EXPECT_GT(arrowPixels, 300) << "the arrow is seen over the palm";
    shoot("sights_hint.png");

    // The level before its first order: the sea and the birds only.
    // The sound module mixes ahead of what is played: the dialog's last
    // click is left two seconds of mix behind first.
    constexpr uintmax_t kSecond = 44100 * 2 * sizeof(int16_t);
    const uintmax_t dialogClosed = mixed();
    ASSERT_TRUE(framesUntil([&] { return mixed() >= dialogClosed + 3 * kSecond; }, 900)) << "the mix is written";
    const int quiet = loudestBetween(dialogClosed + 2 * kSecond, mixed());

    // The cursor: white over bare ground, gold over the site that offers
    // a hut.
    Point ground{};
    ASSERT_TRUE(bareGround(&ground));
    const PointerLook plain = pointerAt(ground);
    EXPECT_GT(plain.whitePixels, 20) << "the game draws its own pointer";
    EXPECT_EQ(plain.goldenPixels, 0);
    LevelPlaceUnderConstruction* site = firstOf<LevelPlaceUnderConstruction>();
    ASSERT_NE(site, nullptr);
    // The player aims at the middle of the plot as it is drawn.
    Point onSite{};
    ASSERT_TRUE(aimAtDrawnColour(*site, kDugGround, &onSite));
    const PointerLook overSite = pointerAt(onSite);
    EXPECT_GT(overSite.goldenPixels, 20) << "over an object with an order";
    EXPECT_LT(overSite.whitePixels, overSite.goldenPixels);

    // The task panel at the start: three lines, none crossed out.
    ASSERT_EQ(g_taskPanel->countLines(), 3u);
    const Pixels tasksAtStart = screen();
    Area lines[TaskPanel::kLineCount];
    for (uint32_t i = 0; i < TaskPanel::kLineCount; ++i)
        lines[i] = lineArea(*g_taskPanel->lines[i]);
    const std::string chopLineAtStart = utf8Of(g_taskPanel->lines[1]->text.text());
    shoot("sights_start.png");

    // A click on the plot opens the ring round it, seen on the screen; the
    // hut chosen on it is paid from the stock the wood counter shows.
    pointAt(onSite);
    const Pixels beforeRing = screen();
    click(onSite);
    ASSERT_TRUE(g_actionMenu->isOpen());
    EXPECT_EQ(g_actionMenu->object, site);
    frames(15);
    const Pixels withRing = screen();
    const ActionMenu::ActionButton* hutButton = nullptr;
    int ringPixels = 0;
    for (const ActionMenu::ActionButton& b : g_actionMenu->buttons) {
        if (b.action == 0)
            continue;
        ringPixels += differing(beforeRing, withRing, drawnBounds(b.icon, false));
        if (b.action == 2)
            hutButton = &b;
    }
    EXPECT_GT(ringPixels, 300) << "the ring's buttons are drawn round the plot";
    shoot("sights_site_ring.png");
    ASSERT_NE(hutButton, nullptr);
    const int woodBefore = shownCount(kResourceWood);
    click(Point{hutButton->icon.x, hutButton->icon.y});
    moveTo(ground);
    frames(3);
    EXPECT_LT(shownCount(kResourceWood), woodBefore) << "the wood counter falls by the hut's price";

    // The hut ordered on the site rises on it frame by frame.
    ASSERT_TRUE(framesUntil([site] { return site->building != nullptr && site->building->actionProgress > 0.0f; },
                            600));
    const Area plot = drawnBounds(*site->building->mainSprite);
    ASSERT_GT(plot.right - plot.left, 40);
    std::vector<Pixels> rising;
    rising.push_back(screen());
    shoot("sights_hut_rising_1.png");
    const uint32_t siteCell = site->cellIndex;
    // The build's progress shows over the building, never on the head of
    // a worker, the builder's least of all: the head is the top of the
    // worker's picture, over its feet.
    int panelOverHead = 0;
    auto countPanelOverHead = [site, &panelOverHead] {
        const LevelObject* building = site->building;
        if (building == nullptr || building->actionProgress <= 0.0f || building->actionProgress >= 1.0f)
            return;
        const velmara::ui::Point at = building->progressPanel.position;
        const velmara::video::AtlasFrame* panel = building->progressPanel.image->sprite.currentFrame();
        const velmara::ui::Size size{panel->right - panel->left, panel->bottom - panel->top};
        for (const LevelWorker* worker : g_level->workers) {
            const int32_t x = worker->bodySprite->x, y = worker->bodySprite->y;
            panelOverHead += !(at.x + size.width <= x - 10 || at.x >= x + 10 || at.y + size.height <= y - 52 ||
                               at.y >= y - 38);
        }
    };
    // Pale puffs of dust rise over the plot while it is built. The puffs
    // rise together and leave gaps between them, so every third frame is
    // looked at: shots a fixed stride apart can fall in the gaps each time.
    int dusty = 0;
    auto isDust = [](uint32_t c) { return near(c, 0xF3ECDC, 14); };
    for (int shot = 2; shot <= 12; ++shot) {
        for (int i = 0; i < 15; ++i) {
            frame();
            countPanelOverHead();
            if (i % 3 == 0 && site->building != nullptr && !site->replaced)
                dusty = std::max(dusty, counted(screen(), plot, isDust));
        }
        if (site->building == nullptr || site->replaced)
            break;
        rising.push_back(screen());
        if (shot == 4 || shot == 8)
            shoot(shot == 4 ? "sights_hut_rising_2.png" : "sights_hut_rising_3.png");
    }
    ASSERT_GE(rising.size(), 4u) << "the build lasts a while";
    EXPECT_EQ(panelOverHead, 0) << "frames with the build's progress over a worker's head";
    int changes = 0;
    for (size_t i = 1; i < rising.size(); ++i)
        changes += differing(rising[i - 1], rising[i], plot) > 150 ? 1 : 0;
    EXPECT_GE(changes, int(rising.size()) / 2) << "the picture on the plot changes as the build goes on";
    EXPECT_GT(differing(rising.front(), rising.back(), plot), 1500) << "the hut has risen";
    EXPECT_GT(dusty, 40) << "dust over the building site";
    // The finished hut takes the site's place, and the site goes.
    ASSERT_TRUE(framesUntil([site] {
        return std::find(g_level->objects.begin(), g_level->objects.end(), site) == g_level->objects.end();
    }, 900));
    frames(30);
    shoot("sights_hut_built.png");
    LevelHut* hut = nullptr;
    for (LevelObject* object : g_level->objects) {
        if (auto* built = dynamic_cast<LevelHut*>(object); built != nullptr && built->cellIndex == siteCell)
            hut = built;
    }
    ASSERT_NE(hut, nullptr) << "the hut stands where the site was";

    // The selection marker lies under the hovered hut, round its base.
    ASSERT_TRUE(aimAtBase(*hut, &onSite));
    pointAt(onSite);
    frames(10);
    ASSERT_EQ(g_selectionMarker->object, hut);
    const Pixels hovered = screen();
    shoot("sights_hut_hovered.png");
    const Area marker = drawnBounds(*g_selectionMarker);
    const Area hutDrawn = drawnBounds(*hut->mainSprite);
    moveTo(ground);
    frames(10);
    const Pixels unhovered = screen();
    // The marker shows on the ground round the hut, outside its picture.
    int lit = 0;
    const Area markerOn = onWindow(marker, hovered), hutOn = onWindow(hutDrawn, hovered);
    for (int32_t y = markerOn.top; y < markerOn.bottom; ++y) {
        for (int32_t x = markerOn.left; x < markerOn.right; ++x) {
            if (x >= hutOn.left && x < hutOn.right && y >= hutOn.top && y < hutOn.bottom)
                continue;
            const uint32_t a = hovered.at(unsigned(x), unsigned(y)), b = unhovered.at(unsigned(x), unsigned(y));
            lit += near(a, b, 40) ? 0 : 1;
        }
    }
    EXPECT_GT(lit, 500) << "the marker shows round the hut's base";

    // A palm ordered: its chopping is heard over the sea and the birds.
    Point cursor{};
    Tree* palm = nullptr;
    for (LevelObject* object : g_level->objects) {
        if (auto* tree = dynamic_cast<Tree*>(object);
            tree != nullptr && !tree->chopped && !g_level->isObjectEngaged(tree) &&
            aimAtBase(*tree, &cursor)) {
            palm = tree;
            break;
        }
    }
    ASSERT_NE(palm, nullptr);
    click(cursor);
    moveTo(ground);
    auto chopping = [palm] {
        for (const LevelWorker* worker : g_level->workers) {
            if (worker->state == kWorkerWorking && worker->job.target == palm)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(framesUntil(chopping, 900));
    const uintmax_t chopFrom = mixed();
    ASSERT_TRUE(framesUntil([palm, &chopping] { return palm->chopped || !chopping(); }, 1800));
    frames(10);
    const int loud = loudestBetween(chopFrom, mixed());
    EXPECT_GT(loud, quiet * 3 / 2 + 500) << "the axe is heard: loudest " << loud << " against " << quiet;

    // The palm's wood: the cursor stays plain over the drop, and the taken
    // drop's label rises while its icon flies to the wood counter.
    LevelDrop* drop = nullptr;
    ASSERT_TRUE(framesUntil([&] {
        for (LevelDrop* d : g_level->drops) {
            if (d->source == palm && aimAtDrop(*d, &cursor))
                drop = d;
        }
        return drop != nullptr;
    }, 300));
    const Pixels beforeTake = screen();
    const Point onDrop = cursor;
    // The pointer in the frame the game first sees it over the drop, the
    // frame that takes it (the game reads the pointer's move after its
    // step): once the drop is taken, the pointer tells what stands drawn
    // round the spot, a palm's crown perhaps.
    const PointerLook overDrop = pointerAt(onDrop, 2);
    // The drop's own glint and the label that starts there change pixels
    // under the pointer too.
    EXPECT_GT(overDrop.whitePixels, 10) << "a drop is taken with the plain pointer";
    EXPECT_LT(overDrop.goldenPixels * 3, overDrop.whitePixels);
    const DropLabel* label = nullptr;
    for (const DropLabel& l : g_dropLabels->labels) {
        if (l.drop == drop)
            label = &l;
    }
    ASSERT_NE(label, nullptr) << "the taken drop has a label";
    ASSERT_TRUE(label->hasTarget);
    const int32_t textStart = label->text.y();
    const float iconStart = std::hypot(label->icon.x - label->target.x, label->icon.y - label->target.y);
    frames(8);
    const Pixels flying = screen();
    shoot("sights_drop_label.png");
    EXPECT_LT(label->text.y(), textStart) << "the text rises";
    EXPECT_LT(std::hypot(label->icon.x - label->target.x, label->icon.y - label->target.y), iconStart * 0.85f)
        << "the icon flies to its counter";
    EXPECT_GT(differing(beforeTake, flying, drawnBounds(label->icon, false)), 60) << "the icon is drawn on its way";
    const Area text{label->text.x() + label->text.minX(), label->text.y() + label->text.minY(),
                    label->text.x() + label->text.maxX(), label->text.y() + label->text.maxY()};
    EXPECT_GT(differing(beforeTake, flying, text), 40) << "the label's text is drawn";

    // The rest of the level, played to its win; each task line, once its
    // task is met, is ticked and crossed out, and the palms' line counts
    // down on the way.
    std::vector<std::string> chopLines{chopLineAtStart};
    int metAt[TaskPanel::kLineCount] = {-1, -1, -1};
    bool checked[TaskPanel::kLineCount] = {};
    int crossedOut = 0;
    const int last = framesStepped + int(300.0f / kFrame);
    while (framesStepped < last && g_level->state < kLevelCompletionImage) {
        playerStep(kOrderPause);
        for (uint32_t i = 0; i < TaskPanel::kLineCount; ++i) {
            const LevelTask& task = g_level->tasks[i];
            if (metAt[i] < 0 && task.count <= task.progress)
                metAt[i] = framesStepped;
            if (metAt[i] >= 0 && !checked[i] && framesStepped >= metAt[i] + 20) {
                checked[i] = true;
                const Pixels now = screen();
                EXPECT_GT(differing(tasksAtStart, now, lines[i]), 150) << "line " << i + 1 << " crossed out";
                EXPECT_EQ(g_taskPanel->lines[i]->checkBox->checked, 1) << "line " << i + 1 << " ticked";
                if (crossedOut++ == 0)
                    shoot("sights_task_crossed_out.png");
            }
        }
        const std::string chopLine = utf8Of(g_taskPanel->lines[1]->text.text());
        if (chopLine != chopLines.back())
            chopLines.push_back(chopLine);
    }
    ASSERT_GE(g_level->state, kLevelCompletionImage) << "the level is won";
    EXPECT_GE(chopLines.size(), 3u) << "the palms' line counts down: " << chopLines.front() << " .. "
                                    << chopLines.back();
    const Pixels atTheWin = screen();

    // Fireworks over the won level, round the level-complete picture: once
    // a burst has flown for most of a second, its rockets and trails light
    // up the screen.
    auto burstInFlight = [] {
        for (const Fireworks& fireworks : g_fireworksShow->fireworks) {
            const Fireworks::Rocket& rocket = fireworks.rockets[0];
            if (rocket.lifetime > 0.0f && rocket.age > 0.6f && rocket.age < 1.2f)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(framesUntil(burstInFlight, 200)) << "a firework goes up within three seconds";
    const Pixels burst = screen();
    shoot("sights_fireworks.png");
    // The picture grows to its full size about its middle.
    const velmara::video::Sprite& picture = g_levelCompleteImage->sprite;
    const velmara::video::AtlasFrame* pictureFrame = picture.currentFrame();
    ASSERT_NE(pictureFrame, nullptr);
    const int32_t pw = pictureFrame->right - pictureFrame->left, ph = pictureFrame->bottom - pictureFrame->top;
    const Area pictureArea{picture.x - pw / 2 - 20, picture.y - ph / 2 - 20, picture.x + pw / 2 + 20,
                           picture.y + ph / 2 + 20};
    // The bursts start in the middle half and spread some 150 pixels.
    const Area middle{g_renderTargetWidth / 4 - 150, g_renderTargetHeight / 4 - 150,
                      g_renderTargetWidth * 3 / 4 + 150, g_renderTargetHeight * 3 / 4 + 150};
    const Area middleOn = onWindow(middle, burst), pictureOn = onWindow(pictureArea, burst);
    int sparks = 0;
    for (int32_t y = middleOn.top; y < middleOn.bottom; ++y) {
        for (int32_t x = middleOn.left; x < middleOn.right; ++x) {
            if (x >= pictureOn.left && x < pictureOn.right && y >= pictureOn.top && y < pictureOn.bottom)
                continue;
            const uint32_t c = burst.at(unsigned(x), unsigned(y)), was = atTheWin.at(unsigned(x), unsigned(y));
            sparks += red(c) + green(c) + blue(c) > red(was) + green(was) + blue(was) + 150 ? 1 : 0;
        }
    }
    EXPECT_GT(sparks, 300) << "the burst's rockets and trails light up the screen";

    // The statistics, and on to the map.
    click(Point{g_renderTargetWidth / 2, g_renderTargetHeight / 2});
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_levelStatisticsWindow); }, 200));
    frames(10);
    clickWidget(g_levelStatisticsWindow->continueButton);
    // The comics after the first level, then the map.
    ASSERT_GT(clickThroughComics(), 0);
    ASSERT_TRUE(onToTheMap());

    // The notice of the achievement the win earned slides down from the
    // top of the map, with the achievement's title.
    const Pixels mapOnly = screen();
    const AchievementNotice& notice = g_achievementNotices->notices[0];
    ASSERT_TRUE(framesUntil([&notice] { return notice.time > 0.0f; }, 300)) << "an achievement was earned";
    EXPECT_EQ(g_profiles[0].counters[10], kTreesClearedBefore + 10);
    EXPECT_TRUE(g_profiles[0].achievements[kWoodcutter - 1]);
    EXPECT_EQ(utf8Of(notice.title.text()), std::string(localize("achievement31_title").c_str()));
    const velmara::video::AtlasFrame* back = notice.background.currentFrame();
    ASSERT_NE(back, nullptr);
    const int32_t w = back->right - back->left, h = back->bottom - back->top;
    const Point rest{g_renderTargetWidth / 2 - w / 2, 75};
    const Area resting{rest.x, rest.y, rest.x + w, rest.y + h};
    const int early = differing(mapOnly, screen(), resting);
    ASSERT_TRUE(framesUntil([&notice] { return notice.time < 2.5f; }, 200));
    const Pixels shown = screen();
    shoot("sights_achievement.png");
    EXPECT_EQ(notice.place().y, rest.y);
    EXPECT_GT(differing(mapOnly, shown, resting), early + w * h / 3) << "the notice has come down to its place";
    stopGame();
}

} // namespace
