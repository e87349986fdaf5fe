// The fixed map every level is played on: 468 cells in 27 rows of
// different lengths, and the conversions between a cell's linear index,
// its (column, row) pair and its pixel position on the map picture.
#pragma once

#include <cstdint>

namespace ruvo {

struct GridPoint {
    int32_t x;
    int32_t y;
};

struct GridCell {
    int32_t column;
    int32_t row;
};

class LevelGrid {
public:
    static constexpr uint32_t kCellCount = 468;
    static constexpr uint32_t kNoCell = kCellCount;
    static constexpr int32_t kRowCount = 27;

    // One row of the map: its first cell's pixel, its cell count, the
    // running total of cells up to and including it, its first column.
    struct Row {
        int32_t x;
        int32_t y;
        int32_t cells;
        int32_t total;
        int32_t firstColumn;
    };

    static const Row s_rows[kRowCount];
    // From one cell of a row to the next, and from a cell to the cell of
    // the same column in the next row.
    static constexpr GridPoint s_cellStep{60, 15};
    static constexpr GridPoint s_rowStep{-28, 35};

    static bool isValidCell(int32_t column, int32_t row);
    // The linear index of a valid cell, else 0: test isValidCell first
    // where an invalid cell must not read as cell 0.
    static uint32_t cellIndex(int32_t column, int32_t row);
    // The linear index of a valid cell, else kNoCell: for cells that may
    // lie beyond the map's edge (work cells, footprints).
    static uint32_t cellOrNone(int32_t column, int32_t row);
    // (0, 27) for an index of 468 or more.
    static GridCell cellFromIndex(uint32_t index);
    // 27 for an index of 468 or more.
    static int32_t rowOfCell(uint32_t index);
    // The cell's offset within its row; 0 for an index of 468 or more.
    static int32_t cellInRow(uint32_t index);
    // The cell's pixel on the map; (60, 15) for an index of 468 or more.
    static GridPoint cellToScreen(uint32_t index);
    // The cell under a map pixel, 468 below the last row. Not bounded by
    // the row's length: a point right of a row's last cell gives an index
    // of the next row, and one far right of the map any index from 468
    // on, so callers bound it before indexing a per-cell table.
    static uint32_t screenToCell(int32_t x, int32_t y);
};

} // namespace ruvo
