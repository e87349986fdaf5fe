// Reference counting of shared objects.
#include "engine/core/Unknown.h"

namespace velmara {

Unknown::Unknown() : m_marker(kMarker), m_state(kCreated), m_count(1) {}

Unknown::~Unknown() = default;

uint16_t Unknown::addRef()
{
    const uint16_t count = ++m_count;
    m_state = kReferenced;
    return count;
}

uint16_t Unknown::release()
{
    // The decremented value is the one to act on: reading the count again
    // could see another thread's release and delete the object twice.
    const uint16_t left = --m_count;
    if (left != 0)
        return left;
    m_state = kDestroying;
    delete this;
    return 0;
}

} // namespace velmara
