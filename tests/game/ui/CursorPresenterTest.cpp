// The game's cursor: the pointer by cursor kind, the flash of a click on a
// ghost, and the system cursors chosen when the game's own is off.
#include "engine/windowsystem/WindowSystem.h"
#include "game/level/CursorState.h"
#include "game/ui/CursorPresenter.h"
#include "platform/window/WindowClass.h"
#include "tests/support/GlWindow.h"
#include "tests/support/InterfaceArt.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ruvo;
using velmara::test::InterfaceArt;
namespace windowsystem = velmara::windowsystem;

namespace {

class CursorPresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        art.addAtlas("interface/cursors", InterfaceArt::atlasText(4, {}));
        // Four frames at 16 per second: the flash lasts a quarter second.
        art.addAtlas("interface/cursor_flash",
                     InterfaceArt::atlasText(4, {}, "<animation name=\"flash\" fps=\"16\" frames_count=\"4\" "
                                                    "frames=\"0 1 2 3\"/>"));
        presenter = std::make_unique<CursorPresenter>(nullptr);
        state.presenter = presenter.get();
    }

    // A presenter over a real window, whose cursor a test can read; false
    // without a display.
    bool openWindow()
    {
        if (!velmara::test::hasDisplay() || !gl.open(100, 100) || !windowsystem::loadCursors())
            return false;
        windowsystem::setCursor(windowsystem::CURSOR_ARROW, &gl.window);
        presenter = std::make_unique<CursorPresenter>(&gl.window);
        state.presenter = presenter.get();
        return true;
    }

    // The id of the system cursor the window shows.
    uint32_t selectedCursor() const
    {
        const auto handle = platform::GetClassLongA(gl.window.window, platform::GCL_HCURSOR);
        for (uint32_t i = 0; i < windowsystem::g_cursors.count; ++i) {
            if (reinterpret_cast<platform::ULONG_PTR>(windowsystem::g_cursors.entries[i].cursor) == handle)
                return windowsystem::g_cursors.entries[i].id;
        }
        return UINT32_MAX;
    }

    // The frames drawn by one frame of the game, pointer sprite by sprite.
    std::vector<velmara::test::RecordingRender2D::Drawn> frame(float seconds, int32_t kind)
    {
        state.kind = kind;
        state.updateCursorPresenter(seconds);
        render.drawn.clear();
        state.drawCursorPresenter();
        return render.drawn;
    }

    // One frame drawing that many sprites, the pointer in that frame.
    void expectPointer(float seconds, int32_t kind, size_t sprites, uint32_t pointer)
    {
        const auto drawn = frame(seconds, kind);
        ASSERT_EQ(drawn.size(), sprites);
        const auto& shown = drawn[sprites == 3 ? 1 : 0];
        EXPECT_EQ(shown.sprite, &presenter->cursor);
        EXPECT_EQ(shown.frame, pointer);
    }

    InterfaceArt art;
    velmara::test::RecordingRender2D render;
    velmara::test::GlWindow gl;
    std::unique_ptr<CursorPresenter> presenter;
    CursorState state;
};

TEST_F(CursorPresenterTest, AClickOnAGhostFlashesUnderThePointerAndShowsTheOverlayUntilTheFlashEnds)
{
    state.x = 120;
    state.y = 80;
    expectPointer(0.0f, 1, 1, 1);
    EXPECT_EQ(render.drawn[0].x, 120);
    EXPECT_EQ(render.drawn[0].y, 80);
    expectPointer(0.0f, 3, 3, 2);
    EXPECT_EQ(render.drawn[0].sprite, &presenter->flash);
    EXPECT_EQ(render.drawn[2].sprite, &presenter->overlay);
    EXPECT_EQ(render.drawn[2].frame, 3u);

    // A click pending over several frames flashes once, to its end.
    expectPointer(0.1f, 3, 3, 2);
    expectPointer(0.1f, 3, 3, 2);
    EXPECT_EQ(render.drawn[0].frame, 3u);
    expectPointer(0.1f, 3, 1, 2);
    expectPointer(0.0f, 0, 1, 0);
    // The next click flashes again, on after the cursor left the ghost.
    expectPointer(0.0f, 3, 3, 2);
    expectPointer(0.1f, 0, 3, 2);
    expectPointer(0.2f, 0, 1, 0);

    state.shown = 0;
    EXPECT_TRUE(frame(0.0f, 1).empty());
    state.shown = 1;
    presenter->setUseSystemCursor(true);
    EXPECT_TRUE(frame(0.0f, 3).empty());
    CursorState bare;  // without a presenter the record does nothing
    bare.updateCursorPresenter(1.0f);
    bare.drawCursorPresenter();
}

TEST_F(CursorPresenterTest, WithTheSystemCursorNothingIsDrawnAndTheKindPicksTheWindowsCursor)
{
    if (!openWindow())
        GTEST_SKIP() << "needs a display for a window";
    frame(0.0f, 1);
    EXPECT_EQ(selectedCursor(), CursorPresenter::kBlankCursor);
    presenter->setUseSystemCursor(true);
    EXPECT_TRUE(frame(0.0f, 2).empty());
    EXPECT_EQ(selectedCursor(), CursorPresenter::kActiveCursor);
    EXPECT_TRUE(frame(0.0f, 0).empty());
    EXPECT_EQ(selectedCursor(), CursorPresenter::kArrowCursor);
    state.shown = 0;
    EXPECT_TRUE(frame(0.0f, 1).empty());
    EXPECT_EQ(selectedCursor(), CursorPresenter::kBlankCursor);
    state.shown = 1;
    frame(0.0f, 0);
    presenter->setUseSystemCursor(false);
    EXPECT_EQ(selectedCursor(), CursorPresenter::kBlankCursor);
}

} // namespace
