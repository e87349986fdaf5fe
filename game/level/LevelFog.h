// The fog over the map of a level whose settings ask for it: which cells it
// covers, which the lit totems clear, and the drifting picture of it.
#pragma once

#include "game/level/AreaMask.h"
#include "game/level/LevelGrid.h"
#include "game/level/NavigationRecord.h"

#include <cstdint>

namespace ruvo {

class Level;
class LevelTotem;

// One map cell under the fog.
struct FogCell {
    uint8_t cleared = 0;
    // 1-based cell indices, 0 where the map ends: above, right, below, left.
    uint32_t neighbours[NavigationRecord::kNeighbourCount] = {};
};

class LevelFog {
public:
    // The map's extent in cells, which the mesh spans.
    static constexpr uint32_t kCellColumns = 28;
    static constexpr uint32_t kCellRows = 27;
    // Vertex colours: the fog's own veil and where a totem cleared it.
    static constexpr uint32_t kCovered = 0xF8FFFFFFu;
    static constexpr uint32_t kClear = 0x00FFFFFFu;
    // Texture offset per second.
    static constexpr float kDriftU = -0.01f;
    static constexpr float kDriftV = 0.0f;

    // Links the cells, builds the mesh and lays it out. A mesh that cannot
    // be built leaves the cover working with nothing drawn.
    void init(Level* level);
    // Covers every cell, then clears what each lit totem reaches, cells
    // and vertices alike.
    void refresh(Level* level);
    // Drift, then the texture coordinates again.
    void update(float seconds);
    void draw();
    void release();
    bool isCellCovered(uint32_t cell) const;

    FogCell cells[LevelGrid::kCellCount];
    AreaMask mesh;
    // Kept inside (-1, 1).
    float driftU = 0.0f;
    float driftV = 0.0f;

private:
    void layOutVertices();
    void fillTextureCoordinates();
    void clearCells(const LevelTotem& totem, int32_t column, int32_t row, int32_t reach);
    void clearVertices(int32_t column, int32_t row, int32_t reach);
};

} // namespace ruvo
