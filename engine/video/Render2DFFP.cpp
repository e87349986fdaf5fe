// The fixed-function 2D renderer: camera, colour arithmetic, the vertices and
// states of each drawable kind.
#include "engine/video/Render2DFFP.h"

#include "engine/core/Math.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/video/Font.h"
#include "engine/video/IndexBuffer.h"
#include "engine/video/Mesh.h"
#include "engine/video/Quad.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"
#include "engine/video/Texture.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Vertex.h"
#include "engine/video/VertexBuffer.h"
#include "engine/video/Video.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmara::video {

namespace {

// Position and colour: the layout of rectangles.
struct ColourVertex {
    float x, y, z;
    uint32_t colour;
};
static_assert(sizeof(ColourVertex) == 16);

// Position, colour and two coordinate pairs: quads with a second texture.
struct TwoTextureVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
    float u2, v2;
};
static_assert(sizeof(TwoTextureVertex) == 32);

constexpr VertexFormat kColourVertexFormat = kVertexPosition | kVertexDiffuse;
constexpr VertexFormat kTwoTextureVertexFormat = kVertexPosition | kVertexDiffuse | (2u << kVertexTexCoordShift);
// The asserts fix the combined flag values, so a change to the vertex-format flag constants fails
// at compile time instead of silently changing the layout these structs describe.
static_assert(kColourVertexFormat == 0x05);
static_assert(kTwoTextureVertexFormat == 0x45);

// A sector is cut at these angles so that each piece is one triangle whose
// far edge runs along one side of the frame.
constexpr float kFullCircle = 6.2831855f;
// These are the eighths of a full turn, from π/4 to 2π; the last entry is kFullCircle itself, so
// an end angle clamped to the full turn always meets an octant end.
constexpr float kOctantEnds[8] = {0.78539819f, 1.5707964f, 2.3561945f, 3.1415927f,
                                  3.9269907f, 4.712389f,   5.4977875f, kFullCircle};

constexpr uint32_t kWhite = 0xFFFFFFFF;

// For an ARGB colour, shifts 0, 8, 16 and 24 give blue, green, red and alpha.
uint32_t channel(uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

// Multiplication never exceeds 255, but blending can: blending 255 with 255 at any t gives
// (256·257 − 2) >> 8 = 256, which this caps.
uint32_t clampChannel(uint32_t value)
{
    return value > 255 ? 255 : value;
}

void set(RenderState state, uint32_t value)
{
    setRenderState(state, value);
}

void set(RenderState state, BlendFactor value)
{
    setRenderState(state, static_cast<uint32_t>(value));
}

void setStage(uint32_t stage, TextureStageState state, uint32_t value)
{
    setTextureStageState(stage, state, value);
}

void setColourOp(uint32_t stage, TextureOp op, TextureArg first, TextureArg second)
{
    setStage(stage, TextureStageState::ColourOperation, static_cast<uint32_t>(op));
    setStage(stage, TextureStageState::ColourArgument1, static_cast<uint32_t>(first));
    // SelectArgument1 reads only the first argument, so the second is left untouched.
    if (op != TextureOp::SelectArgument1)
        setStage(stage, TextureStageState::ColourArgument2, static_cast<uint32_t>(second));
}

void setAlphaOp(uint32_t stage, TextureOp op, TextureArg first, TextureArg second)
{
    setStage(stage, TextureStageState::AlphaOperation, static_cast<uint32_t>(op));
    // A disabled stage reads no arguments, so none are set.
    if (op == TextureOp::Disable)
        return;
    setStage(stage, TextureStageState::AlphaArgument1, static_cast<uint32_t>(first));
    if (op != TextureOp::SelectArgument1)
        setStage(stage, TextureStageState::AlphaArgument2, static_cast<uint32_t>(second));
}

void setBlend(BlendFactor source, BlendFactor destination)
{
    set(RenderState::SourceBlend, source);
    set(RenderState::DestinationBlend, destination);
}

void setBlendOp(BlendOp op)
{
    set(RenderState::BlendOperation, static_cast<uint32_t>(op));
}

// Every kind that blends restores this after drawing, so that a mode with a
// destination of its own does not leak into the next draw.
void restoreDestinationBlend()
{
    set(RenderState::DestinationBlend, BlendFactor::InverseSourceAlpha);
}

Texture* textureOf(const TextureAtlas* holder)
{
    // A null holder gives a null texture, so the callers' texture checks also cover a missing
    // atlas.
    return holder ? holder->texture() : nullptr;
}

// Positions in pixels minus the origin, computed wide so that no extreme
// coordinate overflows.
float minusOrigin(int32_t value, int32_t origin)
{
    // For example, INT32_MAX minus an origin of -1 is 2^31, which overflows in 32 bits but not in
    // 64.
    return static_cast<float>(int64_t(value) - int64_t(origin));
}

// The triangle count a buffer of vertexCount vertices can back.
uint32_t trianglesWithin(uint32_t wanted, uint32_t vertexCount)
{
    // For example, 20 wanted triangles with a 50-vertex buffer gives 16, because 50 / 3 = 16.
    return std::min(wanted, vertexCount / 3);
}

} // namespace

// ---- Colour arithmetic ----

uint32_t Render2DFFP::multiplyColours(uint32_t a, uint32_t b)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Each channel is scaled as (a+1)(b+1)−1 over 256: 255·255 stays 255, 0 with anything
        // gives 0, and 128·255 gives (129·256 − 1) >> 8 = 128.
        const uint32_t value = ((channel(a, shift) + 1) * (channel(b, shift) + 1) - 1) >> 8;
        result |= clampChannel(value) << shift;
    }
    return result;
}

uint32_t Render2DFFP::blendColours(uint32_t a, uint32_t b, uint8_t t)
{
    // The endpoints return exactly; the formula alone would not. For example, at t=255 with a=0
    // and b=255 it gives (256 + 256 − 2) >> 8 = 1, not 0.
    if (t == 0)
        return b;
    if (t == 255)
        return a;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t value =
            ((channel(a, shift) + 1) * (t + 1u) + (channel(b, shift) + 1) * (256u - t) - 2) >> 8;
        result |= clampChannel(value) << shift;
    }
    return result;
}

uint32_t Render2DFFP::premultiply(uint32_t colour)
{
    // The multiplier has the alpha in red, green and blue and 255 as its own
    // alpha, which leaves the alpha as it was.
    const uint32_t a = channel(colour, 24);
    // For example, 0x80FF0000 becomes 0x80800000: red 255 times 128 gives 128, and the alpha of
    // 128 times 255 stays 128.
    return multiplyColours(colour, 0xFF000000u | (a << 16) | (a << 8) | a);
}

uint32_t Render2DFFP::spriteVertexColour(uint32_t colour, uint8_t alpha, uint32_t blendMode)
{
    // The colour's own alpha byte sets how strongly it tints. 0 gives plain white, so the texture
    // is drawn untinted, and 255 gives the colour itself. The sprite's alpha then replaces that
    // byte.
    const uint8_t strength = static_cast<uint8_t>(colour >> 24);
    uint32_t result = blendColours(colour, kWhite, strength);
    result = (result & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
    // Multiply and screen blend against the destination colour, so the RGB values are scaled by
    // the alpha first.
    if (blendMode == kBlendMultiply || blendMode == kBlendScreen)
        result = premultiply(result);
    return result;
}

// ---- Life ----

Render2DFFP::Render2DFFP() : m_camera(0.0f, 1.0f)
{
    m_camera.setOrthographic();
    // The camera is applied here so the view and projection are set before the first draw.
    applyCamera();
}

Render2DFFP::~Render2DFFP()
{
    // The debug label is the only object this renderer deletes; setFont creates it.
    delete m_debugLabel;
    m_debugLabel = nullptr;
}

bool Render2DFFP::resetOrigin()
{
    // The result is always true.
    m_origin = {0, 0};
    return true;
}

void Render2DFFP::setOrigin(const Point& origin)
{
    m_origin = origin;
}

// ---- Shared steps ----

void Render2DFFP::applyCamera()
{
    const int32_t* size = currentTargetSize();
    // Without a current target, the size counts as 0×0.
    const int32_t width = size ? size[0] : 0;
    const int32_t height = size ? size[1] : 0;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const bool sameSize = std::fabs(w - m_camera.viewportWidth) <= math::kEpsilon &&
                          std::fabs(h - m_camera.viewportHeight) <= math::kEpsilon;
    // The camera is rebuilt only on the first call or when the target size changes by more than
    // epsilon. The matrices are still sent on every call, so transforms set between draws are
    // overwritten.
    if (!m_cameraValid || !sameSize) {
        m_cameraValid = 1;
        // Whole-pixel halves, truncated: for an odd size the centre sits
        // half a pixel left of (above) the target's middle.
        const float halfWidth = static_cast<float>(width / 2);
        // Example: a width of 801 gives a half width of 400, not 400.5.
        const float halfHeight = static_cast<float>(height / 2);
        m_camera.eye[0] = m_camera.target[0] = halfWidth;
        m_camera.eye[1] = m_camera.target[1] = halfHeight;
        // Eye and target share x and y and differ only in depth, from the near plane to the far
        // plane, so the view looks straight along z.
        m_camera.eye[2] = m_camera.nearPlane;
        m_camera.target[2] = m_camera.farPlane;
        m_camera.setViewportSize(w, h);
        m_camera.setOrthographic();
    }
    setTransform(TransformType::View, m_camera.view);
    setTransform(TransformType::Projection, m_camera.projection);
    // Both texture transforms are reset, so each drawable's texture coordinates are used as given.
    resetTransform(TransformType::Texture0);
    resetTransform(TransformType::Texture1);
}

void Render2DFFP::registerAndBind(uint32_t stage, Texture* texture)
{
    // Each texture is registered once, on its first bind.
    if (!isTextureRegistered(texture))
        registerTexture(texture);
    setTexture(stage, texture);
}

void Render2DFFP::disableStagesFrom(uint32_t first)
{
    // Stages from first up to 2 inclusive are disabled; with first=1 that means stages 1 and 2,
    // and a first above 2 disables nothing.
    for (uint32_t stage = first; stage <= 2; ++stage) {
        setStage(stage, TextureStageState::ColourOperation, static_cast<uint32_t>(TextureOp::Disable));
        setStage(stage, TextureStageState::AlphaOperation, static_cast<uint32_t>(TextureOp::Disable));
    }
}

void Render2DFFP::setWorldTranslation(float x, float y)
{
    Matrix4 world = {};
    world.at(0, 0) = world.at(1, 1) = world.at(2, 2) = world.at(3, 3) = 1.0f;
    // The translation sits in the fourth row, matching the row-vector products used for sprite
    // corners (x·m00 + y·m10 + m20).
    world.at(3, 0) = x;
    world.at(3, 1) = y;
    setTransform(TransformType::World, world);
}

Render2DFFP::SpriteFrame Render2DFFP::spriteFrame(const Sprite& sprite, const AtlasFrame& frame)
{
    // The drawn size is the frame's rectangle on the texture, not its
    // described width and height.
    SpriteFrame out;
    const int64_t left = frame.offsetX;
    const int64_t top = frame.offsetY;
    out.left = static_cast<float>(left);
    out.top = static_cast<float>(top);
    // Example: a frame with left 10, right 42 and offsetX 5 is drawn from x=5 to x=37.
    out.right = static_cast<float>(left + (int64_t(frame.right) - frame.left));
    out.bottom = static_cast<float>(top + (int64_t(frame.bottom) - frame.top));
    out.uLeft = frame.uLeft + sprite.textureShiftU;
    out.uRight = frame.uRight + sprite.textureShiftU;
    out.vTop = frame.vTop + sprite.textureShiftV;
    out.vBottom = frame.vBottom + sprite.textureShiftV;
    return out;
}

void Render2DFFP::applyFlip(const Sprite& sprite, SpriteFrame& frame)
{
    // Flipping swaps texture coordinates, not positions, so the sprite's rectangle stays where it
    // was.
    if (sprite.flipFlags & Sprite::kFlipHorizontal)
        std::swap(frame.uLeft, frame.uRight);
    if (sprite.flipFlags & Sprite::kFlipVertical)
        std::swap(frame.vTop, frame.vBottom);
}

// ---- States per kind ----

void Render2DFFP::setSpriteStates(uint32_t blendMode, uint8_t alpha)
{
    set(RenderState::Lighting, 0);
    set(RenderState::CullMode, static_cast<uint32_t>(CullMode::CounterClockwise));
    // Mode 16 at full alpha is opaque: no blending, and the texture's alpha
    // is not looked at.
    const bool blending = !(blendMode == kBlendIgnoreTextureAlpha && alpha == 255);
    set(RenderState::AlphaBlendEnable, blending ? 1 : 0);
    // Without blending, the alpha-test state is left as the previous draw set it.
    if (blending)
        set(RenderState::AlphaTestEnable, 1);
    switch (blendMode) {
    case kBlendMultiply:
        setBlend(BlendFactor::DestinationColour, BlendFactor::InverseSourceAlpha);
        break;
    case kBlendAdditive:
    case kBlendSubtractive:
        setBlend(BlendFactor::SourceAlpha, BlendFactor::One);
        break;
    case kBlendScreen:
        setBlend(BlendFactor::InverseDestinationColour, BlendFactor::One);
        break;
    default:
        setBlend(BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha);
        break;
    }
    // Subtractive mode reverses the operation, so the result is the destination minus the source
    // scaled by its alpha; every other mode adds.
    setBlendOp(blendMode == kBlendSubtractive ? BlendOp::ReverseSubtract : BlendOp::Add);
    set(RenderState::DepthTestEnable, 0);

    // Flat colour takes the colour from the vertices alone; the texture still contributes alpha
    // through the default branch below.
    if (blendMode == kBlendFlatColour)
        setColourOp(0, TextureOp::SelectArgument1, TextureArg::Diffuse, TextureArg::Diffuse);
    else
        setColourOp(0, TextureOp::Modulate, TextureArg::Diffuse, TextureArg::Texture);
    if (blendMode == kBlendIgnoreTextureAlpha) {
        // Below full alpha, the alpha comes from the vertex colour alone, so the sprite fades
        // evenly and ignores the texture's alpha channel.
        if (alpha < 255)
            setAlphaOp(0, TextureOp::SelectArgument1, TextureArg::Diffuse, TextureArg::Diffuse);
        else
            setAlphaOp(0, TextureOp::Disable, TextureArg::Diffuse, TextureArg::Diffuse);
    } else {
        setAlphaOp(0, TextureOp::Modulate, TextureArg::Diffuse, TextureArg::Texture);
    }
    // This turns off the stage-1 texture that a two-texture quad may have left enabled.
    disableStagesFrom(1);
}

void Render2DFFP::setQuadStates(uint32_t blendMode, bool secondTexture)
{
    set(RenderState::Lighting, 0);
    set(RenderState::CullMode, static_cast<uint32_t>(CullMode::CounterClockwise));
    set(RenderState::AlphaBlendEnable, 1);
    set(RenderState::AlphaTestEnable, 1);
    // Only the additive and multiply quad modes get their own factors; every other value blends by
    // alpha.
    if (blendMode == kQuadAdditive)
        setBlend(BlendFactor::SourceAlpha, BlendFactor::One);
    else if (blendMode == kQuadMultiply)
        setBlend(BlendFactor::DestinationColour, BlendFactor::InverseSourceAlpha);
    else
        setBlend(BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha);
    // A subtractive sprite leaves reverse subtraction behind.
    setBlendOp(BlendOp::Add);
    set(RenderState::DepthTestEnable, 0);

    setColourOp(0, TextureOp::Modulate, TextureArg::Diffuse, TextureArg::Texture);
    // In opaque-texture mode, alpha comes from the corner colours alone, so the texture's
    // transparent texels still draw.
    if (blendMode == kQuadOpaqueTexture)
        setAlphaOp(0, TextureOp::SelectArgument1, TextureArg::Diffuse, TextureArg::Diffuse);
    else
        setAlphaOp(0, TextureOp::Modulate, TextureArg::Diffuse, TextureArg::Texture);
    if (secondTexture) {
        // Stage 1 multiplies stage 0's result by the second texture and passes stage 0's alpha
        // through unchanged.
        setColourOp(1, TextureOp::Modulate, TextureArg::Current, TextureArg::Texture);
        setAlphaOp(1, TextureOp::SelectArgument1, TextureArg::Current, TextureArg::Current);
        disableStagesFrom(2);
    } else {
        disableStagesFrom(1);
    }
}

void Render2DFFP::setTexturedStates()
{
    set(RenderState::Lighting, 0);
    set(RenderState::CullMode, static_cast<uint32_t>(CullMode::CounterClockwise));
    set(RenderState::AlphaBlendEnable, 1);
    set(RenderState::AlphaTestEnable, 1);
    setBlend(BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha);
    setBlendOp(BlendOp::Add);
    set(RenderState::DepthTestEnable, 0);
    setColourOp(0, TextureOp::Modulate, TextureArg::Diffuse, TextureArg::Texture);
    setAlphaOp(0, TextureOp::Modulate, TextureArg::Diffuse, TextureArg::Texture);
    disableStagesFrom(1);
}

void Render2DFFP::setScreenQuadStates(bool textured)
{
    // The untextured case starts from the full textured set and then overrides stage 0 only.
    setTexturedStates();
    if (!textured) {
        // Without a texture, colour and alpha come from the vertex colour alone.
        setColourOp(0, TextureOp::SelectArgument1, TextureArg::Diffuse, TextureArg::Diffuse);
        setAlphaOp(0, TextureOp::SelectArgument1, TextureArg::Diffuse, TextureArg::Diffuse);
    }
}

void Render2DFFP::setRectStates(uint32_t colour)
{
    // Lit without a light, a rectangle drawn before any other kind (after
    // the default states) would come out black.
    set(RenderState::Lighting, 0);
    set(RenderState::CullMode, static_cast<uint32_t>(CullMode::NoCulling));
    // A fully opaque colour skips blending; any alpha below 255 blends by source alpha.
    const bool blending = (colour >> 24) < 255;
    set(RenderState::AlphaBlendEnable, blending ? 1 : 0);
    if (blending)
        set(RenderState::AlphaTestEnable, 1);
    setBlend(BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha);
    setBlendOp(BlendOp::Add);
    set(RenderState::DepthTestEnable, 0);
    disableStagesFrom(1);
}

void Render2DFFP::setEmitterStates(uint32_t flags)
{
    set(RenderState::CullMode, static_cast<uint32_t>(CullMode::NoCulling));
    set(RenderState::AlphaBlendEnable, 1);
    set(RenderState::AlphaTestEnable, 0);
    const bool additive = (flags & particlesystem::Emitter::kAdditive) != 0;
    // Additive emitters add source·alpha to the destination; otherwise particles blend by alpha.
    setBlend(BlendFactor::SourceAlpha, additive ? BlendFactor::One : BlendFactor::InverseSourceAlpha);
    setBlendOp(BlendOp::Add);
    setColourOp(0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
    setAlphaOp(0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
    disableStagesFrom(1);
    set(RenderState::Lighting, 0);
}

// ---- Drawables ----

void Render2DFFP::drawSprite(const Sprite& sprite, const Rect* clip)
{
    // 1. Missing inputs.
    TextureAtlas* atlas = sprite.currentAtlas();
    Texture* texture = textureOf(atlas);
    const AtlasFrame* atlasFrame = sprite.currentFrame();
    // Returning before any bind or state change leaves the device exactly as it was.
    if (sprite.alpha == 0 || !texture || !atlasFrame)
        return;
    // An inverted clip rectangle draws nothing.
    if (clip && (clip->left > clip->right || clip->top > clip->bottom))
        return;

    // 2. Texture.
    registerAndBind(0, texture);

    // 3. Frame rectangle and coordinates.
    SpriteFrame frame = spriteFrame(sprite, *atlasFrame);

    // 4. Clip, the coordinates following each moved edge by whole texels.
    if (clip) {
        const float clipLeft = static_cast<float>(clip->left);
        const float clipTop = static_cast<float>(clip->top);
        const float clipRight = static_cast<float>(clip->right);
        const float clipBottom = static_cast<float>(clip->bottom);
        // A sprite entirely outside the clip draws nothing; edges that only touch still pass.
        if (clipLeft > frame.right || clipTop > frame.bottom || clipRight < frame.left ||
            clipBottom < frame.top)
            return;
        const float left = std::clamp(frame.left, clipLeft, clipRight);
        const float top = std::clamp(frame.top, clipTop, clipBottom);
        const float right = std::clamp(frame.right, clipLeft, clipRight);
        const float bottom = std::clamp(frame.bottom, clipTop, clipBottom);
        // Each clamped edge moves its coordinate by the number of pixels cut times the texel size.
        // Example: left 0 clipped to 10 with a texel width of 1/256 moves uLeft by 10/256. This
        // runs before the flip, so the flip swaps the already-clipped coordinates.
        frame.uLeft += (left - frame.left) * texture->texelWidth();
        frame.vTop += (top - frame.top) * texture->texelHeight();
        frame.uRight += (right - frame.right) * texture->texelWidth();
        frame.vBottom += (bottom - frame.bottom) * texture->texelHeight();
        frame.left = left;
        frame.top = top;
        frame.right = right;
        frame.bottom = bottom;
    }

    // 5. Flip.
    applyFlip(sprite, frame);

    // 6. Corners in strip order through the sprite's transform onto pixel
    // centres.
    Matrix3 transform;
    sprite.getTransform(transform);
    const uint32_t colour = spriteVertexColour(sprite.color, sprite.alpha, sprite.blendMode);
    const float local[4][4] = {
        {frame.left, frame.top, frame.uLeft, frame.vTop},
        {frame.right, frame.top, frame.uRight, frame.vTop},
        {frame.left, frame.bottom, frame.uLeft, frame.vBottom},
        {frame.right, frame.bottom, frame.uRight, frame.vBottom},
    };
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        const float x = local[i][0];
        const float y = local[i][1];
        // The corner goes through the transform as a row vector (x·m00 + y·m10 + m20), and the
        // origin is then subtracted.
        const float sx = x * transform.at(0, 0) + y * transform.at(1, 0) + transform.at(2, 0) -
                         static_cast<float>(m_origin.x);
        const float sy = x * transform.at(0, 1) + y * transform.at(1, 1) + transform.at(2, 1) -
                         static_cast<float>(m_origin.y);
        // Flooring snaps each corner to a whole pixel: x=10.7 and x=10.2 both become 9.5.
        vertices[i] =
            Vertex{math::floorOf(sx) - 0.5f, math::floorOf(sy) - 0.5f, 0.0f, colour, local[i][2], local[i][3]};
    }

    // 8. Draw.
    resetTransform(TransformType::World);
    applyCamera();
    setSpriteStates(sprite.blendMode, sprite.alpha);
    // Four strip vertices make two triangles.
    drawPrimitiveUP(Vertex::kFormat, PrimitiveType::TriangleStrip, 2, vertices, sizeof(Vertex));
    // This undoes the destination factor that multiply, additive or screen set.
    restoreDestinationBlend();
}

void Render2DFFP::drawSpriteSector(const Sprite& sprite, float startAngle, float endAngle)
{
    TextureAtlas* atlas = sprite.currentAtlas();
    Texture* texture = textureOf(atlas);
    const AtlasFrame* atlasFrame = sprite.currentFrame();
    if (sprite.alpha == 0 || !texture || !atlasFrame)
        return;
    // The angles are clamped to 0 through 2π; for example, -1 to 7 becomes a full turn.
    if (startAngle <= 0.0f)
        startAngle = 0.0f;
    if (endAngle > kFullCircle)
        endAngle = kFullCircle;
    // Written so that a NaN on either side is an empty range too.
    if (!(startAngle < endAngle))
        return;

    registerAndBind(0, texture);
    SpriteFrame frame = spriteFrame(sprite, *atlasFrame);
    applyFlip(sprite, frame);
    Matrix3 transform;
    sprite.getTransform(transform);
    const uint32_t colour = spriteVertexColour(sprite.color, sprite.alpha, sprite.blendMode);

    // Only border points are snapped to pixels; the centre stays unsnapped (align false) so the
    // fan meets at the frame's true middle.
    auto place = [&](float x, float y, float u, float v, bool align) {
        float sx = x * transform.at(0, 0) + y * transform.at(1, 0) + transform.at(2, 0) -
                   static_cast<float>(m_origin.x);
        float sy = x * transform.at(0, 1) + y * transform.at(1, 1) + transform.at(2, 1) -
                   static_cast<float>(m_origin.y);
        if (align) {
            sx = math::floorOf(sx) - 0.5f;
            sy = math::floorOf(sy) - 0.5f;
        }
        return Vertex{sx, sy, 0.0f, colour, u, v};
    };
    // The point where the ray at angle meets the frame's border, found on the
    // unit square: 0 is the middle of the top edge, angles grow clockwise.
    auto border = [&](float angle) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float m = std::max(std::fabs(c), std::fabs(s));
        // Example: angle 0 gives (0.5, 0), the top middle; π/4 gives (1, 0), the top-right corner;
        // π/2 gives (1, 0.5), the right middle.
        const float fx = 0.5f + 0.5f * s / m;
        const float fy = 0.5f - 0.5f * c / m;
        return place(frame.left + fx * (frame.right - frame.left), frame.top + fy * (frame.bottom - frame.top),
                     frame.uLeft + fx * (frame.uRight - frame.uLeft), frame.vTop + fy * (frame.vBottom - frame.vTop),
                     true);
    };
    const Vertex centre = place((frame.left + frame.right) * 0.5f, (frame.top + frame.bottom) * 0.5f,
                                (frame.uLeft + frame.uRight) * 0.5f, (frame.vTop + frame.vBottom) * 0.5f, false);

    // At most one triangle per octant: eight triangles of three vertices each.
    Vertex vertices[24];
    uint32_t triangles = 0;
    float start = startAngle;
    // Octants ending at or before the current start are skipped. Example: 0.5 to 2.0 gives three
    // triangles, 0.5–0.785, 0.785–1.571 and 1.571–2.0.
    for (float octantEnd : kOctantEnds) {
        if (!(octantEnd > start))
            continue;
        const float end = std::min(octantEnd, endAngle);
        vertices[3 * triangles] = centre;
        vertices[3 * triangles + 1] = border(start);
        vertices[3 * triangles + 2] = border(end);
        ++triangles;
        // Each following triangle begins exactly at the boundary the last one reached, so no gaps
        // are left between them.
        start = octantEnd;
        if (end >= endAngle)
            break;
    }
    if (triangles == 0)
        return;

    resetTransform(TransformType::World);
    applyCamera();
    setSpriteStates(sprite.blendMode, sprite.alpha);
    // A list rather than a strip, because every triangle repeats the centre vertex.
    drawPrimitiveUP(Vertex::kFormat, PrimitiveType::TriangleList, triangles, vertices, sizeof(Vertex));
    restoreDestinationBlend();
}

void Render2DFFP::drawQuad(const Quad& quad)
{
    Texture* first = textureOf(quad.first);
    // Without a first texture nothing is drawn, even if a second atlas is set.
    if (!first)
        return;
    registerAndBind(0, first);
    resetTransform(TransformType::World);
    applyCamera();
    Texture* second = textureOf(quad.second);
    // States are set before the second texture is bound; stage 1 is enabled only when that texture
    // exists.
    setQuadStates(quad.blendMode, second != nullptr);

    uint32_t colours[4];
    for (int i = 0; i < 4; ++i)
        colours[i] = quad.blendMode == kQuadMultiply ? premultiply(quad.corners[i].color) : quad.corners[i].color;

    if (second) {
        registerAndBind(1, second);
        TwoTextureVertex vertices[4];
        for (int i = 0; i < 4; ++i) {
            const QuadCorner& c = quad.corners[i];
            // Quad corners are shifted by half a pixel but not floored, unlike sprite corners.
            vertices[i] = TwoTextureVertex{minusOrigin(c.x, m_origin.x) - 0.5f, minusOrigin(c.y, m_origin.y) - 0.5f,
                                           0.0f, colours[i], c.u, c.v, c.u2, c.v2};
        }
        drawPrimitiveUP(kTwoTextureVertexFormat, PrimitiveType::TriangleStrip, 2, vertices,
                        sizeof(TwoTextureVertex));
    } else {
        Vertex vertices[4];
        for (int i = 0; i < 4; ++i) {
            const QuadCorner& c = quad.corners[i];
            vertices[i] = Vertex{minusOrigin(c.x, m_origin.x) - 0.5f, minusOrigin(c.y, m_origin.y) - 0.5f, 0.0f,
                                 colours[i], c.u, c.v};
        }
        drawPrimitiveUP(Vertex::kFormat, PrimitiveType::TriangleStrip, 2, vertices, sizeof(Vertex));
    }
    restoreDestinationBlend();
}

void Render2DFFP::drawMesh(const Mesh& mesh)
{
    if (!mesh.vertexBuffer || !mesh.indexBuffer)
        return;
    setVertexBuffer(mesh.vertexBuffer);
    setIndexBuffer(mesh.indexBuffer);
    // A mesh without a texture atlas binds no texture on stage 0.
    setTexture(0, textureOf(mesh.texture));
    // The mesh's vertices stay in the buffer, so the origin is applied through the world transform
    // instead.
    setWorldTranslation(-static_cast<float>(m_origin.x), -static_cast<float>(m_origin.y));
    applyCamera();
    setTexturedStates();
    // The index count divided by three gives the triangle count; for example, 8 indices draw 2
    // triangles.
    drawIndexedTriangles(mesh.indexBuffer->indexCount() / 3, mesh.vertexBuffer->vertexCount());
}

void Render2DFFP::drawText(const TextLabel& label)
{
    VertexBuffer* buffer = label.vertexBuffer();
    // Nothing is drawn for a fully transparent colour, an empty label or a label without a buffer.
    if ((label.color() >> 24) == 0 || label.glyphCount() == 0 || !buffer)
        return;
    setVertexBuffer(buffer);
    Font* font = label.font();
    // Without a font, no texture is bound on stage 0.
    setTexture(0, font ? textureOf(font->atlas()) : nullptr);
    // The label's position minus the origin becomes the world translation; the glyph vertices stay
    // in the buffer.
    setWorldTranslation(minusOrigin(label.x(), m_origin.x), minusOrigin(label.y(), m_origin.y));
    applyCamera();
    setTexturedStates();
    // Six vertices a glyph; never more than the buffer holds.
    drawTriangles(trianglesWithin(2 * label.glyphCount(), buffer->vertexCount()));
}

// engine_particlesystem links this library, not the other way round, so
// nothing here may need a symbol of it: only the emitter's public fields are
// read. The sanitizer's dynamic type check would need the emitter's type
// information, which lives in that library, and is left out for this reason.
#if defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
void Render2DFFP::drawEmitter(const particlesystem::Emitter& emitter)
{
    VertexBuffer* buffer = emitter.vertexBuffer;
    Texture* texture = textureOf(emitter.atlas);
    if (!buffer || emitter.liveCount == 0 || !texture)
        return;
    setVertexBuffer(buffer);
    registerAndBind(0, texture);
    // Only stage 0 and the blend states are set here; the view and projection are not reapplied.
    setEmitterStates(emitter.flags);
    setWorldTranslation(-static_cast<float>(m_origin.x), -static_cast<float>(m_origin.y));
    resetTransform(TransformType::Texture0);
    // The view and projection stay those of the last camera application.
    const uint32_t particles = std::min(emitter.liveCount, emitter.maxParticles);
    drawTriangles(trianglesWithin(2 * particles, buffer->vertexCount()));
}

void Render2DFFP::drawScreenQuad(uint32_t colour, Texture* texture)
{
    // A fully transparent colour draws nothing.
    if ((colour >> 24) == 0)
        return;
    const int32_t* size = currentTargetSize();
    // The quad covers the whole target from -0.5 to the size minus 0.5, ignoring the origin;
    // without a target, both right and bottom become -0.5.
    const float right = static_cast<float>(size ? size[0] : 0) - 0.5f;
    const float bottom = static_cast<float>(size ? size[1] : 0) - 0.5f;
    const Vertex vertices[4] = {
        {-0.5f, -0.5f, 0.0f, colour, 0.0f, 0.0f},
        {right, -0.5f, 0.0f, colour, 1.0f, 0.0f},
        {-0.5f, bottom, 0.0f, colour, 0.0f, 1.0f},
        {right, bottom, 0.0f, colour, 1.0f, 1.0f},
    };
    resetTransform(TransformType::World);
    resetTransform(TransformType::Texture0);
    applyCamera();
    setScreenQuadStates(texture != nullptr);
    // A null texture unbinds stage 0, matching the untextured states.
    setTexture(0, texture);
    drawPrimitiveUP(Vertex::kFormat, PrimitiveType::TriangleStrip, 2, vertices, sizeof(Vertex));
    restoreDestinationBlend();
}

void Render2DFFP::drawRect(const Rect& rect, uint32_t colour, bool filled)
{
    if ((colour >> 24) == 0)
        return;
    // Stage 0 is unbound because rectangle vertices carry no texture coordinates.
    setTexture(0, nullptr);
    resetTransform(TransformType::World);
    applyCamera();
    setRectStates(colour);
    // Rectangle positions get no half-pixel shift, unlike quads and sprites.
    const float left = minusOrigin(rect.left, m_origin.x);
    const float top = minusOrigin(rect.top, m_origin.y);
    const float right = minusOrigin(rect.right, m_origin.x);
    const float bottom = minusOrigin(rect.bottom, m_origin.y);
    if (filled) {
        const ColourVertex vertices[4] = {
            {left, top, 0.0f, colour},
            {right, top, 0.0f, colour},
            {left, bottom, 0.0f, colour},
            {right, bottom, 0.0f, colour},
        };
        drawPrimitiveUP(kColourVertexFormat, PrimitiveType::TriangleStrip, 2, vertices, sizeof(ColourVertex));
    } else {
        // Five vertices, with the first repeated at the end, make a closed loop of four line
        // segments.
        const ColourVertex vertices[5] = {
            {left, top, 0.0f, colour},    {right, top, 0.0f, colour}, {right, bottom, 0.0f, colour},
            {left, bottom, 0.0f, colour}, {left, top, 0.0f, colour},
        };
        drawPrimitiveUP(kColourVertexFormat, PrimitiveType::LineStrip, 4, vertices, sizeof(ColourVertex));
    }
    restoreDestinationBlend();
}

// ---- Debug text ----

void Render2DFFP::setFont(Font* font)
{
    if (!font) {
        // The label's destructor gives its vertex buffer back to the driver.
        delete m_debugLabel;
        m_debugLabel = nullptr;
        return;
    }
    if (!m_debugLabel) {
        // The first font creates the label; later fonts are handed to it.
        m_debugLabel = new TextLabel(font);
        return;
    }
    // Passing the label's current font again changes nothing.
    if (m_debugLabel->font() != font)
        m_debugLabel->setFont(font);
}

void Render2DFFP::drawTextWithBackground(const String& text)
{
    if (!m_debugLabel || text.empty())
        return;
    m_debugLabel->setText(text);
    // The bounds read below are valid only after this rebuild.
    m_debugLabel->rebuild();
    // A text that lays out no glyph (line feeds alone) has no bounds to put
    // a box behind: its empty bounds would span the whole pixel range.
    if (m_debugLabel->minX() <= m_debugLabel->maxX() && m_debugLabel->minY() <= m_debugLabel->maxY()) {
        const Rect bounds = {m_debugLabel->minX(), m_debugLabel->minY(), m_debugLabel->maxX(),
                             m_debugLabel->maxY()};
        // The box is drawn before the text so the text lands on top; like any rectangle, it is
        // skipped if kTextBackground is fully transparent.
        drawRect(bounds, kTextBackground, true);
    }
    drawText(*m_debugLabel);
}

} // namespace velmara::video
