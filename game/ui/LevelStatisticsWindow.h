// The statistics window at the end of a level.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class LevelStatisticsWindow : public InterfaceWindow {
public:
    LevelStatisticsWindow() = default;
};

extern LevelStatisticsWindow* g_levelStatisticsWindow;

} // namespace ruvo
