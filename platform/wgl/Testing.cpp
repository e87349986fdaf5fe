// The forced faults of the device and rendering contexts.
#include "platform/wgl/Testing.h"

namespace platform::wgl::testing {

namespace {

constexpr unsigned kFaultCount = 4;
bool g_faults[kFaultCount] = {};

} // namespace

void setFault(Fault fault, bool on)
{
    g_faults[static_cast<unsigned>(fault)] = on;
}

void clearFaults()
{
    for (bool& fault : g_faults)
        fault = false;
}

bool isFaultSet(Fault fault)
{
    return g_faults[static_cast<unsigned>(fault)];
}

} // namespace platform::wgl::testing
