// The engine's one vertex layout in vertex buffers.
#pragma once

#include "engine/video/IDriver.h"

#include <cstddef>
#include <cstdint>

namespace velmara::video {

struct Vertex {
    // Position, diffuse colour, one texture coordinate set.
    static constexpr VertexFormat kFormat = kVertexPosition | kVertexDiffuse | (1u << kVertexTexCoordShift);

    float x;
    float y;
    float z;
    uint32_t colour;  // ARGB
    float u;
    float v;
};

static_assert(sizeof(Vertex) == 24);
static_assert(offsetof(Vertex, colour) == 12);
static_assert(offsetof(Vertex, u) == 16);
static_assert(Vertex::kFormat == 0x25);

} // namespace velmara::video
