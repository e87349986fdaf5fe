// The fonts of the program, loaded once by name and kept until shutdown.
#pragma once

namespace velmara::filesystem {
class File;
}

namespace velmara::video {

class Font;

using FileHook = void (*)(filesystem::File* file);

constexpr unsigned kFileHookCount = 4;

// Functions told about a file that changed; empty slots are null.
extern FileHook g_fileHooks[kFileHookCount];

// Only static operations: the cache itself is the named-resource registry.
class FontCache {
public:
    FontCache() = delete;

    // The cached font of that name, loaded on first request; null when it
    // cannot be loaded (nothing is cached, the next request tries again).
    // Callers keep the pointer and never delete it.
    static Font* get(const char* name);
    // Puts onFile into the file hooks; false when every slot is taken.
    static bool install();
    // Deletes every cached font, empties the cache and takes the hook out.
    static void clear();
    // Forgets the cached font of a changed "sym" file, so that the next
    // request loads it again.
    static void onFile(filesystem::File* file);
};

} // namespace velmara::video
