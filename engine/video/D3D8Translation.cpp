// Translation tables of the Direct3D 8 driver.
#include "engine/video/D3D8Translation.h"

#include <algorithm>
#include <cstring>

namespace velmara::video::d3d8 {

using namespace platform;
using namespace platform::d3d8;

namespace {

// Indexes a table by the numeric value of an engine enumeration. N is the table's own length, so
// the bound check follows each table with no separate count.
template <size_t N>
DWORD lookUp(const DWORD (&table)[N], uint32_t value)
{
    // An out-of-range value gives 0 instead of reading past the end. For example, primitive value
    // 6 meets a six-entry table and returns 0.
    return value < N ? table[value] : 0;
}

// The position is the engine PrimitiveType value: engine 0 gives D3DPT_POINTLIST and engine 5
// gives D3DPT_TRIANGLEFAN.
const DWORD kPrimitiveTypes[] = {D3DPT_POINTLIST,    D3DPT_LINELIST,      D3DPT_LINESTRIP,
                                 D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN};

// Order: world, view and projection, then the four texture transforms, with engine 3 naming
// texture stage 0.
const DWORD kTransformTypes[] = {D3DTS_WORLD,    D3DTS_VIEW,     D3DTS_PROJECTION, D3DTS_TEXTURE0,
                                 D3DTS_TEXTURE1, D3DTS_TEXTURE2, D3DTS_TEXTURE3};

// Indexed by the engine Format value, with 41 entries from R8G8B8 at 0 to D16 at 40. The
// D3DFMT_UNKNOWN entries at 12, 32 and 33 mark engine formats with no device format, and
// engineFormat searches this same table in reverse.
const DWORD kFormats[kFormatCount] = {
    D3DFMT_R8G8B8,      D3DFMT_A8R8G8B8,   D3DFMT_X8R8G8B8,     D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
    D3DFMT_A4R4G4B4,    D3DFMT_R3G3B2,     D3DFMT_A8,           D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4, D3DFMT_A2B10G10R10,
    D3DFMT_UNKNOWN,     D3DFMT_G16R16,     D3DFMT_A8P8,         D3DFMT_P8,       D3DFMT_L8,       D3DFMT_A8L8,
    D3DFMT_A4L4,        D3DFMT_V8U8,       D3DFMT_L6V5U5,       D3DFMT_X8L8V8U8, D3DFMT_Q8W8V8U8, D3DFMT_V16U16,
    D3DFMT_A2W10V10U10, D3DFMT_UYVY,       D3DFMT_YUY2,         D3DFMT_DXT1,     D3DFMT_DXT2,     D3DFMT_DXT3,
    D3DFMT_DXT4,        D3DFMT_DXT5,       D3DFMT_UNKNOWN,      D3DFMT_UNKNOWN,  D3DFMT_D16_LOCKABLE,
    D3DFMT_D32,         D3DFMT_D15S1,      D3DFMT_D24S8,        D3DFMT_D24X8,    D3DFMT_D24X4S4,  D3DFMT_D16,
};

// Blend factors in engine order, with engine 0 giving D3DBLEND_ZERO. renderStateValue uses this
// table for both the source and the destination blend states.
const DWORD kBlendFactors[] = {D3DBLEND_ZERO,        D3DBLEND_ONE,          D3DBLEND_SRCCOLOR,  D3DBLEND_INVSRCCOLOR,
                               D3DBLEND_SRCALPHA,    D3DBLEND_INVSRCALPHA,  D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA,
                               D3DBLEND_DESTCOLOR,   D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHASAT};

// Comparison functions, shared by the depth compare and alpha compare states.
const DWORD kCompareFuncs[] = {D3DCMP_NEVER,   D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                               D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};

const DWORD kFillModes[] = {D3DFILL_POINT, D3DFILL_WIREFRAME, D3DFILL_SOLID};
const DWORD kCullModes[] = {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};
const DWORD kBlendOps[] = {D3DBLENDOP_ADD, D3DBLENDOP_SUBTRACT, D3DBLENDOP_REVSUBTRACT, D3DBLENDOP_MIN,
                           D3DBLENDOP_MAX};
// Texture addressing modes for the U and V address states; engine 4 gives mirror-once.
const DWORD kTextureAddresses[] = {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP, D3DTADDRESS_BORDER,
                                   D3DTADDRESS_MIRRORONCE};
const DWORD kTextureFilters[] = {D3DTEXF_NONE, D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC};

// The engine leaves out the premultiplied texture-alpha blend and the four
// modulate-add operations.
const DWORD kTextureOps[] = {
    D3DTOP_DISABLE,           D3DTOP_SELECTARG1,   D3DTOP_SELECTARG2,        D3DTOP_MODULATE,
    D3DTOP_MODULATE2X,        D3DTOP_MODULATE4X,   D3DTOP_ADD,               D3DTOP_ADDSIGNED,
    D3DTOP_ADDSIGNED2X,       D3DTOP_SUBTRACT,     D3DTOP_ADDSMOOTH,         D3DTOP_BLENDDIFFUSEALPHA,
    D3DTOP_BLENDTEXTUREALPHA, D3DTOP_BLENDFACTORALPHA, D3DTOP_BLENDCURRENTALPHA, D3DTOP_PREMODULATE,
    D3DTOP_BUMPENVMAP,        D3DTOP_BUMPENVMAPLUMINANCE, D3DTOP_DOTPRODUCT3, D3DTOP_MULTIPLYADD,
    D3DTOP_LERP,
};

// Positions 0 to 5 hold the six argument sources, and position 6 repeats the diffuse entry.
const DWORD kTextureArgs[] = {D3DTA_DIFFUSE,  D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_TFACTOR,
                              D3DTA_SPECULAR, D3DTA_TEMP,    D3DTA_DIFFUSE};

// Indexed by RenderState and sized by kRenderStateCount. lookUp finds the 0 at position 22 in
// place, so that in-range state and an out-of-range one return the same value.
const DWORD kRenderStates[kRenderStateCount] = {
    D3DRS_ZENABLE,       D3DRS_FILLMODE,      D3DRS_ZWRITEENABLE,     D3DRS_ALPHATESTENABLE, D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,     D3DRS_CULLMODE,      D3DRS_ZFUNC,            D3DRS_ALPHAREF,        D3DRS_ALPHAFUNC,
    D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE,  D3DRS_FOGCOLOR,         D3DRS_RANGEFOGENABLE,  D3DRS_STENCILENABLE,
    D3DRS_CLIPPING,      D3DRS_LIGHTING,      D3DRS_AMBIENT,          D3DRS_CLIPPLANEENABLE, D3DRS_POINTSIZE,
    D3DRS_COLORWRITEENABLE, D3DRS_BLENDOP,    0,                      D3DRS_EDGEANTIALIAS,
};

// Position 17 holds 0 in the same way, so textureStageState returns 0 for that engine state.
const DWORD kTextureStageStates[kTextureStageStateCount] = {
    D3DTSS_COLOROP,       D3DTSS_COLORARG1,     D3DTSS_COLORARG2,      D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1,     D3DTSS_ALPHAARG2,     D3DTSS_BUMPENVMAT00,   D3DTSS_BUMPENVMAT01,
    D3DTSS_BUMPENVMAT10,  D3DTSS_BUMPENVMAT11,  D3DTSS_TEXCOORDINDEX,  D3DTSS_BUMPENVLSCALE,
    D3DTSS_BUMPENVLOFFSET, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTSS_COLORARG0, D3DTSS_ALPHAARG0,
    D3DTSS_RESULTARG,     0,
};

// Sampling states are device texture-stage states here, so samplerState returns the same type as
// textureStageState.
const DWORD kSamplerStates[kSamplerStateCount] = {
    D3DTSS_ADDRESSU,  D3DTSS_ADDRESSV,  D3DTSS_BORDERCOLOR,   D3DTSS_MAGFILTER,
    D3DTSS_MINFILTER, D3DTSS_MIPFILTER, D3DTSS_MIPMAPLODBIAS, D3DTSS_MAXMIPLEVEL,
};

} // namespace

// Each enum translator here casts the engine value to its number and indexes a table; the table
// bound is the only check.
D3DPRIMITIVETYPE primitiveType(PrimitiveType type)
{
    return lookUp(kPrimitiveTypes, static_cast<uint32_t>(type));
}

D3DTRANSFORMSTATETYPE transformType(TransformType type)
{
    return lookUp(kTransformTypes, static_cast<uint32_t>(type));
}

D3DFORMAT format(Format value)
{
    return lookUp(kFormats, static_cast<uint32_t>(value));
}

// Reverses format with a linear search over the 41 entries, returning the position that holds the
// device value.
Format engineFormat(D3DFORMAT value)
{
    // Answered first because D3DFMT_UNKNOWN stands at several positions; without this, the search
    // would return engine format 12 for it.
    if (value == D3DFMT_UNKNOWN)
        return Format::NoFormat;
    for (uint32_t f = 0; f < kFormatCount; ++f)
        if (kFormats[f] == value)
            return static_cast<Format>(f);
    return Format::NoFormat;
}

// Value translators, each returning 0 past its table. renderStateValue, textureStageValue and
// samplerValue choose among them by state.
DWORD blendFactor(uint32_t value) { return lookUp(kBlendFactors, value); }
DWORD compareFunc(uint32_t value) { return lookUp(kCompareFuncs, value); }
DWORD fillMode(uint32_t value) { return lookUp(kFillModes, value); }
DWORD cullMode(uint32_t value) { return lookUp(kCullModes, value); }
DWORD blendOp(uint32_t value) { return lookUp(kBlendOps, value); }
DWORD textureAddress(uint32_t value) { return lookUp(kTextureAddresses, value); }
DWORD textureFilter(uint32_t value) { return lookUp(kTextureFilters, value); }
DWORD textureOp(uint32_t value) { return lookUp(kTextureOps, value); }
DWORD textureArg(uint32_t value) { return lookUp(kTextureArgs, value); }

D3DRENDERSTATETYPE renderState(RenderState state)
{
    return lookUp(kRenderStates, static_cast<uint32_t>(state));
}

D3DTEXTURESTAGESTATETYPE textureStageState(TextureStageState state)
{
    return lookUp(kTextureStageStates, static_cast<uint32_t>(state));
}

D3DTEXTURESTAGESTATETYPE samplerState(SamplerState state)
{
    return lookUp(kSamplerStates, static_cast<uint32_t>(state));
}

// Enumerated values go through their tables, a few values are converted, and the rest pass through
// unchanged.
DWORD renderStateValue(RenderState state, uint32_t value, float maxPointSize)
{
    switch (state) {
    case RenderState::DepthTestEnable:
        // Only exactly 1 enables depth testing; 2 or any other nonzero value disables it.
        return value == 1 ? D3DZB_TRUE : D3DZB_FALSE;
    case RenderState::FillMode:
        return fillMode(value);
    case RenderState::SourceBlend:
    case RenderState::DestinationBlend:
        return blendFactor(value);
    case RenderState::CullMode:
        return cullMode(value);
    case RenderState::DepthCompare:
    case RenderState::AlphaCompare:
        return compareFunc(value);
    case RenderState::AlphaReference:
        // The cast reads large unsigned values as negative, so 0xFFFFFFFF becomes -1 and clamps to
        // 0, while 300 clamps to 255.
        return static_cast<DWORD>(std::clamp(static_cast<int32_t>(value), 0, 255));
    // Example: value 64 with a maxPointSize of 32 becomes 32.0f, and value 0 becomes 1.0f. The
    // lower bound is applied first, so a maxPointSize below 1 overrides it.
    case RenderState::PointSize: {
        float size = static_cast<float>(value);
        if (size < 1.0f)
            size = 1.0f;
        if (size > maxPointSize)
            size = maxPointSize;
        DWORD bits;
        // The device takes a float state as its raw bits in a DWORD. memcpy keeps those bits,
        // where a numeric cast would convert the value.
        std::memcpy(&bits, &size, sizeof(bits));
        return bits;
    }
    case RenderState::BlendOperation:
        return blendOp(value);
    default:
        // Booleans, colours and other plain numbers reach the device as given.
        return value;
    }
}

// Maps stage operation and argument values; textureStageState translates the state itself.
DWORD textureStageValue(TextureStageState state, uint32_t value)
{
    switch (state) {
    case TextureStageState::ColourOperation:
    case TextureStageState::AlphaOperation:
        return textureOp(value);
    case TextureStageState::ColourArgument1:
    case TextureStageState::ColourArgument2:
    case TextureStageState::AlphaArgument1:
    case TextureStageState::AlphaArgument2:
    case TextureStageState::ColourArgument0:
    case TextureStageState::AlphaArgument0:
    case TextureStageState::ResultArgument:
        return textureArg(value);
    // Values above 3 fall back to disabled rather than to a coordinate count, so 4 turns the
    // texture transform off.
    case TextureStageState::TextureTransformFlags:
        // Disabled, or one to three coordinates: the same numbers.
        return value <= 3 ? value : D3DTTFF_DISABLE;
    default:
        return value;
    }
}

// Translates addressing and filter values; every other sampler state passes through as a plain
// number.
DWORD samplerValue(SamplerState state, uint32_t value)
{
    switch (state) {
    case SamplerState::AddressU:
    case SamplerState::AddressV:
        return textureAddress(value);
    case SamplerState::MagnificationFilter:
    case SamplerState::MinificationFilter:
    case SamplerState::MipFilter:
        return textureFilter(value);
    default:
        return value;
    }
}

// Builds the FVF by ORing in one device flag for each engine vertex flag, then moves the
// texture-coordinate count from the engine bit field into the device's count field.
DWORD vertexFormat(VertexFormat value)
{
    DWORD fvf = 0;
    if ((value & kVertexPosition) != 0)
        fvf |= D3DFVF_XYZ;
    if ((value & kVertexNormal) != 0)
        fvf |= D3DFVF_NORMAL;
    if ((value & kVertexDiffuse) != 0)
        fvf |= D3DFVF_DIFFUSE;
    if ((value & kVertexSpecular) != 0)
        fvf |= D3DFVF_SPECULAR;
    // Blend weights set the five-beta position type with its last beta as UBYTE4, ORed over any
    // D3DFVF_XYZ bits already set.
    if ((value & kVertexBlendWeights) != 0)
        fvf |= D3DFVF_XYZB5 | D3DFVF_LASTBETA_UBYTE4;
    // Example: if the engine field holds 2, the result gains 2 << D3DFVF_TEXCOUNT_SHIFT, which
    // declares two texture-coordinate sets.
    fvf |= ((value & kVertexTexCoordMask) >> kVertexTexCoordShift) << D3DFVF_TEXCOUNT_SHIFT;
    return fvf;
}

} // namespace velmara::video::d3d8
