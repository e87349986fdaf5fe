// Touch slots, set up free when the program starts and never reset.
#include "engine/input/Touchscreen.h"

namespace velmara::input::touchscreen {

Driver* g_driver = nullptr;
Touch g_touches[MAX_TOUCHES];

const Touch& getTouch(uint32_t index)
{
    static const Touch s_none{0, 0, 0, 0, TOUCH_FREE};
    return index < MAX_TOUCHES ? g_touches[index] : s_none;
}

void setDriver(Driver* driver)
{
    if (driver)
        driver->addRef();
    if (g_driver)
        g_driver->release();
    g_driver = driver;
}

void releaseDriver()
{
    if (g_driver)
        g_driver->release();
    g_driver = nullptr;
}

} // namespace velmara::input::touchscreen
