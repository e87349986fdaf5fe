// The progress and lives panel of level objects.
#include "game/ui/ObjectInfoPanel.h"

#include "engine/ui/Image.h"
#include "engine/ui/Progess.h"
#include "game/level/ObjectAtlases.h"
#include "game/ui/WindowParts.h"

namespace ruvo {

namespace {

constexpr uint32_t kImageFrame = 30;
constexpr uint32_t kProgressFrame = 31;
constexpr uint32_t kLivesFrame = 32;
// Far off any screen: nothing of the panel reacts to the cursor.
constexpr velmara::ui::Point kNoCursor{-100000, -100000};

} // namespace

ObjectInfoPanel::ObjectInfoPanel(bool progressLook)
{
    velmara::video::TextureAtlas* atlas = objectAtlas("interface/ingame.tai");
    image = addImage(this, atlas, kImageFrame, velmara::ui::Point{0, 0});
    bar = new velmara::ui::Progess(atlas);
    bar->frames[0] = progressLook ? kProgressFrame : kLivesFrame;
    bar->frames[1] = bar->frames[0];
    bar->updateAppearance();
    bar->setPosition(velmara::ui::Point{2, 1});
    velmara::ui::Widget::setParent(bar, image);
    // The image holds the bar's reference now.
    bar->release();
}

ObjectInfoPanel::~ObjectInfoPanel() = default;

void ObjectInfoPanel::setValue(velmara::ui::Point point, float newValue)
{
    // Not-a-number counts as no progress.
    float shown = newValue > 0.0f ? newValue : 0.0f;
    shown = shown < 1.0f ? shown : 1.0f;
    bar->value = shown;
    setPosition(velmara::ui::Point{point.x + kOffsetX, point.y + kOffsetY});
}

void ObjectInfoPanel::update(float dt)
{
    velmara::ui::Window::update(dt, kNoCursor);
}

void ObjectInfoPanel::draw()
{
    velmara::ui::Window::draw();
}

float ObjectInfoPanel::value() const
{
    return bar->value;
}

} // namespace ruvo
