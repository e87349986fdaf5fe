#include "game/objects/LevelRoadBlockers.h"

#include "engine/video/Sprite.h"

#include <pugixml.hpp>

#include <cstring>

namespace ruvo {

namespace {

constexpr uint32_t kBlockers = 0;
constexpr uint32_t kShadows = 1;

} // namespace

KindAtlases& LevelRoadBlocker::atlases()
{
    static KindAtlases set{"spring/road_blockers", "spring/road_blockers_shadow"};
    return set;
}

LevelRoadBlocker::LevelRoadBlocker(uint32_t cell) : LevelObject(cell, Footprint{1, 1}), m_share(atlases())
{
    mainSprite = new velmara::video::Sprite(m_share.get(kBlockers));
    extraSprite = new velmara::video::Sprite(m_share.get(kShadows));
    extraSprite->mode = velmara::video::Sprite::kModeShadow;
}

void LevelRoadBlocker::showAnimation(uint32_t number)
{
    playAnimationNumber(*mainSprite, number);
    playAnimationNumber(*extraSprite, number);
}

LevelStoneDam::LevelStoneDam(uint32_t cell) : LevelRoadBlocker(cell)
{
    refreshSprites();
}

uint32_t LevelStoneDam::animationNumber() const
{
    const float p = actionRunning ? actionProgress : 0.0f;
    if (p <= 0.24f)
        return 0;
    if (p <= 0.58f)
        return 1;
    if (p <= 0.92f)
        return 2;
    return 3;
}

void LevelStoneDam::refreshSprites()
{
    showAnimation(animationNumber());
}

LevelDryTree::LevelDryTree(uint32_t cell, uint32_t kind_, bool horizontal_)
    : LevelRoadBlocker(cell), kind(kind_ < 3 ? kind_ : 0), horizontal(horizontal_)
{
    refreshSprites();
}

uint32_t LevelDryTree::animationNumber() const
{
    return 4 + 2 * kind + (horizontal ? 0 : 1);
}

void LevelDryTree::refreshSprites()
{
    showAnimation(animationNumber());
}

LevelRoadBlocker* LevelRoadBlocker::create(const pugi::xml_node& element)
{
    const char* type = element.attribute("type").value();
    const bool horizontal = element.attribute("horizontal").as_bool(false);
    if (std::strcmp(type, "rocks") == 0)
        return new LevelStoneDam(0);
    const char* const palms[] = {"drypalm01", "drypalm02", "drypalm03"};
    for (uint32_t kind = 0; kind < 3; ++kind) {
        if (std::strcmp(type, palms[kind]) == 0)
            return new LevelDryTree(0, kind, horizontal);
    }
    return nullptr;
}

} // namespace ruvo
