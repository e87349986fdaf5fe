// The whole game started in a benchmark, over the packages of the build
// folder, as the executable starts it.
#pragma once

#include "bench/ScratchFolders.h"
#include "engine/core/String.h"
#include "game/app/GameApp.h"

#include <benchmark/benchmark.h>

namespace benchsupport {

// The game finds its packages in the build folder.
inline void useBuildFolder()
{
    ruvo::GameApp::s_moduleFolderQuery = [] { return velmara::String(VELMARA_BUILD_DIR "/"); };
}

// The game started with the executable's version; false, with the
// benchmark skipped, when it does not start. The scratch folders are taken
// before the application object is made (useScratchFolders).
inline bool startGame(ruvo::GameApp& app, benchmark::State& state)
{
    useBuildFolder();
    app.versionMajor = 1;
    app.buildNumber = 344;
    if (app.init())
        return true;
    state.SkipWithError("the game did not start");
    return false;
}

} // namespace benchsupport
