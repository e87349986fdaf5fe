// Timer period requests of the millisecond clock.
#include "engine/core/TimerPeriod.h"

#include "platform/system/Clock.h"

namespace velmara {

void beginTimerPeriod()
{
    platform::timeBeginPeriod(1);
}

void endTimerPeriod()
{
    platform::timeEndPeriod(1);
}

} // namespace velmara
