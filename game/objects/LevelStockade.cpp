// The stockade.
#include "game/objects/LevelStockade.h"

#include "engine/core/Random.h"
#include "engine/video/Sprite.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>

namespace ruvo {

namespace {

// Frames of "spring/stockade.tai" and its shadow: the four looks standing,
// then the same four broken.
constexpr uint32_t kLooks = 4;
constexpr uint32_t kBrokenFrames = 4;

// A segment that still stands counts towards its fence's length.
bool isStanding(const LevelStockade& segment)
{
    return !segment.decoration && !segment.ruined;
}

// A segment that the fence's order reaches: standing and within the
// workers' reach.
bool isWorked(const LevelStockade& segment)
{
    return isStanding(segment) && !segment.hideContextButton;
}

// Segments gone, and segments that stood up or fell, in any level since the
// start: what a segment looked up or counted holds while these stand still.
uint64_t s_segmentsGone = 0;
uint64_t s_standingChanged = 0;

} // namespace

KindAtlases& LevelStockade::atlases()
{
    static KindAtlases set{"spring/stockade", "spring/stockade_shadow"};
    return set;
}

LevelStockade::LevelStockade(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, false), m_share(atlases())
{
    // The generator's next value picks the look: (seed >> 16) & 3.
    variant = velmara::math::randomInt(kLooks);
    mainSprite = new velmara::video::Sprite(m_share.get(0));
    shadowSprite = new velmara::video::Sprite(m_share.get(1));
    shadowSprite->mode = velmara::video::Sprite::kModeShadow;
    refreshSprites();
    moveToCell(cell);
    const ObstacleKind<2>& kind = g_balance.objects.stockade;
    // Alone, the fence is this one segment.
    chainRecord = kind.action;
    insertCells(kind.points.points, kind.points.count);
    takeUi(kind.ui);
}

LevelStockade::~LevelStockade()
{
    // A neighbour may still point at this segment.
    ++s_segmentsGone;
}

bool LevelStockade::save(pugi::xml_node& node) const
{
    if (node.type() == pugi::node_element)
        node.append_attribute("type").set_value("stockade");
    return LevelBuilding::save(node);
}

void LevelStockade::update(float seconds)
{
    noteStanding();
    if (needsRecount && level != nullptr && !(m_counted == fenceState()))
        recount();
    LevelBuilding::update(seconds);
}

void LevelStockade::draw(uint32_t layer)
{
    if (layer != kLayerPostEffect) {
        LevelBuilding::draw(layer);
        return;
    }
    if (started && !hideContextButton && !decoration)
        drawOverlays();
}

const ActionDesc* LevelStockade::getActionDesc(uint32_t bit) const
{
    return bit == kBreak ? &chainRecord : defaultActionDesc();
}

bool LevelStockade::progressAction(uint32_t bit, float seconds)
{
    for (LevelStockade* other : otherSegments(isWorked))
        other->progressAtRate(bit, seconds, other->chainRecord.rate);
    return progressAtRate(bit, seconds, chainRecord.rate);
}

void LevelStockade::startAction(uint32_t bit)
{
    for (LevelStockade* other : otherSegments(isWorked)) {
        other->LevelBuilding::startAction(bit);
        other->needsRecount = false;
        other->started = false;
    }
    LevelBuilding::startAction(bit);
    needsRecount = false;
    started = true;
}

void LevelStockade::cancelAction()
{
    for (LevelStockade* other : otherSegments(isWorked))
        other->LevelBuilding::cancelAction();
    LevelBuilding::cancelAction();
}

void LevelStockade::completeAction()
{
    breakChain(LevelGrid::kNoCell);
}

uint32_t LevelStockade::getActionMask() const
{
    return ruined ? 0 : kBreak;
}

void LevelStockade::refreshSprites()
{
    const uint32_t frame = ruined ? kBrokenFrames + variant : variant;
    mainFrames = shadowFrames = FramePair{frame, frame};
    LevelBuilding::refreshSprites();
    noteStanding();
}

void LevelStockade::breakChain(uint32_t from)
{
    ruined = true;
    refreshSprites();
    refreshFlags();
    // The fence's record already holds the wood of every segment: the
    // segment the workers finished yields it, the others nothing.
    uint32_t kept[kResourceCount];
    std::copy(std::begin(output), std::end(output), kept);
    LevelBuilding::completeAction();
    if (from != LevelGrid::kNoCell)
        std::copy(std::begin(kept), std::end(kept), output);
    replaced = true;
    if (replacement != nullptr)
        replacement->release();
    auto* broken = new LevelStockade(cellIndex);
    // The broken form keeps the look the segment had standing.
    broken->variant = variant;
    broken->setRuined(true);
    replacement = broken;
    breakNeighbour(-1, from);
    breakNeighbour(1, from);
}

LevelStockade* LevelStockade::orderedSegment()
{
    if (!actionRunning || started)
        return this;
    for (LevelStockade* other : otherSegments(isStanding)) {
        if (other->actionRunning && other->started)
            return other;
    }
    return this;
}

LevelStockade::FenceState LevelStockade::fenceState() const
{
    return FenceState{s_segmentsGone, s_standingChanged, level, level != nullptr ? level->objects.size() : 0};
}

LevelStockade* LevelStockade::neighbour(int32_t step) const
{
    if (level == nullptr)
        return nullptr;
    if (!m_linked.sameSegments(fenceState()))
        linkSegments();
    return m_beside[step < 0 ? 0 : 1];
}

uint32_t LevelStockade::besideCell(int32_t step) const
{
    if (step < 0 && cellIndex == 0)
        return LevelGrid::kNoCell;
    const uint32_t cell = cellIndex + uint32_t(step);
    // The next index at a row's end is the first cell of another row.
    if (cell >= LevelGrid::kCellCount || LevelGrid::rowOfCell(cell) != LevelGrid::rowOfCell(cellIndex))
        return LevelGrid::kNoCell;
    return cell;
}

void LevelStockade::linkSegments() const
{
    // The fences change seldom and are walked every frame of a break, by
    // every worker at it: after a change one pass over the objects serves
    // the whole level.
    std::array<LevelStockade*, LevelGrid::kCellCount> atCell{};
    std::vector<const LevelStockade*> segments;
    for (LevelObject* object : level->objects) {
        auto* segment = dynamic_cast<LevelStockade*>(object);
        if (segment == nullptr || segment->level != level)
            continue;
        segments.push_back(segment);
        // Of two segments on one cell, the earlier in the list is the one.
        if (segment->cellIndex < LevelGrid::kCellCount && atCell[segment->cellIndex] == nullptr)
            atCell[segment->cellIndex] = segment;
    }
    // This one too, when it is not (or no longer) in the list.
    segments.push_back(this);
    const FenceState now = fenceState();
    for (const LevelStockade* segment : segments) {
        for (const int32_t step : {-1, 1}) {
            const uint32_t cell = segment->besideCell(step);
            segment->m_beside[step < 0 ? 0 : 1] = cell == LevelGrid::kNoCell ? nullptr : atCell[cell];
        }
        segment->m_linked = now;
    }
}

void LevelStockade::noteStanding()
{
    const bool standing = isStanding(*this);
    if (standing == m_standing)
        return;
    m_standing = standing;
    ++s_standingChanged;
}

std::vector<LevelStockade*> LevelStockade::otherSegments(bool (*belongs)(const LevelStockade&)) const
{
    std::vector<LevelStockade*> found;
    for (const int32_t step : {-1, 1}) {
        for (LevelStockade* next = neighbour(step); next != nullptr && belongs(*next); next = next->neighbour(step))
            found.push_back(next);
    }
    return found;
}

void LevelStockade::recount()
{
    std::vector<LevelStockade*> chain = otherSegments(isStanding);
    chain.push_back(this);
    const FenceState now = fenceState();
    // A fallen segment counts for itself alone: the runs on either side of
    // it are two fences of their own.
    if (!isStanding(*this)) {
        m_counted = now;
        takeCount(std::move(chain));
        return;
    }
    // Every standing segment of the fence sees the same fence; those whose
    // break has started keep their record.
    for (LevelStockade* segment : chain) {
        if (!segment->needsRecount || segment->level != level)
            continue;
        segment->m_counted = now;
        segment->takeCount(chain);
    }
}

void LevelStockade::takeCount(std::vector<LevelStockade*> chain)
{
    const uint32_t others = uint32_t(chain.size() - 1);
    if (others == chainLength)
        return;
    chainLength = others;
    const uint32_t n = chainLength + 1;
    const ActionDesc& one = g_balance.objects.stockade.action;
    chainRecord = one;
    chainRecord.rate = one.rate / float(n);
    chainRecord.workers = one.workers * n;
    chainRecord.scale(n);
    rebuildCells(std::move(chain));
}

void LevelStockade::rebuildCells(std::vector<LevelStockade*> chain)
{
    std::sort(chain.begin(), chain.end(),
              [](const LevelStockade* a, const LevelStockade* b) { return a->cellIndex < b->cellIndex; });
    const WorkCellList<2>& table = g_balance.objects.stockade.points;
    const uint32_t n = uint32_t(chain.size());
    const int32_t column = LevelGrid::cellFromIndex(cellIndex).column;
    std::vector<WorkCell> cells;
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t dx = LevelGrid::cellFromIndex(chain[i]->cellIndex).column - column;
        for (uint32_t p = 0; p < table.count; ++p) {
            WorkCell cell = table.points[p];
            cell.shift.x += dx;
            // Every segment's first place comes before any second one, so
            // that the fence's workers spread along it; places that share
            // a priority in the table still share one within a segment.
            const uint32_t rank = cell.priority > 0 ? cell.priority - 1 : 0;
            cell.priority = rank * n + i + 1;
            cells.push_back(cell);
        }
    }
    clearCells();
    insertCells(cells.data(), uint32_t(cells.size()));
}

void LevelStockade::breakNeighbour(int32_t step, uint32_t from)
{
    LevelStockade* next = neighbour(step);
    if (next != nullptr && next->cellIndex != from && isWorked(*next))
        next->breakChain(cellIndex);
}

} // namespace ruvo
