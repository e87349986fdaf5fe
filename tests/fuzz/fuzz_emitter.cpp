// Feeds arbitrary bytes to the emitter loader as the binary form of an
// ".emt" file (its four magic bytes in front), then runs what a loaded
// emitter does: start, prewarm when asked, updates that spawn, move and
// write vertices. An atlas named "a" of four frames and two animations is
// at hand for the header's name, frame and animator records to reach.
#include "engine/filesystem/IProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/core/Random.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TexturesManager.h"
#include "tests/support/MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using velmara::String;
using velmara::test::MemoryFile;

class FuzzProvider : public velmara::filesystem::IProvider {
public:
    velmara::filesystem::File* find(const String& path) override
    {
        for (auto& file : files) {
            if (file->path() == path)
                return file.get();
        }
        return nullptr;
    }
    velmara::filesystem::File* first() override { return nullptr; }
    velmara::filesystem::File* next(velmara::filesystem::File*) override { return nullptr; }

    std::vector<std::unique_ptr<MemoryFile>> files;
};

FuzzProvider* setUp()
{
    static velmara::video::TGAImageReader s_reader;
    static FuzzProvider s_provider;
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 2;
    tga[12] = 4;
    tga[14] = 4;
    tga[16] = 32;
    tga[17] = 0x20;
    tga.resize(18 + 64, 0x80);
    const std::string tai = "<texture_atlas version=\"1\">"
                            "<image x=\"0\" y=\"0\" width=\"2\" height=\"2\"/>"
                            "<image x=\"2\" y=\"0\" width=\"2\" height=\"2\"/>"
                            "<image x=\"0\" y=\"2\" width=\"2\" height=\"2\"/>"
                            "<image x=\"2\" y=\"2\" width=\"2\" height=\"2\"/>"
                            "<animation name=\"s\" frames_count=\"3\" frames=\"3 9 1\"/>"
                            "<animation name=\"e\" frames_count=\"0\"/>"
                            "</texture_atlas>";
    s_provider.files.push_back(std::make_unique<MemoryFile>("particles/a.tga", tga));
    s_provider.files.push_back(
        std::make_unique<MemoryFile>("particles/a.tai", std::vector<uint8_t>(tai.begin(), tai.end())));
    s_provider.files.push_back(std::make_unique<MemoryFile>("particles/f.emt", std::vector<uint8_t>{}));
    velmara::filesystem::addProvider(&s_provider);
    velmara::video::texturesmanager::registerImageReader(&s_reader);
    return &s_provider;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzProvider* s_provider = setUp();
    std::vector<uint8_t> bytes = {0x00, 0x65, 0x6D, 0x74};
    bytes.insert(bytes.end(), data, data + size);
    auto& slot = s_provider->files.back();
    slot = std::make_unique<MemoryFile>("particles/f.emt", std::move(bytes));

    velmara::math::setRandomSeed(1);
    velmara::particlesystem::Emitter emitter;
    if (!emitter.load("particles/f.emt"))
        return 0;
    emitter.position = {100.0f, 100.0f};
    emitter.active = 1;
    // Prewarming is 256 updates: only small emitters, to keep runs quick.
    if ((emitter.flags & velmara::particlesystem::Emitter::kPrewarm) && emitter.maxParticles <= 64)
        emitter.prewarm();
    for (float dt : {0.0f, 0.016f, 0.25f, 1.0f, 0.016f})
        emitter.update(dt);
    return 0;
}
