// Command-line text and splitting. GetCommandLineW quotes exactly so that
// CommandLineToArgvW gives back the arguments main received.
#include "platform/window/CommandLine.h"

#include "platform/system/LastError.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace platform {

namespace {

// GetCommandLineW returns a pointer into this string; it stays valid until setCommandLine rebuilds
// it.
std::u16string g_commandLine;
// Makes the build happen once, either eagerly through setCommandLine or lazily on the first
// GetCommandLineW.
bool g_commandLineSet = false;

// This is a lenient UTF-8 decode: each bad sequence becomes U+FFFD instead of failing. Example: a
// lone 0x80 byte gives U+FFFD.
std::u16string wideOf(const char* text)
{
    std::u16string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (s[i] != 0) {
        uint32_t c = s[i++];
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && extra == 0) {
            out += u'\uFFFD';
            continue;
        }
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        bool bad = false;
        for (int k = 0; k < extra; ++k) {
            // A terminator inside a sequence fails this test, since 0 & 0xC0 is 0, and i is not
            // advanced, so the byte that broke the sequence is read again as the start of the next
            // character.
            if ((s[i] & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            c = (c << 6) | (s[i++] & 0x3F);
        }
        if (bad || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += u'\uFFFD';
        } else if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// The program name is taken up to the next quote, without escapes, so it
// is only ever put in plain quotes (and cannot hold a quote itself).
void appendProgram(std::u16string& line, const std::u16string& name)
{
    line += u'"';
    for (char16_t c : name) {
        if (c != u'"')
            line += c;
    }
    line += u'"';
}

// An empty argument is quoted so that it comes back from split as an empty argument rather than
// vanishing.
void appendArgument(std::u16string& line, const std::u16string& arg)
{
    line += u' ';
    bool plain = !arg.empty() && arg.find_first_of(u" \t\n\v\"") == std::u16string::npos;
    if (plain) {
        line += arg;
        return;
    }
    line += u'"';
    // Backslashes are counted and held back because they mean something only before a quote: n of
    // them before a quote become 2n + 1, and before the closing quote 2n. Example: a\"b is written
    // as "a\\\"b", and split turns that back into a\"b.
    size_t backslashes = 0;
    for (char16_t c : arg) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            line.append(backslashes * 2 + 1, u'\\');
        } else {
            line.append(backslashes, u'\\');
        }
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, u'\\');
    line += u'"';
}

// The first argument is the program name, so its quoting rules differ from those of the rest.
void build(const std::vector<std::string>& args)
{
    g_commandLine.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        if (i == 0)
            appendProgram(g_commandLine, wideOf(args[i].c_str()));
        else
            appendArgument(g_commandLine, wideOf(args[i].c_str()));
    }
}

std::vector<std::string> processArguments()
{
    std::vector<std::string> args;
    // /proc/self/cmdline holds each argument followed by a NUL; if it cannot be opened, the list
    // is empty and so is the line.
    FILE* f = std::fopen("/proc/self/cmdline", "rb");
    if (f == nullptr)
        return args;
    std::string current;
    int c;
    // Bytes after the last NUL are dropped.
    while ((c = std::fgetc(f)) != EOF) {
        if (c == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(c);
        }
    }
    std::fclose(f);
    return args;
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// s must not be null; CommandLineToArgvW checks this before calling.
std::vector<std::u16string> split(const char16_t* s)
{
    std::vector<std::u16string> args;
    size_t i = 0;
    // The program name: quoted up to the next quote, or up to white space.
    std::u16string name;
    if (s[0] == u'"') {
        for (i = 1; s[i] != 0 && s[i] != u'"'; ++i)
            name += s[i];
        if (s[i] == u'"')
            ++i;
    } else {
        for (; s[i] != 0 && !isSpace(s[i]); ++i)
            name += s[i];
    }
    args.push_back(name);
    for (;;) {
        while (isSpace(s[i]))
            ++i;
        if (s[i] == 0)
            break;
        std::u16string arg;
        bool quoted = false;
        while (s[i] != 0 && (quoted || !isSpace(s[i]))) {
            // Example: four backslashes and a quote give two backslashes, and the quote then
            // toggles quoting; three backslashes and a quote give one backslash and a literal
            // quote; backslashes before anything else are kept as they are.
            if (s[i] == u'\\') {
                size_t n = 0;
                while (s[i] == u'\\') {
                    ++n;
                    ++i;
                }
                if (s[i] == u'"') {
                    arg.append(n / 2, u'\\');
                    if (n % 2 == 1) {
                        arg += u'"';
                        ++i;
                    }
                } else {
                    arg.append(n, u'\\');
                }
                continue;
            }
            if (s[i] == u'"') {
                // Inside quotes, a doubled quote stands for one quote.
                if (quoted && s[i + 1] == u'"') {
                    arg += u'"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += s[i++];
        }
        // A bare "" produces an empty argument here.
        args.push_back(arg);
    }
    return args;
}

} // namespace

void setCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    // A null argv gives an empty line, and a null entry becomes an empty argument, which
    // appendArgument writes as "".
    for (int i = 0; i < argc && argv != nullptr; ++i)
        args.push_back(argv[i] != nullptr ? argv[i] : "");
    build(args);
    g_commandLineSet = true;
}

LPCWSTR GetCommandLineW()
{
    if (!g_commandLineSet) {
        build(processArguments());
        g_commandLineSet = true;
    }
    return g_commandLine.c_str();
}

char16_t** CommandLineToArgvW(LPCWSTR commandLine, int* count)
{
    if (count == nullptr || commandLine == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::u16string> args;
    if (commandLine[0] == 0) {
        // An empty line stands for the program itself.
        char path[4096];
        // readlink does not terminate its result and returns -1 on failure, so the terminator goes
        // at n, or at 0 for an empty path; one byte is kept free for it.
        ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
        path[n > 0 ? n : 0] = 0;
        args.push_back(wideOf(path));
    } else {
        args = split(commandLine);
    }
    // One block: the pointer array (with a closing null) and the texts.
    size_t bytes = (args.size() + 1) * sizeof(char16_t*);
    for (auto& a : args)
        bytes += (a.size() + 1) * sizeof(char16_t);
    // Example with 8-byte pointers and the arguments "a" and "bc": 3 × 8 + 2 × 2 + 3 × 2 = 34
    // bytes, with the texts starting right after the pointer array.
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (block == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto** pointers = reinterpret_cast<char16_t**>(block);
    auto* text = reinterpret_cast<char16_t*>(block + (args.size() + 1) * sizeof(char16_t*));
    for (size_t i = 0; i < args.size(); ++i) {
        pointers[i] = text;
        std::memcpy(text, args[i].c_str(), (args[i].size() + 1) * sizeof(char16_t));
        text += args[i].size() + 1;
    }
    // The returned pointer is the start of the block, so a single LocalFree releases the array and
    // all its texts.
    pointers[args.size()] = nullptr;
    *count = static_cast<int>(args.size());
    return pointers;
}

// Frees a block from CommandLineToArgvW and returns null in every case.
HLOCAL LocalFree(HLOCAL memory)
{
    std::free(memory);
    return nullptr;
}

} // namespace platform
