// The speech cloud over a bandit or an indus on the map: what he wants
// (green while the stock covers it, red while it does not), an arrow and
// what he gives. It fades in while its show timer runs and out after it.
#pragma once

#include "engine/core/String.h"
#include "engine/video/Point.h"
#include "engine/video/Sprite.h"
#include "game/app/ActionDesc.h"
#include "game/level/KindAtlases.h"
#include "game/ui/Tooltip.h"
#include "game/ui/TooltipText.h"

#include <cstdint>

namespace ruvo {

class Level;
struct DropContent;

class ExchangePanel {
public:
    // Frames of "interface/ingame.tai".
    static constexpr uint32_t kCloudFrame = 33;
    static constexpr uint32_t kTailFrame = 34;
    // The cloud stands this far above the speaker's point.
    static constexpr int32_t kCloudLift = 60;
    // Between the wants, the arrow and the reward.
    static constexpr int32_t kArrowGap = 4;

    // Unseen until shown: alpha 0, no time left to show.
    ExchangePanel();
    ~ExchangePanel();
    ExchangePanel(const ExchangePanel&) = delete;
    ExchangePanel& operator=(const ExchangePanel&) = delete;

    // The price, coloured against the level's stock (all green without a
    // level), and the reward: a special item's letter or the amounts. The
    // texts are measured again only when they changed.
    void fill(const uint32_t (&needed)[kResourceCount], const DropContent& reward, const Level* level);
    // The tail at the speaker's point, the cloud above it, scaled to the
    // content, and the content in the cloud.
    void layout(const velmara::video::Point& speaker);
    // Keeps the cloud up for the "clouds" "show_time".
    void show();
    // The fade, the sprites' animations and the labels' places.
    void update(float dt);
    // Tail, cloud, wants, then the arrow and the reward.
    void draw();
    // Frees the labels and lets the sprites go; also done by the destructor.
    void release();

    // Something of the cloud can be seen.
    bool isVisible() const { return alpha > 0.0f; }

    // "interface/ingame" and "interface/common", shared by every cloud.
    static KindAtlases& atlases();

private:
    // Taken first: the parts below draw from it.
    KindAtlases::Share m_share;

public:
    // The wants, the arrow and the reward.
    TooltipText text;
    velmara::video::Sprite cloud;
    velmara::video::Sprite tail;
    // What the cloud holds: the wants, the arrow and the reward in a row.
    int32_t contentWidth = 0;
    int32_t contentHeight = 0;
    float showTimer = 0.0f;  // seconds the cloud still stays up
    float alpha = 0.0f;      // 0..1
    // Where the tail starts: the speaker's point.
    velmara::video::Point speakerPoint{0, 0};

private:
    // The labels and the arrow in a row inside the cloud.
    void placeContent();
    // Whether the arrow stands between wants and reward.
    bool showsArrow() const { return text.hasCosts && text.hasYields && text.hasArrowFrame(); }

    velmara::String m_costs;
    velmara::String m_yields;
    Tooltip::Extent m_costSize;
    Tooltip::Extent m_yieldSize;
    bool m_cloudFrame = false;
    bool m_tailFrame = false;
};

} // namespace ruvo
