/*
 * Holds the palms that workers chop. Every tree builds a body sprite over the palm atlas and a
 * shadow sprite over the shadow atlas, both taken from one set that all trees share. Each palm
 * kind picks its standing animation and its own stump number, and setChopped reaches chopTo with
 * that number. A chop runs through progressAction at the record's rate, and completeAction then
 * adds the wood and leaves a stump. create builds the kind an element names and save writes it
 * back.
 */
#include "game/objects/Tree.h"

#include "engine/video/Sprite.h"
#include "game/app/Settings.h"
#include "game/level/KindAtlases.h"
#include "game/level/SpriteDrawing.h"

#include <pugixml.hpp>

#include <cstring>

namespace ruvo {

namespace {

constexpr uint32_t kPalms = 0;
constexpr uint32_t kShadows = 1;

} // namespace

KindAtlases& Tree::atlases()
{
    // A function-local static, built on the first call and then shared by every tree; m_share
    // holds one share of it.
    static KindAtlases set{"spring/trees", "spring/trees_shadow"};
    return set;
}

Tree::Tree(uint32_t cell, bool chopped_) : LevelObject(cell, Footprint{1, 1}), chopped(chopped_), m_share(atlases())
{
    mainSprite = new velmara::video::Sprite(m_share.get(kPalms));
    extraSprite = new velmara::video::Sprite(m_share.get(kShadows));
    extraSprite->mode = velmara::video::Sprite::kModeShadow;
    // A decoration skips the hover glow in draw.
    decoration = chopped;
    const auto& points = g_balance.objects.tree.points;
    insertCells(points.points, points.count);
    moveToCell(0);
}

const ActionDesc* Tree::getActionDesc(uint32_t) const
{
    return &g_balance.objects.tree.action;
}

bool Tree::progressAction(uint32_t bit, float seconds)
{
    // Every bit uses the one record, so its rate applies to any chop.
    return progressAtRate(bit, seconds, getActionDesc(bit)->rate);
}

void Tree::completeAction()
{
    // Base completion first, then the yield; setChopped last turns the mask to 0, so no second
    // chop can start.
    LevelObject::completeAction();
    // The balance data keeps the yield apart from the action's record.
    addOutput(g_balance.objects.tree.second.yield);
    setChopped();
}

void Tree::draw(uint32_t layer)
{
    LevelObject::draw(layer);
    // The glow is a quarter of the highlight, so a highlight of 1.0 glows at 0.25.
    if (layer == kLayerBody && !decoration && highlight > 0.0f)
        drawGlow(*mainSprite, highlight * 0.25f);
}

bool Tree::save(pugi::xml_node& node) const
{
    const bool saved = LevelObject::save(node);
    // The name and the attributes are written only on an element node; the base's result is
    // returned either way.
    if (node.type() == pugi::node_element) {
        node.set_name("tree");
        if (chopped)
            node.append_attribute("choped").set_value("true");
        node.append_attribute("type").set_value(typeKey());
    }
    return saved;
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
    // The base gets false so that setChopped's stump animation replaces the standing one shown
    // just before. Standing animations are 0, 3 and 6, and the stumps are 2, 5 and 8.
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
    // Like the other flags of the level files: true when the text begins
    // with 1, t or y.
    const char first = element.attribute("choped").value()[0];
    // For example, "true" and "Yes" give a stump, while "false" and "no" give a standing palm.
    const bool chopped = first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
    if (std::strcmp(type, "palm01") == 0)
        return new Palm01(0, chopped);
    if (std::strcmp(type, "palm02") == 0)
        return new Palm02(0, chopped);
    if (std::strcmp(type, "palm03") == 0)
        return new Palm03(0, chopped);
    // Any type other than the three palms gives no tree.
    return nullptr;
}

} // namespace ruvo
