// Device contexts over the SDL window of a layer window. A window's pixel
// format lives with its SDL window, so it ends when the window does.
#include "platform/wgl/DeviceContext.h"

#include "platform/system/LastError.h"
#include "platform/wgl/ContextRecords.h"
#include "platform/wgl/Testing.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

namespace {

const char* const kPixelFormatKey = "platform.pixelformat";

// The one pixel format of a window that has OpenGL.
constexpr int kWindowPixelFormat = 1;

std::vector<std::unique_ptr<wgl::DeviceContextRecord>>& openContexts()
{
    static std::vector<std::unique_ptr<wgl::DeviceContextRecord>> contexts;
    return contexts;
}

bool hasOpenGL(SDL_Window* window)
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0;
}

} // namespace

namespace wgl {

DeviceContextRecord* liveDeviceContext(HDC dc)
{
    if (dc == nullptr)
        return nullptr;
    for (const auto& record : openContexts()) {
        if (record.get() != dc)
            continue;
        // A window destroyed behind the context's back leaves it unusable.
        if (sdlWindowOf(record->window) != record->sdl)
            return nullptr;
        return record.get();
    }
    return nullptr;
}

int pixelFormatOf(SDL_Window* window)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(SDL_GetWindowData(window, kPixelFormatKey)));
}

} // namespace wgl

HDC GetDC(HWND window)
{
    SDL_Window* sdl = sdlWindowOf(window);
    if (sdl == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    openContexts().push_back(std::make_unique<wgl::DeviceContextRecord>(wgl::DeviceContextRecord{window, sdl}));
    return openContexts().back().get();
}

int ReleaseDC(HWND window, HDC dc)
{
    auto& contexts = openContexts();
    auto it = std::find_if(contexts.begin(), contexts.end(), [&](const auto& record) {
        return record.get() == dc && record->window == window;
    });
    if (it == contexts.end())
        return 0;
    contexts.erase(it);
    return 1;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor)
{
    wgl::DeviceContextRecord* record = wgl::liveDeviceContext(dc);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (descriptor == nullptr || descriptor->nSize != sizeof(PIXELFORMATDESCRIPTOR) || descriptor->nVersion != 1 ||
        descriptor->iPixelType != PFD_TYPE_RGBA) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!hasOpenGL(record->sdl) || wgl::testing::isFaultSet(wgl::testing::Fault::ChoosePixelFormat)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return 0;
    }
    // Colour, depth and stencil sizes were fixed when the window was made;
    // the closest match is the window's own format, whatever was asked.
    return kWindowPixelFormat;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*)
{
    wgl::DeviceContextRecord* record = wgl::liveDeviceContext(dc);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int current = wgl::pixelFormatOf(record->sdl);
    if (format != kWindowPixelFormat || !hasOpenGL(record->sdl) || (current != 0 && current != format) ||
        wgl::testing::isFaultSet(wgl::testing::Fault::SetPixelFormat)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    SDL_SetWindowData(record->sdl, kPixelFormatKey, reinterpret_cast<void*>(static_cast<intptr_t>(format)));
    return TRUE;
}

BOOL SwapBuffers(HDC dc)
{
    wgl::DeviceContextRecord* record = wgl::liveDeviceContext(dc);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (wgl::pixelFormatOf(record->sdl) == 0) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    // SDL swaps only the window its current context draws into.
    if (SDL_GL_GetCurrentContext() == nullptr || SDL_GL_GetCurrentWindow() != record->sdl) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SDL_GL_SwapWindow(record->sdl);
    return TRUE;
}

namespace wgl::testing {

unsigned openDeviceContextCount()
{
    return static_cast<unsigned>(openContexts().size());
}

} // namespace wgl::testing

} // namespace platform
