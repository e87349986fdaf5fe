// Writers of the generated media: RGBA pictures as PNG or JPEG, texture
// atlas descriptions, bitmap font descriptions, and sounds as Ogg Vorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// Top row first, four bytes R, G, B, A per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Picture() = default;
    Picture(int w, int h, uint32_t argb);
    void fillRect(int x, int y, int w, int h, uint32_t argb);
    void fillCircle(int cx, int cy, int radius, uint32_t argb);
    // A frame of one pixel inside the rectangle.
    void outline(int x, int y, int w, int h, uint32_t argb);
    // Copies the other picture's pixels with its top-left corner at (x, y),
    // clipped to this picture.
    void blit(const Picture& other, int x, int y);
    uint32_t argbAt(int x, int y) const;
};

bool writePng(const std::string& path, const Picture& picture);
bool writeJpeg(const std::string& path, const Picture& picture, int quality);
// Uncompressed A8R8G8B8 with no mip levels.
bool writeDds(const std::string& path, const Picture& picture);

struct AtlasFrame {
    std::string name;
    int x, y, width, height;
    // Where the frame is drawn relative to the sprite's position: minus the
    // frame's origin.
    int offsetX = 0, offsetY = 0;
};
// A named run of frames (indices into the atlas's frames) played at fps;
// tags mark positions within the run.
struct AtlasAnimation {
    std::string name;
    double fps = 10.0;
    std::vector<unsigned> frames;
    std::vector<unsigned> tags;
};
// A ".tai" description, version 1, of those frames and animations.
bool writeAtlasDescription(const std::string& path, const std::vector<AtlasFrame>& frames,
                           const std::vector<AtlasAnimation>& animations = {});

// A font description: the characters of each glyph frame, one word per
// frame, as little-endian UTF-16 without a byte-order mark.
bool writeFontDescription(const std::string& path, const std::u16string& words);

// Interleaved 16-bit stereo as Ogg Vorbis.
bool writeOgg(const std::string& path, const std::vector<int16_t>& stereo, uint32_t rate);

bool writeText(const std::string& path, const std::string& text);
// Makes every folder on the way to path.
bool makeParents(const std::string& path);

} // namespace datagen
