// Path text operations.
#include "engine/filesystem/Path.h"

#include <cstring>
#include <string>
#include <utility>

namespace velmara::filesystem {

namespace {

void storeText(String& path, const std::string& text)
{
    path.assign(text.c_str(), static_cast<unsigned>(text.size()));
}

// Resolves the "/../" steps of text. A step undoes the component before it
// unless that component is itself "..", "." or a drive ("c:"), which
// cannot be stepped out of; a step at the very start stays.
void resolveParentSteps(std::string& text)
{
    size_t from = 0;
    for (;;) {
        size_t step = text.find("/../", from);
        if (step == std::string::npos)
            return;
        // A "/../" at the very start has no component before it, so it is kept and the search
        // moves past it.
        if (step == 0) {
            from = step + 3;
            continue;
        }
        size_t slash = text.rfind('/', step - 1);
        size_t start = slash == std::string::npos ? 0 : slash + 1;
        std::string component = text.substr(start, step - start);
        // Example: in "c:/../x" the component "c:" stays; in "a/b/../x" the component "b" goes,
        // giving "a/x". An empty component, as in "a//../x", also stays.
        if (component == ".." || component == "." || component.empty() || component.back() == ':') {
            from = step + 3;
            continue;
        }
        if (slash == std::string::npos)
            text.erase(0, step + 4);  // 'a/../x' becomes 'x'
        else
            text.erase(slash, step + 3 - slash);  // '/a/../x' becomes '/x'
        // The search restarts from the beginning because a removal can bring an earlier step into
        // reach: "a/b/../../x" becomes "a/../x" and then "x".
        from = 0;
    }
}

} // namespace

void normalizePath(String& path)
{
    std::string text(path.c_str(), path.length());
    for (char& c : text) {
        if (c == '\\')
            c = '/';
    }
    // Only a lower-case letter followed by ":/" changes: "c:/x" becomes "C:/x", while "c:x" stays
    // as it is.
    if (text.size() >= 3 && text[1] == ':' && text[2] == '/' && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    storeText(path, text);
}

void resolveDotDot(String& path)
{
    std::string text(path.c_str(), path.length());
    // Only one leading "./" is dropped, so "././a" keeps its second "./" until the "/./" pass
    // below.
    if (text.size() > 1 && text.compare(0, 2, "./") == 0)
        text.erase(0, 2);
    // A path made only of slashes, such as "/", ends up empty.
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    // Each pass drops one slash of a doubled pair, so "a///b" takes two passes to become "a/b".
    for (size_t at; (at = text.find("//")) != std::string::npos;)
        text.erase(at, 1);
    // Erasing the two characters "/." leaves the following slash, so "a/./b" becomes "a/b".
    for (size_t at; (at = text.find("/./")) != std::string::npos;)
        text.erase(at, 2);
    resolveParentSteps(text);
    storeText(path, text);
}

void appendPath(String& path, const String& component)
{
    if (component.empty())
        return;
    if (path.empty()) {
        path = component;
    } else {
        char last = path[path.length() - 1];
        char first = component[0];
        // No separator is added when either side already has one; a leading backslash counts
        // because normalizePath below turns it into "/".
        if (last != '/' && first != '/' && first != '\\')
            path.append('/');
        path.append(component);
    }
    normalizePath(path);
    // Normalising first matters: resolveDotDot searches only for "/", so backslashes must already
    // be converted.
    resolveDotDot(path);
}

String combinePath(const String& path, const String& component)
{
    String result(path);
    appendPath(result, component);
    return result;
}

String joinPath(const String& path, const String& component)
{
    return combinePath(path, component);
}

String takePath(String& source)
{
    // Clearing after the move leaves source empty, whatever state a moved-from String is in.
    String result(std::move(source));
    source.clear();
    normalizePath(result);
    return result;
}

const char* findFileName(const String& path)
{
    const char* text = path.c_str();
    const char* slash = std::strrchr(text, '/');
    return slash ? slash + 1 : text;
}

String directoryOf(const String& path)
{
    const char* text = path.c_str();
    const char* slash = std::strrchr(text, '/');
    if (!slash)
        return String();
    // The length includes the slash, so "a/b.txt" gives "a/".
    return String(text, static_cast<unsigned>(slash - text + 1));
}

const char* getExtension(const String& path)
{
    // The first dot of the name is used, so "x.tar.gz" gives "tar.gz", while a dot in a folder
    // name is ignored.
    const char* dot = std::strchr(findFileName(path), '.');
    return dot ? dot + 1 : "";
}

void replaceExtension(String& path, const char* extension)
{
    const char* name = findFileName(path);
    // A path ending in "/" has an empty name and is left unchanged.
    if (path.empty() || *name == 0)
        return;
    const char* dot = std::strchr(name, '.');
    // keep counts the characters before the name's first dot, or the whole path when it has none;
    // "d/a.b.c" with "txt" becomes "d/a.txt".
    unsigned keep = static_cast<unsigned>((dot ? dot : name + std::strlen(name)) - path.c_str());
    std::string text(path.c_str(), keep);
    if (extension && *extension) {
        if (*extension != '.')
            text += '.';
        text += extension;
    }
    storeText(path, text);
}

String getFileNameWithoutExtension(const String& path)
{
    const char* name = findFileName(path);
    const char* dot = std::strchr(name, '.');
    // Cut at the first dot as getExtension is, so "a.tar.gz" gives "a".
    unsigned length = static_cast<unsigned>(dot ? dot - name : std::strlen(name));
    return String(name, length);
}

} // namespace velmara::filesystem
