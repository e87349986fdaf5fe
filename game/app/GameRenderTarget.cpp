// The off-screen render target of fixed height and its quad.
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Quad.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/ToScreenPoint.h"
#include "game/app/GameApp.h"
#include "game/app/GameVideo.h"
#include "game/app/RenderTargetGlobals.h"

namespace ruvo {

// The target, its depth surface and the quad that draws it exist together: createRenderTarget
// makes all three and releaseRenderTarget frees all three.
velmara::video::RenderTarget* g_renderTarget = nullptr;
velmara::video::DepthStencilSurface* g_depthSurface = nullptr;
velmara::video::Quad* g_targetQuad = nullptr;
// The current target's size in pixels; drawTargetOnBackBuffer compares the height with the back
// buffer's to choose the sampler filter.
int32_t g_renderTargetWidth = 0;
int32_t g_renderTargetHeight = 0;

namespace {
// A screen-space copy of the quad's corners and texture, published through
// velmara::video::g_screenQuad while a target exists.
velmara::video::ScreenQuad s_screenQuad{};
}

// Scales the source width to a height of 768, keeping the aspect, with a 64-bit product so large
// sizes cannot overflow. Example: 1920x1080 gives 1920*768/1080 = 1365, which is raised to the
// even 1366 and then limited by the bounds.
int32_t GameApp::renderTargetWidthFor(int32_t sourceWidth, int32_t sourceHeight)
{
    // A source without height (no window yet) is taken as the narrowest.
    int32_t width = sourceHeight > 0 ? static_cast<int32_t>(static_cast<int64_t>(sourceWidth) * 768 / sourceHeight) : 0;
    if (width < kRenderTargetMinWidth)
        width = kRenderTargetMinWidth;
    // An odd width is rounded up to the next even one.
    if (width & 1)
        ++width;
    // The upper bound is applied after rounding, so it wins over the even step.
    if (width >= kRenderTargetMaxWidth)
        width = kRenderTargetMaxWidth;
    return width;
}

// Only positions change here; the u/v set in createRenderTarget stay. The corners go top-left,
// top-right, bottom-left, bottom-right.
void stretchTargetQuad(int32_t backBufferWidth, int32_t backBufferHeight)
{
    if (g_targetQuad == nullptr)
        return;
    velmara::video::QuadCorner* c = g_targetQuad->corners;
    c[0].x = 0;
    c[0].y = 0;
    c[1].x = backBufferWidth;
    c[1].y = 0;
    c[2].x = 0;
    c[2].y = backBufferHeight;
    c[3].x = backBufferWidth;
    c[3].y = backBufferHeight;
    for (unsigned i = 0; i < 4; ++i) {
        c[i].color = 0xFFFFFFFF;
        // The published copy takes the new positions on each call, so it always matches the last
        // back-buffer size.
        s_screenQuad.corners[i] = velmara::video::ScreenQuad::Corner{c[i].x, c[i].y, c[i].u, c[i].v};
    }
    s_screenQuad.texture = g_renderTarget;
    velmara::video::g_screenQuad = &s_screenQuad;
}

// Binds the back buffer and stretches the quad to its current size on every frame, so a resize
// needs no separate step.
void drawTargetOnBackBuffer()
{
    using velmara::video::TextureFilter;
    gamevideo::bindTarget(nullptr, nullptr);
    int32_t backBuffer[2] = {0, 0};
    gamevideo::backBufferSize(backBuffer);
    stretchTargetQuad(backBuffer[0], backBuffer[1]);
    // Example: a back buffer 768 high maps target rows one to one, so point filtering keeps pixels
    // sharp; any other height is scaled with linear filtering.
    uint32_t filter = static_cast<uint32_t>(backBuffer[1] == g_renderTargetHeight ? TextureFilter::Point
                                                                                  : TextureFilter::Linear);
    gamevideo::setSamplerFilters(filter, false);
    velmara::video::IRender2D* render = gamevideo::renderer();
    // The quad covers the whole back buffer and the target has no alpha,
    // so nothing of the last frame shows: the device draws it straight into
    // the window, and the present only swaps.
    if (render != nullptr && g_targetQuad != nullptr)
        render->drawQuad(*g_targetQuad);
    // Linear is restored for the next frame's drawing into the target.
    gamevideo::setSamplerFilters(static_cast<uint32_t>(TextureFilter::Linear), false);
}

// The width follows the current target's aspect, while the height is fixed. Driver registration is
// skipped when no driver exists yet.
void GameApp::createRenderTarget()
{
    int32_t source[2] = {0, 0};
    gamevideo::currentTargetSize(source);
    int32_t size[2] = {renderTargetWidthFor(source[0], source[1]), kRenderTargetHeight};
    g_renderTargetWidth = size[0];
    g_renderTargetHeight = size[1];

    g_renderTarget = new velmara::video::RenderTarget(size);
    g_depthSurface = new velmara::video::DepthStencilSurface(size);
    if (velmara::video::g_driver != nullptr) {
        velmara::video::g_driver->registerTexture(g_renderTarget);
        velmara::video::g_driver->registerDepthStencilSurface(g_depthSurface);
    }

    // The atlas made without arguments covers the game's target.
    velmara::video::g_gameRenderTarget = g_renderTarget;
    g_targetQuad = new velmara::video::Quad{};
    // This line runs after g_gameRenderTarget is set, so the argument-less atlas covers the new
    // target.
    velmara::video::initQuad(*g_targetQuad, new velmara::video::TextureAtlas());
    velmara::video::QuadCorner* c = g_targetQuad->corners;
    const float u[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const int32_t x[4] = {0, size[0], 0, size[0]};
    const int32_t y[4] = {0, 0, size[1], size[1]};
    for (unsigned i = 0; i < 4; ++i) {
        c[i].x = x[i];
        c[i].y = y[i];
        c[i].u = u[i];
        c[i].v = v[i];
        c[i].color = 0xFFFFFFFF;
    }
    g_targetQuad->blendMode = 1;
    // The cursor is mapped through the quad as it will lie on the back
    // buffer, from the first frame on.
    int32_t backBuffer[2] = {0, 0};
    gamevideo::backBufferSize(backBuffer);
    stretchTargetQuad(backBuffer[0], backBuffer[1]);
}

// This is the settings hook: a target that still fits the back buffer is kept and only
// re-stretched, and anything else is rebuilt from scratch.
void GameApp::checkRenderTarget()
{
    int32_t backBuffer[2] = {0, 0};
    gamevideo::backBufferSize(backBuffer);
    if (g_renderTarget != nullptr && g_depthSurface != nullptr && g_targetQuad != nullptr &&
        g_renderTarget->width() == renderTargetWidthFor(backBuffer[0], backBuffer[1]) &&
        g_renderTarget->height() == kRenderTargetHeight) {
        stretchTargetQuad(backBuffer[0], backBuffer[1]);
        return;
    }
    releaseRenderTarget();
    createRenderTarget();
}

void GameApp::releaseRenderTarget()
{
    // This is cleared first, so nothing reads the corners or texture of freed objects.
    velmara::video::g_screenQuad = nullptr;
    if (g_targetQuad != nullptr) {
        velmara::video::deleteQuadAtlases(*g_targetQuad);
        delete g_targetQuad;
        g_targetQuad = nullptr;
    }
    if (g_depthSurface != nullptr) {
        if (velmara::video::g_driver != nullptr)
            velmara::video::g_driver->unregisterDepthStencilSurface(g_depthSurface);
        g_depthSurface->release();
        g_depthSurface = nullptr;
    }
    if (g_renderTarget != nullptr) {
        if (velmara::video::g_driver != nullptr)
            velmara::video::g_driver->unregisterTexture(g_renderTarget);
        // The shared pointer is cleared only when it still refers to this target.
        if (velmara::video::g_gameRenderTarget == g_renderTarget)
            velmara::video::g_gameRenderTarget = nullptr;
        g_renderTarget->release();
        g_renderTarget = nullptr;
    }
}

} // namespace ruvo
