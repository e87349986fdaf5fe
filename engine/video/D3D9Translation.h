// The engine's video enumerations as Direct3D 9 values.
#pragma once

#include "engine/video/IDriver.h"
#include "platform/d3d9/d3d9.h"

#include <cstdint>

namespace velmara::video::d3d9 {

// Every table is indexed by the engine value. A value past the end of its
// table has no Direct3D counterpart: the look-ups then answer false (or
// the "none" value noted beside them) and the drivers make no call, so a
// stray engine value can never read past a table.

// D3DFMT_UNKNOWN for the formats Direct3D 9 lacks ("PVRTC2", "PVRTC4") and
// for values past the table.
platform::D3DFORMAT toD3DFormat(Format format);
// Format::NoFormat (41) when the Direct3D format is not in the table.
Format fromD3DFormat(platform::D3DFORMAT format);

bool toD3DPrimitive(PrimitiveType type, platform::D3DPRIMITIVETYPE& out);
bool toD3DTransform(TransformType type, platform::D3DTRANSFORMSTATETYPE& out);

// The render state and its value as the device takes them: the value of a
// state with an enumerated type goes through that type's table; depth test
// 1 gives D3DZB_TRUE and anything else D3DZB_FALSE; the alpha reference,
// read as signed, is clamped to 0..255; the point size becomes a float
// clamped to 1.0 .. maxPointSize and is passed as its bits.
bool toD3DRenderState(RenderState state, uint32_t value, float maxPointSize,
                      platform::D3DRENDERSTATETYPE& outState, uint32_t& outValue);
bool toD3DTextureStageState(TextureStageState state, uint32_t value,
                            platform::D3DTEXTURESTAGESTATETYPE& outState, uint32_t& outValue);
bool toD3DSamplerState(SamplerState state, uint32_t value, platform::D3DSAMPLERSTATETYPE& outState,
                       uint32_t& outValue);

// The flexible vertex format of engine vertex-format flags.
uint32_t toD3DFVF(VertexFormat format);

} // namespace velmara::video::d3d9
