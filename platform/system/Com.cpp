// No component runtime exists; set-up and release always succeed.
#include "platform/system/Com.h"

namespace platform {

HRESULT CoInitializeEx(void*, uint32_t)
{
    return S_OK;
}

void CoUninitialize()
{
}

} // namespace platform
