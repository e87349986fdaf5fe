// Feeds arbitrary bytes to the comics player as a comics file served from
// memory, then plays it through: a few updates with clicks between them
// until it has run past its last picture, and a draw of each state.
#include "engine/filesystem/Providers.h"
#include "engine/input/Mouse.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/ui/Comics.h"
#include "engine/filesystem/IProvider.h"
#include "tests/support/MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using velmara::String;

// The one file of this input: the comics.
class FuzzProvider : public velmara::filesystem::IProvider {
public:
    velmara::filesystem::File* find(const String& path) override
    {
        return file != nullptr && file->path() == path ? file.get() : nullptr;
    }
    velmara::filesystem::File* first() override { return nullptr; }
    velmara::filesystem::File* next(velmara::filesystem::File*) override { return nullptr; }

    std::unique_ptr<velmara::test::MemoryFile> file;
};

FuzzProvider* setUp()
{
    static FuzzProvider s_provider;
    velmara::filesystem::addProvider(&s_provider);
    ruvo::g_renderTargetWidth = 1280;
    return &s_provider;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzProvider* s_provider = setUp();
    const String path("comics/lvl01.xml");
    s_provider->file = std::make_unique<velmara::test::MemoryFile>(path.c_str(), std::vector<uint8_t>(data, data + size));

    ruvo::Comics comics;
    if (!comics.load(path))
        return 0;
    comics.advance();
    for (int step = 0; step < 64 && !comics.finished; ++step) {
        comics.update(0.3f);
        comics.draw();
        velmara::input::mouse::addButtonEvent(velmara::input::mouse::BUTTON_LEFT, 0);
    }
    velmara::input::mouse::resetState();
    comics.stop();
    return 0;
}
