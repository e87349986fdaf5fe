// A separator-delimited text table (the localised strings) as a grid of cells.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmara {

// Cells addressed by column and row. Double quotes group cells that hold
// separators or row ends, a doubled quote inside them stands for one, rows
// end at CR LF and a leading UTF-8 byte-order mark is skipped.
class CsvTable {
public:
    // Tables beyond this many cells are refused as damaged: the count comes
    // from the text, and a few kilobytes of separators and row ends would
    // otherwise ask for gigabytes.
    static constexpr size_t kMaxCells = size_t(1) << 24;

    CsvTable();
    ~CsvTable();
    CsvTable(const CsvTable&) = delete;
    CsvTable& operator=(const CsvTable&) = delete;

    void clear();
    // Clears, then makes columns x rows unset cells; false when too many or
    // the memory is not there.
    bool resize(uint32_t columns, uint32_t rows);
    void setCell(uint32_t column, uint32_t row, const char* text);
    // The cell's text, owned by the table; false (and null) when the cell is
    // out of range or was never set.
    bool getCell(uint32_t column, uint32_t row, const char** text) const;

    // Counts the rows and the cells of the first row; false for a text with
    // something other than the separator or a row end after a closing quote.
    static bool measure(const char* text, size_t length, char separator, uint32_t* rows,
        uint32_t* columns);
    // Replaces the table by the cells of text; false and an empty table when
    // the text is malformed or too large.
    bool parse(const char* text, size_t length);

    uint32_t rows() const { return rows_; }
    uint32_t columns() const { return columns_; }
    char separator() const { return separator_; }
    void setSeparator(char separator) { separator_ = separator; }

private:
    char** cells_;
    uint32_t rows_;
    uint32_t columns_;
    char separator_;
};

// Frees each text of a null-terminated list of heap texts, then the list.
void freePointerList(char** list);

} // namespace velmara
