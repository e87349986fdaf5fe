// libFuzzer target: the sound readers over arbitrary bytes, from the header
// to the last frame each reports.
#include "engine/sound/OGGSoundReader.h"
#include "engine/sound/WAVSoundReader.h"
#include "tests/support/MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Enough for every frame a valid header can claim in a small input; an Ogg
// stream may claim more than it holds, so its decode is capped.
constexpr uint32_t kMaxFrames = 1u << 18;

void decode(velmara::sound::ISoundReader& reader, const uint8_t* data, size_t size)
{
    velmara::test::MemoryFile file("sounds/fuzz", data, size);
    file.open();
    velmara::sound::SoundFormat format;
    if (!reader.open(&file, &format))
        return;
    const uint32_t frames = format.length < kMaxFrames ? format.length : kMaxFrames;
    std::vector<uint8_t> samples(size_t(frames) * format.channels * format.bitsPerSample / 8 + 1);
    reader.read(&file, &format, samples.data(), 0, frames);
    if (frames > 2)
        reader.read(&file, &format, samples.data(), frames / 2, frames - frames / 2);
    reader.close(&format);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    velmara::sound::WAVSoundReader wav;
    velmara::sound::OGGSoundReader ogg;
    decode(wav, data, size);
    decode(ogg, data, size);
    return 0;
}
