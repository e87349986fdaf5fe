// The component runtime's per-thread set-up. Nothing here uses components,
// so the calls only answer as a successful set-up would.
#pragma once

#include <cstdint>

namespace platform {

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr uint32_t COINIT_MULTITHREADED = 0;
constexpr uint32_t COINIT_APARTMENTTHREADED = 2;

HRESULT CoInitializeEx(void* reserved, uint32_t coInit);
void CoUninitialize();

} // namespace platform
