// The road blockers: clearing, its yield, and the pictures of each kind.
#include "game/objects/LevelRoadBlockers.h"

#include "engine/video/Sprite.h"
#include "game/level/SpriteDrawing.h"

#include <pugixml.hpp>

#include <cstring>

namespace ruvo {

namespace {

// Indices into the shared atlases: the blockers' sheet first, then their shadows.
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
    // The shadow sprite plays the same animation numbers as the body (see showAnimation), so its
    // frames must match the body sheet's.
    extraSprite->mode = velmara::video::Sprite::kModeShadow;
}

void LevelRoadBlocker::takeCells(const WorkCell* cells, uint32_t count, const ObjectUi& ui)
{
    insertCells(cells, count);
    // Besides the work cells, the UI record's central point becomes the anchor and its progress
    // shift becomes the panel offset.
    anchor = LevelPoint{ui.central_point.x, ui.central_point.y};
    panelOffset = LevelPoint{ui.progress_shift.x, ui.progress_shift.y};
}

bool LevelRoadBlocker::progressAction(uint32_t bit, float seconds)
{
    // The rate comes from the kind's own record through the virtual getActionDesc, so one method
    // serves both kinds.
    return progressAtRate(bit, seconds, getActionDesc(bit)->rate);
}

void LevelRoadBlocker::completeAction()
{
    // Base completion runs first. Setting replaced then makes draw skip the blocker, and the
    // kind's clearing yield is added to the stored output.
    LevelObject::completeAction();
    replaced = true;
    addOutput(clearingYield());
}

void LevelRoadBlocker::draw(uint32_t layer)
{
    // A cleared blocker draws nothing on any layer.
    if (replaced)
        return;
    LevelObject::draw(layer);
    // The glow's strength is the highlight scaled by the kind's factor; e.g. highlight 1.0 on a
    // stone dam gives 0.125.
    if (layer == kLayerBody && !decoration && highlight > 0.0f)
        drawGlow(*mainSprite, highlight * highlightFactor());
}

bool LevelRoadBlocker::save(pugi::xml_node& node) const
{
    const bool saved = LevelObject::save(node);
    // The rename only happens when the node is an element, and the base save's result is passed on
    // unchanged.
    if (node.type() == pugi::node_element)
        node.set_name("road_blocker");
    return saved;
}

void LevelRoadBlocker::showAnimation(uint32_t number)
{
    playAnimationNumber(*mainSprite, number);
    playAnimationNumber(*extraSprite, number);
}

LevelStoneDam::LevelStoneDam(uint32_t cell) : LevelRoadBlocker(cell)
{
    const auto& kind = g_balance.objects.stonedam;
    takeCells(kind.points.points, kind.points.count, kind.ui);
    // With no action running this shows step 0, the whole heap.
    refreshSprites();
    // On its cell until the level positions it.
    moveToCell(cell);
}

const ActionDesc* LevelStoneDam::getActionDesc(uint32_t) const
{
    return &g_balance.objects.stonedam.action;
}

const uint32_t* LevelStoneDam::clearingYield() const
{
    return g_balance.objects.stonedam.second.yield;
}

bool LevelStoneDam::progressAction(uint32_t bit, float seconds)
{
    // The frame is chosen from the progress before this step advances it, so the picture trails
    // the work by one step.
    refreshSprites();
    return LevelRoadBlocker::progressAction(bit, seconds);
}

bool LevelStoneDam::save(pugi::xml_node& node) const
{
    const bool saved = LevelRoadBlocker::save(node);
    if (node.type() == pugi::node_element)
        node.append_attribute("type").set_value("rocks");
    return saved;
}

uint32_t LevelStoneDam::animationNumber() const
{
    // Thresholds: up to 0.24 gives 0, up to 0.58 gives 1, up to 0.92 gives 2, beyond that 3; e.g.
    // progress 0.6 shows step 2.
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
    const DryTreeKind& block = g_balance.objects.drytree;
    // A horizontal and a vertical palm cover different work cells but share one UI record.
    const auto& cells = horizontal ? block.horizontal : block.vertical;
    takeCells(cells.points, cells.count, block.ui);
    refreshSprites();
    moveToCell(cell);
}

const ActionDesc* LevelDryTree::getActionDesc(uint32_t) const
{
    return &g_balance.objects.drytree.action;
}

const uint32_t* LevelDryTree::clearingYield() const
{
    return g_balance.objects.drytree.second.yield;
}

bool LevelDryTree::save(pugi::xml_node& node) const
{
    const bool saved = LevelRoadBlocker::save(node);
    if (node.type() == pugi::node_element) {
        const char* const types[] = {"drypalm01", "drypalm02", "drypalm03"};
        node.append_attribute("type").set_value(types[kind]);
        if (horizontal)
            node.append_attribute("horizontal").set_value("true");
    }
    return saved;
}

uint32_t LevelDryTree::animationNumber() const
{
    // E.g. kind 1 lying vertically gives 4 + 2 + 1 = 7. Numbers 0..3 are left to the stone dam's
    // crumbling steps.
    return 4 + 2 * kind + (horizontal ? 0 : 1);
}

void LevelDryTree::refreshSprites()
{
    showAnimation(animationNumber());
}

LevelRoadBlocker* LevelRoadBlocker::create(const pugi::xml_node& element)
{
    const char* type = element.attribute("type").value();
    // Read for every type but used only by the palms; it defaults to false when the attribute is
    // absent.
    const bool horizontal = element.attribute("horizontal").as_bool(false);
    if (std::strcmp(type, "rocks") == 0)
        return new LevelStoneDam(0);
    const char* const palms[] = {"drypalm01", "drypalm02", "drypalm03"};
    for (uint32_t kind = 0; kind < 3; ++kind) {
        if (std::strcmp(type, palms[kind]) == 0)
            return new LevelDryTree(0, kind, horizontal);
    }
    // Any unrecognised type yields null, which the caller has to check.
    return nullptr;
}

} // namespace ruvo
