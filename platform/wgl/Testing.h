// Test controls of the device and rendering contexts: every failure a
// caller has to handle can be forced, and what is still open can be counted.
#pragma once

#include "platform/wgl/WglTypes.h"

namespace platform::wgl::testing {

enum class Fault {
    ChoosePixelFormat,  // returns 0
    SetPixelFormat,     // returns FALSE
    CreateContext,      // wglCreateContext returns null
    MakeCurrent,        // wglMakeCurrent of a context returns FALSE
};

// A forced fault stays until it is cleared.
void setFault(Fault fault, bool on);
void clearFaults();
bool isFaultSet(Fault fault);

// Device contexts handed out by GetDC and not yet released.
unsigned openDeviceContextCount();
// Rendering contexts made and not yet deleted.
unsigned liveRenderingContextCount();
// The calling thread's current rendering context when it is one of ours.
HGLRC currentContext();

} // namespace platform::wgl::testing
