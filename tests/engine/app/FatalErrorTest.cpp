/*
 * Tests showFatalError, assertHandler and defaultCrashHandler against a scripted message box.
 * beginMessageBoxScript queues the button ids the fake box returns, scriptedMessageBoxCalls
 * records each box's caption, text and type flags, and endMessageBoxScript ends the script. show
 * wraps one such call. The tests use it to check how icon and button codes become flags and how
 * pressed ids become result codes. They also check that texts arrive as UTF-16, with empty ones
 * passed as null. The death test follows a cancelled assert box through the crash handler to
 * SIGABRT.
 */
#include "engine/app/Assert.h"
#include "engine/app/CoreApplication.h"
#include "engine/app/CrashReport.h"
#include "engine/app/FatalError.h"
#include "platform/window/MessageBox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <unistd.h>

// Counts asserts that returned. volatile keeps the increment.
volatile int g_positiveAsserts = 0;

extern "C" __attribute__((noinline)) void fatalTestAssertPositive(int value)
{
    VELMARA_ASSERT(value > 0);
    g_positiveAsserts = g_positiveAsserts + 1;  // no tail call: the frame stays
}

namespace {

using platform::UINT;

// Every box carries the topmost and task-modal flags, whatever icon and buttons are asked for.
constexpr UINT kAlways = platform::MB_TOPMOST | platform::MB_TASKMODAL;

// Runs showFatalError against a scripted box; gives the result and the call.
int show(int icon, int buttons, int pressed, platform::MessageBoxCall* call = nullptr,
         const char* caption = "Caption", const char* text = "Text")
{
    // One scripted press per call. The check below makes sure exactly one box was shown.
    platform::beginMessageBoxScript({pressed});
    const int result = velmara::app::showFatalError(velmara::String(caption), icon, buttons, velmara::String(text));
    EXPECT_EQ(platform::scriptedMessageBoxCalls().size(), 1u);
    // The call is copied only when one was recorded, so a failed expectation above does not lead
    // to indexing an empty list.
    if (call && !platform::scriptedMessageBoxCalls().empty()) {
        *call = platform::scriptedMessageBoxCalls()[0];
    }
    platform::endMessageBoxScript();
    return result;
}

TEST(FatalError, IconCodesBecomeIconFlags)
{
    // Codes 1 to 4 pick an icon, while 0 and 5 add none. For example, icon 2 with buttons 0 gives
    // MB_ICONQUESTION | MB_OK | kAlways.
    const UINT flags[] = {0, platform::MB_ICONHAND, platform::MB_ICONQUESTION, platform::MB_ICONEXCLAMATION,
                          platform::MB_ICONASTERISK, 0};
    for (int icon = 0; icon <= 5; ++icon) {
        platform::MessageBoxCall call{};
        show(icon, 0, platform::IDOK, &call);
        EXPECT_EQ(call.type, flags[icon] | platform::MB_OK | kAlways) << "icon " << icon;
    }
    platform::MessageBoxCall call{};
    // A negative icon code adds no icon flag, and the whole type equals kAlways.
    show(-1, 0, platform::IDOK, &call);
    EXPECT_EQ(call.type, kAlways);
}

TEST(FatalError, ButtonCodesBecomeButtonFlags)
{
    // Button codes 0 to 7 map to these flags in order, and 8 falls back to MB_OK.
    const UINT flags[] = {platform::MB_OK,          platform::MB_OKCANCEL,       platform::MB_ABORTRETRYIGNORE,
                          platform::MB_YESNOCANCEL, platform::MB_YESNO,          platform::MB_RETRYCANCEL,
                          platform::MB_CANCELTRYCONTINUE, platform::MB_HELP,     platform::MB_OK};
    for (int buttons = 0; buttons <= 8; ++buttons) {
        platform::MessageBoxCall call{};
        show(3, buttons, platform::IDOK, &call);
        EXPECT_EQ(call.type, platform::MB_ICONEXCLAMATION | flags[buttons] | kAlways) << "buttons " << buttons;
    }
}

TEST(FatalError, PressedButtonsBecomeResultCodes)
{
    // IDOK gives 0 and the listed ids give 1 to 10 in their order. Ids outside the list, such as
    // 12 or -5, also give 0.
    EXPECT_EQ(show(0, 0, platform::IDOK), 0);
    const int pressed[] = {platform::IDCANCEL, platform::IDABORT, platform::IDRETRY,    platform::IDIGNORE,
                           platform::IDYES,    platform::IDNO,    platform::IDCLOSE,    platform::IDHELP,
                           platform::IDTRYAGAIN, platform::IDCONTINUE};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(show(0, 3, pressed[i]), i + 1) << "id " << pressed[i];
    }
    EXPECT_EQ(show(0, 3, 12), 0);
    EXPECT_EQ(show(0, 3, -5), 0);
}

TEST(FatalError, ABoxThatCouldNotBeShownIsNoAnswer)
{
    // A scripted id of 0 stands for a box that could not be shown, and it comes back as
    // kFatalErrorNoAnswer.
    EXPECT_EQ(show(1, 4, 0), velmara::app::kFatalErrorNoAnswer);
}

TEST(FatalError, TextsReachTheBoxAsUtf16AndEmptyOnesAsNull)
{
    platform::MessageBoxCall call{};
    // The UTF-8 caption arrives as its UTF-16 form, and the empty text is passed as null, which
    // textNull records.
    show(0, 0, platform::IDOK, &call, "Caf\xC3\xA9", "");
    EXPECT_EQ(call.caption, u"Caf\u00E9");
    EXPECT_FALSE(call.captionNull);
    EXPECT_TRUE(call.textNull);
    show(0, 0, platform::IDOK, &call, "", "line\nnext \xE2\x82\xAC");
    EXPECT_TRUE(call.captionNull);
    EXPECT_EQ(call.text, u"line\nnext \u20AC");
}

TEST(FatalError, AssertContinuesOnlyOnOk)
{
    // Three presses queued: OK continues, Cancel breaks, and 0, a box that failed, also breaks.
    platform::beginMessageBoxScript({platform::IDOK, platform::IDCANCEL, 0});
    EXPECT_TRUE(velmara::app::assertHandler("a == b"));
    EXPECT_FALSE(velmara::app::assertHandler("a == b"));
    // No box could be shown: nobody allowed continuing.
    EXPECT_FALSE(velmara::app::assertHandler(nullptr));
    const auto calls = platform::scriptedMessageBoxCalls();
    platform::endMessageBoxScript();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].caption, u"Assert Failed!");
    EXPECT_EQ(calls[0].text, u"a == b");
    // The assert box uses the hand icon with OK and Cancel, and a null assert text reaches the box
    // as null.
    EXPECT_EQ(calls[0].type, platform::MB_ICONHAND | platform::MB_OKCANCEL | kAlways);
    EXPECT_TRUE(calls[2].textNull);
}

TEST(FatalError, DefaultCrashHandlerShowsTheStackAndWritesItToStandardError)
{
    platform::beginMessageBoxScript({platform::IDOK});
    testing::internal::CaptureStderr();
    // defaultCrashHandler writes the stack text to stderr unchanged and also shows it in a box
    // captioned "Call Stack:".
    velmara::app::defaultCrashHandler("m.so!f()\r\n");
    const std::string written = testing::internal::GetCapturedStderr();
    const auto calls = platform::scriptedMessageBoxCalls();
    platform::endMessageBoxScript();
    EXPECT_EQ(written, "m.so!f()\r\n");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, u"Call Stack:");
    EXPECT_EQ(calls[0].text, u"m.so!f()\r\n");
    EXPECT_EQ(calls[0].type, 0x42040u);
}

void writeReport(const char* stackText)
{
    const char* head = "CallStack functions:\n";
    ssize_t ignored = write(STDERR_FILENO, head, std::strlen(head));
    ignored = write(STDERR_FILENO, stackText, std::strlen(stackText));
    (void)ignored;
}

class AskingApplication : public velmara::app::CoreApplication {
public:
    // The real assertHandler is installed, so VELMARA_ASSERT goes through the scripted box.
    AskingApplication() : CoreApplication(velmara::app::assertHandler, writeReport) {}
    bool run() override { return true; }
};

TEST(FatalErrorDeathTest, CancelledAssertBoxEndsInACrashReport)
{
    // The first failed assert gets OK and returns. The second gets Cancel, so the report names the
    // asserting function and the process aborts.
    EXPECT_EXIT(
        {
            AskingApplication application;
            platform::beginMessageBoxScript({platform::IDOK, platform::IDCANCEL});
            fatalTestAssertPositive(0);  // continued
            fatalTestAssertPositive(0);  // broken
        },
        testing::KilledBySignal(SIGABRT), "CallStack functions:\n.*!fatalTestAssertPositive\\(\\)\r\n");
}

} // namespace
