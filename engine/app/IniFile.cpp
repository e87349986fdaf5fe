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

namespace velmara::app::inifile {

Node* g_table[kBucketCount] = {};
uint8_t g_dirty = 0;
uint32_t g_changeCount = 0;

namespace {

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
    for (Node* node = g_table[bucketOf(key, length)]; node; node = node->next) {
        const String& k = entryOf(node)->key;
        if (k.length() == length && std::memcmp(k.c_str(), key, length) == 0)
            return node;
    }
    return nullptr;
}

void set(const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    // Texts end at a zero byte; one inside a damaged line cuts its token there.
    keyLength = strnlen(key, keyLength);
    valueLength = strnlen(value, valueLength);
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
    Node* node = new Node{entry->key.c_str(), entry, nullptr, nullptr};
    Node** link = &g_table[bucketOf(key, keyLength)];
    while (*link) {
        node->previous = *link;
        link = &(*link)->next;
    }
    *link = node;
    g_dirty = 1;
    ++g_changeCount;
}

const String* valueOf(const char* key)
{
    const Node* node = findValue(key);
    return node ? &entryOf(node)->value : nullptr;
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
    set(key.begin, size_t(key.end - key.begin), value.begin, size_t(value.end - value.begin));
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

bool needsQuotes(const String& value)
{
    for (unsigned i = 0; i < value.length(); ++i) {
        const char c = value[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=' || c == ';')
            return true;
    }
    return false;
}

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
    const bool quoted = needsQuotes(entry.value);
    // Key, tab, "= ", the value with its quotes, CR LF and the terminator.
    const size_t needed = size_t(entry.key.length()) + entry.value.length() + (quoted ? 7 : 5) + 1;
    if (needed > FixedString<512>::capacity())
        return false;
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
