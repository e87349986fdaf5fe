// The panel of a shopping building's trades.
#pragma once

#include "engine/video/Sprite.h"

namespace ruvo {

class LevelBuilding;

// The ring itself is the sprite; the offers are drawn around it.
class TradePanel : public velmara::video::Sprite {
public:
    TradePanel() : Sprite(nullptr) {}

    bool isOpen() const { return building != nullptr; }
    // Opens on the building; nothing when it is open on it already.
    void open(LevelBuilding* target);
    void update(float) {}
    void draw() {}
    // With a building set: plays "sound/dialog_close.ogg" and forgets it.
    void close();

    // The building the panel trades with, not owned; null while closed.
    LevelBuilding* building = nullptr;
};

extern TradePanel* g_tradePanel;

} // namespace ruvo
