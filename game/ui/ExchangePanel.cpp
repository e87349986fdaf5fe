// The exchangers' speech cloud: its content, its size and its fade.
#include "game/ui/ExchangePanel.h"

#include "engine/ui/Drawing.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/SpriteDrawing.h"
#include "game/objects/LevelDrop.h"
#include "game/ui/RichText.h"

#include <algorithm>

namespace ruvo {

namespace {

constexpr uint32_t kIngame = 0;
constexpr uint32_t kCommon = 1;
// The cloud is this much wider than what it holds, and its content sits
// centred in it short of the puffs of its right rim.
constexpr int32_t kCloudPadding = 18;
constexpr int32_t kRightRim = 4;

bool anyNonZero(const uint32_t* amounts)
{
    return std::any_of(amounts, amounts + kResourceCount, [](uint32_t amount) { return amount != 0; });
}

// The share of full visibility a step of dt adds or takes over a fade of
// that many seconds; a fade of no time is done at once.
float fadeStep(float dt, float seconds)
{
    return seconds > 0.0f ? dt / seconds : 1.0f;
}

// Puts the frame's top-left corner at the point.
void placeCorner(velmara::video::Sprite& sprite, int32_t left, int32_t top)
{
    const velmara::video::AtlasFrame* frame = sprite.currentFrame();
    sprite.x = left - (frame != nullptr ? frame->offsetX : 0);
    sprite.y = top - (frame != nullptr ? frame->offsetY : 0);
}

} // namespace

KindAtlases& ExchangePanel::atlases()
{
    static KindAtlases set{"interface/ingame", "interface/common"};
    return set;
}

ExchangePanel::ExchangePanel()
    : m_share(atlases()), text(m_share.get(kCommon)), cloud(m_share.get(kIngame)), tail(m_share.get(kIngame))
{
    // A frame the atlas lacks stays undrawn rather than showing frame 0.
    m_cloudFrame = cloud.setFrame(kCloudFrame);
    m_tailFrame = tail.setFrame(kTailFrame);
    cloud.alpha = 0;
    tail.alpha = 0;
}

ExchangePanel::~ExchangePanel()
{
    release();
}

void ExchangePanel::fill(const uint32_t (&needed)[kResourceCount], const DropContent& reward, const Level* level)
{
    // 1.
    text.hasCosts = anyNonZero(needed);
    text.hasYields = reward.kind != 0 || anyNonZero(reward.amounts);
    // 2. - 3. A label is laid out again only when its text changes, which
    // for the wants is when the stock crosses the price.
    if (text.hasCosts) {
        const velmara::String costs = costText(needed, 0, level, !text.hasYields);
        if (costs != m_costs) {
            m_costs = costs;
            text.costLabel.setText(m_costs);
            m_costSize = Tooltip::measure(text.costLabel, velmara::video::TextLabel::kUnboundedBox);
        }
    }
    if (text.hasYields) {
        const velmara::String yields = dropText(reward);
        if (yields != m_yields) {
            m_yields = yields;
            text.yieldLabel.setText(m_yields);
            m_yieldSize = Tooltip::measure(text.yieldLabel, velmara::video::TextLabel::kUnboundedBox);
        }
    }
    // 4. The arrow only stands between wants and reward.
    const Tooltip::Extent arrow = showsArrow() ? Tooltip::frameSize(text.arrow) : Tooltip::Extent{};
    int32_t width = text.hasCosts ? m_costSize.width : 0;
    int32_t height = text.hasCosts ? m_costSize.height : 0;
    if (showsArrow()) {
        width += arrow.width + 2 * kArrowGap;
        height = std::max(height, arrow.height);
    }
    if (text.hasYields) {
        width += m_yieldSize.width;
        height = std::max(height, m_yieldSize.height);
    }
    if (width > 0)
        contentWidth = width;
    if (height > 0)
        contentHeight = height;
    layout(speakerPoint);
}

void ExchangePanel::layout(const velmara::video::Point& speaker)
{
    speakerPoint = speaker;
    // 1. The tail's frame ends at its tip, the cloud's begins at the middle
    // of its left edge.
    tail.x = speaker.x;
    tail.y = speaker.y;
    cloud.x = speaker.x;
    cloud.y = speaker.y - kCloudLift;
    // 2. The cloud grows with its content, and in height by less.
    const Tooltip::Extent frame = m_cloudFrame ? Tooltip::frameSize(cloud) : Tooltip::Extent{};
    cloud.scaleX = 1.0f;
    cloud.scaleY = 1.0f;
    if (frame.width > 0) {
        const float width = float(frame.width);
        cloud.scaleX = std::max(1.0f, float(contentWidth + kCloudPadding) / width);
        cloud.scaleY = std::max(1.0f, float(frame.height) * cloud.scaleX / width);
    }
    // 3.
    placeContent();
}

void ExchangePanel::placeContent()
{
    const Tooltip::Extent frame = m_cloudFrame ? Tooltip::frameSize(cloud) : Tooltip::Extent{};
    const int32_t cloudWidth = velmara::ui::truncatePixels(float(frame.width) * cloud.scaleX);
    int32_t left = cloud.x + (cloudWidth - kRightRim - contentWidth) / 2;
    const int32_t top = cloud.y - contentHeight / 2;
    if (text.hasCosts) {
        text.costLabel.setPosition(left, top);
        left += m_costSize.width + kArrowGap;
    }
    if (showsArrow()) {
        placeCorner(text.arrow, left, top);
        left += Tooltip::frameSize(text.arrow).width + kArrowGap;
    }
    if (text.hasYields)
        text.yieldLabel.setPosition(left, top);
}

void ExchangePanel::show()
{
    showTimer = g_balance.ui.clouds.show_time;
}

void ExchangePanel::update(float dt)
{
    // 1.
    const auto& clouds = g_balance.ui.clouds;
    showTimer -= dt;
    if (showTimer > 0.0f)
        alpha = std::min(1.0f, alpha + fadeStep(dt, clouds.appear_time));
    else
        alpha = std::max(0.0f, alpha - fadeStep(dt, clouds.disappear_time));
    // 2. The labels keep their colour codes; only their alpha follows.
    const uint8_t shown = alphaOf(alpha);
    const uint32_t white = (uint32_t(shown) << 24) | 0x00FFFFFFu;
    cloud.alpha = shown;
    tail.alpha = shown;
    text.costLabel.setColor(white);
    if (text.hasYields) {
        text.arrow.alpha = shown;
        text.yieldLabel.setColor(white);
    }
    // 3.
    cloud.update(dt);
    tail.update(dt);
    text.arrow.update(dt);
    placeContent();
    if (text.hasCosts)
        text.costLabel.rebuild();
    if (text.hasYields)
        text.yieldLabel.rebuild();
}

void ExchangePanel::draw()
{
    if (alphaOf(alpha) == 0)
        return;
    if (m_tailFrame)
        velmara::ui::drawSprite(tail, nullptr);
    if (m_cloudFrame)
        velmara::ui::drawSprite(cloud, nullptr);
    if (text.hasCosts)
        velmara::ui::drawText(text.costLabel);
    if (showsArrow())
        velmara::ui::drawSprite(text.arrow, nullptr);
    if (text.hasYields)
        velmara::ui::drawText(text.yieldLabel);
}

void ExchangePanel::release()
{
    text.hasCosts = false;
    text.hasYields = false;
    text.costLabel.destroy();
    text.yieldLabel.destroy();
    m_costs = velmara::String();
    m_yields = velmara::String();
    m_costSize = Tooltip::Extent{};
    m_yieldSize = Tooltip::Extent{};
    cloud.init(nullptr);
    tail.init(nullptr);
    text.arrow.init(nullptr);
    text.arrowFrame = false;
    m_cloudFrame = false;
    m_tailFrame = false;
}

} // namespace ruvo
