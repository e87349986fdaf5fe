// The trade panel: the ring of a shop's offers, which turns a click on one
// the stock can pay into the building's next trade.
#include "game/ui/TradePanel.h"

#include "engine/input/Mouse.h"
#include "engine/ui/Drawing.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/ActionDesc.h"
#include "game/app/GameApp.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/level/LevelBuildingShopping.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/WindowParts.h"

#include <algorithm>
#include <cmath>

namespace ruvo {

namespace {

namespace mouse = velmara::input::mouse;
using velmara::video::TextLabel;

constexpr uint8_t kClick = mouse::EVENT_PRESS;
constexpr uint32_t kRingFrame = 10;
constexpr uint32_t kOfferFrame = 11;
constexpr uint32_t kDiscFrame = 12;
constexpr uint32_t kBoxTopFrame = 35;
constexpr uint32_t kArrowFrame = 43;
constexpr uint32_t kBoxFrame = 55;
constexpr uint32_t kFoodFrame = 47;
constexpr uint32_t kRockFrame = 49;
constexpr uint32_t kSandalFrame = 51;
constexpr uint32_t kWoodFrame = 53;
constexpr uint32_t kManaFrame = 54;
constexpr uint32_t kDiscBlend = 32;
constexpr uint8_t kRestShade = 175;
constexpr const char* kFont = "fonts/plain38_context";
// The amounts in the dark brown of the parchment texts, not the labels'
// white, which hardly shows on the cream card. The title reads dark on the
// light tint of an offer the stock pays and light on the dark brown of one
// it does not.
constexpr uint32_t kAmountColour = 0xFF422002u;
constexpr uint32_t kTitleOnLight = 0xFF422002u;
constexpr uint32_t kTitleOnDark = 0xFFFBF1D4u;
// The letters' ink sits above the middle of their line, which keeps room
// for accents over the capitals: the title stands this much lower, so that
// its letters sit in the middle of the piece.
constexpr int32_t kTitleDrop = 2;
// The frame at the centre, the disc and icon a little farther out.
constexpr int32_t kFrameRadius = 120;
constexpr int32_t kDiscRadius = 122;
constexpr int32_t kCloseRadius = 120;
constexpr float kStep = 3.14159265358979f / 6.0f;

// How one offer looks: what it asks for and gives, its disc and size.
struct OfferLook {
    uint32_t bit;
    uint32_t colour;
    float scale;
    ResourceIndex paid;
    uint32_t paidFrame;  // the disabled icon is the next frame
    ResourceIndex received;
    uint32_t receivedFrame;
};

constexpr uint32_t kSmall = 0xFFB1C4FFu;
constexpr uint32_t kLarge = 0xFF89FFCCu;
constexpr uint32_t kPrayer = 0xFF74BAFFu;
constexpr OfferLook kLooks[] = {
    {0x1, kSmall, 0.76f, kResourceFood, kFoodFrame, kResourceWood, kWoodFrame},
    {0x2, kSmall, 0.76f, kResourceRock, kRockFrame, kResourceWood, kWoodFrame},
    {0x4, kSmall, 0.76f, kResourceSandal, kSandalFrame, kResourceWood, kWoodFrame},
    {0x8, kLarge, 1.0f, kResourceFood, kFoodFrame, kResourceWood, kWoodFrame},
    {0x10, kLarge, 1.0f, kResourceRock, kRockFrame, kResourceWood, kWoodFrame},
    {0x20, kLarge, 1.0f, kResourceSandal, kSandalFrame, kResourceWood, kWoodFrame},
    {0x40, kPrayer, 0.76f, kResourceSandal, kSandalFrame, kResourceMana, kManaFrame},
    {0x80, kPrayer, 0.88f, kResourceSandal, kSandalFrame, kResourceMana, kManaFrame},
    {0x100, kPrayer, 1.0f, kResourceSandal, kSandalFrame, kResourceMana, kManaFrame},
};

// The look of a bit; the first one for a bit without a look of its own.
const OfferLook& lookOf(uint32_t bit)
{
    for (const OfferLook& look : kLooks) {
        if (look.bit == bit)
            return look;
    }
    return kLooks[0];
}

// The building's record of the offer; the default record when it has none.
const ActionDesc& descOf(const LevelBuildingShopping* building, uint32_t bit)
{
    const ActionDesc* desc = building != nullptr && bit != 0 ? building->getShopActionDesc(bit) : nullptr;
    return desc != nullptr ? *desc : *defaultActionDesc();
}

// The level's stock covers the price.
bool affordable(const ActionDesc& desc)
{
    if (g_level == nullptr)
        return false;
    for (unsigned i = 0; i < Level::kStockCount; ++i) {
        if (g_level->stock[i] < desc.cost[i])
            return false;
    }
    return true;
}

// The colour's red, green and blue scaled by factor; alpha kept.
uint32_t shaded(uint32_t colour, uint8_t factor)
{
    uint32_t result = colour;
    velmara::video::modulateColor(result, factor);
    return (result & 0x00FFFFFFu) | (colour & 0xFF000000u);
}

int32_t frameHeight(const velmara::video::Sprite& sprite)
{
    const velmara::video::AtlasFrame* frame = sprite.currentFrame();
    return frame != nullptr ? frame->height : 0;
}

int32_t frameWidth(const velmara::video::Sprite& sprite)
{
    const velmara::video::AtlasFrame* frame = sprite.currentFrame();
    return frame != nullptr ? frame->width : 0;
}

} // namespace

TradePanel::TradeOffer::TradeOffer() : frame(nullptr), disc(nullptr), icon(nullptr) {}

void TradePanel::TradeOffer::init(velmara::video::TextureAtlas* atlas)
{
    frame.init(atlas);
    frame.setFrame(kOfferFrame);
    disc.init(atlas);
    disc.setFrame(kDiscFrame);
    disc.blendMode = kDiscBlend;
    icon.init(atlas);
    icon.setFrame(kDiscFrame);
}

void TradePanel::TradeOffer::setAngle(float value)
{
    angle = value;
    frame.rotation = value;
}

TradePanel::TradePanel()
    : Sprite(velmara::video::loadAtlas("interface/ingame")), boxTop(atlases[0]), box(atlases[0]),
      title(velmara::video::FontCache::get(kFont)), paidIcon(atlases[0]), arrow(atlases[0]),
      receivedIcon(atlases[0]), paidLabel(velmara::video::FontCache::get(kFont)),
      receivedLabel(velmara::video::FontCache::get(kFont)), m_atlas(atlases[0])
{
    setFrame(kRingFrame);
    boxTop.setFrame(kBoxTopFrame);
    box.setFrame(kBoxFrame);
    paidIcon.setFrame(kFoodFrame);
    arrow.setFrame(kArrowFrame);
    receivedIcon.setFrame(kWoodFrame);
    for (TextLabel* label : {&title, &paidLabel, &receivedLabel})
        label->setAlignment(TextLabel::kAlignCenter | TextLabel::kAlignMiddle);
    paidLabel.setColor(kAmountColour);
    receivedLabel.setColor(kAmountColour);
    for (TradeOffer& offer : offers)
        offer.init(m_atlas);
}

TradePanel::~TradePanel()
{
    release();
    // The sprites keep only the pointer; none of them draws again.
    delete m_atlas;
}

uint32_t TradePanel::offerMask(const LevelBuildingShopping& target)
{
    uint32_t mask = target.getShopActions();
    const Level* level = g_level;
    // Fields, quarries and groves, in the order of the level's grades.
    const int32_t arable = level != nullptr ? level->maximumGrade[2] : 0;
    const int32_t quarry = level != nullptr ? level->maximumGrade[1] : 0;
    const int32_t grove = level != nullptr ? level->maximumGrade[3] : 0;
    if (arable == 0)
        mask &= ~(0x1u | 0x8u);
    if (quarry == 0)
        mask &= ~(0x2u | 0x10u);
    if (grove == 0)
        mask &= ~(0x4u | 0x20u);
    return mask;
}

void TradePanel::open(LevelBuildingShopping* target)
{
    // 1.
    if (target == nullptr || building == target)
        return;
    // 3. A shop with nothing to show opens nothing: an empty ring would
    // only wait for a click away while the map takes none.
    const uint32_t mask = offerMask(*target);
    if (mask == 0)
        return;
    building = target;
    chosenOffer = 0;
    hoveredOffer = nullptr;
    // 2. The centre on the screen, as for the action menu.
    const LevelPoint centre = target->getCenter();
    const LevelPoint camera = g_level != nullptr ? g_level->cameraOffset() : LevelPoint{0, 0};
    x = centre.x - camera.x;
    y = centre.y - camera.y;
    boxTop.x = box.x = x;
    boxTop.y = box.y = y;
    // 4.
    uint32_t next = 0;
    for (TradeOffer& offer : offers) {
        offer.bit = 0;
        while (next < std::size(g_tradeOfferBits) && offer.bit == 0) {
            if ((mask & g_tradeOfferBits[next]) != 0)
                offer.bit = g_tradeOfferBits[next];
            ++next;
        }
        offer.centreX = x;
        offer.centreY = y;
    }
    describe(false);
    // 5.
    openDelay = kOpenDelay;
    playInterfaceSound("sound/dialog_open.ogg");
    update(0.0f);
}

void TradePanel::update(float dt)
{
    // 1. The ring grows in; Escape puts it away first, as the action
    // menu's.
    if (building == nullptr)
        return;
    if (takeKeyEvent(kEscapeDown)) {
        close();
        return;
    }
    openDelay = std::max(0.0f, openDelay - dt);
    scaleX = 1.0f - 4.0f * openDelay;
    scaleY = scaleX;
    Sprite::update(dt);
    boxTop.update(dt);
    box.update(dt);
    // 2.
    const bool click = mouse::hasButtonEvent(kClick);
    const velmara::video::Point cursor = GameApp::cursorTargetPoint();
    // 3.
    const TradeOffer* previous = hoveredOffer;
    const bool wasEnabled = previous != nullptr && previous->isEnabled();
    hoveredOffer = nullptr;
    // 4, 5.
    const bool taken = placeOffers(click, cursor);
    // 6.
    if (click && !taken) {
        if (!ActionMenu::isWithin(x, y, cursor.x, cursor.y, kCloseRadius))
            close();
    }
    if (taken)
        mouse::removeButtonEvent(kClick);
    if (building == nullptr)
        return;
    // 7.
    const bool enabled = hoveredOffer != nullptr && hoveredOffer->isEnabled();
    if (hoveredOffer != previous || enabled != wasEnabled)
        describe(enabled);
    // 8.
    layoutBox();
}

bool TradePanel::placeOffers(bool click, const velmara::video::Point& cursor)
{
    uint32_t shown = 0;
    for (const TradeOffer& offer : offers)
        shown += offer.bit != 0 ? 1 : 0;
    const float start = ActionMenu::fanStart(shown, x);
    bool taken = false;
    for (uint32_t i = 0; i < kOfferSlots; ++i) {
        TradeOffer& offer = offers[i];
        offer.setAngle(start + static_cast<float>(i) * kStep);
        if (offer.bit == 0)
            continue;
        const bool payable = affordable(descOf(building, offer.bit));
        const velmara::video::Point rim = ActionMenu::onRing(offer.centreX, offer.centreY, kFrameRadius, offer.angle);
        const velmara::video::Point middle = ActionMenu::onRing(offer.centreX, offer.centreY, kDiscRadius, offer.angle);
        offer.frame.x = rim.x;
        offer.frame.y = rim.y;
        offer.disc.x = offer.icon.x = middle.x;
        offer.disc.y = offer.icon.y = middle.y;
        const OfferLook& look = lookOf(offer.bit);
        offer.icon.setFrame(look.paidFrame + (payable ? 0 : 1));
        offer.icon.scaleX = offer.icon.scaleY = look.scale;
        offer.colour = payable ? look.colour : kDisabledColour;
        const bool hovered = ActionMenu::isOnButton(offer.frame, offer.disc, cursor);
        offer.disc.color = payable && !hovered ? shaded(offer.colour, kRestShade) : offer.colour;
        offer.icon.color = payable && !hovered ? shaded(0xFFFFFFFFu, kRestShade) : 0xFFFFFFFFu;
        if (!hovered)
            continue;
        hoveredOffer = &offer;
        boxTop.color = offer.colour;
        // An offer the stock cannot pay takes the click too, and chooses
        // nothing.
        if (click && !taken) {
            taken = true;
            if (payable)
                chosenOffer = offer.bit;
        }
    }
    return taken;
}

void TradePanel::describe(bool enabled)
{
    const uint32_t bit = hoveredOffer != nullptr ? hoveredOffer->bit : 0;
    const ActionDesc& desc = descOf(building, bit);
    const OfferLook& look = lookOf(bit);
    const bool covered = affordable(desc);
    title.setText(localize(covered ? "market_trade" : "market_nores"));
    title.setColor(covered ? kTitleOnLight : kTitleOnDark);
    velmara::String paid(enabled ? "^I%1" : "^I^900%1");
    paid.arg(formatNumber(desc.cost[look.paid]));
    paidLabel.setText(paid);
    velmara::String received("^I%1");
    received.arg(formatNumber(desc.yield[look.received]));
    receivedLabel.setText(received);
    paidIcon.setFrame(look.paidFrame);
    receivedIcon.setFrame(look.receivedFrame);
}

void TradePanel::layoutBox()
{
    const int32_t quarter = frameWidth(box) / 4;
    const int32_t half = frameWidth(box) / 2;
    const int32_t line = paidLabel.lineStep();
    const int32_t top = y - 3 * line / 4;
    paidLabel.setBoxSize(half, line);
    paidLabel.setPosition(x - quarter - half / 2, top);
    receivedLabel.setBoxSize(half, line);
    receivedLabel.setPosition(x + quarter - half / 2, top);
    const int32_t iconY = top + line / 2 + 5 * frameHeight(paidIcon) / 8;
    paidIcon.x = x - quarter;
    receivedIcon.x = x + quarter;
    arrow.x = x;
    paidIcon.y = receivedIcon.y = arrow.y = iconY;
    // The title sits on the box's top piece, which its frame places above
    // the box. Its box is a whole line high, centred on the piece: a box of
    // the piece's height would cut the tops of the letters off.
    const velmara::video::AtlasFrame* piece = boxTop.currentFrame();
    const int32_t pieceWidth = piece != nullptr ? piece->width : 0;
    const int32_t pieceHeight = piece != nullptr ? piece->height : 0;
    const int32_t pieceLeft = piece != nullptr ? x + piece->offsetX : x;
    const int32_t pieceTop = piece != nullptr ? y + piece->offsetY : y;
    const int32_t titleHeight = std::max(pieceHeight, title.lineStep());
    title.setBoxSize(pieceWidth, titleHeight);
    title.setPosition(pieceLeft, pieceTop + (pieceHeight - titleHeight) / 2 + kTitleDrop);
    for (TextLabel* label : {&title, &paidLabel, &receivedLabel})
        label->rebuild();
}

void TradePanel::draw()
{
    if (building == nullptr)
        return;
    if (openDelay <= 0.0f && hoveredOffer != nullptr) {
        velmara::ui::drawSprite(boxTop, nullptr);
        velmara::ui::drawSprite(box, nullptr);
        velmara::ui::drawText(title);
        velmara::ui::drawSprite(paidIcon, nullptr);
        velmara::ui::drawSprite(arrow, nullptr);
        velmara::ui::drawSprite(receivedIcon, nullptr);
        velmara::ui::drawText(paidLabel);
        velmara::ui::drawText(receivedLabel);
    }
    velmara::ui::drawSprite(*this, nullptr);
    if (openDelay > 0.0f)
        return;
    for (const TradeOffer& offer : offers) {
        if (offer.bit == 0)
            continue;
        velmara::ui::drawSprite(offer.disc, nullptr);
        velmara::ui::drawSprite(offer.icon, nullptr);
        velmara::ui::drawSprite(offer.frame, nullptr);
    }
}

void TradePanel::close()
{
    if (building == nullptr)
        return;
    playInterfaceSound("sound/dialog_close.ogg");
    building = nullptr;
    hoveredOffer = nullptr;
}

void TradePanel::release()
{
    for (TextLabel* label : {&title, &paidLabel, &receivedLabel})
        label->destroy();
}

} // namespace ruvo
