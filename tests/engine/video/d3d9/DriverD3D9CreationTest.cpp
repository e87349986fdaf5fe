// Creating the Direct3D 9 and 9Ex drivers, and every way it can fail.
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/DriverD3D9Win32.h"
#include "engine/video/RenderTarget.h"
#include "platform/system/Library.h"
#include "tests/engine/video/d3d9/D3D9TestSupport.h"

#include <cstring>

namespace velmara::video::test {

namespace testing = platform::d3dgl::testing;

namespace {

using Creation = D3D9WindowTest;

// The 9Ex driver has no error text and is not ready right after it is made; it is ready only once
// initialize has succeeded.
TEST_F(Creation, BothDriversComeUpOnTheWindow)
{
    auto* ex = makeDriver<DriverD3D9ExWin32>();
    EXPECT_EQ(ex->getErrorText(), nullptr);
    EXPECT_FALSE(ex->isReady());
    DriverConfig c = config();
    ASSERT_TRUE(ex->initialize(c));
    EXPECT_TRUE(ex->isReady());
    EXPECT_EQ(ex->getErrorText(), nullptr);
    // The present parameters record what initialize chose from the fixture's configuration: the
    // window's size, the A8R8G8B8 and D16 formats, a copy swap effect, windowed mode, an interval
    // of 0 and the fixture's window.
    const auto& parameters = ex->presentParameters();
    EXPECT_EQ(parameters.BackBufferWidth, static_cast<platform::UINT>(kWidth));
    EXPECT_EQ(parameters.BackBufferHeight, static_cast<platform::UINT>(kHeight));
    EXPECT_EQ(parameters.BackBufferFormat, platform::D3DFMT_A8R8G8B8);
    EXPECT_EQ(parameters.AutoDepthStencilFormat, platform::D3DFMT_D16);
    EXPECT_EQ(parameters.SwapEffect, platform::D3DSWAPEFFECT_COPY);
    EXPECT_EQ(parameters.Windowed, 1);
    EXPECT_EQ(parameters.PresentationInterval, 0u);
    EXPECT_EQ(parameters.hDeviceWindow, m_window.window);
    // The capabilities reach the shared record.
    EXPECT_GT(g_deviceCaps.maxActiveLights, 0u);
    EXPECT_GE(g_deviceCaps.maxPointSize, 1.0f);
    // A8R8G8B8 maps to itself, and PVRTC2 is given A8R8G8B8 as its substitute.
    EXPECT_EQ(g_deviceCaps.formatSubstitutes[static_cast<uint32_t>(Format::A8R8G8B8)], Format::A8R8G8B8);
    EXPECT_EQ(g_deviceCaps.formatSubstitutes[static_cast<uint32_t>(Format::PVRTC2)], Format::A8R8G8B8);
    // Destroying the driver must leave no device behind before the plain driver is brought up on
    // the same window.
    destroyDriver();
    EXPECT_FALSE(testing::hasDevice());

    // The same configuration serves the plain driver.
    auto* plain = makeDriver<DriverD3D9Win32>();
    EXPECT_EQ(plain->getErrorText(), nullptr);
    ASSERT_TRUE(plain->initialize(c));
    EXPECT_TRUE(plain->isReady());
    destroyDriver();
    EXPECT_FALSE(testing::hasDevice());
}

// With d3d9.dll hidden, both drivers already report the error text as soon as they are made, and
// initialize then fails.
TEST_F(Creation, MissingLibraryOrEntryPointIsAnInvalidLibrary)
{
    platform::registerDirect3D9Library();
    ASSERT_TRUE(platform::hideLibrary("d3d9.dll"));
    auto* ex = makeDriver<DriverD3D9ExWin32>();
    EXPECT_STREQ(ex->getErrorText(), "Invalid d3d9.dll.");
    DriverConfig c = config();
    EXPECT_FALSE(ex->initialize(c));
    auto* plain = makeDriver<DriverD3D9Win32>();
    EXPECT_STREQ(plain->getErrorText(), "Invalid d3d9.dll.");
    EXPECT_FALSE(plain->initialize(c));
    destroyDriver();
    // The library comes back in full, so the second half hides only one entry point of an
    // otherwise complete library.
    platform::restoreHiddenLibraries();

    // Only the extended entry point hidden: the plain driver still comes up.
    ASSERT_TRUE(platform::hideEntryPoint("d3d9.dll", "Direct3DCreate9Ex"));
    // With only the extended entry point missing, the 9Ex driver reports the same invalid-library
    // text as with no library at all.
    ex = makeDriver<DriverD3D9ExWin32>();
    EXPECT_STREQ(ex->getErrorText(), "Invalid d3d9.dll.");
    plain = makeDriver<DriverD3D9Win32>();
    EXPECT_EQ(plain->getErrorText(), nullptr);
    EXPECT_TRUE(plain->initialize(c));
}

TEST_F(Creation, CreateCallFailuresHaveTheirOwnTexts)
{
    // A failing create call gives each driver its own text, one naming Direct3D9Ex and the other
    // Direct3D9.
    testing::failCreate();
    auto* ex = makeDriver<DriverD3D9ExWin32>();
    EXPECT_STREQ(ex->getErrorText(), "Sorry, Can't create Direct3D9Ex.");
    auto* plain = makeDriver<DriverD3D9Win32>();
    EXPECT_STREQ(plain->getErrorText(), "Sorry, Can't create Direct3D9.");
    // Nothing may be created on the missing interface.
    DriverConfig c = config();
    EXPECT_FALSE(plain->initialize(c));
    // With no interface there are no display modes, and getCurrentDisplayMode leaves the caller's
    // record untouched, so the width stays at 1.
    EXPECT_EQ(plain->getDisplayModeCount(), 0u);
    DisplayMode mode{1, 2, 3, Format::D16};
    plain->getCurrentDisplayMode(&mode);
    EXPECT_EQ(mode.width, 1u);
    destroyDriver();

    // A success code without an interface is a failure too.
    testing::reset();
    testing::failCreate(platform::D3D_OK);
    ex = makeDriver<DriverD3D9ExWin32>();
    EXPECT_STREQ(ex->getErrorText(), "Sorry, Can't create Direct3D9Ex.");
    EXPECT_FALSE(ex->initialize(c));
}

TEST_F(Creation, DisplayModeFailureStopsInitialisation)
{
    // The display-mode failure only shows up inside initialize, since the error text is still null
    // before it. No CreateDevice attempt follows, so the mode is queried before any device is
    // created.
    testing::failAdapterDisplayMode();
    for (int kind = 0; kind < 2; ++kind) {
        IDriver* driver = kind == 0 ? static_cast<IDriver*>(makeDriver<DriverD3D9ExWin32>())
                                    : static_cast<IDriver*>(makeDriver<DriverD3D9Win32>());
        EXPECT_EQ(driver->getErrorText(), nullptr);
        DriverConfig c = config();
        EXPECT_FALSE(driver->initialize(c));
        EXPECT_STREQ(driver->getErrorText(), "Sorry, Can't get current display mode.");
        EXPECT_FALSE(driver->isReady());
        EXPECT_EQ(testing::createDeviceAttempts(), 0u);
    }
}

TEST_F(Creation, EveryBehaviourFailingLeavesAnUnusableDriverThatDoesNothing)
{
    // With every behaviour refused, the 9Ex driver makes exactly three CreateDevice attempts
    // before giving up with the device error text.
    testing::failEveryCreateDevice();
    auto* driver = makeDriver<DriverD3D9ExWin32>();
    DriverConfig c = config();
    EXPECT_FALSE(driver->initialize(c));
    EXPECT_STREQ(driver->getErrorText(), "Sorry, Can't create Direct3D device.");
    EXPECT_EQ(testing::createDeviceAttempts(), 3u);
    EXPECT_FALSE(driver->isReady());

    // Without a device every operation is refused or does nothing.
    PatternTexture& texture = own(new PatternTexture(16, 16, 1, quarters));
    // Registration is refused without touching the texture: its handle stays -1 and its reference
    // count stays at 1, so the driver took no reference.
    EXPECT_FALSE(driver->registerTexture(&texture));
    EXPECT_EQ(texture.handle(), -1);
    EXPECT_EQ(texture.count(), 1u);
    const int32_t size[2] = {32, 32};
    RenderTarget& target = own(new RenderTarget(size));
    EXPECT_FALSE(driver->registerTexture(&target));
    EXPECT_FALSE(driver->beginScene());
    const uint32_t colour = 0xFF00FF00;
    driver->clear(kClearColour, &colour, 1.0f, 0);
    driver->setTexture(0, &texture);
    driver->setRenderTarget(&target, nullptr);
    driver->setRenderTarget(nullptr, nullptr);
    driver->setDefaultStates();
    driver->setLight(0, nullptr);
    drawQuad(driver, 0, 0, 10, 10, colour);
    driver->setBackBufferSize(size);
    // None of these calls, not even setBackBufferSize, may create a device after the failed
    // initialize.
    EXPECT_FALSE(testing::hasDevice());

    auto* plain = makeDriver<DriverD3D9Win32>();
    EXPECT_FALSE(plain->initialize(c));
    EXPECT_STREQ(plain->getErrorText(), "Sorry, Can't create Direct3D device.");
    // The attempt counter is not reset between drivers, so the plain driver's three attempts bring
    // the total from 3 to 6.
    EXPECT_EQ(testing::createDeviceAttempts(), 6u);
}

TEST_F(Creation, BehavioursAreTriedPureHardwareThenMixedThenSoftware)
{
    // With one flag set refused, the plain driver comes up on its second attempt, so that set is
    // the one tried first.
    testing::failCreateDeviceWithFlags(0x50);
    auto* driver = makeDriver<DriverD3D9Win32>();
    DriverConfig c = config();
    ASSERT_TRUE(driver->initialize(c));
    EXPECT_EQ(testing::createDeviceAttempts(), 2u);
    destroyDriver();

    testing::reset();
    // With two flag sets refused, the 9Ex driver needs all three attempts, and the third one
    // succeeding leaves no error text.
    testing::failCreateDeviceWithFlags(0x50);
    testing::failCreateDeviceWithFlags(0x80);
    auto* ex = makeDriver<DriverD3D9ExWin32>();
    ASSERT_TRUE(ex->initialize(c));
    EXPECT_EQ(testing::createDeviceAttempts(), 3u);
    EXPECT_EQ(ex->getErrorText(), nullptr);
}

TEST_F(Creation, FormatChoiceFollowsTheCandidateLists)
{
    DriverConfig c = config();
    // Each choice uses a fresh driver and a copy of the configuration with only the colour bits,
    // depth bits and stencil flag changed, and returns the back-buffer and depth formats that
    // fillPresentParameters picked.
    auto choose = [&](uint32_t colourBits, uint32_t depthBits, bool stencil) {
        auto* driver = makeDriver<DriverD3D9ExWin32>();
        platform::D3DPRESENT_PARAMETERS parameters{};
        DriverConfig chosen = c;
        chosen.colourBits = colourBits;
        chosen.depthBits = depthBits;
        chosen.stencil = stencil ? 1 : 0;
        EXPECT_TRUE(driver->fillPresentParameters(chosen, &parameters));
        return std::make_pair(parameters.BackBufferFormat, parameters.AutoDepthStencilFormat);
    };
    EXPECT_EQ(choose(32, 16, false).first, platform::D3DFMT_A8R8G8B8);
    EXPECT_EQ(choose(24, 16, false).first, platform::D3DFMT_X8R8G8B8);
    EXPECT_EQ(choose(16, 16, false).first, platform::D3DFMT_R5G6B5);
    // 15 colour bits match no candidate, and then both formats come back UNKNOWN even though
    // fillPresentParameters still reports success.
    EXPECT_EQ(choose(15, 16, false), std::make_pair(platform::D3DFMT_UNKNOWN, platform::D3DFMT_UNKNOWN));
    EXPECT_EQ(choose(32, 24, true).second, platform::D3DFMT_D24S8);
    EXPECT_EQ(choose(32, 32, false).second, platform::D3DFMT_D32);
    EXPECT_EQ(choose(32, 8, false).second, platform::D3DFMT_UNKNOWN);

    // Rejected formats push the choice to the next candidate: 32 colour bits fall back to
    // X8R8G8B8, and 32 depth bits fall back to D24X8.
    testing::rejectFormat(platform::D3DFMT_A8R8G8B8);
    testing::rejectFormat(platform::D3DFMT_D32);
    EXPECT_EQ(choose(32, 32, false), std::make_pair(platform::D3DFMT_X8R8G8B8, platform::D3DFMT_D24X8));
    testing::rejectFormat(platform::D3DFMT_D24S8);
    // With D24S8 rejected, a stencilled 24-bit depth may end on D24X4S4, D15S1 or nothing, but
    // never on the rejected format.
    const platform::D3DFORMAT stencilled = choose(32, 24, true).second;
    EXPECT_TRUE(stencilled == platform::D3DFMT_D24X4S4 || stencilled == platform::D3DFMT_D15S1 ||
                stencilled == platform::D3DFMT_UNKNOWN);
    EXPECT_NE(stencilled, platform::D3DFMT_D24S8);
}

TEST_F(Creation, DisplayModesWalkTheSixFormats)
{
    // The current display mode can be read from a driver that has never been initialised.
    auto* driver = makeDriver<DriverD3D9ExWin32>();
    DisplayMode current{0, 0, 0, Format::NoFormat};
    driver->getCurrentDisplayMode(&current);
    EXPECT_GT(current.width, 0u);
    EXPECT_GT(current.height, 0u);
    EXPECT_NE(current.format, Format::NoFormat);

    auto* plain = makeDriver<DriverD3D9Win32>();
    const uint32_t count = plain->getDisplayModeCount();
    ASSERT_GT(count, 0u);
    DisplayMode last{0, 0, 0, Format::NoFormat};
    plain->getDisplayMode(count - 1, &last);
    EXPECT_GT(last.width, 0u);
    // An index past the end leaves the record as it was.
    DisplayMode untouched{7, 8, 9, Format::D16};
    // Both an index one past the end and the largest unsigned index are ignored without setting an
    // error text.
    plain->getDisplayMode(count, &untouched);
    plain->getDisplayMode(0xFFFFFFFFu, &untouched);
    EXPECT_EQ(untouched.width, 7u);
    EXPECT_EQ(untouched.format, Format::D16);
    EXPECT_EQ(plain->getErrorText(), nullptr);

    // A failed mode query leaves the caller's record as it was and sets the display-mode error
    // text.
    testing::failAdapterDisplayMode();
    DisplayMode kept{7, 8, 9, Format::D16};
    plain->getCurrentDisplayMode(&kept);
    EXPECT_EQ(kept.width, 7u);
    EXPECT_STREQ(plain->getErrorText(), "Sorry, Can't get current display mode.");
}

TEST_F(Creation, BackBufferSizeBeforeInitialiseIsOnlyStored)
{
    auto* driver = makeDriver<DriverD3D9Win32>();
    const int32_t size[2] = {64, 48};
    // Before initialize, the size only lands in the present parameters, here a width of 64; no
    // device is created and the driver is not ready.
    driver->setBackBufferSize(size);
    EXPECT_EQ(driver->presentParameters().BackBufferWidth, 64u);
    EXPECT_FALSE(testing::hasDevice());
    EXPECT_FALSE(driver->isReady());
}

} // namespace

} // namespace velmara::video::test
