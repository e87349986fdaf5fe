// The trade panel: the ring of a shopping building's offers that opens when
// the player clicks a market or a temple, with a box telling what an offer
// costs and gives.
#pragma once

#include "engine/video/Point.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class LevelBuildingShopping;
struct ActionDesc;

// The offer bits in the order the buttons take them: the biggest first.
inline constexpr uint32_t g_tradeOfferBits[9] = {0x100, 0x80, 0x40, 0x20, 0x10, 0x8, 0x4, 0x2, 0x1};

// The ring itself is the sprite (it grows in while the panel opens); up to
// six round offers fan out on an arc around the building.
class TradePanel : public velmara::video::Sprite {
public:
    static constexpr uint32_t kOfferSlots = 6;
    static constexpr float kOpenDelay = 0.25f;
    // The disc of an offer the stock cannot pay.
    static constexpr uint32_t kDisabledColour = 0xFF6A4A2Bu;

    // One round offer; its sprites draw from the panel's atlas.
    struct TradeOffer {
        TradeOffer();
        void init(velmara::video::TextureAtlas* atlas);
        // The round frame turns with the angle.
        void setAngle(float value);
        // The stock paid it when it was last laid out.
        bool isEnabled() const { return colour != kDisabledColour; }

        velmara::video::Sprite frame;
        velmara::video::Sprite disc;
        // What the offer asks for, larger for a bigger offer.
        velmara::video::Sprite icon;
        uint32_t bit = 1;  // 0: a free slot
        float angle = 0.0f;
        int32_t centreX = 0;
        int32_t centreY = 0;
        uint32_t colour = 0xFFFFFFFFu;
    };

    // Loads "interface/ingame.tai"; a panel without it still works, drawing
    // nothing.
    TradePanel();
    ~TradePanel();
    TradePanel(const TradePanel&) = delete;
    TradePanel& operator=(const TradePanel&) = delete;

    bool isOpen() const { return building != nullptr; }
    // Opens on the building with nothing chosen, an offer for each one it
    // sells that the level's fields allow; nothing when it is open on it
    // already, and nothing either when it has no offer to show.
    void open(LevelBuildingShopping* target);
    // The frame of an open panel: the ring grows in, the offers follow the
    // stock, the box tells about the hovered one, and a click chooses, is
    // refused or closes. A click on an offer is taken from the frame's
    // mouse events; Escape closes the panel and is taken from its keys.
    void update(float dt);
    // The box of the hovered offer, the ring, then, once it has grown in,
    // each offer.
    void draw();
    // With a building set: plays "sound/dialog_close.ogg" and forgets it.
    void close();
    // Frees the labels' text and vertices (the level goes).
    void release();

    // The building's offers on sale without those whose goods the level
    // cannot make: food needs fields, rock quarries, sandals groves.
    static uint32_t offerMask(const LevelBuildingShopping& target);

    // The box over the ring: its tinted top piece and its body.
    velmara::video::Sprite boxTop;
    velmara::video::Sprite box;
    velmara::video::TextLabel title;
    velmara::video::Sprite paidIcon;
    velmara::video::Sprite arrow;
    velmara::video::Sprite receivedIcon;
    velmara::video::TextLabel paidLabel;
    velmara::video::TextLabel receivedLabel;
    TradeOffer offers[kOfferSlots];
    // The building the panel trades with, not owned; null while closed.
    LevelBuildingShopping* building = nullptr;
    // The offer under the cursor this frame, not owned.
    TradeOffer* hoveredOffer = nullptr;
    // The bit of the affordable offer clicked, for the level to carry out.
    uint32_t chosenOffer = 0;
    // Seconds before the offers and the box show; 0.25 at opening.
    float openDelay = 0.0f;

private:
    // Each offer to its place, look and tint; a click on one is taken.
    bool placeOffers(bool click, const velmara::video::Point& cursor);
    // The box's texts and icons for the hovered offer.
    void describe(bool affordable);
    // The labels and icons of the box around the centre.
    void layoutBox();

    // Owned; null when it did not load.
    velmara::video::TextureAtlas* m_atlas = nullptr;
};

extern TradePanel* g_tradePanel;

} // namespace ruvo
