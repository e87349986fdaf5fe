// Opens the engine's main window and pumps its messages until it is closed,
// or for a given number of frames ("--frames N"): a check of the window
// system on this machine's display.
#include "engine/windowsystem/Application.h"
#include "engine/windowsystem/CommandLine.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kWindowedStyle = 14;  // caption, system menu, minimise and maximise boxes
constexpr int32_t kClientWidth = 1024;
constexpr int32_t kClientHeight = 768;

// The main window, which notes the close request before the default
// procedure destroys it.
class CheckWindow : public velmara::windowsystem::MainWindow {
public:
    bool handleMessage(velmara::windowsystem::MessageCall& call) override
    {
        if (call.message->message == platform::WM_CLOSE) {
            closed = true;
        }
        return MainWindow::handleMessage(call);
    }

    bool closed = false;
};

class WindowCheck : public velmara::windowsystem::Application {
public:
    bool init() override
    {
        if (!readFrameLimit()) {
            std::fprintf(stderr, "usage: windowcheck [--frames N]\n");
            return false;
        }
        const velmara::windowsystem::ScreenSize frame = velmara::windowsystem::getWindowFrameSize(false);
        if (!window_.create(velmara::String(), kWindowedStyle, 64, 64, kClientWidth + frame.width,
                            kClientHeight + frame.height, nullptr, 0, nullptr)) {
            std::fprintf(stderr, "windowcheck: the main window could not be created\n");
            return false;
        }
        window_.setTitle(velmara::String("windowcheck"));
        window_.show();
        return true;
    }

    bool frame() override
    {
        velmara::windowsystem::pumpMessages();
        ++frames_;
        if (window_.closed) {
            return false;
        }
        return frameLimit_ == 0 || frames_ < frameLimit_;
    }

    bool shutdown() override
    {
        std::printf("windowcheck: %ld frames, client %ux%u, %s\n", frames_, window_.clientSize.width,
                    window_.clientSize.height, window_.closed ? "closed" : "frame limit reached");
        window_.destroy();
        return true;
    }

private:
    // "--frames N" with N at least 1; no arguments means until closed.
    bool readFrameLimit()
    {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--frames") != 0 || i + 1 >= argc) {
                return false;
            }
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || value < 1) {
                return false;
            }
            frameLimit_ = value;
        }
        return true;
    }

    CheckWindow window_;
    long frames_ = 0;
    long frameLimit_ = 0;
};

} // namespace

int main(int, char**)
{
    int count = 0;
    char** arguments = nullptr;
    if (!velmara::app::commandLineArguments(&count, &arguments)) {
        return 1;
    }
    int exitCode = 0;
    {
        WindowCheck application;
        application.setVersion();
        // A check that could not open its window has failed, unlike a game
        // whose start-up stops on purpose.
        if (!application.execute(count, arguments)) {
            exitCode = 2;
        } else {
            exitCode = application.exitCode;
        }
    }
    for (int i = 0; arguments && i < count; ++i) {
        delete[] arguments[i];
    }
    delete[] arguments;
    return exitCode;
}
