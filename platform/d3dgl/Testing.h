// Test controls of the device layer: faults that make creation fail or a
// device get lost on demand, so that every path of a caller runs, and
// read-back of what was drawn. A missing library or entry point is made
// through the library table instead (platform::hideLibrary and
// platform::hideEntryPoint). Main thread only, like the devices.
#pragma once

#include "platform/d3dgl/Values.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {
class IDirect3DSurface9;
}

namespace platform::d3dgl::testing {

// Pixels read back, top row first, each as A8R8G8B8.
struct Pixels {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint32_t> argb;

    uint32_t at(unsigned x, unsigned y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// Clears every fault below.
void reset();

// The create entry points fail: Direct3DCreate9 returns null, and
// Direct3DCreate9Ex returns `result` with a null interface (a success code
// here gives "success" without an interface).
void failCreate(HRESULT result = D3DERR_NOTAVAILABLE);

// GetAdapterDisplayMode and GetAdapterDisplayModeEx fail.
void failAdapterDisplayMode();

// Every CreateDevice and CreateDeviceEx attempt fails.
void failEveryCreateDevice();
// Only attempts with exactly these behaviour flags fail; may be called for
// several flag sets.
void failCreateDeviceWithFlags(DWORD behaviourFlags);
// How many device creations were attempted since the last reset().
unsigned createDeviceAttempts();

// CheckDeviceFormat, CheckDepthStencilMatch and CheckDeviceType refuse the
// format as if the adapter could not use it.
void rejectFormat(D3DFORMAT format);

// The next `presents` presents return D3DERR_DEVICELOST, the first of them
// losing the device. While lost, Present keeps failing with DEVICELOST and
// TestCooperativeLevel / CheckDeviceState report D3DERR_DEVICELOST for the
// first `lostTests` calls, then D3DERR_DEVICENOTRESET until a reset. With
// `presents` 0 the device is lost at once.
void loseDevice(unsigned presents = 1, unsigned lostTests = 0);
// The next `count` Reset or ResetEx calls fail with D3DERR_DEVICELOST.
void failResets(unsigned count);
// The next `count` presents return `result` instead of D3D_OK (for
// S_PRESENT_OCCLUDED or S_PRESENT_MODE_CHANGED); the frame is still shown.
void setPresentResult(HRESULT result, unsigned count);

// Whether consecutive draws under the same states are gathered into one
// OpenGL draw (the default; reset() turns it back on). Off, every draw is
// made on its own, so a scene can be drawn both ways and compared. Draws
// already gathered are drawn first.
void setDrawGathering(bool on);
// OpenGL draws the current device made since it was created.
unsigned glDrawCount();
// OpenGL clears the current device made.
unsigned glClearCount();

// Whether texture stages that a GLSL fragment program reproduces exactly
// are drawn with one (the default; reset() turns it back on). Off, every
// draw goes through OpenGL's texture environment, so a scene can be drawn
// both ways and compared. Draws already gathered are drawn first.
void setStagePrograms(bool on);
// Whether the current device's last OpenGL draw used such a program.
bool lastDrawUsedStageProgram();
// Whether the last draw left blending and the alpha test off in OpenGL,
// its fragments being opaque under a source-alpha blend.
bool lastDrawOpaque();
// Whether the last draw's program left out an opaque white diffuse colour.
bool lastDrawLeftOutDiffuse();

// Whether a device may draw its back buffer straight into the window's own
// buffer when the sizes and formats allow (the default; reset() turns it
// back on). Off, the back buffer stays in its framebuffer object and
// Present copies it to the window, so a scene can be drawn both ways and
// compared. What the window holds is moved to the framebuffer object first.
void setBackBufferOnWindow(bool on);
// Whether the current device's back buffer is now held by the window.
bool backBufferOnWindow();

// Presents and resets done by the current device since it was created.
unsigned presentCount();
unsigned resetCount();

// Whether a device exists (and holds the window's GL context), and how
// many objects of the layer (adapters, devices, surfaces, textures,
// buffers) are alive, for reference-count checks.
bool hasDevice();
unsigned liveObjectCount();

// The current device's back buffer as it stands (not the window).
bool readBackBuffer(Pixels& out);
// The colour target the current device draws into.
bool readRenderTarget(Pixels& out);
// A render-target or back-buffer surface of the Direct3D 9 facade.
bool readSurface(IDirect3DSurface9* surface, Pixels& out);

} // namespace platform::d3dgl::testing
