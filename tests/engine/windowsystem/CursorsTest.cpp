/*
 * Tests the window system's cursor table g_cursors. It covers the fixed map from cursor ids to
 * system cursor ids, loading four cursors in a set order with a blank one last, selecting a cursor
 * into a window's class cursor, destroying the table and its size limit. The fixture calls
 * initialize before each test and shutdown after it, so window creation works inside the tests.
 */
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/window/Cursor.h"
#include "platform/window/WindowClass.h"

#include <gtest/gtest.h>

using namespace velmara::windowsystem;

namespace {

class Cursors : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(initialize()); }
    void TearDown() override { shutdown(); }
};

// Ids 10, 11 and 21, and ids past the table such as 1000, map to 0, meaning no system cursor.
TEST(CursorIds, FixedTableOfSystemCursors)
{
    EXPECT_EQ(systemCursorId(0), platform::IDC_ARROW);
    EXPECT_EQ(systemCursorId(1), platform::IDC_UPARROW);
    EXPECT_EQ(systemCursorId(4), platform::IDC_IBEAM);
    EXPECT_EQ(systemCursorId(5), platform::IDC_SIZENS);
    EXPECT_EQ(systemCursorId(9), platform::IDC_SIZEALL);
    EXPECT_EQ(systemCursorId(10), 0u);
    EXPECT_EQ(systemCursorId(11), 0u);
    EXPECT_EQ(systemCursorId(13), platform::IDC_HAND);
    EXPECT_EQ(systemCursorId(16), platform::IDC_APPSTARTING);
    EXPECT_EQ(systemCursorId(21), 0u);
    EXPECT_EQ(systemCursorId(1000), 0u);
}

TEST_F(Cursors, LoadedInOrderWithAnInvisibleBlankCursor)
{
    ASSERT_TRUE(loadCursors());
    ASSERT_EQ(g_cursors.count, 4u);
    // The entries are loaded in the order of ids 0, 16, 13 and 10. Entry 1 (id 16) comes from
    // IDC_APPSTARTING, as systemCursorId(16) says. Entry 3 (id 10) has no system id and is the
    // invisible 32 by 32 cursor with its hotspot at x 0.
    const uint32_t ids[] = {0, 16, 13, 10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_cursors.entries[i].id, ids[i]);
        ASSERT_NE(g_cursors.entries[i].cursor, nullptr);
    }
    platform::CursorInfo info{};
    ASSERT_TRUE(platform::getCursorInfo(g_cursors.entries[3].cursor, &info));
    EXPECT_TRUE(info.invisible);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 32);
    EXPECT_EQ(info.hotX, 0);
    ASSERT_TRUE(platform::getCursorInfo(g_cursors.entries[1].cursor, &info));
    EXPECT_EQ(info.systemId, platform::IDC_APPSTARTING);
}

TEST_F(Cursors, SelectingSetsTheClassCursor)
{
    ASSERT_TRUE(loadCursors());
    MainWindow w;
    ASSERT_TRUE(w.create("", 14, 0, 0, 100, 100, nullptr, 0, nullptr));
    // setCursor looks up a cursor id, not a table index: id 10 finds entries[3], whose handle
    // becomes the class cursor and the current cursor.
    EXPECT_TRUE(setCursor(10, &w));
    auto current = reinterpret_cast<platform::HCURSOR>(platform::GetClassLongA(w.window, platform::GCL_HCURSOR));
    EXPECT_EQ(current, g_cursors.entries[3].cursor);
    platform::CursorInfo info{};
    ASSERT_TRUE(platform::getCursorInfo(current, &info));
    EXPECT_TRUE(info.invisible);
    EXPECT_EQ(platform::currentCursor(), current);

    // Id 5 was never loaded, so the call fails and the class cursor keeps the blank one.
    EXPECT_FALSE(setCursor(5, &w));
    EXPECT_EQ(platform::GetClassLongA(w.window, platform::GCL_HCURSOR),
              reinterpret_cast<platform::ULONG_PTR>(current));
    EXPECT_TRUE(setCursor(13, &w));
    EXPECT_EQ(platform::GetClassLongA(w.window, platform::GCL_HCURSOR),
              reinterpret_cast<platform::ULONG_PTR>(g_cursors.entries[2].cursor));
    w.destroy();
}

TEST_F(Cursors, AnEntryWithoutHandleCannotBeSelected)
{
    // The table is written directly: an entry whose id matches but whose handle is null still
    // makes setCursor fail.
    g_cursors.entries[0] = CursorEntry{5, nullptr};
    g_cursors.count = 1;
    MainWindow w;
    ASSERT_TRUE(w.create("", 14, 0, 0, 100, 100, nullptr, 0, nullptr));
    EXPECT_FALSE(setCursor(5, &w));
    w.destroy();
}

TEST_F(Cursors, DestroyedFromLastToFirstAlsoWithNullHandles)
{
    ASSERT_TRUE(loadCursors());
    platform::HCURSOR loaded[4];
    for (int i = 0; i < 4; ++i)
        loaded[i] = g_cursors.entries[i].cursor;
    // The extra null entry shows that destroying skips null handles. After the call every loaded
    // handle is gone and the count is 0, and a second call on the empty table leaves it at 0.
    g_cursors.entries[g_cursors.count++] = CursorEntry{1, nullptr};
    destroyCursors();
    EXPECT_EQ(g_cursors.count, 0u);
    platform::CursorInfo info{};
    for (platform::HCURSOR c : loaded)
        EXPECT_FALSE(platform::getCursorInfo(c, &info));
    destroyCursors();
    EXPECT_EQ(g_cursors.count, 0u);
}

TEST_F(Cursors, TableNeverGrowsPastItsSize)
{
    // Forty loads would add 160 entries, but the count stops at MAX_CURSORS.
    for (int i = 0; i < 40; ++i)
        loadCursors();
    EXPECT_EQ(g_cursors.count, MAX_CURSORS);
    destroyCursors();
}

TEST(CursorDisplay, ShowCursorRaisesTheCounter)
{
    // ShowCursor returns the display counter after its change. Counting from c: FALSE gives before
    // = c - 1, showCursor brings it to c, and TRUE gives c + 1 = before + 2. The last call puts it
    // back to c.
    int before = platform::ShowCursor(platform::FALSE);
    showCursor();
    EXPECT_EQ(platform::ShowCursor(platform::TRUE), before + 2);
    platform::ShowCursor(platform::FALSE);
}

} // namespace
