// The black fade over the whole screen between two screen states.
#pragma once

namespace ruvo {

struct ScreenFade {
    // The bound going out: 1 - 2^-23, compared as a double.
    static constexpr double kOutComplete = 0.9999998807907104;
    static constexpr float kOutSpeed = 4.0f;

    float value = 1.0f;  // 0..1, 1 fully covered
    float speed = 1.0f;  // change per second; > 0 fading out

    // Going out: value >= 1 - 2^-23; coming in: value <= FLT_EPSILON.
    bool isComplete() const;
    // -1/seconds; at once (-1e30) for seconds <= 0.
    void startFadeIn(float seconds);
    // +1/seconds; at once (+1e30) for seconds <= 0.
    void startFadeOut(float seconds);
    // value + speed × seconds, held to 0..1.
    void advance(float seconds);
    // Black over the whole current target, alpha byte = value x 255;
    // nothing while the screen is clear.
    void draw() const;
};

extern ScreenFade* g_screenFade;

} // namespace ruvo
