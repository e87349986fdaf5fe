// The four fixed parts of the world map's screen: the player's status at
// the top left and the three command buttons in the other corners.
#pragma once

#include "engine/ui/Window.h"

#include <cstdint>

namespace velmara::ui {
class Button;
class Image;
class Text;
}
namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

// The status picture and name, cross-fading when the status changes.
class WorldMapUILeftTopPart : public velmara::ui::Window {
public:
    explicit WorldMapUILeftTopPart(velmara::video::TextureAtlas* atlas);

    void update(float dt, velmara::ui::Point cursor) override;
    void onShow(bool shown) override;
    // At once: both pairs show the status, the old one hidden.
    void setStatus(int32_t value);

    velmara::ui::Image* oldImage = nullptr;
    velmara::ui::Image* newImage = nullptr;
    velmara::ui::Text* oldText = nullptr;
    velmara::ui::Text* newText = nullptr;
    float crossFade = 0.0f;
    int32_t status = -1;
};

// One command button on its corner plate.
class WorldMapCommandPart : public velmara::ui::Window {
public:
    WorldMapCommandPart(velmara::video::TextureAtlas* atlas, uint32_t backgroundFrame, uint32_t align,
                        const char* buttonName, velmara::ui::Point buttonAt);

    void update(float dt, velmara::ui::Point cursor) override;

    velmara::ui::Button* button = nullptr;
};

// "btn_achivements": the achievements.
class WorldMapUIRightTopPart : public WorldMapCommandPart {
public:
    explicit WorldMapUIRightTopPart(velmara::video::TextureAtlas* atlas);
    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;
};

// "btn_menu": back to the main menu.
class WorldMapUILeftBottomPart : public WorldMapCommandPart {
public:
    explicit WorldMapUILeftBottomPart(velmara::video::TextureAtlas* atlas);
    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;
};

// "btn_start": the selected level, the first when none is selected.
class WorldMapUIRightBottomPart : public WorldMapCommandPart {
public:
    explicit WorldMapUIRightBottomPart(velmara::video::TextureAtlas* atlas);
    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;
};

// Localised "status_%1" for a status 0..9.
velmara::String statusName(int32_t status);

} // namespace ruvo
