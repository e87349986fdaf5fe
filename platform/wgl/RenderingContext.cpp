// Rendering contexts as SDL GL contexts of the device context's window.
#include "platform/wgl/RenderingContext.h"

#include "platform/system/LastError.h"
#include "platform/wgl/ContextRecords.h"
#include "platform/wgl/Testing.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

// An HGLRC is the address of one of these records; pixelFormat is the window's format at creation,
// which wglMakeCurrent compares against.
struct RenderingContextRecord {
    SDL_GLContext gl;
    int pixelFormat;
};

// The records are owned here, and unique_ptr keeps each address stable while the vector grows, so
// a handle stays valid until wglDeleteContext erases it.
std::vector<std::unique_ptr<RenderingContextRecord>>& liveContexts()
{
    static std::vector<std::unique_ptr<RenderingContextRecord>> contexts;
    return contexts;
}

// A deleted or foreign handle is not found and gives null, so it is never dereferenced.
RenderingContextRecord* liveContext(HGLRC context)
{
    for (const auto& record : liveContexts())
        if (record.get() == context)
            return record.get();
    return nullptr;
}

// The context attributes SDL reads when it makes a context. Other users
// of the layer may ask for a core profile for their own contexts; the
// contexts made here are the classic kind with every fixed-function call.
struct ContextAttributes {
    int major;
    int minor;
    int profile;
    int flags;
    int share;

    // A snapshot of SDL's current attribute values, so they can be put back after one creation.
    static ContextAttributes read()
    {
        ContextAttributes a{};
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &a.major);
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &a.minor);
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &a.profile);
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_FLAGS, &a.flags);
        SDL_GL_GetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, &a.share);
        return a;
    }

    void apply() const
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, flags);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, share);
    }
};

// Version 2.1, with profile, flags and sharing all 0.
constexpr ContextAttributes kClassicContext{2, 1, 0, 0, 0};

} // namespace

HGLRC wglCreateContext(HDC dc)
{
    wgl::DeviceContextRecord* record = wgl::liveDeviceContext(dc);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Captured now so that a later wglMakeCurrent can reject a window whose format differs.
    const int format = wgl::pixelFormatOf(record->sdl);
    if (format == 0) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    if (wgl::testing::isFaultSet(wgl::testing::Fault::CreateContext)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    // Taken before creation, because creation changes what is current.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    const ContextAttributes saved = ContextAttributes::read();
    // The classic attributes are in force only for the single create call, and the caller's own
    // settings are restored right after, whether or not the call succeeded.
    kClassicContext.apply();
    SDL_GLContext gl = SDL_GL_CreateContext(record->sdl);
    saved.apply();
    // SDL makes a new context current; a new rendering context is not.
    if (previousContext != nullptr)
        SDL_GL_MakeCurrent(previousWindow, previousContext);
    else
        SDL_GL_MakeCurrent(record->sdl, nullptr);
    // Checked only after the current context is restored, so a failure leaves the thread's state
    // as it was.
    if (gl == nullptr) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    liveContexts().push_back(std::make_unique<RenderingContextRecord>(RenderingContextRecord{gl, format}));
    return liveContexts().back().get();
}

BOOL wglMakeCurrent(HDC dc, HGLRC context)
{
    // A null context releases whatever is current on this thread and always succeeds, with dc
    // unused.
    if (context == nullptr) {
        if (SDL_GL_GetCurrentContext() != nullptr)
            SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
        return TRUE;
    }
    RenderingContextRecord* rc = liveContext(context);
    wgl::DeviceContextRecord* record = wgl::liveDeviceContext(dc);
    if (rc == nullptr || record == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Example: a context made while the window had format 1 is refused for a device context whose
    // window has format 0, that is, none set.
    if (wgl::pixelFormatOf(record->sdl) != rc->pixelFormat) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    // The forced fault is tested first, so SDL is not called when it is set.
    if (wgl::testing::isFaultSet(wgl::testing::Fault::MakeCurrent) || SDL_GL_MakeCurrent(record->sdl, rc->gl) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context)
{
    auto& contexts = liveContexts();
    auto it = std::find_if(contexts.begin(), contexts.end(),
                           [&](const auto& record) { return record.get() == context; });
    if (it == contexts.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Only the calling thread's current context is checked, so the thread is not left drawing with
    // a context about to be deleted.
    if (SDL_GL_GetCurrentContext() == (*it)->gl)
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    SDL_GL_DeleteContext((*it)->gl);
    // Erasing frees the record, so the handle is no longer found by liveContext.
    contexts.erase(it);
    return TRUE;
}

namespace wgl::testing {

unsigned liveRenderingContextCount()
{
    return static_cast<unsigned>(liveContexts().size());
}

// SDL's current context is mapped back to its record, so a context made outside this file gives
// null.
HGLRC currentContext()
{
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (current == nullptr)
        return nullptr;
    for (const auto& record : liveContexts())
        if (record->gl == current)
            return record.get();
    return nullptr;
}

} // namespace wgl::testing

} // namespace platform
