// The translation tables from engine video values to Direct3D 9 values.
#include "engine/video/D3D9Translation.h"

#include <cstring>

namespace velmara::video::d3d9 {

namespace {

// Gives an array's element count at compile time, for the static_asserts below.
template <class T, size_t N>
constexpr size_t countOf(const T (&)[N])
{
    return N;
}

// Looks the engine value up in a table; false past its end.
template <class T, size_t N>
bool lookUp(const T (&table)[N], uint32_t index, T& out)
{
    // The bound is the table's own length N, so each table is guarded without a count argument. On
    // failure, out is left untouched, so a value the caller set beforehand survives.
    if (index >= N)
        return false;
    out = table[index];
    return true;
}

// Indexed by the engine Format value. The D3DFMT_UNKNOWN entries at 32 and 33 mark engine formats
// that Direct3D 9 lacks, and fromD3DFormat searches this table in reverse.
const platform::D3DFORMAT kFormats[kFormatCount] = {
    platform::D3DFMT_R8G8B8,       platform::D3DFMT_A8R8G8B8,    platform::D3DFMT_X8R8G8B8,
    platform::D3DFMT_R5G6B5,       platform::D3DFMT_X1R5G5B5,    platform::D3DFMT_A1R5G5B5,
    platform::D3DFMT_A4R4G4B4,     platform::D3DFMT_R3G3B2,      platform::D3DFMT_A8,
    platform::D3DFMT_A8R3G3B2,     platform::D3DFMT_X4R4G4B4,    platform::D3DFMT_A2B10G10R10,
    platform::D3DFMT_A2R10G10B10,  platform::D3DFMT_G16R16,      platform::D3DFMT_A8P8,
    platform::D3DFMT_P8,           platform::D3DFMT_L8,          platform::D3DFMT_A8L8,
    platform::D3DFMT_A4L4,         platform::D3DFMT_V8U8,        platform::D3DFMT_L6V5U5,
    platform::D3DFMT_X8L8V8U8,     platform::D3DFMT_Q8W8V8U8,    platform::D3DFMT_V16U16,
    platform::D3DFMT_A2W10V10U10,  platform::D3DFMT_UYVY,        platform::D3DFMT_YUY2,
    platform::D3DFMT_DXT1,         platform::D3DFMT_DXT2,        platform::D3DFMT_DXT3,
    platform::D3DFMT_DXT4,         platform::D3DFMT_DXT5,        platform::D3DFMT_UNKNOWN,
    platform::D3DFMT_UNKNOWN,      platform::D3DFMT_D16_LOCKABLE, platform::D3DFMT_D32,
    platform::D3DFMT_D15S1,        platform::D3DFMT_D24S8,       platform::D3DFMT_D24X8,
    platform::D3DFMT_D24X4S4,      platform::D3DFMT_D16,
};

// D3DPT_POINTLIST .. D3DPT_TRIANGLEFAN.
const uint32_t kPrimitives[] = {1, 2, 3, 4, 5, 6};
// D3DTS_WORLD, VIEW, PROJECTION, TEXTURE0-3.
const uint32_t kTransforms[] = {256, 2, 3, 16, 17, 18, 19};
// Device render-state numbers in engine RenderState order, so engine state n takes entry n; the
// static_assert below ties the length to kRenderStateCount.
const uint32_t kRenderStates[] = {7,  8,  14, 15,  19,  20,  22,  23,  24,  25,  27,  28,
                                  34, 48, 52, 136, 137, 139, 152, 154, 168, 171, 174, 176};
// Device stage-state numbers in engine TextureStageState order, 18 entries checked against
// kTextureStageStateCount.
const uint32_t kStageStates[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 22, 23, 24, 26, 27, 28, 32};
// Device sampler-state numbers in engine SamplerState order.
const uint32_t kSamplerStates[] = {1, 2, 4, 5, 6, 7, 8, 9};

// Fill and cull modes share one table, as do blend operations and texture
// addressing.
const uint32_t kFillOrCull[] = {1, 2, 3};
// Like kFillOrCull, this table and the next two give engine value n the device value n + 1;
// kFilters and kTextureArgs keep n unchanged.
const uint32_t kCompare[] = {1, 2, 3, 4, 5, 6, 7, 8};
const uint32_t kBlendFactors[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const uint32_t kBlendOpOrAddress[] = {1, 2, 3, 4, 5};
const uint32_t kFilters[] = {0, 1, 2, 3};
const uint32_t kTextureArgs[] = {0, 1, 2, 3, 4, 5, 6};
// Engine value 4 also gives three coordinates.
const uint32_t kTransformFlags[] = {0, 1, 2, 3, 3};
// D3DTOP_BLENDTEXTUREALPHAPM (15) and the four modulate-add operations
// (18-21) have no engine value.
const uint32_t kTextureOps[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 22, 23, 24, 25, 26};

// If a table's length drifts from its enumeration's count, the build stops here instead of leaving
// an engine value without an entry.
static_assert(countOf(kFormats) == kFormatCount);
static_assert(countOf(kTransforms) == kTransformTypeCount);
static_assert(countOf(kRenderStates) == kRenderStateCount);
static_assert(countOf(kStageStates) == kTextureStageStateCount);
static_assert(countOf(kSamplerStates) == kSamplerStateCount);

// Reinterprets a float as its 32-bit pattern, the form in which the point size is passed on.
uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// Pre-set to D3DFMT_UNKNOWN because lookUp leaves out unchanged for a value past the table.
platform::D3DFORMAT toD3DFormat(Format format)
{
    platform::D3DFORMAT out = platform::D3DFMT_UNKNOWN;
    lookUp(kFormats, static_cast<uint32_t>(format), out);
    return out;
}

Format fromD3DFormat(platform::D3DFORMAT format)
{
    // D3DFMT_UNKNOWN stands in the table only for formats Direct3D lacks.
    if (format == platform::D3DFMT_UNKNOWN)
        return Format::NoFormat;
    // Linear search over kFormatCount entries. Because D3DFMT_UNKNOWN has already returned above,
    // a match gives the engine format whose position holds this device value.
    for (uint32_t i = 0; i < kFormatCount; ++i) {
        if (kFormats[i] == format)
            return static_cast<Format>(i);
    }
    return Format::NoFormat;
}

// Returns false past the table and leaves out unwritten, so out holds nothing useful after a false
// return.
bool toD3DPrimitive(PrimitiveType type, platform::D3DPRIMITIVETYPE& out)
{
    uint32_t value;
    if (!lookUp(kPrimitives, static_cast<uint32_t>(type), value))
        return false;
    out = static_cast<platform::D3DPRIMITIVETYPE>(value);
    return true;
}

bool toD3DTransform(TransformType type, platform::D3DTRANSFORMSTATETYPE& out)
{
    uint32_t value;
    if (!lookUp(kTransforms, static_cast<uint32_t>(type), value))
        return false;
    out = static_cast<platform::D3DTRANSFORMSTATETYPE>(value);
    return true;
}

// The state is resolved first. When only the value lookup fails, outState has already been written
// while outValue stays unwritten.
bool toD3DRenderState(RenderState state, uint32_t value, float maxPointSize,
                      platform::D3DRENDERSTATETYPE& outState, uint32_t& outValue)
{
    uint32_t d3dState;
    if (!lookUp(kRenderStates, static_cast<uint32_t>(state), d3dState))
        return false;
    outState = static_cast<platform::D3DRENDERSTATETYPE>(d3dState);
    switch (state) {
    case RenderState::DepthTestEnable:
        // Any value other than exactly 1, including 2, yields 0.
        outValue = value == 1 ? 1u : 0u;  // D3DZB_TRUE, D3DZB_FALSE
        return true;
    case RenderState::FillMode:
    case RenderState::CullMode:
        return lookUp(kFillOrCull, value, outValue);
    case RenderState::SourceBlend:
    case RenderState::DestinationBlend:
        return lookUp(kBlendFactors, value, outValue);
    case RenderState::DepthCompare:
    case RenderState::AlphaCompare:
        return lookUp(kCompare, value, outValue);
    case RenderState::BlendOperation:
        return lookUp(kBlendOpOrAddress, value, outValue);
    case RenderState::AlphaReference: {
        const auto reference = static_cast<int32_t>(value);
        // Example: 0xFFFFFFFF reads as -1 and gives 0, 300 gives 255, and 128 passes unchanged.
        outValue = reference < 0 ? 0u : reference > 255 ? 255u : static_cast<uint32_t>(reference);
        return true;
    }
    // The upper bound is applied first, so 1.0 wins when maxPointSize is below 1. With a
    // maxPointSize of 64, value 0 gives 1.0f and value 100 gives 64.0f.
    case RenderState::PointSize: {
        float size = static_cast<float>(value);
        if (size > maxPointSize)
            size = maxPointSize;
        if (size < 1.0f)
            size = 1.0f;
        outValue = floatBits(size);
        return true;
    }
    // States without an enumerated value type pass their number through unchanged and always
    // succeed.
    default:
        outValue = value;
        return true;
    }
}

bool toD3DTextureStageState(TextureStageState state, uint32_t value,
                            platform::D3DTEXTURESTAGESTATETYPE& outState, uint32_t& outValue)
{
    uint32_t d3dState;
    if (!lookUp(kStageStates, static_cast<uint32_t>(state), d3dState))
        return false;
    outState = static_cast<platform::D3DTEXTURESTAGESTATETYPE>(d3dState);
    switch (state) {
    case TextureStageState::ColourOperation:
    case TextureStageState::AlphaOperation:
        return lookUp(kTextureOps, value, outValue);
    case TextureStageState::ColourArgument1:
    case TextureStageState::ColourArgument2:
    case TextureStageState::AlphaArgument1:
    case TextureStageState::AlphaArgument2:
    case TextureStageState::ColourArgument0:
    case TextureStageState::AlphaArgument0:
    case TextureStageState::ResultArgument:
        return lookUp(kTextureArgs, value, outValue);
    case TextureStageState::TextureTransformFlags:
        // Engine value 4 maps to the same three-coordinate value as 3, and engine value 5 or more
        // returns false.
        return lookUp(kTransformFlags, value, outValue);
    default:
        outValue = value;
        return true;
    }
}

// Works in the same order as toD3DRenderState: it resolves the state, writes outState, then maps
// the value.
bool toD3DSamplerState(SamplerState state, uint32_t value, platform::D3DSAMPLERSTATETYPE& outState,
                       uint32_t& outValue)
{
    uint32_t d3dState;
    if (!lookUp(kSamplerStates, static_cast<uint32_t>(state), d3dState))
        return false;
    outState = static_cast<platform::D3DSAMPLERSTATETYPE>(d3dState);
    switch (state) {
    case SamplerState::AddressU:
    case SamplerState::AddressV:
        return lookUp(kBlendOpOrAddress, value, outValue);
    case SamplerState::MagnificationFilter:
    case SamplerState::MinificationFilter:
    case SamplerState::MipFilter:
        return lookUp(kFilters, value, outValue);
    default:
        outValue = value;
        return true;
    }
}

// Device flags are written as literals with their names beside them. Each engine flag ORs one in,
// and the texture-coordinate count moves into bit 8 and up.
uint32_t toD3DFVF(VertexFormat format)
{
    uint32_t fvf = 0;
    if (format & kVertexPosition)
        fvf |= 0x2;  // D3DFVF_XYZ
    if (format & kVertexNormal)
        fvf |= 0x10;  // D3DFVF_NORMAL
    if (format & kVertexDiffuse)
        fvf |= 0x40;  // D3DFVF_DIFFUSE
    if (format & kVertexSpecular)
        fvf |= 0x80;  // D3DFVF_SPECULAR
    // 0x100E already contains the 0x2 position bit, so with both flags set those bits read 0x100E.
    if (format & kVertexBlendWeights)
        fvf |= 0x100E;  // D3DFVF_XYZB5 | D3DFVF_LASTBETA_UBYTE4
    // Example: a coordinate field of 2 adds 0x200, so position, diffuse and one coordinate set
    // give 0x2 | 0x40 | 0x100 = 0x142.
    fvf |= ((format & kVertexTexCoordMask) >> kVertexTexCoordShift) << 8;
    return fvf;
}

} // namespace velmara::video::d3d9
