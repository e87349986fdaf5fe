// A lake of one of three sizes that holds fishes: workers fish in it while
// fishes are left, each catch lowering the count and going into the stored
// output; between catches rings spread on the water and a fish leaps out
// now and then, under a shimmer of light.
#pragma once

#include "engine/video/Sprite.h"
#include "game/app/ActionDesc.h"
#include "game/level/KindAtlases.h"
#include "game/level/LevelObject.h"
#include "game/ui/Caustic.h"

#include <memory>

namespace pugi {
class xml_node;
}

namespace ruvo {

class Lake : public LevelObject {
public:
    static constexpr uint32_t kSmall = 0;
    static constexpr uint32_t kLargest = 2;
    static constexpr float kFishVolume = 0.125f;
    // The caustic light's colour, added over the water.
    static constexpr uint32_t kCausticColour = 0xFF8F8F8F;
    // The longest pause between one ring and the next jump.
    static constexpr float kMaxPause = 0.5f;

    // Sizes above 2 become 2.
    explicit Lake(uint32_t cell = 0, uint32_t type = 0, uint32_t fishes = 0);
    // The reader of its level-file element ("type", "fishes"); the element
    // factory places it.
    static Lake* create(const pugi::xml_node& element);

    // The "lake" block's shared record; its income is the catch.
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    // Fishing (1) while fishes are left.
    uint32_t getActionMask() const override { return fishes != 0 ? 1u : 0u; }
    bool progressAction(uint32_t bit, float seconds) override;
    // Once per catch: the catch goes into the stored output and the fish
    // count drops by its food, never below 0.
    void completeAction() override;
    // The rings, the leaps, the shimmer's clock, then the base's step.
    void update(float seconds) override;
    // The rings on the water in the ground layer, the splash and the fish
    // over the body.
    void draw(uint32_t layer) override;
    void setPosition(const LevelPoint& point) override;
    void refreshSprites() override;
    // The element "lake" with "type" and "fishes".
    bool save(pugi::xml_node& node) const override;

    // One catch, rock first.
    const uint32_t* getCatch() const { return catchAmounts; }

    // The atlases of every lake: water and body, then the shadow.
    static KindAtlases& atlases();

    uint32_t type;
    velmara::video::Sprite rings{nullptr};
    velmara::video::Sprite secondRings{nullptr};
    velmara::video::Sprite splash{nullptr};
    velmara::video::Sprite fish{nullptr};
    velmara::video::Sprite effect{nullptr};
    // Until the fish and its splash show after the rings of a leap.
    float splashDelay = 0.0f;
    // The middle of the water, in map pixels.
    LevelPoint centre{0, 0};
    // Until the next jump once the rings of the last one ended.
    float jumpTimer = 0.0f;
    uint32_t fishes;
    uint32_t catchAmounts[kResourceCount] = {};
    // Where the shimmer lies: the water's current frame, from the position.
    LevelRect causticRect{0, 0, 0, 0};
    // On "interface/map_caustic.tai"; null until the sprites are refreshed.
    std::unique_ptr<Caustic> caustic;
    float time = 0.0f;

private:
    void startJump();
    void startLeap(const LevelPoint& spot);
    // Hides the sprite when its animation signalled an event.
    static bool advance(velmara::video::Sprite& sprite, float seconds);
    void refreshCaustic();

    KindAtlases::Share m_share;
};

} // namespace ruvo
