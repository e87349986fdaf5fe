// The arable field: a production building on a 2 x 2 footprint whose cycle
// is a small farming year. Its farmer sows up to three plots, the wheat
// grows, ripens and is mown, then the mill at the field's back turns once
// and the cycle's yield goes into the stored output. The cycle lasts as
// long as its animations: of the kind's "dropN" records only the yield
// counts. Three body layers stand round the plots: the back (first), the
// front (second) and the side (third), each with its shadow.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/objects/GradeFlags.h"
#include "game/objects/LevelProductionBuildings.h"

#include <cstdint>

namespace ruvo {

class LevelArableFarmer;

enum FieldState : uint32_t {
    kFieldSowing = 0,
    kFieldGrowing = 1,
    kFieldRipening = 2,
    kFieldMowing = 3,
    kFieldMilling = 4,
    kFieldIdle = 5,
};

// One plot of the field: its green and its ripe wheat with their shadows.
// The alphas carry its look.
struct ArablePlot {
    void init(velmara::video::TextureAtlas* wheatAtlas, velmara::video::TextureAtlas* shadowAtlas);
    void setPosition(const LevelPoint& point);
    // Advances every sprite, the green wheat last; whether its animation
    // ended.
    bool update(float seconds);
    void setTint(uint32_t color);
    // Both wheat sprites (and their shadows) to nothing.
    void clear();

    velmara::video::Sprite wheat{nullptr};
    velmara::video::Sprite ripeWheat{nullptr};
    velmara::video::Sprite wheatShadow{nullptr};
    velmara::video::Sprite ripeWheatShadow{nullptr};
};

// A body layer of the field with its shadow; both show its frames.
struct ArableLayer {
    velmara::video::Sprite sprite{nullptr};
    velmara::video::Sprite shadow{nullptr};
    FramePair frames;
};

class LevelArable : public LevelProductionBuilding {
public:
    static constexpr uint32_t kPlotCount = 3;
    static const Kind s_kind;

    explicit LevelArable(uint32_t cell = 0);
    // Deletes the farmer.
    ~LevelArable() override;

    void update(float seconds) override;
    // The layers, the plots, the flags and the farmer round the mill.
    void draw(uint32_t layer) override;
    void setPosition(const LevelPoint& point) override;
    // The frames of the shown stage on the ground, the mill and every
    // layer; the farmer rests on an intact field, calls for help on a
    // ruined one.
    void refreshSprites() override;
    // The grade flags, and a built field idle.
    void refreshFlags() override;

    void setFieldState(uint32_t newState);
    // How many plots the grade works: one to three.
    uint32_t plotsWorked() const;

    // The atlases of every field: body, body shadow, wheat, wheat shadow,
    // mill, mill shadow.
    static KindAtlases& atlases();

    ArableLayer layers[3];
    GradeFlags flags;
    ArablePlot plots[kPlotCount];
    uint32_t fieldState = kFieldRipening;
    LevelArableFarmer* farmer = nullptr;  // owned
    float ripenTimer = 0.0f;

protected:
    bool isProductionIdle() const override { return fieldState == kFieldIdle; }
    void setProductionIdle(bool entryActions) override;
    void startCycle() override { setFieldState(kFieldSowing); }
    void stepCycle(float seconds) override;
    BuildingFigure* figure() const override;
    void stepWorker(float seconds) override;

private:
    uint32_t tint() const;
    bool plotShown(uint32_t plot) const;
    void playMill(const char* name, bool loop);
    void setRipeFrames();

    KindAtlases::Share m_share;
};

} // namespace ruvo
