// The free quad that the 2D renderer draws with one or two textures, and the
// small operations that set it up from texture atlases.
#pragma once

#include <cstdint>

namespace velmara::video {

class TextureAtlas;

// One corner of a quad: pixel position, the coordinates of the first and
// second texture, and the corner colour (ARGB).
struct QuadCorner {
    int32_t x;
    int32_t y;
    float u;
    float v;
    float u2;
    float v2;
    uint32_t color;
};

// The quad description taken by the renderer. The corners stand in
// triangle-strip order: top-left, top-right, bottom-left, bottom-right.
// Blend mode 0 ignores the texture's alpha, 2 adds, 3 multiplies with
// premultiplied corner colours, anything else blends by alpha.
struct Quad {
    TextureAtlas* first;
    TextureAtlas* second;
    uint32_t blendMode;
    QuadCorner corners[4];
};

// An upright quad the size of the atlas's frame 0 at the origin, showing that
// frame, white, blend mode 1, without a second atlas.
void initQuad(Quad& quad, TextureAtlas* atlas);

// Shows another frame of the first atlas; false, and nothing changed, when the
// atlas has no such frame.
bool setQuadFrame(Quad& quad, uint32_t frameIndex);

// Replaces the second atlas, deleting the one the quad held.
void setQuadSecondAtlas(Quad& quad, TextureAtlas* atlas);

// Deletes both atlases of the quad.
void deleteQuadAtlases(Quad& quad);

} // namespace velmara::video
