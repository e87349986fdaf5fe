// Feeds arbitrary bytes to the level loader as a level file served from
// memory, one stage per call as the loading screen runs it, then starts the
// level and clears it.
#include "engine/filesystem/IProvider.h"
#include "engine/filesystem/Providers.h"
#include "game/level/Level.h"
#include "tests/support/MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using velmara::String;
using velmara::test::MemoryFile;

class FuzzProvider : public velmara::filesystem::IProvider {
public:
    velmara::filesystem::File* find(const String& path) override
    {
        return file != nullptr && file->path() == path ? file.get() : nullptr;
    }
    velmara::filesystem::File* first() override { return nullptr; }
    velmara::filesystem::File* next(velmara::filesystem::File*) override { return nullptr; }

    std::unique_ptr<MemoryFile> file;
};

FuzzProvider* setUp()
{
    static FuzzProvider s_provider;
    velmara::filesystem::addProvider(&s_provider);
    return &s_provider;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzProvider* s_provider = setUp();
    const String path("levels/lvl01.xml");
    s_provider->file = std::make_unique<MemoryFile>(path.c_str(), std::vector<uint8_t>(data, data + size));

    ruvo::Level level;
    pugi::xml_document* document = nullptr;
    float progress = 0.0f;
    // Eleven stages load a level; a few more calls show that a loaded level
    // stays as it is.
    bool loaded = true;
    for (int call = 0; call < 14 && loaded; ++call)
        loaded = level.loadByIterations(&path, &document, &progress);
    ruvo::Level::destroyDocument(&document);
    if (loaded && progress >= 1.0f)
        level.start();
    level.clear();
    return 0;
}
