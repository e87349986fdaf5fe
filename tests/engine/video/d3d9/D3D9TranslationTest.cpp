// The engine-to-Direct3D 9 tables, value for value.
#include "engine/video/D3D9Translation.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace velmara::video;
using namespace velmara::video::d3d9;

namespace {

// out starts at a sentinel, so a value the call never writes shows up in the comparison.
// maxPointSize feeds only the point-size clamp.
uint32_t renderValue(RenderState state, uint32_t value, float maxPointSize = 64.0f)
{
    platform::D3DRENDERSTATETYPE d3dState;
    uint32_t out = 0xDEADBEEF;
    EXPECT_TRUE(toD3DRenderState(state, value, maxPointSize, d3dState, out));
    return out;
}

// Point size comes back as the bit pattern of a float, so the bits are copied into a float rather
// than converted.
float asFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(D3D9Translation, FormatsBothWaysWithNoCounterpartForPvrtc)
{
    EXPECT_EQ(toD3DFormat(Format::A8R8G8B8), platform::D3DFMT_A8R8G8B8);
    EXPECT_EQ(toD3DFormat(Format::X8R8G8B8), platform::D3DFMT_X8R8G8B8);
    EXPECT_EQ(toD3DFormat(Format::S3TC1), platform::D3DFMT_DXT1);
    EXPECT_EQ(toD3DFormat(Format::S3TC5), platform::D3DFMT_DXT5);
    EXPECT_EQ(toD3DFormat(Format::PVRTC2), platform::D3DFMT_UNKNOWN);
    EXPECT_EQ(toD3DFormat(Format::PVRTC4), platform::D3DFMT_UNKNOWN);
    EXPECT_EQ(toD3DFormat(Format::D16), platform::D3DFMT_D16);
    EXPECT_EQ(toD3DFormat(Format::NoFormat), platform::D3DFMT_UNKNOWN);
    EXPECT_EQ(toD3DFormat(static_cast<Format>(1000)), platform::D3DFMT_UNKNOWN);
    // Every format Direct3D has comes back as itself.
    for (uint32_t i = 0; i < kFormatCount; ++i) {
        const auto format = static_cast<Format>(i);
        if (format == Format::PVRTC2 || format == Format::PVRTC4)
            continue;
        EXPECT_EQ(fromD3DFormat(toD3DFormat(format)), format) << formatName(format);
    }
    EXPECT_EQ(fromD3DFormat(platform::D3DFMT_UNKNOWN), Format::NoFormat);
    // INDEX16 is a Direct3D format with no engine format, so it maps to NoFormat.
    EXPECT_EQ(fromD3DFormat(platform::D3DFMT_INDEX16), Format::NoFormat);
}

TEST(D3D9Translation, PrimitivesAndTransforms)
{
    platform::D3DPRIMITIVETYPE primitive;
    ASSERT_TRUE(toD3DPrimitive(PrimitiveType::PointList, primitive));
    EXPECT_EQ(static_cast<uint32_t>(primitive), 1u);
    ASSERT_TRUE(toD3DPrimitive(PrimitiveType::TriangleFan, primitive));
    EXPECT_EQ(static_cast<uint32_t>(primitive), 6u);
    // 6 is one past the last primitive tested, so it is refused.
    EXPECT_FALSE(toD3DPrimitive(static_cast<PrimitiveType>(6), primitive));

    // Index 0 maps to 256, which Direct3D 9 uses for the world matrix. 2 and 3 are view and
    // projection, and 16 to 19 are the four texture transforms. There are seven entries, so 7 is
    // refused below.
    const uint32_t expected[] = {256, 2, 3, 16, 17, 18, 19};
    for (uint32_t i = 0; i < kTransformTypeCount; ++i) {
        platform::D3DTRANSFORMSTATETYPE type;
        ASSERT_TRUE(toD3DTransform(static_cast<TransformType>(i), type));
        EXPECT_EQ(static_cast<uint32_t>(type), expected[i]);
    }
    platform::D3DTRANSFORMSTATETYPE type;
    EXPECT_FALSE(toD3DTransform(static_cast<TransformType>(7), type));
}

TEST(D3D9Translation, RenderStatesAndTheirValueRules)
{
    // There are 24 entries, one per engine render state. For example, index 0 maps to 7, which is
    // D3DRS_ZENABLE. That count is why state 24 is refused below.
    const uint32_t expected[] = {7,  8,  14, 15,  19,  20,  22,  23,  24,  25,  27,  28,
                                 34, 48, 52, 136, 137, 139, 152, 154, 168, 171, 174, 176};
    for (uint32_t i = 0; i < kRenderStateCount; ++i) {
        platform::D3DRENDERSTATETYPE state;
        uint32_t value;
        ASSERT_TRUE(toD3DRenderState(static_cast<RenderState>(i), 0, 64.0f, state, value));
        EXPECT_EQ(static_cast<uint32_t>(state), expected[i]) << i;
    }
    // Depth test: only 1 is on.
    EXPECT_EQ(renderValue(RenderState::DepthTestEnable, 1), 1u);
    EXPECT_EQ(renderValue(RenderState::DepthTestEnable, 2), 0u);
    // Alpha reference, read as signed, clamped to a byte.
    EXPECT_EQ(renderValue(RenderState::AlphaReference, 300), 255u);
    EXPECT_EQ(renderValue(RenderState::AlphaReference, 0), 0u);
    // −5 passed as unsigned is read back as −5 and clamped to 0.
    EXPECT_EQ(renderValue(RenderState::AlphaReference, static_cast<uint32_t>(-5)), 0u);
    EXPECT_EQ(renderValue(RenderState::AlphaReference, 128), 128u);
    // Point size as float bits between 1 and the device's maximum.
    EXPECT_EQ(asFloat(renderValue(RenderState::PointSize, 0)), 1.0f);
    EXPECT_EQ(asFloat(renderValue(RenderState::PointSize, 1000, 64.0f)), 64.0f);
    EXPECT_EQ(asFloat(renderValue(RenderState::PointSize, 5)), 5.0f);
    // Enumerated values go through their tables.
    EXPECT_EQ(renderValue(RenderState::FillMode, 2), 3u);
    EXPECT_EQ(renderValue(RenderState::CullMode, 0), 1u);
    EXPECT_EQ(renderValue(RenderState::SourceBlend, 10), 11u);
    EXPECT_EQ(renderValue(RenderState::AlphaCompare, 7), 8u);
    EXPECT_EQ(renderValue(RenderState::BlendOperation, 2), 3u);
    // Plain values pass unchanged.
    EXPECT_EQ(renderValue(RenderState::FogColour, 0x12345678), 0x12345678u);

    // Values past a table, and states past the enumeration, are refused
    // rather than read past the end.
    platform::D3DRENDERSTATETYPE state;
    uint32_t value;
    // Source blend 10 is the last value in its table, so 11 is refused. Cull mode accepts only 0
    // to 2.
    EXPECT_FALSE(toD3DRenderState(RenderState::SourceBlend, 11, 64.0f, state, value));
    EXPECT_FALSE(toD3DRenderState(RenderState::CullMode, 3, 64.0f, state, value));
    EXPECT_FALSE(toD3DRenderState(static_cast<RenderState>(24), 0, 64.0f, state, value));
}

TEST(D3D9Translation, StageStatesOperationsAndArguments)
{
    // There are 18 stage states, so state 18 is refused at the end.
    const uint32_t expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 22, 23, 24, 26, 27, 28, 32};
    for (uint32_t i = 0; i < kTextureStageStateCount; ++i) {
        platform::D3DTEXTURESTAGESTATETYPE state;
        uint32_t value;
        ASSERT_TRUE(toD3DTextureStageState(static_cast<TextureStageState>(i), 0, state, value));
        EXPECT_EQ(static_cast<uint32_t>(state), expected[i]) << i;
    }
    // The 21 engine operations skip Direct3D values 15 and 18 to 21. For example, engine 14 maps
    // to 16. The same range makes ColourOperation 21 fail.
    const uint32_t ops[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 22, 23, 24, 25, 26};
    for (uint32_t op = 0; op < 21; ++op) {
        platform::D3DTEXTURESTAGESTATETYPE state;
        uint32_t value;
        ASSERT_TRUE(toD3DTextureStageState(TextureStageState::AlphaOperation, op, state, value));
        EXPECT_EQ(value, ops[op]) << op;
    }
    platform::D3DTEXTURESTAGESTATETYPE state;
    uint32_t value;
    EXPECT_FALSE(toD3DTextureStageState(TextureStageState::ColourOperation, 21, state, value));
    ASSERT_TRUE(toD3DTextureStageState(TextureStageState::ResultArgument, 6, state, value));
    EXPECT_EQ(value, 6u);
    // Argument 7 is refused here, but 6 passes through ResultArgument unchanged.
    EXPECT_FALSE(toD3DTextureStageState(TextureStageState::ColourArgument1, 7, state, value));
    // Transform flags: value 4 also means three coordinates.
    ASSERT_TRUE(toD3DTextureStageState(TextureStageState::TextureTransformFlags, 4, state, value));
    EXPECT_EQ(value, 3u);
    EXPECT_FALSE(toD3DTextureStageState(TextureStageState::TextureTransformFlags, 5, state, value));
    // Others pass unchanged.
    ASSERT_TRUE(toD3DTextureStageState(TextureStageState::ConstantColour, 0xFFFFFFFF, state, value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    EXPECT_FALSE(toD3DTextureStageState(static_cast<TextureStageState>(18), 0, state, value));
}

TEST(D3D9Translation, SamplerStates)
{
    // Direct3D sampler state 3 has no engine state, so the mapping jumps from 2 to 4. There are
    // eight states, so state 8 is refused.
    const uint32_t expected[] = {1, 2, 4, 5, 6, 7, 8, 9};
    for (uint32_t i = 0; i < kSamplerStateCount; ++i) {
        platform::D3DSAMPLERSTATETYPE state;
        uint32_t value;
        ASSERT_TRUE(toD3DSamplerState(static_cast<SamplerState>(i), 0, state, value));
        EXPECT_EQ(static_cast<uint32_t>(state), expected[i]) << i;
    }
    platform::D3DSAMPLERSTATETYPE state;
    uint32_t value;
    // Engine address mode 4 becomes 5, D3DTADDRESS_MIRRORONCE.
    ASSERT_TRUE(toD3DSamplerState(SamplerState::AddressU, 4, state, value));
    EXPECT_EQ(value, 5u);
    ASSERT_TRUE(toD3DSamplerState(SamplerState::MipFilter, 2, state, value));
    EXPECT_EQ(value, 2u);
    ASSERT_TRUE(toD3DSamplerState(SamplerState::BorderColour, 0xFF00FF00, state, value));
    EXPECT_EQ(value, 0xFF00FF00u);
    EXPECT_FALSE(toD3DSamplerState(SamplerState::MagnificationFilter, 4, state, value));
    EXPECT_FALSE(toD3DSamplerState(static_cast<SamplerState>(8), 0, state, value));
}

TEST(D3D9Translation, VertexFormats)
{
    // On the Direct3D side, 0x042 is position plus diffuse, 0x010 is normal and 0x080 is specular.
    // 0x100, 0x200 and 0x700 are one, two and seven texture sets. So engine bits 0x20, 0x40 and
    // 0xE0 carry a texture count, and an empty format stays empty.
    EXPECT_EQ(toD3DFVF(0x05), 0x042u);
    EXPECT_EQ(toD3DFVF(0x25), 0x142u);
    EXPECT_EQ(toD3DFVF(0x45), 0x242u);
    EXPECT_EQ(toD3DFVF(0x02), 0x010u);
    EXPECT_EQ(toD3DFVF(0x08), 0x080u);
    EXPECT_EQ(toD3DFVF(0x11), 0x100Eu);
    EXPECT_EQ(toD3DFVF(0xE0), 0x700u);
    EXPECT_EQ(toD3DFVF(0), 0u);
}

} // namespace
