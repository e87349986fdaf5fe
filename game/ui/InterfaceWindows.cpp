// The small behaviours of the game's windows that the game step relies on.
#include "engine/filesystem/File.h"
#include "engine/filesystem/Providers.h"
#include "engine/sound/Sound.h"
#include "game/level/ScenarioEvent.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/Video.h"
#include "engine/video/TextureAtlas.h"
#include "game/objects/LevelDrop.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "game/ui/Comics.h"
#include "game/ui/CursorPresenter.h"
#include "game/ui/DropLabels.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/SelectionMarker.h"
#include "game/ui/TradePanel.h"

namespace ruvo {

namespace {

void playCloseSound()
{
    velmara::sound::playSound(velmara::String("sound/dialog_close.ogg"), 1.0f, 0.0f, 0.0f);
}

} // namespace

void DropLabels::reset()
{
    for (DropLabel& label : labels)
        label = DropLabel{};
}

void DropLabels::add(LevelDrop* drop)
{
    if (drop == nullptr)
        return;
    // The label's flight comes with the labels themselves; until then a
    // resource drop's label ends as soon as it starts.
    if (drop->content.kind == 0)
        drop->placeAt(0.0f, 0.0f, velmara::video::Point{drop->sprite.x, drop->sprite.y});
    drop->released = true;
}

void DropLabels::update(float seconds)
{
    for (DropLabel& label : labels) {
        if (label.time <= 0.0f)
            continue;
        label.time -= seconds;
        if (label.time < 0.0f)
            label.time = 0.0f;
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

void SelectionMarker::update(const LevelObject* current, uint32_t colour, float dt)
{
    object = current;
    color = colour;
    phase += dt;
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

CursorPresenter::CursorPresenter(const char* cursorsAtlas, const char*)
{
    // The atlas is loaded by its base name.
    velmara::String name(cursorsAtlas != nullptr ? cursorsAtlas : "");
    int dot = name.find(".tai");
    if (dot >= 0)
        name = velmara::String(name.c_str(), static_cast<unsigned>(dot));
    m_cursors = velmara::video::TextureAtlas::load(name.c_str(), nullptr);
    if (m_cursors != nullptr)
        m_sprite = new velmara::video::Sprite(m_cursors);
}

CursorPresenter::~CursorPresenter()
{
    delete m_sprite;
    delete m_cursors;
}

void CursorPresenter::draw()
{
    if (systemCursor != 0 || last.shown == 0 || m_sprite == nullptr || velmara::video::g_render2D == nullptr)
        return;
    velmara::video::g_render2D->drawSprite(*m_sprite, nullptr);
}

void CursorPresenter::update(float, CursorState* state)
{
    if (state != nullptr)
        last = *state;
    ++updates;
    if (m_sprite == nullptr)
        return;
    // One frame per cursor kind; a kind the atlas lacks shows the plain one.
    if (last.kind < 0 || !m_sprite->setFrame(static_cast<uint32_t>(last.kind)))
        m_sprite->setFrame(0);
    m_sprite->x = last.x;
    m_sprite->y = last.y;
}

} // namespace ruvo
