// The conditions of the 52 achievements over the current profile and the
// running level, and the per-frame check that earns them one at a time.
#pragma once

#include <cstdint>

namespace ruvo {

constexpr unsigned kAchievementNoticeSlots = 4;

// What the check reads of the achievement notices this frame.
struct AchievementNoticesState {
    float gapTimer;                             // above 0 while notices are held back
    float showTimes[kAchievementNoticeSlots];   // above 0 while a slot is busy
};

// The condition of achievement id (1..52) holds; false for any other id
// and without a current profile.
bool isAchievementEarned(unsigned id);

// Walks the achievements in id order and earns the first one not yet
// earned whose condition holds: sets it in the current profile and returns
// its element (id - 1), which the caller hands to the notices at once.
// -1 when nothing is earned: no profile, a level waiting for its first
// order or closed, a running gap timer, or all four slots busy.
int updateAchievements(const AchievementNoticesState& notices);

} // namespace ruvo
