// The process heap over glibc's allocator.
#include "platform/system/Heap.h"

#include <malloc.h>

namespace platform {

void releaseFreeHeapMemory()
{
    // Large blocks come from the heap's arenas once the allocator has seen
    // one of their size freed, and a freed block there stays resident until
    // trimmed; whole free pages anywhere in an arena go back with this.
    malloc_trim(0);
}

} // namespace platform
