// The notices that tell of an achievement just earned: four slots and a
// gap that keeps two notices from starting at once.
#pragma once

#include "engine/ui/Window.h"

#include <cstdint>

namespace ruvo {

class AchievementNotice : public velmara::ui::Window {
public:
    AchievementNotice() { alpha = 0.0f; }

    // The achievement element (id - 1); -1 while idle.
    int32_t element = -1;
    // Seconds the notice still shows; above 0 while busy.
    float showTime = 0.0f;
};

class AchievementNotices {
public:
    static constexpr unsigned kCount = 4;
    static constexpr float kShowSeconds = 4.0f;
    static constexpr float kGapSeconds = 0.5f;

    // Starts the first idle notice for the element and blocks the next for
    // half a second. False when all four are busy.
    bool show(int32_t element);
    void update(float seconds);
    void draw();
    bool allBusy() const;

    AchievementNotice notices[kCount];
    float gapTimer = 0.0f;
};

extern AchievementNotices* g_achievementNotices;

} // namespace ruvo
