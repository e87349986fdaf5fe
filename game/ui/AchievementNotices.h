// The notices that tell of an achievement just earned: each slides down
// from above the screen, rests a few seconds and slides back up; up to four
// stack below one another, and a gap keeps two from starting at once.
#pragma once

#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class AchievementNotice {
public:
    static constexpr float kShowSeconds = 3.3f;
    // How long the slide in and the slide out each take.
    static constexpr float kSlideSeconds = 0.4f;

    AchievementNotice();
    AchievementNotice(const AchievementNotice&) = delete;
    AchievementNotice& operator=(const AchievementNotice&) = delete;

    // The pictures of "interface/common" and the medals of
    // "interface/common2" (either may be null; not owned).
    void attach(velmara::video::TextureAtlas* common, velmara::video::TextureAtlas* medals);
    // Shows achievement id (1..52) in the stack's place slot.
    void start(uint32_t id, int32_t slot);
    // Counts the time down, advances the pictures, lays the texts out.
    void update(float dt);
    // Where the notice's corner lies at its time, in target pixels.
    velmara::video::Point place() const;
    void draw();
    bool isIdle() const { return !(time > 0.0f); }

    velmara::video::Sprite background;
    velmara::video::Sprite icon;
    velmara::video::Sprite ring;
    velmara::video::TextLabel header;
    velmara::video::TextLabel title;
    // Seconds still shown; idle at 0 or less.
    float time = 0.0f;
    int32_t slot = 0;
};

class AchievementNotices {
public:
    static constexpr uint32_t kCount = 4;
    static constexpr float kGapSeconds = 0.5f;

    // Loads "interface/common" and "interface/common2"; what does not load
    // is left out.
    AchievementNotices();
    ~AchievementNotices();
    AchievementNotices(const AchievementNotices&) = delete;
    AchievementNotices& operator=(const AchievementNotices&) = delete;

    // element: the achievement's index in the profile (id - 1). Starts the
    // first idle notice with its sound and holds the next back for the gap;
    // nothing when all four are showing.
    void show(uint32_t element);
    bool allIdle() const;
    void update(float dt);
    // The showing notices, the last of the pool first.
    void draw();

    AchievementNotice notices[kCount];
    // Above 0 while the next notice is held back.
    float gapTimer = 0.0f;

private:
    velmara::video::TextureAtlas* m_common = nullptr;
    velmara::video::TextureAtlas* m_medals = nullptr;
};

extern AchievementNotices* g_achievementNotices;

} // namespace ruvo
