#include "game/objects/Tree.h"

#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"

#include <pugixml.hpp>

#include <cstring>

namespace ruvo {

namespace {

constexpr uint32_t kPalms = 0;
constexpr uint32_t kShadows = 1;

} // namespace

KindAtlases& Tree::atlases()
{
    static KindAtlases set{"spring/trees", "spring/trees_shadow"};
    return set;
}

Tree::Tree(uint32_t cell, bool chopped_) : LevelObject(cell, Footprint{1, 1}), chopped(chopped_), m_share(atlases())
{
    mainSprite = new velmara::video::Sprite(m_share.get(kPalms));
    extraSprite = new velmara::video::Sprite(m_share.get(kShadows));
    extraSprite->mode = velmara::video::Sprite::kModeShadow;
    decoration = chopped;
}

void Tree::showAnimation(uint32_t number)
{
    playAnimationNumber(*mainSprite, number);
    playAnimationNumber(*extraSprite, number);
}

bool Tree::chopTo(uint32_t stump)
{
    showAnimation(stump);
    chopped = true;
    decoration = true;
    return true;
}

Palm01::Palm01(uint32_t cell, bool chopped_) : Tree(cell, false)
{
    showAnimation(0);
    if (chopped_)
        setChopped();
}

Palm02::Palm02(uint32_t cell, bool chopped_) : Tree(cell, false)
{
    showAnimation(3);
    if (chopped_)
        setChopped();
}

Palm03::Palm03(uint32_t cell, bool chopped_) : Tree(cell, false)
{
    showAnimation(6);
    if (chopped_)
        setChopped();
}

Tree* Tree::create(const pugi::xml_node& element)
{
    const char* type = element.attribute("type").value();
    const bool chopped = element.attribute("choped").as_bool(false);
    if (std::strcmp(type, "palm01") == 0)
        return new Palm01(0, chopped);
    if (std::strcmp(type, "palm02") == 0)
        return new Palm02(0, chopped);
    if (std::strcmp(type, "palm03") == 0)
        return new Palm03(0, chopped);
    return nullptr;
}

} // namespace ruvo
