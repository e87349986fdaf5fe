// The fog's cover, its clearing by the lit totems and its drifting mesh.
#include "game/level/LevelFog.h"

#include "engine/video/Vertex.h"
#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelTotem.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ruvo {

namespace {

// Back into (-1, 1), as if by adding or taking away 1 until it is.
float wrapDrift(float offset)
{
    // std::fmod keeps the sign of its input, so -1.25 becomes -0.25 and 2.5 becomes 0.5; an
    // infinite or NaN sum resets the drift to 0 rather than spreading into every texture
    // coordinate.
    const float wrapped = std::fmod(offset, 1.0f);
    return std::isfinite(wrapped) ? wrapped : 0.0f;
}

} // namespace

void LevelFog::init(Level* level)
{
    // Every cell starts covered; with no level, the neighbour links keep whatever they held.
    for (uint32_t i = 0; i < LevelGrid::kCellCount; ++i) {
        cells[i].cleared = 0;
        if (level != nullptr)
            std::copy(std::begin(level->unitsGrid[i].neighbours), std::end(level->unitsGrid[i].neighbours),
                      cells[i].neighbours);
    }
    // The drift is reset before the mesh is filled, so a new mesh starts at texture offset zero.
    driftU = 0.0f;
    driftV = 0.0f;
    if (!mesh.init(kCellColumns, kCellRows, "levels/fog.dds"))
        return;
    layOutVertices();
    fillTextureCoordinates();
}

void LevelFog::layOutVertices()
{
    velmara::video::Vertex* vertex = mesh.lock();
    if (vertex == nullptr)
        return;
    // A lattice step is a third of the grid's cell step across and of its
    // row step down, from the far corner of the map's cell (0, 0).
    const int32_t steps = int32_t(AreaMask::kStepsPerCell);
    for (int32_t j = 0; j < int32_t(mesh.rows()); ++j) {
        for (int32_t i = 0; i < int32_t(mesh.columns()); ++i, ++vertex) {
            // Each term is divided by the step count in integers before the sum, so each term
            // drops its own remainder.
            vertex->x = float(LevelGrid::s_rowStep.x * j / steps + LevelGrid::s_cellStep.x * i / steps + 232) - 0.5f;
            vertex->y = float(LevelGrid::s_cellStep.y * i / steps + LevelGrid::s_rowStep.y * j / steps - 293) - 0.5f;
            vertex->z = 0.0f;
            vertex->colour = 0xFFFFFFFFu;
        }
    }
    mesh.unlock();
}

void LevelFog::fillTextureCoordinates()
{
    velmara::video::Vertex* vertex = mesh.lock();
    if (vertex == nullptr)
        return;
    const float columns = float(mesh.columns());
    const float rows = float(mesh.rows());
    // Across the mesh, u spans 1.4 texture widths and v spans 2 heights, both shifted by the
    // drift; with 28 columns, column 14 gets u = driftU + 0.7.
    for (uint32_t j = 0; j < mesh.rows(); ++j) {
        for (uint32_t i = 0; i < mesh.columns(); ++i, ++vertex) {
            vertex->u = driftU + 1.4f * float(i) / columns;
            vertex->v = driftV + 2.0f * float(j) / rows;
        }
    }
    mesh.unlock();
}

void LevelFog::refresh(Level* level)
{
    // 1.
    for (FogCell& cell : cells)
        cell.cleared = 0;
    // Every vertex goes back to the full veil first, because clearVertices only ever lowers alpha;
    // without this reset, a totem that went dark would leave its clearing behind.
    if (velmara::video::Vertex* vertices = mesh.lock()) {
        std::for_each(vertices, vertices + mesh.columns() * mesh.rows(),
                      [](velmara::video::Vertex& vertex) { vertex.colour = kCovered; });
        mesh.unlock();
    }
    // 2.
    if (level == nullptr)
        return;
    for (const LevelObject* object : level->objects) {
        const auto* totem = dynamic_cast<const LevelTotem*>(object);
        // Only totems that are both lit and active clear anything.
        if (totem == nullptr || !totem->lit || !totem->active)
            continue;
        const GridCell own = LevelGrid::cellFromIndex(totem->cellIndex);
        const int32_t reach = totem->reach();
        clearCells(*totem, own.column, own.row, reach);
        clearVertices(own.column, own.row, reach);
    }
}

void LevelFog::clearCells(const LevelTotem& totem, int32_t column, int32_t row, int32_t reach)
{
    // The square is clamped to the grid; isValidCell and the totem's own coversCell then decide
    // which cells inside it clear.
    for (int32_t r = std::max(row - reach, 0); r <= std::min(row + reach, int32_t(kCellRows) - 1); ++r) {
        for (int32_t c = std::max(column - reach, 0); c <= std::min(column + reach, int32_t(kCellColumns) - 1);
             ++c) {
            if (!LevelGrid::isValidCell(c, r))
                continue;
            FogCell& cell = cells[LevelGrid::cellIndex(c, r)];
            if (cell.cleared == 0 && totem.coversCell(c, r))
                cell.cleared = 1;
        }
    }
}

void LevelFog::clearVertices(int32_t column, int32_t row, int32_t reach)
{
    velmara::video::Vertex* vertices = mesh.lock();
    if (vertices == nullptr)
        return;
    // Measured in lattice steps from the vertex at the totem cell's far
    // corner; the fog thins from 80 % of the reach to nothing at its end.
    const int32_t steps = int32_t(AreaMask::kStepsPerCell);
    const int32_t columns = int32_t(mesh.columns());
    const int32_t rows = int32_t(mesh.rows());
    // Distances are compared squared. With three lattice steps per cell and a reach of 2, outer is
    // 36 and inner is trunc(4.8²) = 23.
    const int32_t outer = steps * steps * reach * reach;
    const float inside = float(steps) * 0.8f * float(reach);
    const int32_t inner = int32_t(std::trunc(inside * inside));
    const int32_t ci = steps * column;
    const int32_t cj = steps * row;
    // Vertex indices are the cell indices times the step count, so this loop walks the lattice
    // square around the totem's own vertex, clamped to the mesh.
    for (int32_t j = std::max(steps * (row - reach), 0); j <= std::min(steps * (row + reach), rows - 1); ++j) {
        for (int32_t i = std::max(steps * (column - reach), 0); i <= std::min(steps * (column + reach), columns - 1);
             ++i) {
            const int32_t d = (ci - i) * (ci - i) + (cj - j) * (cj - j);
            if (d >= outer)
                continue;
            uint32_t& colour = vertices[j * columns + i].colour;
            if (d <= inner) {
                colour = kClear;
                continue;
            }
            // The fade runs from 0 at inner to 248 at outer, which is kCovered's alpha. In the
            // example above, d = 30 gives 7 * 248 / 13 = 133.
            const uint32_t alpha = uint32_t(std::clamp((d - inner) * 248 / (outer - inner), 0, 255));
            // A vertex is only ever made clearer, so where totems overlap, the clearest value
            // stays.
            if (alpha < colour >> 24)
                colour = alpha << 24 | 0x00FFFFFFu;
        }
    }
    mesh.unlock();
}

void LevelFog::update(float seconds)
{
    // Each frame moves the drift, then rewrites every texture coordinate from it.
    driftU = wrapDrift(driftU + kDriftU * seconds);
    driftV = wrapDrift(driftV + kDriftV * seconds);
    fillTextureCoordinates();
}

void LevelFog::draw()
{
    mesh.draw();
}

void LevelFog::release()
{
    mesh.release();
}

bool LevelFog::isCellCovered(uint32_t cell) const
{
    // A cell index beyond the grid counts as not covered.
    return cell < LevelGrid::kCellCount && cells[cell].cleared == 0;
}

} // namespace ruvo
