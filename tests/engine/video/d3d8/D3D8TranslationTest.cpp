/*
 * Checks the pure translation functions that map the engine's video enums and values to Direct3D 8
 * constants, with no device involved. Several tables are walked index by index against an expected
 * array, and one index past their end must give 0. Value translation clamps some states, maps
 * enumerated ones through tables and passes colours through as raw bits. Formats must round-trip
 * through engineFormat wherever Direct3D 8 has an equivalent, and map to D3DFMT_UNKNOWN where it
 * has none.
 */
#include "engine/video/D3D8Translation.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace velmara::video;
using namespace platform;
using namespace platform::d3d8;
namespace t = velmara::video::d3d8;

namespace {

// Reinterprets the DWORD bits that renderStateValue returns as a float, because point-size values
// come back as float bit patterns rather than integers.
float asFloat(DWORD bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// Index 22 expects 0 because the scissor test has no Direct3D 8 render state. One past
// kRenderStateCount also gives 0 rather than reading past the table.
TEST(D3D8Translation, RenderStatesMapInOrderWithTheScissorTestLeftOut)
{
    const DWORD expected[kRenderStateCount] = {7,  8,  14, 15,  19,  20,  22,  23,  24,  25,  27, 28,
                                               34, 48, 52, 136, 137, 139, 152, 154, 168, 171, 0,  40};
    for (uint32_t s = 0; s < kRenderStateCount; ++s)
        EXPECT_EQ(t::renderState(static_cast<RenderState>(s)), expected[s]) << s;
    EXPECT_EQ(t::renderState(static_cast<RenderState>(kRenderStateCount)), 0u);
}

TEST(D3D8Translation, RenderStateValuesAreClampedAndMapped)
{
    // The alpha reference is read as signed.
    EXPECT_EQ(t::renderStateValue(RenderState::AlphaReference, static_cast<uint32_t>(-5), 64.0f), 0u);
    // AlphaReference is clamped to 0..255 after being read as signed, so -5 gives 0, 300 gives 255
    // and 128 passes unchanged.
    EXPECT_EQ(t::renderStateValue(RenderState::AlphaReference, 300, 64.0f), 255u);
    EXPECT_EQ(t::renderStateValue(RenderState::AlphaReference, 128, 64.0f), 128u);
    // PointSize becomes a float clamped from 1 up to the third argument, 64 here: 0 gives 1.0, 10
    // stays 10.0 and 1000 is cut to 64.0.
    EXPECT_FLOAT_EQ(asFloat(t::renderStateValue(RenderState::PointSize, 0, 64.0f)), 1.0f);
    EXPECT_FLOAT_EQ(asFloat(t::renderStateValue(RenderState::PointSize, 10, 64.0f)), 10.0f);
    EXPECT_FLOAT_EQ(asFloat(t::renderStateValue(RenderState::PointSize, 1000, 64.0f)), 64.0f);
    // Depth testing only for exactly 1.
    EXPECT_EQ(t::renderStateValue(RenderState::DepthTestEnable, 1, 64.0f), D3DZB_TRUE);
    EXPECT_EQ(t::renderStateValue(RenderState::DepthTestEnable, 2, 64.0f), D3DZB_FALSE);
    EXPECT_EQ(t::renderStateValue(RenderState::CullMode, 2, 64.0f), D3DCULL_CCW);
    EXPECT_EQ(t::renderStateValue(RenderState::SourceBlend, 10, 64.0f), D3DBLEND_SRCALPHASAT);
    EXPECT_EQ(t::renderStateValue(RenderState::AlphaCompare, 6, 64.0f), D3DCMP_GREATEREQUAL);
    EXPECT_EQ(t::renderStateValue(RenderState::BlendOperation, 2, 64.0f), D3DBLENDOP_REVSUBTRACT);
    EXPECT_EQ(t::renderStateValue(RenderState::FillMode, 0, 64.0f), D3DFILL_POINT);
    // Fog colour passes through as its raw bits, alpha included.
    EXPECT_EQ(t::renderStateValue(RenderState::FogColour, 0x80FF0000, 64.0f), 0x80FF0000u);
    // A value past its table is refused by the device rather than read past the table.
    EXPECT_EQ(t::renderStateValue(RenderState::SourceBlend, 11, 64.0f), 0u);
    // CullMode 3 is likewise one past its table and gives 0.
    EXPECT_EQ(t::renderStateValue(RenderState::CullMode, 3, 64.0f), 0u);
}

TEST(D3D8Translation, StageOperationsSkipThePremultipliedAndModulateAddOnes)
{
    // The expected list jumps from 14 to 16 and from 17 to 22; those are the Direct3D operations
    // the engine has no op for. Index 21 is past the table and gives 0.
    const DWORD expected[21] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 22, 23, 24, 25, 26};
    for (uint32_t op = 0; op < 21; ++op)
        EXPECT_EQ(t::textureOp(op), expected[op]) << op;
    EXPECT_EQ(t::textureOp(21), 0u);
    // The constant argument reads the diffuse colour here.
    EXPECT_EQ(t::textureArg(6), D3DTA_DIFFUSE);
    // Argument 5 maps to the temporary register.
    EXPECT_EQ(t::textureArg(5), D3DTA_TEMP);
    // ConstantColour has no Direct3D 8 stage state and maps to 0.
    EXPECT_EQ(t::textureStageState(TextureStageState::ConstantColour), 0u);
    EXPECT_EQ(t::textureStageState(TextureStageState::ResultArgument), D3DTSS_RESULTARG);
    EXPECT_EQ(t::textureStageState(TextureStageState::BumpEnvLuminanceScale), D3DTSS_BUMPENVLSCALE);
    // Stage values are translated by state: operations and arguments go through their tables,
    // while the coordinate index passes through unchanged.
    EXPECT_EQ(t::textureStageValue(TextureStageState::ColourOperation, 3), D3DTOP_MODULATE);
    EXPECT_EQ(t::textureStageValue(TextureStageState::AlphaArgument0, 1), D3DTA_CURRENT);
    EXPECT_EQ(t::textureStageValue(TextureStageState::TextureCoordinateIndex, 3), 3u);
    EXPECT_EQ(t::textureStageValue(TextureStageState::TextureTransformFlags, 2), D3DTTFF_COUNT2);
}

// Direct3D 8 sets sampling per texture stage, so every sampler state maps to a D3DTSS constant.
// Address modes and filters go through tables, while the border colour passes through unchanged.
TEST(D3D8Translation, SamplingIsAStageMatter)
{
    const DWORD expected[kSamplerStateCount] = {D3DTSS_ADDRESSU,  D3DTSS_ADDRESSV,  D3DTSS_BORDERCOLOR,
                                                D3DTSS_MAGFILTER, D3DTSS_MINFILTER, D3DTSS_MIPFILTER,
                                                D3DTSS_MIPMAPLODBIAS, D3DTSS_MAXMIPLEVEL};
    for (uint32_t s = 0; s < kSamplerStateCount; ++s)
        EXPECT_EQ(t::samplerState(static_cast<SamplerState>(s)), expected[s]);
    EXPECT_EQ(t::samplerValue(SamplerState::AddressU, 2), D3DTADDRESS_CLAMP);
    EXPECT_EQ(t::samplerValue(SamplerState::AddressV, 4), D3DTADDRESS_MIRRORONCE);
    EXPECT_EQ(t::samplerValue(SamplerState::MipFilter, 2), D3DTEXF_LINEAR);
    EXPECT_EQ(t::samplerValue(SamplerState::BorderColour, 0x12345678), 0x12345678u);
}

TEST(D3D8Translation, FormatsPrimitivesTransformsAndVertexFormats)
{
    EXPECT_EQ(t::format(Format::A8R8G8B8), D3DFMT_A8R8G8B8);
    EXPECT_EQ(t::format(Format::S3TC1), D3DFMT_DXT1);
    EXPECT_EQ(t::format(Format::S3TC5), D3DFMT_DXT5);
    EXPECT_EQ(t::format(Format::YUY2), D3DFMT_YUY2);
    EXPECT_EQ(t::format(Format::D16), D3DFMT_D16);
    // What Direct3D 8 lacks.
    EXPECT_EQ(t::format(Format::A2R10G10B10), D3DFMT_UNKNOWN);
    EXPECT_EQ(t::format(Format::PVRTC2), D3DFMT_UNKNOWN);
    EXPECT_EQ(t::format(Format::PVRTC4), D3DFMT_UNKNOWN);
    EXPECT_EQ(t::format(Format::NoFormat), D3DFMT_UNKNOWN);
    // Every other format goes there and back.
    for (uint32_t f = 0; f < kFormatCount; ++f) {
        const D3DFORMAT mapped = t::format(static_cast<Format>(f));
        if (mapped != D3DFMT_UNKNOWN) {
            EXPECT_EQ(t::engineFormat(mapped), static_cast<Format>(f)) << f;
        }
    }
    // Direct3D formats the engine has no value for, unknown or not, come back as NoFormat.
    EXPECT_EQ(t::engineFormat(D3DFMT_UNKNOWN), Format::NoFormat);
    EXPECT_EQ(t::engineFormat(D3DFMT_A2R10G10B10), Format::NoFormat);
    EXPECT_EQ(t::engineFormat(D3DFMT_INDEX16), Format::NoFormat);

    EXPECT_EQ(t::primitiveType(PrimitiveType::PointList), D3DPT_POINTLIST);
    EXPECT_EQ(t::primitiveType(PrimitiveType::TriangleFan), D3DPT_TRIANGLEFAN);
    // Primitive type 6 lies past the engine's enum and gives 0.
    EXPECT_EQ(t::primitiveType(static_cast<PrimitiveType>(6)), 0u);
    // World maps to 256, unlike the other transforms.
    EXPECT_EQ(t::transformType(TransformType::World), 256u);
    EXPECT_EQ(t::transformType(TransformType::View), 2u);
    EXPECT_EQ(t::transformType(TransformType::Projection), 3u);
    EXPECT_EQ(t::transformType(TransformType::Texture3), 19u);

    // 0x25 is the format that VertexBuffer reports for the engine vertex; the other inputs check
    // further rewrites of the format bits.
    EXPECT_EQ(t::vertexFormat(0x25), 0x142u);
    EXPECT_EQ(t::vertexFormat(0x05), 0x042u);
    EXPECT_EQ(t::vertexFormat(0x45), 0x242u);
    EXPECT_EQ(t::vertexFormat(0x0F), 0x0D2u);
    EXPECT_EQ(t::vertexFormat(0x11), 0x100Eu);
}

} // namespace
