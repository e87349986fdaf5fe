/*
 * Turns a flexible vertex format code into the byte offset of each part of a vertex and the vertex
 * size, laying the parts out in the order position (with any blend weights), normal, point size,
 * diffuse, specular and texture sets; a position kind other than XYZ or XYZB1 to XYZB5 leaves the
 * layout invalid. Also gives how many vertices a primitive count needs for each primitive kind.
 */
#include "platform/d3dgl/VertexLayout.h"

namespace platform::d3dgl {

VertexLayout decodeVertexFormat(DWORD fvf)
{
    VertexLayout layout;
    unsigned offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        offset = 12;
        break;
    case 0x6: // XYZ and 1 to 5 blend weights
    case 0x8:
    case 0xA:
    case 0xC:
    case D3DFVF_XYZB5:
        // Each blend weight adds one float: 0x6 gives 12 + 4 × ((6 − 4) / 2) = 16 bytes, and XYZB5
        // gives 12 + 4 × 5 = 32.
        offset = 12 + 4 * (((fvf & D3DFVF_POSITION_MASK) - 4) / 2);
        break;
    default:
        return layout;
    }
    if ((fvf & D3DFVF_NORMAL) != 0) {
        layout.normal = static_cast<int>(offset);
        offset += 12;
    }
    // Point size takes four bytes but no offset is kept for it.
    if ((fvf & D3DFVF_PSIZE) != 0)
        offset += 4;
    if ((fvf & D3DFVF_DIFFUSE) != 0) {
        layout.diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if ((fvf & D3DFVF_SPECULAR) != 0) {
        layout.specular = static_cast<int>(offset);
        offset += 4;
    }
    layout.texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // More than eight sets returns a layout still marked invalid, though texCount holds the
    // decoded count.
    if (layout.texCount > 8)
        return layout;
    // XYZ, diffuse and one two-float set: position 0–11, diffuse at 12, set 0 at 16, size 24.
    for (unsigned i = 0; i < layout.texCount; ++i) {
        // Two bits per set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
        static const int kComponents[4] = {2, 3, 4, 1};
        int components = kComponents[(fvf >> (16 + 2 * i)) & 3];
        layout.texOffset[i] = static_cast<int>(offset);
        layout.texComponents[i] = components;
        offset += 4u * static_cast<unsigned>(components);
    }
    layout.size = offset;
    layout.valid = true;
    return layout;
}

unsigned verticesFor(D3DPRIMITIVETYPE kind, UINT primitiveCount)
{
    switch (kind) {
    case D3DPT_POINTLIST:
        return primitiveCount;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_TRIANGLELIST:
        return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        // Strips and fans share vertices, so 4 triangles of a strip need 6 vertices, against 12
        // for a list.
        return primitiveCount + 2;
    default:
        return 0;
    }
}

} // namespace platform::d3dgl
