// Settings table, line parser and writer.
#include "engine/app/IniFile.h"

#include "engine/core/Crc.h"
#include "engine/core/FixedString.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/ReplacingFile.h"
#include "engine/filesystem/StorageFile.h"
#include "engine/filesystem/SystemFolders.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace velmara::app::inifile {

Node* g_table[kBucketCount] = {};
uint8_t g_dirty = 0;
uint32_t g_changeCount = 0;

namespace {

// Every node by its key, and the last node of each bucket: the sixteen
// chains keep the order the file is written in, but a file of many keys
// must not be searched chain by chain for each line it holds.
std::unordered_map<std::string_view, Node*> g_nodesByKey;
Node* g_tails[kBucketCount] = {};

Entry* entryOf(const Node* node)
{
    return static_cast<Entry*>(node->value);
}

unsigned bucketOf(const char* key, size_t length)
{
    return crc32(length, key) & (kBucketCount - 1);
}

Node* find(const char* key, size_t length)
{
    const auto found = g_nodesByKey.find(std::string_view(key, length));
    return found == g_nodesByKey.end() ? nullptr : found->second;
}

void set(const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    if (Node* node = find(key, keyLength)) {
        String& current = entryOf(node)->value;
        if (current.length() == valueLength && std::memcmp(current.c_str(), value, valueLength) == 0)
            return;
        current.assign(value, static_cast<unsigned>(valueLength));
        g_dirty = 1;
        ++g_changeCount;
        return;
    }
    Entry* entry = new Entry{String(key, static_cast<unsigned>(keyLength)),
        String(value, static_cast<unsigned>(valueLength)), String()};
    const unsigned bucket = bucketOf(key, keyLength);
    Node* node = new Node{entry->key.c_str(), entry, nullptr, g_tails[bucket]};
    (node->previous ? node->previous->next : g_table[bucket]) = node;
    g_tails[bucket] = node;
    g_nodesByKey.emplace(std::string_view(entry->key.c_str(), keyLength), node);
    g_dirty = 1;
    ++g_changeCount;
}

const String* valueOf(const char* key)
{
    const Node* node = findValue(key);
    return node ? &entryOf(node)->value : nullptr;
}

bool needsQuotes(const char* value, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const char c = value[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=' || c == ';')
            return true;
    }
    return false;
}

// Whether the entry's saved line fits the line buffer: key, tab, "= ", the
// value with its quotes, CR LF and the terminator.
bool fitsOneLine(size_t keyLength, const char* value, size_t valueLength)
{
    const size_t needed = keyLength + valueLength + (needsQuotes(value, valueLength) ? 7 : 5) + 1;
    return needed <= FixedString<512>::capacity();
}

// Settings are printable ASCII: keys are names, values are names, numbers
// or short texts (a quoted one may hold tabs). Anything else in a line is
// a damaged file's bytes, not something to set or to write back.
bool isPrintable(const char* begin, const char* end, bool tabs)
{
    for (const char* p = begin; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c < 0x20 || c > 0x7E) && !(tabs && c == '\t'))
            return false;
    }
    return true;
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '=' || c == ';';
}

// One token of a line: [begin, end), and whether the line ends right behind it.
struct Token {
    const char* begin;
    const char* end;
    bool atLineEnd;
};

// The next token at or after *p, advancing *p behind it; false when none.
// A quoted token runs to the next quote of the line, or to its end.
bool nextToken(const char** p, const char* end, Token* token)
{
    const char* s = *p;
    while (s < end && isSeparator(*s))
        ++s;
    if (s == end)
        return false;
    if (*s == '"') {
        token->begin = ++s;
        while (s < end && *s != '"')
            ++s;
        token->end = s;
        if (s < end)
            ++s;
    } else {
        token->begin = s;
        while (s < end && !isSeparator(*s))
            ++s;
        token->end = s;
    }
    token->atLineEnd = s == end;
    *p = s;
    return true;
}

} // namespace

Node* findValue(const char* key)
{
    return find(key, std::strlen(key));
}

void setValue(const char* key, const char* value)
{
    set(key, std::strlen(key), value, std::strlen(value));
}

bool getBool(const char* key)
{
    const String* value = valueOf(key);
    return value && *value == "true";
}

int getInt(const char* key)
{
    const String* value = valueOf(key);
    if (!value)
        return 0;
    const long number = std::strtol(value->c_str(), nullptr, 10);
    if (number > INT_MAX)
        return INT_MAX;
    if (number < INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}

float getFloat(const char* key)
{
    const String* value = valueOf(key);
    if (!value)
        return 0.0f;
    const double number = std::strtod(value->c_str(), nullptr);
    // A double beyond the float range has no float value to narrow to.
    if (number > 3.4028234663852886e38)
        return HUGE_VALF;
    if (number < -3.4028234663852886e38)
        return -HUGE_VALF;
    return static_cast<float>(number);
}

void setBool(const char* key, bool flag)
{
    setValue(key, flag ? "true" : "false");
}

void setInt(const char* key, int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    setValue(key, text);
}

void setFloat(const char* key, float value)
{
    FixedString<64> text;
    text.format("%f", static_cast<double>(value));
    setValue(key, text.c_str());
}

void clear()
{
    for (Node*& head : g_table) {
        while (head) {
            Node* next = head->next;
            delete entryOf(head);
            delete head;
            head = next;
        }
    }
    for (Node*& tail : g_tails)
        tail = nullptr;
    g_nodesByKey.clear();
    g_dirty = 0;
}

bool parse(const char* text, size_t length)
{
    const char* end = text + length;
    const char* line = text;
    const char* p = text;
    while (p < end) {
        if (*p != '\r' && *p != '\n') {
            ++p;
            continue;
        }
        parseLine(line, p);
        ++p;
        // CR LF, LF CR and two LFs are one break each.
        if (p < end && (*p == '\r' || *p == '\n'))
            ++p;
        line = p;
    }
    if (line < end)
        parseLine(line, end);
    g_dirty = 0;
    return true;
}

bool parseLine(const char* begin, const char* end)
{
    if (begin < end && (*begin == ';' || *begin == '['))
        return true;
    const char* p = begin;
    Token key;
    if (!nextToken(&p, end, &key) || key.atLineEnd)
        return false;
    Token value;
    if (!nextToken(&p, end, &value))
        value.begin = value.end = p;
    const size_t keyLength = size_t(key.end - key.begin);
    const size_t valueLength = size_t(value.end - value.begin);
    // A line too long to be saved again is dropped too: its key keeps the
    // value it had, its default, instead of one that would be lost.
    if (!isPrintable(key.begin, key.end, false) || !isPrintable(value.begin, value.end, true)
        || !fitsOneLine(keyLength, value.begin, valueLength))
        return false;
    set(key.begin, keyLength, value.begin, valueLength);
    return true;
}

bool load(filesystem::File* file)
{
    if (!file)
        return false;
    if (!file->isOpen() && !file->open())
        return false;
    if (!file->seek(0))
        return false;

    // Settings files are small: most fit the buffer on the stack.
    constexpr uint32_t kStackSize = 8192;
    const uint32_t size = file->size();
    char stackBuffer[kStackSize];
    std::unique_ptr<char[]> heapBuffer;
    char* text = stackBuffer;
    if (size >= kStackSize) {
        heapBuffer.reset(new char[size_t(size) + 1]);
        text = heapBuffer.get();
    }
    if (!file->read(text, size))
        return false;
    // A file that shrank since its size was taken reads short.
    const uint32_t got = file->position() < size ? file->position() : size;
    text[got] = 0;
    return parse(text, got);
}

namespace {

bool hasLineBreak(const String& text)
{
    return std::strpbrk(text.c_str(), "\r\n") != nullptr;
}

// The line of one entry; false when it does not fit the line buffer or
// would not read back as one line.
bool formatLine(const Entry& entry, FixedString<512>* line)
{
    if (hasLineBreak(entry.key) || hasLineBreak(entry.value))
        return false;
    if (!fitsOneLine(entry.key.length(), entry.value.c_str(), entry.value.length()))
        return false;
    const bool quoted = needsQuotes(entry.value.c_str(), entry.value.length());
    // Printed rather than filled in by markers, so that a marker inside a
    // key or value stays text.
    if (quoted)
        line->format("%s\t= \"%s\"\r\n", entry.key.c_str(), entry.value.c_str());
    else
        line->format("%s\t= %s\r\n", entry.key.c_str(), entry.value.c_str());
    return true;
}

} // namespace

bool save(filesystem::StorageFile* file)
{
    if (!file)
        return false;
    if (file->isOpen())
        file->close();

    String folder = filesystem::directoryOf(file->path());
    filesystem::normalizePath(folder);
    if (!folder.empty())
        filesystem::createDirectoriesOf(folder);
    filesystem::ReplacingFile replacing(file->path());
    if (!replacing.open())
        return false;

    // An entry that cannot be written is left out, and the rest still
    // saved; a failed write on the disk keeps the old file instead.
    bool skipped = false;
    for (Node* head : g_table) {
        Node* node = head;
        while (node && node->next)
            node = node->next;
        // Newest entry first.
        for (; node; node = node->previous) {
            FixedString<512> line;
            if (!formatLine(*entryOf(node), &line))
                skipped = true;
            else if (!replacing.file().write(line.c_str(), line.length()))
                return false;
        }
    }
    if (!replacing.commit() || skipped)
        return false;
    g_dirty = 0;
    return true;
}

} // namespace velmara::app::inifile
