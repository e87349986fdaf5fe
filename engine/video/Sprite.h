// The drawable picture of the engine: one frame of one of its atlases at a
// time, animated by the atlases' animations.
#pragma once

#include "engine/core/Matrix.h"
#include "engine/video/Point.h"

#include <cstdint>
#include <vector>

namespace velmara::video {

class TextureAtlas;
struct AtlasAnimation;
struct AtlasFrame;

// What an update saw happen to the playing animation.
struct SpriteEvent {
    static constexpr uint32_t kEnded = 0;
    static constexpr uint32_t kTag = 1;

    uint32_t type = kEnded;
    const AtlasAnimation* animation = nullptr;
    uint32_t tag = 0;  // the tag position, for kTag only
};

// A plain value embedded in its owner; the atlases are not owned. Owners
// set the drawing fields directly and read the events after each update.
class Sprite {
public:
    static constexpr uint32_t kFlipHorizontal = 1;
    static constexpr uint32_t kFlipVertical = 2;
    static constexpr uint32_t kMaxEvents = 4;
    // Mode values: owners mark the sprites they draw in a pass of their own.
    static constexpr uint32_t kModeNormal = 0;
    static constexpr uint32_t kModeShadow = 1;

    explicit Sprite(TextureAtlas* atlas);
    Sprite(uint32_t count, TextureAtlas* const* atlases);

    // Starts over on the one atlas, every field back to its default, as a
    // newly built sprite.
    void init(TextureAtlas* atlas);
    // Starts over on the atlases in that order, as a newly built sprite.
    void assign(uint32_t count, TextureAtlas* const* atlases);

    // Frame index counted across the atlases in list order; stops the
    // animation. False, with nothing changed, beyond the last frame.
    bool setFrame(uint32_t index);
    // That frame of that atlas of the list; the animation keeps playing.
    bool selectFrame(uint32_t frame, uint32_t atlas);
    // The first atlas in list order that has the animation plays it, from
    // its first listed frame, speed times as fast as described.
    bool playAnimation(const char* name, float speed, bool loop);
    // Advances the animation by elapsed seconds; the number of events
    // written into events (0 to 4).
    uint32_t update(float elapsed);

    // Sprite-local to screen: (p - pivot) x scale x rotation + position,
    // points as row vectors.
    void getTransform(Matrix3& out) const;
    // The screen point in sprite-local pixels, truncated.
    Point toLocal(Point screen) const;
    // Whether the point lies on the current frame's rectangle, far edges
    // included.
    bool hitTest(Point screen) const;
    // Whether the sprite, drawn, shows an opaque texel of its current frame
    // at the point (flips included); without an alpha mask of its texture
    // the frame's whole rectangle counts. False while it is not drawn.
    bool opaqueAt(Point screen) const;

    // The current atlas and frame; null when the list holds no such atlas
    // or frame.
    TextureAtlas* currentAtlas() const;
    const AtlasFrame* currentFrame() const;
    bool isPlaying() const { return animation != nullptr; }
    // The horizontal flip: a sprite facing the other way.
    bool isMirrored() const { return (flipFlags & kFlipHorizontal) != 0; }
    void setMirrored(bool on) { flipFlags = on ? (flipFlags | kFlipHorizontal) : (flipFlags & ~kFlipHorizontal); }

    std::vector<TextureAtlas*> atlases;
    uint32_t flipFlags = 0;
    uint32_t blendMode = 0;
    uint32_t mode = kModeNormal;
    uint32_t color = 0xFFFFFFFF;  // ARGB
    uint8_t alpha = 255;          // 0: not drawn
    int32_t pivotX = 0;
    int32_t pivotY = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;  // radians
    int32_t x = 0;
    int32_t y = 0;
    // Added to the position: where the owner draws the sprite relative to
    // the point it places it at.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    float textureShiftU = 0.0f;
    float textureShiftV = 0.0f;
    uint32_t atlasIndex = 0;
    uint32_t frameIndex = 0;
    const AtlasAnimation* animation = nullptr;
    float animationTime = 0.0f;      // seconds into the current cycle
    float animationDuration = 0.0f;  // seconds of one cycle
    uint8_t loop = 0;
    SpriteEvent events[kMaxEvents];

private:
    // Shows the animation's listed frame when the current atlas has it.
    void showListedFrame(uint32_t position);
};

// Deletes each sprite of the list and leaves the list empty, its storage
// freed.
void deleteSprites(std::vector<Sprite*>& sprites);

// Scales the four 8-bit channels of colour by factor: 255 keeps it, 0
// makes it 0.
void modulateColor(uint32_t& color, uint8_t factor);

} // namespace velmara::video
