// Kernel-object handles: every object the layer hands out as a HANDLE.
#pragma once

#include "platform/system/SystemTypes.h"

namespace platform {

// Base of the objects behind HANDLE values (mutexes, process snapshots).
// Each object is known to the layer while it lives, so a stale or foreign
// handle is refused instead of being dereferenced.
class KernelObject {
public:
    KernelObject();
    virtual ~KernelObject();
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    // The live object behind a handle, or null (last error
    // ERROR_INVALID_HANDLE) for a handle the layer does not know.
    static KernelObject* fromHandle(HANDLE handle);
};

// Destroys the object behind the handle. FALSE for an unknown handle.
BOOL CloseHandle(HANDLE handle);

} // namespace platform
