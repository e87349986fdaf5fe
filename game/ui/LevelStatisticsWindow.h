// The statistics window at the end of a level.
#pragma once

#include "engine/ui/Window.h"

namespace ruvo {

class LevelStatisticsWindow : public velmara::ui::Window {
public:
    LevelStatisticsWindow() = default;
};

extern LevelStatisticsWindow* g_levelStatisticsWindow;

} // namespace ruvo
