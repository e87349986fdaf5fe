// The ceremonial area in which the statues are raised: four statue groups
// that grow with the levels won with the best result, and the large statue
// in the middle that gains a layer for every group that is complete.
#pragma once

#include "engine/ui/Window.h"
#include "engine/video/Sprite.h"

#include <cstdint>
#include <memory>

namespace velmara::particlesystem {
class Emitter;
}
namespace velmara::sound {
class Instance;
}
namespace velmara::ui {
class Button;
}
namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

// The back button on its plate at the bottom left.
class CeremonialAreaUILeftPart : public velmara::ui::Window {
public:
    CeremonialAreaUILeftPart(velmara::video::TextureAtlas* area, velmara::video::TextureAtlas* buttons);

    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;

    velmara::ui::Button* backButton = nullptr;
};

// One of the four statues that grow with a group of 16 levels: the stage
// shown, and the next stage rising over it with its dust.
struct StatueGroup {
    static constexpr int32_t kStages = 16;

    StatueGroup(velmara::video::TextureAtlas* atlas, uint32_t firstFrame, velmara::ui::Point foot);
    ~StatueGroup();
    StatueGroup(const StatueGroup&) = delete;
    StatueGroup& operator=(const StatueGroup&) = delete;

    // The statue's frame for a count of 0..16 completed levels.
    uint32_t frameFor(int32_t count) const;
    // Starts the rise to the target when it differs from the shown count.
    void startRise();
    // True in the frame the rise ends.
    bool update(float dt);

    velmara::video::Sprite shown;
    velmara::video::Sprite rising;
    velmara::particlesystem::Emitter* dust = nullptr;
    uint32_t firstFrame = 0;
    int32_t target = 0;
    int32_t shownCount = 0;
    float riseTimer = 0.0f;
};

class CeremonialAreaScreen {
    // First: the sprites below are built on them.
    std::unique_ptr<velmara::video::TextureAtlas> m_background;
    std::unique_ptr<velmara::video::TextureAtlas> m_area1;
    std::unique_ptr<velmara::video::TextureAtlas> m_area2;
    std::unique_ptr<velmara::video::TextureAtlas> m_area3;
    std::unique_ptr<velmara::video::TextureAtlas> m_clouds;
    std::unique_ptr<velmara::video::TextureAtlas> m_buttons;

public:
    static constexpr uint32_t kGroups = 4;
    static constexpr uint32_t kStatues = 5;
    static constexpr uint32_t kLargeBaseFrame = 77;
    // The large statue's layers for 1..4 complete groups.
    static constexpr uint32_t kLayerFrames[kGroups] = {81, 80, 79, 78};
    // Where the large statue's dust goes while no group is complete.
    static constexpr uint32_t kLargeBaseDustFrame = 61;

    CeremonialAreaScreen();
    ~CeremonialAreaScreen();
    CeremonialAreaScreen(const CeremonialAreaScreen&) = delete;
    CeremonialAreaScreen& operator=(const CeremonialAreaScreen&) = delete;

    // On entering: 2 from the world map, the comics or a level, 1 from the
    // achievements, 0 otherwise.
    void tick(int32_t mode);
    void update(float dt, velmara::ui::Point cursor);
    void draw();
    // Lets go of the construction sound and the dust.
    void release();
    // Back, by where the player came from.
    void leave();

    // Some group's completed levels differ from the count shown for it.
    bool hasNewProgress() const;
    // Groups whose target, or whose shown count, is all 16.
    uint32_t completeTargets() const;
    uint32_t completeShown() const;
    // The first statue area (canvas, bounds included) holding the point; -1.
    static int32_t statueAt(velmara::ui::Point canvas);
    // The canvas point at the render target's top left.
    static velmara::ui::Point canvasOffset();
    // The large statue's frame that the dust of a new layer rises from.
    static uint32_t layerDustFrame(uint32_t completeGroups);

    velmara::video::Sprite background;
    velmara::video::Sprite band;
    velmara::video::Sprite clouds;
    velmara::video::Sprite largeStatue;
    std::unique_ptr<StatueGroup> groups[kGroups];
    velmara::particlesystem::Emitter* volcano = nullptr;
    velmara::particlesystem::Emitter* largeDust = nullptr;
    velmara::sound::Instance* constructionSound = nullptr;
    CeremonialAreaUILeftPart* leftPart = nullptr;
    int32_t mode = 0;
    float dustTimer = 0.0f;
    float pulsePhase = 0.0f;
    float cloudShift = 0.0f;
    // The statue under the cursor, -1 for none.
    int32_t hovered = -1;

private:
    void releaseSound();
    void updateTooltip(velmara::ui::Point cursor);
    void drawLargeStatue();
};

extern CeremonialAreaScreen* g_ceremonialArea;

} // namespace ruvo

namespace ruvo {

struct AreaRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Set by the game's start-up: the five statue places of the ceremonial
// area, and the title strip of the world map.
extern AreaRect g_ceremonialAreaRects[5];
extern AreaRect g_worldMapRect;
void setScreenRects();

// Completed levels (those won with the best result) of one group of 16 of
// the current profile; 0 without a profile.
int32_t completedInGroup(uint32_t group);

// True when, for some group of 16 levels of the current profile, the number
// won with the best result differs from the statues the area has shown for
// it: there is progress not yet shown.
bool statuesCompleted();

} // namespace ruvo
