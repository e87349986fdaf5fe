// The ring of action buttons around a clicked object.
#pragma once

#include "engine/video/Sprite.h"

#include <cstdint>

namespace ruvo {

class LevelObject;

// The ring itself is the sprite; the buttons are drawn around it.
class ActionMenu : public velmara::video::Sprite {
public:
    ActionMenu() : Sprite(nullptr) {}

    bool isOpen() const { return object != nullptr; }
    // Opens on the object with nothing chosen; nothing when it is open on
    // that object already.
    void open(LevelObject* target);
    void update(float) {}
    void draw() {}
    // With an object set: plays "sound/dialog_close.ogg" and forgets it.
    void close();

    // The object the menu is open on, not owned; null while closed.
    LevelObject* object = nullptr;
    // The action bit of the button under the cursor this frame; 0 for none.
    uint32_t hoveredAction = 0;
    // The bit of the enabled button clicked, for the level to start.
    uint32_t chosenAction = 0;
    // Seconds before the buttons show; 0.25 at opening.
    float openDelay = 0.0f;
};

extern ActionMenu* g_actionMenu;

} // namespace ruvo
