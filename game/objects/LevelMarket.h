// The market, the shopping building at which workers trade food, rocks or
// sandals for wood with the market's trader; it stands on land or floats
// on the water, on a 2 x 2 footprint. The level places it intact or
// ruined: a ruined market offers only its repair (through the repair
// button of the repairable quest buildings), an intact one its six offers.
// The offers follow the balance anew while no trade runs, with the yields
// raised while the scales drop works; a trade keeps the offer it began
// with.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/level/LevelBuildingShopping.h"

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelMarketTrader;

class LevelMarket : public LevelBuildingShopping {
public:
    static constexpr uint32_t kRepair = 64;
    static constexpr uint32_t kMarketOffers = 63;  // bits 1 .. 32
    // Frames of "spring/market.tai" by stage: the back layer from 0 on
    // land and 4 on the water, the front layer (the stall, drawn over the
    // trader) from 8 and 12.
    static constexpr uint32_t kLandBack = 0;
    static constexpr uint32_t kFloatBack = 4;
    static constexpr uint32_t kLandFront = 8;
    static constexpr uint32_t kFloatFront = 12;

    // Built and intact at cell 0, with its trader; the building reader
    // places it and applies the level's grade and ruined state.
    explicit LevelMarket(bool floating = false);
    ~LevelMarket() override;

    // The market of a "building" element: "subtype" "float" is a market on
    // the water, any other text or none one on land; null for a null
    // element.
    static LevelMarket* create(const pugi::xml_node& element);

    // Adds "type" "market" and "subtype" "float" or "land", then the
    // building's attributes.
    bool save(pugi::xml_node& node) const override;
    // The repair button's state, the stall's tint, the trader's step while
    // no repair runs; then the building's step.
    void update(float seconds) override;
    // The offers follow the balance while no action runs; then the
    // building's step.
    void simulate(float seconds) override;
    // Layer 4: the trader's shadow; layer 8: the back, the trader and the
    // stall over him (the trader in front of a ruin).
    void draw(uint32_t layer) override;
    // 64 the repair, 512 the chosen offer's record.
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    // Ruined: the repair; intact: the trade.
    uint32_t getActionMask() const override;
    uint32_t getShopActions() const override;
    const ActionDesc* getShopActionDesc(uint32_t bit) const override;
    // The lives and their regrowth of the market's single grade record.
    void setGrade(uint32_t newGrade) override;
    // A repair starts from grade 0, without its button.
    void startAction(uint32_t bit) override;
    // The repair at its record's rate, the trade at the chosen offer's;
    // the trader trades while a trade runs.
    bool progressAction(uint32_t bit, float seconds) override;
    // A repair brings grade 1 and the trader's thanks; a trade's end lets
    // him rest.
    void completeAction() override;
    void setPosition(const LevelPoint& point) override;
    // The back, its shadow and the stall by the shown stage; the repair
    // button while ruined and not under repair.
    void refreshSprites() override;

    // The six offers anew from the balance, the yields times the scales'
    // benefit while that drop works.
    void refreshOffers();

    // The atlases of every market: the body, then the shadow.
    static KindAtlases& atlases();

    uint8_t floating;
    // The front layer and the two frames it fades between.
    velmara::video::Sprite stall{nullptr};
    uint32_t stallFrame = kLandFront;
    uint32_t stallNextFrame = kLandFront;
    // The records of the offer bits 1, 2, 4, 8, 16, 32 in that order.
    ActionDesc offers[6];
    LevelMarketTrader* trader = nullptr;  // owned

private:
    // Calls for help while ruined and idle, rests once repaired, and stops
    // trading once no trade runs (a cancelled one too).
    void keepTraderState();

    KindAtlases::Share m_share;
};

} // namespace ruvo
