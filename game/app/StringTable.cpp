// The localised texts of "localized/strings.csv" and the attribute readers.
#include "game/app/StringTable.h"
#include "game/app/ReadWholeFile.h"

#include "engine/core/CsvTable.h"
#include "engine/core/Text.h"
#include "engine/filesystem/File.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/Providers.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <vector>

namespace ruvo {

using velmara::NameTable;
using velmara::String;

namespace {

const char kNotLocalized[] = "< NOT LOCALIZED >";
const char kSeparatorKey[] = "numbers_magnitude_separator";

} // namespace

StringTable* g_strings = nullptr;

StringTable::StringTable(const char* fallback)
{
    // A null or empty fallback gives kNotLocalized, so a missing key never shows as empty text.
    table.fallbackText() = (fallback && *fallback) ? fallback : kNotLocalized;
}

StringTable::~StringTable()
{
    table.destroyTextTable();
}

bool StringTable::fill(const velmara::CsvTable& csv)
{
    if (csv.columns() < 2)
        return false;
    for (uint32_t row = 0; row < csv.rows(); ++row) {
        const char* key = nullptr;
        // Rows without a key are skipped, as are keys seen in an earlier row or an earlier fill.
        // So the first row of a key wins, and a second fill only adds new keys.
        if (!csv.getCell(0, row, &key) || !key || !*key || table.find(key))
            continue;
        const char* value = nullptr;
        // A key with no value keeps an empty text rather than being left out.
        auto* record = new NameTable::TextRecord;
        record->key = key;
        if (csv.getCell(1, row, &value) && value && *value) {
            record->text = value;
            unescapeText(record->text);
        }
        // The node's key points into the record's own string, so the record must live as long as
        // the node; both are freed together when the insert is refused.
        auto* node = new NameTable::Node{record->key.c_str(), record, nullptr, nullptr};
        if (!table.insert(node)) {
            delete node;
            delete record;
        }
    }
    // This is read after all rows, so the separator is whatever text the table holds for its key
    // once filling ends.
    if (const NameTable::Node* node = table.find(kSeparatorKey))
        table.secondText() = static_cast<const NameTable::TextRecord*>(node->value)->text;
    return true;
}

bool loadLocalizationStrings()
{
    String path("localized/strings.csv");
    velmara::filesystem::normalizePath(path);
    std::vector<char> bytes;
    velmara::CsvTable csv;
    // Cells are separated by semicolons.
    csv.setSeparator(';');
    if (!readWhole(velmara::filesystem::findFile(path), bytes) || !csv.parse(bytes.data(), bytes.size()))
        return false;
    // An existing table keeps its fallback and the rows it already holds.
    if (!g_strings)
        g_strings = new StringTable;
    return g_strings->fill(csv);
}

void deleteStrings()
{
    delete g_strings;
    g_strings = nullptr;
}

String localize(const char* key)
{
    return g_strings ? g_strings->localize(key) : String(kNotLocalized);
}

String findLocalized(const char* key)
{
    if (key == nullptr || g_strings == nullptr)
        return String();
    const velmara::NameTable::Node* node = g_strings->table.find(key);
    if (node == nullptr || node->value == nullptr)
        return String();
    return static_cast<const velmara::NameTable::TextRecord*>(node->value)->text;
}

String formatNumber(unsigned value)
{
    // Room for the digits and the inserted separators; the grouping call is given this size as its
    // bound.
    char text[35];
    velmara::toDecimalText(value, text);
    // With 1234567 and the separator ",", the text becomes "1,234,567"; without a separator, the
    // plain digits are returned.
    if (g_strings && !g_strings->numberSeparator().empty())
        velmara::groupDigitsBounded(text, sizeof(text), g_strings->numberSeparator().c_str());
    return String(text);
}

void unescapeText(String& text)
{
    // Each replacement shortens the text by one, and the loop then steps past the character it put
    // in. So a backslash pair followed by n becomes one backslash and n, not a newline.
    for (unsigned i = 0; i + 1 < text.length(); ++i) {
        if (text[i] != '\\')
            continue;
        const char next = text[i + 1];
        const char* control = next == 'n' ? "\n" : next == 'r' ? "\r" : next == 't' ? "\t" : next == '\\' ? "\\" : nullptr;
        if (control)
            text.replace(i, 2, control);
    }
}

velmara::Vector2 parsePoint(const pugi::xml_attribute& attribute)
{
    velmara::Vector2 point{0.0f, 0.0f};
    if (!attribute)
        return point;
    char* end = nullptr;
    const char* text = attribute.value();
    // end is left just after the first number, and strtof skips blanks before the second. So "12.5
    // 7" gives (12.5, 7), and "5" alone gives (5, 0).
    point.x = std::strtof(text, &end);
    point.y = std::strtof(end, nullptr);
    return point;
}

IntPoint parseIntPoint(const pugi::xml_attribute& attribute)
{
    IntPoint point{0, 0};
    if (!attribute)
        return point;
    char* end = nullptr;
    // Same reading in base 10: "3 -2" gives (3, -2).
    point.x = int(std::strtol(attribute.value(), &end, 10));
    point.y = int(std::strtol(end, nullptr, 10));
    return point;
}

uint32_t parseColor(const pugi::xml_attribute& attribute)
{
    if (!attribute)
        return 0;
    // Same colour rule as the splash logos: "336699" becomes 0xFF336699.
    return uint32_t(std::strtoul(attribute.value(), nullptr, 16)) | 0xFF000000u;
}

} // namespace ruvo
