// Where the parts of a vertex of a flexible vertex format lie.
#pragma once

#include "platform/d3dgl/Values.h"

namespace platform::d3dgl {

struct VertexLayout {
    bool valid = false;   // a position the core can draw (XYZ or XYZBn)
    unsigned size = 0;    // bytes of one vertex
    int normal = -1;      // byte offsets, -1 when absent
    int diffuse = -1;
    int specular = -1;
    unsigned texCount = 0;
    int texOffset[8] = {};
    int texComponents[8] = {};
};

VertexLayout decodeVertexFormat(DWORD fvf);

// Vertices drawn for a primitive count; 0 for an unknown kind.
unsigned verticesFor(D3DPRIMITIVETYPE kind, UINT primitiveCount);

} // namespace platform::d3dgl
