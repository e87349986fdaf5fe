// From a back-buffer pixel to the pixel of the game's off-screen target
// that it shows.
#pragma once

#include "engine/video/Point.h"

namespace velmara::video {

class Texture;

// The quad on which the off-screen target is drawn over the back buffer:
// its corners in back-buffer pixels with their first texture coordinates,
// and the texture it shows. The game keeps it in step with its own quad.
struct ScreenQuad {
    struct Corner {
        int32_t x;
        int32_t y;
        float u;
        float v;
    };
    // Top-left, top-right, bottom-left, bottom-right.
    Corner corners[4];
    Texture* texture;
};

// Set by the game whenever it creates its off-screen target; null before.
extern const ScreenQuad* g_screenQuad;

// The target texel under the back-buffer pixel through quad. Side edges of
// zero height or length, two edge points at the same place, or a quad
// without a texture give (0, 0).
Point toScreenPoint(const ScreenQuad& quad, Point windowPoint);
// Through g_screenQuad; the point unchanged while there is none.
Point toScreenPoint(Point windowPoint);

} // namespace velmara::video
