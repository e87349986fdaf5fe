// The Ogg Vorbis reader over vorbisfile.
#include "engine/sound/OGGSoundReader.h"

#include "engine/filesystem/File.h"
#include "engine/sound/Trace.h"

#include <vorbis/vorbisfile.h>

#include <climits>
#include <new>

namespace velmara::sound {

// The list has one extension; the literal's own terminating zero ends the list.
OGGSoundReader::OGGSoundReader() : ISoundReader("ogg\0") {}

size_t OGGSoundReader::readCallback(void* buffer, size_t size, size_t count, void* source)
{
    auto* file = static_cast<filesystem::File*>(source);
    if (!buffer || !file)
        return 0;
    // Reads are clipped to what is left of the file. Worked: size 1, count 4096 and 100 bytes left
    // give 100. Comparing count with left / size avoids forming a product that could overflow.
    const uint32_t left = file->position() < file->size() ? file->size() - file->position() : 0;
    size_t bytes = left;
    if (size == 0 || count <= left / size)
        bytes = size * count;
    // Size 0, count 0 or the end of the file all give 0, which vorbisfile takes as the end of the
    // stream.
    if (bytes == 0)
        return 0;
    // A failed read hands the decoder nothing rather than stale memory.
    const uint32_t before = file->position();
    if (!file->read(buffer, static_cast<uint32_t>(bytes)))
        return 0;
    // The value returned is how far the position moved, in bytes.
    return file->position() - before;
}

int OGGSoundReader::seekCallback(void* source, int64_t offset, int whence)
{
    auto* file = static_cast<filesystem::File*>(source);
    if (!file)
        return -1;
    int64_t base;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = file->position(); break;
    case SEEK_END: base = file->size(); break;
    default: return -1;
    }
    // Rejects targets that would overflow or fall before byte 0. Targets past the end of the file
    // are rejected just below.
    if (offset > INT64_MAX - base || offset < -base)
        return -1;
    const int64_t target = base + offset;
    if (target > int64_t{file->size()})
        return -1;
    return file->seek(static_cast<uint32_t>(target)) ? 0 : -1;
}

int OGGSoundReader::closeCallback(void* source)
{
    // The file is not closed here; fillBuffer closes it after decoding.
    return source ? 0 : -1;
}

long OGGSoundReader::tellCallback(void* source)
{
    auto* file = static_cast<filesystem::File*>(source);
    return file ? static_cast<long>(file->position()) : -1;
}

bool OGGSoundReader::open(filesystem::File* file, SoundFormat* format)
{
    if (!file || !format || !file->seek(0))
        return false;
    const ov_callbacks callbacks = {readCallback, seekCallback, closeCallback, tellCallback};
    // Made in its final place: the open decoder holds pointers into itself.
    auto* decoder = new (std::nothrow) OggVorbis_File{};
    if (!decoder)
        return false;
    if (ov_open_callbacks(file, decoder, nullptr, 0, callbacks) != 0) {
        // A failed open has already cleared the decoder.
        delete decoder;
        return false;
    }
    const vorbis_info* info = ov_info(decoder, -1);
    if (!info) {
        ov_clear(decoder);
        delete decoder;
        return false;
    }
    int64_t length = 0;
    // The length is the sum of the PCM frames of every logical stream. A stream that cannot seek
    // gives length 0.
    if (ov_seekable(decoder)) {
        const long links = ov_streams(decoder);
        for (long link = 0; link < links; ++link)
            length += ov_pcm_total(decoder, static_cast<int>(link));
    }
    // A sound longer than a frame count can name is as good as none.
    if (length < 0 || length > int64_t{UINT32_MAX})
        length = 0;

    format->channels = static_cast<uint32_t>(info->channels);
    format->samplesPerSecond = static_cast<uint32_t>(info->rate);
    // Always 16 bits, to match the 2-byte words that read asks ov_read for.
    format->bitsPerSample = 16;
    format->length = static_cast<uint32_t>(length);
    format->reader = this;
    format->state = decoder;
    return true;
}

void OGGSoundReader::close(SoundFormat* format)
{
    if (!format || !format->state)
        return;
    auto* decoder = static_cast<OggVorbis_File*>(format->state);
    ov_clear(decoder);
    delete decoder;
    format->state = nullptr;
}

int32_t OGGSoundReader::read(filesystem::File*, SoundFormat* format, void* destination, uint32_t firstFrame,
                             uint32_t frameCount)
{
    if (!format || !format->state || !destination)
        return OV_EINVAL;
    auto* decoder = static_cast<OggVorbis_File*>(format->state);
    // Each read seeks first, so firstFrame is absolute whatever earlier reads did.
    const int seeked = ov_pcm_seek(decoder, firstFrame);
    if (seeked != 0)
        return seeked;
    // Worked: 16-bit stereo is 4 bytes per frame, so 1000 frames ask for 4000 bytes.
    const uint64_t bytes = uint64_t{format->bitsPerSample} * format->channels * frameCount / 8;
    char* out = static_cast<char*>(destination);
    uint64_t done = 0;
    int link = 0;
    while (done < bytes) {
        const uint64_t missing = bytes - done;
        // ov_read takes an int length, so each call asks for at most INT_MAX bytes and the loop
        // continues until all are decoded.
        const int ask = missing > INT_MAX ? INT_MAX : static_cast<int>(missing);
        // The arguments ask for little-endian, 2-byte, signed samples.
        const long got = ov_read(decoder, out + done, ask, 0, 2, 1, &link);
        if (got <= 0) {
            // The end of the stream or a damaged part: the rest stays as it was.
            trace("velmara::sound::OGGSoundReader::read");
            break;
        }
        done += static_cast<uint64_t>(got);
    }
    // A short decode still returns 0. Only a failed seek or a missing argument gives an error
    // code.
    return 0;
}

} // namespace velmara::sound
