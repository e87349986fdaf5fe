// The game's localised texts, the separator of digit groups, and the small
// attribute readers of the data files.
#pragma once

#include "engine/core/NameTable.h"
#include "engine/core/String.h"
#include "engine/core/Vector2.h"

#include <cstdint>

namespace pugi {
class xml_attribute;
}

namespace velmara {
class CsvTable;
}

namespace ruvo {

// Key to text, with the text shown for a key the table does not hold.
class StringTable {
public:
    // An empty fallback stands for "< NOT LOCALIZED >".
    explicit StringTable(const char* fallback = nullptr);
    ~StringTable();
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    // Rows of key and value; the first row of a key wins. False when the
    // table has fewer than two columns.
    bool fill(const velmara::CsvTable& csv);

    velmara::String localize(const char* key) const { return table.getValue(key); }
    const velmara::String& fallback() const { return const_cast<StringTable*>(this)->table.fallbackText(); }
    // Between groups of three digits; empty unless the texts define it.
    const velmara::String& numberSeparator() const { return const_cast<StringTable*>(this)->table.secondText(); }

    velmara::NameTable table;
};

extern StringTable* g_strings;

// Reads "localized/strings.csv" through the providers into g_strings
// (made with the default fallback when there is none yet).
bool loadLocalizationStrings();
void deleteStrings();

// The text of key; the table's fallback when missing, "< NOT LOCALIZED >"
// while there is no table.
velmara::String localize(const char* key);
// The text of key; empty when the table does not hold it, or there is none.
velmara::String findLocalized(const char* key);

// Decimal digits of value in groups of three with the localised separator.
velmara::String formatNumber(unsigned value);

// Backslash n, r and t become control characters and a doubled backslash
// one backslash; any other backslash stays as it is.
void unescapeText(velmara::String& text);

struct IntPoint {
    int x;
    int y;
};

// Two numbers of one text, x then y; (0, 0) when the attribute is absent.
velmara::Vector2 parsePoint(const pugi::xml_attribute& attribute);
IntPoint parseIntPoint(const pugi::xml_attribute& attribute);
// Hexadecimal, always opaque; 0 when absent.
uint32_t parseColor(const pugi::xml_attribute& attribute);

} // namespace ruvo
