// The fixed-function state of a device: render states, texture-stage and
// sampler states, transforms, lights and bound textures, as Direct3D keeps
// them, turned into OpenGL state right before each draw. Setting a value it
// already holds changes nothing; a group of states goes to OpenGL only when
// it differs from what OpenGL was last given. While the device gathers
// draws, the value each state had when gathering began is kept, so that
// the gathered draws can be flushed under their own states later.
//
// The world transform may be left to the device, which applies it to the
// positions on the CPU (setWorldOnCpu); OpenGL's modelview is then the view
// alone. The texture stages go to OpenGL as the texture environment, or as
// a fragment program where one reproduces them exactly (StagePrograms).
#pragma once

#include "platform/d3dgl/Gl.h"
#include "platform/d3dgl/StagePrograms.h"
#include "platform/d3dgl/Texture.h"
#include "platform/d3dgl/Values.h"
#include "platform/d3dgl/VertexLayout.h"

#include <cstdint>
#include <vector>

namespace platform::d3dgl {

constexpr unsigned kStages = 8;
constexpr unsigned kLights = 8;

class FixedFunction {
public:
    FixedFunction();

    // Direct3D's state of a new or reset device.
    void setDefaults();
    // After OpenGL state was changed behind the cache (a new context, a
    // copy between buffers).
    void invalidate();
    // After only the colour, depth and stencil write masks were changed
    // behind the cache (a clear): gives OpenGL back the ones it had.
    void restoreWriteMasks();
    // After only the texture bound to unit 0 was changed behind the cache
    // (an upload), with unit 0 left active.
    void forgetFirstUnitBinding();
    // Before a texture name is deleted: OpenGL then binds nothing where it
    // was bound, and the name may come back for another texture.
    void forgetTextureName(GLuint name);

    HRESULT setRenderState(D3DRENDERSTATETYPE state, DWORD value);
    DWORD renderState(D3DRENDERSTATETYPE state) const { return state < D3DRS_COUNT ? render_[state] : 0; }
    HRESULT setStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
    DWORD stageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state) const;
    HRESULT setSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value);
    DWORD samplerState(DWORD sampler, D3DSAMPLERSTATETYPE state) const;
    HRESULT setTransform(D3DTRANSFORMSTATETYPE kind, const D3DMATRIX* matrix);
    const D3DMATRIX& world() const { return world_; }
    bool worldIsIdentity() const;
    // Whether the world transform of a vertex of this format can be applied
    // on the CPU to its position alone, with the same pixels: an XYZ
    // position, no lighting nor fog (which would see the transform in
    // normals and eye distances) and a world matrix that keeps w at 1.
    bool worldFitsCpu(DWORD fvf) const;
    // Whether the positions of the next draws already went through the world
    // transform.
    void setWorldOnCpu(bool on);
    HRESULT setLight(DWORD index, const D3DLIGHT9* light);
    HRESULT lightEnable(DWORD index, BOOL enable);

    void setTexture(DWORD stage, Texture* texture);
    Texture* texture(DWORD stage) const { return stage < kStages ? textures_[stage] : nullptr; }
    // The viewport size decides the half-pixel shift.
    void setViewportSize(DWORD width, DWORD height);
    // What the bound target is like, set with the target: whether depth and
    // stencil tests may run on it, and whether its alpha must stay opaque
    // (an X8 format kept in a buffer that has alpha).
    void setTargetShape(bool depthAttached, bool alphaFixed);

    // Sets OpenGL for a draw of `count` vertices of this layout starting at
    // `base` (a count of 0: vertices reached through indices).
    void apply(const VertexLayout& layout, const uint8_t* base, UINT stride, unsigned count, unsigned units,
               GLuint white);
    // Leaves the client arrays of a draw off again.
    void release(unsigned units);

    // ---- Gathering draws. Between beginGathering and endGathering every
    // state changed keeps the value it had at the beginning.
    void beginGathering();
    // Whether every state is again what it was when gathering began (then
    // what was kept is let go, as nothing differs); with `ignoringWorld`,
    // the world transform may differ (the gathered positions went through
    // it already).
    bool matchesGathered(bool ignoringWorld);
    // Puts the kept values in place for the flush of the gathered draws,
    // and after it the current ones back, ending the gathering.
    void enterGathered();
    void endGathering();

    // Deletes the fragment programs; the device's context must be current.
    void releasePrograms() { programs_.release(); }
    // Whether a fragment program may stand in for the texture environment
    // (the default); off, the environment always serves.
    void setProgramsAllowed(bool on);
    // Whether the last draw was made with a fragment program, for tests.
    bool lastDrawUsedProgram() const { return appliedProgram_ != 0; }
    // Whether the last draw was made with a program that leaves out an
    // opaque white diffuse colour, for tests.
    bool lastDrawLeftOutDiffuse() const { return appliedProgram_ != 0 && appliedProgram_ == whiteProgram_; }
    // Whether the last draw was made with blending and the alpha test left
    // off in OpenGL as changing no pixel (opaqueStates), for tests.
    bool lastDrawOpaque() const { return appliedOpaque_; }
    // Whether a strip of four vertices of this layout, drawn under the
    // current states, writes every pixel of the viewport with nothing of
    // what the target held showing through: an axis-aligned rectangle over
    // every pixel centre that is not culled nor clipped, opaque fragments
    // that no test drops, and the red, green and blue channels written
    // (alpha too with `alphaKept`).
    bool coversViewport(const VertexLayout& layout, const uint8_t* base, UINT stride, bool alphaKept) const;

private:
    enum Group : uint8_t { kRenderGroup = 1, kStageGroup = 2, kTransformGroup = 4, kLightGroup = 8 };
    // A state about to change while draws are gathered.
    void changing(const void* at, unsigned size, uint8_t groups);
    void markDirty(uint8_t groups);
    void swapKept();

    void applyRenderStates();
    // The render states that depend on the target's shape.
    void applyTargetShape(const DWORD* rs);
    void applyWriteMasks(const DWORD* rs);
    // The matrices OpenGL is to hold, loaded only when they differ from
    // what it holds.
    D3DMATRIX modelview() const;
    void loadModelview(const D3DMATRIX& m);
    void applyTransforms();
    void applyLights();
    // The program for the draw, or 0 for the texture environment.
    GLuint programFor(const VertexLayout& layout) const;
    // What the diffuse colours of a draw's vertices are, read in one pass:
    // all of alpha 1, all opaque white. Vertices without a colour are
    // opaque white; vertices reached through indices (a count of 0) are
    // taken as neither, unless they have no colour (then white only).
    struct DiffuseColours {
        bool opaque;
        bool white;
    };
    static DiffuseColours diffuseColours(const VertexLayout& layout, const uint8_t* base, UINT stride,
                                         unsigned count);
    void findStageProgram(unsigned units);
    void applyStages(unsigned units, GLuint white);
    // The filtering and addressing OpenGL is to sample `texture` with on
    // this stage, and the texture parameters that differ from it sent.
    Texture::Sampling samplingOf(unsigned stage, const Texture& texture) const;
    static void applySampling(const Texture::Sampling& want, Texture& texture);
    void applyLighting(const VertexLayout& layout);
    // The stages before the first disabled one, of the first `units`.
    unsigned activeStages(unsigned units) const;
    // Whether every fragment of a draw comes out of the stage program
    // with an alpha of exactly 1 (opaque diffuse colours, times a texture
    // without alpha) that passes the alpha test, blended source alpha over
    // inverse source alpha: the blend then writes the source as it is, so
    // OpenGL may skip both, and a software rasteriser need not read the
    // target.
    // The states' part of it, for a draw whose stages `units` texture units
    // read; the vertices' part is DiffuseColours::opaque.
    bool opaqueStates(unsigned units) const;
    void applyOpaque(bool opaque);

    DWORD render_[D3DRS_COUNT];
    DWORD stages_[kStages][D3DTSS_COUNT];
    DWORD samplers_[kStages][D3DSAMP_COUNT];
    Texture* textures_[kStages];
    D3DMATRIX world_, view_, projection_;
    D3DMATRIX textureMatrices_[kStages];
    D3DLIGHT9 lights_[kLights];
    bool lightSet_[kLights];
    bool lightOn_[kLights];
    DWORD viewportWidth_ = 1;
    DWORD viewportHeight_ = 1;
    bool depthAttached_ = true;
    bool alphaFixed_ = false;
    // The target's shape changed since the render states were last sent.
    bool shapeDirty_ = true;
    bool renderDirty_ = true;
    bool stagesDirty_ = true;
    bool transformsDirty_ = true;
    bool lightsDirty_ = true;
    bool worldOnCpu_ = false;

    // What OpenGL's projection and modelview matrices hold; invalid after
    // OpenGL was changed behind the cache.
    D3DMATRIX appliedProjection_{};
    D3DMATRIX appliedModelview_{};
    bool appliedTransformsValid_ = false;
    // Whether OpenGL's lights were last left all off.
    bool appliedLightsOff_ = false;

    // The fragment program of the current stages (0: none fits), the one
    // OpenGL has in use, and the texture units the stages read.
    StagePrograms programs_;
    GLuint stageProgram_ = 0;
    // The key of the current stages' program, and the program for the same
    // stages over an opaque white diffuse colour (built on first need).
    uint64_t stageKey_ = 0;
    GLuint whiteProgram_ = 0;
    bool whiteProgramKnown_ = false;
    unsigned programUnits_ = 0;
    bool programsAllowed_ = true;
    GLuint appliedProgram_ = 0;
    bool appliedProgramValid_ = false;

    // What OpenGL was last given for the render states and the stages;
    // invalid after OpenGL was changed behind the cache.
    DWORD appliedRender_[D3DRS_COUNT];
    bool appliedRenderValid_ = false;
    // What each texture unit was last given. Changing a unit's binding or
    // environment makes OpenGL look at its sampling again, and a software
    // rasteriser then waits for every draw still writing into the texture
    // bound there, so only what differs is sent.
    // A record not yet valid holds values no state has, so that each part
    // is sent on first use.
    struct AppliedUnit {
        bool valid = false;
        bool enabled = false;
        bool combining = false;  // the environment's mode is the combiner
        bool constantSet = false;
        GLuint bound = ~GLuint(0);
        DWORD colour[4] = {~DWORD(0)};  // operation and arguments 0 to 2
        DWORD alpha[4] = {~DWORD(0)};
        DWORD constant = 0;
        DWORD transformFlags = ~DWORD(0);
        D3DMATRIX transform{};
    };
    AppliedUnit appliedUnits_[kStages];
    // Whether OpenGL has blending and the alpha test off for an opaque
    // draw whatever the render states say.
    bool appliedOpaque_ = false;

    // The values kept while gathering: where each lies, and its bytes.
    struct Kept {
        const void* at;
        unsigned size;
        unsigned offset;
        uint8_t groups;
    };
    bool gathering_ = false;
    std::vector<Kept> kept_;
    std::vector<uint8_t> keptBytes_;
};

} // namespace platform::d3dgl
