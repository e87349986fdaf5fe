// The off-screen target every screen draws into, and its quad onto the back
// buffer.
#pragma once

#include <cstdint>

namespace velmara::video {
class RenderTarget;
class DepthStencilSurface;
struct Quad;
} // namespace velmara::video

namespace ruvo {

constexpr int32_t kRenderTargetHeight = 768;
// The narrowest and widest the target is made (GameApp::renderTargetWidthFor):
// the 1366-pixel canvas is cut at both sides on a narrower target.
constexpr int32_t kRenderTargetMinWidth = 1024;
constexpr int32_t kRenderTargetMaxWidth = 1366;

extern velmara::video::RenderTarget* g_renderTarget;
extern velmara::video::DepthStencilSurface* g_depthSurface;
extern velmara::video::Quad* g_targetQuad;
// The size the target was made with.
extern int32_t g_renderTargetWidth;
extern int32_t g_renderTargetHeight;

// Puts the quad's corners over the whole back buffer of that size and
// keeps the cursor mapping in step with it.
void stretchTargetQuad(int32_t backBufferWidth, int32_t backBufferHeight);
// Binds the back buffer and draws the target over the whole of it,
// unfiltered when the heights match; the end of every frame before the
// cursor.
void drawTargetOnBackBuffer();

} // namespace ruvo
