// The world map screen.
#include "game/ui/WorldMap.h"

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/ui/Drawing.h"
#include "engine/ui/MouseEvents.h"
#include "engine/video/FontCache.h"
#include "engine/video/IRender2D.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/FileList.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/Tooltip.h"
#include "game/ui/WorldMapParts.h"

#include <algorithm>
#include <climits>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace ruvo {

namespace {

using velmara::math::kPi;
// The frame every level button's base shows, whatever its state; overlay and highlight get theirs
// in setState.
constexpr uint32_t kBaseFrame = 44;
// The village board's frame; its size also sizes the village name's box.
constexpr uint32_t kPlateFrame = 18;
constexpr uint32_t kLevelCount = WorldMap::kLevels;

// Taken from the ui button queue in handleMouse: a double click on an open level starts it at
// once.
constexpr uint8_t kLeftDoubleClick = 0x20;
// The four keys handleKeys looks for, each accelerating the camera along one axis.
constexpr uint32_t kLeftKey = 0x8025;
constexpr uint32_t kUpKey = 0x8026;
constexpr uint32_t kRightKey = 0x8027;
constexpr uint32_t kDownKey = 0x8028;

// How far the map is reached once level k has a value.
constexpr int32_t kReach[kLevelCount] = {4,  4,  4,  4,  8,  8,  8,  8,  12, 12, 12, 12, 15, 15, 15, 16,
                                         20, 20, 20, 20, 23, 23, 23, 24, 28, 28, 28, 28, 31, 31, 31, 32,
                                         35, 35, 35, 36, 39, 39, 39, 40, 43, 43, 43, 44, 47, 47, 47, 48,
                                         51, 51, 51, 52, 56, 56, 56, 56, 58, 58, 59, 62, 62, 62, 63, 64};

// The map-pixel middle of each of the 64 level buttons; the flag stands here, the tooltip hangs
// above it and openButtonAt measures distances from it.
constexpr velmara::ui::Point kLevelPoints[kLevelCount] = {
    {1294, 827}, {1322, 825}, {1348, 816}, {1384, 794}, {1584, 650}, {1610, 645}, {1636, 637}, {1656, 625},
    {1749, 931}, {1730, 946}, {1702, 955}, {1673, 960}, {1612, 1175}, {1591, 1186}, {1563, 1196}, {1326, 1134},
    {1366, 1254}, {1338, 1261}, {1310, 1266}, {1283, 1263}, {1139, 1567}, {1165, 1573}, {1195, 1573}, {1193, 1716},
    {890, 1640}, {859, 1643}, {828, 1642}, {763, 1650}, {619, 1443}, {589, 1444}, {559, 1440}, {261, 1461},
    {353, 1301}, {377, 1291}, {404, 1284}, {624, 1204}, {215, 1113}, {228, 1093}, {248, 1079}, {448, 953},
    {588, 879}, {616, 879}, {645, 887}, {705, 794}, {536, 768}, {508, 777}, {480, 777}, {425, 701},
    {746, 610}, {775, 602}, {794, 586}, {802, 498}, {676, 421}, {703, 416}, {728, 404}, {742, 388},
    {1012, 298}, {1044, 300}, {1251, 324}, {1239, 463}, {1233, 484}, {1208, 496}, {1303, 498}, {1227, 593}};

// Object i shows while level a is completed and level b (64: none) is not.
constexpr int32_t kObjectLevels[WorldMap::kObjects][2] = {{0, 7},   {10, 64}, {15, 19}, {19, 64}, {25, 28},
                                                          {28, 64}, {30, 31}, {31, 64}, {39, 47}, {47, 64},
                                                          {48, 64}, {51, 64}, {59, 64}, {62, 63}, {63, 64}};

// Board of village g + 1; refreshVillages shows village g once level 4g has a value, and
// updateWays shows it when its road is revealed.
constexpr velmara::ui::Point kVillagePoints[WorldMap::kVillages] = {
    {1184, 681}, {1490, 525}, {1583, 805}, {1402, 992}, {1241, 1152}, {1202, 1456}, {735, 1515}, {515, 1341},
    {425, 1145}, {304, 982},  {711, 732},  {408, 589},  {806, 527},   {559, 308},   {967, 190},   {1053, 395}};

// The roads' frames lie one after another in the map_ways atlas; firstFrame sums the counts before
// a way, so way 2 starts at frame 13 + 38 = 51.
constexpr uint32_t kWayFrames[WorldMapWays::kCount] = {13, 38, 23, 14, 8, 9, 20, 20, 16, 18, 19, 9, 11, 20,
                                                        17, 9,  5,  8,  5, 36, 6, 9, 12, 3,  10, 2, 7};
// The first and last level of the region a way reaches.
constexpr int32_t kWayRegions[WorldMapWays::kCount][2] = {
    {0, 3},   {4, 7},   {8, 11},  {12, 14}, {15, 15}, {16, 18}, {20, 22}, {23, 23}, {24, 27},
    {28, 30}, {31, 31}, {32, 34}, {35, 35}, {36, 38}, {39, 39}, {40, 42}, {43, 43}, {44, 46},
    {47, 47}, {48, 50}, {51, 51}, {52, 55}, {56, 57}, {58, 58}, {59, 61}, {62, 62}, {63, 63}};
// The village a way reveals (1..16), 0 for none.
constexpr uint32_t kWayVillages[WorldMapWays::kCount] = {1, 2, 3, 4, 0, 5, 6, 0, 7,  8,  0, 9,  0, 10,
                                                          0, 11, 0, 12, 0, 13, 0, 14, 15, 0, 16, 0, 0};

// The scores shown as needed for the next status, indexed by the current status 0 to 8.
constexpr int32_t kStatusScores[9] = {35000, 65000, 100000, 200000, 350000, 500000, 650000, 800000, 1000000};

// An emitter file placed at a map point, its direction going to the emitter's directionAngle.
struct EmitterPlace {
    const char* file;
    velmara::ui::Point at;
    float direction;
};

// Loaded in the constructor in this order; an entry whose file does not load is dropped and the
// rest draw after the map's objects.
constexpr EmitterPlace kEmitters[] = {
    {"particles/map_03_smoke.emt", {1693, 933}, 0.0f},
    {"particles/map_totem_fire.emt", {303, 997}, 0.0f},
    {"particles/map_waterfall_1.emt", {1390, 828}, 0.0f},
    {"particles/map_waterfall_2.emt", {989, 731}, 0.0f},
    {"particles/map_waterfall_3.emt", {919, 816}, 0.0f},
    {"particles/map_river_1.emt", {550, 845}, 4.625122547149658f},
    {"particles/map_river_2.emt", {420, 858}, 4.625122547149658f},
    {"particles/map_river_3.emt", {649, 966}, 3.3161256313323975f},
    {"particles/map_river_4.emt", {407, 1190}, 4.188790321350098f},
    {"particles/map_01_fire.emt", {1677, 559}, 0.0f},
    {"particles/map_01_smoke.emt", {1677, 559}, 0.0f},
    {"particles/map_01_fire.emt", {206, 830}, 0.0f},
    {"particles/map_01_smoke.emt", {206, 830}, 0.0f},
    {"particles/map_01_fire.emt", {1113, 100}, 0.0f},
    {"particles/map_01_smoke.emt", {1113, 100}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {1044, 1355}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {1038, 1418}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {992, 1460}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {990, 1519}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {1120, 1428}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {1239, 1412}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {1346, 1404}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {1399, 1370}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {1184, 1472}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {1391, 1481}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {1175, 1210}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {1135, 1165}, 0.0f},
    {"particles/map_04_lava_smoke.emt", {1200, 1190}, 0.0f},
};

velmara::video::TextureAtlas* loadAtlas(const char* name)
{
    return velmara::video::TextureAtlas::load(name, nullptr);
}

// Opacity to an alpha byte, truncated and clamped: 0.5 gives 127.5 and so 127, -1 gives 0, 2 gives
// 255.
uint8_t alphaOf(float opacity)
{
    const float value = opacity * 255.0f;
    return value <= 0.0f ? 0 : (value >= 255.0f ? 255 : static_cast<uint8_t>(value));
}

// The camera is held as a fraction of the map, so this limit is in map sizes per second: 3 crosses
// the map three times a second.
float clampVelocity(float value)
{
    return value < -3.0f ? -3.0f : (value > 3.0f ? 3.0f : value);
}

// A saved value outside 0..5 counts as none of the known ones.
uint32_t levelValue(uint32_t level)
{
    const Profile* profile = currentProfile();
    if (profile == nullptr || level >= kLevelCount)
        return 0;
    const int32_t value = profile->levelResults[level];
    // No profile or a level past 63 gives 0; a negative saved value becomes 0xFFFFFFFF, which is
    // non-zero, so it extends the reach and shows its village, yet never counts as completed.
    return value < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

// Values 2 to 5 count as completed; 1 is the value openNextLevel writes when it opens a level.
bool completed(uint32_t value)
{
    return value >= 2 && value <= 5;
}

// Only a level whose file the game found can be opened or started; the
// map's later buttons wait on their roads until their levels ship.
bool levelExists(int32_t level)
{
    // The level must be below both the number of level files found and the list's capacity.
    return level >= 0 && uint32_t(level) < g_levelList.count && uint32_t(level) < FileList::kCapacity;
}

bool noCursor(velmara::ui::Point cursor)
{
    // Either coordinate at an int32 extreme means no cursor; this covers the INT32_MAX point
    // update gives the lower right part while busy.
    return cursor.x == INT32_MIN || cursor.x == INT32_MAX || cursor.y == INT32_MIN || cursor.y == INT32_MAX;
}

velmara::particlesystem::Emitter* loadEmitter(const EmitterPlace& place)
{
    // The caller owns the emitter; a file that fails to load is freed and gives null. Emitters
    // flagged kPrewarm are prewarmed before their first frame.
    auto* emitter = new velmara::particlesystem::Emitter();
    if (!emitter->load(velmara::String(place.file))) {
        delete emitter;
        return nullptr;
    }
    emitter->position = velmara::Vector2{float(place.at.x), float(place.at.y)};
    emitter->directionAngle = place.direction;
    emitter->active = 1;
    if ((emitter->flags & velmara::particlesystem::Emitter::kPrewarm) != 0)
        emitter->prewarm();
    return emitter;
}

void drawSprite(velmara::video::Sprite& sprite)
{
    // Fully transparent sprites are skipped, so hidden objects, buttons and a faded shadow are
    // never drawn.
    if (sprite.alpha != 0)
        velmara::ui::drawSprite(sprite, nullptr);
}

// The bubble opens on the dialog's first line, and stays shut when the
// dialog has no lines.
bool openMapDialog(const char* key)
{
    // Fails without the bubble or the string table; openNextLevel ignores the result.
    if (g_dialogBubble == nullptr || g_strings == nullptr)
        return false;
    g_dialogBubble->show(velmara::String(key), true);
    return g_dialogBubble->isOpen();
}

} // namespace

WorldMapLevelButton::WorldMapLevelButton(velmara::video::TextureAtlas* atlas)
    : base(atlas), overlay(atlas), highlight(atlas)
{
    // Only the base frame is fixed here; overlay and highlight get a frame when setState gives an
    // open state.
    base.setFrame(kBaseFrame);
}

void WorldMapLevelButton::setState(int32_t value)
{
    state = value;
    switch (state) {
    case 2:
        highlightFrame = 47;
        break;
    case 3:
        highlightFrame = 51;
        break;
    case 4:
        highlightFrame = 55;
        break;
    default:
        highlightFrame = 0;
        break;
    }
    // An open button shows highlight and overlay fully until the next updateButtons, which sets
    // the highlight's alpha from hover.
    if (isOpen()) {
        overlay.setFrame(highlightFrame - 2);
        highlight.setFrame(highlightFrame);
        overlay.alpha = 255;
        highlight.alpha = 255;
    } else {
        overlay.alpha = 0;
        highlight.alpha = 0;
    }
}

WorldMapFlag::WorldMapFlag(velmara::video::TextureAtlas* atlas) : pole(atlas), shadow(atlas), cloth(atlas)
{
    pole.setFrame(21);
    shadow.setFrame(22);
    // The cloth loops its flag animation; pole and shadow are still frames.
    cloth.playAnimation("flag", 1.0f, true);
}

void WorldMapFlag::setTarget(int32_t level)
{
    // A repeat, or the level the flag stands on, starts nothing; a new target mid-hop restarts the
    // hop from current, since current changes only on landing.
    if (level == current || level == target)
        return;
    progress = 0.0f;
    target = level;
}

void WorldMapFlag::placeAt(int32_t level)
{
    // No hop: with current equal to target, updateFlag puts all three sprites on the button at
    // once; -1 leaves the flag undrawn.
    current = level;
    target = level;
    progress = 0.0f;
}

WorldMapWays::WorldMapWays(velmara::video::TextureAtlas* atlas) : sprite(atlas)
{
    // The road frames' offsets count from this point; wayAnchor adds them to it.
    sprite.x = 1024;
    sprite.y = 1024;
}

void WorldMapWays::start(int32_t way)
{
    // The road starts with nothing shown (frames appear from t = 1) at normal speed; a left press
    // later sets skip.
    index = way;
    t = 0.0f;
    speed = 1.0f;
    skip = false;
}

uint32_t WorldMapWays::frameCount(int32_t way)
{
    return way >= 0 && way < kCount ? kWayFrames[way] : 0;
}

uint32_t WorldMapWays::firstFrame(int32_t way)
{
    uint32_t first = 0;
    for (int32_t k = 0; k < way && k < kCount; ++k)
        first += kWayFrames[k];
    return first;
}

WorldMapVillage::WorldMapVillage(velmara::video::TextureAtlas* atlas, uint32_t number, velmara::ui::Point at)
    : plate(atlas), label(velmara::video::FontCache::get("fonts/title20_ui"))
{
    plate.setFrame(kPlateFrame);
    plate.x = at.x;
    plate.y = at.y;
    velmara::ui::Size size{0, 0};
    velmara::ui::takeFrameSize(plate, size);
    char key[24];
    // Number 3 gives the key village03_name.
    std::snprintf(key, sizeof(key), "village%02u_name", number);
    label.setAlignment(0x44);
    // A plate frame without a size falls back to a 160 by 32 box.
    label.setBoxSize(size.width > 0 ? size.width : 160, size.height > 0 ? size.height : 32);
    // The name's capitals have room above them in the line: it stands 2
    // pixels higher, its letters in the middle of the board.
    label.setPosition(at.x, at.y - 2);
    label.setText(localize(key));
}

WorldMap::WorldMap()
    : m_mapPicture(loadAtlas("interface/map")), m_interface(loadAtlas("interface/map_interface")),
      m_objects(loadAtlas("interface/map_objects")), m_ways(loadAtlas("interface/map_ways"))
{
    // The HUD parts, glows, level buttons and village boards all draw from map_interface.
    velmara::video::TextureAtlas* atlas = m_interface.get();
    leftTop = new WorldMapUILeftTopPart(atlas);
    rightTop = new WorldMapUIRightTopPart(atlas);
    leftBottom = new WorldMapUILeftBottomPart(atlas);
    rightBottom = new WorldMapUIRightBottomPart(atlas);
    const uint32_t glowFrames[3] = {19, 20, 57};
    for (uint32_t i = 0; i < 3; ++i)
        glows[i].setFrame(glowFrames[i]);
    // One sprite per map_objects frame, indexed like kObjectLevels, hidden until refreshObjects
    // shows it.
    for (uint32_t i = 0; i < kObjects; ++i) {
        objects[i] = new velmara::video::Sprite(m_objects.get());
        objects[i]->setFrame(i);
        objects[i]->alpha = 0;
    }
    m_volcano = loadEmitter(EmitterPlace{"particles/map_volcano.emt", {977, 1130}, 0.0f});
    for (const EmitterPlace& place : kEmitters) {
        if (velmara::particlesystem::Emitter* emitter = loadEmitter(place))
            emitters.push_back(emitter);
    }
    // Reserving all 64 first keeps the vector from moving buttons while they are built in place.
    buttons.reserve(kLevels);
    for (uint32_t k = 0; k < kLevels; ++k) {
        buttons.emplace_back(atlas);
        WorldMapLevelButton& button = buttons.back();
        for (velmara::video::Sprite* sprite : {&button.base, &button.overlay, &button.highlight}) {
            sprite->x = kLevelPoints[k].x;
            sprite->y = kLevelPoints[k].y;
        }
        button.setState(0);
    }
    villages.reserve(kVillages);
    // Village g is numbered g + 1 for its name key.
    for (uint32_t g = 0; g < kVillages; ++g)
        villages.push_back(std::make_unique<WorldMapVillage>(atlas, g + 1, kVillagePoints[g]));
    caustic.setRect(0, 0, 2048, 2048);
    caustic.setMask(loadAtlas("interface/map_mask"));
    caustic.setBlendMode(2);
    caustic.setColor(0xFF3F3F3F);
    caustic.setScale(1.5f);
}

WorldMap::~WorldMap()
{
    // The HUD parts are released by reference; the objects and emitters are deleted outright.
    velmara::releaseReference(leftTop);
    velmara::releaseReference(rightTop);
    velmara::releaseReference(leftBottom);
    velmara::releaseReference(rightBottom);
    for (velmara::video::Sprite*& sprite : objects) {
        delete sprite;
        sprite = nullptr;
    }
    for (velmara::particlesystem::Emitter* emitter : emitters)
        delete emitter;
    emitters.clear();
    delete m_volcano;
}

int32_t WorldMap::mapWidth() const
{
    const velmara::video::AtlasFrame* frame = map.currentFrame();
    // The map sprite's frame size, or kMapSize while it has no frame.
    return frame != nullptr && frame->width > 0 ? frame->width : kMapSize;
}

int32_t WorldMap::mapHeight() const
{
    const velmara::video::AtlasFrame* frame = map.currentFrame();
    return frame != nullptr && frame->height > 0 ? frame->height : kMapSize;
}

velmara::ui::Point WorldMap::levelPoint(int32_t level)
{
    // A level outside 0..63, such as the flag's -1, maps to (0, 0).
    return level >= 0 && uint32_t(level) < kLevels ? kLevelPoints[level] : velmara::ui::Point{0, 0};
}

void WorldMap::startLevel(int32_t level)
{
    selectLevel(level);
}

void WorldMap::refreshButtons()
{
    // reach is kReach of the last level with any value: if levels 0 to 5 have values, reach is 8,
    // so levels 6 and 7 show their base (state 1) and level 8 onward stay hidden.
    int32_t reach = 0;
    for (uint32_t k = 0; k < kLevels; ++k) {
        const uint32_t value = levelValue(k);
        if (value != 0)
            reach = kReach[k];
        int32_t state = 0;
        // Value 1 gives state 2, 2 to 4 give 3, 5 gives 4; state 2 is the one the tooltip calls a
        // first play.
        if (value == 1)
            state = 2;
        else if (value >= 2 && value <= 4)
            state = 3;
        else if (value == 5)
            state = 4;
        else
            state = int32_t(k) < reach ? 1 : 0;
        // A level without its file shows only its base, so it can be neither clicked nor started.
        if (state >= 2 && !levelExists(int32_t(k)))
            state = 1;
        buttons[k].setState(state);
    }
}

void WorldMap::refreshObjects()
{
    for (uint32_t i = 0; i < kObjects; ++i) {
        const int32_t a = kObjectLevels[i][0];
        const int32_t b = kObjectLevels[i][1];
        const uint32_t va = levelValue(uint32_t(a));
        // Object i shows once level a has a value of 2 or more and while level b is below 2; b =
        // 64 never hides it. Object 0, {0, 7}, shows from level 0's completion until level 7's.
        const bool shown = va >= 2 && va != 0xFFFFFFFFu && (b == 64 || levelValue(uint32_t(b)) < 2);
        objects[i]->alpha = shown ? 255 : 0;
    }
}

void WorldMap::refreshVillages()
{
    for (uint32_t g = 0; g < kVillages; ++g) {
        WorldMapVillage& village = *villages[g];
        // A village shows when the first level of its group of four has any value, at full fade
        // with no fade-in.
        village.visible = levelValue(4 * g) != 0;
        village.fade = village.visible ? 1.0f : 0.0f;
    }
}

void WorldMap::openNextLevel()
{
    Profile* profile = currentProfile();
    if (profile == nullptr)
        return;
    const int32_t n = profile->lastLevel + 1;
    // Only the level right after the last one played, which must exist and be unfinished.
    if (n < 0 || n >= int32_t(kLevels) || !levelExists(n))
        return;
    // The value as it was: opening it below makes it 1.
    const uint32_t was = levelValue(uint32_t(n));
    if (completed(was))
        return;
    // A fresh level is opened: saved as 1, its button set to state 2 at once, the flag hops there
    // and its first dialog plays; index 4 gives the key map05_dlg01. A level already opened but
    // unfinished just gets the flag put on it.
    if (was == 0) {
        profile->raiseLevelResult(uint32_t(n), 1);
        profile->changed = true;
        buttons[n].setState(2);
        flag.setTarget(n);
        char key[24];
        std::snprintf(key, sizeof(key), "map%02d_dlg01", n + 1);
        openMapDialog(key);
    } else {
        flag.placeAt(n);
    }
}

// camera holds the screen's centre as a fraction of the map per axis. The offset is half the
// screen less that centre in pixels, held to [min(screen - map, 0), 0] so no map edge comes into
// view, and a clamped fraction is rewritten. For a 2048 map on a 1024 screen, 0.1 gives centre
// 205, wanted 307, held 0 and fraction 512 / 2048 = 0.25. A map smaller than the screen stays at
// offset 0.
velmara::ui::Point WorldMap::cameraOffset()
{
    const int32_t size[2] = {mapWidth(), mapHeight()};
    const int32_t target[2] = {g_renderTargetWidth, g_renderTargetHeight};
    float* fractions[2] = {&camera.x, &camera.y};
    int32_t offset[2] = {0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        float& fraction = *fractions[axis];
        // A non-finite fraction recentres that axis.
        if (!std::isfinite(fraction))
            fraction = 0.5f;
        const int32_t centre = static_cast<int32_t>(std::lround(double(fraction) * size[axis]));
        const int32_t wanted = target[axis] / 2 - centre;
        const int32_t low = std::min(target[axis] - size[axis], 0);
        const int32_t held = std::clamp(wanted, low, 0);
        if (held != wanted)
            fraction = float(target[axis] / 2 - held) / float(size[axis]);
        offset[axis] = held;
    }
    return velmara::ui::Point{offset[0], offset[1]};
}

int32_t WorldMap::openButtonAt(velmara::ui::Point mapPoint) const
{
    // The buttons of an island overlap: of those under the pointer, the
    // one whose middle is nearest takes it.
    int32_t found = -1;
    // Squared distances in 64 bits; the strict comparison keeps the lower level on a tie, and -1
    // means no open button is under the point.
    int64_t nearest = INT64_MAX;
    for (uint32_t k = 0; k < kLevels; ++k) {
        if (!buttons[k].isOpen() || !buttons[k].base.hitTest(velmara::video::Point{mapPoint.x, mapPoint.y}))
            continue;
        const velmara::ui::Point middle = levelPoint(int32_t(k));
        const int64_t dx = middle.x - mapPoint.x;
        const int64_t dy = middle.y - mapPoint.y;
        if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            found = int32_t(k);
        }
    }
    return found;
}

void WorldMap::enter()
{
    // A missing profile leaves the status as it was and counts as no level played (last = -1).
    Profile* profile = currentProfile();
    // 1.
    if (profile != nullptr)
        leftTop->setStatus(profile->highestEarnedOfFirstNine());
    refreshButtons();
    refreshVillages();
    refreshObjects();
    // Any road left from an earlier visit is stopped and the camera's drift cleared.
    ways.index = -1;
    cameraVelocity = velmara::Vector2{0.0f, 0.0f};
    const int32_t last = profile != nullptr ? profile->lastLevel : -1;
    bool lookForNext = true;
    if (last >= 0 && last < int32_t(kLevels)) {
        // 2.
        flag.placeAt(last);
        // The camera centres on the last level's button; the next level is looked for only when
        // that one is completed.
        const velmara::ui::Point at = levelPoint(last);
        camera = velmara::Vector2{float(at.x) / float(mapWidth()), float(at.y) / float(mapHeight())};
        lookForNext = completed(levelValue(uint32_t(last)));
    } else {
        // 3.
        objects[0]->alpha = 255;
        // With nothing played, the first map object shows, the flag stands nowhere and the camera
        // starts at a fixed spot.
        flag.placeAt(-1);
        camera = velmara::Vector2{0.86f, 0.36f};
    }
    // 4.
    const int32_t from = last >= 0 && last < int32_t(kLevels) ? last : -1;
    // The first unfinished level is acted on only when it directly follows the last one played
    // (level 0 when none was) and its file exists.
    if (lookForNext) {
        int32_t first = -1;
        for (uint32_t k = 0; k < kLevels; ++k) {
            if (!completed(levelValue(k))) {
                first = int32_t(k);
                break;
            }
        }
        if (first >= 0 && first == from + 1 && levelExists(first)) {
            int32_t way = -1;
            for (int32_t k = 0; k < WorldMapWays::kCount; ++k) {
                if (kWayRegions[k][0] == first)
                    way = k;
            }
            // A hidden button whose region starts a road first plays the road, whose reveal in
            // updateWays opens the level; otherwise it opens now. With level 3 last and completed,
            // level 4 lies past kReach[3] = 4 and is hidden, so way 1 (levels 4 to 7) is drawn.
            if (buttons[first].state == 0 && way >= 0)
                ways.start(way);
            else
                openNextLevel();
        }
    }
    // 5.
    update(0.0f, velmara::ui::NO_CURSOR);
}

void WorldMap::updateButtons(float dt, velmara::ui::Point mapCursor)
{
    // held reads the left button directly, so a press begun elsewhere shows the pressed overlay
    // once the cursor is over a button.
    const bool pointing = !noCursor(mapCursor);
    const bool held = velmara::input::mouse::isLeftButtonDown();
    for (WorldMapLevelButton& button : buttons) {
        // Hidden buttons skip their update; a state-1 button only animates its base.
        if (button.state == 0)
            continue;
        button.base.update(dt);
        if (!button.isOpen())
            continue;
        if (pointing && button.base.hitTest(velmara::video::Point{mapCursor.x, mapCursor.y})) {
            button.overlay.setFrame(held ? button.highlightFrame + 1 : button.highlightFrame - 1);
            // hover ramps over one second each way and becomes the highlight's alpha, so the glow
            // follows the cursor gradually.
            button.hover = std::min(button.hover + dt, 1.0f);
        } else {
            button.overlay.setFrame(button.highlightFrame - 2);
            button.hover = std::max(button.hover - dt, 0.0f);
        }
        button.highlight.alpha = alphaOf(button.hover);
        button.overlay.update(dt);
        button.highlight.update(dt);
    }
}

void WorldMap::updateFlag(float dt)
{
    // A hop takes one second; progress restarts with each new target.
    if (flag.current != flag.target) {
        flag.progress = std::min(flag.progress + dt, 1.0f);
        const velmara::ui::Point to = levelPoint(flag.target);
        // From no level (-1) the hop starts and ends at the target, so the flag only rises and
        // drops there.
        const velmara::ui::Point from = flag.current >= 0 ? levelPoint(flag.current) : to;
        // lift goes 0, 1, 0 over the hop: pole and cloth rise by up to half the pole frame's
        // height while the shadow stays on the ground, fully faded at the top (alpha 1 - lift).
        const float lift = std::sin(kPi * flag.progress);
        velmara::Vector2 point{};
        velmara::Vector2::lerp(velmara::Vector2{float(to.x), float(to.y)}, velmara::Vector2{float(from.x), float(from.y)},
                               point, flag.progress);
        const velmara::video::AtlasFrame* frame = flag.pole.currentFrame();
        const float half = frame != nullptr ? float(frame->height) * 0.5f : 0.0f;
        for (velmara::video::Sprite* sprite : {&flag.pole, &flag.cloth}) {
            sprite->x = int32_t(point.x);
            sprite->y = int32_t(point.y - lift * half);
        }
        flag.shadow.x = int32_t(point.x);
        flag.shadow.y = int32_t(point.y);
        flag.shadow.alpha = alphaOf(1.0f - lift);
        // The flag lands once progress reaches 1; a click on its level then starts it.
        if (flag.progress >= 1.0f)
            flag.current = flag.target;
    } else if (flag.current >= 0) {
        // At rest all three sprites sit on the button each frame.
        const velmara::ui::Point at = levelPoint(flag.current);
        for (velmara::video::Sprite* sprite : {&flag.pole, &flag.cloth, &flag.shadow}) {
            sprite->x = at.x;
            sprite->y = at.y;
        }
        flag.shadow.alpha = 255;
    }
    flag.pole.update(dt);
    flag.shadow.update(dt);
    flag.cloth.update(dt);
}

velmara::Vector2 WorldMap::wayAnchor(uint32_t frame) const
{
    // The middle of a road frame's rectangle in map pixels; without the atlas or that frame, the
    // sprite's origin.
    const velmara::video::TextureAtlas* atlas = m_ways.get();
    if (atlas == nullptr || frame >= atlas->frameCount())
        return velmara::Vector2{float(ways.sprite.x), float(ways.sprite.y)};
    const velmara::video::AtlasFrame& f = atlas->frames()[frame];
    return velmara::Vector2{float(ways.sprite.x + f.offsetX + f.width / 2),
                            float(ways.sprite.y + f.offsetY + f.height / 2)};
}

bool WorldMap::updateWays(float dt)
{
    if (!ways.running())
        return false;
    const float count = float(WorldMapWays::frameCount(ways.index));
    // The road's timeline in ways.t: frame i shows from t = 1 + 0.2i, the reveal comes at 0.2 ×
    // count + 1 just after the last frame, the fade begins one later and the road ends at 0.2 ×
    // count + 3. Way 0 has 13 frames: reveal at 3.6, fade from 4.6, end at 5.6.
    const float revealAt = 0.2f * count + 1.0f;
    // A left press sets skip, and then speed rises by 6 per second, so the rest plays faster and
    // faster; the press is taken while the road runs, also after the reveal when the map reads
    // input again.
    if (velmara::ui::takeButtonEvent(velmara::ui::LEFT_PRESS)) {
        ways.skip = true;
    }
    if (ways.skip)
        ways.speed += 6.0f * dt;
    const float before = ways.t;
    ways.t += dt * ways.speed;
    const int32_t way = ways.index;
    // The reveal runs once, in the frame t crosses it: the way's village shows, each level of its
    // region gets state 1 and openNextLevel opens the next one.
    if (before < revealAt && ways.t >= revealAt) {
        const uint32_t village = kWayVillages[way];
        if (village != 0) {
            villages[village - 1]->visible = true;
            villages[village - 1]->fade = 1.0f;
        }
        for (int32_t k = kWayRegions[way][0]; k <= kWayRegions[way][1]; ++k)
            buttons[k].setState(1);
        openNextLevel();
    }
    if (ways.t >= 0.2f * count + 3.0f) {
        ways.index = -1;
        return false;
    }
    // True only before the reveal, which keeps update from reading the mouse and keys while the
    // road is drawn.
    if (ways.t >= revealAt)
        return false;
    // The camera follows the road while it is drawn.
    const float p = ways.t < 1.0f ? 0.0f : (ways.t - 1.0f) / (0.2f * count);
    const uint32_t first = WorldMapWays::firstFrame(way);
    velmara::Vector2 target{};
    velmara::Vector2::lerp(wayAnchor(first + uint32_t(count) - 1), wayAnchor(first), target, p);
    target.x /= float(mapWidth());
    target.y /= float(mapHeight());
    velmara::Vector2 moved{};
    velmara::Vector2::lerp(target, camera, moved, p);
    camera = moved;
    return true;
}

void WorldMap::handleMouse(float dt, velmara::ui::Point cursor, velmara::ui::Point mapCursor)
{
    using namespace velmara::input;
    const bool pointing = !noCursor(cursor);
    // The double click is read first; it acts only over an open level and ends the frame's mouse
    // handling either way.
    if (velmara::ui::takeButtonEvent(kLeftDoubleClick)) {
        const int32_t level = pointing ? openButtonAt(mapCursor) : -1;
        if (level >= 0)
            startLevel(level);
        return;
    }
    // A tap brings its press and its release in the same frame: the
    // release is read on at once, or the queue's end of frame would drop it
    // and the click with it.
    const bool tapped = velmara::ui::releaseFollowsPress();
    if (velmara::ui::takeButtonEvent(velmara::ui::LEFT_PRESS)) {
        dragStart = camera;
        dragTime = 0.0f;
        // A drag begins at the press; only a tap goes on to its release in this same frame.
        if (!tapped)
            return;
    }
    if (velmara::ui::takeButtonEvent(velmara::ui::LEFT_RELEASE)) {
        if (dragTime > FLT_EPSILON) {
            // The fling speed is the last held frame's move: that frame set dragStart to the
            // camera before moving it and dragTime to its dt. A 0.01 move in a 1/60 s frame flings
            // at 0.6 map sizes per second.
            cameraVelocity.x = (camera.x - dragStart.x) / dragTime;
            cameraVelocity.y = (camera.y - dragStart.y) / dragTime;
        } else {
            cameraVelocity = velmara::Vector2{0.0f, 0.0f};
        }
        dragStart = velmara::Vector2{0.0f, 0.0f};
        dragTime = 0.0f;
        const int32_t level = pointing ? openButtonAt(mapCursor) : -1;
        // A click on the flag's own level starts it; on any other open level the flag hops there
        // first.
        if (level >= 0) {
            if (level == flag.current)
                startLevel(level);
            else
                flag.setTarget(level);
        }
        return;
    }
    // While held, the camera moves against the mouse delta in map fractions, so the map follows
    // the pointer.
    if (mouse::isLeftButtonDown()) {
        const platform::POINT delta = mouse::getDelta();
        dragStart = camera;
        camera.x -= float(delta.x) / float(mapWidth());
        camera.y -= float(delta.y) / float(mapHeight());
        dragTime = dt;
        return;
    }
    if (!pointing)
        return;
    const float width = float(g_renderTargetWidth);
    const float height = float(g_renderTargetHeight);
    const float x = float(cursor.x);
    const float y = float(cursor.y);
    // Edge scrolling: within the middle 40% of the height, a cursor in the outer 5% of the width
    // speeds the camera up by one map size per second each second; likewise at the top and bottom
    // within the middle 40% of the width.
    if (y >= 0.3f * height && y <= 0.7f * height && x >= 0.0f && x < width) {
        if (x < 0.05f * width)
            cameraVelocity.x -= dt;
        else if (x > 0.95f * width)
            cameraVelocity.x += dt;
    } else if (x >= 0.3f * width && x <= 0.7f * width && y >= 0.0f && y < height) {
        if (y < 0.05f * height)
            cameraVelocity.y -= dt;
        else if (y > 0.95f * height)
            cameraVelocity.y += dt;
    }
    cameraVelocity.x = clampVelocity(cameraVelocity.x);
    cameraVelocity.y = clampVelocity(cameraVelocity.y);
}

void WorldMap::handleKeys(float dt)
{
    using velmara::input::keyboard::hasKeyEvent;
    // Each key accelerates by 3 map sizes per second each second, held to ±3.
    if (hasKeyEvent(kLeftKey))
        cameraVelocity.x = clampVelocity(cameraVelocity.x - 3.0f * dt);
    if (hasKeyEvent(kRightKey))
        cameraVelocity.x = clampVelocity(cameraVelocity.x + 3.0f * dt);
    if (hasKeyEvent(kUpKey))
        cameraVelocity.y = clampVelocity(cameraVelocity.y - 3.0f * dt);
    if (hasKeyEvent(kDownKey))
        cameraVelocity.y = clampVelocity(cameraVelocity.y + 3.0f * dt);
}

void WorldMap::update(float dt, velmara::ui::Point cursor)
{
    const velmara::ui::Point offset = cameraOffset();
    // The cursor in map pixels, or the no-cursor point as it came.
    const velmara::ui::Point mapCursor =
        noCursor(cursor) ? cursor : velmara::ui::Point{cursor.x - offset.x, cursor.y - offset.y};
    // 1. The start waits while the flag hops or a road is drawn.
    leftTop->update(dt, cursor);
    rightTop->update(dt, cursor);
    leftBottom->update(dt, cursor);
    const bool busy = flag.isHopping() || ways.running();
    // While the flag hops or a road is drawn, the lower right part gets the INT32_MAX point, as
    // though something above it took the cursor.
    rightBottom->update(dt, busy ? velmara::ui::Point{INT32_MAX, INT32_MAX} : cursor);
    map.update(dt);
    // 2.
    caustic.advance(dt);
    glowPhase += dt;
    // The phase stays below 2π; the glows pulse between alpha 0 and 255 once every 2π seconds.
    while (glowPhase >= 2.0f * kPi)
        glowPhase -= 2.0f * kPi;
    for (velmara::video::Sprite& glow : glows) {
        glow.alpha = alphaOf(0.5f * std::sin(glowPhase) + 0.5f);
        glow.update(dt);
    }
    for (velmara::video::Sprite* object : objects)
        object->update(dt);
    for (velmara::particlesystem::Emitter* emitter : emitters)
        emitter->update(dt);
    if (m_volcano != nullptr)
        m_volcano->update(dt);
    // 3. - 5.
    updateButtons(dt, mapCursor);
    updateFlag(dt);
    // The reveal's button states and flag target take effect in the next frame's button and flag
    // updates.
    const bool drawingRoad = updateWays(dt);
    // 6.
    for (std::unique_ptr<WorldMapVillage>& entry : villages) {
        WorldMapVillage& village = *entry;
        // Boards fade in or out over one second toward their visible flag.
        village.fade = velmara::math::clampUnit(village.fade + (village.visible ? dt : -dt));
        village.plate.alpha = alphaOf(village.fade);
    }
    // 7.
    camera.x += cameraVelocity.x * dt;
    camera.y += cameraVelocity.y * dt;
    // The drift decays by 4 dt a frame: at 60 frames a second it keeps about 93% each frame, and a
    // dt of 0.25 or more stops it.
    const float damping = 1.0f - velmara::math::clampUnit(4.0f * dt);
    cameraVelocity.x *= damping;
    cameraVelocity.y *= damping;
    // 8. - 10.
    if (!drawingRoad && (g_dialogBubble == nullptr || !g_dialogBubble->isOpen())) {
        handleMouse(dt, cursor, mapCursor);
        handleKeys(dt);
    }
    // Called for its clamp: the camera moved this frame is pulled back inside the map before
    // drawing.
    cameraOffset();
    // 11.
    updateTooltip(cursor);
}

void WorldMap::updateTooltip(velmara::ui::Point cursor)
{
    if (g_tooltip == nullptr)
        return;
    Tooltip& tooltip = *g_tooltip;
    if (noCursor(cursor)) {
        tooltip.hide();
        return;
    }
    const Profile* profile = currentProfile();
    const int32_t status = profile != nullptr ? profile->highestEarnedOfFirstNine() : 0;
    // The status area, x 180 to 529 in the top 60 pixels, comes before the level buttons; its
    // tooltip centres on x 355, the middle of that area.
    if (cursor.x >= 180 && cursor.x < 530 && cursor.y >= 0 && cursor.y < 60) {
        velmara::String text = localize("status_tooltip");
        const int at = text.find("%STATUS_NAME%");
        // 13, like the 20 and 14 below, is the length of the marker replaced.
        if (at >= 0)
            text.replace(static_cast<unsigned>(at), 13, statusName(status));
        // The next status's score shows only for statuses 0 to 8, the range of kStatusScores.
        if (status >= 0 && status < 9) {
            velmara::String next = localize("nextstatus_scres_tooltip");
            const int mark = next.find("%NEXT_STATUS_SCORES%");
            if (mark >= 0)
                next.replace(static_cast<unsigned>(mark), 20, formatNumber(unsigned(kStatusScores[status])));
            text.append('\n');
            text.append(next);
        }
        tooltip.setText(text);
        tooltip.setPosition(velmara::video::Point{355 - tooltip.width() / 2, 60});
        return;
    }
    const velmara::ui::Point offset = cameraOffset();
    // The level under the cursor in map pixels, by the same nearest-middle rule as clicks.
    const int32_t level = openButtonAt(velmara::ui::Point{cursor.x - offset.x, cursor.y - offset.y});
    if (level < 0) {
        tooltip.hide();
        return;
    }
    char number[16];
    std::snprintf(number, sizeof(number), "%d", level + 1);
    velmara::String title = localize("lvl_tooltip");
    const int at = title.find("%LEVEL_NUMBER%");
    if (at >= 0)
        title.replace(static_cast<unsigned>(at), 14, number);
    const uint32_t value = levelValue(uint32_t(level));
    // Rating by value: 2 or less gives kkk, 3 mkk, 4 mmk, anything higher mmm.
    const char* rating = value <= 2 ? "kkk" : value == 3 ? "mkk" : value == 4 ? "mmk" : "mmm";
    // The rating's coins are letters of the tooltip's amounts font.
    tooltip.show(title, velmara::String(rating),
                 localize(buttons[level].state == 2 ? "lvl_tooltip_firstplay" : "lvl_tooltip_replay"));
    const velmara::ui::Point point = levelPoint(level);
    int32_t x = point.x + offset.x - tooltip.width() / 2;
    // The box hangs 25 pixels above the button's middle, centred on it, then is held inside the
    // screen.
    int32_t y = point.y + offset.y - 25 - tooltip.height();
    x = std::clamp(x, 0, std::max(g_renderTargetWidth - tooltip.width(), 0));
    y = std::clamp(y, 0, std::max(g_renderTargetHeight - tooltip.height(), 0));
    tooltip.setPosition(velmara::video::Point{x, y});
}

void WorldMap::draw()
{
    // Without a renderer only the HUD parts draw.
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    const velmara::ui::Point offset = cameraOffset();
    if (render != nullptr) {
        // The renderer's origin is the map point at the screen's top left.
        render->setOrigin(velmara::video::Point{-offset.x, -offset.y});
        // Map-space layers in order: map, caustic, glows, objects, emitters, buttons, the road,
        // the flag, the volcano and the village boards, so the volcano covers the flag and the
        // boards stand above all.
        drawSprite(map);
        caustic.draw();
        for (velmara::video::Sprite& glow : glows)
            drawSprite(glow);
        for (velmara::video::Sprite* object : objects)
            drawSprite(*object);
        for (velmara::particlesystem::Emitter* emitter : emitters)
            render->drawEmitter(*emitter);
        for (WorldMapLevelButton& button : buttons) {
            if (button.state == 0)
                continue;
            drawSprite(button.base);
            if (button.isOpen()) {
                drawSprite(button.highlight);
                drawSprite(button.overlay);
            }
        }
        // The road drawn so far: each frame whose time has come, on the one sprite, fading over
        // the second after 0.2 × count + 2.
        if (ways.running() && ways.t >= 1.0f) {
            const uint32_t count = WorldMapWays::frameCount(ways.index);
            const uint32_t first = WorldMapWays::firstFrame(ways.index);
            const float end = 0.2f * float(count) + 2.0f;
            ways.sprite.alpha = ways.t < end ? 255 : alphaOf(1.0f - (ways.t - end));
            for (uint32_t i = 0; i < count; ++i) {
                if (ways.t < 1.0f + 0.2f * float(i))
                    break;
                if (ways.sprite.setFrame(first + i))
                    drawSprite(ways.sprite);
            }
        }
        // The flag is drawn once it stands on a level or is hopping to one.
        if (flag.current >= 0 || flag.target >= 0) {
            drawSprite(flag.shadow);
            drawSprite(flag.pole);
            drawSprite(flag.cloth);
        }
        if (m_volcano != nullptr)
            render->drawEmitter(*m_volcano);
        for (std::unique_ptr<WorldMapVillage>& entry : villages) {
            WorldMapVillage& village = *entry;
            if (village.fade <= 0.0f)
                continue;
            drawSprite(village.plate);
            // The name's alpha follows the board's fade; the label is rebuilt each frame for the
            // new colour.
            village.label.setColor((uint32_t(alphaOf(village.fade)) << 24) | 0x00FFFFFFu);
            village.label.rebuild();
            velmara::ui::drawText(village.label);
        }
        render->resetOrigin();
    }
    // The HUD parts draw in screen space, after the origin is reset.
    leftTop->draw();
    rightTop->draw();
    leftBottom->draw();
    rightBottom->draw();
}

} // namespace ruvo
