// The bonus timers of the main bar.
#include "game/ui/MiracleDropTimerShower.h"

#include "engine/ui/Drawing.h"
#include "engine/ui/Image.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Video.h"

namespace ruvo {

namespace {

constexpr float kFullTurn = 6.28318530717959f;

} // namespace

MiracleDropTimerShower::MiracleDropTimerShower(velmara::video::TextureAtlas* atlas) : sweep(atlas)
{
    // The icon is parented, then its own reference is released, so the child list keeps the only
    // one. setKind(0) sets the frames and takes the icon's size.
    icon = new velmara::ui::Image(atlas);
    velmara::ui::Widget::setParent(icon, this);
    icon->release();
    setKind(0);
}

MiracleDropTimerShower::~MiracleDropTimerShower() = default;

void MiracleDropTimerShower::setKind(int32_t value)
{
    kind = value;
    // Frames are paired by kind: kind 3 gives icon 92 and sweep 91.
    icon->frames[0] = iconFrame(value);
    icon->frames[1] = icon->frames[0];
    icon->updateAppearance();
    sweep.setFrame(sweepFrame(value));
    size = icon->size;
}

void MiracleDropTimerShower::draw()
{
    if (kind == 0 || !isVisible())
        return;
    velmara::ui::Widget::draw();
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    if (render == nullptr)
        return;
    const velmara::ui::Point at = getAbsolutePosition();
    sweep.x = at.x;
    sweep.y = at.y;
    sweep.alpha = velmara::ui::alphaByte(getEffectiveAlpha());
    // The sweep covers 0 to value * 2π over the icon at its absolute position, so a value of 0.25
    // draws a quarter turn.
    render->drawSpriteSector(sweep, 0.0f, value * kFullTurn);
}

} // namespace ruvo
