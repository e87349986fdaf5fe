// The one pseudo-random generator shared by the whole program.
#pragma once

#include <cstdint>

namespace velmara::math {

// State of the generator. Every draw of the program advances it, so the order
// of all calls decides every value; only setRandomSeed sets it directly.
extern uint32_t g_randomSeed;

void setRandomSeed(uint32_t seed);

// A value in [0, 1) in steps of 2^-23.
float randomFloat();

// A value below n, (state >> 16) mod n. A count of 0 gives 0 (the state still
// advances), so counts taken from data cannot divide by zero.
uint32_t randomInt(uint32_t n);

} // namespace velmara::math
