// The screen of the player's achievements: every achievement in its
// earned or open look, the player's totals, a list that scrolls by the
// wheel and the scroll bar, and the way back.
#pragma once

#include "engine/ui/Window.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmara::ui {
class Button;
class Scrollbar;
class Text;
}
namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

struct Profile;

// One achievement of the list: its frame, picture, badge, title and text.
struct AchievementEntry {
    static constexpr int32_t kWidth = 460;
    static constexpr int32_t kHeight = 140;
    // The title's and the text's boxes inside the entry.
    static constexpr int32_t kTextLeft = 122;
    static constexpr int32_t kTextWidth = 328;
    static constexpr int32_t kTitleTop = 8;
    static constexpr int32_t kTitleHeight = 40;
    static constexpr int32_t kBodyTop = 46;
    static constexpr int32_t kBodyHeight = 88;

    // icons: the two atlases of the pictures as one frame list.
    AchievementEntry(velmara::video::TextureAtlas* frames, const std::vector<velmara::video::TextureAtlas*>& icons);
    AchievementEntry(const AchievementEntry&) = delete;
    AchievementEntry& operator=(const AchievementEntry&) = delete;

    // The look of that achievement, earned or open, and its texts.
    void set(int32_t id, bool earned);
    // The entry's top left corner on the screen.
    void place(int32_t x, int32_t y);
    void update(float dt);
    void draw();

    velmara::video::Sprite frame;
    velmara::video::Sprite icon;
    velmara::video::Sprite badge;
    velmara::video::TextLabel title;
    velmara::video::TextLabel text;
    int32_t id = -1;
    bool earned = false;
    int32_t x = 0;
    int32_t y = 0;
};

// The screen's title, the totals and the two buttons on the left.
class AchievementsUILeftPart : public velmara::ui::Window {
public:
    explicit AchievementsUILeftPart(velmara::video::TextureAtlas* buttons);

    void update(float dt, velmara::ui::Point cursor) override;
    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;
    // Back: the main menu, or from a visit that began on the world map the
    // world map, or the ceremonial area while it has statues to show.
    void leave();

    velmara::ui::Text* title = nullptr;
    velmara::ui::Text* totals = nullptr;
    velmara::ui::Button* backButton = nullptr;
    velmara::ui::Button* ceremonialButton = nullptr;
    // How the screen was entered (the screen's mode).
    int32_t mode = 0;
};

// The scroll bar along the right edge.
class AchievementsUIRightPart : public velmara::ui::Window {
public:
    static constexpr int32_t kWidth = 56;

    explicit AchievementsUIRightPart(velmara::video::TextureAtlas* atlas);

    void update(float dt, velmara::ui::Point cursor) override;

    velmara::ui::Scrollbar* scrollbar = nullptr;
};

class AchievementsScreen {
    // First: the sprites below are built on them.
    std::unique_ptr<velmara::video::TextureAtlas> m_background;
    std::unique_ptr<velmara::video::TextureAtlas> m_atlas;
    std::unique_ptr<velmara::video::TextureAtlas> m_atlas2;
    std::unique_ptr<velmara::video::TextureAtlas> m_buttons;

public:
    static constexpr int32_t kEntryCount = 53;
    static constexpr int32_t kListLeft = 366;
    static constexpr int32_t kRowStep = 150;
    static constexpr int32_t kFirstRowTop = 95;
    // Of the list per second while the shown scroll catches up.
    static constexpr float kEaseSpeed = 0.2f;
    static constexpr float kWheelStep = 0.01f;

    AchievementsScreen();
    ~AchievementsScreen();
    AchievementsScreen(const AchievementsScreen&) = delete;
    AchievementsScreen& operator=(const AchievementsScreen&) = delete;

    // On entering: 0 from the main menu, 1 from the world map, 2 from
    // anywhere else (the mode of the visit before stays).
    void refreshTotals(int32_t mode);
    void update(float dt, velmara::ui::Point cursor);
    void draw();
    void release();

    // Earned by the profile (none: only the first tier): ids 0..9 are the
    // status tiers, 10..52 the profile's flags, flag k - 1 for id k.
    static bool isEarned(const Profile* profile, int32_t id);
    // Columns of entries that fit beside the left and right parts.
    int32_t columns() const;
    // Pixels the list scrolls from its top to its bottom.
    int32_t scrollRange() const;
    // Places the entries for the shown scroll.
    void layout();

    velmara::video::Sprite background;
    velmara::video::Sprite decorations[2];
    std::vector<std::unique_ptr<AchievementEntry>> entries;
    AchievementsUILeftPart* leftPart = nullptr;
    AchievementsUIRightPart* rightPart = nullptr;
    float scrollTarget = 0.0f;
    float scrollShown = 0.0f;
    int32_t mode = 0;
};

extern AchievementsScreen* g_achievementsScreen;

} // namespace ruvo
