// The pointer the scenario puts over an object.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class ObjectHint : public InterfaceWindow {
public:
    ObjectHint() { alpha = 0.0f; }
    // Forgets the object it points at.
    void clearTarget() { target = nullptr; }

    const void* target = nullptr;
};

extern ObjectHint* g_objectHint;

} // namespace ruvo
