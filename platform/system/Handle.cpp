// Live-object bookkeeping behind CloseHandle.
#include "platform/system/Handle.h"

#include "platform/system/LastError.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Handles are created and closed rarely, so a plain list is enough; the lock
// keeps it sound when a worker thread opens a handle of its own.
std::mutex& liveLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<KernelObject*>& liveObjects()
{
    static std::vector<KernelObject*> objects;
    return objects;
}

} // namespace

KernelObject::KernelObject()
{
    std::lock_guard<std::mutex> guard(liveLock());
    liveObjects().push_back(this);
}

KernelObject::~KernelObject()
{
    std::lock_guard<std::mutex> guard(liveLock());
    std::vector<KernelObject*>& objects = liveObjects();
    objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());
}

KernelObject* KernelObject::fromHandle(HANDLE handle)
{
    std::lock_guard<std::mutex> guard(liveLock());
    const std::vector<KernelObject*>& objects = liveObjects();
    for (KernelObject* object : objects) {
        if (object == handle)
            return object;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

BOOL CloseHandle(HANDLE handle)
{
    KernelObject* object = KernelObject::fromHandle(handle);
    if (!object)
        return 0;
    delete object;
    return 1;
}

} // namespace platform
