// The process-wide settings store: one flat table of key and value texts,
// read from and written to a file of 'key = value' lines.
#pragma once

#include "engine/core/NameTable.h"
#include "engine/core/String.h"

#include <cstddef>
#include <cstdint>

namespace velmara::filesystem {
class File;
class StorageFile;
} // namespace velmara::filesystem

namespace velmara::app::inifile {

// One setting. The third text is kept empty.
struct Entry {
    String key;
    String value;
    String extra;
};

// A chain link of a bucket: its key points into the entry's key, its value
// is the Entry.
using Node = NameTable::Node;

constexpr unsigned kBucketCount = 16;

// Bucket heads; the bucket of a key is the low 4 bits of its CRC-32.
extern Node* g_table[kBucketCount];
// Set when a value is created or changed; the game writes the file back
// at the end of a frame in which it is set.
extern uint8_t g_dirty;
// Counts the changes that set the dirty flag, so that a caller whose save
// failed can wait for a change made after it instead of trying again at
// once.
extern uint32_t g_changeCount;

// The node of the key (compared byte for byte), or null.
Node* findValue(const char* key);
// Replaces or adds the value; an equal value changes nothing, not even the
// dirty flag. New keys go to the end of their bucket's chain.
void setValue(const char* key, const char* value);

// True only for the exact value "true".
bool getBool(const char* key);
// Decimal integer by the usual text rules, clamped to the int range; 0 when absent.
int getInt(const char* key);
// Float by the usual text rules; 0 when absent.
float getFloat(const char* key);
void setBool(const char* key, bool flag);
void setInt(const char* key, int value);
// Six decimals, as "%f" prints them.
void setFloat(const char* key, float value);

// Frees every entry and node; clears the dirty flag.
void clear();

// Reads the file (opening it when needed; it is left open) and parses it.
// False, and the table untouched, when the file is null, cannot be opened
// or cannot be read.
bool load(filesystem::File* file);
// Sets every key of text over the table; keys the text does not hold keep
// their values, so defaults set before a load survive. Clears the dirty flag.
bool parse(const char* text, size_t length);
// One line without its break; false, setting nothing, when it holds no
// key, when its key or value is not printable ASCII (a tab may stand in a
// quoted value), or when save could not write the entry back.
bool parseLine(const char* begin, const char* end);
// Writes the whole table anew, through a temporary file that replaces the
// old one only when every byte is on the disk (the file's path is absolute).
// False, with the dirty flag left set, when the file cannot be created or a
// write fails (the old file then stays as it was), or when an entry cannot
// be written so that it reads back (a line of 512 bytes or more, a CR or LF
// in it: the file is saved without it).
bool save(filesystem::StorageFile* file);

} // namespace velmara::app::inifile
