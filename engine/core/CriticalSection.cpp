// The engine's lock over the system layer's critical sections.
#include "engine/core/CriticalSection.h"

#include <cstring>

namespace velmara {

void CriticalSection::init()
{
    std::memset(&m_section, 0, sizeof(m_section));
    platform::InitializeCriticalSectionAndSpinCount(&m_section, kSpinCount);
}

void CriticalSection::enter()
{
    platform::EnterCriticalSection(&m_section);
}

void CriticalSection::leave()
{
    platform::LeaveCriticalSection(&m_section);
}

void CriticalSection::destroy()
{
    platform::DeleteCriticalSection(&m_section);
}

} // namespace velmara
