// The small behaviours of the game's windows that the game step relies on.
#include "engine/filesystem/File.h"
#include "engine/filesystem/Providers.h"
#include "game/level/ScenarioEvent.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "game/ui/ObjectHint.h"

namespace ruvo {

void setScreenRects()
{
    g_ceremonialAreaRects[0] = AreaRect{230, 270, 400, 670};
    g_ceremonialAreaRects[1] = AreaRect{400, 200, 580, 670};
    g_ceremonialAreaRects[2] = AreaRect{820, 250, 980, 670};
    g_ceremonialAreaRects[3] = AreaRect{980, 180, 1150, 670};
    g_ceremonialAreaRects[4] = AreaRect{580, 80, 820, 670};
    g_worldMapRect = AreaRect{180, 0, 530, 60};
}

} // namespace ruvo
