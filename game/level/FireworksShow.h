// The fireworks over a won level: six fireworks with their launch timers,
// on from the win until the statistics window has closed.
#pragma once

#include "game/level/Fireworks.h"

#include <cstdint>

namespace velmara::sound {
class Instance;
}

namespace ruvo {

class FireworksShow {
public:
    static constexpr unsigned kCount = 6;
    static constexpr float kLaunchInterval = 3.0f;  // seconds
    static constexpr uint32_t kColours[5] = {0xFFFFD530, 0xFFFF5742, 0xFF7DFF37, 0xFF1DFFF2, 0xFF7B41FF};

    FireworksShow();
    ~FireworksShow();
    FireworksShow(const FireworksShow&) = delete;
    FireworksShow& operator=(const FireworksShow&) = delete;
    // On: new first delays below the interval; off: every rocket cleared
    // and the bursts' sounds stopped with them.
    void setOn(bool on);
    // Both do nothing while the show is off.
    void update(float seconds);
    void draw();

    Fireworks fireworks[kCount];
    float launchTimers[kCount];
    bool on = false;
    // The sound of each firework's last burst, held so that it ends with
    // the show; a burst's sound is shorter than the launch interval.
    velmara::sound::Instance* sounds[kCount] = {};

private:
    // False, launching nothing, while the game's target has no middle half
    // to place a burst in (a zero size during a mode change).
    bool launch(Fireworks& firework);
};

extern FireworksShow* g_fireworksShow;

} // namespace ruvo
