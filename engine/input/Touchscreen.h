// The touch screen's per-frame state: ten touch slots, with the abstract
// touch-screen driver and its stand-in for machines without a touch screen.
#pragma once

#include "engine/core/Unknown.h"

#include <cstdint>

namespace velmara::input::touchscreen {

class Driver : public Unknown {
public:
    virtual bool isAvailable() = 0;
    virtual void update() = 0;
    virtual void cancel() = 0;
    // Null when the driver is usable, else why not.
    virtual const char* getErrorText() = 0;
};

// Takes the place of a touch screen that cannot be used: always available,
// it never fills a slot.
class DriverStub : public Driver {
public:
    bool isAvailable() override { return true; }
    void update() override {}
    void cancel() override {}
    const char* getErrorText() override { return nullptr; }
};

// Slot states.
constexpr int32_t TOUCH_FREE = 0;
constexpr int32_t TOUCH_DOWN = 1;
constexpr int32_t TOUCH_MOVED = 2;
constexpr int32_t TOUCH_LIFTED = 4;
constexpr uint32_t MAX_TOUCHES = 10;

// One slot: client pixels, the change since the slot's previous message,
// and the state. A freed slot keeps the last point of its touch.
struct Touch {
    int32_t x;
    int32_t y;
    int32_t dx;
    int32_t dy;
    int32_t state;
};

extern Driver* g_driver;
extern Touch g_touches[MAX_TOUCHES];

// The slot record; an index past the last slot reads as a free slot at 0, 0.
const Touch& getTouch(uint32_t index);

void setDriver(Driver* driver);
void releaseDriver();

} // namespace velmara::input::touchscreen
