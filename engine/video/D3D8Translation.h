// The Direct3D 8 values of the engine's video enumerations, as the
// Direct3D 8 driver sends them.
#pragma once

#include "engine/video/IDriver.h"
#include "platform/d3d8/d3d8.h"

namespace velmara::video::d3d8 {

// Each returns 0 for a value past its table, which the device refuses.
platform::D3DPRIMITIVETYPE primitiveType(PrimitiveType type);
platform::D3DTRANSFORMSTATETYPE transformType(TransformType type);
// D3DFMT_UNKNOWN for formats Direct3D 8 lacks (A2R10G10B10, PVRTC2, PVRTC4).
platform::D3DFORMAT format(Format format);
// The engine format of a device format; NoFormat when none has it.
Format engineFormat(platform::D3DFORMAT format);
platform::DWORD blendFactor(uint32_t value);
platform::DWORD compareFunc(uint32_t value);
platform::DWORD fillMode(uint32_t value);
platform::DWORD cullMode(uint32_t value);
platform::DWORD blendOp(uint32_t value);
platform::DWORD textureAddress(uint32_t value);
platform::DWORD textureFilter(uint32_t value);
platform::DWORD textureOp(uint32_t value);
// The constant argument has no Direct3D 8 counterpart: it reads the diffuse.
platform::DWORD textureArg(uint32_t value);

// The device state of an engine state; 0 where Direct3D 8 has none (render
// state 22, the scissor test; stage state 17, the constant colour).
platform::D3DRENDERSTATETYPE renderState(RenderState state);
platform::D3DTEXTURESTAGESTATETYPE textureStageState(TextureStageState state);
// Sampling is a matter of the texture stage in Direct3D 8.
platform::D3DTEXTURESTAGESTATETYPE samplerState(SamplerState state);

// The value a render state takes on the device: enumerations mapped, the
// alpha reference clamped to 0..255 (read as signed), the point size as
// the bits of a float in 1 .. maxPointSize, depth test true only for 1.
platform::DWORD renderStateValue(RenderState state, uint32_t value, float maxPointSize);
platform::DWORD textureStageValue(TextureStageState state, uint32_t value);
platform::DWORD samplerValue(SamplerState state, uint32_t value);

// The flexible vertex format of engine vertex-format flags.
platform::DWORD vertexFormat(VertexFormat format);

} // namespace velmara::video::d3d8
