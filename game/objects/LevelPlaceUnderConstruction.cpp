// The building site: what it lets the player raise, and the building it
// hosts while that is built.
#include "game/objects/LevelPlaceUnderConstruction.h"

#include "engine/ui/Drawing.h"
#include "engine/video/Sprite.h"
#include "game/app/Settings.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelRuvo.h"

#include <pugixml.hpp>

namespace ruvo {

namespace {

// The build bits in the order of the level's maximum grades: hut, quarry,
// arable field, grove, statue tower.
constexpr uint32_t kBuildBits[Level::kGradeKinds] = {2, 4, 8, 16, 32};

} // namespace

KindAtlases& LevelPlaceUnderConstruction::atlases()
{
    static KindAtlases set{"spring/place_under_construct", "spring/place_under_construct_shadow"};
    return set;
}

LevelPlaceUnderConstruction::LevelPlaceUnderConstruction(uint32_t cell)
    : LevelObject(cell, Footprint{2, 2}), marker(objectAtlas("interface/ingame.tai")), m_share(atlases())
{
    // The plot is placed by its entrance, and the marker always shows the common building marker
    // frame.
    plotOnEntrance = true;
    marker.setFrame(LevelBuilding::kMarkerFrame);
    // Both the body and the dug ground come from the first shared atlas, the shadow from the
    // second.
    mainSprite = new velmara::video::Sprite(m_share.get(0));
    extraSprite = new velmara::video::Sprite(m_share.get(0));
    extraSprite->setFrame(1);
    shadowSprite = new velmara::video::Sprite(m_share.get(1));
    shadowSprite->mode = velmara::video::Sprite::kModeShadow;
    const auto& points = g_balance.objects.placeunderconstruction.points;
    // The cells the plot covers and its anchor come from the balance, not from the 2 x 2 footprint
    // alone.
    insertCells(points.points, points.count);
    moveToCell(cell);
    const IntPoint& central = g_balance.objects.placeunderconstruction.ui.central_point;
    anchor = LevelPoint{central.x, central.y};
}

LevelPlaceUnderConstruction::~LevelPlaceUnderConstruction()
{
    // A build still under way when the site is destroyed gives up the site's reference to its
    // building.
    if (building != nullptr)
        building->release();
}

bool LevelPlaceUnderConstruction::save(pugi::xml_node& node) const
{
    // The name is set before the base writes its attributes; a build under way is not saved.
    if (node.type() == pugi::node_element)
        node.set_name("place_under_construction");
    return LevelObject::save(node);
}

bool LevelPlaceUnderConstruction::isMarkerShown() const
{
    // The marker stands only for a site whose context button is hidden and which is not a
    // decoration.
    return hideContextButton && !decoration;
}

void LevelPlaceUnderConstruction::update(float seconds)
{
    // While a build runs, the hosted building is stepped instead of the site's own sprites.
    if (building != nullptr)
        building->update(seconds);
    else
        LevelObject::update(seconds);
    if (isMarkerShown()) {
        // The marker follows the site's centre on every step, as long as it is shown.
        markerPoint = getCenter();
        marker.x = markerPoint.x;
        marker.y = markerPoint.y;
        marker.update(seconds);
    }
}

void LevelPlaceUnderConstruction::draw(uint32_t layer)
{
    if (building != nullptr)
        building->draw(layer);
    else
        LevelObject::draw(layer);
    // The marker is drawn in the post effect layer, over the site and over any hosted building.
    if (layer == kLayerPostEffect && isMarkerShown())
        velmara::ui::drawSprite(marker, nullptr);
}

uint32_t LevelPlaceUnderConstruction::getActionMask() const
{
    if (level == nullptr)
        return 0;
    uint32_t mask = 0;
    // Each kind whose level maximum grade is not zero offers its build bit; for example, maximum
    // grades {1, 0, 2, 0, 0} give 2 | 8 = 10, the hut and the arable field.
    for (unsigned i = 0; i < Level::kGradeKinds; ++i) {
        if (level->maximumGrade[i] != 0)
            mask |= kBuildBits[i];
    }
    return mask;
}

const ActionDesc* LevelPlaceUnderConstruction::getActionDesc(uint32_t bit) const
{
    const auto& objects = g_balance.objects;
    switch (bit) {
    case 2: return &objects.hut.actions.build;
    case 4: return &objects.quarry.actions.build;
    case 8: return &objects.arable.actions.build;
    case 16: return &objects.grove.actions.build;
    case 32: return &objects.ruvo.actions.build;
    default: return defaultActionDesc();
    }
}

void LevelPlaceUnderConstruction::startAction(uint32_t action)
{
    // A build started again first gives up the building of the earlier start, so only one building
    // is hosted.
    if (building != nullptr) {
        building->release();
        building = nullptr;
    }
    switch (action) {
    case 2: building = new LevelHut(cellIndex); break;
    case 4: building = new LevelQuarry(cellIndex); break;
    case 8: building = new LevelArable(cellIndex); break;
    case 16: building = new LevelGrove(cellIndex); break;
    case 32: building = new LevelRuvo(cellIndex); break;
    default: break;
    }
    // The building gets the site's level before it starts the action; a bit that is not a build
    // bit hosts nothing, and only the site's own action starts.
    if (building != nullptr) {
        building->level = level;
        building->startAction(action);
    }
    LevelObject::startAction(action);
}

bool LevelPlaceUnderConstruction::progressAction(uint32_t action, float seconds)
{
    // A hosted building decides when the work is done.
    if (building != nullptr)
        return building->progressAction(action, seconds);
    return LevelObject::progressAction(action, seconds);
}

void LevelPlaceUnderConstruction::cancelAction()
{
    // A cancelled build drops its building and leaves the plain site.
    if (building != nullptr) {
        building->release();
        building = nullptr;
    }
    LevelObject::cancelAction();
}

void LevelPlaceUnderConstruction::completeAction()
{
    if (building != nullptr) {
        building->completeAction();
        // The building's completion was the work's: the site only ends
        // its own action, so the yields and "worker_finish_work" come once.
        LevelObject::cancelAction();
    } else {
        LevelObject::completeAction();
    }
    // The finished building becomes the site's replacement, and any earlier replacement is
    // released; clearing building keeps the destructor from releasing the building that is handed
    // on.
    if (building != nullptr) {
        if (replacement != nullptr)
            replacement->release();
        replacement = building;
        building = nullptr;
    }
    // The site is marked as replaced even when no building was hosted, and the event names the
    // site's cell.
    replaced = true;
    postScenarioEvent(ScenarioEvent(kEventConstructNewObject, cellIndex));
}

} // namespace ruvo
