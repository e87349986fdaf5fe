// The 1 ms timer period the application object holds for its whole life.
#pragma once

namespace velmara {

void beginTimerPeriod();
void endTimerPeriod();

} // namespace velmara
