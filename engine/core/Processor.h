// Processor feature detection through cpuid.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmara {

enum CpuFeature : uint32_t {
    kCpuMMX = 0x1,
    kCpuSSE = 0x2,
    kCpuSSE2 = 0x4,
    kCpuSSE3 = 0x8,
    kCpuSSSE3 = 0x10,
    kCpuSSE41 = 0x20,
    kCpuSSE42 = 0x40,
    kCpuSSE4a = 0x80,
    kCpuAES = 0x100,
    kCpuAVX = 0x200,
};

// The feature bits found by detectCpuFeatures.
extern uint32_t g_cpuFeatures;

// EAX, EBX, ECX, EDX of cpuid with leaf and sub-leaf 0; zeros for a leaf the
// processor does not have, and on processors without cpuid.
void cpuid(uint32_t leaf, uint32_t out[4]);
void detectCpuFeatures();

// The names of the set bits in bit order, one blank between them, into a
// text of size bytes (64 hold every name).
void formatCpuFeatures(uint32_t features, char* text, size_t size);

} // namespace velmara
