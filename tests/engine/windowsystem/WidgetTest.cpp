/*
 * Tests Widget and MainWindow. The tests cover messages that fill the client position and size,
 * the mapping from style flags to native styles, creation and what a window hears while it is
 * made, showing, moving and focus, changing style and title, child positions, recreating and
 * destroying, and plain widgets stored in the window's user data. The Windows fixture initializes
 * the window system for each test and prints SDL's error if that fails. The last test runs without
 * it.
 */
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace velmara::windowsystem;

namespace {

// Calls handleMessage directly with a result preset to 55, so a message the widget does not handle
// leaves 55 visible.
bool send(Widget& w, platform::UINT message, platform::LPARAM lParam, int32_t* result)
{
    platform::MSG m{nullptr, message, 0, lParam, 0, {0, 0}};
    MessageCall call{&m, 55};
    bool handled = w.handleMessage(call);
    *result = call.result;
    return handled;
}

TEST(Widget, MoveAndSizeFillTheClientFields)
{
    Widget w;
    int32_t result = 0;
    // The halves of lParam are read as signed for positions, which gives -20 and -10.
    EXPECT_TRUE(send(w, platform::WM_MOVE, platform::makeLParam(-20, -10), &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(w.clientPosition.x, -20);
    EXPECT_EQ(w.clientPosition.y, -10);
    EXPECT_TRUE(send(w, platform::WM_SIZE, platform::makeLParam(800, 600), &result));
    EXPECT_EQ(w.clientSize.width, 800u);
    EXPECT_EQ(w.clientSize.height, 600u);
    // Sizes are unsigned halves: 0xFFFF stays 65535.
    EXPECT_TRUE(send(w, platform::WM_SIZE, platform::makeLParam(0xFFFF, 1), &result));
    EXPECT_EQ(w.clientSize.width, 65535u);
    // Widget does not handle WM_CLOSE: it returns false and the result stays 55.
    EXPECT_FALSE(send(w, platform::WM_CLOSE, 0, &result));
    EXPECT_EQ(result, 55);
}

TEST(Widget, StyleFlagsGiveTheNativeStyles)
{
    // Combined flags give the OR of each flag's bits. For example, 14 is 2|4|8, and 0x06C00000 |
    // 0x00080000 | 0x00030000 = 0x06CB0000. Flag 32 sets only the extended style, 8.
    EXPECT_EQ(nativeStyle(14), 0x06CB0000u);
    EXPECT_EQ(nativeExStyle(14), 0u);
    EXPECT_EQ(nativeStyle(16), 0x86080000u);
    EXPECT_EQ(nativeStyle(1), 0x40000000u);
    EXPECT_EQ(nativeStyle(2), 0x06C00000u);
    EXPECT_EQ(nativeStyle(4), 0x00080000u);
    EXPECT_EQ(nativeStyle(8), 0x00030000u);
    EXPECT_EQ(nativeStyle(32), 0u);
    EXPECT_EQ(nativeExStyle(32), 8u);
    EXPECT_EQ(nativeStyle(16 | 2), 0x86080000u | 0x06C00000u);
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(initialize()) << SDL_GetError(); }
    void TearDown() override { shutdown(); }
};

TEST_F(Windows, MainWindowHearsItsOwnCreation)
{
    MainWindow w;
    ASSERT_TRUE(w.create("ignored", 14, 30, 40, 640, 480, nullptr, 0, nullptr));
    ASSERT_NE(w.window, nullptr);
    EXPECT_EQ(w.styleFlags, 14u);
    // create registers the MainWindow as the handler of its own window, so the messages sent
    // during creation already fill the client and window fields: 640 by 480 at 30, 40. Unlike a
    // plain widget, its user data stays 0.
    ASSERT_EQ(g_messagesHandlers->count, 1u);
    EXPECT_EQ(g_messagesHandlers->pairs[0].handler, &w);
    EXPECT_EQ(w.clientSize.width, 640u);
    EXPECT_EQ(w.clientSize.height, 480u);
    EXPECT_EQ(w.clientPosition.x, 30);
    EXPECT_EQ(w.windowPosition.x, 30);
    EXPECT_EQ(w.windowPosition.y, 40);
    EXPECT_EQ(w.windowSize.width, 640);
    EXPECT_EQ(platform::GetWindowLongW(w.window, platform::GWL_STYLE), 0x06CB0000);
    EXPECT_EQ(platform::GetWindowLongW(w.window, platform::GWL_USERDATA), 0);

    // Only the second call returns true, once the window is showing. After it the window is the
    // active one.
    EXPECT_FALSE(w.show());
    EXPECT_TRUE(w.show());
    EXPECT_EQ(platform::GetActiveWindow(), w.window);
    EXPECT_TRUE(w.move(800, 600, 5, 6));
    EXPECT_EQ(w.clientSize.width, 800u);
    EXPECT_EQ(w.windowPosition.x, 5);
    EXPECT_TRUE(setFocus(&w));
    // Focus fails for a null widget and for a widget that was never created.
    EXPECT_FALSE(setFocus(nullptr));
    Widget none;
    EXPECT_FALSE(setFocus(&none));
}

TEST_F(Windows, SetStyleAndTitle)
{
    MainWindow w;
    ASSERT_TRUE(w.create("", 14, 0, 0, 320, 240, nullptr, 0, nullptr));
    // The stored flags become 48. The native style, with one bit masked off, equals
    // nativeStyle(16), and flag 32 adds extended style 8. Going back to 14 clears the extended
    // style again.
    ASSERT_TRUE(w.setStyle(16 | 32));
    EXPECT_EQ(w.styleFlags, 48u);
    EXPECT_EQ(static_cast<uint32_t>(platform::GetWindowLongW(w.window, platform::GWL_STYLE)) & ~0x10000000u,
              0x86080000u);
    EXPECT_EQ(platform::GetWindowLongW(w.window, platform::GWL_EXSTYLE), 8);
    EXPECT_TRUE(platform::IsWindowVisible(w.window));
    ASSERT_TRUE(w.setStyle(14));
    EXPECT_EQ(platform::GetWindowLongW(w.window, platform::GWL_EXSTYLE), 0);

    // The title is given in UTF-8 and read back in UTF-16: the two bytes C3 B6 become the single
    // unit 00F6.
    EXPECT_TRUE(w.setTitle("Ruv\xC3\xB6"));
    EXPECT_EQ(std::u16string(platform::windowTitle(w.window)), u"Ruv\u00F6");
    EXPECT_TRUE(w.setTitle(""));
    EXPECT_EQ(std::u16string(platform::windowTitle(w.window)), u"");
    // A title past the inline buffer.
    velmara::String longTitle;
    // The 300 characters go past the inline buffer, and all of them reach the window.
    for (int i = 0; i < 300; ++i)
        longTitle.append('x');
    EXPECT_TRUE(w.setTitle(longTitle));
    EXPECT_EQ(std::u16string(platform::windowTitle(w.window)).size(), 300u);

    MainWindow none;
    // setStyle fails on an object that has no window.
    EXPECT_FALSE(none.setStyle(14));
}

TEST_F(Windows, WindowPositionIsRelativeToTheParentsClientArea)
{
    MainWindow parent;
    ASSERT_TRUE(parent.create("", 14, 100, 80, 600, 400, nullptr, 0, nullptr));
    MainWindow child;
    // The child's window fields keep the offsets given, relative to the parent. On screen its left
    // edge is the parent's 100 plus 25, which makes 125.
    ASSERT_TRUE(child.create("", 1, 25, 35, 50, 60, &parent, 7, nullptr));
    EXPECT_EQ(child.id, 7u);
    EXPECT_EQ(child.windowPosition.x, 25);
    EXPECT_EQ(child.windowPosition.y, 35);
    EXPECT_EQ(child.windowSize.height, 60);
    platform::RECT r{};
    platform::GetWindowRect(child.window, &r);
    EXPECT_EQ(r.left, 125);
}

TEST_F(Windows, RecreatingAndDestroyingLeavesNoPairBehind)
{
    {
        MainWindow w;
        ASSERT_TRUE(w.create("", 14, 0, 0, 100, 100, nullptr, 0, nullptr));
        platform::HWND first = w.window;
        // Creating again destroys the first window and leaves only the new window's pair. At the
        // end of the scope the destructor removes that pair too.
        ASSERT_TRUE(w.create("", 14, 0, 0, 100, 100, nullptr, 0, nullptr));
        EXPECT_FALSE(platform::IsWindow(first));
        EXPECT_EQ(g_messagesHandlers->count, 1u);
        EXPECT_EQ(g_messagesHandlers->pairs[0].window, w.window);
    }
    EXPECT_EQ(g_messagesHandlers->count, 0u);

    // The default procedure destroys a closed window under the object.
    MainWindow closed;
    ASSERT_TRUE(closed.create("", 14, 0, 0, 100, 100, nullptr, 0, nullptr));
    // The default procedure destroys the window on WM_CLOSE. destroy() afterwards still clears the
    // handle and leaves no pair.
    platform::SendMessageW(closed.window, platform::WM_CLOSE, 0, 0);
    EXPECT_FALSE(platform::IsWindow(closed.window));
    closed.destroy();
    EXPECT_EQ(closed.window, nullptr);
    EXPECT_EQ(g_messagesHandlers->count, 0u);
}

TEST_F(Windows, PlainWidgetsKeepThemselvesInTheUserData)
{
    MainWindow parent;
    ASSERT_TRUE(parent.create("", 14, 0, 0, 100, 100, nullptr, 0, nullptr));
    Widget child;
    // An unknown class fails and leaves the handle null.
    EXPECT_FALSE(child.create("No Such Class", 1, 0, 0, 10, 10, &parent, 3, nullptr));
    EXPECT_EQ(child.window, nullptr);
    // A plain widget is not registered in the handler table. It stores its own address in
    // GWL_USERDATA, so none of the creation messages reach it and clientSize stays 0.
    ASSERT_TRUE(child.create("VelmaraEngine Window", 1, 2, 3, 10, 10, &parent, 3, nullptr));
    EXPECT_EQ(platform::GetWindowLongW(child.window, platform::GWL_USERDATA),
              reinterpret_cast<platform::LONG_PTR>(&child));
    EXPECT_EQ(child.id, 3u);
    // Not registered: it hears nothing by itself.
    EXPECT_EQ(child.clientSize.width, 0u);
}

// Without initialize, creating a MainWindow fails and leaves the handle null.
TEST(WindowsWithoutClass, MainWindowNeedsTheEngineClass)
{
    MainWindow w;
    EXPECT_FALSE(w.create("", 14, 0, 0, 100, 100, nullptr, 0, nullptr));
    EXPECT_EQ(w.window, nullptr);
}

} // namespace
