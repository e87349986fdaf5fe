// Linear congruential generator: state = state * 214013 + 2531011 (mod 2^32).
#include "engine/core/Random.h"

#include <cstring>

namespace velmara::math {

uint32_t g_randomSeed = 0;

namespace {

uint32_t nextState()
{
    g_randomSeed = g_randomSeed * 214013u + 2531011u;
    return g_randomSeed;
}

} // namespace

void setRandomSeed(uint32_t seed)
{
    g_randomSeed = seed;
}

float randomFloat()
{
    // The low 23 bits become the mantissa of a float in [1, 2).
    const uint32_t bits = (nextState() & 0x7FFFFFu) | 0x3F800000u;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value - 1.0f;
}

uint32_t randomInt(uint32_t n)
{
    const uint32_t state = nextState();
    if (n == 0)
        return 0;
    return (state >> 16) % n;
}

} // namespace velmara::math
