// The quarry: a production building on a 2 x 2 footprint whose crane
// lifts a block of rock each cycle while its mason hacks at the face. The
// picture is two body layers round the crane (lower behind it, upper in
// front), each with its shadow, over the ground of the dug plot; it grows
// band by band with the grade and cross-fades between bands while a
// construction runs.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/objects/GradeFlags.h"
#include "game/objects/LevelProductionBuildings.h"

#include <cstdint>

namespace ruvo {

class LevelQuarryMason;

enum CraneState : uint32_t {
    kCraneWaiting = 0,
    kCraneWorking = 1,
    kCraneIdle = 2,
};

// A body layer: its picture and its shadow show the same frames.
struct QuarryLayer {
    velmara::video::Sprite body{nullptr};
    velmara::video::Sprite shadow{nullptr};
    FramePair frames;
};

class LevelQuarry : public LevelProductionBuilding {
public:
    static constexpr uint32_t kGroundFrame = 20;
    static const Kind s_kind;

    explicit LevelQuarry(uint32_t cell = 0);
    // Deletes the mason and the crane.
    ~LevelQuarry() override;

    void update(float seconds) override;
    // The layers, the flags and the crane round the base's sprites, the
    // mason between the crane's shadow and the upper layer.
    void draw(uint32_t layer) override;
    void setPosition(const LevelPoint& point) override;
    // The frames of the shown stage on every layer and the crane; the
    // mason rests on an intact quarry, calls for help on a ruined one.
    void refreshSprites() override;
    // The grade flags, and a built quarry's crane at rest.
    void refreshFlags() override;
    // Drops start from the cell left of the reference cell.
    uint32_t getPositionIndex() const override;

    void setCraneState(uint32_t newState);
    // Seconds of the crane's work animation at the grade; 0 without one.
    float workAnimationLength() const;
    // The flags the quarry flies now.
    uint32_t shownFlags() const;

    // The atlases of every quarry: body, shadow, flags, the four crane
    // atlases, then the crane's seven shadow atlases.
    static KindAtlases& atlases();

    QuarryLayer lower;
    QuarryLayer upper;
    GradeFlags flags;
    velmara::video::Sprite* crane = nullptr;        // owned
    velmara::video::Sprite* craneShadow = nullptr;  // owned
    FramePair craneFrames;
    uint32_t craneState = kCraneIdle;
    LevelQuarryMason* mason = nullptr;  // owned
    float craneTimer = 0.0f;

protected:
    bool isProductionIdle() const override { return craneState == kCraneIdle; }
    void setProductionIdle(bool entryActions) override;
    void startCycle() override { setCraneState(kCraneWaiting); }
    // The crane waits out the cycle less its work, then works.
    void stepCycle(float seconds) override;
    BuildingFigure* figure() const override;
    void stepWorker(float seconds) override;

private:
    // The suffix digit of the crane's animations at the grade.
    uint32_t craneSet() const;
    void playCrane(const char* prefix, bool loop);
    void tintLayers(uint32_t color);

    KindAtlases::Share m_share;
};

} // namespace ruvo
