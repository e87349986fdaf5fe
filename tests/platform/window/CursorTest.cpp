/*
 * Tests the cursor calls. ShowCursor keeps a display counter and returns its new value. Cursors
 * come from LoadCursorA by system id or from CreateCursor masks, and getCursorInfo and
 * currentCursor let the tests see what is held. Destroying a cursor makes its handle invalid and,
 * if it was current, leaves no current cursor.
 */
#include "platform/system/LastError.h"
#include "platform/window/Cursor.h"
#include "platform/window/SdlVideo.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;

namespace {

TEST(Cursor, DisplayCounterMovesByOneEachCall)
{
    // ShowCursor(TRUE) raises the counter by one, so subtracting one gives its starting value,
    // which the test restores at the end.
    int start = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(FALSE), start - 2);
    // A loop that hides until the count goes negative ends.
    int n = start - 2;
    int calls = 0;
    // The 100-call cap stops a counter that never falls from hanging the test.
    while (n >= 0 && calls < 100) {
        n = ShowCursor(FALSE);
        ++calls;
    }
    EXPECT_LT(n, 0);
    while (n < start)
        n = ShowCursor(TRUE);
    EXPECT_EQ(n, start);
}

TEST(Cursor, SystemCursorsLoadByIdAndDieOnce)
{
    HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW));
    HCURSOR hand = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_HAND));
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(hand, nullptr);
    EXPECT_NE(arrow, hand);
    CursorInfo info{};
    ASSERT_TRUE(getCursorInfo(hand, &info));
    EXPECT_EQ(info.systemId, IDC_HAND);
    EXPECT_FALSE(info.invisible);

    // An unknown numeric id fails with ERROR_RESOURCE_NAME_NOT_FOUND, and a string name is not
    // accepted when loading a system cursor.
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(12345)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadCursorA(nullptr, "arrow"), nullptr);

    HCURSOR previous = currentCursor();
    // SetCursor returns the cursor it replaced.
    EXPECT_EQ(SetCursor(hand), previous);
    EXPECT_EQ(currentCursor(), hand);
    EXPECT_TRUE(DestroyCursor(hand));
    EXPECT_EQ(currentCursor(), nullptr);
    EXPECT_FALSE(getCursorInfo(hand, &info));
    EXPECT_FALSE(DestroyCursor(hand));
    EXPECT_TRUE(DestroyCursor(arrow));
    EXPECT_FALSE(DestroyCursor(nullptr));
}

TEST(Cursor, BuiltCursorsKnowWhenTheyAreBlank)
{
    uint8_t ones[128];
    uint8_t zeros[128];
    std::memset(ones, 0xFF, sizeof(ones));
    std::memset(zeros, 0, sizeof(zeros));
    // The masks are 32 rows of 4 bytes, 128 bytes each. An AND mask of all ones with an XOR mask
    // of zeros leaves every pixel transparent, so the cursor counts as invisible.
    HCURSOR blank = CreateCursor(nullptr, 0, 0, 32, 32, ones, zeros);
    ASSERT_NE(blank, nullptr);
    CursorInfo info{};
    ASSERT_TRUE(getCursorInfo(blank, &info));
    EXPECT_TRUE(info.invisible);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.systemId, 0u);

    // One black pixel makes it visible.
    uint8_t andPlane[128];
    std::memcpy(andPlane, ones, sizeof(andPlane));
    // Clearing the lowest bit of the last byte makes the pixel at row 31, column 31 black, because
    // its XOR bit is zero.
    andPlane[127] = 0xFE;
    HCURSOR dot = CreateCursor(nullptr, 31, 31, 32, 32, andPlane, zeros);
    ASSERT_NE(dot, nullptr);
    ASSERT_TRUE(getCursorInfo(dot, &info));
    EXPECT_FALSE(info.invisible);

    // A null AND mask, a hotspot x of 32 on a 32-wide cursor, and a zero width are each refused;
    // the last also sets ERROR_INVALID_PARAMETER.
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 32, 32, nullptr, zeros), nullptr);
    EXPECT_EQ(CreateCursor(nullptr, 32, 0, 32, 32, ones, zeros), nullptr);
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 0, 32, ones, zeros), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(DestroyCursor(blank));
    EXPECT_TRUE(DestroyCursor(dot));
}

TEST(Cursor, PositionQueries)
{
    POINT p{-1, -1};
    EXPECT_TRUE(GetCursorPos(&p));
    // A null output pointer is refused.
    EXPECT_FALSE(GetCursorPos(nullptr));
}

} // namespace
