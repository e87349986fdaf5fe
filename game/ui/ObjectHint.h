// The pointer the scenario puts over an object.
#pragma once

#include <cfloat>
#include <cstdint>

namespace ruvo {

class LevelDrop;
class LevelObject;

class ObjectHint {
public:
    // Forgets the target; the pointer fades out over the next updates.
    void hide();
    // Fades in while it has a target and out without one, half a second
    // either way.
    void update(float dt);
    void draw() {}
    bool isDrawn() const { return alpha > FLT_EPSILON; }

    float alpha = 0.0f;
    bool active = false;
    // Not owned; null when the hint points elsewhere.
    const LevelObject* targetObject = nullptr;
    // The action bits hinted on the target object: the action menu offers
    // only these there.
    uint32_t actionMask = 0;
    // Not owned; the drop the hint points at, null for none.
    const LevelDrop* targetDrop = nullptr;
};

extern ObjectHint* g_objectHint;

} // namespace ruvo
