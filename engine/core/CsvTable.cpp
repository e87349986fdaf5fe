// CSV measuring and parsing.
#include "engine/core/CsvTable.h"

#include <cstdlib>
#include <cstring>

namespace velmara {

namespace {

constexpr char kQuote = '"';
constexpr char kCR = '\r';
constexpr char kLF = '\n';

} // namespace

// A new table has no cells and separates cells with a semicolon until setSeparator is called.
CsvTable::CsvTable()
    : cells_(nullptr)
    , rows_(0)
    , columns_(0)
    , separator_(';')
{
}

CsvTable::~CsvTable()
{
    clear();
}

void CsvTable::clear()
{
    // cells_ is null for a table of zero cells, which resize records without an array. rows_ and
    // columns_ are only set together with cells_, so their product is the array's length. Unset
    // cells are null and freeing them does nothing.
    if (cells_) {
        const size_t count = size_t(rows_) * columns_;
        for (size_t i = 0; i < count; ++i)
            std::free(cells_[i]);
        std::free(cells_);
        cells_ = nullptr;
    }
    rows_ = 0;
    columns_ = 0;
}

bool CsvTable::resize(uint32_t columns, uint32_t rows)
{
    // Clearing first means any failure below leaves an empty table with zero rows and columns.
    clear();
    // 64-bit product of two 32-bit counts cannot wrap.
    const size_t count = size_t(columns) * rows;
    if (count > kMaxCells)
        return false;
    // With either count zero, no array is made. Every column or row check in setCell and getCell
    // then fails.
    if (count == 0) {
        rows_ = rows;
        columns_ = columns;
        return true;
    }
    // calloc zeroes each pointer, so every cell starts unset and getCell reports false for it.
    cells_ = static_cast<char**>(std::calloc(count, sizeof(char*)));
    if (!cells_)
        return false;
    rows_ = rows;
    columns_ = columns;
    return true;
}

void CsvTable::setCell(uint32_t column, uint32_t row, const char* text)
{
    if (column >= columns_ || row >= rows_)
        return;
    // Cells are stored row by row: with 3 columns, column 1 of row 2 is at index 7.
    char*& cell = cells_[size_t(row) * columns_ + column];
    const size_t length = std::strlen(text);
    // The old block is reused when the old text is at least as long. For example, "hello" replaced
    // by "hi" copies 3 bytes into the same block.
    if (cell && std::strlen(cell) >= length) {
        std::memcpy(cell, text, length + 1);
        return;
    }
    char* copy = static_cast<char*>(std::malloc(length + 1));
    // When the allocation fails, the cell keeps its old text.
    if (!copy)
        return;
    std::memcpy(copy, text, length + 1);
    std::free(cell);
    cell = copy;
}

bool CsvTable::getCell(uint32_t column, uint32_t row, const char** text) const
{
    *text = nullptr;
    if (column >= columns_ || row >= rows_)
        return false;
    const char* cell = cells_[size_t(row) * columns_ + column];
    if (!cell)
        return false;
    *text = cell;
    return true;
}

bool CsvTable::measure(const char* text, size_t length, char separator, uint32_t* rows,
    uint32_t* columns)
{
    *rows = 0;
    *columns = 0;
    // An empty text gives zero rows and columns and counts as well formed.
    if (length == 0)
        return true;

    // Counted wide: a text can hold more row ends than a u32 counts.
    size_t rowCount = 0;
    // Only the first row's cells are counted: its separators plus one for its end. Later rows may
    // hold more or fewer cells.
    size_t columnCount = 0;
    bool wellFormed = true;
    bool quoted = false;
    bool endsWithRowEnd = false;
    // A lone CR or LF is no row end and stays inside the cell. Malformed quotes do not stop the
    // walk, so the counts are still complete.
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        endsWithRowEnd = false;
        if (!quoted) {
            if (c == separator) {
                if (rowCount == 0)
                    ++columnCount;
            } else if (c == kCR && i + 1 < length && text[i + 1] == kLF) {
                if (rowCount == 0)
                    ++columnCount;
                ++rowCount;
                ++i;
                endsWithRowEnd = true;
            } else if (c == kQuote) {
                quoted = true;
            }
        } else if (c == kQuote) {
            if (i + 1 < length && text[i + 1] == kQuote) {
                ++i;
            } else {
                quoted = false;
                if (i + 1 < length && text[i + 1] != separator && text[i + 1] != kCR)
                    wellFormed = false;
            }
        }
    }
    // A trailing CR LF adds no empty row. "a;b\r\nc" gives 2 rows and 2 columns, while "a;b\r\n"
    // gives 1 row and 2 columns.
    if (!endsWithRowEnd) {
        if (rowCount == 0)
            ++columnCount;
        ++rowCount;
    }
    if (rowCount > UINT32_MAX || columnCount > UINT32_MAX)
        return false;
    *rows = static_cast<uint32_t>(rowCount);
    *columns = static_cast<uint32_t>(columnCount);
    return wellFormed;
}

bool CsvTable::parse(const char* text, size_t length)
{
    // The three-byte UTF-8 byte-order mark is skipped only when at least one more byte follows it.
    if (length >= 4 && static_cast<unsigned char>(text[0]) == 0xEF
        && static_cast<unsigned char>(text[1]) == 0xBB
        && static_cast<unsigned char>(text[2]) == 0xBF) {
        text += 3;
        length -= 3;
    }

    // Clearing before measuring means a malformed text leaves an empty table, as resize failures
    // do.
    clear();
    uint32_t rows = 0;
    uint32_t columns = 0;
    if (!measure(text, length, separator_, &rows, &columns))
        return false;
    if (!resize(columns, rows))
        return false;

    // The terminator at copy[length] lets the walk look one byte ahead without a bounds check,
    // since a zero is never a CR, LF or quote.
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) {
        clear();
        return false;
    }
    std::memcpy(copy, text, length);
    copy[length] = 0;

    // Quotes are removed as the walk meets them, so the cell being read is
    // written back at out while in runs ahead of it; out never passes in.
    uint32_t column = 0;
    uint32_t row = 0;
    size_t cellStart = 0;
    size_t out = 0;
    size_t in = 0;
    bool quoted = false;
    while (in < length) {
        const char c = copy[in];
        if (!quoted) {
            // The cell is ended in place, and setCell copies it out of the buffer. A row longer
            // than the first row has its extra cells dropped, because setCell refuses columns past
            // columns_.
            if (c == separator_) {
                copy[out++] = 0;
                setCell(column++, row, copy + cellStart);
                cellStart = out;
                ++in;
            } else if (c == kCR && copy[in + 1] == kLF) {
                copy[out++] = 0;
                // column stays in range here because setCell refuses it, so a short row leaves its
                // missing cells unset.
                setCell(column, row, copy + cellStart);
                column = 0;
                ++row;
                cellStart = out;
                in += 2;
            } else if (c == kQuote) {
                // An opening quote drops what came before it in the cell.
                quoted = true;
                // For example, the cell x"y" is stored as y.
                out = cellStart;
                ++in;
            } else {
                copy[out++] = copy[in++];
            }
        } else if (c == kQuote) {
            // Skips a quote. Only a second quote right after it is written, as one quote.
            ++in;
            if (copy[in] == kQuote) {
                copy[out++] = kQuote;
                ++in;
            } else {
                // The character after a closing quote is not consumed, so the next pass handles it
                // as unquoted text.
                quoted = false;
            }
        } else {
            copy[out++] = copy[in++];
        }
    }
    copy[out] = 0;
    // An empty last cell is left unset, while empty cells elsewhere are set to "". After a
    // trailing CR LF nothing is set, which matches measure's row count.
    if (out > cellStart)
        setCell(column, row, copy + cellStart);
    // Each cell owns its own copy from setCell, so the working copy can go.
    std::free(copy);
    return true;
}

void freePointerList(char** list)
{
    if (!list)
        return;
    // The list ends at its first null entry, and a null list is ignored.
    for (char** p = list; *p; ++p)
        std::free(*p);
    std::free(list);
}

} // namespace velmara
