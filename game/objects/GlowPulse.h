// The pulsing glow over a holy building (the altar, the temple): its phase
// runs at two radians a second, and its strength swings between half and
// full around three quarters.
#pragma once

#include <cstdint>

namespace ruvo::pulse {

// The phase after the step, kept within one turn. While holdAtPeak is set
// (the building's prayer runs) a phase that reaches a quarter turn stays
// there, so the glow shines at its brightest until the prayer ends.
float advance(float phase, float seconds, bool holdAtPeak);
// The alpha byte of the glow at the phase: (sin * 0.25 + 0.75) * 255.
uint8_t alpha(float phase);

} // namespace ruvo::pulse
