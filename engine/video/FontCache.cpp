// The font cache over the named-resource registry, and its file hook.
#include "engine/video/FontCache.h"

#include "engine/filesystem/File.h"
#include "engine/filesystem/Path.h"
#include "engine/video/Font.h"
#include "engine/video/NamedResources.h"

#include <cstring>
#include <new>

namespace velmara::video {

// Every slot starts null, that is, empty.
FileHook g_fileHooks[kFileHookCount] = {};

Font* FontCache::get(const char* name)
{
    if (NamedResource* entry = findNamedResource(name))
        return static_cast<Font*>(entry->value);
    Font* font = Font::load(name);
    if (!font)
        return nullptr;
    // If the entry cannot be allocated, the font is deleted, so a failed request leaves nothing
    // cached.
    auto* entry = new (std::nothrow) NamedResource{font->name().c_str(), font, nullptr, nullptr};
    if (!entry) {
        deleteFont(font);
        return nullptr;
    }
    registerNamedResource(entry);
    return font;
}

bool FontCache::install()
{
    // The first pass makes install idempotent: a second call finds the hook and takes no other
    // slot.
    for (FileHook hook : g_fileHooks) {
        if (hook == &FontCache::onFile)
            return true;
    }
    for (FileHook& hook : g_fileHooks) {
        if (!hook) {
            hook = &FontCache::onFile;
            return true;
        }
    }
    // trace: no free file hook
    return false;
}

void FontCache::clear()
{
    // Walks each bucket's chain and deletes every font before the registry is emptied.
    for (NamedResource* head : g_namedResources) {
        for (NamedResource* entry = head; entry; entry = entry->next)
            deleteFont(static_cast<Font*>(entry->value));
    }
    clearNamedResources();
    // Only slots holding onFile are cleared; other hooks stay.
    for (FileHook& hook : g_fileHooks) {
        if (hook == &FontCache::onFile)
            hook = nullptr;
    }
}

void FontCache::onFile(filesystem::File* file)
{
    // The extension is compared case-sensitively; any other file, the atlas included, leaves the
    // cache unchanged.
    if (!file || std::strcmp(filesystem::getExtension(file->path()), "sym") != 0)
        return;
    // A font loaded under a name with a directory or an extension is keyed by that whole text, so
    // this bare file name finds it only when the two are the same.
    const String name = filesystem::getFileNameWithoutExtension(file->path());
    NamedResource* entry = findNamedResource(name.c_str());
    if (!entry)
        return;
    Font* font = static_cast<Font*>(entry->value);
    // The entry's key is the font's own name: unlink it before the font goes.
    removeNamedResource(name.c_str());
    deleteFont(font);
}

} // namespace velmara::video
