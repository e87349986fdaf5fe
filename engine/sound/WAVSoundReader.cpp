// The WAV reader: a header checked field by field, then raw PCM frames.
#include "engine/sound/WAVSoundReader.h"

#include "engine/filesystem/File.h"

#include <cstring>

namespace velmara::sound {

namespace {

uint32_t le32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

uint16_t le16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// Files report success for a read cut short by the end, so the position
// tells whether every byte came.
bool readWhole(filesystem::File* file, void* buffer, uint32_t count)
{
    const uint32_t before = file->position();
    return file->read(buffer, count) && file->position() - before == count;
}

} // namespace

WAVSoundReader::WAVSoundReader() : ISoundReader("wav\0") {}

bool WAVSoundReader::open(filesystem::File* file, SoundFormat* format)
{
    if (!file || !format || !file->seek(0))
        return false;
    uint8_t riff[12];
    if (!readWhole(file, riff, sizeof(riff)) || std::memcmp(riff, "RIFF", 4) != 0 ||
        uint64_t{le32(riff + 4)} + 8 != file->size() || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;

    uint8_t fmt[24];
    if (!readWhole(file, fmt, sizeof(fmt)) || std::memcmp(fmt, "fmt ", 4) != 0)
        return false;
    const uint32_t fmtSize = le32(fmt + 4);
    const uint16_t tag = le16(fmt + 8);
    const uint16_t channels = le16(fmt + 10);
    const uint32_t samplesPerSecond = le32(fmt + 12);
    const uint16_t blockAlign = le16(fmt + 20);
    const uint16_t bits = le16(fmt + 22);
    if ((fmtSize != 16 && fmtSize != 18 && fmtSize != 40) || tag != 1 || (channels != 1 && channels != 2) ||
        (bits != 8 && bits != 16) || blockAlign < channels * bits / 8)
        return false;

    uint8_t data[8];
    if (!readWhole(file, data, sizeof(data)) || std::memcmp(data, "data", 4) != 0)
        return false;
    // The size sets the frame count, and with it the sound's buffer and the
    // length of every later read: it must not claim more than the file has.
    const uint32_t dataSize = le32(data + 4);
    if (uint64_t{dataSize} + kDataOffset > file->size())
        return false;

    format->channels = channels;
    format->samplesPerSecond = samplesPerSecond;
    format->bitsPerSample = bits;
    format->length = dataSize / blockAlign;
    format->reader = this;
    format->state = nullptr;
    return true;
}

int32_t WAVSoundReader::read(filesystem::File* file, SoundFormat* format, void* destination, uint32_t firstFrame,
                             uint32_t frameCount)
{
    if (!file || !format || !destination)
        return 0;
    const uint64_t bytesPerFrame = uint64_t{format->bitsPerSample / 8} * format->channels;
    const uint64_t offset = kDataOffset + uint64_t{firstFrame} * bytesPerFrame;
    const uint64_t bytes = uint64_t{frameCount} * bytesPerFrame;
    if (offset > UINT32_MAX || bytes > UINT32_MAX)
        return 0;
    if (!file->seek(static_cast<uint32_t>(offset)))
        return 0;
    return file->read(destination, static_cast<uint32_t>(bytes)) ? 1 : 0;
}

} // namespace velmara::sound
