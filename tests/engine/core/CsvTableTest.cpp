/*
 * Tests CsvTable, which parses separator-delimited text with quoted cells into a grid. The grid's
 * column count comes from the first row, and getCell reports an unset cell by returning false and
 * writing null. measure counts rows and columns without building cells. A failed parse leaves an
 * empty table, not the previous one.
 */
#include "engine/core/CsvTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using velmara::CsvTable;

bool parse(CsvTable& table, const std::string& text)
{
    return table.parse(text.data(), text.size());
}

// The cell's text, or "<unset>" for a cell that was never set.
std::string cell(const CsvTable& table, uint32_t column, uint32_t row)
{
    // The pointer starts non-null, so the check below proves that getCell writes null for an unset
    // cell instead of leaving the output alone.
    const char* text = reinterpret_cast<const char*>(1);
    if (!table.getCell(column, row, &text)) {
        EXPECT_EQ(text, nullptr);
        return "<unset>";
    }
    return text;
}

TEST(CsvTable, RowsEndAtCrLfOnly)
{
    CsvTable table;
    ASSERT_TRUE(parse(table, "a;b\r\nc;d"));
    EXPECT_EQ(table.columns(), 2u);
    EXPECT_EQ(table.rows(), 2u);
    EXPECT_EQ(cell(table, 0, 0), "a");
    EXPECT_EQ(cell(table, 1, 1), "d");

    // A final CRLF ends the last row without starting a new one, so the count stays at 2.
    ASSERT_TRUE(parse(table, "a;b\r\nc;d\r\n"));
    EXPECT_EQ(table.rows(), 2u);

    ASSERT_TRUE(parse(table, "a;b"));
    EXPECT_EQ(table.columns(), 2u);
    EXPECT_EQ(table.rows(), 1u);
    EXPECT_EQ(cell(table, 1, 0), "b");

    // A lone LF or CR is cell text: an LF-only text is one row.
    ASSERT_TRUE(parse(table, "a;b\nc;d\re"));
    // The separators still split the text into a, b LF c and d CR e, which is three columns in one
    // row.
    EXPECT_EQ(table.rows(), 1u);
    EXPECT_EQ(table.columns(), 3u);
    EXPECT_EQ(cell(table, 1, 0), "b\nc");
    EXPECT_EQ(cell(table, 2, 0), "d\re");
}

TEST(CsvTable, QuotedCells)
{
    CsvTable table;
    // Doubled quotes inside a quoted cell become one quote, and a CRLF inside quotes stays in the
    // cell instead of ending the row.
    ASSERT_TRUE(parse(table, "\"x;y\";\"say \"\"hi\"\"\"\r\n\"two\r\nlines\";z"));
    EXPECT_EQ(table.rows(), 2u);
    EXPECT_EQ(cell(table, 0, 0), "x;y");
    EXPECT_EQ(cell(table, 1, 0), "say \"hi\"");
    EXPECT_EQ(cell(table, 0, 1), "two\r\nlines");
    EXPECT_EQ(cell(table, 1, 1), "z");

    // An opening quote in mid-cell drops the text before it.
    ASSERT_TRUE(parse(table, "ab\"cd\";e"));
    EXPECT_EQ(cell(table, 0, 0), "cd");
    EXPECT_EQ(cell(table, 1, 0), "e");

    // A closing quote may be followed by a lone CR, which is then text.
    ASSERT_TRUE(parse(table, "\"a\"\rb"));
    EXPECT_EQ(cell(table, 0, 0), "a\rb");
}

TEST(CsvTable, CharacterAfterClosingQuoteIsRefused)
{
    CsvTable table;
    ASSERT_TRUE(parse(table, "old;table"));
    // The failed parse clears the old two-column table instead of keeping it.
    EXPECT_FALSE(parse(table, "a;\"x\"y;b"));
    EXPECT_EQ(table.rows(), 0u);
    EXPECT_EQ(table.columns(), 0u);
    EXPECT_EQ(cell(table, 0, 0), "<unset>");
}

TEST(CsvTable, ByteOrderMarkIsSkipped)
{
    const std::string body = "k;v\r\n";
    CsvTable plain;
    CsvTable marked;
    ASSERT_TRUE(parse(plain, body));
    ASSERT_TRUE(parse(marked, "\xEF\xBB\xBF" + body));
    EXPECT_EQ(marked.columns(), plain.columns());
    EXPECT_EQ(marked.rows(), plain.rows());
    EXPECT_EQ(cell(marked, 0, 0), "k");

    // Only texts of at least 4 bytes lose the mark.
    ASSERT_TRUE(parse(marked, "\xEF\xBB\xBF"));
    EXPECT_EQ(cell(marked, 0, 0), "\xEF\xBB\xBF");
}

TEST(CsvTable, SetAndUnsetCells)
{
    // The fixture of a localised strings file.
    CsvTable table;
    ASSERT_TRUE(parse(table,
        "\xEF\xBB\xBF" "app_name;\"Town; Builder\"\r\nq;\"say \"\"hi\"\"\"\r\nshort\r\nx;\r\n"));
    EXPECT_EQ(table.columns(), 2u);
    EXPECT_EQ(table.rows(), 4u);
    EXPECT_EQ(cell(table, 1, 0), "Town; Builder");
    EXPECT_EQ(cell(table, 1, 1), "say \"hi\"");
    EXPECT_EQ(cell(table, 0, 2), "short");
    EXPECT_EQ(cell(table, 1, 2), "<unset>");
    EXPECT_EQ(cell(table, 1, 3), "");
    EXPECT_EQ(cell(table, 2, 0), "<unset>");
    EXPECT_EQ(cell(table, 0, 4), "<unset>");

    // Extra cells of later rows are dropped; an empty last cell stays unset.
    ASSERT_TRUE(parse(table, "a;b\r\n1;2;3;4\r\nc;"));
    EXPECT_EQ(table.columns(), 2u);
    EXPECT_EQ(cell(table, 1, 1), "2");
    EXPECT_EQ(cell(table, 0, 2), "c");
    EXPECT_EQ(cell(table, 1, 2), "<unset>");

    ASSERT_TRUE(parse(table, ""));
    EXPECT_EQ(table.rows(), 0u);
    EXPECT_EQ(table.columns(), 0u);
}

TEST(CsvTable, OtherSeparator)
{
    CsvTable table;
    // The separator must be set before parse; the semicolon is then plain text.
    table.setSeparator(',');
    ASSERT_TRUE(parse(table, "a;b,c"));
    EXPECT_EQ(table.columns(), 2u);
    EXPECT_EQ(cell(table, 0, 0), "a;b");
}

TEST(CsvTable, SetCellKeepsBoundsAndReusesBuffers)
{
    CsvTable table;
    ASSERT_TRUE(table.resize(2, 2));
    // Column 2 and row 2 lie past the 2 by 2 grid, so both calls are ignored.
    table.setCell(2, 0, "out");
    table.setCell(0, 2, "out");
    table.setCell(1, 1, "longer text");
    const char* before = nullptr;
    ASSERT_TRUE(table.getCell(1, 1, &before));
    table.setCell(1, 1, "short");
    const char* after = nullptr;
    ASSERT_TRUE(table.getCell(1, 1, &after));
    // The shorter text is written into the existing buffer, so the pointer does not change.
    EXPECT_EQ(before, after);
    EXPECT_STREQ(after, "short");
    table.setCell(1, 1, "a much longer text than before");
    EXPECT_EQ(cell(table, 1, 1), "a much longer text than before");
    EXPECT_EQ(cell(table, 0, 0), "<unset>");
}

TEST(CsvTable, HugeCellCountsAreRefused)
{
    // 65536 cells in the first row and 65536 rows: 2^32 cells, which wraps
    // to 0 in 32-bit arithmetic.
    std::string text(65535, ';');
    for (int i = 0; i < 65536; ++i)
        text += "\r\n";
    CsvTable table;
    uint32_t rows = 0;
    uint32_t columns = 0;
    // measure still reports both counts; only building the cells is refused, by parse and resize
    // alike.
    EXPECT_TRUE(CsvTable::measure(text.data(), text.size(), ';', &rows, &columns));
    EXPECT_EQ(rows, 65536u);
    EXPECT_EQ(columns, 65536u);
    EXPECT_FALSE(parse(table, text));
    EXPECT_EQ(table.rows(), 0u);
    EXPECT_FALSE(table.resize(0x10000, 0x10000));
    EXPECT_FALSE(table.resize(0xFFFFFFFFu, 0xFFFFFFFFu));
}

TEST(CsvTable, MeasureStaysInsideTheText)
{
    // Heap copies without a terminator, so ASan sees any look past the end.
    for (const char* sample : {"a\r", "\"a\"", "\"a\"\"", "x;\""}) {
        const size_t length = std::strlen(sample);
        char* exact = static_cast<char*>(std::malloc(length));
        std::memcpy(exact, sample, length);
        uint32_t rows = 0;
        uint32_t columns = 0;
        CsvTable::measure(exact, length, ';', &rows, &columns);
        EXPECT_EQ(rows, 1u) << sample;
        CsvTable table;
        table.parse(exact, length);
        std::free(exact);
    }
}

TEST(CsvTable, FreePointerList)
{
    // The list is a malloc'd array of strdup'd strings ended by a null entry, the shape
    // freePointerList is given here; a null list is accepted too.
    char** list = static_cast<char**>(std::malloc(3 * sizeof(char*)));
    list[0] = strdup("a");
    list[1] = strdup("b");
    list[2] = nullptr;
    velmara::freePointerList(list);
    velmara::freePointerList(nullptr);
}

} // namespace
