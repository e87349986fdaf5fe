// The dialog bubble: finding a dialog's lines and speakers in the string
// table, the two sides of the layout, the click that goes on, and the close.
#include "game/ui/DialogBubble.h"

#include "engine/core/String.h"
#include "engine/ui/MouseEvents.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/IRender2D.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/StringTable.h"
#include "game/level/ScenarioEvent.h"
#include "game/ui/WindowParts.h"

#include <cstdio>
#include <cstring>

namespace ruvo {

namespace {

// Where the portrait stands: lower in a one-sided dialog.
constexpr int32_t kPortraitX = 116;
// The two-sided layout stands 100 pixels higher than the one-sided one.
constexpr int32_t kOneSidedY = 665;
constexpr int32_t kTwoSidedY = 565;
// The bubble from the portrait and the text from the bubble, on each side.
constexpr int32_t kBubbleLeftX = 58;
// The right-side offset is negative so the mirrored bubble extends left of its portrait. On a
// 1366-wide target the right portrait stands at x 1250 and its bubble at 858; on the left the
// portrait is at 116 and the bubble at 174.
constexpr int32_t kBubbleRightX = -392;
constexpr int32_t kBubbleY = 25;
constexpr int32_t kTextLeftX = 20;
constexpr int32_t kTextRightX = 0;
// In a one-sided dialog the bubble stands at y 690 and the text at 616.
constexpr int32_t kTextY = -74;
// Lines of the text 3 pixels closer than the font's line height.
constexpr int32_t kExtraLineSpacing = -3;

const velmara::NameTable::TextRecord* findLine(const velmara::String& lineKey)
{
    if (g_strings == nullptr)
        return nullptr;
    const velmara::NameTable::Node* node = g_strings->table.find(lineKey.c_str());
    // The node's value is taken as the line's text record.
    return node != nullptr ? static_cast<const velmara::NameTable::TextRecord*>(node->value) : nullptr;
}

} // namespace

// The index is both the lookup priority in findSpeakerKey and the portrait frame offset:
// "indi_ana" (index 2) uses frame 17.
const char* const DialogBubble::kSpeakers[kSpeakerCount] = {"leader",    "luche_zara", "indi_ana", "fimi_am",
                                                            "podha_lim", "indus",      "bandit",   "ghost_leader"};

DialogBubble::DialogBubble()
    : portrait(nullptr), bubble(nullptr), text(velmara::video::FontCache::get("fonts/plain32bold"))
{
    m_atlas = velmara::video::TextureAtlas::load("interface/common", nullptr);
    portrait.init(m_atlas);
    bubble.init(m_atlas);
    // The setFrame results are kept so that draw can skip a sprite whose frame could not be set.
    m_portraitFrame = portrait.setFrame(kFirstPortraitFrame);
    m_bubbleFrame = bubble.setFrame(kBubbleFrame);
    text.setColor(kTextColour);
    text.setBoxSize(kTextWidth, kTextHeight);
    text.setAlignment(velmara::video::TextLabel::kAlignCenter | velmara::video::TextLabel::kAlignMiddle);
    text.setSpacing(0, kExtraLineSpacing);
    text.setWordWrap();
}

DialogBubble::~DialogBubble()
{
    releaseParts();
}

velmara::String DialogBubble::lineKey(const char* dialogKey, int32_t lineNumber, uint32_t speakerIndex)
{
    velmara::String result("%1_%2_%3");
    char number[16];
    std::snprintf(number, sizeof(number), "%d", lineNumber);
    result.arg(dialogKey != nullptr ? dialogKey : "").arg(number, 2, '0');
    result.arg(speakerIndex < kSpeakerCount ? kSpeakers[speakerIndex] : "");
    return result;
}

uint32_t DialogBubble::findSpeakerKey(const char* dialogKey, int32_t lineNumber)
{
    // When several speakers have the same line, the one with the lowest index wins.
    for (uint32_t s = 0; s < kSpeakerCount; ++s) {
        if (findLine(lineKey(dialogKey, lineNumber, s)) != nullptr)
            return s;
    }
    return kSpeakerCount;
}

void DialogBubble::show(const velmara::String& dialogKey, bool sides)
{
    // A longer key could not reach the scenario when the dialog closes.
    if (dialogKey.length() > kMaxKeyLength)
        return;
    // Both checks come before any field is touched, so a refused key leaves the open dialog
    // unchanged.
    const uint32_t first = findSpeakerKey(dialogKey.c_str(), 1);
    if (first == kSpeakerCount)
        return;
    // Clearing the buffer before the copy leaves a terminator after at most 31 characters in the
    // 64-byte key.
    std::memset(key, 0, sizeof(key));
    std::memcpy(key, dialogKey.c_str(), dialogKey.length());
    keyLength = static_cast<int32_t>(dialogKey.length());
    // The first line's speaker is the left side for the whole dialog; onRight compares every later
    // speaker with it.
    firstSpeaker = static_cast<int32_t>(first);
    speaker = firstSpeaker;
    line = 1;
    // twoSided must be set before buildLine, which reads it for the anchor and the side.
    twoSided = sides;
    buildLine(1, first);
    playInterfaceSound("sound/dialog_open.ogg");
}

void DialogBubble::buildLine(int32_t lineNumber, uint32_t speakerIndex)
{
    line = lineNumber;
    speaker = static_cast<int32_t>(speakerIndex);
    const velmara::NameTable::TextRecord* record = findLine(lineKey(key, lineNumber, speakerIndex));
    // A line the table lacks shows empty text.
    text.setText(record != nullptr ? record->text : velmara::String());
    text.rebuild();
    // A frame the atlas lacks is left out rather than drawn as frame 0.
    m_portraitFrame = portrait.setFrame(kFirstPortraitFrame + speakerIndex);

    const int32_t anchorY = twoSided ? kTwoSidedY : kOneSidedY;
    const bool right = onRight();
    // The right side is measured from the render target's right edge.
    portrait.x = right ? g_renderTargetWidth - kPortraitX : kPortraitX;
    portrait.y = anchorY;
    portrait.setMirrored(right);
    bubble.x = portrait.x + (right ? kBubbleRightX : kBubbleLeftX);
    bubble.y = portrait.y + kBubbleY;
    bubble.setMirrored(right);
    text.setPosition(bubble.x + (right ? kTextRightX : kTextLeftX), bubble.y + kTextY);
}

void DialogBubble::advance()
{
    // Lines must run without gaps; the first missing number ends the dialog.
    const uint32_t next = findSpeakerKey(key, line + 1);
    if (next == kSpeakerCount) {
        close();
        return;
    }
    buildLine(line + 1, next);
}

void DialogBubble::update(float dt)
{
    if (!isOpen())
        return;
    portrait.update(dt);
    bubble.update(dt);
    text.rebuild();
    // Taking the press consumes it, so one click advances exactly one line.
    if (velmara::ui::takeButtonEvent(velmara::ui::LEFT_PRESS)) {
        advance();
    }
}

void DialogBubble::update(float dt, velmara::ui::Point)
{
    update(dt);
}

void DialogBubble::draw()
{
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    if (!isOpen() || render == nullptr)
        return;
    // The text is drawn even when neither sprite has a frame.
    if (m_portraitFrame)
        render->drawSprite(portrait, nullptr);
    if (m_bubbleFrame)
        render->drawSprite(bubble, nullptr);
    render->drawText(text);
}

void DialogBubble::close()
{
    if (isOpen()) {
        playInterfaceSound("sound/dialog_close.ogg");
        // The event carries the key, so it must be posted before forget clears the key.
        postScenarioEvent(ScenarioEvent(kEventDialogClose, key));
    }
    forget();
}

void DialogBubble::forget()
{
    std::memset(key, 0, sizeof(key));
    // A zero keyLength is what makes isOpen false; the sprites, text and atlas are kept for the
    // next show.
    keyLength = 0;
    firstSpeaker = 0;
    line = 0;
    speaker = 0;
}

void DialogBubble::releaseParts()
{
    text.destroy();
    // The sprites drop the atlas before it is deleted, and the cleared flags make draw skip them.
    // A second call only deletes a null pointer.
    portrait.init(nullptr);
    bubble.init(nullptr);
    m_portraitFrame = false;
    m_bubbleFrame = false;
    delete m_atlas;
    m_atlas = nullptr;
}

} // namespace ruvo
