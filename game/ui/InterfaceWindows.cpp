// The small behaviours of the game's windows that the game step relies on.
#include "engine/filesystem/File.h"
#include "engine/filesystem/Providers.h"
#include "engine/sound/Sound.h"
#include "game/level/ScenarioEvent.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/Video.h"
#include "engine/video/TextureAtlas.h"
#include "game/ui/AchievementNotices.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "game/ui/Comics.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/TradePanel.h"

namespace ruvo {

namespace {

void playCloseSound()
{
    velmara::sound::playSound(velmara::String("sound/dialog_close.ogg"), 1.0f, 0.0f, 0.0f);
}

} // namespace

bool AchievementNotices::allBusy() const
{
    for (const AchievementNotice& notice : notices) {
        if (notice.showTime <= 0.0f)
            return false;
    }
    return true;
}

bool AchievementNotices::show(int32_t element)
{
    for (AchievementNotice& notice : notices) {
        if (notice.showTime > 0.0f)
            continue;
        notice.element = element;
        notice.showTime = kShowSeconds;
        notice.alpha = 0.0f;
        notice.fadeSpeed = 4.0f;
        notice.onShow(true);
        gapTimer = kGapSeconds;
        return true;
    }
    return false;
}

void AchievementNotices::update(float seconds)
{
    if (gapTimer > 0.0f) {
        gapTimer -= seconds;
        if (gapTimer < 0.0f)
            gapTimer = 0.0f;
    }
    for (AchievementNotice& notice : notices) {
        if (notice.showTime <= 0.0f)
            continue;
        notice.showTime -= seconds;
        if (notice.showTime <= 0.0f) {
            notice.showTime = 0.0f;
            notice.element = -1;
            notice.fadeSpeed = -4.0f;
            notice.onShow(false);
        }
        notice.update(seconds, velmara::ui::NO_CURSOR);
    }
}

void AchievementNotices::draw()
{
    for (AchievementNotice& notice : notices) {
        notice.draw();
    }
}

void TradePanel::open(LevelBuilding* target)
{
    building = target;
}

void TradePanel::close()
{
    if (building == nullptr)
        return;
    playCloseSound();
    building = nullptr;
}

void ObjectHint::hide()
{
    active = false;
    targetObject = nullptr;
    targetDrop = nullptr;
}

void ObjectHint::update(float dt)
{
    constexpr float kRate = 2.0f;
    alpha += (active ? kRate : -kRate) * dt;
    alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
}

void setScreenRects()
{
    g_ceremonialAreaRects[0] = AreaRect{230, 270, 400, 670};
    g_ceremonialAreaRects[1] = AreaRect{400, 200, 580, 670};
    g_ceremonialAreaRects[2] = AreaRect{820, 250, 980, 670};
    g_ceremonialAreaRects[3] = AreaRect{980, 180, 1150, 670};
    g_ceremonialAreaRects[4] = AreaRect{580, 80, 820, 670};
    g_worldMapRect = AreaRect{180, 0, 530, 60};
}

bool Comics::load(const velmara::String& path)
{
    velmara::filesystem::File* file = velmara::filesystem::findFile(path);
    if (file == nullptr)
        return false;
    frameCount = 0;
    frame = 0;
    started = false;
    ended = false;
    return true;
}

void Comics::advance()
{
    if (!started) {
        started = true;
        frame = 0;
    } else {
        ++frame;
    }
    if (frame >= frameCount)
        ended = true;
}

void Comics::update(float)
{
    if (frame >= frameCount)
        ended = true;
}

} // namespace ruvo
