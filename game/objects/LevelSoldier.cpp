/*
 * Builds, loads and animates a soldier unit. Atlases shared by every soldier feed a body sprite
 * and a shadow sprite that each soldier owns. create reads the cell and facing from XML. update
 * either moves a running soldier or fades or cheers a standing one. setAnimation picks the
 * animation by state and facing and records that facing, so move replays only on a turn, and
 * updateSprites restarts an ended animation.
 */
#include "game/objects/LevelSoldier.h"

#include "engine/video/Sprite.h"
#include "game/app/Settings.h"
#include "game/level/CellPosition.h"
#include "game/level/LevelGrid.h"
#include "game/level/SpriteDrawing.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace ruvo {

KindAtlases& LevelSoldier::atlases()
{
    // Loaded once on first use and kept for the program's life; the first two atlases are the
    // bodies, the last two the shadows.
    static KindAtlases set({"units/soldier1", "units/soldier2", "units/soldier1_shadow", "units/soldier2_shadow"},
                           KindAtlases::kPassesClicks);
    return set;
}

LevelSoldier::LevelSoldier(uint32_t cell) : LevelUnit(cell), m_share(atlases())
{
    // Each sprite gets two atlases, matching the two soldier kinds.
    velmara::video::TextureAtlas* const body[] = {m_share.get(0), m_share.get(1)};
    velmara::video::TextureAtlas* const shadow[] = {m_share.get(2), m_share.get(3)};
    bodySprite = new velmara::video::Sprite(2, body);
    shadowSprite = new velmara::video::Sprite(2, shadow);
    shadowSprite->mode = velmara::video::Sprite::kModeShadow;
    // The sprites are placed at the cell's screen point before the first animation plays.
    placeSprites();
    setAnimation();
}

LevelSoldier::~LevelSoldier()
{
    delete bodySprite;
    delete shadowSprite;
}

LevelSoldier* LevelSoldier::create(const pugi::xml_node& element)
{
    if (!element)
        return nullptr;
    const uint32_t cell = readCellPosition(element);
    // No soldier is allocated for a position off the map.
    if (cell == LevelGrid::kNoCell)
        return nullptr;
    auto* soldier = new LevelSoldier(cell);
    const char* direction = element.attribute("direction").value();
    // Up is the default, kept for any direction value that matches none of the three names.
    IntPoint facing{0, -1};
    if (std::strcmp(direction, "right") == 0)
        facing = IntPoint{1, 0};
    else if (std::strcmp(direction, "down") == 0)
        facing = IntPoint{0, 1};
    else if (std::strcmp(direction, "left") == 0)
        facing = IntPoint{-1, 0};
    soldier->direction = facing;
    // Played again because the constructor already chose the animation for facing down.
    soldier->setAnimation();
    return soldier;
}

void LevelSoldier::setAnimation()
{
    // Any state other than standing or running shows the victory animation, whatever the facing.
    std::string name = "victory";
    if (state == kSoldierStanding)
        name = faced("idle");
    else if (state == kSoldierRunning)
        name = faced("run");
    // Recorded so that move replays the animation only when the facing changes.
    m_shownFacing = direction;
    bodySprite->playAnimation(name.c_str(), 1.0f, false);
    shadowSprite->playAnimation(name.c_str(), 1.0f, false);
}

void LevelSoldier::update(float seconds)
{
    // A running soldier only moves; the fade and the cheer are checked only while standing.
    if (state == kSoldierRunning) {
        move(seconds);
        return;
    }
    if (state != kSoldierStanding)
        return;
    if (fading) {
        // The fade drops by the elapsed time, so 1.0 reaches 0 after one second of updates.
        fade -= seconds;
        return;
    }
    // Once cheering, the state is no longer standing, so this switch happens a single time.
    if (level != nullptr && (level->state == kLevelCompletionImage || level->state == kLevelStatisticsShown)) {
        state = kSoldierCheering;
        setAnimation();
    }
}

void LevelSoldier::move(float seconds)
{
    // The path's end point carries no step of its own: the leg that leads
    // to it gives the facing the soldier stands in on arrival, rather than
    // a turn to the front.
    IntPoint lastLeg = direction;
    // The step of the leg ahead is read before moving, because the move may use up that point.
    if (path.size() >= 2)
        lastLeg = IntPoint{path.points[1].stepX, path.points[1].stepY};
    // The distance is the balance's run speed times the elapsed seconds.
    moveAlongPath(g_balance.unit.speed.run * seconds);
    placeSprites();
    if (path.size() < 2) {
        // A soldier left with no direction takes the last leg's, so it does not turn to the front
        // on arrival.
        if (direction.x == 0 && direction.y == 0)
            direction = lastLeg;
        state = kSoldierStanding;
        setAnimation();
        return;
    }
    // Without this test the run animation would restart every frame.
    if (direction.x != m_shownFacing.x || direction.y != m_shownFacing.y)
        setAnimation();
}

void LevelSoldier::updateSprites(float seconds)
{
    const uint8_t alpha = alphaOf(fade);
    bool ended = false;
    for (velmara::video::Sprite* sprite : {bodySprite, shadowSprite}) {
        sprite->alpha = alpha;
        // The sprite reports how many events it raised; any ended animation in either sprite
        // restarts both, keeping body and shadow in step.
        const uint32_t events = sprite->update(seconds);
        for (uint32_t i = 0; i < events; ++i)
            ended = ended || sprite->events[i].type == velmara::video::SpriteEvent::kEnded;
    }
    if (ended)
        setAnimation();
}

void LevelSoldier::placeSprites()
{
    const LevelPoint at = tileToScreen();
    for (velmara::video::Sprite* sprite : {bodySprite, shadowSprite}) {
        sprite->x = at.x;
        sprite->y = at.y;
    }
}

void LevelSoldier::draw(bool shadowPass)
{
    drawSprite(shadowPass ? *shadowSprite : *bodySprite);
}

} // namespace ruvo
