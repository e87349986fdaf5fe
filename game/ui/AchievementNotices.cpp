// The achievement notices: a medal, its title and the new-achievement
// header on a board that slides down from above the screen and back.
#include "game/ui/AchievementNotices.h"

#include "engine/sound/Sound.h"
#include "engine/ui/Drawing.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/StringTable.h"
#include "game/ui/WindowParts.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace ruvo {

namespace {

constexpr uint32_t kBackgroundFrame = 24;
constexpr uint32_t kRingFrame = 25;
constexpr int32_t kTextWidth = 258;
constexpr int32_t kTextHeight = 43;
constexpr uint32_t kTextAlignment = 0x44;
constexpr velmara::video::Point kHeaderOffset{-1, -8};
constexpr velmara::video::Point kIconPlace{10, 10};
constexpr velmara::video::Point kHeaderPlace{100, 10};
constexpr velmara::video::Point kTitlePlace{100, 53};
// The top of the first notice at rest.
constexpr int32_t kStackTop = 75;

// Both labels share a 258 by 43 box; the offset shifts the text inside that box, and the header
// uses (-1, -8).
void setUpText(velmara::video::TextLabel& label, velmara::video::Point offset)
{
    label.setBoxSize(kTextWidth, kTextHeight);
    label.setAlignment(kTextAlignment);
    label.setTextOffset(offset.x, offset.y);
}

// Gives the atlas only when it holds the frame, so the sprite is left without an atlas instead of
// showing a wrong picture.
velmara::video::TextureAtlas* withFrame(velmara::video::TextureAtlas* atlas, uint32_t frame)
{
    return hasFrame(atlas, frame) ? atlas : nullptr;
}

} // namespace

AchievementNotice::AchievementNotice()
    : background(nullptr), icon(nullptr), ring(nullptr), header(velmara::video::FontCache::get("fonts/plain40_tooltip")),
      title(velmara::video::FontCache::get("fonts/plain32bold"))
{
    setUpText(header, kHeaderOffset);
    setUpText(title, velmara::video::Point{0, 0});
    // The header's text is set once; the title changes with each start.
    header.setText(localize("new_achievement"));
}

void AchievementNotice::attach(velmara::video::TextureAtlas* common, velmara::video::TextureAtlas* medals)
{
    background.init(withFrame(common, kBackgroundFrame));
    background.setFrame(kBackgroundFrame);
    ring.init(withFrame(common, kRingFrame));
    ring.setFrame(kRingFrame);
    icon.init(medals);
}

void AchievementNotice::start(uint32_t id, int32_t place)
{
    char key[32];
    // Id 7 gives the key "achievement07_title".
    std::snprintf(key, sizeof(key), "achievement%02u_title", id);
    title.setText(localize(key));
    // A medal the atlas lacks is left out rather than shown as another's.
    icon.alpha = icon.setFrame(id) ? 255 : 0;
    // The notice shows for 3.3 seconds; update(0) lays the texts out before the first draw.
    time = kShowSeconds;
    slot = place;
    update(0.0f);
    velmara::sound::playSound(velmara::String("sound/achieve.ogg"), 1.0f, 0.0f, 0.0f);
}

void AchievementNotice::update(float dt)
{
    // Time only counts down while positive, so an idle notice stays at or below 0.
    if (time > 0.0f)
        time -= dt;
    background.update(dt);
    icon.update(dt);
    ring.update(dt);
    header.rebuild();
    title.rebuild();
}

velmara::video::Point AchievementNotice::place() const
{
    const velmara::video::AtlasFrame* frame = background.currentFrame();
    const float width = frame != nullptr ? float(frame->width) : 0.0f;
    const float height = frame != nullptr ? float(frame->height) : 0.0f;
    // The rest row is 75 plus one board height per slot; with boards 100 high, slot 1 rests at
    // 175.
    const float rest = float(kStackTop) + float(slot) * height;
    // The slides run on a quarter sine from just above the screen's top
    // edge to the resting place.
    float y = rest;
    // The slide in takes the first 0.4 seconds (time above 2.9): elapsed 0 gives sin 0, so y is
    // minus the height, just above the screen, and elapsed 0.4 gives sin 1, the rest row. The
    // slide out runs the same curve on the time left.
    if (time > kShowSeconds - kSlideSeconds)
        y = (rest + height) * std::sin((kShowSeconds - time) / kSlideSeconds * std::numbers::pi_v<float> / 2.0f) - height;
    else if (time < kSlideSeconds)
        y = (rest + height) * std::sin(time / kSlideSeconds * std::numbers::pi_v<float> / 2.0f) - height;
    const float target = float(velmara::ui::targetSize().width);
    // The board is centred across the target's width.
    return velmara::video::Point{velmara::ui::truncatePixels(target / 2.0f - width / 2.0f),
                                 velmara::ui::truncatePixels(y)};
}

void AchievementNotice::draw()
{
    const velmara::video::Point at = place();
    background.x = at.x;
    background.y = at.y;
    icon.x = at.x + kIconPlace.x;
    icon.y = at.y + kIconPlace.y;
    // The ring lies over the medal at the same corner.
    ring.x = icon.x;
    ring.y = icon.y;
    header.setPosition(at.x + kHeaderPlace.x, at.y + kHeaderPlace.y);
    title.setPosition(at.x + kTitlePlace.x, at.y + kTitlePlace.y);
    // The background goes first, then the medal, the ring and the texts on top.
    velmara::ui::drawSprite(background, nullptr);
    velmara::ui::drawSprite(icon, nullptr);
    velmara::ui::drawSprite(ring, nullptr);
    velmara::ui::drawText(header);
    velmara::ui::drawText(title);
}

AchievementNotices::AchievementNotices()
{
    // The pool owns both atlases and deletes them in its destructor; the notices only point at
    // them.
    m_common = velmara::video::loadAtlas("interface/common");
    m_medals = velmara::video::loadAtlas("interface/common2");
    for (AchievementNotice& notice : notices)
        notice.attach(m_common, m_medals);
}

AchievementNotices::~AchievementNotices()
{
    delete m_common;
    delete m_medals;
}

void AchievementNotices::show(uint32_t element)
{
    // The first idle notice takes the achievement, and its index becomes its slot in the stack;
    // when all four are busy the achievement is not shown.
    for (uint32_t i = 0; i < kCount; ++i) {
        if (!notices[i].isIdle())
            continue;
        // The gap only keeps allIdle false for half a second; show itself does not wait on it.
        gapTimer = kGapSeconds;
        // The profile counts its achievements from 0, their keys and medals
        // from 1.
        notices[i].start(element + 1, int32_t(i));
        return;
    }
}

bool AchievementNotices::allIdle() const
{
    if (gapTimer > 0.0f)
        return false;
    for (const AchievementNotice& notice : notices) {
        if (!notice.isIdle())
            return false;
    }
    return true;
}

void AchievementNotices::update(float dt)
{
    for (AchievementNotice& notice : notices)
        notice.update(dt);
    // The gap timer keeps falling below 0, and allIdle only tests whether it is above 0.
    gapTimer -= dt;
}

void AchievementNotices::draw()
{
    // Drawn from the last notice to the first, so a lower slot lies on top where boards overlap.
    for (uint32_t i = kCount; i-- > 0;) {
        if (!notices[i].isIdle())
            notices[i].draw();
    }
}

} // namespace ruvo
