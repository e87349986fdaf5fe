#include "game/level/FireworksShow.h"

#include "engine/core/Random.h"

namespace ruvo {

FireworksShow* g_fireworksShow = nullptr;

namespace {

void drawTimers(float* timers)
{
    for (unsigned i = 0; i < FireworksShow::kCount; ++i)
        timers[i] = 3.0f * velmara::math::randomFloat();
}

} // namespace

FireworksShow::FireworksShow()
{
    drawTimers(launchTimers);
}

void FireworksShow::setOn(bool newOn)
{
    on = newOn;
    if (on) {
        drawTimers(launchTimers);
        return;
    }
    for (Fireworks& f : fireworks)
        f.reset();
}

void FireworksShow::update(float seconds)
{
    if (!on)
        return;
    for (float& timer : launchTimers)
        timer -= seconds;
}

void FireworksShow::draw() {}

} // namespace ruvo
