// The pulsing pointer with which the scenario shows the player what to do
// next: over an object (or the hinted button of its open action menu), over
// a drop, or at a fixed point of the level.
#pragma once

#include "engine/video/Sprite.h"

#include <cfloat>
#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class LevelDrop;
class LevelObject;

class ObjectHint {
public:
    static constexpr uint32_t kFrame = 56;
    static constexpr int32_t kPivotX = 31;
    static constexpr int32_t kPivotY = 94;
    // How far above a button icon or a drop the tip points.
    static constexpr int32_t kLift = 30;

    // Loads "interface/ingame.tai"; a hint without it still keeps its
    // targets and fades, drawing nothing.
    ObjectHint();
    ~ObjectHint();
    ObjectHint(const ObjectHint&) = delete;
    ObjectHint& operator=(const ObjectHint&) = delete;

    // Each setter replaces whatever the hint pointed at and lays it out at
    // once. The action mask names the bits the action menu then offers on
    // the object.
    void setTargetObject(const LevelObject* object, uint32_t mask, float angle);
    // Without a drop the hint points at (0, 0).
    void setTargetDrop(const LevelDrop* drop, float angle);
    // x counts from the screen's left edge, y is a level row: the point
    // stays put as the camera scrolls.
    void setTargetPoint(int32_t x, int32_t y, float angle);
    // Forgets the target; the pointer fades out over the next updates.
    void hide();
    // Fades in while it has a target and out without one, half a second
    // either way, and pulses. A target object that left the level, was
    // replaced on the map or is being torn down is forgotten at once; one
    // that workers are busy with keeps the hint faded out; forgetting the
    // object lifts the level's lock to it. A drop that left the level's
    // list is forgotten too.
    void update(float dt);
    void draw() const;
    bool isDrawn() const { return alpha > FLT_EPSILON; }

    float phase = 0.0f;
    // Where the tip points: a level point for an object or a drop; with
    // neither, a point whose x is counted from the screen's left edge.
    int32_t pointX = 512;
    int32_t pointY = 512;
    float rotation = 0.0f;
    float alpha = 0.0f;
    bool active = false;
    // Not owned; null when the hint points elsewhere. Only followed while
    // the level still lists it.
    const LevelObject* targetObject = nullptr;
    // The action bits hinted on the target object: the action menu offers
    // only these there.
    uint32_t actionMask = 0;
    // Not owned; the drop the hint points at, null for none.
    const LevelDrop* targetDrop = nullptr;
    velmara::video::Sprite sprite;

private:
    // The tip from the target; false when there is nothing to point at.
    void layout();
    // Drops targets the level no longer holds, and an object on its way
    // out. True when the object target was forgotten.
    bool forgetLostTargets();

    velmara::video::TextureAtlas* m_atlas = nullptr;
};

extern ObjectHint* g_objectHint;

} // namespace ruvo
