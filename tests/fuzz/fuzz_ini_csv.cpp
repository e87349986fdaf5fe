// Feeds one input to the CSV table (with two separators) and to the ini
// parser, then checks that every setting that can be written reads back.
#include "engine/app/IniFile.h"
#include "engine/core/CsvTable.h"
#include "engine/filesystem/StorageFile.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

namespace ini = velmara::app::inifile;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void fuzzCsv(const char* text, size_t size, char separator)
{
    velmara::CsvTable table;
    table.setSeparator(separator);
    if (!table.parse(text, size)) {
        check(table.rows() == 0 && table.columns() == 0);
        return;
    }
    for (uint32_t row = 0; row < table.rows(); ++row)
        for (uint32_t column = 0; column < table.columns(); ++column) {
            const char* cell = nullptr;
            if (table.getCell(column, row, &cell))
                check(std::strlen(cell) <= size);
        }
    const char* outside = nullptr;
    check(!table.getCell(table.columns(), 0, &outside) && !outside);
}

const ini::Entry* entryOf(const ini::Node* node)
{
    return static_cast<const ini::Entry*>(node->value);
}

// Settings that the file format can carry: a key that is not empty, holds
// no separator and does not read as a comment or section, and a value
// without quotes.
bool isWritable(const ini::Entry& entry)
{
    const char* key = entry.key.c_str();
    return *key && *key != ';' && *key != '[' && !std::strpbrk(key, " \t=;")
        && !std::strchr(entry.value.c_str(), '"');
}

void fuzzIni(const char* text, size_t size)
{
    static const std::string path = "/tmp/fuzz_ini_csv." + std::to_string(getpid()) + ".ini";

    ini::clear();
    ini::parse(text, size);
    check(ini::g_dirty == 0);
    // A setting the format cannot carry may read back over another one, so
    // the round trip is checked only when all of them can be carried.
    std::map<std::string, std::string> writable;
    bool allWritable = true;
    for (const ini::Node* head : ini::g_table)
        for (const ini::Node* node = head; node; node = node->next) {
            // Each key is found again, as itself: no key is linked twice.
            check(ini::findValue(node->key) == node);
            ini::getBool(node->key);
            ini::getInt(node->key);
            ini::getFloat(node->key);
            if (isWritable(*entryOf(node)))
                writable[node->key] = entryOf(node)->value.c_str();
            else
                allWritable = false;
        }

    velmara::filesystem::StorageFile file(velmara::String(path.c_str()), nullptr);
    const bool saved = ini::save(&file);
    ini::clear();
    if (!ini::load(&file))
        std::abort();
    file.close();
    std::remove(path.c_str());
    if (saved && allWritable) {
        for (const auto& [key, value] : writable) {
            const ini::Node* node = ini::findValue(key.c_str());
            check(node && value == entryOf(node)->value.c_str());
        }
    }
    ini::clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    fuzzCsv(text, size, ';');
    fuzzCsv(text, size, ',');
    fuzzIni(text, size);
    return 0;
}
