// The reference count of the facade objects that delete themselves.
#pragma once

#include "platform/d3dgl/Values.h"

namespace platform::d3dgl {

// One reference less on an object that deletes itself when its count
// reaches 0; a count already at 0 neither wraps nor deletes again.
template <class Object>
ULONG releaseReference(Object* object, ULONG& count)
{
    if (count == 0)
        return 0;
    const ULONG left = --count;
    if (left == 0)
        delete object;
    return left;
}

} // namespace platform::d3dgl
