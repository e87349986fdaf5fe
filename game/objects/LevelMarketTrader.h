// The market's own trader: one figure behind the counter who plays what the
// market does. At rest he breathes, counts his takings and calls out to
// the passers-by; at a ruined market he waves for help; after the repair
// he thanks the player; while a worker trades with him he trades; on a won
// level he celebrates. The market makes, updates, draws and deletes him.
#pragma once

#include "game/objects/BuildingFigure.h"

#include <cstdint>

namespace ruvo {

class LevelMarket;

enum TraderState : uint32_t {
    kTraderResting = kFigureResting,
    kTraderCalling = kFigureCalling,
    kTraderThanking = kFigureThanking,
    kTraderFinal = kFigureFinal,
    kTraderTrading = 4,
};

class LevelMarketTrader : public BuildingFigure {
public:
    // On the market's cell, resting, a random time into his first
    // animation so that the traders of several markets are not in step.
    LevelMarketTrader(uint32_t cell, LevelMarket* market);
    ~LevelMarketTrader() override;

    // Stands the trader on the spot of the new state, then chooses its
    // animation.
    void setState(uint32_t newState) override;
    // Behind the counter; further out, where he can be seen, while he
    // calls for help.
    StandingSpot spot() const override;
    // At rest he watches for the level's end; then his sprites.
    void update(float seconds) override;

    // The atlases of every trader: two of the body, then three of the
    // shadow.
    static KindAtlases& atlases();

protected:
    // Chooses and plays the next animation; endedName is the animation that
    // has just ended, or null. The name already playing is not restarted.
    void setAnimation(const char* endedName) override;

private:
    // The level lets a figure call for help now.
    bool mayCall() const;
    // A call: its animation and sound, and the level's pause before the
    // next figure's call.
    void call(const char* name, const char* sound);
    // Plays the animation and, when it starts, its sound at full volume.
    void playWithSound(const char* name, const char* sound);

    LevelMarket* m_market;  // not owned
};

} // namespace ruvo
