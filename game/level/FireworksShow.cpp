// The show's launch timers, where each burst goes off, and its drawing.
#include "game/level/FireworksShow.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/core/Unknown.h"
#include "engine/sound/Instance.h"
#include "engine/sound/Sound.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Video.h"
#include "game/app/RenderTargetGlobals.h"

namespace ruvo {

FireworksShow* g_fireworksShow = nullptr;

namespace {

void drawTimers(float* timers)
{
    // Random first delays below three seconds keep the six fireworks from bursting together.
    for (unsigned i = 0; i < FireworksShow::kCount; ++i)
        timers[i] = FireworksShow::kLaunchInterval * velmara::math::randomFloat();
}

} // namespace

FireworksShow::FireworksShow()
{
    drawTimers(launchTimers);
}

FireworksShow::~FireworksShow()
{
    // Stopped here too, since a show destroyed while on has never passed through setOn(false).
    for (velmara::sound::Instance*& sound : sounds)
        velmara::sound::stopAndRelease(sound);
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
    for (velmara::sound::Instance*& sound : sounds)
        velmara::sound::stopAndRelease(sound);
}

bool FireworksShow::launch(Fireworks& firework)
{
    // The burst lands in the target's middle half: with a 1280-wide target halfWidth is 640 and x
    // is 320 + a.
    const uint32_t halfWidth = g_renderTargetWidth > 0 ? uint32_t(g_renderTargetWidth) / 2 : 0;
    const uint32_t halfHeight = g_renderTargetHeight > 0 ? uint32_t(g_renderTargetHeight) / 2 : 0;
    if (halfWidth == 0 || halfHeight == 0)
        return false;
    const uint32_t a = velmara::math::randomInt(halfWidth);
    const uint32_t b = velmara::math::randomInt(halfHeight);
    const uint32_t colour = kColours[velmara::math::randomInt(5)];
    firework.launch(float(halfWidth / 2 + a), float(halfHeight / 2 + b), colour);
    // As a one-shot of the effects' group plays, but kept: the last burst
    // of this firework has ended by now and is let go.
    velmara::sound::Instance*& sound = sounds[&firework - fireworks];
    velmara::releaseReference(sound);
    sound = velmara::sound::spawnInstance(velmara::String("sound/firework_1.ogg"), 1);
    if (sound != nullptr)
        sound->play(false, 0.0f);
    return true;
}

void FireworksShow::update(float seconds)
{
    if (!on)
        return;
    for (unsigned i = 0; i < kCount; ++i) {
        launchTimers[i] -= seconds;
        // A launch that fails leaves the timer at or below zero, so it is tried again next frame
        // instead of waiting another interval.
        if (launchTimers[i] <= 0.0f && launch(fireworks[i]))
            launchTimers[i] = kLaunchInterval;
    }
    // Every firework keeps updating between launches, so the trails of earlier bursts finish
    // fading.
    for (Fireworks& f : fireworks)
        f.update(seconds);
}

void FireworksShow::draw()
{
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    if (!on || render == nullptr)
        return;
    for (const Fireworks& f : fireworks) {
        // Fireworks never launched or just reset have no live particles and are skipped.
        if (f.liveCount > 0)
            render->drawEmitter(f);
    }
}

} // namespace ruvo
