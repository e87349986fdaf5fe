// Reference counting of shared objects.
#include "engine/core/Unknown.h"

namespace velmara {

Unknown::Unknown() : m_marker(kMarker), m_state(kCreated), m_count(1) {}

Unknown::~Unknown() = default;

uint16_t Unknown::addRef()
{
    ++m_count;
    m_state = kReferenced;
    return m_count;
}

uint16_t Unknown::release()
{
    --m_count;
    if (m_count != 0)
        return m_count;
    m_state = kDestroying;
    delete this;
    return 0;
}

} // namespace velmara
