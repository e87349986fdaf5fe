// cpuid leaves 1 and 0x80000001 and the feature names.
#include "engine/core/Processor.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace velmara {

// Stays 0, with no feature set, until detectCpuFeatures runs; after that it holds CpuFeature bits.
uint32_t g_cpuFeatures = 0;

void cpuid(uint32_t leaf, uint32_t out[4])
{
    // Zeroed first, so a leaf above the processor's maximum and builds for other processors both
    // report all four registers as 0.
    out[0] = out[1] = out[2] = out[3] = 0;
#if defined(__i386__) || defined(__x86_64__)
    // Leaves above the maximum return another leaf's data on some processors.
    if (static_cast<uint32_t>(__get_cpuid_max(leaf & 0x80000000u, nullptr)) < leaf)
        return;
    __cpuid_count(leaf, 0, out[0], out[1], out[2], out[3]);
#else
    (void)leaf;
#endif
}

void detectCpuFeatures()
{
    uint32_t regs[4];
    // Leaf 1 reports the flags tested below in ECX and EDX.
    cpuid(1, regs);
    const uint32_t ecx = regs[2];
    const uint32_t edx = regs[3];
    uint32_t features = 0;
    if (edx & (1u << 23))
        features |= kCpuMMX;
    if (edx & (1u << 25))
        features |= kCpuSSE;
    if (edx & (1u << 26))
        features |= kCpuSSE2;
    if (ecx & (1u << 0))
        features |= kCpuSSE3;
    if (ecx & (1u << 9))
        features |= kCpuSSSE3;
    if (ecx & (1u << 19))
        features |= kCpuSSE41;
    if (ecx & (1u << 20))
        features |= kCpuSSE42;
    if (ecx & (1u << 25))
        features |= kCpuAES;
    if (ecx & (1u << 28))
        features |= kCpuAVX;
    // The extended leaf gives SSE4a in ECX bit 6; where that leaf is absent cpuid leaves regs
    // zeroed, so the bit stays clear.
    cpuid(0x80000001u, regs);
    if (regs[2] & (1u << 6))
        features |= kCpuSSE4a;
    // Written once, after every bit has been gathered.
    g_cpuFeatures = features;
}

void formatCpuFeatures(uint32_t features, char* text, size_t size)
{
    // Index i names bit i of CpuFeature, from kCpuMMX (0x1) to kCpuAVX (0x200).
    static const char* const names[] = {
        "MMX", "SSE", "SSE2", "SSE3", "SSSE3", "SSE4.1", "SSE4.2", "SSE4a", "AES", "AVX",
    };
    if (size == 0)
        return;
    size_t length = 0;
    text[0] = 0;
    for (unsigned bit = 0; bit < sizeof(names) / sizeof(names[0]); ++bit) {
        if (!(features & (1u << bit)))
            continue;
        const size_t nameLength = std::strlen(names[bit]);
        const size_t blank = length ? 1 : 0;
        // Room is needed for a blank, the name and the terminator. For example, "MMX SSE" (7) plus
        // " SSE2" needs 13 bytes, so with size 12 the loop stops and later names are skipped.
        if (length + blank + nameLength + 1 > size)
            break;
        if (blank)
            text[length++] = ' ';
        // The terminator is copied each time, so the text ends properly after each name.
        std::memcpy(text + length, names[bit], nameLength + 1);
        length += nameLength;
    }
}

} // namespace velmara
