// The figure of a production building: its standing animations, its spot
// and its sprites.
#include "game/objects/BuildingFigure.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelGrid.h"
#include "game/level/SpriteDrawing.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace ruvo {

namespace {

// How long a call for help silences the next one, level-wide.
constexpr float kHelpCallPause = 5.0f;
// The figures walk at this many times a worker's pace.
constexpr float kPaceFactor = 4.0f;

} // namespace

BuildingFigure::BuildingFigure(uint32_t cell, LevelBuilding* owner, KindAtlases& set, uint32_t bodyAtlases,
                               const char* idleName, uint32_t shadowAtlases)
    : LevelUnit(cell), m_share(set), bodySprite(nullptr), shadowSprite(nullptr), building(owner), homeCell(cell),
      m_idleName(idleName)
{
    // With no shadow count given, the shadow takes as many atlases as the body, so bodyAtlases 3
    // and shadowAtlases 0 read atlases 0 to 5 of the set.
    if (shadowAtlases == 0)
        shadowAtlases = bodyAtlases;
    // One list holds the body's atlas pointers first and the shadow's right after, so each sprite
    // gets its slice by a start and a count.
    std::vector<velmara::video::TextureAtlas*> list(bodyAtlases + shadowAtlases);
    for (uint32_t i = 0; i < bodyAtlases + shadowAtlases; ++i)
        list[i] = set.get(i);
    bodySprite.assign(bodyAtlases, list.data());
    shadowSprite.assign(shadowAtlases, list.data() + bodyAtlases);
    shadowSprite.mode = velmara::video::Sprite::kModeShadow;
}

BuildingFigure::~BuildingFigure() = default;

bool BuildingFigure::isPlaying(const char* name) const
{
    return bodySprite.animation != nullptr && std::strcmp(bodySprite.animation->name, name) == 0;
}

const char* BuildingFigure::playingName() const
{
    return bodySprite.animation != nullptr ? bodySprite.animation->name : nullptr;
}

float BuildingFigure::playedShare() const
{
    if (bodySprite.animation == nullptr)
        return 0.0f;
    // A duration of zero or less, or NaN, counts as fully played. Otherwise the share is time over
    // duration, capped at 1: 1.5 s of a 2 s animation gives 0.75.
    if (!(bodySprite.animationDuration > 0.0f))
        return 1.0f;
    return std::fmin(bodySprite.animationTime / bodySprite.animationDuration, 1.0f);
}

const char* BuildingFigure::standingAnimation(const char* endedName)
{
    // Head up only carries over while resting, so any other state begins again with the head down.
    if (state != kFigureResting)
        headUp = false;
    // Ended thanks end the thanking state before the choice below, so this same call already picks
    // a resting animation.
    if (state == kFigureThanking && endedName != nullptr && std::strcmp(endedName, "thanks") == 0)
        state = kFigureResting;
    // One draw decides whichever branch below is taken.
    const float r = velmara::math::randomFloat();
    switch (state) {
    case kFigureResting: {
        // With the head down, draws of 0.5 and above raise it; with it up, draws of 0.6 and above
        // lower it. A draw of 0.55 with the head down returns "head_up" and sets headUp. The other
        // draws keep the idle or the look loop.
        const float threshold = headUp ? 0.6f : 0.5f;
        if (r >= threshold) {
            const char* name = headUp ? "head_down" : "head_up";
            headUp = !headUp;
            return name;
        }
        return headUp ? "look_loop" : m_idleName;
    }
    case kFigureCalling: {
        Level* level = building != nullptr ? building->level : nullptr;
        // A draw above 0.66 asks for help when the level allows it, and sets the level's idle hint
        // timer to the help-call pause. Other draws above 0.33 look round, and the rest idle.
        if (r > 0.66f && level != nullptr && level->allowsHelpCall()) {
            level->idleHintTimer = kHelpCallPause;
            velmara::sound::playSound(velmara::String("sound/worker_ask_help.ogg"), 0.25f, 0.0f, 0.0f);
            return "ask_help";
        }
        return r > 0.33f ? "look" : m_idleName;
    }
    case kFigureThanking:
        // The thanks sound plays each time this state's animation is chosen. The state itself
        // lasts until the thanks end.
        velmara::sound::playSound(velmara::String("sound/worker_thanks.ogg"), 1.0f, 0.0f, 0.0f);
        return "thanks";
    case kFigureFinal:
        // Three draws in ten thank and the rest celebrate, so a won level mixes both.
        return r < 0.3f ? "thanks" : "final";
    default:
        return nullptr;
    }
}

void BuildingFigure::play(const char* name, bool loop)
{
    // A call with the body already on that animation leaves it running as it is.
    if (name == nullptr || isPlaying(name))
        return;
    // The shadow is started first and its result is ignored; only the body's failure decides the
    // thanking case.
    shadowSprite.playAnimation(name, 1.0f, loop);
    if (!bodySprite.playAnimation(name, 1.0f, loop) && state == kFigureThanking)
        state = kFigureResting;
}

void BuildingFigure::update(float seconds)
{
    shadowSprite.update(seconds);
    // update returns how many events the body raised this step.
    const uint32_t events = bodySprite.update(seconds);
    // The names of the events are read before a new choice replaces them.
    const velmara::video::SpriteEvent seen[velmara::video::Sprite::kMaxEvents] = {
        bodySprite.events[0], bodySprite.events[1], bodySprite.events[2], bodySprite.events[3]};
    // The count is capped at the copied array's size. An ended animation asks the kind for the
    // next one, and any other event that carries an animation is a tag.
    for (uint32_t i = 0; i < events && i < velmara::video::Sprite::kMaxEvents; ++i) {
        const velmara::video::AtlasAnimation* animation = seen[i].animation;
        if (seen[i].type == velmara::video::SpriteEvent::kEnded)
            setAnimation(animation != nullptr ? animation->name : nullptr);
        else if (animation != nullptr)
            onTag(animation->name);
    }
}

void BuildingFigure::placeSprites()
{
    // Both sprites take the same screen point, so body and shadow stay together.
    const LevelPoint point = tileToScreen();
    for (velmara::video::Sprite* sprite : {&bodySprite, &shadowSprite}) {
        sprite->x = point.x;
        sprite->y = point.y;
    }
}

void BuildingFigure::placeAtSpot(StandingSpot at)
{
    // The spot counts from the home cell's corner: spot (0.5, 0.75) in column 4, row 7 gives x
    // 4.5, y 7.75, inside cell (4, 7).
    const GridCell home = LevelGrid::cellFromIndex(homeCell);
    x = float(home.column) + at.x;
    y = float(home.row) + at.y;
    // A point off the grid keeps the old cell index while the position still moves.
    const uint32_t cell = LevelGrid::cellOrNone(int32_t(std::floor(x)), int32_t(std::floor(y)));
    if (cell != LevelGrid::kNoCell)
        cellIndex = cell;
    placeSprites();
}

void BuildingFigure::moveWithBuilding(uint32_t cell)
{
    if (cell == homeCell)
        return;
    const GridCell from = LevelGrid::cellFromIndex(homeCell);
    const GridCell to = LevelGrid::cellFromIndex(cell);
    // The same column and row delta moves the figure and each waypoint, so a walk under way keeps
    // its place relative to the building.
    x += float(to.column - from.column);
    y += float(to.row - from.row);
    homeCell = cell;
    for (UnitPathPoint& point : path.points) {
        point.x += float(to.column - from.column);
        point.y += float(to.row - from.row);
    }
    const uint32_t at = LevelGrid::cellOrNone(int32_t(std::floor(x)), int32_t(std::floor(y)));
    if (at != LevelGrid::kNoCell)
        cellIndex = at;
    placeSprites();
}

void BuildingFigure::walkThrough(std::initializer_list<StandingSpot> points)
{
    const GridCell home = LevelGrid::cellFromIndex(homeCell);
    path.clear();
    // The path runs from its destination to where he stands.
    for (auto it = std::rbegin(points); it != std::rend(points); ++it) {
        UnitPathPoint point;
        point.x = float(home.column) + it->x;
        point.y = float(home.row) + it->y;
        const uint32_t cell = LevelGrid::cellOrNone(int32_t(std::floor(point.x)), int32_t(std::floor(point.y)));
        // A spot off the grid is filed under the home cell.
        point.cell = cell != LevelGrid::kNoCell ? cell : homeCell;
        path.push(point);
    }
    // Where the figure stands goes last, because the last waypoint is the current point; push
    // faces it towards the spot before it.
    UnitPathPoint here;
    here.cell = cellIndex;
    here.x = x;
    here.y = y;
    path.push(here);
    // The figure faces along its first step at once.
    direction = IntPoint{path.last().stepX, path.last().stepY};
}

void BuildingFigure::playWalk()
{
    if (path.size() < 2)
        return;
    const IntPoint way{path.last().stepX, path.last().stepY};
    // A horizontal step wins: step (-1, 1) plays walk_left. Only a zero x step falls through to up
    // or down, and (0, 0) plays walk_down.
    const char* name = way.x < 0 ? "walk_left" : way.x > 0 ? "walk_right" : way.y < 0 ? "walk_up" : "walk_down";
    play(name, true);
}

bool BuildingFigure::walkStep(float seconds)
{
    if (path.size() < 2)
        return true;
    const IntPoint before = direction;
    // The distance for this step is four times the balance walk speed times the seconds.
    moveAlongPath(kPaceFactor * g_balance.unit.speed.walk * seconds);
    placeSprites();
    if (path.size() < 2) {
        // There: the last step of the way is the one he took.
        direction = before;
        m_lastStep = before;
        return true;
    }
    m_lastStep = direction;
    // The walking animation is switched only when the direction turns.
    if (direction.x != before.x || direction.y != before.y)
        playWalk();
    return false;
}

void BuildingFigure::restAt(uint32_t restingState)
{
    // The order matters: stand on the spot, drop the path, take the state, then ask with null for
    // the state's first animation.
    placeAtSpot(spot());
    path.clear();
    state = restingState;
    setAnimation(nullptr);
}

void BuildingFigure::watchLevelEnd()
{
    const Level* level = building != nullptr ? building->level : nullptr;
    // Only the completion image and statistics states count as won here. Any other state, or no
    // level, leaves the figure as it is.
    if (level == nullptr || (level->state != kLevelCompletionImage && level->state != kLevelStatisticsShown))
        return;
    restAt(kFigureFinal);
}

void BuildingFigure::draw(bool shadowPass) const
{
    drawSprite(shadowPass ? shadowSprite : bodySprite);
}

} // namespace ruvo
