// The application object of a windowed engine program: the window class,
// the message-handler table, the handlers for asserts and crashes, and the
// run loop over the program's init, frame and shutdown.
#pragma once

#include "engine/app/CoreApplication.h"
#include "engine/app/CrashReport.h"

namespace velmara::windowsystem {

class Application : public app::CoreApplication {
public:
    // crashHandler is the program's own crash report; the engine's box
    // showing the call stack when none is given.
    explicit Application(app::CrashHandler crashHandler = app::defaultCrashHandler);
    ~Application() override;

    // init once; when it succeeds, frame until it returns false, each frame
    // at least a refresh period of the display after the last and with at
    // least 1 ms of sleep between them, then shutdown. False when init
    // failed (and then neither frame nor shutdown runs).
    bool run() override;

    // Sets up the program; false stops it before the first frame.
    virtual bool init() = 0;
    // One step of the program; false ends the loop.
    virtual bool frame() = 0;
    // Releases what init built; its result is not used.
    virtual bool shutdown() = 0;

    int exitCode;  // what the process entry returns
};

} // namespace velmara::windowsystem
