/*
 * Emulates a Direct3D 9 device on an OpenGL compatibility context made for an SDL window. Colour
 * normally goes to a back-buffer renderbuffer that present blits to the window. After a whole
 * clear or a covering quad, though, the frame is drawn straight into the window's buffer
 * (windowColour_), and the auto depth surface can move into the window's depth buffer too;
 * bindTargets settles where each clear or draw goes. Clears wait in pendingClear_, and small draws
 * from CPU vertices gather into one glDrawArrays. flushDraws must therefore run before targets,
 * viewport, resources or read-back change.
 */
#include "platform/d3dgl/Device.h"

#include "platform/d3dgl/Faults.h"
#include "platform/d3dgl/VertexLayout.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform::d3dgl {

namespace {

// Live devices in creation order. create appends a device and the destructor removes it, so
// current() gives the newest device still alive.
std::vector<Device*>& devices()
{
    static std::vector<Device*> list;
    return list;
}

GLenum primitiveMode(D3DPRIMITIVETYPE kind)
{
    switch (kind) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    // D3DPT_TRIANGLEFAN, and any other value, becomes a fan. The draw entry points check the range
    // before this is reached.
    default:
        return GL_TRIANGLE_FAN;
    }
}

// The most vertices one draw may have to be gathered, and the most the
// gathered draws hold before they are drawn.
constexpr unsigned kGatheredDrawLimit = 4096;
// Both limits count vertices after a strip has become a list, so a 4-vertex strip counts as 6.
constexpr unsigned kGatheredLimit = 65536;

// Puts the positions (the first three floats of each vertex) through a
// row-vector matrix that keeps w at 1. Every draw whose world transform is
// applied on the CPU goes through here, gathered or not, so that both ways
// give the same positions to the bit.
void transformPositions(uint8_t* vertices, unsigned count, UINT stride, const D3DMATRIX& m)
{
    for (unsigned i = 0; i < count; ++i, vertices += stride) {
        float p[3];
        std::memcpy(p, vertices, sizeof(p));
        // Example: with m[3] = (10, 0, 0) and an identity 3x3 part, (1, 2, 3) becomes (11, 2, 3).
        // The vertex's other bytes are left as they were.
        const float out[3] = {
            p[0] * m.m[0][0] + p[1] * m.m[1][0] + p[2] * m.m[2][0] + m.m[3][0],
            p[0] * m.m[0][1] + p[1] * m.m[1][1] + p[2] * m.m[2][1] + m.m[3][1],
            p[0] * m.m[0][2] + p[1] * m.m[1][2] + p[2] * m.m[2][2] + m.m[3][2],
        };
        std::memcpy(vertices, out, sizeof(out));
    }
}

// Copies a strip's triangles as a list, each with its vertices in the order
// OpenGL assembles them under the first-vertex convention (an odd triangle
// as 0, 2, 1). The common strides are copied at a size known here, which
// spares a call per vertex.
template <unsigned Stride>
void copyStripAs(uint8_t* out, const uint8_t* vertices, unsigned count, UINT stride)
{
    // Stride 0 as the template argument means the size is only known at run time, and the argument
    // is used instead.
    const unsigned size = Stride != 0 ? Stride : stride;
    if (count == 4) {
        // A quad, by far the most common strip: 0 1 2, then 1 3 2.
        std::memcpy(out, vertices, 3 * size);
        std::memcpy(out + 3 * size, vertices + size, size);
        std::memcpy(out + 4 * size, vertices + 3 * size, size);
        std::memcpy(out + 5 * size, vertices + 2 * size, size);
        return;
    }
    for (unsigned t = 0; t + 2 < count; ++t) {
        // Example: t = 1 gives 1, 3, 2 and t = 2 gives 2, 3, 4. With fewer than 3 vertices nothing
        // is written.
        const unsigned order[3] = {t, (t & 1) != 0 ? t + 2 : t + 1, (t & 1) != 0 ? t + 1 : t + 2};
        for (unsigned v : order) {
            std::memcpy(out, vertices + static_cast<std::size_t>(v) * size, size);
            out += size;
        }
    }
}

// Strides 16, 24, 28 and 32 take a fixed-size copy and any other stride takes the run-time one;
// the output is the same either way.
void copyStrip(uint8_t* out, const uint8_t* vertices, unsigned count, UINT stride)
{
    switch (stride) {
    case 16:
        return copyStripAs<16>(out, vertices, count, stride);
    case 24:
        return copyStripAs<24>(out, vertices, count, stride);
    case 28:
        return copyStripAs<28>(out, vertices, count, stride);
    case 32:
        return copyStripAs<32>(out, vertices, count, stride);
    default:
        return copyStripAs<0>(out, vertices, count, stride);
    }
}

// Right and bottom are exclusive, and an empty rectangle fails. Example: {0,0,64,64} fits a 64x64
// surface, while {0,0,65,64} does not.
bool inside(const RECT& r, UINT width, UINT height)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
        static_cast<UINT>(r.right) <= width && static_cast<UINT>(r.bottom) <= height;
}

} // namespace

// out is reset first so it stays null on every failure. The window must have been made with
// SDL_WINDOW_OPENGL, and a compatibility profile is asked for because draws use client-side
// arrays.
HRESULT Device::create(const PresentSetup& setup, std::unique_ptr<Device>& out)
{
    out.reset();
    SDL_Window* window = sdlWindowOf(setup.window);
    if (window == nullptr)
        return D3DERR_INVALIDCALL;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0)
        return D3DERR_NOTAVAILABLE;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr)
        return D3DERR_NOTAVAILABLE;
    // The new context is made current before any query, since every GL call below acts on the
    // current context.
    std::unique_ptr<Device> device(new Device(window, context));
    device->windowHandle_ = setup.window;
    device->makeCurrent();

    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // If the query gives nothing, 2048 is used.
    device->maxTextureSize_ = size > 0 ? static_cast<UINT>(size) : 2048u;
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // The unit count is kept between 1 and kStages, the number of stages the device tracks.
    device->textureUnits_ = std::clamp<unsigned>(static_cast<unsigned>(std::max(units, 1)), 1u, kStages);
    GLfloat points[2] = {1.0f, 64.0f};
    glGetFloatv(GL_POINT_SIZE_RANGE, points);
    device->maxPointSize_ = std::max(points[1], 1.0f);
    GLint bits[6] = {};
    const GLenum names[6] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    for (int i = 0; i < 6; ++i)
        glGetIntegerv(names[i], &bits[i]);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    // Colour can go straight into the window only when its buffer is double-buffered RGBA with 8
    // bits a channel. Depth can move there only when it has 24 depth bits and 8 stencil bits.
    device->windowRgba8_ = doubleBuffered && bits[0] == 8 && bits[1] == 8 && bits[2] == 8 && bits[3] == 8;
    device->windowDepth24Stencil8_ = bits[4] == 24 && bits[5] == 8;

    // Three framebuffer objects: one for drawing into targets off the window, one holding the
    // back-buffer renderbuffer for blits to and from the window, and one for read-back and depth
    // moves.
    glGenFramebuffers(1, &device->drawFramebuffer_);
    glGenFramebuffers(1, &device->backFramebuffer_);
    glGenFramebuffers(1, &device->readFramebuffer_);
    // A 1x1 opaque white texture, handed to every states_.apply call along with the unit count.
    glGenTextures(1, &device->whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, device->whiteTexture_);
    const uint32_t white = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Direct3D's fixed function samples no mip level it was not given and
    // adds specular separately; OpenGL's defaults differ.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Gathered strips order their triangles for the first-vertex convention, so ungathered draws
    // must use it too to flat-shade from the same vertex.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);

    // On failure the unique_ptr destroys the device. Its destructor deletes what has been made so
    // far and finds nothing to remove from the list, since the device was not added yet.
    if (!device->makeBackBuffer(setup))
        return D3DERR_INVALIDCALL;
    device->resetStates();
    device->setSwapInterval();
    // A device is listed only once it is fully made, so current() never returns one that is half
    // made.
    devices().push_back(device.get());
    out = std::move(device);
    return D3D_OK;
}

Device::Device(SDL_Window* window, void* context) : window_(window), context_(context)
{
    countObject(1);
}

Device::~Device()
{
    // A clear and draws still waiting would only reach a back buffer going
    // away.
    pendingClear_.open = false;
    gathered_.open = false;
    target_ = nullptr;
    depth_ = nullptr;
    // Made current so that the deletes below act on this device's context and not on another
    // device's.
    makeCurrent();
    glUseProgram(0);
    states_.releasePrograms();
    backBuffer_.reset();
    autoDepth_.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &drawFramebuffer_);
    glDeleteFramebuffers(1, &backFramebuffer_);
    glDeleteFramebuffers(1, &readFramebuffer_);
    glDeleteTextures(1, &whiteTexture_);
    // The context goes for good, so a later OpenGL user of the window
    // starts from nothing.
    SDL_GL_MakeCurrent(windowAlive() ? window_ : nullptr, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    std::vector<Device*>& list = devices();
    // The erase-remove idiom also works for a device that was never added, such as one whose
    // create failed.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    countObject(-1);
}

Device* Device::current()
{
    // Null when no device is alive.
    return devices().empty() ? nullptr : devices().back();
}

bool Device::windowAlive() const
{
    // A window destroyed under the device must not be handed to SDL again.
    return sdlWindowOf(windowHandle_) == window_;
}

void Device::makeCurrent()
{
    // Switching is skipped when the context is already current. A window no longer alive is never
    // passed to SDL.
    if (SDL_GL_GetCurrentContext() != context_ && windowAlive())
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

bool Device::makeBackBuffer(const PresentSetup& setup)
{
    UINT width = setup.width;
    UINT height = setup.height;
    // A zero width or height takes the window's drawable size, at least 1. If the window is gone,
    // the sizes fall to 1 below.
    if ((width == 0 || height == 0) && windowAlive()) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (width == 0)
            width = static_cast<UINT>(std::max(w, 1));
        if (height == 0)
            height = static_cast<UINT>(std::max(h, 1));
    }
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    D3DFORMAT format = setup.backBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : setup.backBufferFormat;
    // A size over the texture limit, or a format that is not a back-buffer format, fails before
    // any storage is touched.
    if (!isBackBufferFormat(format) || width > maxTextureSize_ || height > maxTextureSize_)
        return false;
    if (setup.autoDepthStencil && !isDepthFormat(setup.depthStencilFormat))
        return false;
    // The first call creates the surfaces; later calls recreate their storage in place, so the
    // Surface objects, and pointers to them, stay the same across resets.
    if (backBuffer_ == nullptr) {
        backBuffer_ = std::make_unique<Surface>(*this, Surface::Kind::BackBufferColour, width, height, format,
                                                D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
        if (!backBuffer_->createStorage())
            return false;
    } else if (!backBuffer_->recreate(width, height, format)) {
        return false;
    }
    if (setup.autoDepthStencil) {
        if (autoDepth_ == nullptr) {
            autoDepth_ = std::make_unique<Surface>(*this, Surface::Kind::BackBufferDepth, width, height,
                                                   setup.depthStencilFormat, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL);
            if (!autoDepth_->createStorage())
                return false;
        } else if (!autoDepth_->recreate(width, height, setup.depthStencilFormat)) {
            return false;
        }
    }
    // setup_ keeps what was actually used. Example: a 0x0 request with format UNKNOWN on an
    // 800x600 window is stored as 800x600 X8R8G8B8.
    setup_ = setup;
    setup_.width = width;
    setup_.height = height;
    setup_.backBufferFormat = format;
    // New storage: nothing the window holds belongs to it.
    windowColour_ = windowDepth_ = false;
    // The draw framebuffer's remembered attachments may name storage that has just been replaced,
    // so they must be attached anew.
    drawAttached_.valid = false;
    attachBackBuffer();
    return true;
}

void Device::attachBackBuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_);
    // backFramebuffer_ holds only the back-buffer renderbuffer. Present blits from it, and
    // moveColourOffWindow blits into it.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backBuffer_->renderbuffer());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetsDirty_ = true;
}

void Device::setSwapInterval()
{
    // Any interval other than immediate gets interval 1 (vsync).
    SDL_GL_SetSwapInterval(setup_.presentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
}

void Device::resetStates()
{
    states_.setDefaults();
    // Depth testing starts on only when there is an automatic depth surface, matching Direct3D's
    // default after creation or reset.
    const bool depth = setup_.autoDepthStencil && autoDepth_ != nullptr;
    states_.setRenderState(D3DRS_ZENABLE, depth ? D3DZB_TRUE : D3DZB_FALSE);
    target_ = backBuffer_.get();
    depth_ = depth ? autoDepth_.get() : nullptr;
    // The viewport covers the whole back buffer with a depth range of 0 to 1.
    viewport_ = D3DVIEWPORT9{0, 0, target_->width(), target_->height(), 0.0f, 1.0f};
    states_.setViewportSize(viewport_.Width, viewport_.Height);
    fvf_ = 0;
    stream_ = nullptr;
    streamOffset_ = streamStride_ = 0;
    indices_ = nullptr;
    inScene_ = false;
    targetsDirty_ = true;
}

Surface* Device::usableDepth() const
{
    // Direct3D needs the depth surface to cover the colour target; OpenGL
    // would instead cut drawing to the smaller of the two. A depth surface
    // too small is left out, as if none were set.
    if (depth_ == nullptr || target_ == nullptr)
        return nullptr;
    // Example: a 512x512 depth surface under a 640x480 target is left out, because 512 is less
    // than 640 in width.
    if (depth_->width() < target_->width() || depth_->height() < target_->height())
        return nullptr;
    return depth_;
}

bool Device::windowFits() const
{
    // Beyond the channel layout, the back buffer must be X8R8G8B8 or A8R8G8B8, and the drawable
    // must be exactly the back buffer's size. faults() can refuse the window outright.
    if (faults().backBufferOffWindow || !windowRgba8_ || !windowAlive())
        return false;
    if (setup_.backBufferFormat != D3DFMT_X8R8G8B8 && setup_.backBufferFormat != D3DFMT_A8R8G8B8)
        return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return static_cast<UINT>(w) == backBuffer_->width() && static_cast<UINT>(h) == backBuffer_->height();
}

bool Device::drawNeedsDepth() const
{
    // Any ZENABLE value other than D3DZB_FALSE counts as on, D3DZB_USEW included, and so does any
    // stencil use.
    return states_.renderState(D3DRS_ZENABLE) != D3DZB_FALSE || states_.renderState(D3DRS_STENCILENABLE) != 0;
}

void Device::moveColourOffWindow()
{
    if (!windowColour_)
        return;
    // A flipped copy of whole rows at the same size copies each pixel as it is.
    const GLint width = static_cast<GLint>(backBuffer_->width());
    const GLint height = static_cast<GLint>(backBuffer_->height());
    glDisable(GL_SCISSOR_TEST);
    // The copy runs from the window's back buffer into the back-buffer renderbuffer. With
    // windowColour_ cleared, present then blits from the renderbuffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, backFramebuffer_);
    // The destination y runs from height down to 0, which flips the rows between the window's
    // bottom-first order and the renderbuffer's top-first order.
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    windowColour_ = false;
    targetsDirty_ = true;
}

void Device::moveDepth(bool toWindow)
{
    // Nothing to do when depth is already where it is asked to be, or when there is no automatic
    // depth surface.
    if (windowDepth_ == toWindow || autoDepth_ == nullptr)
        return;
    const GLint width = static_cast<GLint>(autoDepth_->width());
    const GLint height = static_cast<GLint>(autoDepth_->height());
    glDisable(GL_SCISSOR_TEST);
    // Blits obey the scissor test and the depth and stencil write masks, so all of them are opened
    // first. states_.invalidate below makes the state cache set them again.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer_);
    // readFramebuffer_ is used for this blit with depth-stencil only: any colour attachment left
    // by read-back is removed.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, autoDepth_->renderbuffer());
    // toWindow copies from the renderbuffer to the window (framebuffer 0), and the other way round
    // otherwise. The flipped destination rows keep the two row orders matched.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, toWindow ? readFramebuffer_ : 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, toWindow ? 0 : readFramebuffer_);
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                      GL_NEAREST);
    // The depth renderbuffer is detached again, so readFramebuffer_ holds no depth for later
    // read-backs.
    glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    states_.invalidate();
    windowDepth_ = toWindow;
    targetsDirty_ = true;
}

void Device::moveOffWindow()
{
    // Waiting clears and draws go first, since they belong to where the frame is now.
    flushDraws();
    makeCurrent();
    moveColourOffWindow();
    moveDepth(false);
}

// Settles whether the next clear or draw goes to the window's buffers or to drawFramebuffer_,
// moving colour or depth between them as needed. It then binds and sets the viewport, but only
// when something changed since the last call. needsDepth says whether the work tests or writes
// depth or stencil.
void Device::bindTargets(bool needsDepth)
{
    makeCurrent();
    Surface* depth = usableDepth();
    // Only the back buffer can live in the window. Any other colour target means the framebuffer
    // objects.
    bool onWindow = target_ == backBuffer_.get() && windowColour_;
    if (onWindow && !windowFits()) {
        // The window changed size under the frame: keep what it still holds.
        moveColourOffWindow();
        onWindow = false;
    }
    if (onWindow && depth != nullptr && (depth != autoDepth_.get() || (needsDepth && !windowDepth_ &&
                                                                        !windowDepth24Stencil8_))) {
        // A depth surface the window cannot hold: the frame goes on in the
        // framebuffer objects.
        moveColourOffWindow();
        onWindow = false;
    }
    // Depth moves into the window only when a draw actually needs it, not merely because a depth
    // surface is set.
    if (onWindow && depth != nullptr && needsDepth)
        moveDepth(true);
    // Off the window, the automatic depth surface must be back in its renderbuffer, because it is
    // attached there below.
    if (!onWindow && depth_ == autoDepth_.get())
        moveDepth(false);
    const bool windowDepth = onWindow && depth != nullptr && windowDepth_;
    // targetsDirty_ is set by every change of target, viewport or storage, so an unchanged place
    // means the last bindings still hold.
    if (!targetsDirty_ && onWindow == boundWindow_ && windowDepth == boundWindowDepth_)
        return;
    boundWindow_ = onWindow;
    boundWindowDepth_ = windowDepth;
    targetsDirty_ = false;
    glDepthRange(viewport_.MinZ, viewport_.MaxZ);
    if (onWindow) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDrawBuffer(GL_BACK);
        // The window's rows go bottom first.
        const GLint y = static_cast<GLint>(backBuffer_->height() - viewport_.Y - viewport_.Height);
        glViewport(static_cast<GLint>(viewport_.X), y, static_cast<GLsizei>(viewport_.Width),
                   static_cast<GLsizei>(viewport_.Height));
        // The upper-left clip origin mirrors rows in OpenGL itself, edge
        // rule included, so the draws are made exactly as into the
        // framebuffer objects and cover the same pixels.
        glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        // Tells the state cache whether the window has depth bound and whether the back buffer is
        // X8R8G8B8.
        states_.setTargetShape(windowDepth, setup_.backBufferFormat == D3DFMT_X8R8G8B8);
        return;
    }
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    states_.setTargetShape(true, false);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    // Attaching anew, even the same image, makes OpenGL check the
    // framebuffer again; the same target bound again frame after frame
    // keeps its attachments.
    if (!drawAttached_.valid || drawAttached_.colour != target_ || drawAttached_.depth != depth) {
        // Back-buffer colour is a renderbuffer and every other target is a texture level. The
        // other kind is detached first so only one image sits on colour attachment 0.
        if (target_ == nullptr || target_->kind() == Surface::Kind::BackBufferColour) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      target_ != nullptr ? target_->renderbuffer() : 0);
        } else {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   target_->container()->name(), static_cast<GLint>(target_->level()));
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth != nullptr ? depth->renderbuffer() : 0);
        // Remembered so the next bind with the same pair skips attaching.
        drawAttached_ = DrawAttached{true, target_, depth};
    }
    // Rows are stored top first, so Direct3D's viewport is OpenGL's as it is.
    glViewport(static_cast<GLint>(viewport_.X), static_cast<GLint>(viewport_.Y),
               static_cast<GLsizei>(viewport_.Width), static_cast<GLsizei>(viewport_.Height));
}

// ---- Device state.

HRESULT Device::testCooperativeLevel()
{
    // A lost device keeps reporting DEVICELOST while faults().lostTests lasts, one count per call,
    // and then DEVICENOTRESET to show a reset may now work.
    if (!lost_)
        return D3D_OK;
    if (faults().lostTests > 0) {
        --faults().lostTests;
        return D3DERR_DEVICELOST;
    }
    return D3DERR_DEVICENOTRESET;
}

HRESULT Device::reset(const PresentSetup& setup, bool checkResources)
{
    // Work still waiting is finished into the old back buffer before anything is changed.
    flushDraws();
    Faults& f = faults();
    // A reset failure forced through faults() uses one count and leaves the device lost.
    if (f.failingResets > 0) {
        --f.failingResets;
        lost_ = true;
        return D3DERR_DEVICELOST;
    }
    // While lostTests remain, reset is refused without using them; only testCooperativeLevel
    // counts them down.
    if (lost_ && f.lostTests > 0)
        return D3DERR_DEVICELOST;
    // A failed reset leaves the device lost until a reset succeeds.
    if (checkResources && (defaultResources_ > 0 || ownSurfaceReferences_ > 0)) {
        lost_ = true;
        return D3DERR_INVALIDCALL;
    }
    makeCurrent();
    PresentSetup next = setup;
    // The device's window is kept, whatever window the new parameters name.
    next.window = windowHandle_;
    if (!makeBackBuffer(next)) {
        lost_ = true;
        return D3DERR_INVALIDCALL;
    }
    // A successful reset always returns states to their defaults and the targets to the back
    // buffer and automatic depth.
    resetStates();
    setSwapInterval();
    lost_ = false;
    ++resets_;
    return D3D_OK;
}

HRESULT Device::present()
{
    // Present is refused inside a scene. Before the swap, waiting work is drawn.
    if (inScene_)
        return D3DERR_INVALIDCALL;
    flushDraws();
    Faults& f = faults();
    // A forced loss uses one count and then takes the lost path below.
    if (f.lostPresents > 0) {
        --f.lostPresents;
        lost_ = true;
    }
    if (lost_)
        return D3DERR_DEVICELOST;
    if (!windowAlive())
        return D3DERR_INVALIDCALL;
    makeCurrent();
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(window_, &windowWidth, &windowHeight);
    const GLint width = static_cast<GLint>(backBuffer_->width());
    const GLint height = static_cast<GLint>(backBuffer_->height());
    const bool same = width == windowWidth && height == windowHeight;
    // A frame drawn into a window that then changed size is stretched from
    // the back buffer like any other.
    if (windowColour_ && !same)
        moveColourOffWindow();
    // A frame in the renderbuffer is blitted to the window with its rows flipped. It is stretched
    // with GL_LINEAR when the sizes differ: a 640x480 back buffer on a 1280x960 window is
    // filtered. A frame already in the window only needs the swap.
    if (!windowColour_) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The back buffer's first row is the top one; the window's is the bottom.
        glBlitFramebuffer(0, 0, width, height, 0, windowHeight, windowWidth, 0, GL_COLOR_BUFFER_BIT,
                          same ? GL_NEAREST : GL_LINEAR);
    }
    SDL_GL_SwapWindow(window_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The swap and the framebuffer 0 binding make the next bindTargets bind everything again.
    targetsDirty_ = true;
    ++presents_;
    // A forced present result is returned only after a present that really happened, one count per
    // call.
    if (f.presentResultCount > 0) {
        --f.presentResultCount;
        return f.presentResult;
    }
    return D3D_OK;
}

// ---- Resources.

void Device::forget(const Surface* surface)
{
    // Called as a surface goes away; waiting work is drawn while the surface still exists.
    flushDraws();
    // Its storage goes, and another may come under the same name.
    drawAttached_.valid = false;
    if (depth_ == surface) {
        depth_ = nullptr;
        targetsDirty_ = true;
    }
    if (target_ == surface) {
        // A lost colour target falls back to the back buffer with a whole viewport. If the lost
        // surface is the back buffer itself, the target becomes null: clears then fail and draws
        // are skipped.
        target_ = backBuffer_.get() != surface ? backBuffer_.get() : nullptr;
        targetsDirty_ = true;
        if (target_ != nullptr) {
            viewport_ = D3DVIEWPORT9{0, 0, target_->width(), target_->height(), 0.0f, 1.0f};
            states_.setViewportSize(viewport_.Width, viewport_.Height);
        }
    }
}

void Device::forget(const Texture* texture)
{
    flushDraws();
    // Every stage holding the texture is unbound, so no stage refers to it afterwards.
    for (DWORD stage = 0; stage < kStages; ++stage) {
        if (states_.texture(stage) == texture)
            states_.setTexture(stage, nullptr);
    }
}

void Device::forget(const Buffer* buffer)
{
    // No flush here: gathered draws hold their own copy of the vertices.
    if (stream_ == buffer)
        stream_ = nullptr;
    if (indices_ == buffer)
        indices_ = nullptr;
}

HRESULT Device::createDepthStencil(UINT width, UINT height, D3DFORMAT format, std::unique_ptr<Surface>& out)
{
    out.reset();
    // Sizes run from 1 to maxTextureSize_. When storage cannot be made, D3DERR_OUTOFVIDEOMEMORY is
    // returned.
    if (width == 0 || height == 0 || width > maxTextureSize_ || height > maxTextureSize_)
        return D3DERR_INVALIDCALL;
    if (!isDepthFormat(format) || isFormatRejected(format))
        return D3DERR_INVALIDCALL;
    auto surface = std::make_unique<Surface>(*this, Surface::Kind::DepthStencil, width, height, format,
                                             D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL);
    if (!surface->createStorage())
        return D3DERR_OUTOFVIDEOMEMORY;
    out = std::move(surface);
    return D3D_OK;
}

HRESULT Device::createPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                   std::unique_ptr<Surface>& out)
{
    out.reset();
    // Only system-memory surfaces are made: staging for uploads.
    if (width == 0 || height == 0 || width > maxTextureSize_ || height > maxTextureSize_ ||
        (pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_SCRATCH))
        return D3DERR_INVALIDCALL;
    if (colourFormat(format) == nullptr || isFormatRejected(format))
        return D3DERR_INVALIDCALL;
    // No GL storage is made, because these surfaces keep their contents on the CPU, where
    // read-back copies them from.
    out = std::make_unique<Surface>(*this, Surface::Kind::SystemMemory, width, height, format, pool, 0u);
    return D3D_OK;
}

HRESULT Device::createBuffer(Buffer::Kind kind, UINT length, DWORD usage, DWORD fvfOrFormat, D3DPOOL pool,
                             std::unique_ptr<Buffer>& out)
{
    out.reset();
    // Zero length, pools other than default, managed or system memory, and render-target or depth
    // usage are all refused.
    if (length == 0 || (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM))
        return D3DERR_INVALIDCALL;
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0)
        return D3DERR_INVALIDCALL;
    // A vertex buffer with an FVF must hold at least one vertex of it. FVF 0 skips the check.
    if (kind == Buffer::Kind::Vertex && fvfOrFormat != 0) {
        VertexLayout layout = decodeVertexFormat(fvfOrFormat);
        if (!layout.valid || length < layout.size)
            return D3DERR_INVALIDCALL;
    }
    if (kind == Buffer::Kind::Index) {
        if (fvfOrFormat != D3DFMT_INDEX16 && fvfOrFormat != D3DFMT_INDEX32)
            return D3DERR_INVALIDCALL;
        // An index buffer must hold at least one index: 2 bytes for INDEX16, 4 for INDEX32.
        if (length < (fvfOrFormat == D3DFMT_INDEX16 ? 2u : 4u))
            return D3DERR_INVALIDCALL;
    }
    out = std::make_unique<Buffer>(*this, kind, length, usage, fvfOrFormat, pool);
    return D3D_OK;
}

HRESULT Device::updateSurface(Surface* source, const RECT* sourceRect, Surface* dest, const POINT* destPoint)
{
    if (source == nullptr || dest == nullptr || &source->device() != this || &dest->device() != this)
        return D3DERR_INVALIDCALL;
    // Only system memory into a default-pool texture level of the same format works, with neither
    // surface locked.
    if (source->pool() != D3DPOOL_SYSTEMMEM || dest->pool() != D3DPOOL_DEFAULT ||
        dest->kind() != Surface::Kind::TextureLevel || source->format() != dest->format() || source->isLocked() ||
        dest->isLocked())
        return D3DERR_INVALIDCALL;
    // A null sourceRect means the whole source, and a null destPoint means (0, 0).
    RECT rect{0, 0, static_cast<LONG>(source->width()), static_cast<LONG>(source->height())};
    if (sourceRect != nullptr)
        rect = *sourceRect;
    const LONG x = destPoint != nullptr ? destPoint->x : 0;
    const LONG y = destPoint != nullptr ? destPoint->y : 0;
    // Example: source rect {8,8,24,16} to point (32,0) gives target {32,0,48,8}. Both rectangles
    // must then fit their surfaces.
    const RECT target{x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
    if (!inside(rect, source->width(), source->height()) || !inside(target, dest->width(), dest->height()))
        return D3DERR_INVALIDCALL;
    const FormatInfo* info = colourFormat(source->format());
    // Block formats (blockBytes non-zero) need the source corner and the destination point on
    // multiples of 4 in x and y.
    if (info->blockBytes != 0 && ((rect.left | rect.top | x | y) & 3) != 0)
        return D3DERR_INVALIDCALL;
    return dest->write(source->contents(), source->pitch(), rect, x, y);
}

HRESULT Device::updateTexture(Texture* source, Texture* dest)
{
    if (source == nullptr || dest == nullptr || &source->device() != this || &dest->device() != this)
        return D3DERR_INVALIDCALL;
    // Formats and top-level sizes must match, and the source needs at least as many levels as the
    // destination; only the destination's levels are copied.
    if (source->pool() != D3DPOOL_SYSTEMMEM || dest->pool() != D3DPOOL_DEFAULT || source->format() != dest->format() ||
        source->width() != dest->width() || source->height() != dest->height() ||
        source->levelCount() < dest->levelCount())
        return D3DERR_INVALIDCALL;
    // Every level is checked for locks before any copy, so a refusal leaves the destination
    // untouched.
    for (UINT i = 0; i < dest->levelCount(); ++i) {
        Surface* from = source->level(i);
        Surface* to = dest->level(i);
        if (from->isLocked() || to->isLocked())
            return D3DERR_INVALIDCALL;
    }
    for (UINT i = 0; i < dest->levelCount(); ++i) {
        Surface* from = source->level(i);
        const RECT whole{0, 0, static_cast<LONG>(from->width()), static_cast<LONG>(from->height())};
        // A failing write stops the copy there; levels already written keep their new contents.
        HRESULT result = dest->level(i)->write(from->contents(), from->pitch(), whole, 0, 0);
        if (FAILED(result))
            return result;
    }
    return D3D_OK;
}

// ---- Targets.

HRESULT Device::setRenderTarget(DWORD index, Surface* surface)
{
    // Only target index 0 is supported, and the surface must be this device's render target.
    if (index != 0 || surface == nullptr || &surface->device() != this || !surface->isRenderTarget())
        return D3DERR_INVALIDCALL;
    // Flushed first so earlier work reaches the old target under the old viewport.
    flushDraws();
    target_ = surface;
    targetsDirty_ = true;
    // Binding a target makes the viewport the whole target, as on Direct3D.
    viewport_ = D3DVIEWPORT9{0, 0, surface->width(), surface->height(), 0.0f, 1.0f};
    states_.setViewportSize(viewport_.Width, viewport_.Height);
    return D3D_OK;
}

HRESULT Device::setDepthStencil(Surface* surface)
{
    // A null surface is allowed and unbinds depth.
    if (surface != nullptr && (&surface->device() != this || !surface->isDepth()))
        return D3DERR_INVALIDCALL;
    flushDraws();
    depth_ = surface;
    targetsDirty_ = true;
    return D3D_OK;
}

// ---- Frame.

HRESULT Device::beginScene()
{
    // Scenes do not nest. The draw calls need one open, and present needs none open.
    if (inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::endScene()
{
    if (!inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

DWORD Device::keepChangingClears(DWORD count, DWORD flags, float z, DWORD stencil)
{
    // Only a depth-stencil surface of its own is followed: the auto one
    // moves between the window and its framebuffer object.
    Surface* depth = usableDepth();
    // Returns the flags still worth clearing. A depth or stencil clear is dropped when a
    // DepthStencil-kind surface is already known to hold that value everywhere. Knowledge is only
    // gained by clears of the whole surface; a partial clear forgets it, and depthWritable forgets
    // both before any draw that may use depth.
    if (depth == nullptr || depth->kind() != Surface::Kind::DepthStencil)
        return flags;
    // Whole means no rects and a viewport at the origin with exactly the depth surface's size.
    const bool whole = count == 0 && viewport_.X == 0 && viewport_.Y == 0 && viewport_.Width == depth->width() &&
        viewport_.Height == depth->height();
    Surface::Uniform& u = depth->uniform;
    const bool clearsDepth = (flags & D3DCLEAR_ZBUFFER) != 0;
    const bool clearsStencil = (flags & D3DCLEAR_STENCIL) != 0;
    // Only the low 8 bits of stencil are compared and remembered, matching the 8-bit stencil
    // clear.
    stencil &= 0xFF;
    if (!whole) {
        u.depthKnown = u.depthKnown && !clearsDepth;
        u.stencilKnown = u.stencilKnown && !clearsStencil;
        return flags;
    }
    // The floats are compared bitwise, so 0.0 and -0.0 count as different. Example: two whole
    // depth clears to 1.0 in a row drop ZBUFFER the second time; if nothing is left, clear returns
    // early.
    if (clearsDepth && u.depthKnown && std::memcmp(&u.depth, &z, sizeof(z)) == 0)
        flags &= ~static_cast<DWORD>(D3DCLEAR_ZBUFFER);
    if (clearsStencil && u.stencilKnown && u.stencil == stencil)
        flags &= ~static_cast<DWORD>(D3DCLEAR_STENCIL);
    if (clearsDepth) {
        u.depthKnown = true;
        u.depth = z;
    }
    if (clearsStencil) {
        u.stencilKnown = true;
        u.stencil = stencil;
    }
    return flags;
}

void Device::depthWritable()
{
    Surface* depth = usableDepth();
    // Any draw that may test or write depth makes the remembered values unknown.
    if (depth != nullptr)
        depth->uniform = Surface::Uniform{};
}

HRESULT Device::clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    // Unknown flag bits are dropped. z must lie from 0 to 1, and a NaN fails that comparison.
    flags &= D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    if (flags == 0 || (count > 0 && rects == nullptr) || !(z >= 0.0f && z <= 1.0f))
        return D3DERR_INVALIDCALL;
    if (target_ == nullptr)
        return D3DERR_INVALIDCALL;
    // Clearing depth or stencil needs a usable depth surface, one that covers the target.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && usableDepth() == nullptr)
        return D3DERR_INVALIDCALL;
    // Flushing also runs any older pending clear, so recording this one below overwrites nothing
    // still waiting.
    flushDraws();
    flags = keepChangingClears(count, flags, z, stencil);
    if (flags == 0)
        return D3D_OK;
    const bool whole = count == 0 && viewport_.X == 0 && viewport_.Y == 0 && viewport_.Width == target_->width() &&
        viewport_.Height == target_->height();
    if (whole && target_ == backBuffer_.get() && (flags & D3DCLEAR_TARGET) != 0 && !windowColour_ &&
        windowFits()) {
        // What the back buffer held is all cleared away: the frame can be
        // drawn into the window's buffer from here on.
        windowColour_ = true;
        targetsDirty_ = true;
    }
    // wholeDepth means the clear leaves nothing of the old depth surface: its stencil is cleared
    // too, or its format is anything but D24S8. Example: D24S8 with ZBUFFER alone does not count,
    // because its stencil survives.
    const bool wholeDepth = (flags & D3DCLEAR_ZBUFFER) != 0 &&
        ((flags & D3DCLEAR_STENCIL) != 0 || depth_ == nullptr || depth_->format() != D3DFMT_D24S8);
    // Then the automatic depth surface can start in the window's depth buffer with no copy,
    // provided that buffer is 24/8.
    if (whole && windowColour_ && target_ == backBuffer_.get() && depth_ != nullptr && depth_ == autoDepth_.get() &&
        wholeDepth && !windowDepth_ && windowDepth24Stencil8_) {
        windowDepth_ = true;
        targetsDirty_ = true;
    }
    PendingClear& c = pendingClear_;
    c.open = true;
    c.flags = flags;
    c.colour = colour;
    c.z = z;
    c.stencil = stencil;
    // Only recorded here; runPendingClear issues it at the next flush, with the targets current
    // then.
    c.rects.assign(rects, rects + count);
    // Counts the scissored areas the clear will issue. Example: two rects with one wholly outside
    // the viewport count 1.
    forEachClearArea(c.rects, [this](LONG, LONG, LONG, LONG) { ++glClears_; });
    return D3D_OK;
}

// Calls area once per rect clipped to the viewport, or once for the viewport itself when there are
// no rects; empty results are skipped. Example: viewport 0,0,100,100 and rect 90,90,120,120 give
// 90,90,100,100.
template <typename Area>
void Device::forEachClearArea(const std::vector<D3DRECT>& rects, Area&& area) const
{
    const LONG vx = static_cast<LONG>(viewport_.X), vy = static_cast<LONG>(viewport_.Y);
    const LONG vr = vx + static_cast<LONG>(viewport_.Width), vb = vy + static_cast<LONG>(viewport_.Height);
    const std::size_t areas = rects.empty() ? 1 : rects.size();
    for (std::size_t i = 0; i < areas; ++i) {
        LONG x1 = vx, y1 = vy, x2 = vr, y2 = vb;
        if (!rects.empty()) {
            x1 = std::max(x1, rects[i].x1);
            y1 = std::max(y1, rects[i].y1);
            x2 = std::min(x2, rects[i].x2);
            y2 = std::min(y2, rects[i].y2);
        }
        if (x1 < x2 && y1 < y2)
            area(x1, y1, x2, y2);
    }
}

void Device::runPendingClear()
{
    PendingClear& c = pendingClear_;
    // Closed first. With no target, the recorded clear is dropped.
    c.open = false;
    if (target_ == nullptr)
        return;
    // Depth is only asked for when depth or stencil is cleared, so a colour clear does not move
    // depth into the window.
    bindTargets((c.flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0);
    D3DCOLOR colour = c.colour;
    // An X8 back buffer in the window's buffer keeps its alpha opaque.
    if (boundWindow_ && setup_.backBufferFormat == D3DFMT_X8R8G8B8)
        colour |= 0xFF000000u;
    // Direct3D clears with every write mask on and only inside the viewport.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    // D3DCOLOR packs ARGB in 32 bits: 0x80FF0000 clears to red 1.0 and alpha 128/255.
    glClearColor(static_cast<GLfloat>((colour >> 16) & 0xFF) / 255.0f, static_cast<GLfloat>((colour >> 8) & 0xFF) / 255.0f,
                 static_cast<GLfloat>(colour & 0xFF) / 255.0f, static_cast<GLfloat>((colour >> 24) & 0xFF) / 255.0f);
    glClearDepth(c.z);
    glClearStencil(static_cast<GLint>(c.stencil & 0xFF));
    GLbitfield bits = 0;
    if ((c.flags & D3DCLEAR_TARGET) != 0)
        bits |= GL_COLOR_BUFFER_BIT;
    if ((c.flags & D3DCLEAR_ZBUFFER) != 0)
        bits |= GL_DEPTH_BUFFER_BIT;
    if ((c.flags & D3DCLEAR_STENCIL) != 0)
        bits |= GL_STENCIL_BUFFER_BIT;
    glEnable(GL_SCISSOR_TEST);
    forEachClearArea(c.rects, [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        // The window's rows go bottom first.
        const LONG y = boundWindow_ ? static_cast<LONG>(target_->height()) - y2 : y1;
        glScissor(x1, y, x2 - x1, y2 - y1);
        glClear(bits);
    });
    glDisable(GL_SCISSOR_TEST);
    // The clear changed only the write masks behind the state cache.
    states_.restoreWriteMasks();
}

HRESULT Device::setViewport(const D3DVIEWPORT9* viewport)
{
    if (viewport == nullptr || target_ == nullptr)
        return D3DERR_INVALIDCALL;
    // The viewport must lie inside the bound target, as Direct3D demands.
    if (viewport->Width == 0 || viewport->Height == 0 ||
        static_cast<uint64_t>(viewport->X) + viewport->Width > target_->width() ||
        static_cast<uint64_t>(viewport->Y) + viewport->Height > target_->height())
        return D3DERR_INVALIDCALL;
    // Written as a negation so a NaN depth bound fails too.
    if (!(viewport->MinZ >= 0.0f && viewport->MaxZ <= 1.0f && viewport->MinZ <= viewport->MaxZ))
        return D3DERR_INVALIDCALL;
    flushDraws();
    viewport_ = *viewport;
    states_.setViewportSize(viewport_.Width, viewport_.Height);
    targetsDirty_ = true;
    return D3D_OK;
}

HRESULT Device::setTexture(DWORD stage, Texture* texture)
{
    if (stage >= kStages)
        return D3DERR_INVALIDCALL;
    // System-memory textures cannot be bound; they are staging only.
    if (texture != nullptr && (&texture->device() != this || texture->pool() == D3DPOOL_SYSTEMMEM))
        return D3DERR_INVALIDCALL;
    states_.setTexture(stage, texture);
    return D3D_OK;
}

const VertexLayout& Device::layoutOf(DWORD fvf)
{
    // Only the last FVF's layout is kept, and it is decoded again only when the FVF changes. The
    // returned reference sees the next decode.
    if (!layoutKnown_ || fvf != layoutFvf_) {
        layout_ = decodeVertexFormat(fvf);
        layoutFvf_ = fvf;
        layoutKnown_ = true;
    }
    return layout_;
}

HRESULT Device::setFvf(DWORD fvf)
{
    // Not checked here; each draw checks the layout it decodes.
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT Device::setStreamSource(UINT stream, Buffer* buffer, UINT offset, UINT stride)
{
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    // Only stream 0 exists, and the offset must lie inside the buffer. The stride is checked at
    // draw time against the layout.
    if (buffer != nullptr &&
        (&buffer->device() != this || buffer->kind() != Buffer::Kind::Vertex || offset >= buffer->length()))
        return D3DERR_INVALIDCALL;
    stream_ = buffer;
    // Unbinding zeroes the offset and stride as well.
    streamOffset_ = buffer != nullptr ? offset : 0;
    streamStride_ = buffer != nullptr ? stride : 0;
    return D3D_OK;
}

HRESULT Device::setIndices(Buffer* buffer)
{
    if (buffer != nullptr && (&buffer->device() != this || buffer->kind() != Buffer::Kind::Index))
        return D3DERR_INVALIDCALL;
    indices_ = buffer;
    return D3D_OK;
}

HRESULT Device::draw(D3DPRIMITIVETYPE kind, UINT primitiveCount, const uint8_t* vertices, UINT stride,
                     const void* indices, GLenum indexType)
{
    // Example: 2 triangles are 6 vertices as a list and 4 as a strip.
    const unsigned count = verticesFor(kind, primitiveCount);
    // A lost device, or nothing to draw, reports success and draws nothing, as Direct3D does while
    // lost.
    if (lost_ || count == 0 || target_ == nullptr)
        return D3D_OK;
    // Only a non-indexed 4-vertex strip, a quad, is tested for covering the whole back buffer.
    if (!windowColour_ && indices == nullptr && kind == D3DPT_TRIANGLESTRIP && count == 4)
        takeWindowUnder(vertices, stride);
    // Draws from vertices the device copies anyway take their world
    // transform on the CPU, so that draws under different ones gather.
    const bool worldOnCpu = indices == nullptr && states_.worldFitsCpu(fvf_);
    // A gathered draw is done here. faults() can force every draw to go out on its own.
    if (indices == nullptr && !faults().drawsOnTheirOwn && gather(kind, count, vertices, stride, worldOnCpu))
        return D3D_OK;
    // Otherwise all waiting work goes first, so this draw keeps its place in order.
    flushDraws();
    bindTargets(drawNeedsDepth());
    if (drawNeedsDepth())
        depthWritable();
    const VertexLayout layout = layoutOf(fvf_);
    // The transformed copy goes into transformed_, never into the caller's vertices, which may be
    // a buffer's store.
    if (worldOnCpu && !states_.worldIsIdentity()) {
        transformed_.assign(vertices, vertices + static_cast<std::size_t>(count) * stride);
        transformPositions(transformed_.data(), count, stride, states_.world());
        vertices = transformed_.data();
    }
    states_.setWorldOnCpu(worldOnCpu);
    states_.setProgramsAllowed(!faults().noStagePrograms);
    // Non-indexed draws pass their vertex count and indexed ones pass 0.
    states_.apply(layout, vertices, stride, indices != nullptr ? 0 : count, textureUnits_, whiteTexture_);
    if (indices != nullptr)
        glDrawElements(primitiveMode(kind), static_cast<GLsizei>(count), indexType, indices);
    else
        glDrawArrays(primitiveMode(kind), 0, static_cast<GLsizei>(count));
    states_.release(textureUnits_);
    ++glDraws_;
    return D3D_OK;
}

void Device::takeWindowUnder(const uint8_t* vertices, UINT stride)
{
    // Like a whole clear, a draw over every pixel of the back buffer that
    // lets nothing of it show leaves nothing to keep: the frame goes on in
    // the window's buffer.
    if (target_ != backBuffer_.get() || viewport_.X != 0 || viewport_.Y != 0 ||
        viewport_.Width != target_->width() || viewport_.Height != target_->height())
        return;
    // alphaKept tells coversViewport whether the back buffer keeps alpha, which it does for any
    // format but X8R8G8B8.
    const bool alphaKept = setup_.backBufferFormat != D3DFMT_X8R8G8B8;
    if (!states_.coversViewport(layoutOf(fvf_), vertices, stride, alphaKept) || !windowFits())
        return;
    // Flushed before the switch, so waiting work goes to the renderbuffer it was meant for.
    flushDraws();
    windowColour_ = true;
    targetsDirty_ = true;
}

bool Device::gather(D3DPRIMITIVETYPE kind, unsigned count, const uint8_t* vertices, UINT stride, bool worldOnCpu)
{
    // Lists join as they are. A strip becomes the list of its triangles,
    // each with its vertices in the order OpenGL assembles them under the
    // first-vertex convention (an odd triangle as 0, 2, 1), so coverage,
    // interpolation and flat colour come out the same; only filled strips,
    // as other fill modes would draw the inner edges differently.
    GLenum mode = 0;
    unsigned gatheredCount = count;
    switch (kind) {
    case D3DPT_TRIANGLELIST:
        mode = GL_TRIANGLES;
        break;
    case D3DPT_TRIANGLESTRIP:
        if (states_.renderState(D3DRS_FILLMODE) != D3DFILL_SOLID)
            return false;
        mode = GL_TRIANGLES;
        // Example: a 5-vertex strip, 3 triangles, gathers as 9 vertices.
        gatheredCount = 3 * (count - 2);
        break;
    case D3DPT_LINELIST:
        mode = GL_LINES;
        break;
    case D3DPT_POINTLIST:
        mode = GL_POINTS;
        break;
    default:
        return false;
    }
    // A draw of more than kGatheredDrawLimit vertices goes out on its own.
    if (gatheredCount > kGatheredDrawLimit)
        return false;
    Gathered& g = gathered_;
    // A draw joins only with the same primitive mode, FVF, stride and world handling, room under
    // kGatheredLimit, and states matching those of the gather.
    const bool joins = g.open && g.mode == mode && g.fvf == fvf_ && g.stride == stride &&
        g.worldOnCpu == worldOnCpu && g.count + gatheredCount <= kGatheredLimit &&
        states_.matchesGathered(worldOnCpu);
    if (!joins) {
        // A clear still waiting goes on waiting: gathering reaches no
        // OpenGL.
        if (g.open)
            flushDraws();
        g.open = true;
        g.mode = mode;
        g.fvf = fvf_;
        g.stride = stride;
        g.worldOnCpu = worldOnCpu;
        g.count = 0;
        g.bytes = 0;
        states_.beginGathering();
    }
    const std::size_t at = g.bytes;
    // Example: a gather holding 6 vertices at stride 24 puts the next draw at byte 144.
    g.bytes += static_cast<std::size_t>(gatheredCount) * stride;
    // The store only grows (doubling), so it is not filled anew each draw.
    if (g.vertices.size() < g.bytes)
        g.vertices.resize(std::max(g.bytes, 2 * g.vertices.size()));
    uint8_t* out = g.vertices.data() + at;
    if (kind == D3DPT_TRIANGLESTRIP)
        copyStrip(out, vertices, count, stride);
    else
        std::memcpy(out, vertices, static_cast<std::size_t>(count) * stride);
    // The transform acts on the gathered copy, so each draw keeps its own world matrix.
    if (worldOnCpu && !states_.worldIsIdentity())
        transformPositions(out, gatheredCount, stride, states_.world());
    g.count += gatheredCount;
    return true;
}

void Device::flushDraws()
{
    // The pending clear runs first: it was recorded before anything now gathered, because
    // gathering never flushes it.
    if (pendingClear_.open)
        runPendingClear();
    Gathered& g = gathered_;
    if (!g.open)
        return;
    // Closed before drawing, so nothing called below gathers into it.
    g.open = false;
    // The states the draws were gathered under, for their one draw.
    states_.enterGathered();
    if (g.count > 0 && target_ != nullptr) {
        bindTargets(drawNeedsDepth());
        if (drawNeedsDepth())
            depthWritable();
        const VertexLayout layout = layoutOf(g.fvf);
        states_.setWorldOnCpu(g.worldOnCpu);
        states_.setProgramsAllowed(!faults().noStagePrograms);
        states_.apply(layout, g.vertices.data(), g.stride, g.count, textureUnits_, whiteTexture_);
        glDrawArrays(g.mode, 0, static_cast<GLsizei>(g.count));
        states_.release(textureUnits_);
        ++glDraws_;
    }
    states_.endGathering();
    // The store keeps its size for the next gather.
    g.count = 0;
    g.bytes = 0;
}

HRESULT Device::drawPrimitive(D3DPRIMITIVETYPE kind, UINT startVertex, UINT primitiveCount)
{
    if (!inScene_ || kind < D3DPT_POINTLIST || kind > D3DPT_TRIANGLEFAN || stream_ == nullptr)
        return D3DERR_INVALIDCALL;
    const VertexLayout& layout = layoutOf(fvf_);
    if (!layout.valid || streamStride_ < layout.size)
        return D3DERR_INVALIDCALL;
    // Example: offset 0, stride 32, layout size 24, 2 triangles from vertex 0 give end = 192. The
    // last vertex needs only 24 of its 32 bytes, so a 184-byte buffer passes.
    const uint64_t end = streamOffset_ + (static_cast<uint64_t>(startVertex) + verticesFor(kind, primitiveCount)) *
        streamStride_;
    // With 0 primitives the check is skipped, and draw then does nothing.
    if (primitiveCount > 0 && end - (streamStride_ - layout.size) > stream_->length())
        return D3DERR_INVALIDCALL;
    const uint8_t* base = stream_->data() + streamOffset_ + static_cast<size_t>(startVertex) * streamStride_;
    return draw(kind, primitiveCount, base, streamStride_, nullptr, 0);
}

HRESULT Device::drawIndexedPrimitive(D3DPRIMITIVETYPE kind, INT baseVertex, UINT, UINT, UINT startIndex,
                                     UINT primitiveCount)
{
    // minIndex and vertexCount are not used; the range comes from scanning the indices.
    if (!inScene_ || kind < D3DPT_POINTLIST || kind > D3DPT_TRIANGLEFAN || stream_ == nullptr ||
        indices_ == nullptr || baseVertex < 0)
        return D3DERR_INVALIDCALL;
    const VertexLayout& layout = layoutOf(fvf_);
    if (!layout.valid || streamStride_ < layout.size)
        return D3DERR_INVALIDCALL;
    const unsigned count = verticesFor(kind, primitiveCount);
    const unsigned indexSize = indices_->format() == D3DFMT_INDEX16 ? 2 : 4;
    // All the indices read must lie inside the index buffer.
    if ((static_cast<uint64_t>(startIndex) + count) * indexSize > indices_->length())
        return D3DERR_INVALIDCALL;
    // Every index must name a vertex inside the stream.
    const uint8_t* first = indices_->data() + static_cast<size_t>(startIndex) * indexSize;
    uint64_t highest = 0;
    for (unsigned i = 0; i < count; ++i) {
        uint32_t index = 0;
        if (indexSize == 2) {
            uint16_t small;
            std::memcpy(&small, first + 2 * i, 2);
            index = small;
        } else {
            std::memcpy(&index, first + 4 * i, 4);
        }
        highest = std::max<uint64_t>(highest, index);
    }
    const uint64_t vertex = highest + static_cast<uint64_t>(baseVertex);
    // Example: highest index 99, baseVertex 1, stride 32, size 24, offset 0: the last vertex ends
    // at 100 * 32 + 24 = 3224 bytes.
    if (count > 0 && streamOffset_ + vertex * streamStride_ + layout.size > stream_->length())
        return D3DERR_INVALIDCALL;
    // base already includes baseVertex, so the raw indices are used with no offset in OpenGL.
    const uint8_t* base = stream_->data() + streamOffset_ + static_cast<size_t>(baseVertex) * streamStride_;
    return draw(kind, primitiveCount, base, streamStride_, first,
                indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT);
}

HRESULT Device::drawPrimitiveUp(D3DPRIMITIVETYPE kind, UINT primitiveCount, const void* vertices, UINT stride)
{
    if (!inScene_ || kind < D3DPT_POINTLIST || kind > D3DPT_TRIANGLEFAN || vertices == nullptr)
        return D3DERR_INVALIDCALL;
    const VertexLayout& layout = layoutOf(fvf_);
    if (!layout.valid || stride < layout.size)
        return D3DERR_INVALIDCALL;
    // As on Direct3D, drawing from caller memory leaves no stream bound.
    stream_ = nullptr;
    streamOffset_ = streamStride_ = 0;
    return draw(kind, primitiveCount, static_cast<const uint8_t*>(vertices), stride, nullptr, 0);
}

// ---- Read-back.

bool Device::readPixels(Surface* surface, unsigned& width, unsigned& height, std::vector<uint32_t>& argb)
{
    // Depth surfaces cannot be read. Waiting work is drawn first, so the pixels include it.
    if (surface == nullptr || &surface->device() != this || surface->isDepth())
        return false;
    flushDraws();
    width = surface->width();
    height = surface->height();
    argb.assign(static_cast<size_t>(width) * height, 0);
    // CPU-side surfaces are copied as they are, and only in the 32-bit ARGB formats.
    if (surface->kind() == Surface::Kind::SystemMemory ||
        (surface->kind() == Surface::Kind::TextureLevel && surface->pool() == D3DPOOL_SYSTEMMEM)) {
        if (surface->format() != D3DFMT_A8R8G8B8 && surface->format() != D3DFMT_X8R8G8B8)
            return false;
        std::memcpy(argb.data(), surface->contents(), argb.size() * 4);
        return true;
    }
    makeCurrent();
    // A frame that lives in the window is read from there.
    if (surface == backBuffer_.get() && windowColour_)
        return readWindow(argb);
    glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer_);
    if (surface->kind() == Surface::Kind::BackBufferColour) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->renderbuffer());
    } else {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->container()->name(),
                               static_cast<GLint>(surface->level()));
    }
    // If the framebuffer is incomplete, argb stays all zero and false is returned.
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, argb.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rebinding readFramebuffer_ moved the binding away, so the next bindTargets must bind again.
    targetsDirty_ = true;
    return complete;
}

bool Device::readWindow(std::vector<uint32_t>& argb)
{
    const auto width = static_cast<GLsizei>(backBuffer_->width());
    const auto height = static_cast<GLsizei>(backBuffer_->height());
    argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // The whole back-buffer size is read from the window's back buffer.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb.data());
    // The window's rows go bottom first; read-back gives the top row first.
    for (GLsizei top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        // Example: with height 4, rows 0 and 3, then 1 and 2, are swapped.
        std::swap_ranges(argb.begin() + static_cast<std::ptrdiff_t>(top) * width,
                         argb.begin() + static_cast<std::ptrdiff_t>(top + 1) * width,
                         argb.begin() + static_cast<std::ptrdiff_t>(bottom) * width);
    }
    targetsDirty_ = true;
    return true;
}

} // namespace platform::d3dgl
