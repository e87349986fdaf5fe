// The process entry of the game.
#include "engine/windowsystem/CommandLine.h"
#include "game/app/GameApp.h"
#include "platform/system/Handle.h"
#include "platform/window/MessageBox.h"

int main(int argc, char** argv)
{
    // The crash handler's box is a run of this program of its own.
    if (platform::runMessageBoxProcess(argc, argv))
        return 0;
    int count = 0;
    char** arguments = nullptr;
    if (!velmara::app::commandLineArguments(&count, &arguments))
        return 1;
    int exitCode = 0;
    {
        // The app lives in its own block so that its destructor runs before main returns; exitCode
        // is copied out before the block ends.
        ruvo::GameApp app;
        app.versionMajor = 1;
        app.versionMinor = 0;
        app.versionRevision = 0;
        app.buildNumber = 344;
        app.execute(count, arguments);
        // The argument strings and their array were made with new[] and are freed here with
        // delete[] once execute has returned.
        if (arguments != nullptr) {
            for (int i = 0; i < count; ++i)
                delete[] arguments[i];
            delete[] arguments;
            arguments = nullptr;
        }
        if (app.instanceMutex != nullptr) {
            platform::CloseHandle(app.instanceMutex);
            app.instanceMutex = nullptr;
        }
        exitCode = app.exitCode;
    }
    return exitCode;
}
