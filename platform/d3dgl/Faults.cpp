/*
 * Holds the one Faults record that tests set and the devices read, answers whether a format is
 * rejected, and keeps a running tally of the layer's live objects.
 */
#include "platform/d3dgl/Faults.h"

#include <algorithm>

namespace platform::d3dgl {

namespace {
int s_liveObjects = 0;
}

Faults& faults()
{
    static Faults state;
    return state;
}

bool isFormatRejected(D3DFORMAT format)
{
    const std::vector<D3DFORMAT>& list = faults().rejectedFormats;
    return std::find(list.begin(), list.end(), format) != list.end();
}

void countObject(int delta)
{
    s_liveObjects += delta;
}

unsigned liveObjects()
{
    // A tally driven below zero by extra releases reads as none.
    return s_liveObjects > 0 ? static_cast<unsigned>(s_liveObjects) : 0u;
}

} // namespace platform::d3dgl
