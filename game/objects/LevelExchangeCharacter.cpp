// The characters a worker talks with: their cloud, their talk and their
// leaving.
#include "game/objects/LevelExchangeCharacter.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/Video.h"
#include "game/level/SpriteDrawing.h"

#include <string>

namespace ruvo {

namespace {

// Half the sum of the column step (60, 15) and the row step (-28, 35):
// from a cell's point to its middle.
constexpr int32_t kCellMiddleX = 16;
constexpr int32_t kCellMiddleY = 25;
constexpr float kFadeLength = 1.0f - LevelExchangeCharacter::kFadeStart;

velmara::video::Sprite* makeSprite(const KindAtlases::Share& share, ExchangeCharacterKind::Atlases run)
{
    constexpr uint32_t most = LevelExchangeCharacter::kAtlasesAtMost;
    velmara::video::TextureAtlas* atlases[most] = {};
    const uint32_t count = run.count < most ? run.count : most;
    for (uint32_t i = 0; i < count; ++i)
        atlases[i] = share.get(run.first + i);
    return new velmara::video::Sprite(count, atlases);
}

} // namespace

LevelExchangeCharacter::LevelExchangeCharacter(uint32_t cell, IntPoint direction_, const ExchangeCharacterKind& kind)
    : LevelExchanger(cell, direction_, *kind.balance), m_kind(kind), m_share(kind.atlases())
{
    mainSprite = makeSprite(m_share, kind.main);
    extraSprite = makeSprite(m_share, kind.extra);
    m_emitterLoaded = emitter.load(velmara::String(kind.emitter));
    applySettings();
    playIdle();
    // On its cell until the level positions it.
    moveToCell(cell);
}

void LevelExchangeCharacter::setPosition(const LevelPoint& point)
{
    const LevelPoint feet{point.x - kCellMiddleX, point.y - kCellMiddleY};
    LevelExchanger::setPosition(feet);
    emitter.position = velmara::Vector2{float(feet.x), float(feet.y)};
}

const char* LevelExchangeCharacter::facingSuffix() const
{
    if (direction.x < 0)
        return "_left";
    return direction.x == 0 ? "_down" : "_right";
}

void LevelExchangeCharacter::playFaced(const char* name, bool loop)
{
    const std::string faced = std::string(name) + facingSuffix();
    mainSprite->playAnimation(faced.c_str(), 1.0f, loop);
    extraSprite->playAnimation(faced.c_str(), 1.0f, loop);
}

void LevelExchangeCharacter::playIdle()
{
    // Each idle plays once; its end brings the next one.
    static const char* const kIdles[] = {"idle", "idle2", "idle3"};
    playFaced(kIdles[velmara::math::randomInt(3)], false);
}

void LevelExchangeCharacter::setAlpha(uint8_t alpha)
{
    mainSprite->alpha = alpha;
    extraSprite->alpha = alpha;
}

void LevelExchangeCharacter::setTalking(bool on)
{
    talking = on;
    emitter.active = on ? 1 : 0;
    emitter.age = 0.0f;
    emitter.spawnAccumulator = 0.0f;
    if (on && m_emitterLoaded && (emitter.flags & velmara::particlesystem::Emitter::kPrewarm) != 0)
        emitter.prewarm();
}

void LevelExchangeCharacter::update(float seconds)
{
    LevelExchanger::update(seconds);
    panel.fill(action.cost, reward, level);
    const velmara::video::Point speaker{mainSprite->x, mainSprite->y - kPanelLift};
    if (speaker.x != panel.speakerPoint.x || speaker.y != panel.speakerPoint.y)
        panel.layout(speaker);
    // Once he has made his exchange he is on his way out: his cloud only
    // fades.
    if (level != nullptr && !decoration && !disabled && !replaced)
        watchStock();
    panel.update(seconds);
    if (m_emitterLoaded)
        emitter.update(seconds);
    if (!mainSprite->isPlaying())
        playIdle();
}

void LevelExchangeCharacter::watchStock()
{
    bool covered = true;
    for (uint32_t i = 0; i < kResourceCount; ++i)
        covered = covered && level->stock[i] >= action.cost[i];
    const bool becameAffordable = covered && !affordable;
    affordable = covered;
    if (becameAffordable && !actionRunning) {
        velmara::sound::playSound(velmara::String("sound/dialog_open.ogg"), 1.0f, 0.0f, 0.0f);
        panel.show();
    }
    const bool playing = level->state == kLevelWaitingForOrder || level->state == kLevelRunning;
    if (level->hoverObject == this && playing && !actionRunning)
        panel.show();
}

void LevelExchangeCharacter::draw(uint32_t layer)
{
    LevelExchanger::draw(layer);
    if (layer == kLayerPostEffect && m_emitterLoaded && velmara::video::g_render2D != nullptr)
        velmara::video::g_render2D->drawEmitter(emitter);
    // His price is read over whatever stands or walks in front of him.
    if (layer == kLayerOverMap)
        panel.draw();
}

bool LevelExchangeCharacter::progressAction(uint32_t bit, float seconds)
{
    // Only his own talk moves him: a co-worker who comes by after it
    // ended would otherwise bring him back into view.
    if (actionRunning && bit == actionBit) {
        const float p = actionProgress;
        if (p >= m_kind.talkStart && p < kFadeStart && !talking)
            setTalking(true);
        float fade = 1.0f;
        if (p >= kFadeStart) {
            fade = (1.0f - p) / kFadeLength;
            if (talking)
                setTalking(false);
        }
        setAlpha(alphaOf(fade));
        if (!dialogStarted) {
            dialogStarted = true;
            playFaced("dialog", true);
            velmara::sound::playSound(velmara::String(m_kind.talkSound), 1.0f, 0.0f, 0.0f);
        }
    }
    return LevelExchanger::progressAction(bit, seconds);
}

void LevelExchangeCharacter::completeAction()
{
    LevelExchanger::completeAction();
    // Gone from the map at once; the level takes him out once his reward
    // is out.
    replaced = true;
    setAlpha(0);
    if (talking)
        setTalking(false);
}

void LevelExchangeCharacter::cancelAction()
{
    LevelExchanger::cancelAction();
    dialogStarted = false;
    if (talking)
        setTalking(false);
    setAlpha(255);
    playIdle();
}

} // namespace ruvo
