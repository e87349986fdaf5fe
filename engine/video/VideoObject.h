// The base of every engine object that a driver keeps a device copy of.
#pragma once

#include "engine/core/Unknown.h"

#include <cstdint>

namespace velmara::video {

// The handle is the driver's: the object's index in the driver's table of
// its kind, -1 while the object is not registered.
class VideoObject : public Unknown {
public:
    static constexpr int32_t kUnregistered = -1;

    VideoObject() = default;

    int32_t handle() const { return m_handle; }
    void setHandle(int32_t handle) { m_handle = handle; }

private:
    int32_t m_handle = kUnregistered;
};

} // namespace velmara::video
