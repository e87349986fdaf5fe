// The fireworks over a won level: six fireworks with their launch timers.
#pragma once

namespace ruvo {

class Fireworks {
public:
    Fireworks() = default;
    ~Fireworks() = default;
    void reset() {}
};

class FireworksShow {
public:
    static constexpr unsigned kCount = 6;

    FireworksShow();
    void setOn(bool on);
    // Both do nothing while the show is off.
    void update(float seconds);
    void draw();

    Fireworks fireworks[kCount];
    float launchTimers[kCount];
    bool on = false;
};

extern FireworksShow* g_fireworksShow;

} // namespace ruvo
