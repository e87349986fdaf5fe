// Quad set-up from texture atlases.
#include "engine/video/Quad.h"

#include "engine/video/TextureAtlas.h"

namespace velmara::video {

namespace {

// The first texture coordinates of the corners from one frame, in strip order.
void setFrameCoordinates(Quad& quad, const AtlasFrame& frame)
{
    // Corners are set in strip order (top-left, top-right, bottom-left, bottom-right), so top-left
    // takes (uLeft, vTop) and bottom-right takes (uRight, vBottom); the second-texture coordinates
    // u2 and v2 are left as they were.
    quad.corners[0].u = frame.uLeft;
    quad.corners[0].v = frame.vTop;
    quad.corners[1].u = frame.uRight;
    quad.corners[1].v = frame.vTop;
    quad.corners[2].u = frame.uLeft;
    quad.corners[2].v = frame.vBottom;
    quad.corners[3].u = frame.uRight;
    quad.corners[3].v = frame.vBottom;
}

} // namespace

void initQuad(Quad& quad, TextureAtlas* atlas)
{
    // deleteQuadAtlases later deletes this atlas, so the quad holds it from here on.
    quad.first = atlas;
    quad.second = nullptr;
    quad.blendMode = 1;
    // A null atlas, or an atlas with no frames, gives a zero-size quad at the origin with all
    // texture coordinates at 0.
    const AtlasFrame* frame = atlas && atlas->frameCount() > 0 ? &atlas->frames()[0] : nullptr;
    const int32_t width = frame ? frame->width : 0;
    const int32_t height = frame ? frame->height : 0;
    const int32_t xs[4] = {0, width, 0, width};
    const int32_t ys[4] = {0, 0, height, height};
    for (int i = 0; i < 4; ++i)
        quad.corners[i] = QuadCorner{xs[i], ys[i], 0.0f, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu};
    if (frame)
        setFrameCoordinates(quad, *frame);
}

bool setQuadFrame(Quad& quad, uint32_t frameIndex)
{
    if (!quad.first || frameIndex >= quad.first->frameCount())
        return false;
    setFrameCoordinates(quad, quad.first->frames()[frameIndex]);
    return true;
}

void setQuadSecondAtlas(Quad& quad, TextureAtlas* atlas)
{
    // The check keeps a second call with the atlas already held from deleting the atlas that is
    // then stored again.
    if (quad.second != atlas)
        delete quad.second;
    quad.second = atlas;
}

void deleteQuadAtlases(Quad& quad)
{
    // When both pointers name the same atlas, only the delete of first runs, so it is deleted
    // once.
    if (quad.second != quad.first)
        delete quad.second;
    delete quad.first;
    // Both pointers are cleared so that a repeated call deletes nothing more.
    quad.first = nullptr;
    quad.second = nullptr;
}

} // namespace velmara::video
