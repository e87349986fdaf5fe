// Comparing two read-backs of an X8 back buffer: its alpha is whatever the
// buffer holding it keeps, so only the colours count.
#pragma once

#include "platform/d3dgl/Testing.h"

#include <cstddef>

namespace velmara::test {

// How many pixels differ in red, green or blue; the read-backs are of one
// size.
inline unsigned differingColours(const platform::d3dgl::testing::Pixels& a,
                                 const platform::d3dgl::testing::Pixels& b)
{
    unsigned differing = 0;
    for (std::size_t i = 0; i < a.argb.size() && i < b.argb.size(); ++i)
        differing += (a.argb[i] | 0xFF000000u) != (b.argb[i] | 0xFF000000u);
    return differing;
}

} // namespace velmara::test
