// The holy buildings' glow.
#include "game/objects/GlowPulse.h"

#include <algorithm>
#include <cmath>

namespace ruvo::pulse {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTurn = 2.0f * kPi;
constexpr float kSpeed = 2.0f;

} // namespace

float advance(float phase, float seconds, bool holdAtPeak)
{
    const float before = phase;
    phase += kSpeed * seconds;
    // The loop keeps the phase under one turn even for a step of several turns.
    while (phase >= kTurn)
        phase -= kTurn;
    // Only a step that crosses the quarter turn from at or below it is held there; a phase already
    // past it runs on.
    if (holdAtPeak && before <= kPi / 2.0f && phase > kPi / 2.0f)
        phase = kPi / 2.0f;
    return phase;
}

uint8_t alpha(float phase)
{
    const float strength = std::sin(phase) * 0.25f + 0.75f;
    // Strength runs from 0.5 to 1.0, giving alpha 255 at the peak and 127 at three quarters of a
    // turn.
    return uint8_t(std::clamp(int32_t(strength * 255.0f), 0, 255));
}

} // namespace ruvo::pulse
