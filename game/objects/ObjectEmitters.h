// Particle emitters that a map object keeps burning by itself (fires,
// smoke, sparkles): started settled, moved with their object, drawn in the
// object's pass.
#pragma once

#include "engine/core/Vector2.h"
#include "engine/particlesystem/Emitter.h"

namespace ruvo::emitters {

// Runs the emitter 256 steps over two lifetimes of its particles, so that
// it shows a steady flame or plume from its first frame.
void runAhead(velmara::particlesystem::Emitter& emitter);
// The emitter and the particles it has let out go to the point together,
// so one run ahead before its object was placed burns where it belongs.
void moveTo(velmara::particlesystem::Emitter& emitter, const velmara::Vector2& to);
// Through the 2D renderer, when it has live particles.
void draw(const velmara::particlesystem::Emitter& emitter);
// Starts the emitter from nothing: no age, nothing waiting to come out.
void restart(velmara::particlesystem::Emitter& emitter);
// Restarts the emitter and, when its file asks for it, prewarms it.
void start(velmara::particlesystem::Emitter& emitter);

} // namespace ruvo::emitters
