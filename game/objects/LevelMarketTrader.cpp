// The market's trader.
#include "game/objects/LevelMarketTrader.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "game/level/Level.h"
#include "game/objects/LevelMarket.h"

#include <cstring>

namespace ruvo {

namespace {

constexpr StandingSpot kLandSpot{0.1f, 0.3f};
constexpr StandingSpot kFloatSpot{-0.1f, 0.1f};
constexpr StandingSpot kLandCallingSpot{0.9f, 0.1f};
constexpr StandingSpot kFloatCallingSpot{-0.55f, 0.65f};

constexpr float kCallVolume = 0.5f;

} // namespace

KindAtlases& LevelMarketTrader::atlases()
{
    static KindAtlases set{"units/trader1", "units/trader2", "units/trader_shadow1", "units/trader_shadow2",
                           "units/trader_shadow3"};
    return set;
}

// The base figure starts with two body atlases and the "idle1" animation; the resting state is set
// first so the spot and the first animation are chosen before the random advance below puts this
// trader out of step with the others.
LevelMarketTrader::LevelMarketTrader(uint32_t cell, LevelMarket* market)
    : BuildingFigure(cell, market, atlases(), 2, "idle1", 3), m_market(market)
{
    setState(kTraderResting);
    BuildingFigure::update(velmara::math::randomFloat());
}

LevelMarketTrader::~LevelMarketTrader() = default;

StandingSpot LevelMarketTrader::spot() const
{
    // A trader without a market stands on the land spots.
    const bool floating = m_market != nullptr && m_market->floating != 0;
    if (state == kTraderCalling)
        return floating ? kFloatCallingSpot : kLandCallingSpot;
    return floating ? kFloatSpot : kLandSpot;
}

void LevelMarketTrader::setState(uint32_t newState)
{
    state = newState;
    // The spot depends on the new state, so the state is stored before the figure is placed; a
    // calling trader steps out to the calling spot, and any path he was walking is dropped.
    placeAtSpot(spot());
    path.clear();
    setAnimation(nullptr);
}

void LevelMarketTrader::update(float seconds)
{
    // The level's end is watched only at rest, so a trader who is calling, thanking or trading
    // finishes that first.
    if (state == kTraderResting)
        watchLevelEnd();
    BuildingFigure::update(seconds);
}

bool LevelMarketTrader::mayCall() const
{
    // A figure not yet placed in a building or level may never call.
    const Level* level = building != nullptr ? building->level : nullptr;
    return level != nullptr && level->allowsHelpCall();
}

void LevelMarketTrader::call(const char* name, const char* sound)
{
    // An animation that is already playing is left alone, so its sound and the level's hint timer
    // are not set again.
    if (isPlaying(name))
        return;
    // Only reached after mayCall, which has checked the level; the level's hint timer is set to
    // its full pause.
    building->level->idleHintTimer = Level::kIdleHintTime;
    velmara::sound::playSound(velmara::String(sound), kCallVolume, 0.0f, 0.0f);
    play(name);
}

void LevelMarketTrader::playWithSound(const char* name, const char* sound)
{
    if (isPlaying(name))
        return;
    velmara::sound::playSound(velmara::String(sound), 1.0f, 0.0f, 0.0f);
    play(name);
}

void LevelMarketTrader::setAnimation(const char* endedName)
{
    // The end of the thanks returns the trader to rest, and the same call goes on to choose a
    // resting animation.
    if (state == kTraderThanking && endedName != nullptr && std::strcmp(endedName, "thanks") == 0)
        state = kTraderResting;
    // One random draw picks the animation by ranges, for example r = 0.8 with calls allowed plays
    // "idle2" with the first call, while r = 0.6 with calls forbidden plays "idle4".
    const float r = velmara::math::randomFloat();
    switch (state) {
    case kTraderResting:
        if (r > 0.5f && mayCall()) {
            if (r > 0.75f)
                call("idle2", "sound/trader_hey1.ogg");
            else
                call("idle3", "sound/trader_hey2.ogg");
        } else {
            play(r > 0.25f ? "idle4" : "idle1");
        }
        break;
    case kTraderCalling:
        // About a third of the draws call for help, when the level lets him; the rest split
        // between two idle animations.
        if (r > 0.66f && mayCall())
            call("ask_help", "sound/trader_hey1.ogg");
        else
            play(r > 0.33f ? "idle1" : "idle4");
        break;
    case kTraderThanking:
        playWithSound("thanks", "sound/worker_thanks.ogg");
        break;
    case kTraderFinal:
        // On a won level about three draws in ten replay the thanks, the rest the final
        // celebration.
        play(r < 0.3f ? "thanks" : "final");
        break;
    case kTraderTrading:
        playWithSound("trade", "sound/trader_trade.ogg");
        break;
    default:
        break;
    }
}

} // namespace ruvo
