// The caustic water effect.
#include "game/ui/Caustic.h"

#include "engine/video/IRender2D.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"

namespace ruvo {

// The atlas is loaded by name and handed to the other constructor, so both constructors build the
// quad the same way.
Caustic::Caustic() : Caustic(velmara::video::TextureAtlas::load("interface/map_caustic", nullptr)) {}

Caustic::Caustic(velmara::video::TextureAtlas* atlas)
{
    velmara::video::initQuad(quad, atlas);
}

Caustic::~Caustic()
{
    // Frees the atlases the quad holds: the caustic atlas and any mask.
    release();
}

void Caustic::advance(float dt)
{
    time += dt;
}

void Caustic::setAlpha(float alpha)
{
    // An alpha of 0.5 gives 127.5, truncated to 127, so the colour is 0x7FFFFFFF; values above 1
    // stop at 255 and negative ones at 0.
    const float byte = alpha * 255.0f;
    // NaN falls through both tests to 0.
    const uint32_t a = byte >= 255.0f ? 255u : (byte > 0.0f ? static_cast<uint32_t>(byte) : 0u);
    setColor((a << 24) | 0x00FFFFFFu);
}

void Caustic::setColor(uint32_t color)
{
    for (velmara::video::QuadCorner& corner : quad.corners)
        corner.color = color;
}

void Caustic::setMask(velmara::video::TextureAtlas* mask)
{
    velmara::video::setQuadSecondAtlas(quad, mask);
}

void Caustic::setRect(int32_t left, int32_t top, int32_t w, int32_t h)
{
    x = left;
    y = top;
    width = w;
    height = h;
}

int32_t Caustic::currentFrame() const
{
    // The frame comes from the clock, wrapped by the frame count. With time 2.0 and 12 frames, 2.0
    // x 15 = 30 and 30 % 12 = 6.
    const uint32_t count = quad.first != nullptr ? quad.first->frameCount() : 0;
    if (count == 0)
        return -1;
    const float frames = time * kFramesPerSecond;
    // A clock that ran backwards or out of range shows the first frame.
    if (!(frames >= 0.0f) || frames >= 4294967040.0f)
        return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(frames) % count);
}

void Caustic::draw()
{
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    // 1. A tile of no size would never leave the loops below.
    const float scaledWidth = scale * static_cast<float>(kTileWidth);
    if (render == nullptr || width <= 0 || height <= 0 || !(scaledWidth >= 1.0f) || scaledWidth > 1e6f)
        return;
    // At scale 1 a tile is 448 x 336 pixels; at scale 0.5 it is 224 x 168.
    const int32_t w = static_cast<int32_t>(scaledWidth);
    const int32_t h = 3 * w / 4;
    if (h <= 0)
        return;
    // 2. Without frames (the atlas missing) there is nothing to show.
    const int32_t frameIndex = currentFrame();
    if (frameIndex < 0)
        return;
    const velmara::video::AtlasFrame& frame = quad.first->frames()[frameIndex];
    const float uSpan = frame.uRight - frame.uLeft;
    const float vSpan = frame.vBottom - frame.vTop;
    quad.blendMode = blendMode;
    // 3.
    for (int32_t ty = 0; ty < height; ty += h) {
        // The last row and column are cut to what remains. A height of 800 with h 336 gives rows
        // at 0, 336 and 672, and the last row is 128 high. Its v span is cut to 128/336 of the
        // frame, so the texture is not squeezed.
        const int32_t ch = h < height - ty ? h : height - ty;
        for (int32_t tx = 0; tx < width; tx += w) {
            const int32_t cw = w < width - tx ? w : width - tx;
            const int32_t xs[2] = {tx, tx + cw};
            const int32_t ys[2] = {ty, ty + ch};
            const float us[2] = {frame.uLeft, frame.uLeft + uSpan * static_cast<float>(cw) / static_cast<float>(w)};
            const float vs[2] = {frame.vTop, frame.vTop + vSpan * static_cast<float>(ch) / static_cast<float>(h)};
            // Strip order: top-left, top-right, bottom-left, bottom-right.
            for (int corner = 0; corner < 4; ++corner) {
                const int column = corner & 1;
                const int row = corner >> 1;
                velmara::video::QuadCorner& c = quad.corners[corner];
                c.x = x + xs[column];
                c.y = y + ys[row];
                c.u = us[column];
                c.v = vs[row];
                // The second texture coordinates run 0..1 across the whole rectangle, not per
                // tile, so the mask is laid once over all the tiles.
                c.u2 = static_cast<float>(xs[column]) / static_cast<float>(width);
                c.v2 = static_cast<float>(ys[row]) / static_cast<float>(height);
            }
            render->drawQuad(quad);
        }
    }
}

void Caustic::release()
{
    velmara::video::deleteQuadAtlases(quad);
    // With the pointers cleared, currentFrame finds no frames afterwards, so draw returns early
    // after a release.
    quad.first = nullptr;
    quad.second = nullptr;
}

} // namespace ruvo
