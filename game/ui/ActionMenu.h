// The ring of action buttons that opens over a clicked level object.
#pragma once

#include "engine/video/Point.h"
#include "engine/video/Sprite.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class LevelObject;

// The bits that may get a button, in the order the buttons take them; the
// object's own work (1) and trading (512) never do.
inline constexpr uint32_t g_menuActionBits[8] = {0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100};

// The ring itself is the sprite (it grows in while the menu opens); up to
// five round buttons fan out on an arc around the object.
class ActionMenu : public velmara::video::Sprite {
public:
    static constexpr uint32_t kButtonCount = 5;
    static constexpr float kOpenDelay = 0.25f;
    // Distances from the menu centre: the round button, its icon, and the
    // circle outside which a click closes the menu.
    static constexpr int32_t kButtonRadius = 120;
    static constexpr int32_t kIconRadius = 122;
    static constexpr int32_t kCloseRadius = 120;
    // The menu centre this near an edge of the canvas turns the fan a
    // quarter round, away from that edge.
    static constexpr int32_t kEdgeDistance = 152;
    static constexpr int32_t kCanvasWidth = 1366;
    // An enabled button at rest is drawn this dark; hovered or disabled
    // buttons are drawn white.
    static constexpr uint32_t kRestTint = 0xFFAFAFAFu;

    // One round button; its sprites draw from the menu's atlas.
    struct ActionButton {
        ActionButton();
        // Both sprites over the atlas, the background on its round frame.
        void init(velmara::video::TextureAtlas* atlas);
        // The background sprite turns with the angle.
        void setAngle(float value);

        velmara::video::Sprite background;
        velmara::video::Sprite icon;
        uint32_t action = 0;  // 0: a free slot
        float angle = 0.0f;   // radians on the arc
        int32_t centreX = 0;
        int32_t centreY = 0;
    };

    // Loads "interface/ingame.tai"; a menu without it still works, drawing
    // nothing.
    ActionMenu();
    ~ActionMenu();
    ActionMenu(const ActionMenu&) = delete;
    ActionMenu& operator=(const ActionMenu&) = delete;

    bool isOpen() const { return object != nullptr; }
    // Opens on the object with nothing chosen, a button for each offered
    // bit (only the hinted ones while the object hint points at it);
    // nothing when it is open on that object already.
    void open(LevelObject* target);
    // The frame of an open menu: the ring grows in, the buttons follow the
    // object's offer and the stock, and a click chooses, is refused or
    // closes. A click on a button is taken from the frame's mouse events;
    // Escape closes the menu and is taken from the frame's keys.
    void update(float dt);
    // The ring, then, once it has grown in, each button's icon under its
    // round frame.
    void draw();
    // With an object set: plays "sound/dialog_close.ogg" and forgets it.
    void close();

    // The icon frame of a bit, enabled or not; 0 for a bit without a button.
    static uint32_t iconFrame(uint32_t bit, bool enabled);
    // The angle of the first of count buttons: the fan is centred above
    // the centre and turned away from a near canvas edge. The trade panel
    // fans its offers the same way.
    static float fanStart(uint32_t count, int32_t centreX);
    // The point radius pixels from the centre at the angle, truncated to
    // whole pixels.
    static velmara::video::Point onRing(int32_t centreX, int32_t centreY, int32_t radius, float angle);
    // The two points are at most distance apart.
    static bool isWithin(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t distance);
    // The cursor lies on a round button as it is drawn: on its face or on
    // the rim round it, each centred on its sprite's place. A click at the
    // rim's edge is the button's, not the map's behind it.
    static bool isOnButton(const velmara::video::Sprite& rim, const velmara::video::Sprite& face,
                           velmara::video::Point cursor);

    ActionButton buttons[kButtonCount];
    // The object the menu is open on, not owned; null while closed.
    LevelObject* object = nullptr;
    // The action bit of the button under the cursor this frame; 0 for none.
    uint32_t hoveredAction = 0;
    // The bit of the enabled button clicked, for the level to start.
    uint32_t chosenAction = 0;
    // Seconds before the buttons show; 0.25 at opening.
    float openDelay = 0.0f;

private:
    // Owned; null when it did not load.
    velmara::video::TextureAtlas* m_atlas = nullptr;
};

extern ActionMenu* g_actionMenu;

} // namespace ruvo
