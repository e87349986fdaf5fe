// The module's default states and its side of a device reset: saving the
// registered resources, re-applying the cached states, registering the
// resources again.
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/IndexBuffer.h"
#include "engine/video/Texture.h"
#include "engine/video/VertexBuffer.h"
#include "engine/video/Video.h"

#include <algorithm>
#include <cstring>

namespace velmara::video {

namespace {

// Row-major 4x4 identity: the ones sit at indices 0, 5, 10 and 15 of the sixteen values, and
// applyDefaultStates gives it to every transform kind.
constexpr Matrix4 kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// Defaults are sent whatever the cache holds: after setDefaultStates the
// device no longer matches the cache.
void forceRenderState(RenderState state, uint32_t value)
{
    // The cache entry is written before the device call, so once the call returns the cache and
    // the device hold the same value.
    g_renderStates[static_cast<uint32_t>(state)] = value;
    g_driver->setRenderState(state, value);
}

// stage indexes g_textureStageStates with no bound check, so callers keep it below
// kTextureStageCount; forceSamplerState below keeps the same rule for its sampler index.
void forceStageState(uint32_t stage, TextureStageState state, uint32_t value)
{
    g_textureStageStates[stage][static_cast<uint32_t>(state)] = value;
    g_driver->setTextureStageState(stage, state, value);
}

void forceSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    g_samplerStates[sampler][static_cast<uint32_t>(state)] = value;
    g_driver->setSamplerState(sampler, state, value);
}

// Each stage ends with colour and alpha disabled, arguments texture and current, bump matrix and
// luminance at zero, no texture transform and its own coordinate set, so stage 3 reads texture
// coordinate set 3. The constant colour has every bit set.
void applyStageDefaults(uint32_t stage)
{
    using S = TextureStageState;
    const auto texture = static_cast<uint32_t>(TextureArg::Texture);
    const auto current = static_cast<uint32_t>(TextureArg::Current);
    forceStageState(stage, S::ColourOperation, static_cast<uint32_t>(TextureOp::Disable));
    forceStageState(stage, S::ColourArgument1, texture);
    forceStageState(stage, S::ColourArgument2, current);
    forceStageState(stage, S::AlphaOperation, static_cast<uint32_t>(TextureOp::Disable));
    forceStageState(stage, S::AlphaArgument1, texture);
    forceStageState(stage, S::AlphaArgument2, current);
    forceStageState(stage, S::BumpEnvMatrix00, 0);
    forceStageState(stage, S::BumpEnvMatrix01, 0);
    forceStageState(stage, S::BumpEnvMatrix10, 0);
    forceStageState(stage, S::BumpEnvMatrix11, 0);
    forceStageState(stage, S::TextureCoordinateIndex, stage);
    forceStageState(stage, S::BumpEnvLuminanceScale, 0);
    forceStageState(stage, S::BumpEnvLuminanceOffset, 0);
    forceStageState(stage, S::TextureTransformFlags, 0);
    forceStageState(stage, S::ColourArgument0, current);
    forceStageState(stage, S::AlphaArgument0, current);
    forceStageState(stage, S::ResultArgument, current);
    forceStageState(stage, S::ConstantColour, 0xFFFFFFFFu);
}

// Samplers start wrapping in U and V, point filtered for magnification and minification, with no
// mip filtering and a mip bias of zero.
void applySamplerDefaults(uint32_t sampler)
{
    using S = SamplerState;
    forceSamplerState(sampler, S::AddressU, static_cast<uint32_t>(TextureAddress::Wrap));
    forceSamplerState(sampler, S::AddressV, static_cast<uint32_t>(TextureAddress::Wrap));
    forceSamplerState(sampler, S::BorderColour, 0);
    forceSamplerState(sampler, S::MagnificationFilter, static_cast<uint32_t>(TextureFilter::Point));
    forceSamplerState(sampler, S::MinificationFilter, static_cast<uint32_t>(TextureFilter::Point));
    forceSamplerState(sampler, S::MipFilter, static_cast<uint32_t>(TextureFilter::NoFilter));
    forceSamplerState(sampler, S::MipLevelBias, 0);
    forceSamplerState(sampler, S::MaxMipLevel, 0);
}

void applyRenderStateDefaults()
{
    using R = RenderState;
    // Depth testing starts on only when the stored configuration has a nonzero colourBits;
    // createDriver assigns g_driverConfig before it calls applyDefaultStates, so the new
    // configuration is the one read.
    forceRenderState(R::DepthTestEnable, g_driverConfig.colourBits != 0 ? 1 : 0);
    forceRenderState(R::FillMode, static_cast<uint32_t>(FillMode::Solid));
    forceRenderState(R::DepthWriteEnable, 1);
    forceRenderState(R::AlphaTestEnable, 0);
    forceRenderState(R::SourceBlend, static_cast<uint32_t>(BlendFactor::One));
    forceRenderState(R::DestinationBlend, static_cast<uint32_t>(BlendFactor::Zero));
    forceRenderState(R::CullMode, static_cast<uint32_t>(CullMode::CounterClockwise));
    forceRenderState(R::DepthCompare, static_cast<uint32_t>(CompareFunc::LessEqual));
    // The reference 1 with a greater-or-equal compare passes every pixel whose alpha is at least
    // 1, so only fully transparent pixels drop once alpha testing is switched on; it starts off.
    forceRenderState(R::AlphaReference, 1);
    forceRenderState(R::AlphaCompare, static_cast<uint32_t>(CompareFunc::GreaterEqual));
    forceRenderState(R::AlphaBlendEnable, 1);
    forceRenderState(R::FogEnable, 0);
    forceRenderState(R::FogColour, 0);
    forceRenderState(R::RangeFogEnable, 0);
    forceRenderState(R::StencilEnable, 0);
    forceRenderState(R::Clipping, 1);
    forceRenderState(R::Lighting, 1);
    forceRenderState(R::AmbientColour, 0);
    forceRenderState(R::ClipPlaneEnable, 0);
    forceRenderState(R::PointSize, 1);
    // 15 sets the four low bits, so every channel bit of the write mask is on.
    forceRenderState(R::ColourWriteMask, 15);
    forceRenderState(R::BlendOperation, static_cast<uint32_t>(BlendOp::Add));
    forceRenderState(R::ScissorTestEnable, 0);
    forceRenderState(R::AntialiasedLines, 0);
}

// Appends what the driver lists to the saved objects; an object saved
// already keeps its one saved reference, and the list's extra one is
// dropped.
template <class T>
void saveListed(std::vector<T*>& saved, std::vector<T*>& listed)
{
    // The driver's list holds one reference per object. Null entries are skipped; an object seen
    // before, for example saved during an earlier failed reset and listed again, gives that extra
    // reference back, so each saved object holds exactly one.
    for (T* object : listed) {
        if (!object)
            continue;
        if (std::find(saved.begin(), saved.end(), object) != saved.end())
            object->release();
        else
            saved.push_back(object);
    }
}

// Each saved object is registered with the current driver through the given member, then its saved
// reference is dropped whether registration succeeded or not, and its slot nulled. The vector is
// emptied but kept allocated, so saveResources can refill it; a null vector means nothing was
// saved.
template <class T>
void restoreSaved(std::vector<T*>* saved, bool (IDriver::*registerObject)(T*))
{
    if (!saved)
        return;
    for (T*& object : *saved) {
        if (!object)
            continue;
        // Without a driver the objects are still released, so no saved reference is kept.
        if (g_driver)
            (g_driver->*registerObject)(object);
        object->release();
        object = nullptr;
    }
    saved->clear();
}

} // namespace

// The driver's own defaults go first and the forced engine defaults after them, so where both set
// a state the engine's value is the one left on the device and in the caches. Without a driver
// neither the device nor the caches change.
void applyDefaultStates()
{
    if (!g_driver)
        return;
    g_driver->setDefaultStates();

    for (uint32_t stage = 0; stage < kTextureStageCount; ++stage) {
        applyStageDefaults(stage);
        applySamplerDefaults(stage);
    }

    // Stage 0 draws the texture modulated by the vertex colour.
    using S = TextureStageState;
    // Stage 0 is set after the loop so it overrides the disabled default that the loop just forced
    // on it.
    setTextureStageState(0, S::ColourOperation, static_cast<uint32_t>(TextureOp::Modulate));
    setTextureStageState(0, S::ColourArgument1, static_cast<uint32_t>(TextureArg::Diffuse));
    setTextureStageState(0, S::ColourArgument2, static_cast<uint32_t>(TextureArg::Texture));
    setTextureStageState(0, S::AlphaOperation, static_cast<uint32_t>(TextureOp::Modulate));
    setTextureStageState(0, S::AlphaArgument1, static_cast<uint32_t>(TextureArg::Diffuse));
    setTextureStageState(0, S::AlphaArgument2, static_cast<uint32_t>(TextureArg::Texture));

    applyRenderStateDefaults();

    // Every one of the kTransformTypeCount transform kinds is first set to the identity and then
    // reset, in that order.
    for (uint32_t kind = 0; kind < kTransformTypeCount; ++kind) {
        const auto type = static_cast<TransformType>(kind);
        setTransform(type, kIdentity);
        resetTransform(type);
    }

    // Cache and device are both cleared for every stage, so the bound-texture cache names no
    // texture the device no longer has bound.
    for (uint32_t stage = 0; stage < kTextureStageCount; ++stage) {
        g_boundTextures[stage] = nullptr;
        g_driver->setTexture(stage, nullptr);
    }

    // Lights run up to maxActiveLights, which the driver writes into g_deviceCaps; with zeroed
    // caps the loop does not run.
    for (uint32_t light = 0; light < g_deviceCaps.maxActiveLights; ++light)
        g_driver->setLight(light, nullptr);
}

// applyDefaultStates overwrites all three caches, so they are copied first, the defaults are
// applied, and every saved value is sent again in the order render states, stage states, sampler
// states. Copying after the defaults would replay the defaults instead of the states in use.
void restoreStates()
{
    uint32_t renderStates[kRenderStateCount];
    uint32_t stageStates[kTextureStageCount][kTextureStageStateCount];
    uint32_t samplerStates[kTextureStageCount][kSamplerStateCount];
    std::memcpy(renderStates, g_renderStates, sizeof(renderStates));
    std::memcpy(stageStates, g_textureStageStates, sizeof(stageStates));
    std::memcpy(samplerStates, g_samplerStates, sizeof(samplerStates));

    applyDefaultStates();

    for (uint32_t state = 0; state < kRenderStateCount; ++state)
        setRenderState(static_cast<RenderState>(state), renderStates[state]);
    for (uint32_t stage = 0; stage < kTextureStageCount; ++stage) {
        for (uint32_t state = 0; state < kTextureStageStateCount; ++state)
            setTextureStageState(stage, static_cast<TextureStageState>(state), stageStates[stage][state]);
        for (uint32_t state = 0; state < kSamplerStateCount; ++state)
            setSamplerState(stage, static_cast<SamplerState>(state), samplerStates[stage][state]);
    }
}

// A null vector counts as empty, so before any save this is false; one object in any of the four
// vectors makes it true.
bool hasSavedResources()
{
    return (g_savedDepthStencilSurfaces && !g_savedDepthStencilSurfaces->empty()) ||
           (g_savedTextures && !g_savedTextures->empty()) ||
           (g_savedIndexBuffers && !g_savedIndexBuffers->empty()) ||
           (g_savedVertexBuffers && !g_savedVertexBuffers->empty());
}

// Vectors are made on first use. Each driver list is gathered into a temporary vector and merged
// by saveListed, so calling this again, as a retried reset does, adds only objects not yet saved.
// Without a driver nothing is made or saved.
void saveResources()
{
    if (!g_driver)
        return;
    if (!g_savedVertexBuffers)
        g_savedVertexBuffers = new std::vector<VertexBuffer*>();
    if (!g_savedIndexBuffers)
        g_savedIndexBuffers = new std::vector<IndexBuffer*>();
    if (!g_savedTextures)
        g_savedTextures = new std::vector<Texture*>();
    if (!g_savedDepthStencilSurfaces)
        g_savedDepthStencilSurfaces = new std::vector<DepthStencilSurface*>();

    std::vector<VertexBuffer*> vertexBuffers;
    g_driver->listVertexBuffers(vertexBuffers);
    saveListed(*g_savedVertexBuffers, vertexBuffers);
    std::vector<IndexBuffer*> indexBuffers;
    g_driver->listIndexBuffers(indexBuffers);
    saveListed(*g_savedIndexBuffers, indexBuffers);
    std::vector<Texture*> textures;
    g_driver->listTextures(textures);
    saveListed(*g_savedTextures, textures);
    std::vector<DepthStencilSurface*> surfaces;
    g_driver->listDepthStencilSurfaces(surfaces);
    saveListed(*g_savedDepthStencilSurfaces, surfaces);
}

// Objects go back in the order they were saved: vertex buffers, index buffers, textures, then
// depth-stencil surfaces.
void restoreResources()
{
    restoreSaved(g_savedVertexBuffers, &IDriver::registerVertexBuffer);
    restoreSaved(g_savedIndexBuffers, &IDriver::registerIndexBuffer);
    restoreSaved(g_savedTextures, &IDriver::registerTexture);
    restoreSaved(g_savedDepthStencilSurfaces, &IDriver::registerDepthStencilSurface);
}

} // namespace velmara::video
