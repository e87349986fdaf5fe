// The process heap: what the engine's allocations come from.
#pragma once

namespace platform {

// Gives the pages of the heap's free blocks back to the system, those
// between blocks still in use as well as those at the heap's end. The
// allocator keeps what is freed for the next allocation; after a program
// has let go of much at once (a level's pictures, unpacked files and
// sounds) this keeps that from staying resident for the rest of the run.
void releaseFreeHeapMemory();

} // namespace platform
