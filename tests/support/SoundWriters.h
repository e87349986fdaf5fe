// Sound files built in memory: PCM WAV files in the 44-byte layout and Ogg
// Vorbis files encoded with libvorbisenc, with a plain decode of the latter
// to compare the engine's reader with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A WAV file: "RIFF", its size, "WAVE", a 16-byte fmt chunk (PCM), "data"
// and the sample bytes as given (8-bit unsigned or 16-bit little-endian).
std::vector<uint8_t> makeWav(uint16_t channels, uint16_t bits, uint32_t samplesPerSecond,
                             const std::vector<uint8_t>& sampleBytes);
// 16-bit samples, interleaved, as little-endian bytes.
std::vector<uint8_t> pcm16Bytes(const std::vector<int16_t>& samples);

// A sine of the given frequency, interleaved, each channel a quarter turn
// behind the one before, at the given peak.
std::vector<int16_t> sineWave(uint16_t channels, uint32_t samplesPerSecond, uint32_t frames, double frequency,
                              double peak);

// An Ogg Vorbis stream of the interleaved 16-bit samples; empty when the
// encoder refuses the settings. `serial` names the logical stream, so that
// two streams may be chained by putting their bytes one after the other.
std::vector<uint8_t> makeOgg(uint16_t channels, uint32_t samplesPerSecond, const std::vector<int16_t>& samples,
                             int serial = 1);

// Every sample of an Ogg Vorbis stream decoded straight from memory with
// vorbisfile, as 16-bit little-endian signed interleaved values; false when
// the stream does not open.
struct OggDecode {
    int channels = 0;
    long rate = 0;
    std::vector<int16_t> samples;
};
bool decodeOgg(const std::vector<uint8_t>& bytes, OggDecode& result);

inline std::string asString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace testsupport
