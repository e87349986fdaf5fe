// Direct3D's fixed-function pipeline on OpenGL's. Three conventions meet
// here: the projection gets Direct3D's depth range [0, 1], its half-pixel
// offset and the row flip of the framebuffer objects folded in; the
// culling sense is inverted to match the flip; and texture stages become
// GL_COMBINE units, a disabled stage ending the chain.
#include "platform/d3dgl/FixedFunction.h"

#include "platform/d3dgl/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::d3dgl {

namespace {

// Float render and sampler states are stored as the raw bits of a DWORD. Copying the bytes reads
// them back as a float without breaking type aliasing.
float asFloat(DWORD bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The inverse of asFloat, used to store float defaults such as a fog end of 1.0 in the DWORD state
// array.
DWORD floatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Unpacks a packed ARGB DWORD into OpenGL's RGBA floats. For example, 0x80FF0000 gives red 1,
// green 0, blue 0 and alpha 128/255 ≈ 0.502.
void colourOf(DWORD argb, GLfloat out[4])
{
    out[0] = static_cast<GLfloat>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<GLfloat>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<GLfloat>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<GLfloat>((argb >> 24) & 0xFF) / 255.0f;
}

// Zero-initialises the matrix and sets the diagonal to 1.
D3DMATRIX identity()
{
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// Built once so that worldIsIdentity can compare bytes against it without building a matrix on
// each call.
const D3DMATRIX kIdentity = identity();

// Whether two matrices hold the same bits, compared in place (a matrix is
// compared on every transform set, several times a draw).
bool sameBits(const D3DMATRIX& a, const D3DMATRIX& b)
{
    // Comparing bytes means 0.0 and −0.0 count as different, while a NaN matches the same NaN
    // bits. Either way the worst outcome is one redundant load.
    return std::memcmp(&a, &b, sizeof(D3DMATRIX)) == 0;
}

// Whether a row-vector matrix leaves w at exactly 1 for every point of
// w 1: its last column is (0, 0, 0, 1).
bool keepsW(const D3DMATRIX& m)
{
    // In row-vector form w' = x·m03 + y·m13 + z·m23 + m33, so these four entries alone decide w.
    return m.m[0][3] == 0.0f && m.m[1][3] == 0.0f && m.m[2][3] == 0.0f && m.m[3][3] == 1.0f;
}

// Row-vector order: multiply(a, b) applies a first, then b, so a point p becomes p·a·b.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX c{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            c.m[i][j] = sum;
        }
    }
    return c;
}

// A row-vector matrix of Direct3D has the memory layout OpenGL loads.
void load(const D3DMATRIX& m)
{
    glLoadMatrixf(&m.m[0][0]);
}

// Direct3D's comparison values 1 to 8 index the table in order, so 1 gives GL_NEVER and 8 gives
// GL_ALWAYS. A value of 0 or above 8 falls back to GL_ALWAYS.
GLenum compare(DWORD func)
{
    static const GLenum kFuncs[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL,
                                    GL_ALWAYS};
    return func >= 1 && func <= 8 ? kFuncs[func - 1] : GL_ALWAYS;
}

// Source selects which side of the blend the factor is for. The two "both" cases and the default
// resolve differently for source and destination.
GLenum blendFactor(DWORD factor, bool source)
{
    switch (factor) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case 12: // both source alpha
        return source ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    case 13: // both inverse source alpha
        return source ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    case 14:
        return GL_CONSTANT_COLOR;
    case 15:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    // An unknown factor gives ONE for the source and ZERO for the destination, which is plain
    // replacement.
    default:
        return source ? GL_ONE : GL_ZERO;
    }
}

// Any value other than the four listed, including add, maps to GL_FUNC_ADD.
GLenum blendOp(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// Stencil operations 1 to 8 index the table in order. Anything else keeps the stencil value.
GLenum stencilOp(DWORD op)
{
    static const GLenum kOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                  GL_DECR_WRAP};
    return op >= 1 && op <= 8 ? kOps[op - 1] : GL_KEEP;
}

// Mirror-once shares GL_MIRRORED_REPEAT, and an unknown mode wraps.
GLint wrapMode(DWORD address)
{
    switch (address) {
    case D3DTADDRESS_MIRROR:
    case D3DTADDRESS_MIRRORONCE:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

// Only the select bits pick the source. The complement and alpha-replicate modifiers are read
// separately by combineOperand.
GLenum combineSource(DWORD arg)
{
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
    case D3DTA_SPECULAR:
        return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE:
        return GL_TEXTURE;
    case D3DTA_TFACTOR:
    case D3DTA_CONSTANT:
        return GL_CONSTANT;
    default: // current, temporary
        return GL_PREVIOUS;
    }
}

// Complement turns a source into one minus it. Alpha replicate, or any alpha half, reads the
// source's alpha.
GLenum combineOperand(DWORD arg, bool alpha)
{
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    // For example, D3DTA_TEXTURE | D3DTA_COMPLEMENT in the colour half gives
    // GL_ONE_MINUS_SRC_COLOR, and with alpha replicate added it gives GL_ONE_MINUS_SRC_ALPHA.
    if (alpha || (arg & D3DTA_ALPHAREPLICATE) != 0)
        return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// One half (colour or alpha) of a stage as a GL_COMBINE function.
void setCombine(bool alpha, DWORD op, DWORD arg0, DWORD arg1, DWORD arg2)
{
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum scaleName = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    const GLenum sources[3] = {alpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                               alpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                               alpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
    const GLenum operands[3] = {alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                                alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                                alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
    GLenum function = GL_MODULATE;
    // OpenGL's source 0, 1 and 2 take Direct3D's arg1, arg2 and arg0 in that order. GL_INTERPOLATE
    // then computes s0·s2 + s1·(1 − s2), which is the lerp arg0·arg1 + (1 − arg0)·arg2, and
    // GL_SUBTRACT gives arg1 − arg2.
    DWORD args[3] = {arg1, arg2, arg0};
    GLenum weight = 0; // the third source of an interpolation, by alpha
    GLfloat scale = 1.0f;
    switch (op) {
    case D3DTOP_DISABLE: // only reached for alpha: the previous alpha passes
        function = GL_REPLACE;
        args[0] = D3DTA_CURRENT;
        break;
    case D3DTOP_SELECTARG1:
        function = GL_REPLACE;
        break;
    case D3DTOP_SELECTARG2:
        function = GL_REPLACE;
        args[0] = arg2;
        break;
    case D3DTOP_MODULATE2X:
        scale = 2.0f;
        break;
    case D3DTOP_MODULATE4X:
        scale = 4.0f;
        break;
    case D3DTOP_ADD:
        function = GL_ADD;
        break;
    case D3DTOP_ADDSIGNED:
        function = GL_ADD_SIGNED;
        break;
    case D3DTOP_ADDSIGNED2X:
        function = GL_ADD_SIGNED;
        scale = 2.0f;
        break;
    case D3DTOP_SUBTRACT:
        function = GL_SUBTRACT;
        break;
    case D3DTOP_BLENDDIFFUSEALPHA:
        function = GL_INTERPOLATE;
        weight = GL_PRIMARY_COLOR;
        break;
    case D3DTOP_BLENDTEXTUREALPHA:
        function = GL_INTERPOLATE;
        weight = GL_TEXTURE;
        break;
    case D3DTOP_BLENDFACTORALPHA:
        function = GL_INTERPOLATE;
        weight = GL_CONSTANT;
        break;
    case D3DTOP_BLENDCURRENTALPHA:
        function = GL_INTERPOLATE;
        weight = GL_PREVIOUS;
        break;
    case D3DTOP_LERP:
        function = GL_INTERPOLATE;
        break;
    case D3DTOP_DOTPRODUCT3:
        function = alpha ? GL_REPLACE : GL_DOT3_RGBA;
        break;
    default: // modulate and the operations OpenGL has no combiner for
        break;
    }
    // All three sources and operands are written on every call, even for one-argument functions.
    // This keeps the unit's state fully defined by the stage's four values.
    glTexEnvi(GL_TEXTURE_ENV, combine, static_cast<GLint>(function));
    for (int i = 0; i < 3; ++i) {
        glTexEnvi(GL_TEXTURE_ENV, sources[i], static_cast<GLint>(combineSource(args[i])));
        glTexEnvi(GL_TEXTURE_ENV, operands[i], static_cast<GLint>(combineOperand(args[i], alpha)));
    }
    // The blend-by-alpha operations replace source 2 with the weighting source's alpha. For
    // example, BLENDTEXTUREALPHA gives arg1·At + arg2·(1 − At).
    if (weight != 0) {
        glTexEnvi(GL_TEXTURE_ENV, sources[2], static_cast<GLint>(weight));
        glTexEnvi(GL_TEXTURE_ENV, operands[2], GL_SRC_ALPHA);
    }
    // The scale is always rewritten, so a stage leaving a 2× or 4× operation returns to 1.
    glTexEnvf(GL_TEXTURE_ENV, scaleName, scale);
}

} // namespace

FixedFunction::FixedFunction()
{
    setDefaults();
}

// Resets every render, stage and sampler state, texture binding, transform and light to Direct3D's
// starting values, and drops any gathered draw. The arrays are zeroed first, so any state not
// listed here starts at 0.
void FixedFunction::setDefaults()
{
    std::fill(std::begin(render_), std::end(render_), 0u);
    render_[D3DRS_ZENABLE] = D3DZB_FALSE;
    render_[D3DRS_FILLMODE] = D3DFILL_SOLID;
    render_[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    render_[D3DRS_ZWRITEENABLE] = 1;
    render_[D3DRS_LASTPIXEL] = 1;
    render_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    render_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    render_[D3DRS_CULLMODE] = D3DCULL_CCW;
    render_[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    render_[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    render_[D3DRS_FOGEND] = floatBits(1.0f);
    render_[D3DRS_FOGDENSITY] = floatBits(1.0f);
    render_[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    render_[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    render_[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    render_[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    render_[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    render_[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    render_[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    render_[D3DRS_CLIPPING] = 1;
    render_[D3DRS_LIGHTING] = 1;
    render_[D3DRS_COLORVERTEX] = 1;
    render_[D3DRS_LOCALVIEWER] = 1;
    render_[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    render_[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    render_[D3DRS_POINTSIZE] = floatBits(1.0f);
    render_[D3DRS_POINTSIZE_MIN] = floatBits(1.0f);
    render_[D3DRS_POINTSIZE_MAX] = floatBits(64.0f);
    render_[D3DRS_POINTSCALE_A] = floatBits(1.0f);
    render_[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    render_[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    render_[D3DRS_COLORWRITEENABLE] = 0xF;
    render_[D3DRS_COLORWRITEENABLE1] = 0xF;
    render_[D3DRS_COLORWRITEENABLE2] = 0xF;
    render_[D3DRS_COLORWRITEENABLE3] = 0xF;
    render_[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    render_[D3DRS_POSITIONDEGREE] = 3;
    render_[D3DRS_NORMALDEGREE] = 1;
    render_[D3DRS_MINTESSELLATIONLEVEL] = floatBits(1.0f);
    render_[D3DRS_MAXTESSELLATIONLEVEL] = floatBits(1.0f);
    render_[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    render_[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    render_[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    render_[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    render_[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
    render_[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    render_[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    render_[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    // Stage 0 modulates its texture with the current colour and takes alpha from the texture.
    // Every later stage starts disabled, so only one stage is active.
    for (unsigned s = 0; s < kStages; ++s) {
        std::fill(std::begin(stages_[s]), std::end(stages_[s]), 0u);
        stages_[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        stages_[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        stages_[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        stages_[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        stages_[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        stages_[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the coordinate set with its own number by default.
        stages_[s][D3DTSS_TEXCOORDINDEX] = s;
        stages_[s][D3DTSS_COLORARG0] = D3DTA_CURRENT;
        stages_[s][D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        stages_[s][D3DTSS_RESULTARG] = D3DTA_CURRENT;
        std::fill(std::begin(samplers_[s]), std::end(samplers_[s]), 0u);
        samplers_[s][D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        samplers_[s][D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        samplers_[s][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        samplers_[s][D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        samplers_[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        samplers_[s][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        samplers_[s][D3DSAMP_MAXANISOTROPY] = 1;
        textures_[s] = nullptr;
        textureMatrices_[s] = identity();
    }
    world_ = view_ = projection_ = identity();
    for (unsigned i = 0; i < kLights; ++i) {
        lights_[i] = D3DLIGHT9{};
        lightSet_[i] = false;
        lightOn_[i] = false;
    }
    // Gathering is cleared without swapping. Values kept from a gathered batch are discarded, not
    // put back.
    gathering_ = false;
    kept_.clear();
    keptBytes_.clear();
    // Nothing already sent to OpenGL is trusted after a reset, so the next apply sends every
    // group.
    invalidate();
}

// Returns D3DERR_INVALIDCALL for a state past D3DRS_COUNT. Setting an unchanged value returns
// early, so it neither marks a group dirty nor records anything while gathering.
HRESULT FixedFunction::setRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    if (render_[state] == value)
        return D3D_OK;
    // The texture factor feeds the stages.
    const uint8_t groups = state == D3DRS_TEXTUREFACTOR ? kRenderGroup | kStageGroup : kRenderGroup;
    // Must run before the assignment, so that a gathered batch keeps the value as it was before
    // this change.
    changing(&render_[state], sizeof(DWORD), groups);
    render_[state] = value;
    markDirty(groups);
    return D3D_OK;
}

// Rejects a stage past kStages or a state past D3DTSS_COUNT. Any change dirties only the stage
// group, which applyStages and findStageProgram consume.
HRESULT FixedFunction::setStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    if (stage >= kStages || state >= D3DTSS_COUNT)
        return D3DERR_INVALIDCALL;
    if (stages_[stage][state] == value)
        return D3D_OK;
    changing(&stages_[stage][state], sizeof(DWORD), kStageGroup);
    stages_[stage][state] = value;
    stagesDirty_ = true;
    return D3D_OK;
}

// Out-of-range queries read as 0 instead of failing.
DWORD FixedFunction::stageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state) const
{
    return stage < kStages && state < D3DTSS_COUNT ? stages_[stage][state] : 0u;
}

// Sampler states are per stage here and are applied to the bound texture object by applySampling.
HRESULT FixedFunction::setSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value)
{
    if (sampler >= kStages || state >= D3DSAMP_COUNT)
        return D3DERR_INVALIDCALL;
    if (samplers_[sampler][state] == value)
        return D3D_OK;
    changing(&samplers_[sampler][state], sizeof(DWORD), kStageGroup);
    samplers_[sampler][state] = value;
    stagesDirty_ = true;
    return D3D_OK;
}

// Out-of-range queries read as 0, as stageState does.
DWORD FixedFunction::samplerState(DWORD sampler, D3DSAMPLERSTATETYPE state) const
{
    return sampler < kStages && state < D3DSAMP_COUNT ? samplers_[sampler][state] : 0u;
}

// Accepts world, view, projection and the eight texture matrices. Any other kind, or a null
// matrix, is D3DERR_INVALIDCALL and changes nothing.
HRESULT FixedFunction::setTransform(D3DTRANSFORMSTATETYPE kind, const D3DMATRIX* matrix)
{
    if (matrix == nullptr)
        return D3DERR_INVALIDCALL;
    D3DMATRIX* slot = nullptr;
    if (kind == D3DTS_WORLD)
        slot = &world_;
    else if (kind == D3DTS_VIEW)
        slot = &view_;
    else if (kind == D3DTS_PROJECTION)
        slot = &projection_;
    else if (kind >= D3DTS_TEXTURE0 && kind <= D3DTS_TEXTURE7)
        slot = &textureMatrices_[kind - D3DTS_TEXTURE0];
    else
        return D3DERR_INVALIDCALL;
    // Resetting the same bits is a no-op, because matrices are set often between draws.
    if (sameBits(*slot, *matrix))
        return D3D_OK;
    // Only the texture matrices are part of the stages.
    const bool textureMatrix = kind >= D3DTS_TEXTURE0 && kind <= D3DTS_TEXTURE7;
    const uint8_t groups = textureMatrix ? kStageGroup : kTransformGroup;
    // Texture matrices are loaded per unit in applyStages. The others are loaded by
    // applyTransforms.
    changing(slot, sizeof(D3DMATRIX), groups);
    *slot = *matrix;
    markDirty(groups);
    return D3D_OK;
}

// Stores a light without enabling it. Only point, spot and directional types are accepted, and any
// other type leaves the slot untouched.
HRESULT FixedFunction::setLight(DWORD index, const D3DLIGHT9* light)
{
    if (index >= kLights || light == nullptr)
        return D3DERR_INVALIDCALL;
    if (light->Type != D3DLIGHT_POINT && light->Type != D3DLIGHT_SPOT && light->Type != D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    // Both the light and its set flag are kept, so a gathered batch can restore a slot that had
    // never been set.
    changing(&lights_[index], sizeof(D3DLIGHT9), kLightGroup);
    changing(&lightSet_[index], sizeof(bool), kLightGroup);
    lights_[index] = *light;
    lightSet_[index] = true;
    lightsDirty_ = true;
    return D3D_OK;
}

// Can write the light, its set flag and its on flag, so all three are recorded before any of them
// changes.
HRESULT FixedFunction::lightEnable(DWORD index, BOOL enable)
{
    if (index >= kLights)
        return D3DERR_INVALIDCALL;
    changing(&lights_[index], sizeof(D3DLIGHT9), kLightGroup);
    changing(&lightSet_[index], sizeof(bool), kLightGroup);
    changing(&lightOn_[index], sizeof(bool), kLightGroup);
    if (!lightSet_[index]) {
        // Enabling a light never set gives Direct3D's default light: white,
        // directional, along +z.
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        lights_[index] = light;
        lightSet_[index] = true;
    }
    lightOn_[index] = enable != 0;
    lightsDirty_ = true;
    return D3D_OK;
}

// The pointer is not owned. A null texture makes applyStages bind the white texture on that unit.
void FixedFunction::setTexture(DWORD stage, Texture* texture)
{
    if (stage < kStages && textures_[stage] != texture) {
        changing(&textures_[stage], sizeof(Texture*), kStageGroup);
        textures_[stage] = texture;
        stagesDirty_ = true;
    }
}

// Changes here alter the half-pixel offset folded into the projection by applyTransforms, so
// transforms go dirty.
void FixedFunction::setViewportSize(DWORD width, DWORD height)
{
    if (width != viewportWidth_ || height != viewportHeight_) {
        changing(&viewportWidth_, sizeof(DWORD), kTransformGroup);
        changing(&viewportHeight_, sizeof(DWORD), kTransformGroup);
        // A zero size is stored as 1, keeping the 1/W and 1/H divisions in applyTransforms finite.
        viewportWidth_ = std::max<DWORD>(width, 1);
        viewportHeight_ = std::max<DWORD>(height, 1);
        transformsDirty_ = true;
    }
}

void FixedFunction::setTargetShape(bool depthAttached, bool alphaFixed)
{
    // Not a Direct3D state: gathered draws are flushed before the target
    // changes, so nothing is kept for them.
    if (depthAttached != depthAttached_ || alphaFixed != alphaFixed_)
        shapeDirty_ = true;
    depthAttached_ = depthAttached;
    alphaFixed_ = alphaFixed;
}

// Marks every group dirty and forgets every record of what OpenGL was last sent. Used when
// OpenGL's state may no longer match those records, so the next apply sends everything.
void FixedFunction::invalidate()
{
    renderDirty_ = stagesDirty_ = transformsDirty_ = lightsDirty_ = true;
    appliedRenderValid_ = false;
    appliedTransformsValid_ = false;
    appliedLightsOff_ = false;
    appliedProgramValid_ = false;
    for (AppliedUnit& unit : appliedUnits_)
        unit.valid = false;
}

// The next applyStages then sees a bound name that differs from whatever unit 0 should hold, and
// binds again.
void FixedFunction::forgetFirstUnitBinding()
{
    // No texture name the unit could be taken to hold.
    appliedUnits_[0].bound = ~GLuint(0);
    stagesDirty_ = true;
}

// Clears every unit record that holds this name, so a later texture given the same name is bound
// again instead of being skipped.
void FixedFunction::forgetTextureName(GLuint name)
{
    for (AppliedUnit& unit : appliedUnits_) {
        if (unit.bound == name) {
            unit.bound = ~GLuint(0);
            stagesDirty_ = true;
        }
    }
}

// A bytewise test against kIdentity, so a world built with −0.0 entries does not count as the
// identity.
bool FixedFunction::worldIsIdentity() const
{
    return sameBits(world_, kIdentity);
}

// The world can be folded into positions on the CPU only for plain XYZ positions, with lighting
// and fog off and a world that keeps w at 1.
bool FixedFunction::worldFitsCpu(DWORD fvf) const
{
    if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ || render_[D3DRS_LIGHTING] != 0 || render_[D3DRS_FOGENABLE] != 0)
        return false;
    return keepsW(world_);
}

// With the world on the CPU the modelview becomes the view alone (see modelview), so transforms
// must be sent again.
void FixedFunction::setWorldOnCpu(bool on)
{
    if (on != worldOnCpu_) {
        worldOnCpu_ = on;
        transformsDirty_ = true;
    }
}

// Turning programs on or off changes what findStageProgram may return, so the stages are redone.
void FixedFunction::setProgramsAllowed(bool on)
{
    if (on != programsAllowed_) {
        programsAllowed_ = on;
        stagesDirty_ = true;
    }
}

// Only sets flags and never clears them. Clearing is left to apply as each group is sent.
void FixedFunction::markDirty(uint8_t groups)
{
    renderDirty_ |= (groups & kRenderGroup) != 0;
    stagesDirty_ |= (groups & kStageGroup) != 0;
    transformsDirty_ |= (groups & kTransformGroup) != 0;
    lightsDirty_ |= (groups & kLightGroup) != 0;
}

// ---- Gathering draws.

void FixedFunction::changing(const void* at, unsigned size, uint8_t groups)
{
    // Outside a gathered batch nothing is kept, and writes only go to the state arrays.
    if (!gathering_)
        return;
    // Only the first change to each address is kept. The saved bytes therefore stay the value from
    // when gathering began, however often the state changes afterwards.
    for (const Kept& kept : kept_) {
        if (kept.at == at)
            return;
    }
    const auto offset = static_cast<unsigned>(keptBytes_.size());
    const auto* bytes = static_cast<const uint8_t*>(at);
    keptBytes_.insert(keptBytes_.end(), bytes, bytes + size);
    kept_.push_back(Kept{at, size, offset, groups});
}

// Starts recording the prior value of every state written from now on.
void FixedFunction::beginGathering()
{
    gathering_ = true;
    kept_.clear();
    keptBytes_.clear();
}

// Returns true when every state changed since gathering began has its starting bytes again, so the
// next draw can join the batch. It then starts a fresh record. On a mismatch the record is left
// intact for enterGathered and endGathering.
bool FixedFunction::matchesGathered(bool ignoringWorld)
{
    for (const Kept& kept : kept_) {
        // With ignoringWorld the world matrix may differ, because the caller handles it
        // separately.
        if (ignoringWorld && kept.at == &world_)
            continue;
        if (std::memcmp(kept.at, keptBytes_.data() + kept.offset, kept.size) != 0)
            return false;
    }
    kept_.clear();
    keptBytes_.clear();
    return true;
}

// Exchanges each kept address's live bytes with its saved ones and marks its groups dirty, so
// apply resends them. Calling it twice restores the original arrangement.
void FixedFunction::swapKept()
{
    for (const Kept& kept : kept_) {
        auto* now = static_cast<uint8_t*>(const_cast<void*>(kept.at));
        std::swap_ranges(now, now + kept.size, keptBytes_.begin() + kept.offset);
        markDirty(kept.groups);
    }
}

// Puts the gathering-start values back into the live states for the gathered draws, while the
// newer values wait in the kept bytes.
void FixedFunction::enterGathered()
{
    swapKept();
}

// The second swap brings the newer values back as live state, and then the record is dropped.
void FixedFunction::endGathering()
{
    swapKept();
    gathering_ = false;
    kept_.clear();
    keptBytes_.clear();
}

// Sends whatever changed since the last draw in a fixed order, then points the client arrays at
// the vertices. Transforms must already be in place when lights are positioned, and stages must be
// set before a program is chosen. The caller's release must undo the arrays afterwards.
void FixedFunction::apply(const VertexLayout& layout, const uint8_t* base, UINT stride, unsigned count,
                          unsigned units, GLuint white)
{
    if (renderDirty_ || !appliedRenderValid_) {
        // A dirty flag can be set while the values match what was last sent, for example after a
        // swap back. The byte comparison avoids resending identical state.
        if (!appliedRenderValid_ || std::memcmp(appliedRender_, render_, sizeof(render_)) != 0) {
            applyRenderStates();
            std::memcpy(appliedRender_, render_, sizeof(render_));
            appliedRenderValid_ = true;
            // applyRenderStates already called applyTargetShape, so a pending shape change is
            // covered.
            shapeDirty_ = false;
        }
        renderDirty_ = false;
    }
    if (shapeDirty_) {
        applyTargetShape(appliedRender_);
        shapeDirty_ = false;
    }
    // Lights are positioned through the view, so a view change must resend them. applyLights also
    // reloads the modelview that applyTransforms left.
    if (transformsDirty_ || lightsDirty_) {
        applyTransforms();
        applyLights();
        transformsDirty_ = lightsDirty_ = false;
    }
    // Runs on every draw, because the colour material depends on whether this layout has a diffuse
    // colour.
    applyLighting(layout);
    if (stagesDirty_) {
        applyStages(units, white);
        findStageProgram(units);
        stagesDirty_ = false;
    }
    // A result of 0 means the texture environment does the stages.
    GLuint program = programFor(layout);
    // Vertex colours are scanned only when a program is in use. Otherwise neither the white
    // variant nor the opaque shortcut applies.
    const DiffuseColours colours = program != 0 ? diffuseColours(layout, base, stride, count)
                                                : DiffuseColours{false, false};
    // Lighting makes the colour the stages see.
    if (colours.white && render_[D3DRS_LIGHTING] == 0) {
        // The white variant is looked up once per stage key. findStageProgram resets the cached
        // lookup whenever the key can change.
        if (!whiteProgramKnown_) {
            whiteProgram_ = programs_.program(stageKey_ | StagePrograms::kWhiteDiffuse);
            whiteProgramKnown_ = true;
        }
        if (whiteProgram_ != 0)
            program = whiteProgram_;
    }
    if (!appliedProgramValid_ || program != appliedProgram_) {
        glUseProgram(program);
        appliedProgram_ = program;
        appliedProgramValid_ = true;
    }
    // programUnits_ is 0 without a program, and opaqueStates then returns false. Blending and the
    // alpha test can be dropped only for a single-stage program whose vertices are all opaque.
    applyOpaque(colours.opaque && opaqueStates(programUnits_));

    glEnableClientState(GL_VERTEX_ARRAY);
    // Positions are always three floats at the start of each vertex.
    glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(stride), base);
    if (layout.normal >= 0) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, static_cast<GLsizei>(stride), base + layout.normal);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0.0f, 0.0f, 0.0f);
    }
    if (layout.diffuse >= 0) {
        glEnableClientState(GL_COLOR_ARRAY);
        // A Direct3D colour is stored as bytes B, G, R, A, which is what GL_BGRA with unsigned
        // bytes reads.
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(stride), base + layout.diffuse);
    } else {
        // Direct3D's diffuse colour of vertices without one is opaque white.
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (unsigned unit = 0; unit < units; ++unit) {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        // Only the low 16 bits of the index select the coordinate set.
        const DWORD set = stages_[unit][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        if (set < layout.texCount) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(layout.texComponents[set], GL_FLOAT, static_cast<GLsizei>(stride),
                              base + layout.texOffset[set]);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            // A stage reading a set the layout lacks gets the constant coordinate (0, 0, 0, 1).
            glMultiTexCoord4f(GL_TEXTURE0 + unit, 0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    glClientActiveTexture(GL_TEXTURE0);
}

// Disables the arrays apply enabled, for the same number of units, and leaves client unit 0
// selected as apply expects.
void FixedFunction::release(unsigned units)
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    for (unsigned unit = 0; unit < units; ++unit) {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTexture(GL_TEXTURE0);
}

// Counts stages up to the first disabled colour operation. For example, MODULATE, DISABLE, ADD
// gives 1, because a disabled stage ends the chain.
unsigned FixedFunction::activeStages(unsigned units) const
{
    unsigned active = 0;
    while (active < units && stages_[active][D3DTSS_COLOROP] != D3DTOP_DISABLE)
        ++active;
    return active;
}

// Whether blending and the alpha test can be skipped when every vertex alpha is 255. The blend
// must be SRCALPHA/INVSRCALPHA with add and no separate alpha, which yields src·1 + dst·0 = src.
bool FixedFunction::opaqueStates(unsigned units) const
{
    const DWORD* rs = render_;
    if (rs[D3DRS_ALPHABLENDENABLE] == 0 || rs[D3DRS_LIGHTING] != 0 ||
        rs[D3DRS_SRCBLEND] != D3DBLEND_SRCALPHA || rs[D3DRS_DESTBLEND] != D3DBLEND_INVSRCALPHA ||
        rs[D3DRS_BLENDOP] != D3DBLENDOP_ADD || rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0)
        return false;
    if (rs[D3DRS_ALPHATESTENABLE] != 0) {
        // Only the low byte of the reference counts. It is compared with an alpha of 255.
        const DWORD ref = rs[D3DRS_ALPHAREF] & 0xFF;
        const DWORD func = rs[D3DRS_ALPHAFUNC];
        // For example, GREATER passes with a reference of 128 because 255 > 128, but not with 255.
        // LESSEQUAL and EQUAL pass only with a reference of 255.
        const bool passes = func == D3DCMP_ALWAYS || func == D3DCMP_GREATEREQUAL ||
            (func == D3DCMP_LESSEQUAL && ref == 0xFF) || (func == D3DCMP_EQUAL && ref == 0xFF) ||
            ((func == D3DCMP_GREATER || func == D3DCMP_NOTEQUAL) && ref != 0xFF);
        if (!passes)
            return false;
    }
    // One stage, whose alpha is the diffuse one, alone or times a texture
    // without alpha that is never sampled at its border.
    const DWORD* st = stages_[0];
    // Exactly one unit must be in play and its colour operation must be enabled.
    if (units != 1 || st[D3DTSS_COLOROP] == D3DTOP_DISABLE)
        return false;
    const DWORD op = st[D3DTSS_ALPHAOP], arg1 = st[D3DTSS_ALPHAARG1], arg2 = st[D3DTSS_ALPHAARG2];
    const bool diffuseAlone = (op == D3DTOP_SELECTARG1 && arg1 == D3DTA_DIFFUSE) ||
        (op == D3DTOP_SELECTARG2 && arg2 == D3DTA_DIFFUSE);
    const bool timesTexture = op == D3DTOP_MODULATE &&
        ((arg1 == D3DTA_DIFFUSE && arg2 == D3DTA_TEXTURE) || (arg1 == D3DTA_TEXTURE && arg2 == D3DTA_DIFFUSE));
    if (!diffuseAlone && !timesTexture)
        return false;
    if (timesTexture) {
        const Texture* texture = textures_[0];
        if (texture == nullptr)
            return false;
        // These three formats have no alpha channel, so the sampled alpha cannot pull the diffuse
        // alpha below 1.
        const D3DFORMAT format = texture->format();
        if (format != D3DFMT_X8R8G8B8 && format != D3DFMT_R5G6B5 && format != D3DFMT_X1R5G5B5)
            return false;
        if (samplers_[0][D3DSAMP_ADDRESSU] == D3DTADDRESS_BORDER ||
            samplers_[0][D3DSAMP_ADDRESSV] == D3DTADDRESS_BORDER)
            return false;
    }
    return true;
}

// Whether a four-vertex strip covers every pixel centre of the viewport with opaque writes to all
// the channels that matter, with no depth, stencil or wireframe in play. alphaKept adds the alpha
// channel to the write mask that must be set.
bool FixedFunction::coversViewport(const VertexLayout& layout, const uint8_t* base, UINT stride, bool alphaKept) const
{
    const DWORD* rs = render_;
    // Mask bits 0 to 2 are red, green and blue, and 0xF adds alpha.
    const DWORD channels = alphaKept ? 0xFu : 0x7u;
    if (!layout.valid || (rs[D3DRS_COLORWRITEENABLE] & channels) != channels || rs[D3DRS_FILLMODE] != D3DFILL_SOLID ||
        rs[D3DRS_ZENABLE] != D3DZB_FALSE || rs[D3DRS_STENCILENABLE] != 0)
        return false;
    // Opaque: nothing blended nor tested, or blended as opaqueStates allows.
    const bool plain = rs[D3DRS_ALPHABLENDENABLE] == 0 && rs[D3DRS_ALPHATESTENABLE] == 0;
    if (!plain) {
        // Blending or testing is allowed only when the first four diffuse alphas are 255 and the
        // blend state reduces to a copy.
        if (!diffuseColours(layout, base, stride, 4).opaque || !opaqueStates(activeStages(kStages)))
            return false;
    }
    // The corners on screen, Direct3D's pixel centres at whole coordinates.
    const D3DMATRIX m = multiply(multiply(world_, view_), projection_);
    // Each corner goes through world, view and projection in row-vector order, which requires the
    // position to be the first three floats of the vertex.
    const float width = static_cast<float>(viewportWidth_), height = static_cast<float>(viewportHeight_);
    float x[4], y[4];
    for (unsigned i = 0; i < 4; ++i) {
        float p[3];
        std::memcpy(p, base + static_cast<std::size_t>(i) * stride, sizeof(p));
        float clip[4];
        for (int c = 0; c < 4; ++c)
            clip[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
        // The point must lie in front (w > 0) and within z ∈ [0, w]. The negated tests also reject
        // any NaN.
        if (!(clip[3] > 0.0f) || !(clip[2] >= 0.0f) || !(clip[2] <= clip[3]))
            return false;
        // With W = 640, an x/w of −1 maps to 0 and 1 maps to 640.
        x[i] = (clip[0] / clip[3] + 1.0f) * 0.5f * width;
        y[i] = (1.0f - clip[1] / clip[3]) * 0.5f * height;
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return false;
    }
    // The strip's two triangles share the edge from 1 to 2: a rectangle
    // when that edge is its diagonal and 0 and 3 are the other corners.
    if (x[1] == x[2] || y[1] == y[2])
        return false;
    // For example, corners (−1, −1), (−1, 481), (641, −1) and (641, 481) satisfy zeroFirst, with
    // edge 1 to 2 as the diagonal.
    const bool zeroFirst = x[0] == x[1] && y[0] == y[2] && x[3] == x[2] && y[3] == y[1];
    const bool zeroSecond = x[0] == x[2] && y[0] == y[1] && x[3] == x[1] && y[3] == y[2];
    if (!zeroFirst && !zeroSecond)
        return false;
    // Culling: the first triangle's turn on screen (y down, positive when
    // clockwise) is the second one's in the order Direct3D takes it.
    const float turn = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    // A culled strip draws nothing, so it cannot cover the viewport.
    if ((rs[D3DRS_CULLMODE] == D3DCULL_CCW && turn < 0.0f) || (rs[D3DRS_CULLMODE] == D3DCULL_CW && turn > 0.0f))
        return false;
    // Every pixel centre strictly inside, so no fill rule decides.
    const float left = std::min(x[1], x[2]), right = std::max(x[1], x[2]);
    const float top = std::min(y[1], y[2]), bottom = std::max(y[1], y[2]);
    // For a 640×480 viewport the centres run from 0 to 639 and 0 to 479. The example rectangle,
    // from −1 to 641 and −1 to 481, covers them all.
    return left < 0.0f && top < 0.0f && right > width - 1.0f && bottom > height - 1.0f;
}

// Switches blending and the alpha test between their state values and off. appliedOpaque_ records
// which was sent, so repeated calls cost nothing.
void FixedFunction::applyOpaque(bool opaque)
{
    if (opaque == appliedOpaque_)
        return;
    if (!opaque && render_[D3DRS_ALPHABLENDENABLE] != 0)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    if (!opaque && render_[D3DRS_ALPHATESTENABLE] != 0)
        glEnable(GL_ALPHA_TEST);
    else
        glDisable(GL_ALPHA_TEST);
    appliedOpaque_ = opaque;
    // With an alpha-fixed target the alpha write bit follows appliedOpaque_, so it is set before
    // the masks are resent.
    if (alphaFixed_)
        applyWriteMasks(render_);
}

// Sends every render state to OpenGL. It is called only when the values differ from the last ones
// sent, so nothing here checks for changes.
void FixedFunction::applyRenderStates()
{
    const DWORD* rs = render_;
    // Blending and the alpha test go to OpenGL as the states say.
    appliedOpaque_ = false;
    // The depth function is set even with depth off, ready for applyTargetShape to enable it.
    glDepthFunc(compare(rs[D3DRS_ZFUNC]));

    static const GLenum kFill[] = {GL_POINT, GL_LINE, GL_FILL};
    const DWORD fill = rs[D3DRS_FILLMODE];
    // Fill modes 1 to 3 are point, wireframe and solid. Anything else fills.
    glPolygonMode(GL_FRONT_AND_BACK, fill >= 1 && fill <= 3 ? kFill[fill - 1] : GL_FILL);
    glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);

    if (rs[D3DRS_ALPHATESTENABLE] != 0)
        glEnable(GL_ALPHA_TEST);
    else
        glDisable(GL_ALPHA_TEST);
    // For example, a reference of 128 gives 128/255 ≈ 0.502.
    glAlphaFunc(compare(rs[D3DRS_ALPHAFUNC]), static_cast<GLfloat>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);

    if (rs[D3DRS_ALPHABLENDENABLE] != 0)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
    // Without separate alpha blending, alpha uses the colour factors and operation.
    const DWORD srcAlpha = separate ? rs[D3DRS_SRCBLENDALPHA] : rs[D3DRS_SRCBLEND];
    const DWORD dstAlpha = separate ? rs[D3DRS_DESTBLENDALPHA] : rs[D3DRS_DESTBLEND];
    glBlendFuncSeparate(blendFactor(rs[D3DRS_SRCBLEND], true), blendFactor(rs[D3DRS_DESTBLEND], false),
                        blendFactor(srcAlpha, true), blendFactor(dstAlpha, false));
    glBlendEquationSeparate(blendOp(rs[D3DRS_BLENDOP]), blendOp(separate ? rs[D3DRS_BLENDOPALPHA] : rs[D3DRS_BLENDOP]));
    GLfloat factor[4];
    // The blend colour feeds factors 14 and 15.
    colourOf(rs[D3DRS_BLENDFACTOR], factor);
    glBlendColor(factor[0], factor[1], factor[2], factor[3]);

    // Rows are stored top first, which mirrors the winding OpenGL sees:
    // Direct3D's clockwise is OpenGL's counter-clockwise here.
    switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CW:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        break;
    case D3DCULL_CCW:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }

    // The table fog mode wins when set. Otherwise the vertex fog mode is used.
    DWORD fogMode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    if (rs[D3DRS_FOGENABLE] != 0 && fogMode != D3DFOG_NONE) {
        glEnable(GL_FOG);
        GLfloat colour[4];
        colourOf(rs[D3DRS_FOGCOLOR], colour);
        glFogfv(GL_FOG_COLOR, colour);
        glFogi(GL_FOG_MODE, fogMode == D3DFOG_EXP ? GL_EXP : fogMode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
        glFogf(GL_FOG_START, asFloat(rs[D3DRS_FOGSTART]));
        glFogf(GL_FOG_END, asFloat(rs[D3DRS_FOGEND]));
        glFogf(GL_FOG_DENSITY, asFloat(rs[D3DRS_FOGDENSITY]));
    } else {
        glDisable(GL_FOG);
    }

    // The whole 32-bit mask is passed, and OpenGL uses only as many bits as the stencil buffer
    // has.
    glStencilFunc(compare(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
    glStencilOp(stencilOp(rs[D3DRS_STENCILFAIL]), stencilOp(rs[D3DRS_STENCILZFAIL]), stencilOp(rs[D3DRS_STENCILPASS]));

    applyTargetShape(rs);

    float pointSize = asFloat(rs[D3DRS_POINTSIZE]);
    // Sizes below 1, NaN and very large values fall back to 1.
    glPointSize(pointSize >= 1.0f && pointSize < 1.0e6f ? pointSize : 1.0f);
    if (rs[D3DRS_ANTIALIASEDLINEENABLE] != 0)
        glEnable(GL_LINE_SMOOTH);
    else
        glDisable(GL_LINE_SMOOTH);
    if (rs[D3DRS_DITHERENABLE] != 0)
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);
    if (rs[D3DRS_NORMALIZENORMALS] != 0)
        glEnable(GL_NORMALIZE);
    else
        glDisable(GL_NORMALIZE);
    // Nothing here uses scissoring, so it is always left off.
    glDisable(GL_SCISSOR_TEST);
}

// When the world is folded into the positions on the CPU, it must not be applied again.
D3DMATRIX FixedFunction::modelview() const
{
    return worldOnCpu_ ? view_ : multiply(world_, view_);
}

// Assumes GL_MODELVIEW is the current matrix mode.
void FixedFunction::loadModelview(const D3DMATRIX& m)
{
    // Skipped only while the record is valid. After invalidate, the first load always goes out.
    if (appliedTransformsValid_ && sameBits(m, appliedModelview_))
        return;
    load(m);
    appliedModelview_ = m;
}

// Enables depth and stencil tests only when the state asks and a depth surface is attached. This
// also runs alone when only the target changed.
void FixedFunction::applyTargetShape(const DWORD* rs)
{
    // Without an attached depth surface, both tests stay off whatever the states say.
    if (rs[D3DRS_ZENABLE] != D3DZB_FALSE && depthAttached_)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (rs[D3DRS_STENCILENABLE] != 0 && depthAttached_)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
    applyWriteMasks(rs);
}

// Takes the state array as an argument, so that restoreWriteMasks can resend the last values
// applied instead of the current ones.
void FixedFunction::applyWriteMasks(const DWORD* rs)
{
    glDepthMask(rs[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
    // The whole 32-bit write mask is passed through.
    glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    // An opaque draw writes the alpha of 1 an X8 target keeps anyway, so
    // a software rasteriser may take every channel as written.
    const bool alpha = alphaFixed_ ? appliedOpaque_ : (mask & D3DCOLORWRITEENABLE_ALPHA) != 0;
    glColorMask((mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                (mask & D3DCOLORWRITEENABLE_BLUE) != 0, alpha);
}

// Sets OpenGL's write masks back to the last render states applied.
void FixedFunction::restoreWriteMasks()
{
    // Without a valid record, the next draw sends every render state anyway.
    if (appliedRenderValid_)
        applyWriteMasks(appliedRender_);
}

// Loads the projection with Direct3D's conventions folded in, then the modelview. The modelview is
// the current matrix mode when this returns.
void FixedFunction::applyTransforms()
{
    // Clip space of Direct3D to OpenGL's: x + w/W and y flipped plus w/H
    // move pixel centres by half a pixel; z' = 2z − w maps [0, 1] to [−1, 1].
    const float dx = 1.0f / static_cast<float>(viewportWidth_);
    // With W = 640, dx = 1/640 in clip space is 1/640 of the NDC width of 2, which is half a
    // pixel.
    const float dy = 1.0f / static_cast<float>(viewportHeight_);
    D3DMATRIX fixed{};
    for (int i = 0; i < 4; ++i) {
        const float* p = projection_.m[i];
        // Column 0 gets w·dx added, so x/w shifts by dx after the divide.
        fixed.m[i][0] = p[0] + p[3] * dx;
        // Column 1 is negated to flip rows and shifted by half a pixel, as x is.
        fixed.m[i][1] = -p[1] + p[3] * dy;
        // Column 2 becomes 2z − w, so z/w = 0 maps to −1 and z/w = 1 maps to 1.
        fixed.m[i][2] = 2.0f * p[2] - p[3];
        fixed.m[i][3] = p[3];
    }
    // The modelview is OpenGL's matrix mode between draws.
    if (!appliedTransformsValid_ || !sameBits(fixed, appliedProjection_)) {
        glMatrixMode(GL_PROJECTION);
        load(fixed);
        appliedProjection_ = fixed;
    }
    // The modelview is loaded even when the projection was unchanged, because the world or view
    // may have moved.
    glMatrixMode(GL_MODELVIEW);
    loadModelview(modelview());
    appliedTransformsValid_ = true;
}

// Positions enabled lights in world space by loading the view while sending them. It then puts
// back the real modelview and records it, so loadModelview's cache stays correct.
void FixedFunction::applyLights()
{
    // Checks whether any light is enabled, and skips the view load when none is.
    bool anyOn = false;
    for (unsigned i = 0; i < kLights; ++i)
        anyOn = anyOn || lightOn_[i];
    if (!anyOn) {
        // Lights all off need no view, and nothing when OpenGL has them off.
        if (!appliedLightsOff_ || lightsDirty_) {
            // Disables every OpenGL light the layer uses. appliedLightsOff_ then lets later calls
            // skip this while the lights stay off.
            for (unsigned i = 0; i < kLights; ++i)
                glDisable(GL_LIGHT0 + i);
            appliedLightsOff_ = true;
        }
        return;
    }
    appliedLightsOff_ = false;
    // Direct3D's lights are in world space; OpenGL takes them through the
    // modelview, which is the view alone while they are set.
    glMatrixMode(GL_MODELVIEW);
    // OpenGL transforms light positions and directions by the modelview current at the time they
    // are set.
    load(view_);
    for (unsigned i = 0; i < kLights; ++i) {
        const GLenum name = GL_LIGHT0 + i;
        if (!lightOn_[i]) {
            glDisable(name);
            continue;
        }
        const D3DLIGHT9& l = lights_[i];
        glEnable(name);
        const GLfloat diffuse[4] = {l.Diffuse.r, l.Diffuse.g, l.Diffuse.b, l.Diffuse.a};
        const GLfloat specular[4] = {l.Specular.r, l.Specular.g, l.Specular.b, l.Specular.a};
        const GLfloat ambient[4] = {l.Ambient.r, l.Ambient.g, l.Ambient.b, l.Ambient.a};
        glLightfv(name, GL_DIFFUSE, diffuse);
        glLightfv(name, GL_SPECULAR, specular);
        glLightfv(name, GL_AMBIENT, ambient);
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            // Direct3D gives the direction the light travels, while OpenGL wants the direction
            // towards it, with w = 0 meaning infinitely far away.
            const GLfloat towards[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            glLightfv(name, GL_POSITION, towards);
            glLightf(name, GL_SPOT_CUTOFF, 180.0f);
            glLightf(name, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(name, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(name, GL_QUADRATIC_ATTENUATION, 0.0f);
            continue;
        }
        const GLfloat position[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
        glLightfv(name, GL_POSITION, position);
        if (l.Type == D3DLIGHT_SPOT) {
            const GLfloat direction[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
            glLightfv(name, GL_SPOT_DIRECTION, direction);
            // Phi is Direct3D's full outer cone angle in radians, and OpenGL takes a half angle in
            // degrees. For example, Phi = π/2 gives 45°. The result is capped at 90 because OpenGL
            // accepts only 0 to 90 or 180.
            glLightf(name, GL_SPOT_CUTOFF, std::min(90.0f, l.Phi * 0.5f * 57.29578f));
            // The falloff is clamped to OpenGL's exponent range of 0 to 128.
            glLightf(name, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
        } else {
            glLightf(name, GL_SPOT_CUTOFF, 180.0f);
        }
        glLightf(name, GL_CONSTANT_ATTENUATION, l.Attenuation0);
        glLightf(name, GL_LINEAR_ATTENUATION, l.Attenuation1);
        glLightf(name, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
    }
    // Restores the modelview the draw needs, which may be the view alone when the world is applied
    // on the CPU.
    const D3DMATRIX m = modelview();
    load(m);
    appliedModelview_ = m;
}

// Sets up lighting for one draw from the lighting, ambient and material-source states and from
// whether the layout has a diffuse colour. Colour material is first switched off, so only the mode
// chosen below stays on.
void FixedFunction::applyLighting(const VertexLayout& layout)
{
    glDisable(GL_COLOR_MATERIAL);
    if (render_[D3DRS_LIGHTING] == 0) {
        glDisable(GL_LIGHTING);
        return;
    }
    // Direct3D's material starts all zero and nothing here sets it, so only
    // the parts taken from the vertex colour are non-zero. Vertices without
    // a normal get none, which leaves emissive plus ambient.
    glEnable(GL_LIGHTING);
    GLfloat ambient[4];
    colourOf(render_[D3DRS_AMBIENT], ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, render_[D3DRS_LOCALVIEWER] != 0 ? GL_TRUE : GL_FALSE);
    static const GLfloat zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, zero);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, zero);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, zero);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, zero);
    // Vertex colours feed the material only when the layout has one and COLORVERTEX is on.
    const bool vertexColour = layout.diffuse >= 0 && render_[D3DRS_COLORVERTEX] != 0;
    const bool diffuse = vertexColour && render_[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool ambientFromVertex = vertexColour && render_[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool emissive = vertexColour && render_[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
    // OpenGL tracks a single colour-material target. Diffuse and ambient are preferred, and
    // emissive is used only when neither comes from the vertex. For example, a diffuse source of
    // COLOR1 with ambient from the material gives GL_DIFFUSE.
    GLenum mode = 0;
    if (diffuse && ambientFromVertex)
        mode = GL_AMBIENT_AND_DIFFUSE;
    else if (diffuse)
        mode = GL_DIFFUSE;
    else if (ambientFromVertex)
        mode = GL_AMBIENT;
    else if (emissive)
        mode = GL_EMISSION;
    if (mode != 0) {
        glColorMaterial(GL_FRONT_AND_BACK, mode);
        glEnable(GL_COLOR_MATERIAL);
    }
}

// Brings each unit's enable, binding, sampling, combiner, constant and texture matrix in line with
// the stages. Each unit's record skips calls whose values were already sent. The active unit is
// switched only when a call needs it, and unit 0 is selected again at the end.
void FixedFunction::applyStages(unsigned units, GLuint white)
{
    const unsigned active = activeStages(units);
    // Unit 0 is OpenGL's active unit between draws.
    unsigned selected = 0;
    auto select = [&selected](unsigned unit) {
        if (unit != selected) {
            glActiveTexture(GL_TEXTURE0 + unit);
            selected = unit;
        }
    };
    for (unsigned unit = 0; unit < units; ++unit) {
        AppliedUnit& had = appliedUnits_[unit];
        // An invalidated record is reset to defaults, so everything on that unit is sent again.
        if (!had.valid)
            had = AppliedUnit{};
        const bool enable = unit < active;
        if (!had.valid || had.enabled != enable) {
            select(unit);
            if (enable)
                glEnable(GL_TEXTURE_2D);
            else
                glDisable(GL_TEXTURE_2D);
        }
        had.valid = true;
        had.enabled = enable;
        if (!enable)
            continue;
        const DWORD* st = stages_[unit];
        Texture* texture = textures_[unit];
        // A stage without a texture binds the white texture, so the texture argument reads as
        // white.
        const GLuint name = texture != nullptr ? texture->name() : white;
        if (had.bound != name) {
            select(unit);
            glBindTexture(GL_TEXTURE_2D, name);
            had.bound = name;
        }
        if (texture != nullptr) {
            // Sampling lives in the texture object, so it is applied after the binding above, with
            // the unit selected.
            const Texture::Sampling want = samplingOf(unit, *texture);
            if (!(want == texture->sampling)) {
                select(unit);
                applySampling(want, *texture);
            }
        }
        const DWORD colour[4] = {st[D3DTSS_COLOROP], st[D3DTSS_COLORARG0], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2]};
        const DWORD alpha[4] = {st[D3DTSS_ALPHAOP], st[D3DTSS_ALPHAARG0], st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2]};
        // GL_COMBINE is set once per unit record and left on.
        if (!had.combining) {
            select(unit);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            had.combining = true;
        }
        if (std::memcmp(had.colour, colour, sizeof(colour)) != 0) {
            select(unit);
            setCombine(false, colour[0], colour[1], colour[2], colour[3]);
            std::memcpy(had.colour, colour, sizeof(colour));
        }
        if (std::memcmp(had.alpha, alpha, sizeof(alpha)) != 0) {
            select(unit);
            setCombine(true, alpha[0], alpha[1], alpha[2], alpha[3]);
            std::memcpy(had.alpha, alpha, sizeof(alpha));
        }
        const bool usesConstant = (st[D3DTSS_COLORARG1] & D3DTA_SELECTMASK) == D3DTA_CONSTANT ||
            (st[D3DTSS_COLORARG2] & D3DTA_SELECTMASK) == D3DTA_CONSTANT ||
            (st[D3DTSS_ALPHAARG1] & D3DTA_SELECTMASK) == D3DTA_CONSTANT ||
            (st[D3DTSS_ALPHAARG2] & D3DTA_SELECTMASK) == D3DTA_CONSTANT;
        // A unit has one environment colour, shared by TFACTOR and CONSTANT. If arg1 or arg2 of
        // either half selects CONSTANT, the stage's constant is used; otherwise it is the texture
        // factor.
        const DWORD constant = usesConstant ? st[D3DTSS_CONSTANT] : render_[D3DRS_TEXTUREFACTOR];
        if (!had.constantSet || had.constant != constant) {
            select(unit);
            GLfloat value[4];
            colourOf(constant, value);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, value);
            had.constant = constant;
            had.constantSet = true;
        }

        // The low byte holds the coordinate count. Any non-zero count means the matrix is applied.
        const DWORD flags = st[D3DTSS_TEXTURETRANSFORMFLAGS];
        const bool transformed = (flags & 0xFF) != D3DTTFF_DISABLE;
        const bool sameTransform = had.transformFlags == flags &&
            (!transformed || sameBits(had.transform, textureMatrices_[unit]));
        if (!sameTransform) {
            select(unit);
            glMatrixMode(GL_TEXTURE);
            if (transformed) {
                // Two coordinates come padded as (u, v, 1, 0) on Direct3D and
                // as (s, t, 0, 1) on OpenGL: the third row does the
                // translation.
                D3DMATRIX m = textureMatrices_[unit];
                // The matrix is a local copy, so swapping rows leaves the stored texture matrix as
                // the caller set it.
                std::swap(m.m[2], m.m[3]);
                // Without projection the last column becomes (0, 0, 0, 1), keeping q at 1 so the
                // lookup is not divided.
                if ((flags & D3DTTFF_PROJECTED) == 0) {
                    for (int i = 0; i < 4; ++i)
                        m.m[i][3] = i == 3 ? 1.0f : 0.0f;
                }
                load(m);
            } else {
                glLoadIdentity();
            }
            glMatrixMode(GL_MODELVIEW);
            had.transformFlags = flags;
            had.transform = textureMatrices_[unit];
        }
    }
    // Later calls expect unit 0 to be the active unit.
    select(0);
}

// Looks for a program that does the active stages in place of the texture environment. Every early
// return leaves stageProgram_ at 0, which means the environment is used.
void FixedFunction::findStageProgram(unsigned units)
{
    stageProgram_ = 0;
    programUnits_ = 0;
    whiteProgram_ = 0;
    whiteProgramKnown_ = false;
    // When programs are not allowed, the program and the white variant both stay cleared.
    if (!programsAllowed_)
        return;
    const unsigned active = activeStages(units);
    // No program is sought when no stage is active or when more stages are active than
    // StagePrograms handles.
    if (active == 0 || active > StagePrograms::kMostStages)
        return;
    StagePrograms::Stage stages[StagePrograms::kMostStages];
    for (unsigned unit = 0; unit < active; ++unit) {
        const DWORD* st = stages_[unit];
        // A projected lookup divides by a q that need not be 1.
        if ((st[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) != D3DTTFF_DISABLE &&
            (st[D3DTSS_TEXTURETRANSFORMFLAGS] & D3DTTFF_PROJECTED) != 0)
            return;
        stages[unit] = StagePrograms::Stage{st[D3DTSS_COLOROP], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2],
                                            st[D3DTSS_ALPHAOP], st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2]};
    }
    uint64_t key = 0;
    // keyOf can refuse a combination, and the environment then does the stages.
    if (!StagePrograms::keyOf(stages, active, key))
        return;
    stageProgram_ = programs_.program(key);
    // The key is kept so that apply can ask for the white-diffuse variant of the same stages.
    stageKey_ = key;
    programUnits_ = active;
}

// Scans the diffuse colours of the first count vertices. The result tells whether every alpha is
// 255 and whether every colour is opaque white. A count of 0 leaves opaque false, so nothing is
// taken as opaque.
FixedFunction::DiffuseColours FixedFunction::diffuseColours(const VertexLayout& layout, const uint8_t* base,
                                                            UINT stride, unsigned count)
{
    // Without a diffuse element, no colour bytes are read.
    if (layout.diffuse < 0)
        return DiffuseColours{count != 0, true};
    DiffuseColours colours{count != 0, count != 0};
    const uint8_t* colour = base + layout.diffuse;
    // The scan stops early once neither property can still hold.
    for (unsigned i = 0; i < count && (colours.opaque || colours.white); ++i, colour += stride) {
        uint32_t value;
        std::memcpy(&value, colour, sizeof(value));
        colours.opaque = colours.opaque && (value >> 24) == 0xFFu;
        colours.white = colours.white && value == 0xFFFFFFFFu;
    }
    return colours;
}

// Returns the stage program for this draw, or 0 when fog is on, when some transform can change w,
// or when a used coordinate set has four components.
GLuint FixedFunction::programFor(const VertexLayout& layout) const
{
    if (stageProgram_ == 0)
        return 0;
    // Fog is the environment's own stage.
    const DWORD fogMode = render_[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? render_[D3DRS_FOGTABLEMODE]
                                                                       : render_[D3DRS_FOGVERTEXMODE];
    if (render_[D3DRS_FOGENABLE] != 0 && fogMode != D3DFOG_NONE)
        return 0;
    // The program's lookup equals the environment's projective one only for
    // a q of exactly 1 at every fragment: w stays 1 through every transform
    // and no coordinate set brings a q of its own.
    if (!keepsW(projection_) || !keepsW(view_) || (!worldOnCpu_ && !keepsW(world_)))
        return 0;
    for (unsigned unit = 0; unit < programUnits_; ++unit) {
        const DWORD set = stages_[unit][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        // A four-component set carries its own q.
        if (set < layout.texCount && layout.texComponents[set] == 4)
            return 0;
    }
    return stageProgram_;
}

// Derives the texture parameters a stage's sampler states ask for. It depends only on those states
// and the texture's level count, so applySampling can compare the result with what the texture
// object already holds.
Texture::Sampling FixedFunction::samplingOf(unsigned stage, const Texture& texture) const
{
    const DWORD* s = samplers_[stage];
    // Linear and anything above it, such as anisotropic, filter linearly.
    const bool linearMin = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    Texture::Sampling want;
    want.minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    // A mip filter of none keeps a non-mipmapped filter. For example, linear minification with a
    // linear mip filter gives GL_LINEAR_MIPMAP_LINEAR.
    if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
        want.minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (s[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
        want.minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    want.magFilter = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    want.wrapS = wrapMode(s[D3DSAMP_ADDRESSU]);
    want.wrapT = wrapMode(s[D3DSAMP_ADDRESSV]);
    // Direct3D's largest level to use becomes OpenGL's base level, limited to the last level. For
    // example, 5 on a three-level texture gives 2.
    want.baseLevel = static_cast<GLint>(std::min<DWORD>(s[D3DSAMP_MAXMIPLEVEL], texture.levelCount() - 1));
    want.lodBias = asFloat(s[D3DSAMP_MIPMAPLODBIAS]);
    want.border = s[D3DSAMP_BORDERCOLOR];
    want.borderSet = true;
    return want;
}

// Sends only the parameters that differ, updating the texture's record in the same step. The
// texture must be bound on the active unit when this runs.
void FixedFunction::applySampling(const Texture::Sampling& want, Texture& texture)
{
    Texture::Sampling& had = texture.sampling;
    // Each assignment inside a call both updates the record and passes the new value.
    if (had.minFilter != want.minFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, had.minFilter = want.minFilter);
    if (had.magFilter != want.magFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, had.magFilter = want.magFilter);
    if (had.wrapS != want.wrapS)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, had.wrapS = want.wrapS);
    if (had.wrapT != want.wrapT)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, had.wrapT = want.wrapT);
    if (had.baseLevel != want.baseLevel)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, had.baseLevel = want.baseLevel);
    if (had.lodBias != want.lodBias)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, had.lodBias = want.lodBias);
    if (!had.borderSet || had.border != want.border) {
        GLfloat border[4];
        colourOf(want.border, border);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        had.border = want.border;
        had.borderSet = true;
    }
}

} // namespace platform::d3dgl
