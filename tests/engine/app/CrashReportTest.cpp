/*
 * Tests the crash report parts. formatCrashFrame turns one CrashFrame into a "module!function()
 * Line n" text. appendCrashLine adds CR LF ended lines to a fixed buffer of kCrashTextSize bytes.
 * crashExceptionFilter hands a crash on when it cannot report it. The death tests follow a null
 * write or a broken VELMARA_ASSERT through the installed crash handler to the process ending by
 * SIGSEGV or SIGABRT. Tests that set callbacks through setCrashCallback set them back to null,
 * because the callbacks are global.
 */
#include "engine/app/Assert.h"
#include "engine/app/CoreApplication.h"
#include "engine/app/CrashReport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

// Outside any namespace and out of line so the report can name them.
// Null, but hidden from the optimiser, which would drop or replace the write.
int* volatile g_crashTestWriteThroughNullTarget = nullptr;

// The sanitizers are off so the null write raises a plain SIGSEGV for the crash handler. noinline
// keeps this function's own frame.
extern "C" __attribute__((noinline, no_sanitize("address", "undefined"))) void crashTestWriteThroughNull()
{
    *g_crashTestWriteThroughNullTarget = 1;
}

// Counts asserts that returned. volatile keeps the increment in place.
volatile int g_assertsPassed = 0;

// The count after the assert keeps the assert from becoming a tail call,
// which would take this frame off the stack.
extern "C" __attribute__((noinline)) void crashTestFailAssert(int value)
{
    // A nonzero value fails the assert, and the installed assert handler decides whether the call
    // returns or ends in a crash report.
    VELMARA_ASSERT(value == 0);
    g_assertsPassed = g_assertsPassed + 1;
}

namespace {

using velmara::app::CrashFrame;
using velmara::app::kCrashTextSize;

std::string formatted(const CrashFrame& frame)
{
    char line[kCrashTextSize];
    // The returned length must equal strlen, so the text is always terminated within the buffer.
    const unsigned length = velmara::app::formatCrashFrame(frame, line, sizeof(line));
    EXPECT_EQ(length, std::strlen(line));
    return line;
}

TEST(CrashReport, FrameLinesShortenAsPartsAreUnknown)
{
    // Only the part after the last '/' or '\' of the module path is kept. "()" follows the symbol,
    // and "  Line n" is added only when the flag before the number is true.
    EXPECT_EQ(formatted({"/usr/lib/m.so", "f", nullptr, true, 12}), "m.so!f()  Line 12");
    EXPECT_EQ(formatted({"C:\\game\\m.so", "f", nullptr, false, 0}), "m.so!f()");
    // Without symbol or file the text stops right after '!'.
    EXPECT_EQ(formatted({"m.so", nullptr, nullptr, false, 0}), "m.so!");
    // With no symbol the file name takes its place, without "()".
    EXPECT_EQ(formatted({"/lib/m.so", nullptr, "file.cpp", true, 3}), "m.so!file.cpp  Line 3");
    // With a symbol the file is left out; the line number stays.
    EXPECT_EQ(formatted({"m.so", "f", "file.cpp", true, 4294967295u}), "m.so!f()  Line 4294967295");
    // A null module is written as "[unknown module]".
    EXPECT_EQ(formatted({nullptr, "g", nullptr, false, 0}), "[unknown module]!g()");
    EXPECT_EQ(formatted({nullptr, nullptr, nullptr, false, 0}), "[unknown module]!");
}

TEST(CrashReport, FrameLineIsCutToItsBuffer)
{
    const std::string longName(5000, 'n');
    char line[kCrashTextSize];
    const unsigned length = velmara::app::formatCrashFrame({"m.so", longName.c_str(), nullptr, true, 7}, line,
                                                           sizeof(line));
    // An overlong symbol is cut so the text fills kCrashTextSize - 1 bytes plus the terminator,
    // and its start is kept.
    EXPECT_EQ(length, kCrashTextSize - 1);
    EXPECT_EQ(std::strlen(line), kCrashTextSize - 1);
    EXPECT_EQ(std::string(line, 5), "m.so!");

    char tiny[4];
    // A 4-byte buffer holds three characters and the terminator, and the returned length is the
    // cut length, 3.
    EXPECT_EQ(velmara::app::formatCrashFrame({nullptr, nullptr, nullptr, false, 0}, tiny, sizeof(tiny)), 3u);
    EXPECT_STREQ(tiny, "[un");
}

TEST(CrashReport, TextEndsAfterTheLastWholeLineThatFits)
{
    char text[kCrashTextSize] = {};
    unsigned length = 0;
    const std::string line(98, 'x');  // 100 bytes with CR LF
    int accepted = 0;
    // appendCrashLine adds the line and CR LF, and returns false without writing when the result
    // would leave no byte for the terminator.
    while (velmara::app::appendCrashLine(text, &length, sizeof(text), line.c_str(),
                                         static_cast<unsigned>(line.size()))) {
        ++accepted;
    }
    EXPECT_EQ(accepted, 40);  // a 41st line would reach 4100
    EXPECT_EQ(length, 4000u);
    EXPECT_EQ(std::strlen(text), 4000u);
    // Each accepted line ended with the CR LF the call added, so the text closes with one.
    EXPECT_EQ(std::string(text + 3998), "\r\n");

    // A line that ends exactly one byte short of the bound still fits; one
    // more byte does not, and the text stays as it was.
    const std::string rest(kCrashTextSize - 4000 - 3, 'y');
    // 4000 bytes plus rest, 'y' and CR LF comes to exactly kCrashTextSize, leaving no room for the
    // terminator, so this is refused.
    EXPECT_FALSE(velmara::app::appendCrashLine(text, &length, sizeof(text), (rest + "y").c_str(),
                                               static_cast<unsigned>(rest.size() + 1)));
    EXPECT_EQ(length, 4000u);
    // Without the extra 'y' the text ends at kCrashTextSize - 1, with the terminator in the last
    // byte.
    EXPECT_TRUE(velmara::app::appendCrashLine(text, &length, sizeof(text), rest.c_str(),
                                              static_cast<unsigned>(rest.size())));
    EXPECT_EQ(length, kCrashTextSize - 1);
    EXPECT_EQ(text[kCrashTextSize - 1], '\0');
}

int g_handlerCalls = 0;
void countingHandler(const char*)
{
    ++g_handlerCalls;
}

TEST(CrashReport, FilterWithoutHandlerOrPointersHandsTheCrashOn)
{
    // With no crash handler the filter gives EXCEPTION_CONTINUE_SEARCH, so the crash goes on to
    // the next handler.
    velmara::setCrashCallback(nullptr, nullptr, nullptr);
    platform::EXCEPTION_RECORD record{};
    platform::CONTEXT context{};
    platform::EXCEPTION_POINTERS pointers{&record, &context};
    EXPECT_EQ(velmara::crashExceptionFilter(&pointers), platform::EXCEPTION_CONTINUE_SEARCH);

    g_handlerCalls = 0;
    velmara::setCrashCallback(nullptr, nullptr, countingHandler);
    // Even with a handler set, null pointers or a null record are handed on, and the handler is
    // never called.
    EXPECT_EQ(velmara::crashExceptionFilter(nullptr), platform::EXCEPTION_CONTINUE_SEARCH);
    platform::EXCEPTION_POINTERS noRecord{nullptr, &context};
    EXPECT_EQ(velmara::crashExceptionFilter(&noRecord), platform::EXCEPTION_CONTINUE_SEARCH);
    EXPECT_EQ(g_handlerCalls, 0);
    velmara::setCrashCallback(nullptr, nullptr, nullptr);
}

void writeReport(const char* stackText)
{
    // The head line marks where the stack text starts, so the death test regexes can anchor on it.
    const char* head = "CallStack functions:\n";
    ssize_t ignored = write(STDERR_FILENO, head, std::strlen(head));
    ignored = write(STDERR_FILENO, stackText, std::strlen(stackText));
    (void)ignored;
}

// Returning false makes a failed assert break into a crash report instead of returning.
bool breakAlways(const char*)
{
    return false;
}

class QuietApplication : public velmara::app::CoreApplication {
public:
    QuietApplication() : CoreApplication(breakAlways, writeReport) {}
    bool run() override { return true; }
};

// The first stack line must name the faulting function in the test binary's module, and the
// process must still end by SIGSEGV after the handler ran.
TEST(CrashReportDeathTest, NullWriteReportsTheFaultingFunctionAndEndsBySegv)
{
    EXPECT_EXIT(
        {
            QuietApplication application;
            crashTestWriteThroughNull();
        },
        testing::KilledBySignal(SIGSEGV),
        "CallStack functions:\n[^\n]*test_engine_app!crashTestWriteThroughNull\\(\\)\r\n");
}

// With breakAlways, a failed assert produces a report that lists the asserting function and ends
// the process by SIGABRT.
TEST(CrashReportDeathTest, BrokenAssertReportsTheAssertingFunctionAndEndsByAbort)
{
    EXPECT_EXIT(
        {
            QuietApplication application;
            crashTestFailAssert(1);
        },
        testing::KilledBySignal(SIGABRT), "CallStack functions:\n.*!crashTestFailAssert\\(\\)\r\n");
}

bool continueAlways(const char*)
{
    return true;
}

TEST(CrashReport, AssertContinuesWhenTheHandlerSaysSo)
{
    // Only the assert handler is set. continueAlways lets the failed assert return, so both calls
    // return and the test ends normally.
    velmara::setCrashCallback(continueAlways, nullptr, nullptr);
    crashTestFailAssert(1);
    crashTestFailAssert(0);
    velmara::setCrashCallback(nullptr, nullptr, nullptr);
    SUCCEED();
}

} // namespace
