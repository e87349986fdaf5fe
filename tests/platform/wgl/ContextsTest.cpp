/*
 * Tests the WGL calls built over SDL: device contexts from GetDC, choosing and setting a pixel
 * format, rendering contexts, making them current, and swapping buffers. The Contexts fixture
 * needs a display; it registers one window class and makes windows through make(). TearDown clears
 * forced faults and destroys those windows and the class. The expected order is GetDC,
 * ChoosePixelFormat and SetPixelFormat, wglCreateContext, then wglMakeCurrent, undone in reverse
 * with ReleaseDC last. The wgl testing hooks report the current context and count open device
 * contexts and live rendering contexts, so leaks show up.
 */
#include "platform/system/LastError.h"
#include "platform/wgl/DeviceContext.h"
#include "platform/wgl/RenderingContext.h"
#include "platform/wgl/Testing.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

using namespace platform;
namespace wt = platform::wgl::testing;

namespace {

const char16_t* const kClass = u"Contexts Test Window";

// Builds the description the tests treat as valid: a double-buffered RGBA window format with 32
// colour bits and 16 depth bits. The refusal test changes one field at a time from it.
PIXELFORMATDESCRIPTOR request()
{
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 16;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

// Windows on the real display, so that they have OpenGL.
class Contexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skips rather than fails when DISPLAY is unset.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        // The overwrite argument is 0, so a value that is already set is left alone.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        WNDCLASSEXW c{};
        c.cbSize = sizeof(c);
        c.lpfnWndProc = DefWindowProcW;
        c.lpszClassName = kClass;
        ASSERT_NE(RegisterClassExW(&c), 0);
        registered_ = true;
    }

    void TearDown() override
    {
        wt::clearFaults();
        // Destroys every window made through make() before the class is unregistered.
        for (HWND w : made_)
            DestroyWindow(w);
        if (registered_) {
            EXPECT_TRUE(UnregisterClassW(kClass, nullptr));
        }
    }

    HWND make(int width = 64, int height = 48)
    {
        HWND w = CreateWindowExW(0, kClass, u"", WS_CAPTION, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr) << SDL_GetError();
        if (w != nullptr)
            made_.push_back(w);
        return w;
    }

    // A device context with the window's pixel format set.
    HDC readyContext(HWND w)
    {
        HDC dc = GetDC(w);
        const PIXELFORMATDESCRIPTOR pfd = request();
        const int format = ChoosePixelFormat(dc, &pfd);
        // Each window offers only format 1, so the choice must be exactly 1.
        EXPECT_EQ(format, 1);
        EXPECT_TRUE(SetPixelFormat(dc, format, &pfd));
        return dc;
    }

    bool registered_ = false;
    std::vector<HWND> made_;
};

TEST_F(Contexts, FullSequenceDrawsAndLeavesNothingOpen)
{
    HWND w = make();
    HDC dc = readyContext(w);
    ASSERT_NE(dc, nullptr);
    HGLRC rc = wglCreateContext(dc);
    ASSERT_NE(rc, nullptr) << SDL_GetError();
    // Made, but not current until asked.
    EXPECT_EQ(wt::currentContext(), nullptr);
    // SwapBuffers fails while no rendering context is current.
    EXPECT_FALSE(SwapBuffers(dc));

    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    EXPECT_EQ(wt::currentContext(), rc);
    ASSERT_NE(glGetString(GL_VERSION), nullptr);
    // Fixed-function drawing works in the context.
    glViewport(0, 0, 64, 48);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLE_STRIP);
    glColor4ub(255, 0, 0, 255);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glVertex3f(0.0f, -1.0f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 1.0f, 0.0f);
    glEnd();
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    unsigned char left[4] = {}, right[4] = {};
    // Reads the back buffer before SwapBuffers, so it sees the pixels just drawn.
    glReadBuffer(GL_BACK);
    // The strip spans x from -1 to 0, the left half of the 64-pixel viewport. Pixel 10 falls
    // inside it and reads red, while pixel 50 falls outside and reads the blue clear colour.
    glReadPixels(10, 24, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
    glReadPixels(50, 24, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(left[2], 0);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[2], 255);
    EXPECT_TRUE(SwapBuffers(dc));

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wt::currentContext(), nullptr);
    EXPECT_FALSE(SwapBuffers(dc));
    EXPECT_TRUE(wglDeleteContext(rc));
    // Deleting the same context a second time fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(wglDeleteContext(rc));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    // ReleaseDC returns 1 only once for each device context.
    EXPECT_EQ(ReleaseDC(w, dc), 0);
    // Both counts at zero show that the whole sequence left nothing open.
    EXPECT_EQ(wt::openDeviceContextCount(), 0u);
    EXPECT_EQ(wt::liveRenderingContextCount(), 0u);
}

TEST_F(Contexts, DeletingTheCurrentContextLeavesNoneCurrent)
{
    HWND w = make();
    HDC dc = readyContext(w);
    HGLRC rc = wglCreateContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    // Deleting the current context also drops it from SDL, and the deleted handle can no longer be
    // made current.
    EXPECT_TRUE(wglDeleteContext(rc));
    EXPECT_EQ(wt::currentContext(), nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_FALSE(wglMakeCurrent(dc, rc));
    EXPECT_EQ(ReleaseDC(w, dc), 1);
}

TEST_F(Contexts, MakingAContextKeepsTheCurrentOneCurrent)
{
    HWND w = make();
    HDC dc = readyContext(w);
    HGLRC first = wglCreateContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, first));
    // Creating a second context must not switch the current one.
    HGLRC second = wglCreateContext(dc);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(wt::currentContext(), first);
    EXPECT_TRUE(wglDeleteContext(second));
    EXPECT_EQ(wt::currentContext(), first);
    EXPECT_TRUE(wglDeleteContext(first));
    ReleaseDC(w, dc);
}

TEST_F(Contexts, ContextsAreClassicWhateverProfileWasAskedForOtherContexts)
{
    HWND w = make();
    HDC dc = readyContext(w);
    // Asks SDL for a core 3.3 context. Reading the attributes back after creation shows them
    // unchanged, so creating a context does not overwrite what other callers set.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    HGLRC rc = wglCreateContext(dc);
    ASSERT_NE(rc, nullptr);
    int profile = 0, major = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    EXPECT_EQ(major, 3);
    // Reset so later tests start from SDL's default attributes.
    SDL_GL_ResetAttributes();

    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    // The matrix stack and glBegin/glEnd raise no error, so the context accepts fixed-function
    // calls despite those attributes.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_POINTS);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glEnd();
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);
    ReleaseDC(w, dc);
}

TEST_F(Contexts, BadHandlesAndDescriptionsAreRefused)
{
    HWND w = make();
    EXPECT_EQ(GetDC(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // The address of a plain int is a handle the emulation never gave out, and every call below
    // must refuse it.
    int notAContext = 0;
    PIXELFORMATDESCRIPTOR pfd = request();
    EXPECT_EQ(ChoosePixelFormat(&notAContext, &pfd), 0);
    EXPECT_EQ(ChoosePixelFormat(nullptr, &pfd), 0);
    EXPECT_FALSE(SetPixelFormat(&notAContext, 1, &pfd));
    EXPECT_EQ(wglCreateContext(&notAContext), nullptr);
    EXPECT_FALSE(SwapBuffers(&notAContext));
    EXPECT_FALSE(wglMakeCurrent(nullptr, &notAContext));
    EXPECT_FALSE(wglDeleteContext(&notAContext));

    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(ChoosePixelFormat(dc, nullptr), 0);
    // Each refused request differs from request() in one field: a size of 36, version 2, or
    // colour-index pixels.
    pfd.nSize = 36;
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 0);
    pfd = request();
    pfd.nVersion = 2;
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 0);
    pfd = request();
    pfd.iPixelType = PFD_TYPE_COLORINDEX;
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 0);
    pfd = request();
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 1);

    // No context without a pixel format; no format but the window's own.
    EXPECT_EQ(wglCreateContext(dc), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    EXPECT_FALSE(SwapBuffers(dc));
    EXPECT_FALSE(SetPixelFormat(dc, 0, &pfd));
    EXPECT_FALSE(SetPixelFormat(dc, 2, &pfd));
    EXPECT_TRUE(SetPixelFormat(dc, 1, &pfd));
    // Setting format 1 a second time succeeds, but switching to format 2 afterwards still fails.
    EXPECT_TRUE(SetPixelFormat(dc, 1, &pfd));
    EXPECT_FALSE(SetPixelFormat(dc, 2, &pfd));

    // A context is handed back only to its own window.
    HWND other = make();
    // Release is refused for the wrong window or a null window, so the device context stays held
    // until it is released through w.
    EXPECT_EQ(ReleaseDC(other, dc), 0);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
}

TEST_F(Contexts, PixelFormatBelongsToTheWindowAndEndsWithIt)
{
    HWND w = make();
    HDC first = readyContext(w);
    // A second device context of the window sees the format already set.
    HDC second = GetDC(w);
    ASSERT_NE(second, first);
    HGLRC rc = wglCreateContext(second);
    ASSERT_NE(rc, nullptr);
    // A context made on one device context can go current on another device context of the same
    // window.
    EXPECT_TRUE(wglMakeCurrent(first, rc));

    // A context does not go current on a window without its pixel format.
    HWND bare = make();
    HDC bareDc = GetDC(bare);
    EXPECT_FALSE(wglMakeCurrent(bareDc, rc));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    // The failed attempt leaves rc current.
    EXPECT_EQ(wt::currentContext(), rc);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);

    // A device context of a destroyed window is of no use.
    DestroyWindow(bare);
    PIXELFORMATDESCRIPTOR pfd = request();
    // After DestroyWindow the device context is refused with ERROR_INVALID_HANDLE, yet it still
    // has to be released, and that release succeeds.
    EXPECT_EQ(ChoosePixelFormat(bareDc, &pfd), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(ReleaseDC(bare, bareDc), 1);
    EXPECT_EQ(ReleaseDC(w, first), 1);
    EXPECT_EQ(ReleaseDC(w, second), 1);

    // A new window starts without one.
    HWND fresh = make();
    HDC freshDc = GetDC(fresh);
    EXPECT_EQ(wglCreateContext(freshDc), nullptr);
    ReleaseDC(fresh, freshDc);
}

TEST_F(Contexts, ForcedFaultsFailTheirCallUntilCleared)
{
    HWND w = make();
    HDC dc = GetDC(w);
    const PIXELFORMATDESCRIPTOR pfd = request();

    // Each forced fault fails only its own call, and it lasts until setFault with false or
    // clearFaults turns it off.
    wt::setFault(wt::Fault::ChoosePixelFormat, true);
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 0);
    wt::setFault(wt::Fault::ChoosePixelFormat, false);
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 1);

    wt::setFault(wt::Fault::SetPixelFormat, true);
    EXPECT_FALSE(SetPixelFormat(dc, 1, &pfd));
    wt::clearFaults();
    EXPECT_TRUE(SetPixelFormat(dc, 1, &pfd));

    wt::setFault(wt::Fault::CreateContext, true);
    EXPECT_EQ(wglCreateContext(dc), nullptr);
    // A failed create leaves no live context behind.
    EXPECT_EQ(wt::liveRenderingContextCount(), 0u);
    wt::clearFaults();
    HGLRC rc = wglCreateContext(dc);
    ASSERT_NE(rc, nullptr);

    wt::setFault(wt::Fault::MakeCurrent, true);
    EXPECT_FALSE(wglMakeCurrent(dc, rc));
    // A failed make-current leaves no context current.
    EXPECT_EQ(wt::currentContext(), nullptr);
    // Letting go of a context never fails.
    EXPECT_TRUE(wglMakeCurrent(dc, nullptr));
    wt::clearFaults();
    EXPECT_TRUE(wglMakeCurrent(dc, rc));
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);
    ReleaseDC(w, dc);
}

// Threadsafe style re-executes the test binary for the child, and this test has no fixture, so the
// environment is set before anything in that process starts SDL.
TEST(ContextsDeathTest, WindowWithoutOpenGLHasNoPixelFormat)
{
    // A fresh process on SDL's dummy driver, whose windows have no OpenGL.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child folds every check into its exit code. It exits with 0 only when the window and the
    // device context exist, the format is refused with ERROR_INVALID_PIXEL_FORMAT, and
    // SetPixelFormat fails.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
            WNDCLASSEXW c{};
            c.cbSize = sizeof(c);
            c.lpfnWndProc = DefWindowProcW;
            c.lpszClassName = kClass;
            RegisterClassExW(&c);
            HWND w = CreateWindowExW(0, kClass, u"", 0, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
            HDC dc = GetDC(w);
            const PIXELFORMATDESCRIPTOR pfd = request();
            const int format = ChoosePixelFormat(dc, &pfd);
            const bool refused = w != nullptr && dc != nullptr && format == 0 &&
                                 GetLastError() == ERROR_INVALID_PIXEL_FORMAT && !SetPixelFormat(dc, 1, &pfd);
            _exit(refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
