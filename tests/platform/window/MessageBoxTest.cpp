#include "platform/window/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

} // namespace
