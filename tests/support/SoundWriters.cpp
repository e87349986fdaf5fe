// Sound file builders for the sound tests.
#include "tests/support/SoundWriters.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>

namespace testsupport {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    // Low byte first, so 0x12345678 is written as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void putText(std::vector<uint8_t>& out, const char* text)
{
    // Copies the characters only and never the terminating null, as the four-letter chunk tags
    // require.
    out.insert(out.end(), text, text + std::strlen(text));
}

void appendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    // An Ogg page goes out on disk as its header bytes followed by its body bytes.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// A read cursor over a byte vector, handed to vorbisfile as its data source.
struct MemoryStream {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

size_t memoryRead(void* buffer, size_t size, size_t count, void* source)
{
    auto* stream = static_cast<MemoryStream*>(source);
    const size_t left = stream->bytes->size() - stream->position;
    // The copy is clamped to the bytes left in the vector, so a read at the end copies and returns
    // 0. The result is a byte count, not an item count.
    size_t n = size * count;
    if (n > left)
        n = left;
    std::memcpy(buffer, stream->bytes->data() + stream->position, n);
    stream->position += n;
    return n;
}

int memorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* stream = static_cast<MemoryStream*>(source);
    // Any whence other than SEEK_SET or SEEK_CUR counts from the end of the data.
    const ogg_int64_t base = whence == SEEK_SET ? 0
        : whence == SEEK_CUR                    ? ogg_int64_t(stream->position)
                                                : ogg_int64_t(stream->bytes->size());
    const ogg_int64_t target = base + offset;
    // A target before the start or past the end fails with -1 and leaves the position where it
    // was.
    if (target < 0 || target > ogg_int64_t(stream->bytes->size()))
        return -1;
    stream->position = size_t(target);
    return 0;
}

long memoryTell(void* source)
{
    return long(static_cast<MemoryStream*>(source)->position);
}

} // namespace

std::vector<uint8_t> makeWav(uint16_t channels, uint16_t bits, uint32_t samplesPerSecond,
                             const std::vector<uint8_t>& sampleBytes)
{
    std::vector<uint8_t> out;
    // One frame holds one sample per channel; for example 2 channels of 16 bits give a block of 4
    // bytes and, at 44100 Hz, a byte rate of 176400.
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    putText(out, "RIFF");
    // The RIFF size is 36 plus the data size. That is 4 bytes for "WAVE", 24 for the fmt chunk
    // with its header and 8 for the data chunk header.
    put32(out, uint32_t(36 + sampleBytes.size()));
    putText(out, "WAVE");
    putText(out, "fmt ");
    put32(out, 16);
    // Format tag 1 marks uncompressed PCM.
    put16(out, 1);
    put16(out, channels);
    put32(out, samplesPerSecond);
    put32(out, samplesPerSecond * blockAlign);
    put16(out, blockAlign);
    put16(out, bits);
    putText(out, "data");
    put32(out, uint32_t(sampleBytes.size()));
    out.insert(out.end(), sampleBytes.begin(), sampleBytes.end());
    return out;
}

std::vector<uint8_t> pcm16Bytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    for (int16_t sample : samples)
        put16(out, static_cast<uint16_t>(sample));
    return out;
}

std::vector<int16_t> sineWave(uint16_t channels, uint32_t samplesPerSecond, uint32_t frames, double frequency,
                              double peak)
{
    std::vector<int16_t> out;
    out.reserve(size_t(frames) * channels);
    const double pi = std::acos(-1.0);
    for (uint32_t frame = 0; frame < frames; ++frame)
        for (uint16_t channel = 0; channel < channels; ++channel)
            out.push_back(static_cast<int16_t>(
                std::lround(peak * std::sin(2.0 * pi * frequency * frame / samplesPerSecond - channel * pi / 2))));
    return out;
}

std::vector<uint8_t> makeOgg(uint16_t channels, uint32_t samplesPerSecond, const std::vector<int16_t>& samples,
                             int serial)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // VBR quality 0.6; when the encoder rejects the channel count or rate, the info is freed and
    // an empty vector is returned.
    if (vorbis_encode_init_vbr(&info, channels, long(samplesPerSecond), 0.6f) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // The flush puts the three headers on pages of their own before any audio is encoded.
    while (ogg_stream_flush(&stream, &page))
        appendPage(out, page);

    // Integer division drops trailing samples that do not fill a whole frame.
    const size_t frames = samples.size() / channels;
    const size_t chunk = 1024;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // Chunks of at most 1024 frames; for example, 2500 frames go in as 1024, 1024 and 452, and
        // then one call with 0 ends the stream.
        const size_t n = frames - done < chunk ? frames - done : chunk;
        if (n) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i)
                for (uint16_t c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
        }
        // Zero frames tell the encoder that the stream ends.
        vorbis_analysis_wrote(&dsp, int(n));
        done += n;
        ended = n == 0;
        // Each round drains every finished block into packets, and every full page into the
        // output.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    appendPage(out, page);
            }
        }
    }
    // The final flush writes out the last, partly filled page.
    while (ogg_stream_flush(&stream, &page))
        appendPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool decodeOgg(const std::vector<uint8_t>& bytes, OggDecode& result)
{
    MemoryStream stream{&bytes, 0};
    // The close callback is null because the stream lives on this function's stack and has nothing
    // to close.
    const ov_callbacks callbacks = {memoryRead, memorySeek, nullptr, memoryTell};
    OggVorbis_File file;
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0)
        return false;
    // Chained streams are left positioned after the scan of their links.
    if (ov_seekable(&file) && ov_pcm_seek(&file, 0) != 0) {
        ov_clear(&file);
        return false;
    }
    // Link -1 gives the info of the current link, which after the seek to 0 is the first one.
    const vorbis_info* info = ov_info(&file, -1);
    result.channels = info->channels;
    result.rate = info->rate;
    result.samples.clear();
    char buffer[4096];
    int link = 0;
    for (;;) {
        // The arguments ask for little-endian (0), 16-bit (2) and signed (1) output, which matches
        // how the bytes are rebuilt below. Both 0 (end) and a negative error stop the loop, and
        // what was read so far is kept.
        const long got = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &link);
        if (got <= 0)
            break;
        // Stopping at i + 1 < got skips a lone odd byte, so it never makes a half sample.
        for (long i = 0; i + 1 < got; i += 2)
            result.samples.push_back(static_cast<int16_t>(uint8_t(buffer[i]) | uint8_t(buffer[i + 1]) << 8));
    }
    ov_clear(&file);
    return true;
}

} // namespace testsupport
