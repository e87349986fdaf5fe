#include "platform/window/MessageBox.h"
#include "platform/window/SdlVideo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

TEST(MessageBox, ScriptRecordsCallsAndAnswersInOrder)
{
    beginMessageBoxScript({IDYES, IDCANCEL});
    EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST), IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"", u"", MB_OK), IDOK);  // script used up
    const auto& calls = scriptedMessageBoxCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, u"Text");
    EXPECT_EQ(calls[0].caption, u"Caption");
    EXPECT_EQ(calls[0].type, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
    EXPECT_FALSE(calls[0].textNull);
    EXPECT_TRUE(calls[1].textNull);
    EXPECT_TRUE(calls[1].captionNull);
    EXPECT_FALSE(calls[2].textNull);
    endMessageBoxScript();
    EXPECT_TRUE(scriptedMessageBoxCalls().empty());
}

TEST(MessageBox, WithoutAnyDisplayItWritesToStderrAndFails)
{
    if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr)
        GTEST_SKIP() << "a display could show a real box";
    testing::internal::CaptureStderr();
    int result = MessageBoxW(nullptr, u"Body text", u"Box caption", MB_OK | MB_ICONHAND);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);
    EXPECT_NE(err.find("Box caption"), std::string::npos);
    EXPECT_NE(err.find("Body text"), std::string::npos);
}

TEST(MessageBox, ASpawnedBoxIsRecordedByTheScriptInItsWideForm)
{
    beginMessageBoxScript({});
    EXPECT_TRUE(spawnMessageBox("Caption \xC3\xA9", "Text", MB_ICONEXCLAMATION | MB_TOPMOST));
    EXPECT_TRUE(spawnMessageBox(nullptr, nullptr, MB_OK));
    const auto calls = scriptedMessageBoxCalls();
    endMessageBoxScript();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].caption, u"Caption \u00e9");
    EXPECT_EQ(calls[0].text, u"Text");
    EXPECT_EQ(calls[0].type, MB_ICONEXCLAMATION | MB_TOPMOST);
    EXPECT_EQ(calls[1].caption, u"Error");
    EXPECT_EQ(calls[1].text, u"");
}

TEST(MessageBox, AProgramWhoseMainDoesNotRunTheBoxesCannotSpawnThem)
{
    // This test program's main is GoogleTest's: a run of it with the box
    // arguments would run the tests instead.
    EXPECT_FALSE(spawnMessageBox("Caption", "Text", MB_OK));
}

// Where the box cannot come from a run of its own (here no main runs the
// boxes), SDL shows it from inside the program, through a copy of it that
// the program waits on: asked to end by SIGTERM or SIGINT, the program
// ends within a second, and the copy with it.
TEST(MessageBox, AskedToEndOverTheBoxShownFromInsideTheProgramItEndsWithinASecond)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        const pid_t program = fork();
        if (program == 0) {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            ensureSdlVideo();
            MessageBoxW(nullptr, u"Waiting", u"Box", MB_OK);
            _exit(0);
        }
        const std::string proc = "/proc/" + std::to_string(program);
        pid_t box = 0;
        for (int i = 0; i < 3000 && box == 0; ++i) {
            std::ifstream(proc + "/task/" + std::to_string(program) + "/children") >> box;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_NE(box, 0) << "no box";
        kill(program, signal);
        const auto asked = std::chrono::steady_clock::now();
        auto within = [&asked](auto seconds) { return std::chrono::steady_clock::now() - asked < seconds; };
        pid_t ended = 0;
        while ((ended = waitpid(program, nullptr, WNOHANG)) == 0 && within(std::chrono::seconds(1)))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(ended, program) << "the program waits on its box";
        // Gone, or ended and left to whoever adopted it to reap.
        auto boxRuns = [box] {
            std::string pid, name, state;
            std::ifstream("/proc/" + std::to_string(box) + "/stat") >> pid >> name >> state;
            return !state.empty() && state != "Z";
        };
        while (boxRuns() && within(std::chrono::seconds(2)))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(boxRuns()) << "the box stays behind";
        if (boxRuns())
            kill(box, SIGKILL);
        if (ended != program) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
    }
}

} // namespace

